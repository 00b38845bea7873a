/*
 * Lets one invoicing test body run against either backend, chosen by a value that can also serve
 * as a test parameter. For the live choice a fake server is started first, and the REST gateways
 * then reach it through one shared HTTP transport at its root URL; for the demo choice the pair
 * comes from the in-memory gateways. Tests work through the pair in both cases. When the set is
 * destroyed, requests that the server recorded as violations fail the test.
 */
#pragma once

// The invoicing storage over both gateway pairs: the live gateways against the fake Google
// server (every request held against the API descriptions) and the demo gateways in memory.

#include <invoicing/records/InvoiceRecord.h>

#include <fakegoogle/FakeGoogleServer.h>
#include <http/SocketHttpTransport.h>
#include <testsupport/RunTask.h>
#include <testsupport/TestPaths.h>
#include <workspace/GatewayPair.h>
#include <workspace/RestDriveGateway.h>
#include <workspace/RestSpreadsheetGateway.h>
#include <workspace/demo/DemoGateways.h>
#include <workspace/settings/DrivePropertyStore.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// GoogleTest finds PrintTo by argument-dependent lookup, so these overloads must sit in the
// namespace of the Qt types, which the macro opens when Qt is built inside one.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &value, std::ostream *os)
{
    *os << '"' << value.toStdString() << '"';
}
inline void PrintTo(const QStringList &value, std::ostream *os)
{
    *os << '[' << value.join(QStringLiteral(", ")).toStdString() << ']';
}
QT_END_NAMESPACE

enum class Backend { live, demo };

inline std::string backendName(const ::testing::TestParamInfo<Backend> &info)
{
    return info.param == Backend::live ? "FakeGoogle" : "Demo";
}

// One pair of gateways; the fake server exists only for the live pair.
struct Gateways
{
    explicit Gateways(Backend backend)
    {
        if (backend == Backend::live) {
            server =
                std::make_unique<fakegoogle::FakeGoogleServer>(testsupport::apiDescriptionsDir());
            auto transport = std::make_shared<http::SocketHttpTransport>(std::chrono::seconds(10));
            pair.drive =
                std::make_shared<workspace::RestDriveGateway>(transport, server->rootUrl());
            pair.spreadsheets =
                std::make_shared<workspace::RestSpreadsheetGateway>(transport, server->rootUrl());
            pair.properties =
                std::make_shared<workspace::DrivePropertyStore>(transport, server->rootUrl());
        } else {
            demo = workspace::DemoGateways::create();
            pair = demo->pair();
        }
    }
    ~Gateways()
    {
        // The body runs before the members are destroyed, so the server can still be asked here.
        // The demo pair has no server and skips the check.
        if (server) {
            EXPECT_THAT(server->violations(), ::testing::IsEmpty());
        }
    }

    workspace::SpreadsheetGateway &sheets() { return *pair.spreadsheets; }

    QString newSpreadsheet(const QString &title, const QStringList &tabs)
    {
        return testsupport::runTask(pair.spreadsheets->createSpreadsheet(tabs, title));
    }

    // Members are destroyed in reverse order, so the pair lets go of its gateways before the demo
    // set and the server go.
    std::unique_ptr<fakegoogle::FakeGoogleServer> server;
    std::optional<workspace::DemoGateways> demo;
    workspace::GatewayPair pair;
};

// A document with every field set.
inline invoicing::InvoiceRecord sampleInvoice(const QString &id = QStringLiteral("inv-1"))
{
    invoicing::InvoiceRecord r;
    r.id = id;
    r.kind = invoicing::InvoiceKind::invoice;
    r.number = QStringLiteral("INV-0007");
    r.clientName = QStringLiteral("Hillside Hay");
    r.clientAddressLine1 = QStringLiteral("5 Hill St");
    r.clientCity = QStringLiteral("Orange");
    r.clientState = QStringLiteral("NSW");
    r.clientPostcode = QStringLiteral("2800");
    r.clientEmail = QStringLiteral("accounts@hillside.example");
    r.issueDate = QDate(2025, 3, 4).startOfDay();
    r.dueDate = QDate(2025, 3, 18).startOfDay();
    // The amounts agree with the lines below: 2 x 50 + 1 x 20 = 120, less 12 gives 108. The line
    // taxes 10 + 2 shrink with the discount, 12 x 108 / 120 = 10.8, so the total is 118.8.
    r.subtotal = 120;
    r.discountAmount = 12;
    r.taxAmount = 10.8;
    r.total = 118.8;
    r.notes = QStringLiteral("Thanks");
    r.lineItems = {{QStringLiteral("Hay"), 2, QStringLiteral("hours"), 50, 10},
                   {QStringLiteral("Delivery"), 1, QString(), 20, 2}};
    r.templateId = QStringLiteral("classic");
    // The 123 milliseconds make a loss of precision visible when the record is stored and read
    // back.
    r.createdAt = QDateTime::fromMSecsSinceEpoch(1741046400123);
    return r;
}

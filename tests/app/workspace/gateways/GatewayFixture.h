/*
 * Gives each test its own fake server plus a Drive and a Sheets gateway that share one transport
 * to it, and records Qt log messages while the test runs. SetUp empties the log and installs the
 * capturing handler; TearDown puts the earlier handler back and then checks the server's
 * violations. Tests see what was sent through requestsOf and what was logged through log.
 */
#pragma once

#include <fakegoogle/FakeGoogleServer.h>
#include <http/SocketHttpTransport.h>
#include <testsupport/RunTask.h>
#include <testsupport/TestPaths.h>
#include <workspace/RestDriveGateway.h>
#include <workspace/RestSpreadsheetGateway.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QStringList>

// Both live gateways over a plain transport to the fake server; every request the fake
// receives is held against the API descriptions, and any mismatch fails the test.
class GatewayFixture : public ::testing::Test
{
protected:
    fakegoogle::FakeGoogleServer server{testsupport::apiDescriptionsDir()};
    std::shared_ptr<http::SocketHttpTransport> transport =
        std::make_shared<http::SocketHttpTransport>(std::chrono::seconds(10));
    // The gateways must stay declared below the server and the transport: members initialise in
    // declaration order, and both use them here.
    workspace::RestDriveGateway drive{transport, server.rootUrl()};
    workspace::RestSpreadsheetGateway sheets{transport, server.rootUrl()};

    void SetUp() override
    {
        s_log.clear();
        m_previous = qInstallMessageHandler(&GatewayFixture::capture);
    }
    void TearDown() override
    {
        qInstallMessageHandler(m_previous);
        EXPECT_THAT(server.violations(), ::testing::IsEmpty());
    }

    static QStringList &log() { return s_log; }

    QList<fakegoogle::FakeRequest> requestsOf(const QString &methodId) const
    {
        QList<fakegoogle::FakeRequest> out;
        for (const auto &r : server.requests())
            if (server.methodIdOf(r) == methodId)
                out.append(r);
        return out;
    }

private:
    static void capture(QtMsgType, const QMessageLogContext &, const QString &message)
    {
        s_log.append(message);
    }

    // Static because a Qt message handler is a plain function pointer and carries no object, so
    // the list outlives each test and SetUp has to empty it.
    inline static QStringList s_log;
    QtMessageHandler m_previous = nullptr;
};

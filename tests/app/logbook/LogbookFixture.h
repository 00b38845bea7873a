/*
 * Gives every logbook test a fresh fake server, gateways that reach it through one shared
 * transport, a logbook sheet over those gateways and a queue store. createLogbook makes the
 * spreadsheet through the application's own lookup, while the reading helpers look straight into
 * the server's cells, so a check does not lean on the code under test. typeRow changes those cells
 * the same direct way. TearDown fails a test whose requests broke the API descriptions, so a class
 * that overrides it has to call it too.
 */
#pragma once

// The logbook over the live gateways against the fake Google server (every request held against
// the API descriptions), with a workspace whose cashbook sits in its root folder, a queue file in
// a temporary folder and the diagnostics lines captured.

#include <fakegoogle/FakeGoogleServer.h>
#include <http/SocketHttpTransport.h>
#include <logbook/LogbookSheet.h>
#include <logbook/LogbookSync.h>
#include <logbook/PendingTripStore.h>
#include <testsupport/RunTask.h>
#include <testsupport/TestPaths.h>
#include <workspace/AppWorkspace.h>
#include <workspace/GatewayPair.h>
#include <workspace/RestDriveGateway.h>
#include <workspace/RestSpreadsheetGateway.h>
#include <workspace/settings/DrivePropertyStore.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>

namespace logbooktest {

// Collects the diagnostics lines written while it lives.
class LogCapture
{
public:
    // A Qt message handler is a plain function pointer and cannot capture this, so lines reach the
    // object through the static s_lines. That allows one live capture at a time. Captured lines
    // are not passed on to the previous handler.
    LogCapture()
    {
        s_lines = &m_lines;
        m_previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &,
                                               const QString &text) {
            if (s_lines)
                s_lines->append(text);
        });
    }
    ~LogCapture()
    {
        // The old handler returns before the pointer is cleared and the list is destroyed, so no
        // later line is appended to a dead list.
        qInstallMessageHandler(m_previous);
        s_lines = nullptr;
    }
    bool has(const QString &part) const
    {
        return std::any_of(m_lines.begin(), m_lines.end(),
                           [&](const QString &l) { return l.contains(part); });
    }
    QString all() const { return m_lines.join(QLatin1Char('\n')); }

private:
    static inline QStringList *s_lines = nullptr;
    QStringList m_lines;
    QtMessageHandler m_previous = nullptr;
};

inline logbook::LogbookTrip trip(const QString &id, double start, double end,
                                 logbook::TripType type = logbook::TripType::business)
{
    logbook::LogbookTrip t;
    t.id = id;
    t.date = QDateTime(QDate(2024, 3, 7), QTime(0, 0), Qt::LocalTime);
    t.startOdometer = start;
    t.endOdometer = end;
    t.tripType = type;
    t.description = QStringLiteral("Trip ") + id;
    // The start reading is added as milliseconds, so trips with different starts also differ in
    // creation time: trip("b", 10, 40) is created 10 ms after trip("a", 0, 10). Fractions are cut,
    // so 15.5 adds 15.
    t.createdAt = QDateTime::fromMSecsSinceEpoch(1709820309000 + static_cast<qint64>(start),
                                                 Qt::LocalTime);
    return t;
}

class LogbookFixture : public ::testing::Test
{
protected:
    // The order of these members matters. livePair() reads transport and server, sheet takes its
    // gateway from gateways, makeProject() writes to server, and store needs the path of docs, so
    // each must be declared after what it uses.
    fakegoogle::FakeGoogleServer server{testsupport::apiDescriptionsDir()};
    std::shared_ptr<http::SocketHttpTransport> transport =
        std::make_shared<http::SocketHttpTransport>(std::chrono::seconds(10));
    workspace::GatewayPair gateways = livePair();
    std::optional<QString> userName;
    // The name is looked up through the callback, so a test may set userName after construction
    // and before the banner is written.
    std::shared_ptr<logbook::LogbookSheet> sheet = std::make_shared<logbook::LogbookSheet>(
        gateways.spreadsheets, [this] { return userName; });
    workspace::AppWorkspace project = makeProject();
    QTemporaryDir docs;
    std::shared_ptr<logbook::PendingTripStore> store = std::make_shared<logbook::PendingTripStore>(
        docs.path() + QStringLiteral("/") + logbook::kPendingTripsFileName);
    LogCapture log;

    void TearDown() override { EXPECT_THAT(server.violations(), ::testing::IsEmpty()); }

    workspace::GatewayPair livePair()
    {
        workspace::GatewayPair pair;
        pair.drive = std::make_shared<workspace::RestDriveGateway>(transport, server.rootUrl());
        pair.spreadsheets =
            std::make_shared<workspace::RestSpreadsheetGateway>(transport, server.rootUrl());
        pair.properties =
            std::make_shared<workspace::DrivePropertyStore>(transport, server.rootUrl());
        return pair;
    }

    workspace::AppWorkspace makeProject()
    {
        workspace::AppWorkspace w;
        w.rootFolderId = server.drive().addFolder(QStringLiteral("Project"),
                                                  server.drive().rootFolderId());
        w.spreadsheetId = server.sheets().addSpreadsheet(QStringLiteral("Brindlecourt"),
                                                         {QStringLiteral("2024")});
        // Replaces the parents the new file came with, so the project folder is the only one left.
        server.drive().file(w.spreadsheetId)->parents = {w.rootFolderId};
        return w;
    }

    QString createLogbook()
    {
        return testsupport::runTask(
            logbook::findOrCreateLogbookSpreadsheet(project, gateways, sheet));
    }

    fakegoogle::FakeSheet &tab(const QString &id, const QString &title = logbook::kLogbookTitle)
    {
        fakegoogle::FakeSheet *s = server.sheets().sheet(id, title);
        // A missing tab ends the test with an exception instead of a null dereference.
        if (!s)
            throw std::runtime_error("no such tab");
        return *s;
    }
    // 1-based row and column.
    QString text(const QString &id, int row, int column)
    {
        return server.sheets().cell(id, logbook::kLogbookTitle, row, column).text;
    }
    QStringList rowText(const QString &id, int row, int columns = 8)
    {
        QStringList out;
        for (int c = 1; c <= columns; ++c)
            out.append(text(id, row, c));
        return out;
    }
    // The row number of the "Totals" label in column A, or 0.
    int totalsRow(const QString &id)
    {
        // FakeSheet counts rows and columns from 0 and the helpers from 1, hence r + 1: the label
        // at index 10 is reported as row 11.
        const fakegoogle::FakeSheet &s = tab(id);
        for (int r = 0; r < s.rows.size(); ++r)
            if (s.cell(r, 0).text == QLatin1String("Totals"))
                return r + 1;
        return 0;
    }
    // Types a row into the tab as a user would (1-based row).
    void typeRow(const QString &id, int row, const QStringList &cells,
                 const QString &title = logbook::kLogbookTitle)
    {
        // Cells beyond the given list keep their content, so three texts change columns A to C and
        // leave D to H alone.
        for (int c = 0; c < cells.size(); ++c)
            tab(id, title).setCell(row - 1, c, fakegoogle::parseUserEntered(cells[c]));
    }
};

} // namespace logbooktest

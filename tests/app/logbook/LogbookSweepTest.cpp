// The logbook's writes as its screens make them (first open, a trip added, edited, deleted,
// the queue's sync, Reset Logbook), each write faulted in turn over the fake Google server and
// followed by the retry the screen offers, held against a clean run.

#include "LogbookFixture.h"

#include <fakegoogle/FaultSweep.h>
#include <shell/Errors.h>
#include <workspace/settings/DriveSettings.h>

#include <functional>
#include <iostream>

using namespace logbook;
using namespace logbooktest;
using testsupport::runTask;

namespace {

class LogbookRun;
using Step = std::function<void(LogbookRun &)>;

class LogbookRun : public LogbookFixture, public fakegoogle::SweptFlow
{
public:
    LogbookRun(Step prepare, Step act) : m_prepare(std::move(prepare)), m_act(std::move(act)) {}
    ~LogbookRun() override { TearDown(); }
    void TestBody() override {}

    using LogbookFixture::createLogbook;
    using LogbookFixture::gateways;
    using LogbookFixture::project;
    using LogbookFixture::sheet;
    using LogbookFixture::store;
    using LogbookFixture::typeRow;

    fakegoogle::FakeGoogleServer &fakeServer() override { return server; }
    void setUp() override
    {
        if (m_prepare)
            m_prepare(*this);
    }
    void act() override { m_act(*this); }

    // Runs the step; after a failure the user tries again (three tries in all).
    void retried(const std::function<QCoro::Task<void>()> &step)
    {
        QString last;
        for (int attempt = 0; attempt < 3; ++attempt) {
            try {
                runTask(step());
                return;
            } catch (...) {
                last = shell::errorText(std::current_exception());
            }
        }
        ADD_FAILURE() << "failed three times: " << last.toStdString();
    }
    // The screen opened: the spreadsheet looked up (or made), its trips read.
    QString openLogbook()
    {
        QString id;
        retried([&]() -> QCoro::Task<void> {
            id = co_await findOrCreateLogbookSpreadsheet(project, gateways, sheet);
            (void)co_await sheet->readTrips(id);
        });
        return id;
    }
    // A logbook made without faults, holding two trips.
    void withTwoTrips()
    {
        logbookId = createLogbook();
        runTask(sheet->appendTrip(logbookId, trip(QStringLiteral("t1"), 100, 150)));
        runTask(sheet->appendTrip(logbookId, trip(QStringLiteral("t2"), 150, 170,
                                                  TripType::personal)));
    }
    // Syncs until the queue is empty, as every open of the screen does.
    void syncUntilEmpty()
    {
        for (int attempt = 0; attempt < 3; ++attempt) {
            runTask(syncPendingTrips(sheet, logbookId, store));
            if (runTask(store->load(logbookId)).isEmpty())
                return;
        }
        ADD_FAILURE() << "trips are still queued after three syncs";
    }

    QString logbookId;

private:
    Step m_prepare;
    Step m_act;
};

// The cashbook still holds the logbook tab of an older version, with one trip.
void withOldLedgerTab(LogbookRun &run)
{
    runTask(run.gateways.spreadsheets->ensureTabWithHeader(
        {}, workspace::textRow(kLogbookHeader), run.project.spreadsheetId, kLogbookTitle, 1));
    run.typeRow(run.project.spreadsheetId, 2,
                {"2023-05-01", "100", "150", "50", "business", "Old one", "1682899200000", "old-1"},
                kLogbookTitle);
}

void firstOpen(LogbookRun &run)
{
    run.openLogbook();
}

// A failed move of the old tab does not fail the open (the tab is kept); the next open moves it.
void firstOpenThenNext(LogbookRun &run)
{
    run.openLogbook();
    run.openLogbook();
}

void addTrip(LogbookRun &run)
{
    // The editor's save: into the sheet, else queued on this device; the next open syncs.
    const LogbookTrip added = trip(QStringLiteral("t3"), 170, 200);
    try {
        runTask(run.sheet->appendTrip(run.logbookId, added));
    } catch (...) {
        runTask(run.store->add(run.logbookId, added));
    }
    run.syncUntilEmpty();
}

void editTrip(LogbookRun &run)
{
    const LogbookTrip opened = trip(QStringLiteral("t1"), 100, 150);
    LogbookTrip edited = opened;
    edited.endOdometer = 160;
    edited.description = QStringLiteral("Edited");
    run.retried([&]() -> QCoro::Task<void> {
        co_await run.sheet->updateTrip(run.logbookId, edited, opened);
    });
}

void deleteTrip(LogbookRun &run)
{
    run.retried([&]() -> QCoro::Task<void> {
        co_await run.sheet->deleteTrip(run.logbookId, QStringLiteral("t1"));
    });
}

void queueTwo(LogbookRun &run)
{
    run.logbookId = run.createLogbook();
    runTask(run.store->add(run.logbookId, trip(QStringLiteral("q1"), 10, 20)));
    runTask(run.store->add(run.logbookId, trip(QStringLiteral("q2"), 20, 45)));
}

void reset(LogbookRun &run)
{
    auto settings = std::make_shared<workspace::DriveSettings>(run.gateways.properties,
                                                               run.gateways.drive);
    run.retried([&]() -> QCoro::Task<void> {
        co_await resetLogbook(run.sheet, settings, run.logbookId, run.store);
    });
    EXPECT_TRUE(runTask(run.store->load(run.logbookId)).isEmpty());
}

void withTripsAndAUnit(LogbookRun &run)
{
    run.withTwoTrips();
    runTask(run.store->add(run.logbookId, trip(QStringLiteral("q1"), 10, 20)));
    workspace::DriveSettings settings(run.gateways.properties, run.gateways.drive);
    runTask(settings.writeLogbookUnit(run.logbookId, shell::DistanceUnit::miles));
}

struct SweepCase
{
    const char *flow;
    Step prepare;
    Step act;
};

} // namespace

TEST(LogbookSweep, EveryWriteSurvivesALostAnswerOrARefusal)
{
    const Step twoTrips = [](LogbookRun &run) { run.withTwoTrips(); };
    const std::vector<SweepCase> cases = {
        {"logbook first open", {}, firstOpen},
        {"logbook first open (trips in the cashbook's old tab)", withOldLedgerTab, firstOpenThenNext},
        {"logbook trip add", twoTrips, addTrip},
        {"logbook trip edit", twoTrips, editTrip},
        {"logbook trip delete", twoTrips, deleteTrip},
        {"logbook sync", queueTwo, [](LogbookRun &run) { run.syncUntilEmpty(); }},
        {"logbook reset", withTripsAndAUnit, reset},
    };
    for (const SweepCase &c : cases) {
        const fakegoogle::SweepResult result = fakegoogle::sweep(
            QString::fromUtf8(c.flow), [&c] { return std::make_unique<LogbookRun>(c.prepare, c.act); });
        std::cout << result.summary().toStdString() << std::endl;
        EXPECT_GT(result.writes, 0) << c.flow;
        EXPECT_EQ(result.differences, 0) << result.report.join('\n').toStdString();
    }
}

class LogbookLostAnswer : public LogbookFixture
{
protected:
    void loseNext(const QByteArray &method, const QString &path)
    {
        fakegoogle::Fault lost;
        lost.method = method;
        lost.pathContains = path;
        lost.applyThenDrop = true;
        server.addFault(lost);
    }
    int logbookSpreadsheets()
    {
        int n = 0;
        for (const fakegoogle::FakeDriveFile &f : server.drive().files())
            n += f.name == kLogbookTitle && !f.trashed ? 1 : 0;
        return n;
    }
};

// The creation's answer lost: the open fails, the next finds the one spreadsheet it made, in
// the project and with its tab set up.
TEST_F(LogbookLostAnswer, TheFirstOpenMakesOneSpreadsheetInTheProject)
{
    fakegoogle::Fault lost;
    lost.writesOnly = true;
    lost.applyThenDrop = true;
    server.addFault(lost);
    QString id;
    for (int attempt = 0; attempt < 2 && id.isEmpty(); ++attempt) {
        try {
            id = createLogbook();
        } catch (...) {
        }
    }
    ASSERT_FALSE(id.isEmpty());
    EXPECT_EQ(logbookSpreadsheets(), 1);
    EXPECT_EQ(server.drive().file(id)->parents, QStringList{project.rootFolderId});
    ASSERT_EQ(server.sheets().spreadsheet(id)->sheets.size(), 1);
    EXPECT_EQ(rowText(id, 8), kLogbookHeader);
    EXPECT_EQ(totalsRow(id), 11);
}

// An edit or a delete whose answer was lost is read back and done, not failed (a retry of the
// edit used to be refused as changed elsewhere, of the delete as a trip not found).
TEST_F(LogbookLostAnswer, AnEditOrADeleteIsReadBackAndDone)
{
    const QString id = createLogbook();
    runTask(sheet->appendTrip(id, trip(QStringLiteral("t1"), 100, 150)));
    runTask(sheet->appendTrip(id, trip(QStringLiteral("t2"), 150, 170)));
    const LogbookTrip opened = trip(QStringLiteral("t1"), 100, 150);
    LogbookTrip edited = opened;
    edited.description = QStringLiteral("Edited");

    loseNext("PUT", QStringLiteral("/values/"));
    EXPECT_NO_THROW(runTask(sheet->updateTrip(id, edited, opened)));
    EXPECT_EQ(text(id, 9, 6), QStringLiteral("Edited"));
    // Saved again from the editor as it was opened: nothing to do, no conflict.
    EXPECT_NO_THROW(runTask(sheet->updateTrip(id, edited, opened)));

    loseNext("POST", QStringLiteral(":batchUpdate"));
    EXPECT_NO_THROW(runTask(sheet->deleteTrip(id, QStringLiteral("t1"))));
    EXPECT_EQ(runTask(sheet->readTripIds(id)).first(), QStringLiteral("t2"));
    EXPECT_TRUE(log.has("was lost, but the trip is gone"));
}

// A tab whose set-up was cut short is finished by the next use; a reset whose totals were
// refused fails, and trying again puts them back.
TEST_F(LogbookLostAnswer, ASetUpOrAResetCutShortIsFinishedByTheNextTry)
{
    const QString id = createLogbook();
    const qint64 tabId = tab(id).sheetId;
    server.sheets().spreadsheet(id)->sheets.append(fakegoogle::FakeSheet{});
    server.sheets().spreadsheet(id)->sheets.last().title = QStringLiteral("Other");
    runTask(gateways.spreadsheets->deleteTab(tabId, id));
    // The tab comes back, its first banner write refused.
    fakegoogle::Fault refused;
    refused.writesOnly = true;
    refused.skip = 2; // the new tab and its header go through
    refused.status = 503;
    server.addFault(refused);
    (void)runTask(sheet->readTrips(id));
    EXPECT_EQ(totalsRow(id), 0);
    (void)runTask(sheet->readTrips(id));
    EXPECT_EQ(text(id, 1, 1), QStringLiteral("Brindlecourt"));
    EXPECT_EQ(totalsRow(id), 11);

    runTask(sheet->appendTrip(id, trip(QStringLiteral("t1"), 100, 150)));
    refused.skip = 1; // the clear goes through, the first totals row is refused
    server.addFault(refused);
    EXPECT_ANY_THROW(runTask(sheet->resetTab(id)));
    runTask(sheet->resetTab(id));
    EXPECT_EQ(totalsRow(id), 11);
    EXPECT_TRUE(runTask(sheet->readTripIds(id)).isEmpty());
}

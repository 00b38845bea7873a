// The offline queue file and the sync of queued trips into the logbook tab.
#include "LogbookFixture.h"

#include <workspace/settings/DriveSettings.h>

#include <QDir>
#include <QFile>
#include <QProcess>

using namespace logbook;
using namespace logbooktest;
using testsupport::runTask;
using Json = nlohmann::ordered_json;

namespace {

// Each test sets up a queue, either through the store or by writing the file's raw bytes, then
// runs a load, remove or sync to its end with runTask. Results are checked on both sides: the ids
// still queued on disk and the ids that reached the sheet on the fake server. Sync tests plant a
// fault on the append call first, so that a reply is refused, lost or late at a known point. Where
// two things must overlap, the sync is started without being awaited and the test waits until the
// server has seen the append.
class PendingTripStoreTest : public LogbookFixture
{
protected:
    QString path() const { return store->filePath(); }
    // An ASSERT in a void helper ends the helper and not the test, so after a failed open the test
    // runs on with the file as it was.
    void writeFile(const QByteArray &bytes)
    {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // A file that can't be opened reads as empty bytes, the same as a file with nothing in it.
    QByteArray readFile(const QString &name) const
    {
        QFile file(name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QStringList queuedIds(const QString &sheetId)
    {
        QStringList ids;
        for (const LogbookTrip &t : runTask(store->load(sheetId)))
            ids.append(t.id);
        return ids;
    }
    QStringList setAsideFiles() const
    {
        return QDir(docs.path()).entryList({QStringLiteral("*.unreadable-*")}, QDir::Files);
    }
    // Adds run one after another, so the file holds the trips in the order of ids. Readings join
    // up: {"a", "b"} gives a from 0 to 10 and b from 10 to 20. Another call begins at 0 again.
    void queue(const QString &sheetId, const QStringList &ids)
    {
        double start = 0;
        for (const QString &id : ids) {
            runTask(store->add(sheetId, trip(id, start, start + 10)));
            start += 10;
        }
    }
    QStringList sheetIds(const QString &sheetId)
    {
        QStringList ids;
        for (const LogbookTrip &t : runTask(sheet->readTrips(sheetId)))
            ids.append(t.id);
        return ids;
    }
};

TEST_F(PendingTripStoreTest, QueuesTripsPerSpreadsheetAndKeepsOtherKeys)
{
    writeFile(R"({"other":[{"id":"x","keep":"me"}]})");
    queue("s1", {"a", "b"});
    EXPECT_EQ(queuedIds("s1"), (QStringList{"a", "b"}));
    EXPECT_EQ(queuedIds("other"), QStringList()); // no trip there, and not ours to show
    runTask(store->remove("s1", "a"));
    runTask(store->remove("s2", "a")); // nothing under s2: nothing written
    EXPECT_EQ(queuedIds("s1"), QStringList{"b"});
    // parseQueue gives an optional. Taking its value without a check is all right here because the
    // store has just rewritten the file.
    const Json file = *parseQueue(readFile(path()));
    EXPECT_EQ(file["other"].dump(), R"([{"id":"x","keep":"me"}])");
    EXPECT_EQ(file.begin().key(), "other");
    // The ordered JSON type keeps keys as they stand in the file, so this checks the order in
    // which the store wrote the trip's fields.
    EXPECT_EQ(file["s1"][0].begin().key(), "id");
    EXPECT_FALSE(file.contains("s2"));
}

TEST_F(PendingTripStoreTest, UnreadableFilesAreSetAsideBeforeTheNextAdd)
{
    struct Case
    {
        QByteArray content;
        bool setAside;
    };
    // "[]" is valid JSON but is set aside too, because the queue must be an object keyed by
    // spreadsheet id. An empty or blank file has nothing worth keeping, so it counts as an empty
    // queue and leaves no copy.
    const Case cases[] = {{"[]", true}, {"{\"s1\": [", true}, {"\xff\xfe garbage", true},
                          {"", false}, {"  \n", false}};
    for (const Case &c : cases) {
        // Copies from the case before would spoil the count of one or none below.
        for (const QString &name : setAsideFiles())
            QFile::remove(docs.path() + "/" + name);
        writeFile(c.content);
        // Loading a file that can't be parsed gives an empty list and doesn't throw.
        EXPECT_EQ(queuedIds("s1"), QStringList()) << c.content.toStdString();
        queue("s1", {"a"});
        EXPECT_EQ(queuedIds("s1"), QStringList{"a"}) << c.content.toStdString();
        const QStringList aside = setAsideFiles();
        ASSERT_EQ(aside.size(), c.setAside ? 1 : 0) << c.content.toStdString();
        if (c.setAside) {
            // The copy must match byte for byte, so that trips in a damaged file can still be
            // recovered by hand.
            EXPECT_EQ(readFile(docs.path() + "/" + aside[0]), c.content);
        }
        QFile::remove(path());
    }
    EXPECT_TRUE(log.has("the offline queue file could not be read; kept it as "));
}

TEST_F(PendingTripStoreTest, AnEntryThatIsNoTripIsSkippedAndKept)
{
    queue("s1", {"a"});
    Json file = *parseQueue(readFile(path()));
    // A copy of a good entry, so that its createdAt value is what makes it unreadable and not some
    // missing field.
    Json bad = file["s1"][0];
    bad["id"] = "bad";
    bad["createdAt"] = 1.5;
    // The list is now bad, a, 7. With a bad entry on both sides of the good one, a load that gave
    // up at the first bad entry would lose "a".
    file["s1"].insert(file["s1"].begin(), bad);
    file["s1"].push_back(7);
    writeFile(QByteArray::fromStdString(file.dump()));

    EXPECT_EQ(queuedIds("s1"), QStringList{"a"});
    EXPECT_TRUE(log.has("2 queued trip entries could not be read and were skipped"));
    runTask(store->remove("s1", "a"));
    const Json after = *parseQueue(readFile(path()));
    // Removing "a" rewrites the list as bad, 7. What the store can't read it must still write
    // back, or a remove would destroy it.
    ASSERT_EQ(after["s1"].size(), 2u);
    EXPECT_EQ(after["s1"][0]["id"], "bad");
}

TEST_F(PendingTripStoreTest, AFailedWriteReachesTheCaller)
{
    QFile blocker(docs.path() + "/not-a-folder");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The path runs through a plain file where a folder is needed, so the write fails whatever
    // rights the user running the tests has.
    PendingTripStore unwritable(docs.path() + "/not-a-folder/" + kPendingTripsFileName);
    EXPECT_THROW(runTask(unwritable.add("s1", trip("a", 0, 1))), QueueWriteError);
    // Loading from the same path is no error: with no file to read, the queue is empty.
    EXPECT_EQ(runTask(unwritable.load("s1")), QList<LogbookTrip>());
}

TEST_F(PendingTripStoreTest, ATripAppliedButUnansweredSyncsOnce)
{
    const QString id = createLogbook();
    queue(id, {"a"});
    fakegoogle::Fault lost;
    lost.pathContains = QStringLiteral(":append");
    // The server adds the row but the reply is dropped, so the sync sees a failure for a trip that
    // did arrive. Sending it again blindly would give two rows; keeping it queued would do so at
    // the next sync.
    lost.applyThenDrop = true;
    server.addFault(lost);
    EXPECT_TRUE(runTask(syncPendingTrips(sheet, id, store)));
    EXPECT_EQ(sheetIds(id), QStringList{"a"});
    EXPECT_EQ(queuedIds(id), QStringList());
}

TEST_F(PendingTripStoreTest, ASyncStopsAtTheFirstFailureAndKeepsTheRestInOrder)
{
    const QString id = createLogbook();
    queue(id, {"a", "b", "c"});
    queue("elsewhere", {"z"});
    runTask(sheet->ensureTab(id));
    server.clearRequests();
    // The second append is refused.
    fakegoogle::Fault refuse;
    refuse.pathContains = QStringLiteral(":append");
    refuse.status = 503;
    // The first append passes and the second gets the 503, so "a" lands and "b" is refused. "c"
    // must not be tried after that, or the sheet would get it ahead of "b".
    refuse.skip = 1;
    server.addFault(refuse);
    // True doesn't mean that the queue is empty: here one trip moved and two stayed. The last sync
    // of this test finds nothing queued and gives false.
    EXPECT_TRUE(runTask(syncPendingTrips(sheet, id, store)));
    EXPECT_EQ(sheetIds(id), QStringList{"a"});
    EXPECT_EQ(queuedIds(id), (QStringList{"b", "c"}));
    EXPECT_EQ(queuedIds("elsewhere"), QStringList{"z"});
    EXPECT_TRUE(log.has("syncing queued trips stopped"));

    // The fault has been used up by now, so this sync carries on from "b" and the sheet ends in
    // the order of queueing.
    EXPECT_TRUE(runTask(syncPendingTrips(sheet, id, store)));
    EXPECT_EQ(sheetIds(id), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(queuedIds(id), QStringList());
    EXPECT_FALSE(runTask(syncPendingTrips(sheet, id, store)));
}

TEST_F(PendingTripStoreTest, TwoSyncsAtOnceAppendEachTripOnce)
{
    const QString id = createLogbook();
    queue(id, {"a", "b", "c"});
    // Both syncs are started before either is awaited, so they compete for the same three trips.
    auto automatic = syncPendingTrips(sheet, id, store);
    auto syncNow = syncPendingTrips(sheet, id, store);
    const bool one = runTask(std::move(automatic));
    const bool two = runTask(std::move(syncNow));
    // Which of the two moves the trips is left open, but at least one has to report it.
    EXPECT_TRUE(one || two);
    EXPECT_EQ(sheetIds(id), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(queuedIds(id), QStringList());
}

TEST_F(PendingTripStoreTest, ATripAddedDuringASyncStaysQueued)
{
    const QString id = createLogbook();
    queue(id, {"a", "b"});
    // Holds back the replies to two appends, one for each queued trip, by 150 ms each. That leaves
    // time to change the queue while the sync is under way.
    server.addFault({QByteArray(), QStringLiteral(":append"), 2, std::chrono::milliseconds(150)});
    auto sync = syncPendingTrips(sheet, id, store);
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return server.countOf("sheets.spreadsheets.values.append") >= 1; }));
    // The sync takes "a" and "b" out of the file after this add. If it wrote back the queue as it
    // was at its start, "late" would be lost.
    runTask(store->add(id, trip("late", 100, 110)));
    EXPECT_TRUE(runTask(std::move(sync)));
    const QStringList inSheet = sheetIds(id);
    EXPECT_TRUE(inSheet.startsWith(QStringLiteral("a"))) << inSheet.join(',').toStdString();
    QStringList queued = queuedIds(id);
    EXPECT_TRUE(queued.contains("late"));
    EXPECT_FALSE(queued.contains("a"));
    EXPECT_FALSE(queued.contains("b"));
}

TEST_F(PendingTripStoreTest, AQueuedTripAlreadyInTheSheetIsOnlyDequeued)
{
    const QString id = createLogbook();
    runTask(sheet->appendTrip(id, trip("a", 0, 10)));
    queue(id, {"a", "b"});
    // Forgets the append made in the setup, so that the count below covers the sync alone: one
    // append, for "b".
    server.clearRequests();
    EXPECT_TRUE(runTask(syncPendingTrips(sheet, id, store)));
    EXPECT_EQ(server.countOf("sheets.spreadsheets.values.append"), 1);
    EXPECT_EQ(sheetIds(id), (QStringList{"a", "b"}));
    EXPECT_EQ(queuedIds(id), QStringList());
}

// Appends answer after 300 ms; the queue is changed once the sync's first append was sent.
class SyncRaceTest : public PendingTripStoreTest
{
protected:
    // The server counts requests by this method name, while faults are matched on the ":append"
    // part of the path.
    static constexpr const char *kAppend = "sheets.spreadsheets.values.append";
    QString id;
    void SetUp() override
    {
        id = createLogbook();
        queue(id, {"a", "b"});
        server.clearRequests();
    }
    // The first skip appends are answered at once and the next two are held for 300 ms. With "a"
    // and "b" queued, skip 0 slows the append of "a" and skip 1 that of "b".
    void slowAppends(int skip = 0)
    {
        fakegoogle::Fault slow;
        slow.pathContains = QStringLiteral(":append");
        slow.count = 2;
        slow.latency = std::chrono::milliseconds(300);
        slow.skip = skip;
        server.addFault(slow);
    }
    // Returns once the server has received the nth append. If that append is a slowed one, its
    // reply is still on the way, and the caller's next step falls inside that gap.
    void waitForAppends(int n)
    {
        ASSERT_TRUE(testsupport::waitUntil([&] { return server.countOf(kAppend) >= n; }));
    }
};

TEST_F(SyncRaceTest, AQueuedTripDeletedDuringASyncNeverReachesTheSheet)
{
    slowAppends();
    auto sync = syncPendingTrips(sheet, id, store);
    waitForAppends(1);
    // The append of "a" is in flight and "b" hasn't been sent. The sync must notice that "b" has
    // left the queue before it sends it, which the append count of 1 confirms.
    runTask(deleteQueuedTrip(sheet, id, store, "b"));
    EXPECT_FALSE(queuedIds(id).contains("b"));
    EXPECT_TRUE(runTask(std::move(sync)));
    EXPECT_EQ(sheetIds(id), QStringList{"a"});
    EXPECT_EQ(queuedIds(id), QStringList());
    EXPECT_EQ(server.countOf(kAppend), 1);
}

TEST_F(SyncRaceTest, AQueuedTripDeletedWhileItsOwnAppendRunsLeavesTheSheetToo)
{
    slowAppends(1);
    auto sync = syncPendingTrips(sheet, id, store);
    waitForAppends(2);
    runTask(deleteQueuedTrip(sheet, id, store, "b"));
    // Checked before the sync is awaited: when the delete returns, the row that the running append
    // wrote must be gone as well. The same check after the sync shows that the row doesn't come
    // back.
    EXPECT_EQ(sheetIds(id), QStringList{"a"});
    EXPECT_EQ(queuedIds(id), QStringList());
    EXPECT_TRUE(runTask(std::move(sync)));
    EXPECT_EQ(sheetIds(id), QStringList{"a"});
}

TEST_F(SyncRaceTest, AResetDuringASyncLeavesTheSheetAndTheQueueEmpty)
{
    slowAppends();
    auto settings = std::make_shared<workspace::DriveSettings>(gateways.properties, gateways.drive);
    auto sync = syncPendingTrips(sheet, id, store);
    waitForAppends(1);
    runTask(resetLogbook(sheet, settings, id, store));
    EXPECT_EQ(sheetIds(id), QStringList());
    EXPECT_EQ(queuedIds(id), QStringList());
    // The result isn't checked. What counts is that the sync, on finishing after the reset, puts
    // back neither the row of "a" nor sends "b".
    runTask(std::move(sync));
    EXPECT_EQ(sheetIds(id), QStringList());
    EXPECT_EQ(queuedIds(id), QStringList());
    EXPECT_EQ(server.countOf(kAppend), 1);
    EXPECT_EQ(totalsRow(id), 11);
}

TEST_F(PendingTripStoreTest, OfTwoLogbooksTheOldestIsUsedAndTripsQueuedForTheOtherLandThereOnce)
{
    // Drive lists the newer one first unless asked for an order.
    const auto marked = [&](const QDateTime &created) {
        const QString book = server.sheets().addSpreadsheet(kLogbookTitle, {});
        fakegoogle::FakeDriveFile *file = server.drive().file(book);
        file->parents = {project.rootFolderId};
        file->appProperties.insert(QStringLiteral("kqrpLogbook"), QStringLiteral("true"));
        file->createdTime = created;
        return book;
    };
    const QString newer = marked(QDateTime(QDate(2025, 6, 1), QTime(9, 0), Qt::UTC));
    const QString oldest = marked(QDateTime(QDate(2024, 1, 1), QTime(9, 0), Qt::UTC));
    // Queued under the newer id are n1 (0 to 10) and n2 (10 to 20). The n2 appended to the oldest
    // below has the same id and readings.
    queue(newer, {"n1", "n2"});
    queue(oldest, {"o1"});
    runTask(sheet->appendTrip(oldest, trip("n2", 10, 20))); // its earlier append was lost

    for (int launch = 0; launch < 3; ++launch)
        EXPECT_EQ(createLogbook(), oldest) << "launch " << launch;
    EXPECT_TRUE(log.has(QStringLiteral("Logbook: 2 logbook spreadsheets found; using ") + oldest
                        + QStringLiteral(" (the oldest)")))
        << log.all().toStdString();

    EXPECT_TRUE(runTask(syncPendingTrips(sheet, oldest, store)));
    // n2 was in the sheet already and is just dequeued. Then come o1, queued for this spreadsheet,
    // and n1, queued for the other.
    EXPECT_EQ(sheetIds(oldest), (QStringList{"n2", "o1", "n1"}));
    EXPECT_EQ(queuedIds(oldest), QStringList());
    EXPECT_EQ(queuedIds(newer), QStringList());
    // The newer spreadsheet's key must go from the file too, not just its trips.
    EXPECT_FALSE(parseQueue(readFile(path()))->contains(newer.toStdString()));
    EXPECT_FALSE(runTask(syncPendingTrips(sheet, oldest, store)));
    EXPECT_EQ(sheetIds(oldest).size(), 3);
    EXPECT_EQ(server.sheets().cell(newer, kLogbookTitle, 9, 8).text, QString());
}

TEST_F(PendingTripStoreTest, AWriterKilledMidAddLeavesAWholeQueue)
{
    for (int round = 0; round < 3; ++round) {
        // The writer numbers its trips from t0 on each start, so a file left from the last round
        // would break the id check below.
        QFile::remove(path());
        QProcess writer;
        writer.start(QStringLiteral(LOGBOOK_QUEUE_WRITER), {path()});
        ASSERT_TRUE(writer.waitForStarted());
        int done = -1;
        ASSERT_TRUE(testsupport::waitUntil([&] {
            writer.waitForReadyRead(20);
            // The output ends in a newline, so the split yields an empty last piece. Without the
            // check it would turn into 0 and wipe out the number just read.
            for (const QByteArray &line : writer.readAll().split('\n'))
                if (!line.trimmed().isEmpty())
                    done = line.trimmed().toInt();
            // The kill comes after number 20, 35 or 50, so it hits the writer at different queue
            // sizes.
            return done >= 20 + round * 15;
        }));
        writer.kill();
        writer.waitForFinished();
        const std::optional<Json> file = parseQueue(readFile(path()));
        ASSERT_TRUE(file) << "round " << round;
        const QList<LogbookTrip> trips = queuedTripsOf(*file, "sheet").trips;
        // The writer prints a number after its add has finished, so those trips must be there. The
        // file may hold more, since adding goes on until the kill takes effect.
        ASSERT_GE(trips.size(), done);
        for (qsizetype i = 0; i < trips.size(); ++i)
            EXPECT_EQ(trips[i].id, QStringLiteral("t") + QString::number(i));
    }
}

} // namespace

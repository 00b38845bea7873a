// The pre-scan controller over an in-memory Drive with a stand-in OCR step and a fake clock;
// the real OCR step where decoding or a page's time-out is the point.

#include "PreScanTestSupport.h"
#include "QtPrinters.h"

#include "intake/prescan/BulkOcrController.h"
#include "intake/prescan/PreScanScreen.h"

#include "ReceiptImages.h"
#include "testsupport/RunTask.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoro/QCoroTimer>
#include <QImage>

using namespace intake;
using namespace std::chrono_literals;
using pretest::PreScanRig;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testsupport::runTask;
using testsupport::waitUntil;

namespace {

class BulkOcrTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(rig.documents.isValid()); }
    BulkOcrController &controller()
    {
        // Built on first use, so a test can still swap parts of the rig, such as the drive, before
        // the controller takes its services from it.
        if (!m_controller)
            m_controller = std::make_unique<BulkOcrController>(rig.services());
        return *m_controller;
    }
    // startOverInbox works on the files listed here, so this has to run before it.
    void reload() { runTask(controller().reloadInbox()); }
    // The listed files' ids, in the order the run takes them.
    QStringList listedIds()
    {
        QStringList ids;
        for (const auto &f : controller().progress().inboxFiles)
            ids.append(f.id);
        return ids;
    }
    void seedEntry(const QString &id)
    {
        runTask(rig.cache->save(rig.ocrFolderId(), pretest::sampleEntry(), id));
    }
    void seedBytes(const QString &id) { runTask(rig.files->store(id, QByteArray("cached bytes"))); }

    // Declared before the controller and therefore destroyed after it, since the controller works
    // with services that come from the rig.
    PreScanRig rig;
    std::unique_ptr<BulkOcrController> m_controller;
};

TEST_F(BulkOcrTest, SixtyFilesLogCheckpointsAfterTwentyFiveAndFiftyAndFinishOnce)
{
    rig.addInboxFiles(60);
    reload();
    ASSERT_EQ(controller().progress().inboxFiles.size(), 60);
    // An empty result means the start was not refused; a refusal returns the message to show.
    EXPECT_EQ(runTask(controller().startOverInbox()), std::nullopt);

    EXPECT_EQ(rig.logCount("Bulk OCR: starting over 60 file(s)"), 1);
    EXPECT_THAT(rig.log, Contains("Bulk OCR: checkpoint — 25/60 processed (25 succeeded, 0 failed, "
                                  "0 already cached)"));
    EXPECT_THAT(rig.log, Contains("Bulk OCR: checkpoint — 50/60 processed (50 succeeded, 0 failed, "
                                  "0 already cached)"));
    // A checkpoint comes after each 25 files, so 60 files give two, at 25 and 50. The last ten are
    // covered by the closing line.
    EXPECT_EQ(rig.logCount("Bulk OCR: checkpoint"), 2);
    EXPECT_EQ(rig.logCount("Bulk OCR: finished"), 1);
    EXPECT_EQ(rig.log.last(), "Bulk OCR: finished — 60 succeeded, 0 failed, 0 already cached");
    const BulkOcrProgress &p = controller().progress();
    EXPECT_FALSE(p.running);
    EXPECT_EQ(p.processedCount, 60);
    EXPECT_EQ(p.currentFileName, std::nullopt);
    EXPECT_EQ(rig.logCount("Bulk OCR: file="), 60);
}

TEST_F(BulkOcrTest, StopDuringTheThirdOfTenLetsItFinishAndEndsTheRun)
{
    rig.addInboxFiles(10);
    reload();
    const QStringList ids = listedIds();
    // The stop arrives while the third file is being read. That file is still finished and
    // counted, and the run ends before the fourth, hence 3 and not 2.
    rig.duringOcr = [&](const QString &id) {
        if (id == ids[2])
            controller().stop();
    };
    runTask(controller().startOverInbox());
    const BulkOcrProgress &p = controller().progress();
    EXPECT_EQ(p.processedCount, 3);
    EXPECT_EQ(p.succeededCount(), 3);
    EXPECT_FALSE(p.running);
    EXPECT_EQ(rig.ocrCalls, ids.mid(0, 3));
    EXPECT_EQ(rig.log.last(), "Bulk OCR: finished — 3 succeeded, 0 failed, 0 already cached");
    // A new start clears the stop.
    runTask(controller().startOverInbox());
    // The hook is still in place and would stop the run again if the third file went through OCR,
    // so reaching 10 also shows that it was not read a second time.
    EXPECT_EQ(controller().progress().processedCount, 10);
}

struct CacheCase
{
    const char *name;
    bool bytesCached;
    bool entryCached;
    bool forced;
    // Needs both the bytes and the entry, and no forced scan. Such a file adds to
    // alreadyCachedCount and leaves no entry in results.
    bool skipped; // counted as already scanned, no result
    bool ocrRan;
    // Independent of ocrRan: with only the entry cached, the bytes are still fetched although no
    // OCR runs.
    bool downloaded; // the bytes came from Drive (and then into the file cache)
    const char *logLine;
};

TEST_F(BulkOcrTest, EachCacheStateDecidesWhatIsReadAgain)
{
    const CacheCase cases[] = {
        {"both", true, true, false, true, false, false, "already cached (OCR + file), skipping"},
        {"entry only", false, true, false, false, false, true,
         "OCR already cached, skipped OCR pass"},
        {"bytes only", true, false, false, false, true, false, "succeeded (fresh OCR)"},
        {"neither", false, false, false, false, true, true, "succeeded (fresh OCR)"},
        {"forced with both", true, true, true, false, true, false, "succeeded (fresh OCR)"},
    };
    for (const CacheCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A new rig for each case, as a file cached by one case would change what the next one
        // does.
        PreScanRig fresh;
        const QString id = fresh.addInboxFiles(1).first();
        if (c.bytesCached)
            runTask(fresh.files->store(id, QByteArray("cached bytes")));
        if (c.entryCached)
            runTask(fresh.cache->save(fresh.ocrFolderId(), pretest::sampleEntry(), id));
        BulkOcrController run(fresh.services());
        runTask(run.reloadInbox());
        runTask(c.forced ? run.forceFullRescan() : run.startOverInbox());

        const BulkOcrProgress &p = run.progress();
        EXPECT_EQ(p.alreadyCachedCount, c.skipped ? 1 : 0);
        EXPECT_EQ(p.results.size(), c.skipped ? 0 : 1);
        EXPECT_EQ(p.succeededCount(), c.skipped ? 0 : 1);
        EXPECT_EQ(fresh.ocrCalls.size(), c.ocrRan ? 1 : 0);
        if (c.ocrRan) {
            // The bytes tell where they came from: "cached bytes" were put in the file cache
            // above, "bytes of 1" is the content on the Drive. A forced scan repeats the OCR but
            // still uses the cached file.
            EXPECT_EQ(fresh.ocrBytes.first(),
                      c.bytesCached ? QByteArray("cached bytes") : QByteArray("bytes of 1"));
        }
        EXPECT_EQ(fresh.logCount(QStringLiteral("Bulk OCR: file=%1 %2").arg(id, c.logLine)), 1);
        EXPECT_EQ(fresh.logCount("Bulk OCR: starting over 1 file(s)" +
                                 QString(c.forced ? " (forced full re-scan)" : "")),
                  1);
        if (c.downloaded) {
            // Polled, because the file may reach the cache only after the run has ended.
            EXPECT_TRUE(waitUntil([&] { return runTask(fresh.files->read(id)).has_value(); }));
        }
    }
}

TEST_F(BulkOcrTest, ThePausesFollowTheRunSpeedInSlicesAndAStopEndsOneWithinASlice)
{
    struct Case
    {
        shell::OcrRunSpeed speed;
        int files;
        std::chrono::milliseconds total;
    };
    // Three files have two pauses between them: 2 x 1000 ms at medium speed and 2 x 4000 ms at
    // slow. A single file has none, whatever the speed.
    for (const Case &c :
         {Case{shell::OcrRunSpeed::fast, 3, 0ms}, Case{shell::OcrRunSpeed::medium, 3, 2000ms},
          Case{shell::OcrRunSpeed::slow, 3, 8000ms}, Case{shell::OcrRunSpeed::slow, 1, 0ms}}) {
        SCOPED_TRACE(shell::enumName(c.speed).toStdString() + " " + std::to_string(c.files));
        PreScanRig fresh;
        fresh.speed = c.speed;
        fresh.addInboxFiles(c.files);
        BulkOcrController run(fresh.services());
        runTask(run.reloadInbox());
        runTask(run.startOverInbox());
        std::chrono::milliseconds total{0};
        for (auto w : fresh.waits) {
            // A pause is made of waits of at most 250 ms, with room for a stop between them. That
            // is why a stop need not sit out the full 4 s.
            EXPECT_LE(w, 250ms);
            total += w;
        }
        // Between files only, never after the last.
        EXPECT_EQ(total, c.total);
    }

    // A stop in the third slice of a 4 s pause: the pause ends there and no further file runs.
    rig.speed = shell::OcrRunSpeed::slow;
    rig.addInboxFiles(3);
    reload();
    rig.duringWait = [&](int n) {
        if (n == 3)
            controller().stop();
    };
    runTask(controller().startOverInbox());
    EXPECT_EQ(rig.waits.size(), 3);
    // Three waits in all and one file done: the stop cut the first pause short, and the second
    // file never started.
    EXPECT_EQ(controller().progress().processedCount, 1);
}

TEST_F(BulkOcrTest, RetryingThreeFailuresOfThirtyRunsThreeAgainstTheListingOfThirty)
{
    rig.addInboxFiles(30);
    reload();
    const QStringList ids = listedIds();
    // Positions in the listing, including the last file, so that a retry has to pick out scattered
    // files and not a continuous stretch.
    rig.failOcrFor = {ids[4], ids[11], ids[29]};
    runTask(controller().startOverInbox());
    const BulkOcrProgress &first = controller().progress();
    EXPECT_EQ(first.failedCount(), 3);
    EXPECT_EQ(retryFailedLabel(first), "Re-Scan Failed Receipts (3)");
    EXPECT_THAT(rig.log, Contains(QStringLiteral("Bulk OCR: file=%1 \"%2\" failed — Could not "
                                                 "read that image.")
                                      .arg(ids[4], first.inboxFiles[4].name)));
    ASSERT_EQ(first.failures().size(), 3);
    EXPECT_EQ(first.failures()[0].file.id, ids[4]);
    EXPECT_FALSE(first.failures()[0].stackTrace.isEmpty());

    rig.failOcrFor.clear();
    rig.ocrCalls.clear();
    QStringList statusLines;
    // Collected while the run goes on, because the line showing the second file is gone again by
    // the end.
    QObject::connect(&controller(), &BulkOcrController::progressChanged, [&] {
        if (controller().progress().running)
            statusLines.append(preScanStatusLine(controller().progress()));
    });
    runTask(controller().retryFailed());
    EXPECT_EQ(rig.ocrCalls, (QStringList{ids[4], ids[11], ids[29]}));
    EXPECT_EQ(rig.log.filter("starting over").last(), "Bulk OCR: starting over 3 file(s)");
    // The log counts the 3 files of the retry, but the status line measures against the 30 listed
    // ones.
    EXPECT_THAT(statusLines, Contains("Processing 2 of 30…"));
    EXPECT_EQ(controller().progress().failedCount(), 0);
    // The counts belong to the latest run: 3 succeeded, not 27 + 3.
    EXPECT_EQ(controller().progress().succeededCount(), 3);
}

TEST_F(BulkOcrTest, AStartWithoutWhatItNeedsSaysWhyAndRunsNothing)
{
    rig.addInboxFiles(2);
    reload();
    struct Case
    {
        const char *name;
        std::function<void(PreScanRig &)> change;
        QString message;
    };
    const Case cases[] = {
        {"no workspace", [](PreScanRig &r) { r.workspace.reset(); }, kPreScanNeedsWorkspace},
        {"no OCR Cache folder", [](PreScanRig &r) { r.workspace->ocrCacheFolderId.clear(); },
         kPreScanNeedsOcrCacheFolder},
        {"no regional settings", [](PreScanRig &r) { r.region.reset(); },
         kPreScanNeedsRegionalSettings},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both are put back on each round, since the case before took one of them away. Otherwise
        // the message could be about the wrong thing.
        rig.workspace = PreScanRig::sampleWorkspace();
        rig.region = shell::RegionConfig{};
        c.change(rig);
        EXPECT_EQ(runTask(controller().startOverInbox()), c.message);
        EXPECT_EQ(rig.logCount("Bulk OCR: starting"), 0);
        EXPECT_FALSE(controller().progress().running);
    }
    // No files, or a run already going: nothing, and nothing to say.
    rig.workspace = PreScanRig::sampleWorkspace();
    rig.region = shell::RegionConfig{};
    // An empty list returns the same empty result as a run that went through, so the log is what
    // shows that nothing started.
    EXPECT_EQ(runTask(controller().start({})), std::nullopt);
    EXPECT_EQ(rig.logCount("Bulk OCR: starting"), 0);
}

// Records how the inbox was asked for.
class RecordingDrive : public fakes::FakeDriveGateway
{
public:
    QList<std::pair<workspace::DriveListOrder, bool>> asked;
    QCoro::Task<QList<workspace::DriveItem>>
    listFilesInFolder(QString folderId, workspace::DriveListOrder order, bool descending) override
    {
        asked.append({order, descending});
        // Passes the call on to the fake, so the listing and its failures behave as usual while
        // the arguments are recorded.
        return FakeDriveGateway::listFilesInFolder(std::move(folderId), order, descending);
    }
};

TEST_F(BulkOcrTest, TheListingIsAskedByNameAscendingAndAFailedOneIsKeptAsItsError)
{
    auto recording = std::make_shared<RecordingDrive>();
    rig.drive = recording;
    // The cache service is given the gateway when it is built, so it is rebuilt on the new drive.
    // Both swaps must come before reload(), which creates the controller.
    rig.cache = std::make_shared<OcrCacheService>(*recording, rig.local);
    rig.drive->addFile("b.jpg", rig.inboxId());
    rig.drive->addFile("elsewhere.jpg", "other-folder");
    reload();
    EXPECT_EQ(controller().progress().inboxFiles.size(), 1);
    ASSERT_EQ(recording->asked.size(), 1);
    EXPECT_EQ(recording->asked[0].first, workspace::DriveListOrder::name);
    EXPECT_FALSE(recording->asked[0].second);

    // A failed listing is kept in loadError with an empty list and the loading flag off. The next
    // listing that works clears it.
    rig.drive->failListing = true;
    reload();
    EXPECT_TRUE(controller().progress().loadError);
    EXPECT_TRUE(controller().progress().inboxFiles.isEmpty());
    EXPECT_FALSE(controller().progress().loadingInbox);
    rig.drive->failListing = false;
    reload();
    EXPECT_FALSE(controller().progress().loadError);

    // Having no workspace is not an error: the list is empty and loadError stays unset.
    rig.workspace.reset();
    reload();
    EXPECT_TRUE(controller().progress().inboxFiles.isEmpty());
    EXPECT_FALSE(controller().progress().loadError);
}

// ---- the real OCR step ----

QByteArray pngBytes(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A cloud call that answers long after the page's budget; `running` counts the calls not yet
// answered, so the test can wait for the abandoned ones before it ends.
QCoro::Task<nlohmann::ordered_json> hangingCloudCall(std::shared_ptr<int> running)
{
    // Counted up before the wait and down after it. The counter is shared, so it stays alive for a
    // call that outlasts the page which started it.
    ++*running;
    co_await QCoro::sleepFor(1500ms);
    --*running;
    co_return nlohmann::ordered_json();
}

QCoro::Task<nlohmann::ordered_json> refusingCloudCall(QString, nlohmann::ordered_json)
{
    throw shell::StateError(QStringLiteral("Not signed in."));
    // Never reached, but it makes the function a coroutine, so the error reaches whoever awaits
    // the call and is not thrown at the call itself.
    co_return nlohmann::ordered_json();
}

TEST_F(BulkOcrTest, ACorruptImageAndATimedOutPageAreFailuresAndNothingIsCached)
{
    const QString corrupt = rig.drive->addFile("corrupt.jpg", rig.inboxId(), "not an image at all");
    const QString slow = rig.drive->addFile("slow.png", rig.inboxId(), pngBytes(40, 40));
    OcrEngineSetup setup;
    auto running = std::make_shared<int>(0);
    setup.cloudCall = [running](QString, nlohmann::ordered_json) {
        return hangingCloudCall(running);
    };
    // The page gives up at 200 ms, well before the call answers at 1500 ms. The request's own 30 s
    // bound stays far out of reach, so it is the page bound that ends the wait.
    setup.timings.pageBound = 200ms;
    setup.timings.cloudRequestBound = 30s;
    setup.log = [this](const QString &line) { rig.log.append(line); };
    PreScanServices services = rig.services();
    services.ocrFile = [setup](OcrFileRequest request) {
        return ocrFileIntoCache(setup, std::move(request));
    };
    BulkOcrController run(services);
    runTask(run.reloadInbox());
    runTask(run.startOverInbox());

    const BulkOcrProgress &p = run.progress();
    ASSERT_EQ(p.failedCount(), 2);
    // The files run in name order, so corrupt.jpg is the first failure and slow.png the second.
    EXPECT_EQ(shell::errorText(p.failures()[0].error), "Could not read that image.");
    EXPECT_EQ(p.failures()[1].file.id, slow);
    EXPECT_EQ(shell::errorText(p.failures()[1].error), "The receipt took too long to read.");
    EXPECT_EQ(rig.logCount(QStringLiteral("Bulk OCR: file=%1 succeeded").arg(slow)), 0);
    EXPECT_EQ(runTask(rig.cache->lookup(rig.ocrFolderId(), slow)), std::nullopt);
    EXPECT_EQ(runTask(rig.cache->lookup(rig.ocrFolderId(), corrupt)), std::nullopt);
    // Both are offered again.
    EXPECT_EQ(retryFailedLabel(p), "Re-Scan Failed Receipts (2)");
    // The given-up call runs on to its answer, which is dropped.
    EXPECT_TRUE(waitUntil([&] { return *running == 0; }));
}

// The one run through the real local program: the cloud refuses, the page falls back.
TEST_F(BulkOcrTest, AReceiptReadByTheLocalProgramLandsInTheCache)
{
    const QString id = rig.drive->addFile(
        "receipt.jpg", rig.inboxId(),
        drawReceiptJpeg({"CORNER SHOP", "12/03/2025", "MILK 2.50", "TOTAL 2.50"}));
    OcrEngineSetup setup;
    setup.cloudCall = refusingCloudCall;
    // The bounds are nested, 240 s for the program, 250 s for the page and 300 s for the test's
    // wait, so the innermost one expires first and its error is the one reported.
    setup.localTimings.programBound = 240s; // a loaded machine
    setup.timings.pageBound = 250s;
    setup.log = [this](const QString &line) { rig.log.append(line); };
    PreScanServices services = rig.services();
    services.ocrFile = [setup](OcrFileRequest request) {
        return ocrFileIntoCache(setup, std::move(request));
    };
    BulkOcrController run(services);
    runTask(run.reloadInbox());
    runTask(run.startOverInbox(), 300s);

    ASSERT_EQ(run.progress().succeededCount(), 1) << rig.log.join("\n").toStdString();
    const std::optional<OcrCacheEntry> entry = runTask(rig.cache->lookup(rig.ocrFolderId(), id));
    ASSERT_TRUE(entry);
    // The entry remembers that it came from the weaker engine, which shows that the local program
    // read it and not the cloud.
    EXPECT_TRUE(entry->fromWeakEngine());
    ASSERT_EQ(entry->linesByPage().size(), 1);
    QStringList lines;
    for (const auto &block : entry->linesByPage()[0])
        lines.append(block.text);
    EXPECT_THAT(lines.join(" ").toStdString(), HasSubstr("TOTAL"));
}

} // namespace

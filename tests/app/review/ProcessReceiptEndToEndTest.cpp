// The process-receipt screen end to end: the inbox on the live Drive gateway against the fake
// Google server, the cloud OCR function on a loopback server that answers canned words for one
// receipt and fails for the other (which the real local OCR program then reads), the PDF pages
// through the real rasteriser plug-in, and the OCR cache and receipt file cache on disk.

#include "FakeFunctionServer.h"
#include "PluginTestSupport.h"
#include "ReceiptImages.h"

#include <fakegoogle/FakeGoogleServer.h>
#include <http/SocketHttpTransport.h>
#include <intake/ocr/LocalOcrCacheStore.h>
#include <intake/ocr/OcrCacheService.h>
#include <intake/ocr/OcrPageLoop.h>
#include <pdf_raster/PdfRasterPlugin.h>
#include <review/form/ReceiptForm.h>
#include <review/process/ProcessReceiptScreen.h>
#include <shell/caches/ReceiptFileCache.h>
#include <shell/widgets/SnackMessage.h>
#include <testsupport/RunTask.h>
#include <testsupport/TestPaths.h>
#include <workspace/RestDriveGateway.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QDialog>
#include <QFont>
#include <QLineEdit>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QTemporaryDir>

using namespace review;
using namespace std::chrono_literals;
using testsupport::runTask;
using testsupport::waitUntil;

namespace {

// The boxes of the lines enclose those of their words: the first line runs from 100 to 520 + 120 =
// 640, hence a width of 540, and the second from 100 to 300 + 100 = 400, hence 300. Keep both
// lists in step when changing a word.
const QByteArray kCafeAnswer = R"({"result": {"fullText": "HARBOURSIDE CAFE\nTOTAL 9.50",
    "blocks": [{"text": "HARBOURSIDE", "left": 100, "top": 80, "width": 400, "height": 50},
               {"text": "CAFE", "left": 520, "top": 80, "width": 120, "height": 50},
               {"text": "TOTAL", "left": 100, "top": 220, "width": 160, "height": 50},
               {"text": "9.50", "left": 300, "top": 220, "width": 100, "height": 50}],
    "lines": [{"text": "HARBOURSIDE CAFE", "left": 100, "top": 80, "width": 540, "height": 50},
              {"text": "TOTAL 9.50", "left": 100, "top": 220, "width": 300, "height": 50}]}})";

// Two A6 pages of large type, written the way an office program writes a PDF.
QByteArray twoPagePdf()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::A6));
    // The resolution sets what a pixel means in the drawing calls below: at 150 dots per inch,
    // 24-pixel type is 0.16 inch high, about 11.5 points. Lowering the resolution alone would
    // enlarge the text and could push it off the page.
    writer.setResolution(150);
    QPainter p(&writer);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(24);
    p.setFont(font);
    p.drawText(40, 80, QStringLiteral("BAKERY LANE"));
    p.drawText(40, 140, QStringLiteral("Sourdough loaf 6.50"));
    // The painter stays active across the page break, so the font set above also applies to the
    // second page.
    writer.newPage();
    p.drawText(40, 80, QStringLiteral("Croissant 3.20"));
    p.drawText(40, 140, QStringLiteral("TOTAL 9.70"));
    // Ending the painter completes the PDF in the buffer, so the byte array holds the whole
    // document before it is returned.
    p.end();
    return bytes;
}

// The live Drive gateway, counting downloads and failing one on request.
class CountingRestDrive : public workspace::RestDriveGateway
{
public:
    using RestDriveGateway::RestDriveGateway;
    // Counts attempts, not successes: a download that is made to fail is included.
    int downloads = 0;
    bool failNextDownload = false;
    // The body is a coroutine, so the exception thrown inside it reaches whoever awaits the task,
    // as a real network failure would. The id is taken by value and therefore lives in the
    // coroutine's frame across the suspension.
    QCoro::Task<QByteArray> downloadFile(QString fileId) override
    {
        ++downloads;
        if (failNextDownload) {
            // Cleared before the throw, so exactly one download fails and a retry goes through to
            // the server.
            failNextDownload = false;
            throw shell::ApiError(503, QStringLiteral("Backend Error"));
        }
        // The qualified name calls the base implementation directly; an unqualified call would
        // come back to this override.
        co_return co_await RestDriveGateway::downloadFile(fileId);
    }
};

bool clickVisible(const QString &text)
{
    QPushButton *found = nullptr;
    // Dialogs open some time after the click that asks for them, so the search through the
    // application's widgets is repeated until a match shows or the wait runs out. If several
    // buttons match in one pass, the last one found is clicked. A timeout clicks nothing and
    // returns false.
    const bool shown = waitUntil([&] {
        for (QWidget *w : QApplication::allWidgets())
            if (auto *b = qobject_cast<QPushButton *>(w))
                if (b->text() == text && b->isVisible() && b->isEnabled())
                    found = b;
        return found != nullptr;
    });
    if (shown)
        found->click();
    return shown;
}

QString lastSnack(QWidget *window)
{
    const QList<shell::SnackMessage *> snacks = window->findChildren<shell::SnackMessage *>();
    // With no message present this gives an empty string, so a missing snack message fails the
    // text comparison instead of dereferencing nothing.
    return snacks.isEmpty() ? QString() : snacks.last()->text();
}

class ProcessReceiptEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The rasteriser has to be registered before a PDF is opened, since its pages are turned
        // into images by this plug-in.
        PdfRasterPluginRegisterWithRegistrar(harness.registrar());
        drive = std::make_shared<CountingRestDrive>(transport, server.rootUrl());
        const QString root = server.drive().rootFolderId();
        // The workspace's own folder comes first because its id is the parent of the folders
        // created next.
        ws.rootFolderId = runTask(drive->findOrCreateFolder("Brindlecourt", root));
        // The ids are stored under the folder names, and inboxId() looks the inbox up by name in
        // this map.
        for (const char *name : {"Receipts To Be Processed", "Processed Receipts", "Rubbish"})
            ws.subfolderIds.insert(name, runTask(drive->findOrCreateFolder(name, ws.rootFolderId)));
        ws.ocrCacheFolderId = runTask(drive->findOrCreateFolder("OCR Cache", ws.rootFolderId));
        // Both caches write below this one directory. It lasts for the whole test, which is what
        // lets a second screen find the files and texts the first one stored.
        const QString folder = documents.path();
        shell::ReceiptFileCache::Options options;
        options.documentsFolder = [folder] { return std::optional<QString>(folder); };
        files = std::make_shared<shell::ReceiptFileCache>(options);
        cache = std::make_shared<intake::OcrCacheService>(
            *drive, std::make_shared<intake::LocalOcrCacheStore>(
                        [folder] { return std::optional<QString>(folder); }));
        setup.cloudCall = loopbackFunctionCall(functions.baseUrl());
        // The 240 seconds lie below the 250 seconds of the page bound, so the program's own limit
        // is reached before the page's.
        setup.localTimings.programBound = 240s; // the real program on a loaded machine
        setup.timings.pageBound = 250s;
        setup.timings.cloudRequestBound = 60s;
        // The lambda holds its own reference to the list, so a line logged late still has
        // somewhere to go.
        setup.log = [sink = log](const QString &line) { sink->append(line); };
        window.resize(1100, 760);
        window.show();
    }

    // A screen holds the cache service through the functions it was given, so each test must
    // delete its screens before it ends. One left open would keep the use count above 1 until the
    // wait expires after 120 seconds.
    void TearDown() override
    {
        // The OCR cache's Drive copies are written without being waited for; each save holds
        // the service until it ends.
        EXPECT_TRUE(waitUntil([&] { return cache.use_count() == 1; }, 120s));
        // Checked after the wait, so that requests made by the last background saves are covered
        // too.
        EXPECT_TRUE(server.violations().isEmpty())
            << server.violations().join('\n').toStdString();
    }

    QString inboxId() const { return ws.subfolderIds.value(intake::kInboxFolderName); }
    // The listing is ordered by name, which is why the uploaded names begin with a-, b- and c-:
    // the prefixes fix the order of the queue.
    QList<workspace::DriveItem> inbox()
    {
        return runTask(drive->listFilesInFolder(inboxId(), workspace::DriveListOrder::name, false));
    }
    int logged(const QString &start) const
    {
        int n = 0;
        for (const QString &line : *log)
            n += line.startsWith(start) ? 1 : 0;
        return n;
    }

    // The lambdas capture copies and shared pointers, not the fixture. A change to ws or setup
    // after this call therefore does not reach a screen that is already open.
    ProcessReceiptServices services()
    {
        ProcessReceiptServices s;
        const workspace::AppWorkspace w = ws;
        s.intake.workspace = [w]() -> QCoro::Task<std::optional<workspace::AppWorkspace>> {
            co_return w;
        };
        s.intake.regionConfig = []() -> QCoro::Task<std::optional<shell::RegionConfig>> {
            co_return shell::RegionConfig{};
        };
        s.intake.knownMerchants = []() -> QCoro::Task<QStringList> {
            // The cloud answer spells the name in capitals, so finding "Harbourside Cafe" in the
            // form shows that the known merchant's spelling was used.
            co_return QStringList{"Harbourside Cafe", "Bakery Lane"};
        };
        s.intake.merchantSettings = []() -> QCoro::Task<intake::MerchantDetectionSettings> {
            co_return intake::defaultMerchantDetectionSettings();
        };
        std::shared_ptr<workspace::DriveGateway> d = drive;
        s.intake.drive = [d] { return d; };
        s.intake.receiptFiles = files;
        s.intake.log = [sink = log](const QString &line) { sink->append(line); };
        const intake::OcrEngineSetup engines = setup;
        // This copy is captured by the OCR step and adds to the use count that TearDown() waits
        // on.
        std::shared_ptr<intake::OcrCacheService> c = cache;
        const QString cacheFolder = ws.ocrCacheFolderId;
        s.ocr = [engines, c, cacheFolder](QString fileId, intake::OcrDocumentRun run) {
            return intake::loadOcrForReceipt(engines, cacheFolder, c, std::move(fileId),
                                             std::move(run));
        };
        s.deleteServices = [d, w, sink = log] {
            intake::ReceiptDeleteServices services;
            services.drive = d;
            services.workspace = [w] { return std::optional<workspace::AppWorkspace>(w); };
            services.log = [sink](const QString &line) { sink->append(line); };
            return services;
        };
        return s;
    }

    // Takes the inbox listing at this moment as the queue, so files trashed later remain queued.
    // The close callback merely sets a flag; the caller still has to delete the screen.
    ProcessReceiptScreen *open()
    {
        // Reset so that a wait on the second screen's end cannot be satisfied by the first one's.
        closed = false;
        auto *screen = new ProcessReceiptScreen(services(), inbox(), [this] { closed = true; },
                                                &window);
        screen->resize(window.size());
        screen->show();
        return screen;
    }

    // Members are destroyed in reverse order, so the window and the caches go before the servers
    // and the plug-in harness they depend on.
    plugintest::PluginHarness harness{"PdfRasterPlugin"};
    fakegoogle::FakeGoogleServer server{testsupport::apiDescriptionsDir()};
    std::shared_ptr<http::SocketHttpTransport> transport =
        std::make_shared<http::SocketHttpTransport>(std::chrono::seconds(30));
    std::shared_ptr<CountingRestDrive> drive;
    FakeFunctionServer functions;
    intake::OcrEngineSetup setup;
    workspace::AppWorkspace ws;
    // Declared ahead of the two caches, so the directory is removed after they have been
    // destroyed.
    QTemporaryDir documents;
    std::shared_ptr<shell::ReceiptFileCache> files;
    std::shared_ptr<intake::OcrCacheService> cache;
    std::shared_ptr<QStringList> log = std::make_shared<QStringList>();
    QWidget window;
    bool closed = false;
};

TEST_F(ProcessReceiptEndToEnd, ReadsPrefillsSkipsDeletesAndReopensFromTheCaches)
{
    const QString cafe = runTask(drive->uploadFile(
        drawReceiptJpeg({"HARBOURSIDE CAFE", "Flat white 4.50", "TOTAL 9.50"}), "a-cafe.jpg",
        "image/jpeg", inboxId()));
    runTask(drive->uploadFile(twoPagePdf(), "b-bakery.pdf", "application/pdf", inboxId()));
    runTask(drive->uploadFile("just some notes", "c-notes.txt", "text/plain", inboxId()));
    // The queued answer serves the first cloud request, and the 500 set on the next line answers
    // those that follow. The photo must therefore be first in the queue.
    functions.enqueue({200, kCafeAnswer}); // the photo: the cloud answers
    functions.respond(500, R"({"error": {"status": "INTERNAL", "message": "boom"}})");

    ProcessReceiptScreen *screen = open();
    ASSERT_TRUE(waitUntil([&] { return screen->body() == ProcessReceiptScreen::Body::ready; },
                          250s));
    ASSERT_TRUE(screen->form());
    EXPECT_EQ(screen->form()->merchantField()->text(), "Harbourside Cafe");
    EXPECT_EQ(screen->form()->totalField()->text(), "9.50");
    EXPECT_EQ(screen->state().pageCandidates.size(), 1);
    EXPECT_FALSE(screen->viewerCandidates().isEmpty());

    // The PDF: the cloud fails, the local program reads both pages.
    QStringList progress;
    // Nothing here signals a change of the progress text, so it is sampled every 5 ms and each
    // distinct text is kept once. The timer starts before the skip so that the first pages are not
    // missed.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!progress.contains(screen->progressText()))
            progress.append(screen->progressText());
    });
    watch.start(5);
    screen->skipButton()->click();
    // Loads are counted over the life of the screen: the photo was the first and the PDF is the
    // second.
    ASSERT_TRUE(waitUntil([&] { return screen->loadsFinished() == 2; }, 280s));
    watch.stop();
    EXPECT_TRUE(progress.contains("Reading Page 2")) << progress.join(", ").toStdString();
    ASSERT_EQ(screen->body(), ProcessReceiptScreen::Body::ready);
    EXPECT_EQ(screen->state().pages.size(), 2);
    EXPECT_EQ(screen->state().pageCandidates.size(), 2);
    EXPECT_TRUE(screen->viewerPanel()->pageSwitcher()->isVisible());
    // The local program really reads the rendered page, so the check asks for one word in either
    // case and not for an exact transcript.
    EXPECT_TRUE(screen->joinedText().contains("TOTAL", Qt::CaseInsensitive))
        << screen->joinedText().toStdString();
    EXPECT_EQ(screen->form()->merchantField()->text(), "Bakery Lane");

    // The text file: unreadable; "Skip for now" leaves the message, then it is deleted.
    screen->skipButton()->click();
    ASSERT_TRUE(waitUntil([&] { return screen->body() == ProcessReceiptScreen::Body::unreadable; }));
    ASSERT_TRUE(clickVisible("Skip for now"));
    EXPECT_EQ(screen->loadErrorText(), "Could not read that image.");
    screen->deleteButton()->click();
    ASSERT_TRUE(clickVisible("Delete"));
    // The text file is the last entry of the queue, so deleting it closes the screen. The photo
    // and the PDF were skipped and make up the two receipts counted below.
    ASSERT_TRUE(waitUntil([&] { return closed; }, 60s));
    EXPECT_EQ(inbox().size(), 2);
    EXPECT_EQ(lastSnack(&window),
              "2 receipts still in the inbox — reopen Input Receipts to review them.");
    delete screen;

    // A reopen reads the photo and its text from the caches: no download, no OCR. (The PDF's
    // text came from the local program, a weaker read that is tried afresh each time.)
    const int downloads = drive->downloads;
    const qsizetype calls = functions.requests().size();
    // Fixes the starting point at zero, so the single hit expected after the reopen can only come
    // from the second screen.
    EXPECT_EQ(logged("OCR: cache hit"), 0);
    screen = open();
    ASSERT_TRUE(waitUntil([&] { return screen->loadsFinished() == 1; }, 60s));
    EXPECT_EQ(screen->form()->merchantField()->text(), "Harbourside Cafe");
    EXPECT_EQ(drive->downloads, downloads);
    // Compared before the skip below, because the PDF sends new cloud requests when its turn
    // comes.
    EXPECT_EQ(functions.requests().size(), calls);
    EXPECT_EQ(logged("OCR: cache hit"), 1);
    // Deleted in Drive meanwhile: the last skip counts what is really left.
    runTask(drive->trashFile(cafe));
    screen->skipButton()->click();
    ASSERT_TRUE(waitUntil([&] { return screen->loadsFinished() == 2; }, 280s));
    // The PDF's text is read afresh, but its bytes still come from the file cache, so the download
    // count stays put.
    EXPECT_EQ(drive->downloads, downloads);
    screen->skipButton()->click();
    ASSERT_TRUE(waitUntil([&] { return closed; }, 60s));
    EXPECT_EQ(lastSnack(&window),
              "1 receipt still in the inbox — reopen Input Receipts to review it.");
    delete screen;
}

TEST_F(ProcessReceiptEndToEnd, AFailedDownloadIsRetriedOnTheSameScreen)
{
    runTask(drive->uploadFile(
        drawReceiptJpeg({"HARBOURSIDE CAFE", "TOTAL 9.50"}), "a-cafe.jpg", "image/jpeg",
        inboxId()));
    functions.respond(200, kCafeAnswer);
    // Set before the screen opens, because opening it starts the first download.
    drive->failNextDownload = true;
    ProcessReceiptScreen *screen = open();
    ASSERT_TRUE(waitUntil([&] { return screen->body() == ProcessReceiptScreen::Body::error; }, 60s));
    // The key ends in the queue index, here 0 for the first file.
    EXPECT_EQ(screen->bodyKey(), "caught-0");
    EXPECT_TRUE(screen->loadErrorText().contains("Backend Error"))
        << screen->loadErrorText().toStdString();
    EXPECT_EQ(logged("Load: threw "), 1);
    ASSERT_TRUE(screen->errorPanel());
    EXPECT_EQ(screen->errorPanel()->contextLabel(), "Load receipt");
    screen->retryButton()->click();
    ASSERT_TRUE(waitUntil([&] { return screen->body() == ProcessReceiptScreen::Body::ready; },
                          250s));
    // One failed attempt plus one retry. The failure left nothing in the file cache that the retry
    // could have used in place of a download.
    EXPECT_EQ(drive->downloads, 2);
    EXPECT_EQ(screen->form()->merchantField()->text(), "Harbourside Cafe");
    delete screen;
}

} // namespace

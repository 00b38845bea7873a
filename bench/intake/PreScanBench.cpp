// The pre-scan's own cost: a fast run over 20 one-page receipts (listing, file cache, the page
// loop, cache writes) against the local OCR engine alone on the same images; and the Drive
// requests one imported file costs on the fake Google server, with and without pre-scan.
#include "intake/prescan/BulkOcrController.h"
#include "intake/import/ImportReceipts.h"
#include "intake/ocr/LocalOcrCacheStore.h"
#include "intake/ocr/LocalOcrImagePreparation.h"
#include "intake/ocr/LocalOcrProgramEngine.h"

#include <fakegoogle/FakeGoogleServer.h>
#include <http/SocketHttpTransport.h>
#include <testsupport/RunTask.h>
#include <workspace/RestDriveGateway.h>
#include <workspace/demo/DemoGateways.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QWidget>

using namespace intake;
using testsupport::runTask;

namespace {

// The number goes into the first and last lines, so each receipt has its own bytes and its own
// text. With n = 0 the total reads 10.45, with n = 19 it reads 29.45.
QByteArray receiptJpeg(int n)
{
    const QStringList lines = {QStringLiteral("SHOP NUMBER %1").arg(n),
                               "12 Wharf Road",
                               "Date: 14/03/2024",
                               "Flat white   4.50",
                               "Banana bread 5.95",
                               QStringLiteral("TOTAL %1.45").arg(n + 10)};
    // Six lines give a height of 200 + 60 * 6 = 560. The last baseline is at 100 + 60 * 5 = 400,
    // so a line added to the list still fits.
    QImage image(900, 200 + 60 * int(lines.size()), QImage::Format_RGB32);
    image.fill(QColor(245, 243, 238));
    {
        // The painter has a block of its own so that it has finished with the image before the
        // image is saved.
        QPainter painter(&image);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(32);
        painter.setFont(font);
        painter.setPen(QColor(30, 30, 30));
        for (int i = 0; i < lines.size(); ++i)
            painter.drawText(80, 100 + 60 * i, lines.at(i));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "jpeg", 90);
    return bytes;
}

QCoro::Task<nlohmann::ordered_json> noCloud(QString, nlohmann::ordered_json)
{
    throw shell::StateError(QStringLiteral("Not signed in."));
    // Never reached, but a co_return is what makes this function a coroutine: the exception is
    // then kept in the task and thrown to whoever awaits it, not to the caller at the call itself.
    co_return nlohmann::ordered_json();
}

// Builds the services both benchmarks run on. The lambdas capture by value, so the arguments
// passed by reference may go away once this returns. Both caches share the one documents folder,
// so a caller that wants a cold start must pass a new folder.
PreScanServices servicesOver(std::shared_ptr<workspace::DriveGateway> drive, QString inbox,
                             const QString &documents, const OcrEngineSetup &setup)
{
    auto local = std::make_shared<LocalOcrCacheStore>(
        [documents]() -> std::optional<QString> { return documents; });
    // This call passes the gateway without a share in its ownership; the pointer captured by
    // s.drive below is what keeps it alive along with the services.
    auto cache = std::make_shared<OcrCacheService>(*drive, local);
    PreScanServices s;
    // The captured inbox lives in the closure and not in the coroutine's frame. The body has no
    // co_await before it reads inbox; with one added, the services would have to outlive the task.
    s.workspace = [inbox]() -> QCoro::Task<std::optional<workspace::AppWorkspace>> {
        workspace::AppWorkspace ws;
        ws.subfolderIds.insert(kInboxFolderName, inbox);
        ws.ocrCacheFolderId = QStringLiteral("ocr-cache");
        std::optional<workspace::AppWorkspace> result = ws;
        co_return result;
    };
    s.regionConfig = []() -> QCoro::Task<std::optional<shell::RegionConfig>> {
        std::optional<shell::RegionConfig> region = shell::RegionConfig{};
        co_return region;
    };
    s.knownMerchants = []() -> QCoro::Task<QStringList> { co_return QStringList(); };
    s.merchantSettings = []() -> QCoro::Task<MerchantDetectionSettings> {
        co_return defaultMerchantDetectionSettings();
    };
    s.drive = [drive] { return drive; };
    s.ocrCache = [cache] { return cache; };
    shell::ReceiptFileCache::Options options;
    options.documentsFolder = [documents]() -> std::optional<QString> { return documents; };
    s.receiptFiles = std::make_shared<shell::ReceiptFileCache>(options);
    s.ocrFile = [setup](OcrFileRequest request) {
        return ocrFileIntoCache(setup, std::move(request));
    };
    s.runSpeed = [] { return shell::OcrRunSpeed::fast; };
    s.log = [](const QString &) {};
    return s;
}

// Counters: prescan_s and engine_s (seconds for the 20), ratio (expect at most 1.05).
void BM_FastPreScanAgainstTheEngineAlone(benchmark::State &state)
{
    // Drawn once, ahead of the loop, so that drawing and JPEG encoding count towards neither time.
    // Both sides then read the same bytes.
    QList<QByteArray> images;
    for (int i = 0; i < 20; ++i)
        images.append(receiptJpeg(i));
    OcrEngineSetup setup;
    // The cloud call throws, so a receipt can only be read by the local program, which is what the
    // other side measures.
    setup.cloudCall = noCloud;
    setup.log = [](const QString &) {};
    double prescan = 0;
    double engine = 0;
    for (auto _ : state) {
        // A new store here and a new documents folder below for each iteration: results cached by
        // the last one would otherwise spare this one its OCR and make the ratio too low.
        workspace::DemoGateways demo = workspace::DemoGateways::create();
        const QString inbox = demo.driveStore->findOrCreateFolder(kInboxFolderName, "root");
        // The number is padded to two digits (7 gives r07.jpg), so that sorting by name keeps the
        // upload order.
        for (int i = 0; i < images.size(); ++i)
            runTask(demo.drive->uploadFile(
                images[i], QStringLiteral("r%1.jpg").arg(i, 2, 10, QLatin1Char('0')), "image/jpeg",
                inbox));
        QTemporaryDir documents;
        BulkOcrController controller(servicesOver(demo.drive, inbox, documents.path(), setup));
        // The inbox is loaded before the clock starts, so this call is not part of prescan_s.
        runTask(controller.reloadInbox());
        QElapsedTimer clock;
        clock.start();
        runTask(controller.startOverInbox(), std::chrono::minutes(10));
        prescan += clock.nsecsElapsed() / 1e9;
        // Receipts that failed early would make the run look fast. The 20 must match the number of
        // images made above. SkipWithError does not leave the loop body, so the engine's part
        // below still runs once.
        if (controller.progress().succeededCount() != 20)
            state.SkipWithError("the pre-scan did not read every receipt");

        // Uses the program and timings of the same setup as the pre-scan, and is built before the
        // clock restarts.
        LocalOcrProgramEngine local(setup.localProgram, setup.localTimings);
        clock.restart();
        for (const QByteArray &image : images)
            benchmark::DoNotOptimize(
                runTask(local.recognise(prepareImageForLocalOcr(image).jpegBytes)));
        // Image preparation is inside this time too. The receipts are read strictly one after
        // another, as each runTask ends before the next begins.
        engine += clock.nsecsElapsed() / 1e9;
    }
    const double n = double(state.iterations());
    state.counters["prescan_s"] = prescan / n;
    state.counters["engine_s"] = engine / n;
    // A ratio of sums, so the iteration count cancels out: 42 s over 40 s gives 1.05.
    state.counters["ratio"] = engine > 0 ? prescan / engine : 0;
}
BENCHMARK(BM_FastPreScanAgainstTheEngineAlone)->Unit(benchmark::kSecond)->Iterations(2);

// Arg 0: without pre-scan (one upload); 1: with pre-scan (one cache lookup and one cache upload
// more). The OCR step is a stand-in: only Drive traffic is counted.
void BM_DriveRequestsPerImportedFile(benchmark::State &state)
{
    const bool preScan = state.range(0) != 0;
    // One server lasts through all iterations, so uploaded files pile up on it; only its request
    // log is cleared. Declared first, it is destroyed after the gateway that talks to it.
    fakegoogle::FakeGoogleServer server(QString{});
    auto transport = std::make_shared<http::SocketHttpTransport>();
    auto drive = std::make_shared<workspace::RestDriveGateway>(transport, server.rootUrl());
    const QString inbox = server.drive().addFolder(kInboxFolderName, server.drive().rootFolderId());
    const QString ocrFolder = server.drive().addFolder("OCR Cache", server.drive().rootFolderId());
    QTemporaryDir documents;
    PreScanServices services = servicesOver(drive, inbox, documents.path(), OcrEngineSetup{});
    // Replaces the workspace from servicesOver, whose cache folder id is a fixed text, with one
    // naming a folder that exists on this server.
    services.workspace = [inbox,
                          ocrFolder]() -> QCoro::Task<std::optional<workspace::AppWorkspace>> {
        workspace::AppWorkspace ws;
        ws.subfolderIds.insert(kInboxFolderName, inbox);
        ws.ocrCacheFolderId = ocrFolder;
        std::optional<workspace::AppWorkspace> result = ws;
        co_return result;
    };
    // Saves a ready-made entry through the request's own cache, so the cache upload is real
    // traffic though no image is read. The request is taken by value and so lives in the
    // coroutine's frame across the co_await.
    services.ocrFile = [](OcrFileRequest request) -> QCoro::Task<void> {
        OcrCacheEntry entry(2, {{}}, {{}}, QDateTime::currentDateTime(), false);
        co_await request.cache->save(request.ocrCacheFolderId, entry, request.fileId);
    };
    QWidget host;
    ImportHost importHost;
    importHost.screen = &host;
    const QByteArray bytes = receiptJpeg(1);
    const int files = 10;
    double requests = 0;
    for (auto _ : state) {
        QList<ImportFileJob> jobs;
        for (int i = 0; i < files; ++i)
            jobs.append({QStringLiteral("r%1.jpg").arg(i), "image/jpeg",
                         [bytes]() -> QCoro::Task<QByteArray> { co_return bytes; }});
        // Leaves out the folder setup and the iterations before this one.
        server.clearRequests();
        runTask(importReceiptFiles(services, importHost, preScan, jobs, inbox, "Import (bench)"));
        requests += double(server.requests().size());
    }
    // For example, 90 requests over 3 iterations of 10 files give 90 / 3 / 10 = 3 per file.
    state.counters["requests_per_file"] = requests / double(state.iterations()) / files;
}
BENCHMARK(BM_DriveRequestsPerImportedFile)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    // Must come before the QApplication, which picks its platform plugin when it is constructed.
    // The widget used as host needs a QApplication.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

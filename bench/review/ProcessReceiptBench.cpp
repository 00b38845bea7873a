// The process-receipt screen's costs that a user feels:
// - opening a receipt whose file and OCR are both cached (the screen built, the file read from
//   the receipt file cache, its pages decoded, the OCR rebuilt from the cache entry, the form
//   and the viewer shown), against decoding its pages alone: the counter "vsDecodeAlone";
// - painting one page with 200 OCR boxes at 500 %, against painting the bare image the same
//   way: the counter "vsBareImage".
#include <intake/ocr/LocalOcrCacheStore.h>
#include <intake/ocr/OcrCacheService.h>
#include <intake/ocr/OcrPageLoop.h>
#include <intake/photos/ReceiptPageImages.h>
#include <review/process/ProcessReceiptScreen.h>
#include <review/process/ReceiptPageViewer.h>
#include <shell/caches/ReceiptFileCache.h>
#include <shell/theme/Motion.h>
#include <testsupport/RunTask.h>
#include <workspace/demo/DemoDriveGateway.h>
#include <workspace/demo/DemoDriveStore.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QPainter>
#include <QTemporaryDir>

namespace {

// Compares two screen costs with a cheaper baseline measured in the same process. One generated
// JPEG, held by jpeg(), feeds all four benchmarks, and boxes() supplies the OCR candidates.
// decodePagesAlone() and the bare paint() leave their time per iteration in g_decodeNs and
// g_bareNs; openCachedReceipt() and the paint() with boxes divide by them, so each baseline has to
// run before its partner. A baseline that has not run leaves its global at 0, and the counter is
// then omitted.
QByteArray receiptJpeg()
{
    QImage image(1200, 2400, QImage::Format_RGB32);
    image.fill(QColor(245, 243, 238));
    QPainter p(&image);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(40);
    p.setFont(font);
    for (int i = 0; i < 30; ++i)
        p.drawText(100, 120 + 70 * i, QStringLiteral("Item line %1        %2.50").arg(i).arg(i));
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "jpeg", 90);
    return bytes;
}

// Built on the first call and then reused, so encoding happens once. Drawing text needs a running
// QApplication, which rules out a namespace-scope constant: that would be initialised before main.
const QByteArray &jpeg()
{
    static const QByteArray bytes = receiptJpeg();
    return bytes;
}

// Lays the boxes out ten to a row, 110 pixels apart, cycling through four candidate kinds. Box 37
// sits at x = 40 + 7 * 110 = 810, y = 40 + 3 * 110 = 370. The last of 200 ends at 1120 by 2170,
// still inside a 1200 by 2400 page.
QList<intake::OcrCandidate> boxes(int count, QSize page)
{
    QList<intake::OcrCandidate> list;
    for (int i = 0; i < count; ++i) {
        intake::OcrCandidate c;
        c.kind = static_cast<intake::OcrCandidateKind>(i % 4);
        c.text = QString::number(i);
        c.box.rect = {double(40 + (i % 10) * 110), double(40 + (i / 10) * 110), 90, 40};
        c.box.text = c.text;
        (void)page;
        list.append(c);
    }
    return list;
}

double g_decodeNs = 0;
double g_bareNs = 0;

// Call it after the timed loop, when the iteration count is final. The minimum of 1 keeps the
// division defined when no iteration ran.
double perIteration(const QElapsedTimer &clock, const benchmark::State &state)
{
    return double(clock.nsecsElapsed()) /
           double(std::max<benchmark::IterationCount>(1, state.iterations()));
}

void decodePagesAlone(benchmark::State &state)
{
    // The first jpeg() call may fall inside this timing; the library repeats the function with
    // growing iteration counts, and the last call's result is the one that stays in g_decodeNs.
    QElapsedTimer clock;
    clock.start();
    for (auto _ : state) {
        std::optional<intake::ReceiptPageImages> pages = intake::pageImagesFromImageBytes(jpeg());
        benchmark::DoNotOptimize(pages);
    }
    g_decodeNs = perIteration(clock, state);
}

void openCachedReceipt(benchmark::State &state)
{
    shell::setReducedMotion(true);
    // Declared before the stores that write into it, so the folder is removed only after they are
    // gone.
    QTemporaryDir documents;
    const QString folder = documents.path();
    auto drive = std::make_shared<workspace::DemoDriveGateway>(
        std::make_shared<workspace::DemoDriveStore>());
    // The id returned here keys the cached file, the OCR entry and the item opened below. All
    // three have to agree, or the screen would not find what was stored.
    const QString fileId = testsupport::runTask(
        drive->uploadFile(jpeg(), QStringLiteral("receipt.jpg"), QStringLiteral("image/jpeg"),
                          QStringLiteral("inbox")));
    shell::ReceiptFileCache::Options options;
    options.documentsFolder = [folder] { return std::optional<QString>(folder); };
    auto files = std::make_shared<shell::ReceiptFileCache>(options);
    testsupport::runTask(files->store(fileId, jpeg()));
    auto local = std::make_shared<intake::LocalOcrCacheStore>(
        [folder] { return std::optional<QString>(folder); });
    auto cache = std::make_shared<intake::OcrCacheService>(*drive, local);
    // The stored entry: the words of every line, as a strong engine's read.
    const intake::ReceiptPageImages pages = *intake::pageImagesFromImageBytes(jpeg());
    intake::DocumentOcrResult read;
    intake::OcrPageResult page;
    // Each box serves as both a word and a line, and its text adds one line to fullText, so the
    // three describe the same 60 entries.
    for (const intake::OcrCandidate &c : boxes(60, QSize(1200, 2400))) {
        page.words.append(c.box);
        page.lines.append(c.box);
        page.fullText += c.text + QLatin1Char('\n');
    }
    read.pageResults.append(page);
    read.candidatesPerPage.append(boxes(60, QSize(1200, 2400)));
    testsupport::runTask(
        local->write(fileId, intake::OcrCacheEntry::fromDocumentResult(false, pages, read)));

    // Declared before the services because the log callback below holds a reference to it; copies
    // of that callback still count into this one variable.
    int cacheHits = 0;
    review::ProcessReceiptServices s;
    workspace::AppWorkspace ws;
    ws.subfolderIds.insert(intake::kInboxFolderName, QStringLiteral("inbox"));
    // A coroutine lambda's captures live in the lambda object, not in the coroutine frame, so the
    // object has to stay alive until ws has been read.
    s.intake.workspace = [ws]() -> QCoro::Task<std::optional<workspace::AppWorkspace>> {
        co_return ws;
    };
    s.intake.regionConfig = []() -> QCoro::Task<std::optional<shell::RegionConfig>> {
        co_return shell::RegionConfig{};
    };
    s.intake.knownMerchants = []() -> QCoro::Task<QStringList> { co_return QStringList{}; };
    s.intake.merchantSettings = []() -> QCoro::Task<intake::MerchantDetectionSettings> {
        co_return intake::defaultMerchantDetectionSettings();
    };
    std::shared_ptr<workspace::DriveGateway> d = drive;
    s.intake.drive = [d] { return d; };
    s.intake.receiptFiles = files;
    s.intake.log = [](const QString &) {};
    intake::OcrEngineSetup setup;
    // Hits are recognised by the start of the log line. If that wording changes, the count stays
    // at 0 and the check after the loop fails the benchmark.
    setup.log = [&cacheHits](const QString &line) {
        if (line.startsWith(QStringLiteral("OCR: cache hit")))
            ++cacheHits;
    };
    s.ocr = [setup, cache](QString id, intake::OcrDocumentRun run) {
        return intake::loadOcrForReceipt(setup, std::nullopt, cache, std::move(id),
                                         std::move(run));
    };
    workspace::DriveItem item;
    item.id = fileId;
    item.name = QStringLiteral("receipt.jpg");
    item.mimeType = QStringLiteral("image/jpeg");

    QWidget window;
    window.resize(1100, 760);
    window.show();
    QElapsedTimer clock;
    clock.start();
    for (auto _ : state) {
        auto *screen = new review::ProcessReceiptScreen(s, {item}, [] {}, &window);
        screen->resize(window.size());
        screen->show();
        // Loading is asynchronous, so events are pumped in slices of at most 5 ms until the first
        // load is reported finished.
        while (screen->loadsFinished() < 1)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        screen->grab(); // shown: laid out and painted once
        // Deleted inside the loop, so its cost is timed too; otherwise the parent window would
        // gather one more screen per pass.
        delete screen;
    }
    const double ns = perIteration(clock, state);
    // At least one hit per iteration is required. With 50 openings and 49 hits the run is reported
    // as an error, since its time would include work other than the cached path.
    if (cacheHits < int(state.iterations())) {
        state.SkipWithError("the OCR cache was not used");
        return;
    }
    if (g_decodeNs > 0)
        state.counters["vsDecodeAlone"] = ns / g_decodeNs;
}

void paint(benchmark::State &state, bool withBoxes)
{
    const QSize size(500, 700);
    review::ReceiptPageViewer viewer;
    viewer.resize(size);
    viewer.setPage(jpeg(), QSize(1200, 2400), withBoxes ? boxes(200, QSize(1200, 2400))
                                                        : QList<intake::OcrCandidate>{});
    // Qt applies the left factor first: a point x maps to 5x - 600 and y to 5y - 900. The 500 by
    // 700 view therefore shows x from 120 to 220 and y from 180 to 320. Swapping the factors would
    // multiply the offset by 5 as well.
    viewer.transform()->setValue(QTransform::fromScale(5, 5) *
                                 QTransform::fromTranslate(-600, -900));
    QImage target(size, QImage::Format_ARGB32_Premultiplied);
    viewer.render(&target); // the decode at the viewer's width happens once, not here
    QElapsedTimer clock;
    clock.start();
    for (auto _ : state) {
        viewer.render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
    // If the bare page takes 200 µs and the page with boxes 300 µs, the counter reads 1.5.
    const double ns = perIteration(clock, state);
    if (!withBoxes)
        g_bareNs = ns;
    else if (g_bareNs > 0)
        state.counters["vsBareImage"] = ns / g_bareNs;
}

void paintBareImageAt500(benchmark::State &state)
{
    paint(state, false);
}

void paint200BoxesAt500(benchmark::State &state)
{
    paint(state, true);
}

} // namespace

// Benchmarks run in registration order by default, so each baseline is registered ahead of the
// benchmark that divides by it.
BENCHMARK(decodePagesAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(openCachedReceipt)->Unit(benchmark::kMillisecond);
BENCHMARK(paintBareImageAt500)->Unit(benchmark::kMicrosecond);
BENCHMARK(paint200BoxesAt500)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The application outlives the benchmarks, which create widgets, fonts and images that depend
    // on it. It also takes Qt's own arguments out of argv before the benchmark library parses the
    // rest.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

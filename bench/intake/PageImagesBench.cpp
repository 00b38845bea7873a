// Page images and the OCR cache: the page images of a 5-page receipt PDF through the rasteriser
// plug-in against pdftoppm rendering the same two sizes (4× and 1.5×), whose ratio should stay
// near 1; and a local cache hit of a 3-page receipt (read, parse, rebuild, re-extract) against
// reading and parsing its JSON alone.
#include "intake/ocr/LocalOcrCacheStore.h"
#include "intake/ocr/OcrCacheEntry.h"
#include "intake/extraction/OcrFormFields.h"
#include "intake/photos/ReceiptPageImages.h"

#include <pdf_raster/PdfRasterPlugin.h>
#include <testsupport/RunTask.h>
#include <viewhost/Engine.h>
#include <viewhost/MethodChannel.h>

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

using namespace intake;

namespace {

// Five till-roll receipts of 226 × 640 points, each with a dozen text lines.
QByteArray receiptPdf()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // At 72 dots per inch one painter unit is one point, so the text positions below are in the
    // same unit as the page size.
    writer.setResolution(72);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setPageSize(QPageSize(QSizeF(226, 640), QPageSize::Point));
    QPainter painter(&writer);
    for (int page = 0; page < 5; ++page) {
        // The writer already starts on a first page, so a new one is asked for only between pages;
        // asking each time would give six pages, the first blank.
        if (page > 0)
            writer.newPage();
        for (int line = 0; line < 12; ++line)
            painter.drawText(QPointF(16, 40 + 44 * line),
                             QStringLiteral("Item %1 of page %2      %3.50")
                                 .arg(line)
                                 .arg(page + 1)
                                 .arg(line + 3));
    }
    // The PDF is completed only when painting ends, so this has to come before the bytes are
    // returned.
    painter.end();
    return bytes;
}

// Registers the rasteriser plug-in on a messenger of its own that is the default while the object
// lives. Member order matters: the scope and the registrar take the messenger's address, so it is
// declared first and destroyed last.
struct Raster
{
    viewhost::BinaryMessenger messenger;
    viewhost::ScopedDefaultMessenger scope{&messenger};
    viewhost::PluginRegistrar registrar{QStringLiteral("PdfRasterPlugin"), &messenger, nullptr, {}};
    Raster() { PdfRasterPluginRegisterWithRegistrar(&registrar); }
};

void BM_PageImagesOfFivePagePdf(benchmark::State &state)
{
    Raster raster;
    const QByteArray pdf = receiptPdf();
    for (auto _ : state) {
        auto pages = testsupport::runTask(renderPdfPagesForOcr(pdf));
        // An empty result is tested before its size is read; any page count but five would make
        // the comparison with pdftoppm unfair.
        if (!pages || pages->size() != 5)
            state.SkipWithError("the PDF did not render");
        benchmark::DoNotOptimize(pages);
    }
}

// The same two renders of every page by poppler's own command-line tool, output files read.
void BM_PdftoppmBothSizes(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("in.pdf"));
    QFile file(input);
    file.open(QIODevice::WriteOnly);
    file.write(receiptPdf());
    file.close();
    for (auto _ : state) {
        qint64 bytes = 0;
        // PDF points are 72 to the inch, so 288 dpi is 4× and 108 dpi is 1.5×. A page of 226 × 640
        // points becomes 904 × 2560 and 339 × 960 pixels, saved at JPEG quality 90 and 85.
        for (const auto &[dpi, quality] : {std::pair{"288", "90"}, std::pair{"108", "85"}}) {
            const QString prefix = dir.filePath(QStringLiteral("out") + QLatin1String(dpi));
            // execute() blocks until the tool exits, so the files are complete when they are
            // listed below.
            const int code =
                QProcess::execute(QStringLiteral("pdftoppm"),
                                  {QStringLiteral("-jpeg"), QStringLiteral("-jpegopt"),
                                   QStringLiteral("quality=") + QLatin1String(quality),
                                   QStringLiteral("-r"), QLatin1String(dpi), input, prefix});
            if (code != 0)
                state.SkipWithError("pdftoppm failed");
            // The pattern matches the tool's output by its prefix and leaves in.pdf alone.
            for (const QFileInfo &out :
                 QDir(dir.path()).entryInfoList({QStringLiteral("out*.jpg")}, QDir::Files)) {
                QFile f(out.filePath());
                f.open(QIODevice::ReadOnly);
                bytes += f.readAll().size();
                // Removed after reading, so the next size and the next pass find only their own
                // files.
                f.remove();
            }
        }
        benchmark::DoNotOptimize(bytes);
    }
}

// A 3-page receipt of about 120 words and 30 lines a page, as the cache stores it.
OcrCacheEntry threePageEntry()
{
    OcrCachePageBlocks words;
    OcrCachePageBlocks lines;
    for (int page = 0; page < 3; ++page) {
        QList<OcrCacheTextBlock> w;
        QList<OcrCacheTextBlock> l;
        for (int line = 0; line < 30; ++line) {
            const double top = 0.02 + line * 0.03;
            l.append(
                {QStringLiteral("Item %1 flat white 4.50 each").arg(line), {0.05, top, 0.8, 0.02}});
            // The four words start at 0.05, 0.25, 0.45 and 0.65 and are 0.15 wide, so they do not
            // overlap and stay within the line's box, which ends at 0.85.
            for (int word = 0; word < 4; ++word)
                w.append(
                    {QStringLiteral("word%1").arg(word), {0.05 + word * 0.2, top, 0.15, 0.02}});
        }
        words.append(w);
        lines.append(l);
    }
    return OcrCacheEntry(2, words, lines, QDateTime::currentDateTime(), false);
}

// A cache folder holding one stored receipt, shared in form by both cache benchmarks so that they
// read the same kind of file. The temporary folder is declared before the store, so it outlives
// it.
struct CacheFixture
{
    QTemporaryDir documents;
    std::shared_ptr<LocalOcrCacheStore> store;
    // Three pages, to match the three in threePageEntry(); they carry sizes but no image data.
    ReceiptPageImages pages{3, ReceiptPageImage{{}, 1200, 3200, {}}};
    CacheFixture()
    {
        const QString base = documents.path();
        // The lambda keeps its own copy of the path, so the store does not depend on the
        // constructor's local.
        store = std::make_shared<LocalOcrCacheStore>(
            [base]() -> std::optional<QString> { return base; });
        // Run to its end here, so the entry is on disk before any timed read.
        testsupport::runTask(store->write(QStringLiteral("receipt3"), threePageEntry()));
    }
};

void BM_LocalCacheHitOfThreePages(benchmark::State &state)
{
    CacheFixture f;
    for (auto _ : state) {
        auto entry = testsupport::runTask(f.store->read(QStringLiteral("receipt3")));
        // A new form in each pass, so the extraction never meets fields that are already filled.
        PlainOcrFormFields form;
        auto result = ocrResultFromCache(form, *entry, defaultMerchantDetectionSettings(),
                                         {QStringLiteral("Harbourside Cafe")}, f.pages,
                                         shell::RegionConfig{});
        benchmark::DoNotOptimize(result);
    }
}

void BM_ReadAndParseJsonOnly(benchmark::State &state)
{
    CacheFixture f;
    // The path is looked up once, outside the loop, which leaves only file reading and parsing in
    // the time.
    const QString path = *testsupport::runTask(f.store->fileFor(QStringLiteral("receipt3")));
    for (auto _ : state) {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        const QByteArray bytes = file.readAll();
        // Parses straight from the byte range without making a string first, and keeps the keys in
        // file order.
        auto json =
            nlohmann::ordered_json::parse(bytes.constData(), bytes.constData() + bytes.size());
        benchmark::DoNotOptimize(json);
    }
}

} // namespace

// No ratio is computed here: it comes from dividing this time by the one for BM_PdftoppmBothSizes,
// and likewise for the two cache benchmarks, which is why each pair shares a unit.
BENCHMARK(BM_PageImagesOfFivePagePdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PdftoppmBothSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LocalCacheHitOfThreePages)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadAndParseJsonOnly)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Every extraction writes a diagnostics line; keep them off the benchmark's output.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    // Needed before any benchmark runs, because drawing text into the PDF uses fonts, which Qt
    // provides only once a GUI application exists.
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

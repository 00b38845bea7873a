// Receipt reading speed: the local OCR engine (preparation, the program run, reading its
// outputs) against a bare run of the same program on the same image, and the field extraction
// of one recognised page.
#include "intake/ocr/LocalOcrImagePreparation.h"
#include "intake/ocr/LocalOcrProgramEngine.h"
#include "intake/ocr/OcrGeometry.h"
#include "intake/extraction/ReceiptFieldExtraction.h"

#include <testsupport/RunTask.h>

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

using namespace intake;

namespace {

// A receipt photo: text lines on a slip, drawn at the given width.
QByteArray receiptJpeg(int width)
{
    // The amounts agree with each other: the four items add up to 26.65, and the GST of 2.42 is
    // one eleventh of that.
    const QStringList lines = {"HARBOURSIDE CAFE",       "12 Wharf Road",
                               "Date: 14/03/2024 10:42", "Flat white        4.50",
                               "Banana bread      5.95", "Soup of the day  13.00",
                               "Sparkling water   3.20", "SUBTOTAL         26.65",
                               "GST               2.42", "TOTAL 26.65",
                               "EFTPOS APPROVED",        "Thank you"};
    // All measures are given for a width of 1200 and scaled from there. Twelve lines make the
    // image 200 + 70 × 12 = 1040 high at width 1200, and 2600 at width 3000, where s is 2.5.
    const double s = width / 1200.0;
    QImage image(width, int((200 + 70 * lines.size()) * s), QImage::Format_RGB32);
    image.fill(QColor(245, 243, 238));
    {
        // The inner block ends the painter before the image is saved.
        QPainter painter(&image);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(int(40 * s));
        painter.setFont(font);
        painter.setPen(QColor(30, 30, 30));
        for (int i = 0; i < lines.size(); ++i)
            painter.drawText(int(100 * s), int((120 + 70 * i) * s), lines.at(i));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "jpeg", 90);
    return bytes;
}

// Arg 1: 1 runs the program on the prepared image, isolating the engine's own overhead.
void BM_BareProgramRun(benchmark::State &state)
{
    QByteArray image = receiptJpeg(int(state.range(0)));
    // With the prepared image the program gets the same input as the engine gives it, so the
    // remaining difference to BM_LocalEnginePerPage is preparation and the engine's own work.
    if (state.range(1))
        image = prepareImageForLocalOcr(image).jpegBytes;
    const LocalOcrProgramLocation location = defaultLocalOcrProgramLocation();
    QTemporaryDir folder;
    const QString input = folder.filePath("page.jpg");
    QFile file(input);
    file.open(QIODevice::WriteOnly);
    file.write(image);
    // Closing flushes the bytes to disk before another process opens the file.
    file.close();
    // The environment the engine gives the program, so that only our own work differs.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TESSDATA_PREFIX", location.dataFolder);
    if (!environment.contains("OMP_THREAD_LIMIT"))
        environment.insert("OMP_THREAD_LIMIT", "1");
    for (auto _ : state) {
        QProcess process;
        process.setProcessEnvironment(environment);
        // The outputs share one base name in the temporary folder, so each pass writes over the
        // last one's files.
        process.start(location.programPath, {input, folder.filePath("page"), "--dpi", "300",
                                             "--tessdata-dir", location.dataFolder, "tsv", "txt"});
        // waitForFinished also returns false when the program could not be started, so a missing
        // program ends up here too.
        if (!process.waitForFinished(60'000) || process.exitCode() != 0)
            state.SkipWithError("the OCR program failed");
    }
}

void BM_LocalEnginePerPage(benchmark::State &state)
{
    const QByteArray image = receiptJpeg(int(state.range(0)));
    LocalOcrProgramEngine engine;
    for (auto _ : state) {
        // Preparation is inside the loop because it is part of what a page costs; the engine is
        // built once outside it.
        const PreparedOcrImage prepared = prepareImageForLocalOcr(image);
        // Recognition ran on the prepared image, so its result is passed through the scale that
        // the preparation reported.
        const OcrPageResult page = scaleOcrPageResult(
            testsupport::runTask(engine.recognise(prepared.jpegBytes)), prepared.scale);
        benchmark::DoNotOptimize(page.words.size());
    }
}

void BM_PreparationOnly(benchmark::State &state)
{
    const QByteArray image = receiptJpeg(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(prepareImageForLocalOcr(image).jpegBytes.size());
}

QStringList knownMerchants(int count)
{
    // "Total Tools" shares a word with the receipt's TOTAL line, and "Harbourside Cafe" is the
    // name the receipt prints in capitals. The filler names bring the list up to count: 10 gives
    // these three and seven more, while a count below three still gives three.
    QStringList names = {"Harbourside Cafe", "Total Tools", "Bakery Lane"};
    for (int i = 0; names.size() < count; ++i)
        names.append(QStringLiteral("Merchant Number %1 Pty").arg(i));
    return names;
}

const OcrPageResult &recognisedReceipt()
{
    // A function-local static is filled on the first call only, so the OCR program runs once for
    // all the list sizes.
    static const OcrPageResult page = [] {
        LocalOcrProgramEngine engine;
        return testsupport::runTask(
            engine.recognise(prepareImageForLocalOcr(receiptJpeg(1200)).jpegBytes));
    }();
    return page;
}

void BM_ExtractionPerPage(benchmark::State &state)
{
    // Fetched before the loop, which keeps recognition out of the extraction time.
    const OcrPageResult &page = recognisedReceipt();
    const QStringList merchants = knownMerchants(int(state.range(0)));
    for (auto _ : state) {
        // Fresh fields in each pass, so no pass starts from what the one before filled in.
        ExtractionFormFields fields;
        benchmark::DoNotOptimize(applyPageExtraction(
            fields, QStringLiteral("page 1/1"), defaultMerchantDetectionSettings(), merchants, page,
            shell::DateFormatPreference::dayMonthYear));
    }
    // Shows how much text the extraction worked on; a zero here would mean the timings are for an
    // empty page.
    state.counters["words"] = double(page.words.size());
}

} // namespace

// The product gives four runs: widths 1200 and 3000, each with the raw and with the prepared
// image.
BENCHMARK(BM_BareProgramRun)
    ->ArgsProduct({{1200, 3000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(BM_LocalEnginePerPage)
    ->Arg(1200)
    ->Arg(3000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(BM_PreparationOnly)->Arg(1200)->Arg(3000)->Unit(benchmark::kMillisecond);
// The argument is the length of the known merchant list, so the three runs show how extraction
// time grows with it.
BENCHMARK(BM_ExtractionPerPage)->Arg(10)->Arg(200)->Arg(2000)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Every extraction writes a diagnostics line; keep them off the benchmark's output.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

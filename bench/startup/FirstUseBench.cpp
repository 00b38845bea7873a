// What a feature costs the first time it is used, each in a fresh process (firstuse_child):
// opening the camera window (as this machine has it), decoding one 12-megapixel HEIC photo, and
// opening a receipt PDF and rasterising its first page at 4x (after five idle seconds: the
// program loads the PDF libraries in the background three seconds after start), opening the
// document cache (one
// entry written and read back), and writing one scanned A4 page at 300 dpi as a JPEG. Each feature is timed as the
// program uses it ("first_ms": its libraries loaded by that first use) and with its libraries
// loaded before the clock starts ("preloaded_ms", as when the program linked them at start);
// "ratio" is the first over the preloaded, the price of loading on first use. Runs alternate.
#include "TestImages.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

QString g_child;
QTemporaryDir *g_inputs = nullptr;

std::optional<double> runChild(const QStringList &args)
{
    QProcess child;
    child.start(g_child, args);
    if (!child.waitForFinished(60000) || child.exitStatus() != QProcess::NormalExit ||
        child.exitCode() != 0)
        return std::nullopt;
    const QByteArray out = child.readAllStandardOutput();
    const qsizetype at = out.indexOf("ms=");
    if (at < 0)
        return std::nullopt;
    return out.mid(at + 3).trimmed().toDouble();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

void report(benchmark::State &state, const std::vector<double> &first,
            const std::vector<double> &preloaded)
{
    const double a = median(first);
    const double b = median(preloaded);
    state.counters["first_ms"] = a;
    state.counters["preloaded_ms"] = b;
    state.counters["ratio"] = a / std::max(b, 1e-9);
}

void firstUse(benchmark::State &state, QStringList args)
{
    std::vector<double> first, preloaded;
    for (auto _ : state) {
        const std::optional<double> lazy = runChild(args);
        const std::optional<double> loaded = runChild(args + QStringList{QStringLiteral("--preload")});
        if (!lazy || !loaded) {
            state.SkipWithError("a child failed");
            return;
        }
        state.SetIterationTime(*lazy / 1e3);
        first.push_back(*lazy);
        preloaded.push_back(*loaded);
    }
    report(state, first, preloaded);
}

void BM_FirstCameraWindow(benchmark::State &state)
{
    firstUse(state, {QStringLiteral("camera")});
}

void BM_FirstHeicDecode(benchmark::State &state)
{
    firstUse(state, {QStringLiteral("heic"), g_inputs->filePath(QStringLiteral("photo.heic"))});
}

void BM_FirstPdfPage(benchmark::State &state)
{
    firstUse(state, {QStringLiteral("pdf"), g_inputs->filePath(QStringLiteral("receipt.pdf"))});
}

void BM_FirstDocumentCache(benchmark::State &state)
{
    // A fresh cache folder each run, as on the first sign-in.
    int run = 0;
    std::vector<double> first, preloaded;
    for (auto _ : state) {
        const QString folder = g_inputs->filePath(QStringLiteral("cache%1").arg(run++));
        const std::optional<double> lazy = runChild({QStringLiteral("cache"), folder + QStringLiteral("a")});
        const std::optional<double> loaded = runChild(
            {QStringLiteral("cache"), folder + QStringLiteral("b"), QStringLiteral("--preload")});
        if (!lazy || !loaded) {
            state.SkipWithError("a child failed");
            return;
        }
        state.SetIterationTime(*lazy / 1e3);
        first.push_back(*lazy);
        preloaded.push_back(*loaded);
    }
    report(state, first, preloaded);
}

void BM_FirstScanJpeg(benchmark::State &state)
{
    firstUse(state, {QStringLiteral("jpeg"), g_inputs->filePath(QStringLiteral("scan.png"))});
}

BENCHMARK(BM_FirstCameraWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);
BENCHMARK(BM_FirstHeicDecode)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);
BENCHMARK(BM_FirstPdfPage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);
BENCHMARK(BM_FirstDocumentCache)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);
BENCHMARK(BM_FirstScanJpeg)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);

// A phone's 12-megapixel photo of a receipt: a light page with rows of dark text.
QImage receiptPhoto()
{
    QImage image(4032, 3024, QImage::Format_RGB32);
    image.fill(QColor(92, 84, 76));
    QPainter painter(&image);
    painter.fillRect(QRect(900, 200, 2200, 2600), QColor(244, 241, 232));
    QFont font = painter.font();
    font.setPixelSize(64);
    painter.setFont(font);
    painter.setPen(QColor(30, 30, 30));
    for (int line = 0; line < 30; ++line)
        painter.drawText(QPoint(1000, 320 + 80 * line),
                         QStringLiteral("Item %1 flat white            %2.50").arg(line).arg(line + 3));
    return image;
}

// A scanned A4 page at 300 dpi: white with rows of dark text, as the scanner sends it.
QByteArray scannedPage()
{
    QImage image(2480, 3508, QImage::Format_RGB888);
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font = painter.font();
    font.setPixelSize(40);
    painter.setFont(font);
    painter.setPen(QColor(20, 20, 20));
    for (int line = 0; line < 60; ++line)
        painter.drawText(QPoint(200, 200 + 52 * line),
                         QStringLiteral("Item %1 printer paper            %2.50").arg(line).arg(line + 3));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A till-roll receipt of 226 x 640 points with a dozen text lines.
QByteArray receiptPdf()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(72);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setPageSize(QPageSize(QSizeF(226, 640), QPageSize::Point));
    QPainter painter(&writer);
    for (int line = 0; line < 12; ++line)
        painter.drawText(QPointF(16, 40 + 44 * line),
                         QStringLiteral("Item %1      %2.50").arg(line).arg(line + 3));
    painter.end();
    return bytes;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    g_child = QCoreApplication::applicationDirPath() + QStringLiteral("/helpers/firstuse_child");
    QTemporaryDir inputs;
    g_inputs = &inputs;
    if (!writeFile(inputs.filePath(QStringLiteral("photo.heic")), encodeHeic(receiptPhoto())) ||
        !writeFile(inputs.filePath(QStringLiteral("receipt.pdf")), receiptPdf()) ||
        !writeFile(inputs.filePath(QStringLiteral("scan.png")), scannedPage()))
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// What a feature costs the first time it is used, each in a fresh process (firstuse_child):
// opening the camera window (as this machine has it), decoding one 12-megapixel HEIC photo, and
// opening a receipt PDF and rasterising its first page at 4x. Each feature is timed as the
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
    const double a = median(first);
    const double b = median(preloaded);
    state.counters["first_ms"] = a;
    state.counters["preloaded_ms"] = b;
    state.counters["ratio"] = a / std::max(b, 1e-9);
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

BENCHMARK(BM_FirstCameraWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);
BENCHMARK(BM_FirstHeicDecode)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);
BENCHMARK(BM_FirstPdfPage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);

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
        !writeFile(inputs.filePath(QStringLiteral("receipt.pdf")), receiptPdf()))
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

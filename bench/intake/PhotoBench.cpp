// Receipt photos. Auto-crop decodes a small copy and samples it; on a 4000 x 3000 photo it must
// cost little beyond that 600-wide decode alone ("ratio", expect at most 1.1). Cropping a
// 24-megapixel photo holds the full decode and the cropped part at once, so its peak memory is
// about two decodes ("memoryRatio" against one decode, expect about 2).

#include <intake/photos/AutoCrop.h>
#include <intake/photos/CropReceiptScreen.h>
#include <intake/photos/ImageDecoding.h>

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <ctime>
#include <functional>

namespace {

QByteArray photoOnTable(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(60, 45, 35));
    QPainter p(&image);
    p.fillRect(QRect(size.width() / 4, size.height() / 6, size.width() / 2, size.height() * 2 / 3),
               QColor(245, 243, 236));
    p.setPen(QColor(30, 30, 30));
    for (int y = size.height() / 5; y < size.height() * 4 / 5; y += size.height() / 40)
        p.drawLine(size.width() * 3 / 10, y, size.width() * 6 / 10, y);
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return bytes;
}

const QByteArray &photo4000()
{
    static const QByteArray bytes = photoOnTable({4000, 3000});
    return bytes;
}

void decodeAt600Alone(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(
            intake::decodeImageBytes(photo4000(), intake::kAutoCropDecodeWidth));
}
BENCHMARK(decodeAt600Alone)->Unit(benchmark::kMillisecond);

void detectAutoCropForCapture(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(intake::detectAutoCropInBytes(photo4000()));
}
BENCHMARK(detectAutoCropForCapture)->Unit(benchmark::kMillisecond);

// This thread's processor time: the shared machine's other work does not count.
qint64 threadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// Both in turn; "ratio" is detection over decoding, in processor time of this thread.
void detectionOverDecoding(benchmark::State &state)
{
    qint64 detectNs = 0;
    qint64 decodeNs = 0;
    for (auto _ : state) {
        qint64 start = threadCpuNs();
        benchmark::DoNotOptimize(
            intake::decodeImageBytes(photo4000(), intake::kAutoCropDecodeWidth));
        decodeNs += threadCpuNs() - start;
        start = threadCpuNs();
        benchmark::DoNotOptimize(intake::detectAutoCropInBytes(photo4000()));
        detectNs += threadCpuNs() - start;
    }
    state.counters["ratio"] = decodeNs > 0 ? double(detectNs) / double(decodeNs) : 0;
}
BENCHMARK(detectionOverDecoding)->Unit(benchmark::kMillisecond)->Iterations(30);

// kB of /proc/self/status's field.
qint64 statusKb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// The growth of the peak resident size while `work` runs (the peak is reset first); -1 where
// the system does not let it be reset.
qint64 peakGrowthKb(const std::function<void()> &work)
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1)
        return -1;
    clear.close();
    const qint64 before = statusKb("VmRSS:");
    work();
    const qint64 peak = statusKb("VmHWM:");
    return before < 0 || peak < 0 ? -1 : peak - before;
}

void cropPeakMemoryOverOneDecode(benchmark::State &state)
{
    const QByteArray photo = photoOnTable({6000, 4000}); // 24 megapixels
    // The usual crop: most of the photo.
    const QRect area(300, 200, 5400, 3600);
    qint64 decodeKb = 0;
    qint64 cropKb = 0;
    for (auto _ : state) {
        decodeKb +=
            peakGrowthKb([&] { benchmark::DoNotOptimize(intake::decodeImageBytes(photo)); });
        cropKb +=
            peakGrowthKb([&] { benchmark::DoNotOptimize(intake::cropImageBytes(photo, area)); });
    }
    state.counters["decodeMiB"] = double(decodeKb) / 1024 / double(state.iterations());
    state.counters["cropMiB"] = double(cropKb) / 1024 / double(state.iterations());
    state.counters["memoryRatio"] = decodeKb > 0 ? double(cropKb) / double(decodeKb) : 0;
}
BENCHMARK(cropPeakMemoryOverOneDecode)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    // The detection must find the receipt, or it would time the give-up path.
    if (!intake::detectAutoCropInBytes(photo4000()).fractions) {
        std::fprintf(stderr, "auto-crop found nothing on the bench photo\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

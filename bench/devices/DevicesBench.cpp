// Scanned pages: a large native page cut from its frames as a network delivers them, against
// one copy of its bytes; and stitching five A4 pages, against decoding and encoding them
// alone.
#include "devices/NativeFrameReader.h"
#include "devices/PageStitching.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

using namespace devices;

namespace {

constexpr qsizetype kSegment = 1460; // one TCP segment on an Ethernet link

// Filler is 'j' (0x6A), so the two JPEG start bytes 0xFF 0xD8 at the front are the page's sole
// marker. The size must be at least 2 for both writes to fit.
QByteArray largePage(qsizetype size)
{
    QByteArray page(size, 'j');
    page[0] = char(0xFF);
    page[1] = char(0xD8);
    return page;
}

// Cuts the page into frames of at most 65000 bytes. Each has a nine-byte header ending in the
// payload length, low byte first: 65000 goes out as 0xE8 0xFD. The length has two bytes, so a
// payload may not pass 65535.
QByteArray framed(const QByteArray &page)
{
    QByteArray out;
    // The reserve exceeds the need, so the appends do not reallocate: 30 MiB makes 484 frames with
    // 4356 header bytes and 4 closing bytes, against 10496 spare.
    out.reserve(page.size() + page.size() / 60000 * 20 + 16);
    for (qsizetype at = 0; at < page.size(); at += 65000) {
        const qsizetype n = std::min<qsizetype>(65000, page.size() - at);
        out += char(0x64);
        out += char(4);
        out += char(0);
        out += "head";
        out += char(n & 0xFF);
        out += char((n >> 8) & 0xFF);
        out.append(page.constData() + at, n);
    }
    // The explicit length keeps the zero bytes; without it the text would end after 0x82.
    out += QByteArray("\x82\x00\x00\x80", 4);
    return out;
}

void BM_NativePageFromSegments(benchmark::State &state)
{
    // The stream is built and cut before the timed loop, so the loop pays for reassembly alone.
    // Its 31461640 bytes make 21550 segments, the last of 100 bytes.
    const QByteArray stream = framed(largePage(30 << 20));
    std::vector<QByteArray> segments;
    for (qsizetype at = 0; at < stream.size(); at += kSegment)
        segments.push_back(stream.mid(at, kSegment));
    for (auto _ : state) {
        // A fresh reader for each pass, so no pass starts with bytes buffered by the one before.
        NativeFrameReader reader;
        QByteArray page;
        for (const QByteArray &segment : segments) {
            reader.append(segment);
            // One step is taken per segment, and any step that is not a page is dropped.
            auto step = reader.next();
            if (step.kind == NativeFrameReader::Step::Kind::Page)
                page = std::move(step.page);
        }
        benchmark::DoNotOptimize(page.constData());
    }
    // Counts the frame headers too, while the floor below counts page bytes alone; the 4360 extra
    // bytes hardly move the rate.
    state.SetBytesProcessed(state.iterations() * stream.size());
}
BENCHMARK(BM_NativePageFromSegments)->Unit(benchmark::kMillisecond);

// The floor: the page's bytes copied once.
void BM_CopyPageOnce(benchmark::State &state)
{
    const QByteArray page = largePage(30 << 20);
    for (auto _ : state) {
        // Building from pointer and size copies the bytes; assigning the QByteArray would just
        // share them.
        QByteArray copy(page.constData(), page.size());
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetBytesProcessed(state.iterations() * page.size());
}
BENCHMARK(BM_CopyPageOnce)->Unit(benchmark::kMillisecond);

QByteArray a4Page(int seed)
{
    QImage image(2480, 3508, QImage::Format_RGB888);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 2480, 3508);
    gradient.setColorAt(0, QColor(250, 248, 240));
    // The seed makes the pages differ. Red runs from 200 to 220 for seeds 0 to 4, and a seed above
    // 11 would pass the limit of 255.
    gradient.setColorAt(1, QColor(200 + seed * 5, 210, 220));
    painter.fillRect(image.rect(), gradient);
    painter.setPen(Qt::black);
    // Draws 35 rules whose right ends vary with the seed: at y = 290 and seed 3, 870 % 700 = 170,
    // so the line stops at 2110.
    for (int y = 200; y < 3300; y += 90)
        painter.drawLine(200, y, 2280 - (y * seed) % 700, y);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return bytes;
}

const QList<QByteArray> &fivePages()
{
    // Built on the first call and kept, so both page benchmarks share the same input. Each fetches
    // it ahead of its timed loop, which keeps the drawing and encoding out of the measurement.
    static const QList<QByteArray> pages = [] {
        QList<QByteArray> out;
        for (int i = 0; i < 5; ++i)
            out.append(a4Page(i));
        return out;
    }();
    return pages;
}

void BM_StitchFiveA4Pages(benchmark::State &state)
{
    const QList<QByteArray> &pages = fivePages();
    for (auto _ : state)
        benchmark::DoNotOptimize(stitchScannedPages(pages));
}
BENCHMARK(BM_StitchFiveA4Pages)->Unit(benchmark::kMillisecond);

// The floor: every page decoded and encoded once on its own.
void BM_DecodeAndEncodeFiveA4Pages(benchmark::State &state)
{
    const QList<QByteArray> &pages = fivePages();
    for (auto _ : state)
        for (const QByteArray &page : pages)
            benchmark::DoNotOptimize(encodeJpeg444(decodeScannedPage(page, 256), 92));
}
BENCHMARK(BM_DecodeAndEncodeFiveA4Pages)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Must come before the application object, which picks its platform plugin on construction. It
    // replaces any value already set.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

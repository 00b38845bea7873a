// The Processed count over ten year folders of 2,500 files each, with every Drive answer 20 ms
// away. Counters: "requests" against "floor" (one folder listing plus three pages per folder),
// and "vsSlowestFolder": the whole count's time over the slowest folder counted alone, which is
// near 1 while the folders are counted at once.
#include <fakegoogle/FakeGoogleServer.h>
#include <home/screen/HomeStats.h>
#include <http/SocketHttpTransport.h>
#include <workspace/RestDriveGateway.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <exception>

namespace {

// Builds a Drive tree on a fake server, times each year folder's count alone, then times the whole
// Processed count over the same tree. The slowest single folder serves as the yardstick for the
// whole count, so the single runs have to come first. Both go through run(), which drives a
// coroutine to its end on a local event loop.
constexpr int kYears = 10;
constexpr int kFilesPerYear = 2500;

template <typename T> T run(QCoro::Task<T> task)
{
    QEventLoop loop;
    std::optional<T> result;
    std::exception_ptr error;
    bool done = false;
    // The lambda captures by reference, so it is kept in a named variable: its coroutine reads
    // loop, result and error through the closure after each suspension.
    auto driver = [&]() -> QCoro::Task<void> {
        try {
            result = co_await std::move(task);
        } catch (...) {
            error = std::current_exception();
        }
        done = true;
        loop.quit();
    };
    auto running = driver();
    // A task that finishes without suspending has already called quit() on a loop that was not
    // running, which has no effect; exec() would then wait forever.
    if (!done)
        loop.exec();
    if (error)
        std::rethrow_exception(error);
    return std::move(*result);
}

void processedCount(benchmark::State &state)
{
    fakegoogle::FakeGoogleServer server;
    const QString processed = server.drive().addFolder(QStringLiteral("Processed Receipts"),
                                                       server.drive().rootFolderId());
    QStringList years;
    for (int y = 0; y < kYears; ++y) {
        const QString year = server.drive().addFolder(QString::number(2015 + y), processed);
        years.append(year);
        for (int i = 0; i < kFilesPerYear; ++i) {
            fakegoogle::FakeDriveFile file;
            file.name = QStringLiteral("r%1.jpg").arg(i);
            file.mimeType = QStringLiteral("image/jpeg");
            file.parents = QStringList{year};
            server.drive().addFile(file);
        }
    }
    fakegoogle::Fault latency;
    // A count this large keeps the delay in force for the whole benchmark rather than for the
    // first few answers.
    latency.count = 1 << 30;
    latency.latency = std::chrono::milliseconds(20);
    server.addFault(latency);

    auto transport = std::make_shared<http::SocketHttpTransport>();
    workspace::RestDriveGateway drive(transport, server.rootUrl());
    workspace::AppWorkspace ws;
    ws.rootFolderId = server.drive().rootFolderId();
    ws.subfolderIds.insert(QStringLiteral("Processed Receipts"), processed);
    const home::StatsLog quiet = [](const QString &) {};

    // Starts at 1 rather than 0 because it is a divisor below.
    qint64 slowestAlone = 1;
    for (const QString &year : years) {
        QElapsedTimer clock;
        clock.start();
        benchmark::DoNotOptimize(run(drive.countFilesInFolder(year)));
        slowestAlone = std::max(slowestAlone, clock.nsecsElapsed());
    }

    qint64 total = 0;
    int iterations = 0;
    for (auto _ : state) {
        // Cleared in each pass, so "requests" holds the last pass's number, not a sum.
        server.clearRequests();
        QElapsedTimer clock;
        clock.start();
        benchmark::DoNotOptimize(run(home::fetchProcessedCount(drive, ws, quiet)));
        total += clock.nsecsElapsed();
        ++iterations;
    }
    state.counters["requests"] = double(server.requests().size());
    state.counters["floor"] = 1 + 3 * kYears;
    // Mean time over slowest folder: ten equal folders counted one after another would give about
    // 10, and all at once about 1.
    state.counters["vsSlowestFolder"] = double(total) / iterations / double(slowestAlone);
}
BENCHMARK(processedCount)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

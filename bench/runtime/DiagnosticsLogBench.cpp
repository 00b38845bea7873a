// The diagnostics log: what append costs the caller (it must stay in microseconds, with the disk
// out of the caller's way) and how many entries a second the writer queue sustains, each written
// and flushed, in a temporary documents folder.
#include <shell/DiagnosticsLog.h>

#include <crashreport/CrashReporter.h>

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

namespace {

const QString kMessage =
    QStringLiteral("Upload: receipt 1Abc_DEF-ghi saved to Drive in 412 ms (image/jpeg, 183 KB)");

shell::DiagnosticsLog::Options options(const QTemporaryDir &dir, crashreport::CrashReporter *client)
{
    const QString folder = dir.path();
    return shell::DiagnosticsLog::Options{[folder] { return std::optional<QString>(folder); },
                                          client};
}

void BM_AppendOnTheCaller(benchmark::State &state)
{
    QTemporaryDir dir;
    crashreport::CrashReporter client;
    shell::DiagnosticsLog log(options(dir, &client));
    for (auto _ : state)
        log.append(kMessage);
    // Outside the timed loop: the writer finishes before the log goes.
    log.drain(std::chrono::seconds(60));
}
BENCHMARK(BM_AppendOnTheCaller)->Unit(benchmark::kMicrosecond)->Iterations(20000);

void BM_SustainedWriteRate(benchmark::State &state)
{
    QTemporaryDir dir;
    shell::DiagnosticsLog log(options(dir, nullptr));
    const int entries = int(state.range(0));
    for (auto _ : state) {
        for (int i = 0; i < entries; ++i)
            log.append(kMessage);
        log.drain(std::chrono::seconds(120));
    }
    state.SetItemsProcessed(state.iterations() * entries);
}
BENCHMARK(BM_SustainedWriteRate)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Once the file is full every entry also rewrites its newest 512 KiB.
void BM_SustainedWriteRateWithAFullLog(benchmark::State &state)
{
    QTemporaryDir dir;
    shell::DiagnosticsLog log(options(dir, nullptr));
    const QString big(4096, QLatin1Char('x'));
    for (int i = 0; i < 140; ++i)
        log.append(big);
    log.drain(std::chrono::seconds(60));
    for (auto _ : state) {
        for (int i = 0; i < 500; ++i)
            log.append(kMessage);
        log.drain(std::chrono::seconds(120));
    }
    state.SetItemsProcessed(state.iterations() * 500);
}
BENCHMARK(BM_SustainedWriteRateWithAFullLog)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// Start-up against its floor, in one run: wall time from process start to the exit that follows
// the first frame, and resident memory at that frame, for the program and for a minimal Qt
// Widgets window. Each is a child program of its own in build/bench/helpers, so each maps only
// the libraries it links:
//   startup_program  the real host window over the real module (the first frame is the
//                    window's first show, which the engine triggers after its first frame);
//   startup_minimal  a QApplication with one 1200x800 QWidget holding one label, shown, then
//                    ended from a zero-time timer.
// The two alternate, so a change in the machine's load touches both alike. Counters: the
// medians of each side, and "wallRatio" and "rssRatio" (program over minimal window).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

QString g_helpers;

struct ChildRun
{
    double seconds = 0;
    double rssKiB = 0;
};

std::optional<ChildRun> runChild(const QString &program)
{
    QProcess child;
    QElapsedTimer clock;
    clock.start();
    child.start(g_helpers + program, {});
    if (!child.waitForFinished(30000) || child.exitStatus() != QProcess::NormalExit ||
        child.exitCode() != 0)
        return std::nullopt;
    ChildRun run;
    run.seconds = double(clock.nsecsElapsed()) / 1e9;
    const QByteArray out = child.readAllStandardOutput();
    const qsizetype at = out.indexOf("rss_kib=");
    if (at < 0)
        return std::nullopt;
    run.rssKiB = out.mid(at + 8).trimmed().toDouble();
    return run;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

void BM_StartToFirstFrame(benchmark::State &state)
{
    std::vector<double> programMs, minimalMs, programRss, minimalRss;
    for (auto _ : state) {
        const std::optional<ChildRun> minimal = runChild(QStringLiteral("/startup_minimal"));
        const std::optional<ChildRun> program = runChild(QStringLiteral("/startup_program"));
        if (!minimal || !program) {
            state.SkipWithError("a child did not reach its first frame");
            return;
        }
        state.SetIterationTime(program->seconds);
        programMs.push_back(program->seconds * 1e3);
        minimalMs.push_back(minimal->seconds * 1e3);
        programRss.push_back(program->rssKiB / 1024.0);
        minimalRss.push_back(minimal->rssKiB / 1024.0);
    }
    const double wallProgram = median(programMs);
    const double wallMinimal = median(minimalMs);
    const double rssProgram = median(programRss);
    const double rssMinimal = median(minimalRss);
    state.counters["program_ms"] = wallProgram;
    state.counters["minimal_ms"] = wallMinimal;
    state.counters["wallRatio"] = wallProgram / std::max(wallMinimal, 1e-9);
    state.counters["program_rss_MiB"] = rssProgram;
    state.counters["minimal_rss_MiB"] = rssMinimal;
    state.counters["rssRatio"] = rssProgram / std::max(rssMinimal, 1e-9);
}
BENCHMARK(BM_StartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    g_helpers = QCoreApplication::applicationDirPath() + QStringLiteral("/helpers");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// Start-up against its floor, in one run: wall time from process start to the exit that follows
// the first frame, and resident memory at that frame, for the program and for a minimal Qt
// Widgets window. Each run starts this program again as a child:
//   --child    the real host window over the real module (the first frame is the window's first
//              show, which the engine triggers after its first frame);
//   --minimal  a QApplication with one 1200x800 QWidget holding one label, shown, then ended
//              from a zero-time timer.
// The two children alternate, so a change in the machine's load touches both alike. Counters:
// the medians of each side, and "wallRatio" and "rssRatio" (program over minimal window).
#include <host/HostWindow.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

namespace {

long residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Prints the resident size at the watched window's first show, then ends the loop from a
// zero-time timer.
class FirstShow : public QObject
{
public:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show && !m_seen) {
            m_seen = true;
            std::printf("first-frame rss_kib=%ld\n", residentKiB());
            std::fflush(stdout);
            QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        }
        return false;
    }

private:
    bool m_seen = false;
};

int runProgram(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    host::ViewHostWindow window{viewhost::EngineProject(QStringLiteral(BRINDLE_DATA_DIR))};
    FirstShow filter;
    window.installEventFilter(&filter);
    if (!window.createTopLevel(QStringLiteral("Brindlecourt"), {10, 10}, {1280, 720}))
        return 1;
    return QApplication::exec();
}

int runMinimal(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QWidget window;
    window.resize(1200, 800);
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("Brindlecourt")));
    FirstShow filter;
    window.installEventFilter(&filter);
    window.show();
    return QApplication::exec();
}

QString g_self;

struct ChildRun
{
    double seconds = 0;
    double rssKiB = 0;
};

std::optional<ChildRun> runChild(const QString &mode)
{
    QProcess child;
    QElapsedTimer clock;
    clock.start();
    child.start(g_self, {mode});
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
        const std::optional<ChildRun> minimal = runChild(QStringLiteral("--minimal"));
        const std::optional<ChildRun> program = runChild(QStringLiteral("--child"));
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
    if (argc > 1 && std::strcmp(argv[1], "--child") == 0)
        return runProgram(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--minimal") == 0)
        return runMinimal(argc, argv);
    QCoreApplication app(argc, argv);
    g_self = QCoreApplication::applicationFilePath();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

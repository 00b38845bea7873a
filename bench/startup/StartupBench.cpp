// Start-up: wall time from process start to the engine's first frame, and resident memory then.
// Each iteration starts this program again as a child that builds the real host window over
// the real module; the child reports when its window is first shown (the first frame).
#include <host/HostWindow.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <cstdio>
#include <cstring>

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

class FirstShow : public QObject
{
public:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            std::printf("first-frame rss_kib=%ld\n", residentKiB());
            std::fflush(stdout);
            QCoreApplication::exit(0);
        }
        return false;
    }
};

int runChild(int argc, char **argv)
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

QString g_self;

void BM_StartToFirstFrame(benchmark::State &state)
{
    double rss = 0;
    for (auto _ : state) {
        QProcess child;
        QElapsedTimer clock;
        clock.start();
        child.start(g_self, {QStringLiteral("--child")});
        if (!child.waitForFinished(30000) || child.exitCode() != 0) {
            state.SkipWithError("child did not reach its first frame");
            return;
        }
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        const QByteArray out = child.readAllStandardOutput();
        const int at = out.indexOf("rss_kib=");
        if (at >= 0)
            rss = out.mid(at + 8).trimmed().toDouble();
    }
    state.counters["rss_MiB_at_first_frame"] = rss / 1024.0;
}
BENCHMARK(BM_StartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--child") == 0)
        return runChild(argc, argv);
    g_self = QString::fromLocal8Bit(argv[0]);
    QCoreApplication app(argc, argv);
    g_self = QCoreApplication::applicationFilePath();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

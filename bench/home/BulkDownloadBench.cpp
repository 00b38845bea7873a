// The bulk download of 200 processed receipts (256 KiB each) from the fake Google server into a
// temporary Downloads folder, against a bare loop of downloadFile and the same save over the same
// files. The server runs in a process of its own (this program again, with --serve), so its
// buffers are not counted. Counters: "vsBareLoop" (the run's time over the bare loop's, near 1
// when the run adds little), "requests" against "floor" (one listing plus one download per
// file), and "peakGrowthKiB", how far this process's peak resident size rose during the first
// run (which comes before any bare loop, after one request as the program has made by then),
// against "fileKiB": near one file's size, as each file is written to disk as it arrives.
#include <fakegoogle/FakeGoogleServer.h>
#include <home/sharing/BulkDownload.h>
#include <http/SocketHttpTransport.h>
#include <shell/FileSaver.h>
#include <workspace/RestDriveGateway.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QSocketNotifier>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <exception>

namespace {

constexpr int kFiles = 200;
constexpr int kFileBytes = 256 * 1024;

void run(QCoro::Task<void> task)
{
    QEventLoop loop;
    std::exception_ptr error;
    bool done = false;
    auto driver = [&]() -> QCoro::Task<void> {
        try {
            co_await std::move(task);
        } catch (...) {
            error = std::current_exception();
        }
        done = true;
        loop.quit();
    };
    auto running = driver();
    if (!done)
        loop.exec();
    if (error)
        std::rethrow_exception(error);
}

// The fake server with the year folder and its files, in this process: the --serve child.
// It prints "url=<root> folder=<id>", then answers lines on its standard input: "count" prints
// "requests=<n>" (requests since the last "clear"), "clear" forgets them and prints "cleared";
// end of input ends it.
int serve(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    fakegoogle::FakeGoogleServer server;
    const QString folder =
        server.drive().addFolder(QStringLiteral("2025"), server.drive().rootFolderId());
    for (int i = 0; i < kFiles; ++i) {
        fakegoogle::FakeDriveFile file;
        file.name = QStringLiteral("r%1.jpg").arg(i);
        file.mimeType = QStringLiteral("image/jpeg");
        file.parents = QStringList{folder};
        file.content = QByteArray(kFileBytes, char('a' + i % 26));
        server.drive().addFile(file);
    }
    std::printf("url=%s folder=%s\n", qPrintable(server.rootUrl()), qPrintable(folder));
    std::fflush(stdout);
    QSocketNotifier input(0, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char line[64] = {};
        if (!std::fgets(line, sizeof line, stdin)) {
            input.setEnabled(false);
            QCoreApplication::quit();
            return;
        }
        if (std::strncmp(line, "count", 5) == 0)
            std::printf("requests=%d\n", int(server.requests().size()));
        else if (std::strncmp(line, "clear", 5) == 0) {
            server.clearRequests();
            std::printf("cleared\n");
        }
        std::fflush(stdout);
    });
    return QCoreApplication::exec();
}

struct Setup
{
    QProcess server;
    QString root;
    QString folder;
    QTemporaryDir home;
    std::shared_ptr<workspace::RestDriveGateway> drive;

    Setup()
    {
        qputenv("HOME", home.path().toUtf8());
        qunsetenv("XDG_DOWNLOAD_DIR");
        server.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--serve")});
        if (!server.waitForStarted(10000) || !server.waitForReadyRead(30000))
            return;
        const QString line = QString::fromUtf8(server.readLine()).trimmed();
        const QStringList parts = line.split(QLatin1Char(' '));
        if (parts.size() != 2)
            return;
        root = parts[0].mid(4);
        folder = parts[1].mid(7);
        drive = std::make_shared<workspace::RestDriveGateway>(
            std::make_shared<http::SocketHttpTransport>(), root);
    }
    ~Setup()
    {
        server.closeWriteChannel();
        if (!server.waitForFinished(5000))
            server.kill();
    }
    bool ready() const { return drive != nullptr; }
    // One line asked of the server, its answer waited for.
    QString ask(const char *line)
    {
        server.write(line);
        server.waitForBytesWritten();
        while (!server.canReadLine())
            if (!server.waitForReadyRead(5000))
                return {};
        return QString::fromUtf8(server.readLine()).trimmed();
    }
    void clearRequests() { ask("clear\n"); }
    int requests() { return ask("count\n").mid(9).toInt(); }
    void clearDownloads() { QDir(home.path() + QStringLiteral("/Downloads")).removeRecursively(); }
};

QCoro::Task<void> bareLoop(std::shared_ptr<workspace::DriveGateway> drive, QString folder)
{
    const QList<workspace::DriveItem> items = co_await drive->listFilesInFolder(folder);
    for (const workspace::DriveItem &item : items) {
        const QByteArray bytes = co_await drive->downloadFile(item.id);
        shell::FileSaver::writeBytesToDownloads(bytes, item.name, QStringLiteral("2025"));
    }
}

QCoro::Task<void> firstRequest(std::shared_ptr<workspace::DriveGateway> drive, QString folder)
{
    co_await drive->listFilesInFolder(folder);
}

void bulkDownload(benchmark::State &state)
{
    Setup s;
    if (!s.ready()) {
        state.SkipWithError("the fake server did not start");
        return;
    }
    qint64 bare = 0;
    int requests = 0;
    qint64 bulk = 0;
    long peakGrowth = -1;
    auto peakKiB = [] {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return usage.ru_maxrss;
    };
    // The program has spoken to the server before any bulk download (signed in, listed the
    // year): the first request's one-time costs (the TLS back end and OpenSSL, loaded with the
    // first socket, some 7 MiB of mappings) are not the download's.
    run(firstRequest(s.drive, s.folder));
    for (auto _ : state) {
        s.clearDownloads();
        s.clearRequests();
        const long before = peakKiB();
        auto progress = std::make_shared<home::BulkDownloadState>();
        home::BulkDownloadHooks hooks;
        hooks.log = [](const QString &) {};
        QElapsedTimer clock;
        clock.start();
        run(home::runBulkDownload(s.drive, {s.folder}, QStringLiteral("2025"), progress,
                                  std::move(hooks)));
        bulk += clock.nsecsElapsed();
        if (peakGrowth < 0)
            peakGrowth = peakKiB() - before;
        if (progress->processed != kFiles || progress->failed != 0)
            state.SkipWithError("the run did not save every file");
        requests = s.requests();

        s.clearDownloads();
        clock.restart();
        run(bareLoop(s.drive, s.folder));
        bare += clock.nsecsElapsed();
    }
    state.counters["vsBareLoop"] = double(bulk) / double(std::max<qint64>(bare, 1));
    state.counters["requests"] = requests; // of the last run
    state.counters["floor"] = 1 + kFiles;
    state.counters["peakGrowthKiB"] = double(peakGrowth);
    state.counters["fileKiB"] = kFileBytes / 1024;
}
BENCHMARK(bulkDownload)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--serve") == 0)
        return serve(argc, argv);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

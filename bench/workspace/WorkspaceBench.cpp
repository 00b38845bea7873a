// Drive and Sheets requests of one workspace load on an up-to-date workspace, the load every
// start and every reload runs. Fewer is better for the user's API quota: the figures are
// printed as the counters "drive", "sheets" and "requests".
#include <fakegoogle/FakeGoogleServer.h>
#include <http/SocketHttpTransport.h>
#include <shell/ActiveWorkspaceStore.h>
#include <workspace/RestDriveGateway.h>
#include <workspace/RestSpreadsheetGateway.h>
#include <workspace/WorkspaceService.h>
#include <workspace/demo/DemoUsedWorkspaceFolders.h>
#include <workspace/settings/DrivePropertyStore.h>

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>

#include <exception>

namespace {

const QString kAccount = QStringLiteral("benchAccount");

// Drives a coroutine to completion from plain synchronous code. The result sits in an optional, so
// T needs no default constructor but cannot be void.
template <typename T> T run(QCoro::Task<T> task)
{
    QEventLoop loop;
    std::optional<T> result;
    std::exception_ptr error;
    bool done = false;
    // The closure is a named local because the coroutine body reaches its captures through it; it
    // has to outlive every suspension.
    auto driver = [&]() -> QCoro::Task<void> {
        try {
            result = co_await std::move(task);
        } catch (...) {
            // The exception is carried out of the coroutine by hand, so it can be rethrown to the
            // caller once the loop has ended.
            error = std::current_exception();
        }
        done = true;
        loop.quit();
    };
    auto running = driver();
    // A task that finishes without suspending has already called quit() on a loop not yet running,
    // which has no effect; entering exec() then would wait forever.
    if (!done)
        loop.exec();
    // Checked before the result is read, since a failed task leaves the optional empty.
    if (error)
        std::rethrow_exception(error);
    return std::move(*result);
}

// Holds one root folder id in memory for whatever account is asked: the account argument is
// ignored, and clear() leaves the id in place.
class RecordedRoot : public shell::ActiveWorkspaceStore
{
public:
    QString root;
    QCoro::Task<std::optional<QString>> readRootFolderId(QString) override
    {
        QString copy = root;
        co_return std::optional<QString>(copy);
    }
    QCoro::Task<void> write(QString, QString rootFolderId) override
    {
        root = rootFolderId;
        co_return;
    }
    QCoro::Task<void> clear(QString) override { co_return; }
};

// Each call builds a new service with its own transport and gateways, so nothing a former service
// cached carries over; only the server and the recorded root are shared.
std::shared_ptr<workspace::WorkspaceService> serviceOver(fakegoogle::FakeGoogleServer &server,
                                                         std::shared_ptr<RecordedRoot> active)
{
    auto transport = std::make_shared<http::SocketHttpTransport>();
    workspace::GatewayPair pair;
    pair.drive = std::make_shared<workspace::RestDriveGateway>(transport, server.rootUrl());
    pair.spreadsheets =
        std::make_shared<workspace::RestSpreadsheetGateway>(transport, server.rootUrl());
    pair.properties = std::make_shared<workspace::DrivePropertyStore>(transport, server.rootUrl());
    return std::make_shared<workspace::WorkspaceService>(
        pair, active, std::make_shared<workspace::DemoUsedWorkspaceFolders>());
}

void count(benchmark::State &state, const fakegoogle::FakeGoogleServer &server)
{
    int drive = 0;
    int sheets = 0;
    // Any method id without the "drive." prefix counts as Sheets: three drive requests and two
    // others give 3, 2 and 5.
    for (const auto &request : server.requests())
        (server.methodIdOf(request).startsWith(QStringLiteral("drive.")) ? drive : sheets)++;
    state.counters["drive"] = drive;
    state.counters["sheets"] = sheets;
    state.counters["requests"] = drive + sheets;
}

// The first load of a run: the cashbook is looked up by its marker.
void loadAtStart(benchmark::State &state)
{
    fakegoogle::FakeGoogleServer server;
    auto active = std::make_shared<RecordedRoot>();
    active->root = server.drive().addFolder(QStringLiteral("Project"), server.drive().rootFolderId());
    // Prepares the folder through a throwaway service, outside the timed loop.
    run(serviceOver(server, active)->ensureWorkspace(active->root, std::nullopt));
    for (auto _ : state) {
        state.PauseTiming();
        // A new service per iteration keeps each load a first one.
        auto service = serviceOver(server, active);
        // Clearing the log before each load means the counters show the last iteration's requests
        // alone, not a sum over iterations.
        server.clearRequests();
        state.ResumeTiming();
        benchmark::DoNotOptimize(run(service->loadWorkspace(kAccount)));
    }
    count(state, server);
}
BENCHMARK(loadAtStart)->Unit(benchmark::kMillisecond);

// A reload in the same run: the cashbook's id comes from the service's cache.
void reload(benchmark::State &state)
{
    fakegoogle::FakeGoogleServer server;
    auto active = std::make_shared<RecordedRoot>();
    active->root = server.drive().addFolder(QStringLiteral("Project"), server.drive().rootFolderId());
    auto service = serviceOver(server, active);
    // This untimed load fills the service's cache, so the loop measures repeats only.
    run(service->loadWorkspace(kAccount));
    for (auto _ : state) {
        server.clearRequests();
        benchmark::DoNotOptimize(run(service->loadWorkspace(kAccount)));
    }
    count(state, server);
}
BENCHMARK(reload)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// Requests to sync 20 queued trips into the logbook tab, against their floor: one read of the
// TripId column and one append per trip (counters "requests" and "floor"; the tab check before
// them is one tab listing more).
#include <fakegoogle/FakeGoogleServer.h>
#include <http/SocketHttpTransport.h>
#include <logbook/LogbookSheet.h>
#include <logbook/LogbookSync.h>
#include <logbook/PendingTripStore.h>
#include <workspace/RestSpreadsheetGateway.h>

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>

#include <exception>

namespace {

// Runs a task to its end on a local event loop and returns its result or rethrows its exception. T
// cannot be void, as the result is held in an optional.
template <typename T> T run(QCoro::Task<T> task)
{
    QEventLoop loop;
    std::optional<T> result;
    std::exception_ptr error;
    auto driver = [&]() -> QCoro::Task<void> {
        try {
            result = co_await std::move(task);
        } catch (...) {
            // Kept and rethrown after the loop, so that quit is reached on failure as well.
            error = std::current_exception();
        }
        loop.quit();
    };
    auto running = driver();
    // The task may finish before the loop starts. Its quit would then have had no effect, and exec
    // would wait for ever.
    if (!result && !error)
        loop.exec();
    if (error)
        std::rethrow_exception(error);
    return std::move(*result);
}

// Trip 3, for example, runs from 30 to 37.5 and is personal, as is every third trip from 0; of 20
// trips, 7 are personal and 13 business.
logbook::LogbookTrip trip(int i)
{
    logbook::LogbookTrip t;
    t.id = QStringLiteral("trip-%1").arg(i);
    t.date = QDateTime(QDate(2024, 3, 7), QTime(0, 0), Qt::LocalTime);
    t.startOdometer = i * 10;
    t.endOdometer = i * 10 + 7.5;
    t.tripType = i % 3 ? logbook::TripType::business : logbook::TripType::personal;
    t.description = QStringLiteral("Site visit %1").arg(i);
    t.createdAt = QDateTime::fromMSecsSinceEpoch(1709820309000 + i, Qt::LocalTime);
    return t;
}

// Gives add a bool result, because run cannot take a task without one. The parameters are by value
// so that they outlive the co_await.
QCoro::Task<bool> queue(std::shared_ptr<logbook::PendingTripStore> store, QString id,
                        logbook::LogbookTrip trip)
{
    co_await store->add(id, trip);
    co_return true;
}

void syncing20QueuedTrips(benchmark::State &state)
{
    constexpr int kTrips = 20;
    fakegoogle::FakeGoogleServer server(QString{});
    auto transport = std::make_shared<http::SocketHttpTransport>();
    auto sheets = std::make_shared<workspace::RestSpreadsheetGateway>(transport, server.rootUrl());
    auto sheet = std::make_shared<logbook::LogbookSheet>(sheets);
    QTemporaryDir folder;
    auto store = std::make_shared<logbook::PendingTripStore>(folder.path() + "/queue.json");
    qsizetype requests = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Trip ids repeat in each iteration, so each gets a new spreadsheet that holds none of
        // them yet.
        const QString id = server.sheets().addSpreadsheet(logbook::kLogbookTitle,
                                                          {logbook::kLogbookTitle});
        for (int i = 0; i < kTrips; ++i)
            run(queue(store, id, trip(i)));
        // Clears the log after the setup, so that only the sync is counted.
        server.clearRequests();
        state.ResumeTiming();
        benchmark::DoNotOptimize(run(logbook::syncPendingTrips(sheet, id, store)));
        // Assigned, not summed: the counter shows the last iteration's requests, which is why it
        // is not divided by the iterations.
        requests = server.requests().size();
    }
    state.counters["requests"] = static_cast<double>(requests);
    state.counters["floor"] = static_cast<double>(1 + kTrips);
}
BENCHMARK(syncing20QueuedTrips)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // No window or font is needed here, only an application object for the event loops.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// Opening the "Vehicle Logbook" page (built, laid out and shown) on 20 trips and on 2,000. The
// cards are made a page at a time, so the long logbook costs about what the short one does:
// the counter "vsTwentyTrips" is the 2,000-trip time over the 20-trip time.
#include <logbook/LogbookProviders.h>
#include <logbook/LogbookScreen.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>

namespace {

// Times a LogbookScreen from construction to destruction on a small and a large generated trip
// list. trips() builds the data, openScreen() feeds it in through provider overrides and times the
// screens, and g_twentyNs carries the 20-trip result to the later run that divides by it, so the
// small run has to come first.
double g_twentyNs = 0;

QList<logbook::LogbookTrip> trips(int count)
{
    QList<logbook::LogbookTrip> out;
    // Trip 400 is dated 5 February, runs from 26000 to 26035.5 and is business, as 400 % 3 is 1.
    // Dates repeat after 365 trips.
    for (int i = 0; i < count; ++i) {
        logbook::LogbookTrip t;
        t.id = QString::number(i);
        t.date = QDateTime(QDate(2024, 1, 1).addDays(i % 365), QTime(9, 0));
        t.startOdometer = 10000 + i * 40;
        t.endOdometer = t.startOdometer + 35.5;
        t.tripType = i % 3 ? logbook::TripType::business : logbook::TripType::personal;
        t.description = QStringLiteral("Delivery run ") + QString::number(i);
        t.createdAt = t.date;
        out.append(t);
    }
    return out;
}

void openScreen(benchmark::State &state)
{
    const QList<logbook::LogbookTrip> synced = trips(static_cast<int>(state.range(0)));
    std::vector<state::Override> overrides;
    overrides.push_back(logbook::syncedTripsProvider.overrideWithValue(synced));
    overrides.push_back(logbook::pendingTripsProvider.overrideWithValue(QList<logbook::LogbookTrip>{}));
    overrides.push_back(logbook::logbookAutoSyncProvider.overrideWithValue(false));
    overrides.push_back(logbook::distanceUnitProvider.overrideWithValue(
        std::optional<shell::DistanceUnit>(shell::DistanceUnit::kilometres)));
    state::ProviderContainer container(state::ContainerOptions{}, std::move(overrides));
    QElapsedTimer clock;
    clock.start();
    // The trips and the container exist before the clock starts; each pass also pays for
    // destroying its screen.
    for (auto _ : state) {
        logbook::LogbookScreen screen(container);
        screen.resize(640, 800);
        screen.show();
        QCoreApplication::processEvents();
    }
    const double ns = static_cast<double>(clock.nsecsElapsed()) /
                      static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    // With 4 ms for 20 trips and 5 ms for 2,000 the counter reads 1.25. It is left out when the
    // 20-trip run was filtered away.
    if (state.range(0) == 20)
        g_twentyNs = ns;
    else if (g_twentyNs > 0)
        state.counters["vsTwentyTrips"] = ns / g_twentyNs;
}

} // namespace

BENCHMARK(openScreen)->Arg(20)->Arg(2000)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // Qt chooses its platform plugin in the QApplication constructor, so this comes first; a value
    // already set wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

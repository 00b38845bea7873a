// Two visits of the dashboard over the fake Google server with the app's own providers: open,
// close, one receipt appended, open again. Counters: "firstOpen" and "secondOpen", the requests
// each visit made. The second visit reads the year again ("rowsSeen" is the first visit's rows
// plus one) and makes no more requests than the first ("secondVsFirst" at most 1).
#include <fakegoogle/FakeGoogleServer.h>
#include <home/dashboard/DashboardScreen.h>
#include <http/SocketHttpTransport.h>
#include <shell/AppProviders.h>
#include <shell/RegionConfigProvider.h>
#include <workspace/RestDriveGateway.h>
#include <workspace/RestSpreadsheetGateway.h>
#include <workspace/WorkspaceProviders.h>
#include <workspace/cashbook/CashbookExportProviders.h>
#include <workspace/cashbook/CashbookProviders.h>
#include <workspace/cashbook/CashbookSummaryProviders.h>
#include <workspace/settings/DrivePropertyStore.h>
#include <workspace/settings/DriveSettings.h>

#include <BenchTask.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>

#include <memory>

namespace {

constexpr int kRows = 200;

// Dates wrap after 360 days, so they run from 1 January to 26 December 2025 and every receipt
// stays in the year the visits read. The row id follows i, so callers must not reuse a number.
workspace::ReceiptEntry receipt(int i)
{
    workspace::ReceiptEntry e;
    e.rowId = QStringLiteral("row-%1").arg(i);
    e.date = QDate(2025, 1, 1).addDays(i % 360);
    e.merchant = QStringLiteral("Merchant %1").arg(i % 17);
    e.category = QStringLiteral("Food");
    e.amount = 5 + i % 40;
    e.type = shell::ReceiptType::expense;
    e.createdAt = QDateTime(e.date, QTime(12, 0), Qt::UTC);
    return e;
}

// Spins the event loop until `done` holds (or ten seconds pass).
template <typename F> void waitFor(F done)
{
    QElapsedTimer clock;
    clock.start();
    // The condition is tested first, so nothing is spun when it already holds. A timeout is not
    // reported: the caller has to check the result itself.
    while (!done() && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

void openCloseAppendOpen(benchmark::State &state)
{
    fakegoogle::FakeGoogleServer server;
    auto transport = std::make_shared<http::SocketHttpTransport>();
    auto drive = std::make_shared<workspace::RestDriveGateway>(transport, server.rootUrl());
    auto sheets = std::make_shared<workspace::RestSpreadsheetGateway>(transport, server.rootUrl());
    auto properties = std::make_shared<workspace::DrivePropertyStore>(transport, server.rootUrl());

    shell::RegionConfig config;
    // With a January start the financial year is the calendar year, matching the label "2025" used
    // for the summary.
    config.financialYearStartMonth = 1;
    workspace::AppWorkspace ws;
    ws.rootFolderId = server.drive().addFolder(QStringLiteral("Oak"), server.drive().rootFolderId());
    // Starts with no sheets at all, unlike the reference lists, which get their Categories sheet
    // at once.
    ws.spreadsheetId = server.sheets().addSpreadsheet(QStringLiteral("Brindlecourt"), {});
    ws.referenceListsSpreadsheetId =
        server.sheets().addSpreadsheet(QStringLiteral("Reference Lists"), {QStringLiteral("Categories")});
    // Both spreadsheets are placed in the workspace's root folder by setting their parents
    // directly in the fake Drive.
    server.drive().file(ws.spreadsheetId)->parents = {ws.rootFolderId};
    server.drive().file(ws.referenceListsSpreadsheetId)->parents = {ws.rootFolderId};
    auto *categories = server.sheets().sheet(ws.referenceListsSpreadsheetId, QStringLiteral("Categories"));
    // Row 0 is the heading and row 1 the one category, "Food", the same name every receipt
    // carries.
    categories->setCell(0, 0, fakegoogle::FakeCell{fakegoogle::FakeCell::Kind::Text,
                                                   QStringLiteral("Category Name"), 0});
    categories->setCell(1, 0, fakegoogle::FakeCell{fakegoogle::FakeCell::Kind::Text,
                                                   QStringLiteral("Food"), 0});

    // These replace the gateways, workspace, region and signed-in user, so the providers built on
    // them work against the fake server without a sign-in.
    std::vector<state::Override> o;
    o.push_back(workspace::liveGatewaysProvider.overrideWithValue(
        workspace::GatewayPair{drive, sheets, properties}));
    o.push_back(workspace::workspaceProvider.overrideWithValue(ws));
    o.push_back(shell::regionConfigProvider.overrideWithValue(config));
    o.push_back(shell::signedInUserId.overrideWith(
        [](state::Ref &) { return std::optional<QString>(QStringLiteral("u1")); }));
    // A fixed day in the receipts' year, so the dashboard's idea of today does not depend on the
    // machine's clock.
    o.push_back(home::dashboardTodayProvider.overrideWithValue(
        std::function<QDate()>([] { return QDate(2025, 6, 1); })));
    state::ContainerOptions options;
    // A failed provider is not tried again, which would otherwise add requests to the counts.
    options.retry = state::noRetry;
    state::ProviderContainer container(options, std::move(o));
    std::shared_ptr<workspace::CashbookService> cashbook =
        container.read(workspace::cashbookServiceProvider);
    // Counts on past the first 200 rows, so the receipts appended between visits get fresh ids:
    // the first of them is row-200.
    int appended = 0;
    for (; appended < kRows; ++appended)
        benchsupport::run(cashbook->appendEntry(receipt(appended), ws.referenceListsSpreadsheetId,
                                                config, ws.spreadsheetId));

    const QString year = QStringLiteral("2025");
    // One visit: the requests it made and the rows it showed.
    const auto visit = [&](int &requests, qsizetype &rows) {
        // Cleared before the screen is built, so requests started by its constructor are counted.
        server.clearRequests();
        home::HomeContext context;
        context.container = &container;
        auto screen = std::make_unique<home::DashboardScreen>(context, [] {});
        // Waits for the summary and the export options, since a count taken after one of them
        // could miss requests of the other.
        waitFor([&] {
            return container.read(workspace::cashbookSummaryProvider(year)).settledValue() &&
                   !container.read(workspace::cashbookExportOptionsProvider).isLoading();
        });
        // With no settled summary, as after a timeout, the row count is -1, which cannot be
        // mistaken for an empty year.
        const auto summary = container.read(workspace::cashbookSummaryProvider(year)).settledValue();
        rows = summary ? summary->entries.size() : -1;
        // Read before the screen is destroyed, so the figure covers opening and loading but not
        // closing.
        requests = int(server.requests().size());
        screen.reset();
    };
    // Overwritten on each pass, so the counters describe the last one. If all goes well the third
    // pass sees 202 rows and then 203.
    int first = 0, second = 0;
    qsizetype firstRows = 0, secondRows = 0;
    for (auto _ : state) {
        visit(first, firstRows);
        // Runs while no screen is open. Its own requests are wiped by the clear at the start of
        // the second visit, though its time is part of the iteration.
        benchsupport::run(cashbook->appendEntry(receipt(appended++), ws.referenceListsSpreadsheetId,
                                                config, ws.spreadsheetId));
        visit(second, secondRows);
    }
    state.counters["firstOpen"] = first;
    state.counters["secondOpen"] = second;
    state.counters["rowsSeen"] = double(secondRows);
    state.counters["rowsExpected"] = double(firstRows + 1);
    // Zero stands for a first visit that made no requests, avoiding a division by zero; 12
    // requests followed by 9 would give 0.75.
    state.counters["secondVsFirst"] = first > 0 ? double(second) / first : 0;
}
// Three passes in all, fixed because each one adds a row to the same spreadsheet.
BENCHMARK(openCloseAppendOpen)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A full QApplication is needed, as the dashboard screen is made of widgets.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

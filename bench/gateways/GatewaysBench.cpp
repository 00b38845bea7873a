// Requests per gateway operation against the fake Google server (counts, as user counters),
// and the time to encode and decode a 1,000-row range of cashbook-like cells.
#include <fakegoogle/FakeGoogleServer.h>
#include <http/SocketHttpTransport.h>
#include <workspace/RestDriveGateway.h>
#include <workspace/RestSpreadsheetGateway.h>
#include <workspace/cashbook/CashbookExport.h>
#include <workspace/settings/DrivePropertyStore.h>

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonArray>

#include <exception>

namespace {

// Lets plain code wait for a coroutine: a driver coroutine awaits the task and stores its value or
// exception here, while a local event loop keeps network events moving. The driver refers to these
// locals, so this function must not return before it has finished.
template <typename T>
T run(QCoro::Task<T> task)
{
    QEventLoop loop;
    // Optional, so T needs no default constructor and an empty value can mean "not finished yet".
    std::optional<T> result;
    std::exception_ptr error;
    auto driver = [&]() -> QCoro::Task<void> {
        try {
            result = co_await std::move(task);
        } catch (...) {
            // Held here and thrown again below, so a failure reaches the caller without passing
            // through the event loop.
            error = std::current_exception();
        }
        loop.quit();
    };
    auto running = driver();
    // A task that finishes without suspending has already called quit(), which has no effect on a
    // loop not yet running. Entering exec() then would wait for ever.
    if (!result && !error)
        loop.exec();
    if (error)
        std::rethrow_exception(error);
    return std::move(*result);
}

// run() stores its result in an optional, which cannot hold void, so the task is wrapped in one
// that yields true.
void runVoid(QCoro::Task<void> task)
{
    // The task comes in as a parameter, not a capture, so it lives in the coroutine's own frame.
    auto wrap = [](QCoro::Task<void> t) -> QCoro::Task<bool> {
        co_await std::move(t);
        co_return true;
    };
    run(wrap(std::move(task)));
}

// Mixes the cell kinds, with text that starts with "=" beside a real formula. For i = 0 the
// formula is "=C2*0.2", which points at the number in the third column when the rows start at
// sheet row 2.
workspace::CellRows sampleRows(int count)
{
    workspace::CellRows rows;
    for (int i = 0; i < count; ++i) {
        workspace::CellRow row;
        // The day runs from 1 to 28 and is not padded, so the first row reads "2024-04-1".
        row << workspace::CellValue::entered(QStringLiteral("2024-04-%1").arg(i % 28 + 1))
            << workspace::CellValue::text(QStringLiteral("Merchant %1 & Sons").arg(i))
            << workspace::CellValue::number(12.5 + i) << workspace::CellValue::text("Fuel")
            << workspace::CellValue::text(QStringLiteral("=not a formula %1").arg(i))
            << workspace::CellValue::formula(QStringLiteral("=C%1*0.2").arg(i + 2))
            << workspace::CellValue::text(QStringLiteral("row-%1").arg(i));
        rows << row;
    }
    return rows;
}

void listing2500Files(benchmark::State &state)
{
    fakegoogle::FakeGoogleServer server(QString{});
    auto transport = std::make_shared<http::SocketHttpTransport>();
    workspace::RestDriveGateway drive(transport, server.rootUrl());
    const QString folder = server.drive().addFolder(QStringLiteral("Processed"), "root");
    // Filled straight into the fake server's store, not through the gateway, and before timing
    // starts.
    for (int i = 0; i < 2500; ++i) {
        fakegoogle::FakeDriveFile f;
        f.name = QStringLiteral("receipt-%1.pdf").arg(i);
        f.mimeType = QStringLiteral("application/pdf");
        f.parents << folder;
        server.drive().addFile(f);
    }
    for (auto _ : state) {
        // Cleared on each pass, so the counter read after the loop covers the last pass and does
        // not grow with the iteration count.
        server.clearRequests();
        benchmark::DoNotOptimize(run(drive.listFilesInFolder(folder)));
    }
    state.counters["requests"] = static_cast<double>(server.requests().size());
}
BENCHMARK(listing2500Files)->Unit(benchmark::kMillisecond);

void appendingARow(benchmark::State &state)
{
    fakegoogle::FakeGoogleServer server(QString{});
    auto transport = std::make_shared<http::SocketHttpTransport>();
    workspace::RestSpreadsheetGateway sheets(transport, server.rootUrl());
    // Made once and not reset between passes, so each append works on the sheet the earlier ones
    // left behind.
    const QString id = server.sheets().addSpreadsheet(QStringLiteral("Book"), {QStringLiteral("2024-25")});
    const workspace::CellRow row = sampleRows(1).front();
    for (auto _ : state) {
        server.clearRequests();
        runVoid(sheets.appendRow(row, id, QStringLiteral("2024-25"), QStringLiteral("A2")));
    }
    state.counters["requests"] = static_cast<double>(server.requests().size());
}
BENCHMARK(appendingARow)->Unit(benchmark::kMillisecond);

void encodeDecode1000Rows(benchmark::State &state)
{
    // Built outside the loop; each pass times the encoding and the decoding together, with no
    // server involved.
    const workspace::CellRows rows = sampleRows(1000);
    for (auto _ : state) {
        const QJsonArray encoded = workspace::encodeRows(rows);
        benchmark::DoNotOptimize(workspace::decodeRows(encoded));
    }
}
BENCHMARK(encodeDecode1000Rows)->Unit(benchmark::kMillisecond);

// The requests of one cashbook export (replacing an earlier one) against the floor of one
// create and thirteen writes.
void cashbookExportRequests(benchmark::State &state)
{
    fakegoogle::FakeGoogleServer server(QString{});
    // The two gateways and the property store share this transport and talk to the same server, so
    // its request list covers all of them.
    auto transport = std::make_shared<http::SocketHttpTransport>();
    auto drive = std::make_shared<workspace::RestDriveGateway>(transport, server.rootUrl());
    auto sheets = std::make_shared<workspace::RestSpreadsheetGateway>(transport, server.rootUrl());
    auto properties = std::make_shared<workspace::DrivePropertyStore>(transport, server.rootUrl());
    auto cashbook = std::make_shared<workspace::CashbookService>(
        *sheets, workspace::CashbookService::regionConfigReaderOver(properties, drive));
    workspace::CashbookExport exporter({sheets, drive, properties, cashbook}, {}, {},
                                       [](const QString &) {});
    const QString root = server.drive().addFolder(QStringLiteral("Project"), "root");
    workspace::CashbookExportRequest request;
    request.financialYearLabel = QStringLiteral("FY2024-25");
    // Starting in July makes the year match the entries below, which begin on 1 July 2024.
    request.config.financialYearStartMonth = 7;
    request.config.taxName = QStringLiteral("GST");
    request.rootFolderId = root;
    workspace::CashbookExportPreload preload;
    // One entry a day, so the last (i = 299) falls on 26 April 2025, still inside the financial
    // year. Every fifth entry is income, 60 in all, and the amounts run from 5 to 44.
    for (int i = 0; i < 300; ++i) {
        workspace::ReceiptEntry e;
        e.rowId = QString::number(i);
        e.date = QDate(2024, 7, 1).addDays(i);
        e.merchant = QStringLiteral("Merchant %1").arg(i % 17);
        e.category = i % 2 ? QStringLiteral("Food") : QStringLiteral("Fuel");
        e.amount = 5 + i % 40;
        e.type = i % 5 ? shell::ReceiptType::expense : shell::ReceiptType::income;
        preload.entries.append(e);
    }
    preload.categories = {"Food", "Fuel"};
    request.preload = preload;
    run(exporter.build(request)); // the export this run replaces
    for (auto _ : state) {
        server.clearRequests();
        benchmark::DoNotOptimize(run(exporter.build(request)));
    }
    // Holds the requests of the last pass. The ratio is taken against the floor of 14, so 21
    // requests would show as 1.5.
    const double requests = static_cast<double>(server.requests().size());
    state.counters["requests"] = requests;
    state.counters["floor"] = 14;
    state.counters["ratio"] = requests / 14;
}
// The fixed count stops the library from adding passes until it has enough time measured, which
// would repeat the whole export many times.
BENCHMARK(cashbookExportRequests)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    // Must exist before the benchmarks run, as run() enters an event loop. BENCHMARK merely
    // registers the functions; they are called from RunSpecifiedBenchmarks.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

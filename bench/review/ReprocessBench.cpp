// Drive and Sheets requests of the second half of a reprocess: an income with two linked
// expenses, corrected to a new amount, has its file moved and renamed and its three old rows
// deleted. Printed as "requests" and "writes" beside "floor", the fewest writes it can make:
// the move with its rename and one delete per old row, 4. The reads on top are the year folder
// lookup, the file's name and parents, and each delete's tab and RowId column reads.
#include "BenchTask.h"

#include <fakegoogle/FakeGoogleServer.h>
#include <http/SocketHttpTransport.h>
#include <intake/ProcessedFileNaming.h>
#include <review/reprocess/ReprocessOperations.h>
#include <workspace/RestDriveGateway.h>
#include <workspace/RestSpreadsheetGateway.h>
#include <workspace/cashbook/YearTabs.h>

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>

#include <exception>

namespace {

using namespace review;

using benchsupport::run;

// Counts the HTTP requests that refileReprocessedReceipt() sends to an in-process fake server.
// Each iteration uploads a file and appends an income row with two linked expense rows while
// timing is paused, then times only the refiling of a corrected copy. The server's request list is
// the shared record: its length just before the call marks where counting starts, so the
// preparation is excluded. The region is the same default configuration throughout, which keeps
// the tab that rows are written to and the tab named in the record in step.
QCoro::Task<std::optional<shell::RegionConfig>> fixedRegion()
{
    co_return std::optional<shell::RegionConfig>(shell::RegionConfig{});
}

void reprocessIncomeWithTwoLinkedExpenses(benchmark::State &state)
{
    // Declared first and so destroyed last: the transport and both gateways talk to it.
    fakegoogle::FakeGoogleServer server;
    auto transport = std::make_shared<http::SocketHttpTransport>();
    auto drive = std::make_shared<workspace::RestDriveGateway>(transport, server.rootUrl());
    auto sheets = std::make_shared<workspace::RestSpreadsheetGateway>(transport, server.rootUrl());
    workspace::AppWorkspace ws;
    const QString root = server.drive().addFolder("Project", server.drive().rootFolderId());
    // The key has to match the one used for the upload below, as value() gives an empty id for an
    // unknown key.
    ws.subfolderIds.insert("Processed Receipts", server.drive().addFolder("Processed Receipts", root));
    ws.referenceListsSpreadsheetId =
        run(sheets->createSpreadsheet({"Categories", "MerchantList"}, "Reference Lists"));
    ws.spreadsheetId = run(sheets->createSpreadsheet({}, "Ledger"));
    // first() needs a non-empty list, so the spreadsheet has to come with a tab although none was
    // asked for.
    run(sheets->renameTabToInvoices(run(sheets->listTabs(ws.spreadsheetId)).first().second,
                                    ws.spreadsheetId));
    auto cashbook = std::make_shared<workspace::CashbookService>(
        *sheets, [](QString, QString) { return fixedRegion(); });
    ReprocessServices services;
    services.drive = drive;
    services.cashbook = cashbook;
    // ws is copied here, so its folder and spreadsheet ids have to be filled in before this point;
    // later changes would not reach the service.
    services.workspace = [ws]() -> QCoro::Task<std::optional<workspace::AppWorkspace>> {
        co_return ws;
    };
    services.regionConfig = [] { return fixedRegion(); };
    services.log = [](const QString &) {};
    const shell::RegionConfig config;
    int n = 0;
    qsizetype requests = 0;
    qsizetype writes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++n;
        // n doubles as the day of the month, giving 1 to 3 August with the three iterations set
        // below. Above 31 the date would be invalid.
        const QDate date(2024, 8, n);
        const QString group = QStringLiteral("group-%1").arg(n);
        ReprocessRecord record;
        record.saved.rowId = QStringLiteral("income-%1").arg(n);
        record.saved.date = date;
        record.saved.merchant = QStringLiteral("Client %1").arg(n);
        record.saved.amount = 200;
        record.saved.type = shell::ReceiptType::income;
        record.saved.linkedReceiptGroupId = group;
        record.saved.createdAt = QDateTime(date, QTime(9, 0));
        record.saved.processedFileId = run(drive->uploadFile(
            "bytes", QStringLiteral("scan-%1.jpg").arg(n), "image/jpeg",
            ws.subfolderIds.value("Processed Receipts")));
        QList<workspace::ReceiptEntry> rows{record.saved};
        for (int i = 0; i < 2; ++i) {
            // The copy brings along the group id, date, creation time and file id, so those have
            // to be set on record.saved first. Only the row id, type, category and amount differ:
            // iteration 2 makes linked-2-0 at 20 and linked-2-1 at 21.
            workspace::ReceiptEntry linked = record.saved;
            linked.rowId = QStringLiteral("linked-%1-%2").arg(n).arg(i);
            linked.type = shell::ReceiptType::expense;
            linked.category = QStringLiteral("Fuel");
            linked.amount = 20 + i;
            rows.append(linked);
            record.linked.append(linked);
        }
        // All three old rows have to exist in the cashbook before the timed call, which is to
        // delete them.
        for (const workspace::ReceiptEntry &row : rows)
            run(cashbook->appendEntry(row, ws.referenceListsSpreadsheetId, config,
                                      ws.spreadsheetId));
        record.sourceTab = workspace::yearTabName(date, config);
        // Keeps the file id and the group but takes a new row id, so it cannot be confused with
        // the old income row. The amount goes from 200 to 210. This entry is not appended to the
        // cashbook here.
        workspace::ReceiptEntry corrected = record.saved;
        corrected.rowId = QStringLiteral("income-new-%1").arg(n);
        corrected.amount = 210;
        const qsizetype before = server.requests().size();
        state.ResumeTiming();
        // A new OldRowRemoval for each call keeps anything it records from carrying over to the
        // next iteration.
        const FilePlacementResult result = run(refileReprocessedReceipt(
            services, std::make_shared<OldRowRemoval>(), record, corrected));
        state.PauseTiming();
        if (!result.ok)
            state.SkipWithError("the reprocess did not finish");
        for (qsizetype i = before; i < server.requests().size(); ++i) {
            ++requests;
            // Every method other than GET counts as a write.
            if (server.requests().at(i).method != "GET")
                ++writes;
        }
        state.ResumeTiming();
    }
    // Averages per reprocess: 12 writes over 3 iterations print as 4, level with the floor. With
    // no iterations the result is 0 instead of a division by zero.
    state.counters["requests"] = n ? double(requests) / n : 0.0;
    state.counters["writes"] = n ? double(writes) / n : 0.0;
    state.counters["floor"] = 4;
}

} // namespace

// The fixed count keeps the dates within August and the averages over the same three reprocesses
// on each run.
BENCHMARK(reprocessIncomeWithTwoLinkedExpenses)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    // No widget is created in this benchmark, so a core application is enough and no platform
    // plugin has to be chosen.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

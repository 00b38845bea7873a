// Drive and Sheets requests of one "Save receipt" per kind of receipt, printed as "requests"
// and "writes" beside "floor", the fewest writes a save can make: each cashbook row (one, two
// for an income with expenses), the merchant, its items and the file's move (rename included):
// 4, or 5 with the income's expense row. The reads on top are the duplicate check's tab and
// rows, the cashbook's tab resolution, the list reads before each list write and the move's
// parents read; the first save of a year also creates its cashbook tab and its folder, which
// the average over the iterations carries. Each iteration saves a new merchant on a new day,
// so the list writes are always due and no save is the previous one's duplicate.
#include "BenchTask.h"

#include <fakegoogle/FakeGoogleServer.h>
#include <http/SocketHttpTransport.h>
#include <review/form/ReceiptForm.h>
#include <review/form/ReceiptFormRules.h>
#include <review/save/SaveFlow.h>
#include <workspace/ReferenceListsService.h>
#include <workspace/RestDriveGateway.h>
#include <workspace/RestSpreadsheetGateway.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <exception>

namespace {

using namespace review;

using benchsupport::run;

QCoro::Task<std::optional<shell::RegionConfig>> fixedRegion()
{
    co_return std::optional<shell::RegionConfig>(shell::RegionConfig{});
}

enum class Kind { expense, split, income, incomeWithExpenses };

struct Setup
{
    fakegoogle::FakeGoogleServer server;
    std::shared_ptr<http::SocketHttpTransport> transport =
        std::make_shared<http::SocketHttpTransport>();
    std::shared_ptr<workspace::RestDriveGateway> drive =
        std::make_shared<workspace::RestDriveGateway>(transport, server.rootUrl());
    std::shared_ptr<workspace::RestSpreadsheetGateway> sheets =
        std::make_shared<workspace::RestSpreadsheetGateway>(transport, server.rootUrl());
    std::shared_ptr<workspace::CashbookService> cashbook;
    workspace::AppWorkspace ws;

    Setup()
    {
        const QString root = server.drive().addFolder("Project", server.drive().rootFolderId());
        for (const char *name : {"Receipts To Be Processed", "Processed Receipts"})
            ws.subfolderIds.insert(name, server.drive().addFolder(name, root));
        ws.referenceListsSpreadsheetId =
            run(sheets->createSpreadsheet({"Categories", "MerchantList"}, "Reference Lists"));
        run(sheets->writeRow({workspace::CellValue::text("Merchant")}, 1,
                             ws.referenceListsSpreadsheetId, "MerchantList"));
        ws.spreadsheetId = run(sheets->createSpreadsheet({}, "Ledger"));
        run(sheets->renameTabToInvoices(run(sheets->listTabs(ws.spreadsheetId)).first().second,
                                        ws.spreadsheetId));
        cashbook = std::make_shared<workspace::CashbookService>(
            *sheets, [](QString, QString) { return fixedRegion(); });
    }

    ReceiptSaveServices services()
    {
        ReceiptSaveServices s;
        const workspace::AppWorkspace w = ws;
        s.workspace = [w]() -> QCoro::Task<std::optional<workspace::AppWorkspace>> {
            co_return w;
        };
        s.regionConfig = [] { return fixedRegion(); };
        s.cashbook = cashbook;
        s.lists = std::make_shared<workspace::ReferenceListsService>(sheets);
        s.drive = drive;
        s.log = [](const QString &line) {
            if (qEnvironmentVariableIsSet("SAVE_BENCH_LOG"))
                qWarning("%s", qPrintable(line));
        };
        s.dialogs.countdownTickMs = 1;
        return s;
    }

    SaveHost host(const QString &fileId)
    {
        intake::ReceiptDeleteServices files;
        files.drive = drive;
        const workspace::AppWorkspace w = ws;
        files.workspace = [w] { return std::optional<workspace::AppWorkspace>(w); };
        files.regionConfig = [] { return std::optional<shell::RegionConfig>(shell::RegionConfig{}); };
        files.log = [](const QString &) {};
        SaveHost h;
        h.placeFile = [files, fileId](workspace::ReceiptEntry entry) {
            return placeReceiptFile(files, std::move(entry), fileId, false, {});
        };
        return h;
    }
};

void fill(ReceiptFormModel &model, ReceiptFormControllers &c, Kind kind, int n)
{
    c.merchant()->setText(QStringLiteral("Merchant %1").arg(n));
    // A new day each save, so no save is a duplicate of the one before.
    c.date()->setText(QStringLiteral("%1/07/2024").arg(n));
    c.items()->setText("bolts, nuts");
    const auto price = [&model](CategoryPriceRow *row, const QString &category,
                                const QString &amount) {
        model.setRowCategory(row, category);
        ReceiptPriceField *field =
            row->priceFields.isEmpty() ? model.addPriceField(row) : row->priceFields.first();
        model.choosePriceOption(row, field, kCustomPriceOption);
        field->customPriceText->setText(amount);
    };
    switch (kind) {
    case Kind::expense:
        c.total()->setText("45.00");
        c.setCategory(QStringLiteral("Food"));
        break;
    case Kind::split:
        model.setSplitMode(true);
        price(model.splitRows().at(0), "Food", "20");
        price(model.splitRows().at(1), "Fuel", "25");
        break;
    case Kind::income:
    case Kind::incomeWithExpenses:
        c.setType(shell::ReceiptType::income);
        c.total()->setText("200");
        c.quantityLines().first()->quantity()->setText("3");
        c.quantityLines().first()->unit()->setText("hours");
        if (kind == Kind::incomeWithExpenses) {
            model.setIncomeHasExpenses(true);
            price(model.expenseRows().first(), "Fuel", "30");
            model.expenseItemsText()->setText("petrol");
        }
        break;
    }
}

void saveOnce(benchmark::State &state, Kind kind, int floor)
{
    Setup s;
    int n = 0;
    qsizetype requests = 0;
    qsizetype writes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString fileId = run(s.drive->uploadFile(
            "bytes", QStringLiteral("scan-%1.jpg").arg(++n), "image/jpeg",
            s.ws.subfolderIds.value("Receipts To Be Processed")));
        ReceiptFormControllers controllers;
        controllers.setProcessedFileId(fileId);
        ReceiptFormInputs inputs;
        inputs.controllers = &controllers;
        auto *form = new ReceiptForm(std::move(inputs));
        form->show();
        fill(*form->model(), controllers, kind, n);
        const qsizetype before = s.server.requests().size();
        state.ResumeTiming();
        run(runReceiptSave(QPointer<ReceiptForm>(form), s.services(), s.host(fileId)));
        state.PauseTiming();
        // Units are counted only for an income here: not a write every save needs.
        for (qsizetype i = before; i < s.server.requests().size(); ++i) {
            ++requests;
            if (s.server.requests().at(i).method != "GET" &&
                !s.server.requests().at(i).path.contains("Units"))
                ++writes;
        }
        delete form;
        controllers.dispose();
        state.ResumeTiming();
    }
    state.counters["requests"] = n ? double(requests) / n : 0.0;
    state.counters["writes"] = n ? double(writes) / n : 0.0;
    state.counters["floor"] = floor;
}

void expense(benchmark::State &state) { saveOnce(state, Kind::expense, 4); }
void splitExpense(benchmark::State &state) { saveOnce(state, Kind::split, 4); }
void income(benchmark::State &state) { saveOnce(state, Kind::income, 4); }
void incomeWithExpenses(benchmark::State &state) { saveOnce(state, Kind::incomeWithExpenses, 5); }

} // namespace

BENCHMARK(expense)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(splitExpense)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(income)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(incomeWithExpenses)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// The dashboard on a 10,000-row year. The Summary (filing the rows into months and categories,
// then its figures) against the floor of decoding those rows from the sheet: the counter
// "vsDecode" should stay well under 1. A month holding all 10,000 rows against a bare table
// widget of the same cells: "vsBareTable" should stay near 1.
#include <home/dashboard/CashbookViews.h>
#include <workspace/cashbook/CashbookExport.h>
#include <workspace/cashbook/CashbookSummary.h>
#include <workspace/cashbook/ReceiptEntry.h>
#include <workspace/settings/CashbookExportOptions.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollArea>
#include <QTableWidget>

using namespace workspace;

namespace {

constexpr int kRows = 10000;
// The entries pick from these by index, and the layout makes one column for each, so the order
// here is also the column order.
const QStringList kCategories = {"Food", "Fuel", "Travel", "Office", "Phone"};

shell::RegionConfig region()
{
    shell::RegionConfig c;
    c.financialYearStartMonth = 7;
    c.taxName = QStringLiteral("GST");
    c.currencySymbol = QStringLiteral("$");
    return c;
}

// Ten columns in a fixed order. Rows are written and read back by position with the same layout,
// so both sides must be given an equal one.
CashbookLayout layout()
{
    CashbookLayout l;
    l.columns = {CashbookColumnEntry::merchantColumn(shell::MerchantColumnKind::merchant),
                 CashbookColumnEntry::merchantColumn(shell::MerchantColumnKind::items)};
    for (const QString &name : kCategories)
        l.columns.append(CashbookColumnEntry::categoryColumn(name));
    l.columns.append(CashbookColumnEntry::incomeColumn());
    l.columns.append(CashbookColumnEntry::quantityColumn());
    l.columns.append(CashbookColumnEntry::notesColumn());
    // The same name as the region's taxName above.
    l.taxColumnName = QStringLiteral("GST");
    return l;
}

// A year of rows; with `oneMonth` every row falls in July.
QList<ReceiptEntry> entries(bool oneMonth)
{
    QList<ReceiptEntry> out;
    for (int i = 0; i < kRows; ++i) {
        ReceiptEntry e;
        // The number is padded to twelve digits, so i = 42 ends in 000000000042. Each id is unique
        // and has the 36 characters of a UUID.
        e.rowId = QStringLiteral("6f1c2e0a-8d3b-4c5e-9a7f-%1").arg(i, 12, 10, QLatin1Char('0'));
        // The single month uses days 1 to 28. Otherwise the dates cover the whole financial year:
        // i = 364 gives 30 June 2025 and i = 365 is back at 1 July 2024.
        e.date = oneMonth ? QDate(2024, 7, 1 + i % 28) : QDate(2024, 7, 1).addDays(i % 365);
        e.merchant = QStringLiteral("Merchant %1").arg(i % 97);
        e.amount = 10 + (i % 500) * 0.37;
        e.category = kCategories[i % kCategories.size()];
        e.items = {QStringLiteral("bread"), QStringLiteral("milk")};
        // The two parts add up to the amount. Amounts start at 10, so the Food part is at least 5:
        // the first row splits into 5 and 5.
        if (i % 3 == 0)
            e.categorySplits = {{QStringLiteral("Food"), e.amount - 5}, {QStringLiteral("Fuel"), 5}};
        // Gives 2500 income rows and 7500 others; every twelfth row is both split and income.
        if (i % 4 == 0)
            e.type = shell::ReceiptType::income;
        e.notes = QStringLiteral("note %1").arg(i);
        // The tax held in a price that includes 10%: an amount of 11 would contain 1.
        e.taxAmount = e.amount / 11;
        out.append(e);
    }
    return out;
}

// Passes a time from one benchmark to a later one, so the benchmark that sets it must be
// registered first. Zero means it has not run, for instance when a filter left it out, and the
// ratio is then not reported.
double g_decodeNs = 0;
double g_bareTableNs = 0;

// Call it straight after the timed loop, with a clock started just before it. The floor of 1
// avoids a division by zero; 60 ms over 3 iterations gives 20 ms in nanoseconds.
double nsPerIteration(const QElapsedTimer &clock, const benchmark::State &state)
{
    return static_cast<double>(clock.nsecsElapsed()) /
           static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
}

void decodeRows(benchmark::State &state)
{
    const shell::RegionConfig config = region();
    const CashbookLayout l = layout();
    CellRows rows;
    for (const ReceiptEntry &entry : entries(false)) {
        CellRow row;
        // Every cell is turned into plain text first, so the timed decoding has to parse numbers
        // and dates from text.
        for (const CellValue &cell : ReceiptEntry::toRow(config, entry, l))
            row.append(CellValue::text(cell.toText()));
        rows.append(row);
    }
    QElapsedTimer clock;
    clock.start();
    for (auto _ : state) {
        QList<ReceiptEntry> decoded;
        decoded.reserve(rows.size());
        // A row that yields no entry is skipped, so the list may end up shorter than the input.
        for (const CellRow &row : rows)
            if (auto entry = ReceiptEntry::fromRow(row, config, l))
                decoded.append(std::move(*entry));
        benchmark::DoNotOptimize(decoded);
    }
    // The library may call this function several times with growing counts; the last call's figure
    // is the one that stays.
    g_decodeNs = nsPerIteration(clock, state);
}
BENCHMARK(decodeRows)->Unit(benchmark::kMillisecond);

void summaryOfYear(benchmark::State &state)
{
    const shell::RegionConfig config = region();
    const QList<ReceiptEntry> year = entries(false);
    QStringList order = {"Merchant", "Items"};
    order.append(kCategories);
    const BusinessPercentages percentages = {{QStringLiteral("Food"), 50}};
    QElapsedTimer clock;
    clock.start();
    // Both the summary and the figures drawn from it are rebuilt on each pass, while the rows,
    // order and percentages are prepared beforehand.
    for (auto _ : state) {
        const CashbookSummary summary = buildCashbookSummary(
            year, kCategories, order, percentages, QStringLiteral("FY2024-25"), config);
        const CashbookYearFigures figures = yearFigures(summary);
        benchmark::DoNotOptimize(figures);
    }
    if (g_decodeNs > 0)
        state.counters["vsDecode"] = nsPerIteration(clock, state) / g_decodeNs;
}
BENCHMARK(summaryOfYear)->Unit(benchmark::kMillisecond);

// Searches the whole widget tree below the view. The view still owns the tables, so the pointers
// must not be used after it is gone.
QList<QTableWidget *> tablesOf(QWidget *view)
{
    QList<QTableWidget *> out;
    for (home::CashbookTable *t : view->findChildren<home::CashbookTable *>())
        out.append(t->table());
    return out;
}

// The month view's cells, for the bare table to hold the same.
QList<QStringList> cellsOfMonthView()
{
    QList<ReceiptEntry> incomes, expenses;
    for (const ReceiptEntry &e : entries(true))
        (e.type == shell::ReceiptType::income ? incomes : expenses).append(e);
    // The view has no parent, so the unique_ptr frees it on return; the cells are copied out as
    // strings before that.
    std::unique_ptr<QWidget> view(home::buildMonthView(incomes, expenses, kCategories, region(),
                                                      CashbookExportOptions::defaults(), {}));
    QList<QStringList> cells;
    for (QTableWidget *t : tablesOf(view.get()))
        for (int r = 0; r < t->rowCount(); ++r) {
            QStringList row;
            // A position without an item gives an empty string, which keeps the later cells in
            // their columns.
            for (int c = 0; c < t->columnCount(); ++c)
                row.append(t->item(r, c) ? t->item(r, c)->text() : QString());
            cells.append(row);
        }
    return cells;
}

void bareTable(benchmark::State &state)
{
    const QList<QStringList> cells = cellsOfMonthView();
    // The month view may hold several tables of different widths, so the bare table takes the
    // widest row.
    int columns = 0;
    for (const QStringList &row : cells)
        columns = std::max(columns, int(row.size()));
    QElapsedTimer clock;
    clock.start();
    for (auto _ : state) {
        // Lives inside the loop, so its destruction is timed too. The table owns the items set on
        // it and deletes them with itself.
        QTableWidget table(int(cells.size()), columns);
        table.resize(1000, 800);
        for (int r = 0; r < cells.size(); ++r)
            for (int c = 0; c < cells[r].size(); ++c)
                table.setItem(r, c, new QTableWidgetItem(cells[r][c]));
        table.resizeColumnsToContents();
        table.resizeRowsToContents();
        table.show();
        // show() leaves layout and painting to posted events; handling them here brings that work
        // into the measured time.
        QCoreApplication::processEvents();
    }
    g_bareTableNs = nsPerIteration(clock, state);
}
BENCHMARK(bareTable)->Unit(benchmark::kMillisecond);

void monthOfAllRows(benchmark::State &state)
{
    // Splitting the rows is done once, ahead of the clock, so the loop measures the building and
    // showing of the view.
    QList<ReceiptEntry> incomes, expenses;
    for (const ReceiptEntry &e : entries(true))
        (e.type == shell::ReceiptType::income ? incomes : expenses).append(e);
    const shell::RegionConfig config = region();
    const CashbookExportOptions options = CashbookExportOptions::defaults();
    QElapsedTimer clock;
    clock.start();
    for (auto _ : state) {
        // As the dashboard holds it: inside the page's scrolling, in a window of its size.
        QScrollArea page;
        page.setWidgetResizable(true);
        page.resize(1000, 800);
        // The scroll area takes ownership, so the view is destroyed with the page at the end of
        // each pass, as the bare table is.
        page.setWidget(home::buildMonthView(incomes, expenses, kCategories, config, options, {}));
        page.show();
        QCoreApplication::processEvents();
    }
    if (g_bareTableNs > 0)
        state.counters["vsBareTable"] = nsPerIteration(clock, state) / g_bareTableNs;
}
BENCHMARK(monthOfAllRows)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Falls back to offscreen when no platform is named, so a caller can still choose a real one.
    // It has to precede the QApplication, which reads the variable.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

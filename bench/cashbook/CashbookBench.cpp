// The row codec over a full year: reading a year tab decodes every row into an entry, and an
// export or demo set-up encodes thousands of entries. Both must stay far below what a user
// notices.

#include <workspace/cashbook/CashbookExport.h>
#include <workspace/cashbook/ReceiptEntry.h>

#include <benchmark/benchmark.h>

using namespace workspace;

namespace {

constexpr int kRows = 10000;

CashbookLayout yearLayout()
{
    CashbookLayout layout;
    layout.columns = {CashbookColumnEntry::merchantColumn(shell::MerchantColumnKind::merchant),
                      CashbookColumnEntry::merchantColumn(shell::MerchantColumnKind::items)};
    for (const char *name : {"Food", "Fuel", "Travel", "Office", "Phone"})
        layout.columns.append(CashbookColumnEntry::categoryColumn(QString::fromLatin1(name)));
    layout.columns.append(CashbookColumnEntry::incomeColumn());
    layout.columns.append(CashbookColumnEntry::quantityColumn());
    layout.columns.append(CashbookColumnEntry::notesColumn());
    layout.taxColumnName = QStringLiteral("GST");
    return layout;
}

QList<ReceiptEntry> yearOfEntries()
{
    QList<ReceiptEntry> entries;
    const QDate start(2024, 7, 1);
    for (int i = 0; i < kRows; ++i) {
        ReceiptEntry e;
        e.rowId = QStringLiteral("6f1c2e0a-8d3b-4c5e-9a7f-%1").arg(i, 12, 10, QLatin1Char('0'));
        e.date = start.addDays(i % 365);
        e.merchant = QStringLiteral("Merchant %1").arg(i % 97);
        e.amount = 10 + (i % 500) * 0.37;
        e.category = QStringLiteral("Food");
        e.items = {QStringLiteral("bread"), QStringLiteral("milk"), QStringLiteral("eggs")};
        if (i % 3 == 0)
            e.categorySplits = {{QStringLiteral("Food"), e.amount - 5}, {QStringLiteral("Fuel"), 5}};
        if (i % 7 == 0)
            e.deductions = {{QStringLiteral("Deposit"), 2.5}};
        e.sourceFileId = QStringLiteral("1AbCdEfGhIjKlMnOpQrStUvWxYz%1").arg(i);
        e.processedFileId = e.sourceFileId;
        e.notes = QStringLiteral("note %1").arg(i);
        e.createdAt = QDateTime::fromMSecsSinceEpoch(1720000000000 + qint64(i) * 60000);
        e.taxAmount = e.amount / 11;
        entries.append(e);
    }
    return entries;
}

void encodeYear(benchmark::State &state)
{
    const shell::RegionConfig config;
    const CashbookLayout layout = yearLayout();
    const QList<ReceiptEntry> entries = yearOfEntries();
    for (auto _ : state) {
        CellRows rows;
        rows.reserve(entries.size());
        for (const auto &entry : entries)
            rows.append(ReceiptEntry::toRow(config, entry, layout));
        benchmark::DoNotOptimize(rows);
        // Freeing the rows is the allocator's work, not the codec's: it is left out of the
        // time, so that the figure follows the codec.
        state.PauseTiming();
        rows = CellRows();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(encodeYear)->Unit(benchmark::kMillisecond);

void decodeYear(benchmark::State &state)
{
    const shell::RegionConfig config;
    const CashbookLayout layout = yearLayout();
    // As read back: every cell a displayed text.
    CellRows rows;
    for (const auto &entry : yearOfEntries()) {
        CellRow row;
        for (const auto &cell : ReceiptEntry::toRow(config, entry, layout))
            row.append(CellValue::text(cell.toText()));
        rows.append(row);
    }
    for (auto _ : state) {
        QList<ReceiptEntry> entries;
        entries.reserve(rows.size());
        for (const auto &row : rows)
            if (auto entry = ReceiptEntry::fromRow(row, config, layout))
                entries.append(std::move(*entry));
        benchmark::DoNotOptimize(entries);
        state.PauseTiming();
        entries = QList<ReceiptEntry>();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(decodeYear)->Unit(benchmark::kMillisecond);

// The export's twelve month grids and Summary of the same year: building them should cost no
// more than decoding the rows they come from (decodeYear, the floor).
void exportGridsOfYear(benchmark::State &state)
{
    const shell::RegionConfig config = [] {
        shell::RegionConfig c;
        c.financialYearStartMonth = 7;
        c.taxName = QStringLiteral("GST");
        c.businessName = QStringLiteral("Bench Co");
        return c;
    }();
    QList<ReceiptEntry> entries = yearOfEntries();
    for (int i = 0; i < entries.size(); i += 4)
        entries[i].type = shell::ReceiptType::income;
    const QStringList categories = {"Food", "Fuel", "Travel", "Office", "Phone"};
    const BusinessPercentages percentages = {{QStringLiteral("Food"), 50},
                                             {QStringLiteral("Fuel"), 100}};
    const CashbookExportOptions options = CashbookExportOptions::defaults();
    const std::function<void(const QString &)> noLog;
    for (auto _ : state) {
        CashbookExportGrids grids = buildCashbookExportGrids(
            entries, categories, std::nullopt, percentages, options, config,
            QStringLiteral("FY2024-25"), config.businessName, noLog);
        benchmark::DoNotOptimize(grids);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(exportGridsOfYear)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

// The duplicate check before a save reads the year's tab once and compares every row with the
// records about to be saved. Reading is decoding the rows; the comparisons on top must stay
// small beside it (ratio ≤ 1.1 over a year of 10,000 rows).

#include <intake/DuplicateDetection.h>
#include <testsupport/RunTask.h>
#include <workspace/cashbook/CashbookService.h>
#include <workspace/demo/DemoSpreadsheetGateway.h>
#include <workspace/demo/DemoSpreadsheetStore.h>

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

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
    layout.columns.append(CashbookColumnEntry::notesColumn());
    layout.hasSeparator = true;
    layout.taxColumnName = QStringLiteral("GST");
    layout.headerRow = 1;
    return layout;
}

// A year of rows as the sheet gives them back: every cell a displayed text.
CellRows yearOfRows(const shell::RegionConfig &config, const CashbookLayout &layout)
{
    CellRows rows;
    const QDate start(2024, 7, 1);
    for (int i = 0; i < kRows; ++i) {
        ReceiptEntry e;
        e.rowId = QStringLiteral("6f1c2e0a-8d3b-4c5e-9a7f-%1").arg(i, 12, 10, QLatin1Char('0'));
        e.date = start.addDays(i % 365);
        e.merchant = QStringLiteral("Merchant %1").arg(i % 97);
        e.amount = 10 + (i % 500) * 0.37;
        e.category = QStringLiteral("Food");
        e.items = {QStringLiteral("bread"), QStringLiteral("milk")};
        if (i % 3 == 0)
            e.categorySplits = {{QStringLiteral("Food"), e.amount - 5},
                                {QStringLiteral("Fuel"), 5}};
        e.sourceFileId = QStringLiteral("1AbCdEfGhIjKlMnOpQrStUvWxYz%1").arg(i);
        e.createdAt = QDateTime::fromMSecsSinceEpoch(1720000000000 + qint64(i) * 60000);
        e.taxAmount = e.amount / 11;
        CellRow row;
        for (const auto &cell : ReceiptEntry::toRow(config, e, layout))
            row.append(CellValue::text(cell.toText()));
        rows.append(row);
    }
    return rows;
}

// Answers every read with the same rows at once (a shared list: no copy), so only the check
// itself is measured.
class FixedRowsSheets : public DemoSpreadsheetGateway
{
public:
    explicit FixedRowsSheets(CellRows rows)
        : DemoSpreadsheetGateway(std::make_shared<DemoSpreadsheetStore>()), m_rows(std::move(rows))
    {
    }
    QCoro::Task<CellRows> readRange(QString, QString, QString) override
    {
        CellRows rows = m_rows; // co_return moves from what it is given
        co_return rows;
    }

private:
    CellRows m_rows;
};

QCoro::Task<std::optional<shell::RegionConfig>> noConfig(QString, QString)
{
    co_return std::nullopt;
}

QList<ReceiptEntry> decodeAll(const CellRows &rows, const shell::RegionConfig &config,
                              const CashbookLayout &layout)
{
    QList<ReceiptEntry> entries;
    entries.reserve(rows.size());
    for (const auto &row : rows)
        if (auto entry = ReceiptEntry::fromRow(row, config, layout))
            entries.append(std::move(*entry));
    return entries;
}

struct Setup
{
    shell::RegionConfig config;
    CashbookLayout layout = yearLayout();
    CellRows rows;
    std::unique_ptr<FixedRowsSheets> sheets;
    std::unique_ptr<CashbookService> cashbook;
    // The receipt and two linked records, one matching by amount, one by merchant.
    QList<intake::DuplicateCandidate> candidates = {
        {10 + 7 * 0.37, QDate(2024, 7, 8), QStringLiteral("Nobody")},
        {99, QDate(2024, 7, 9), QStringLiteral("merchant 8 ")},
        {1, QDate(2024, 7, 10), QStringLiteral("Nobody")}};

    Setup()
    {
        config.financialYearStartMonth = 7;
        config.taxName = QStringLiteral("GST");
        rows = yearOfRows(config, layout);
        sheets = std::make_unique<FixedRowsSheets>(rows);
        cashbook = std::make_unique<CashbookService>(*sheets, &noConfig);
    }

    QList<QList<ReceiptEntry>> check()
    {
        return testsupport::runTask(intake::findDuplicateReceipts(
            *cashbook, candidates, {}, layout,
            {QStringLiteral("refs"), QStringLiteral("book")}, config));
    }
};

void decodeRowsAlone(benchmark::State &state)
{
    Setup s;
    for (auto _ : state)
        benchmark::DoNotOptimize(decodeAll(s.rows, s.config, s.layout));
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(decodeRowsAlone)->Unit(benchmark::kMillisecond);

void findDuplicateReceipts(benchmark::State &state)
{
    Setup s;
    for (auto _ : state)
        benchmark::DoNotOptimize(s.check());
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(findDuplicateReceipts)->Unit(benchmark::kMillisecond);

// Both in turn, so a loaded machine slows them alike; "ratio" is check time over decode time.
void duplicateCheckOverDecoding(benchmark::State &state)
{
    Setup s;
    qint64 checkNs = 0;
    qint64 decodeNs = 0;
    QElapsedTimer clock;
    for (auto _ : state) {
        clock.start();
        benchmark::DoNotOptimize(decodeAll(s.rows, s.config, s.layout));
        decodeNs += clock.nsecsElapsed();
        clock.start();
        benchmark::DoNotOptimize(s.check());
        checkNs += clock.nsecsElapsed();
    }
    state.counters["ratio"] = decodeNs > 0 ? double(checkNs) / double(decodeNs) : 0;
}
BENCHMARK(duplicateCheckOverDecoding)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    {
        // The check must find what the candidates name, or it would time nothing.
        Setup s;
        const auto found = s.check();
        if (found.size() != 3 || found.at(0).isEmpty() || found.at(1).isEmpty()) {
            std::fprintf(stderr, "duplicate check found nothing\n");
            return 1;
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

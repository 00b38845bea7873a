// The cashbook over the fake Google server, which refuses every write beyond a tab's grid and
// parses typed input as Sheets does: year tabs wider than a new tab's default 26 columns, and
// outside text that must come back exactly as it was saved.

#include "GatewayFixture.h"

#include <shell/Errors.h>
#include <workspace/cashbook/CashbookService.h>

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>

namespace {

using namespace workspace;

// appendEntry() is never given a tab name. The receipts are dated 1 August 2024 and the year
// starts in July, so they belong in the tab for July 2024 to June 2025, which is this one.
const QString kTab = QStringLiteral("FY2024-25");

// GoogleTest builds a new fixture for each test, so each starts with the eight categories and a
// cashbook spreadsheet that has no tabs yet.
class CashbookOverServer : public GatewayFixture
{
protected:
    CashbookOverServer()
    {
        // cashbook is already constructed when these values are set. That works because its
        // callback reads config when it is called, not when it is created.
        config.financialYearStartMonth = 7;
        config.taxName = QStringLiteral("GST");
        refs = server.sheets().addSpreadsheet(QStringLiteral("Reference Lists"),
                                              {QStringLiteral("Categories")});
        QStringList names{QStringLiteral("Category Name")};
        names << QStringLiteral("Advertising") << QStringLiteral("Bank Fees")
              << QStringLiteral("Fuel") << QStringLiteral("Insurance")
              << QStringLiteral("Office Supplies") << QStringLiteral("Phone & Internet")
              << QStringLiteral("Rent") << QStringLiteral("Travel");
        fakegoogle::FakeSheet *categories =
            server.sheets().sheet(refs, QStringLiteral("Categories"));
        // Row 0 takes the column title and the categories start at row 1. setCell() counts rows
        // and columns from 0, while server.sheets().cell() in the tests below counts from 1.
        for (int row = 0; row < names.size(); ++row) {
            fakegoogle::FakeCell cell;
            cell.kind = fakegoogle::FakeCell::Kind::Text;
            cell.text = names[row];
            categories->setCell(row, 0, cell);
        }
        book = server.sheets().addSpreadsheet(QStringLiteral("Cashbook"), {});
    }

    // The config is taken by value so that the coroutine frame holds its own copy. A reference
    // parameter could dangle if the task were resumed after the caller's object had gone.
    static QCoro::Task<std::optional<shell::RegionConfig>> configOf(shell::RegionConfig config)
    {
        co_return config;
    }

    // The category must be one of those the constructor stores in the reference list. The
    // createdAt value is midnight UTC on 1 August 2024, the same day as date.
    ReceiptEntry receipt(const QString &rowId) const
    {
        ReceiptEntry e;
        e.rowId = rowId;
        e.date = QDate(2024, 8, 1);
        e.merchant = QStringLiteral("Corner Shop");
        e.amount = 12.5;
        e.taxAmount = 1.14;
        e.category = QStringLiteral("Fuel");
        e.createdAt = QDateTime::fromMSecsSinceEpoch(1722470400000);
        return e;
    }

    // Reads the first row straight from the fake, not through the service. Empty cells are
    // skipped, so a missing title makes the list shorter than buildHeaderRow() and the comparison
    // fails; a missing tab gives an empty list.
    QStringList headerTexts()
    {
        const fakegoogle::FakeSheet *tab = server.sheets().sheet(book, kTab);
        QStringList out;
        for (int c = 0; tab && c < tab->columnCount; ++c)
            if (!tab->cell(0, c).isEmpty())
                out.append(tab->cell(0, c).text);
        return out;
    }

    shell::RegionConfig config;
    QString refs;
    QString book;
    // The lambda captures this and is not itself a coroutine: it only copies config into
    // configOf(). Keep config declared above cashbook so that it outlives the service that reads
    // it.
    CashbookService cashbook{sheets, [this](QString, QString) { return configOf(config); }, {}};
};

TEST_F(CashbookOverServer, TheFirstSaveIntoANewYearWritesTheWholeHeaderAndTheRow)
{
    testsupport::runTask(cashbook.appendEntry(receipt(QStringLiteral("row-1")), refs, config, book));

    const auto layout = testsupport::runTask(cashbook.findLayoutOfTab(refs, book, kTab));
    ASSERT_TRUE(layout);
    // Guards the test's premise: if the layout fitted in the default grid, the checks below would
    // pass without any widening.
    ASSERT_GT(layout->columnCount(), kDefaultTabColumns);
    EXPECT_EQ(layout->taxColumnName, std::optional<QString>(QStringLiteral("GST")));
    EXPECT_EQ(headerTexts(), layout->buildHeaderRow());
    EXPECT_EQ(server.sheets().sheet(book, kTab)->columnCount, layout->columnCount());

    // The tab was added at its full width in the one request that added it.
    const auto batches = requestsOf(QStringLiteral("sheets.spreadsheets.batchUpdate"));
    ASSERT_FALSE(batches.isEmpty());
    // A missing key or a different first request yields empty JSON objects and finally 0, so the
    // width check fails cleanly instead of crashing.
    const QJsonObject added = batches.front()
                                  .jsonBody()
                                  .value(QStringLiteral("requests"))
                                  .toArray()
                                  .at(0)
                                  .toObject()
                                  .value(QStringLiteral("addSheet"))
                                  .toObject();
    EXPECT_EQ(added.value(QStringLiteral("properties"))
                  .toObject()
                  .value(QStringLiteral("gridProperties"))
                  .toObject()
                  .value(QStringLiteral("columnCount"))
                  .toInt(),
              layout->columnCount());

    const auto entries = testsupport::runTask(cashbook.readEntries(kTab, refs, config, book));
    ASSERT_EQ(entries.size(), 1);
    const ReceiptEntry expected = receipt(QStringLiteral("row-1"));
    EXPECT_EQ(entries.front().rowId, expected.rowId);
    EXPECT_EQ(entries.front().merchant, expected.merchant);
    EXPECT_EQ(entries.front().category, expected.category);
    EXPECT_EQ(entries.front().amount, expected.amount);
    EXPECT_EQ(entries.front().taxAmount, expected.taxAmount);
    EXPECT_EQ(entries.front().createdAt, expected.createdAt);
}

TEST_F(CashbookOverServer, AnEmptyTabLeftAtTheDefaultWidthIsWidenedBeforeItsTitlesAreWritten)
{
    // What an earlier failed save left behind: the tab, 26 columns wide, without its titles.
    testsupport::runTask(sheets.ensureTabWithHeader({}, {}, book, kTab));
    // Confirms the starting state. The first append must then widen the tab and write the titles,
    // while the second must find both in place and only add its row.
    ASSERT_EQ(server.sheets().sheet(book, kTab)->columnCount, kDefaultTabColumns);

    testsupport::runTask(cashbook.appendEntry(receipt(QStringLiteral("row-1")), refs, config, book));
    testsupport::runTask(cashbook.appendEntry(receipt(QStringLiteral("row-2")), refs, config, book));

    const auto layout = testsupport::runTask(cashbook.findLayoutOfTab(refs, book, kTab));
    ASSERT_TRUE(layout);
    EXPECT_EQ(headerTexts(), layout->buildHeaderRow());
    // Equality, not just "wide enough", shows that the second append did not widen the tab again.
    EXPECT_EQ(server.sheets().sheet(book, kTab)->columnCount, layout->columnCount());
    EXPECT_EQ(testsupport::runTask(cashbook.readEntries(kTab, refs, config, book)).size(), 2);
}

TEST_F(CashbookOverServer, TheServiceRefusesAWriteBeyondTheGridAndAnAppendedColumnMakesRoom)
{
    testsupport::runTask(sheets.ensureTabWithHeader({}, {}, book, kTab));
    CellRow wide;
    // The bound is inclusive, so this makes 27 cells, c0 to c26, one more than the 26 columns of
    // the grid.
    for (int c = 0; c <= kDefaultTabColumns; ++c)
        wide.append(CellValue::text(QStringLiteral("c%1").arg(c)));
    EXPECT_THROW(testsupport::runTask(sheets.writeRow(wide, 1, book, kTab)), shell::ApiError);
    EXPECT_THROW(testsupport::runTask(sheets.appendRow(wide, book, kTab)), shell::ApiError);
    // A refused write changes nothing.
    EXPECT_TRUE(server.sheets().cell(book, kTab, 1, 1).isEmpty());
    // The row count is checked as well because the refused append could otherwise have left an
    // extra row behind.
    EXPECT_EQ(server.sheets().sheet(book, kTab)->rowCount, kDefaultTabRows);

    const auto sheetId = findTabId(testsupport::runTask(sheets.listTabs(book)), kTab);
    ASSERT_TRUE(sheetId);
    QList<DimensionRequest> ops;
    // widenColumnsTo() returns an optional, dereferenced here without a check because going from
    // 26 to 27 columns does need a request.
    ops.append(*widenColumnsTo(*sheetId, kDefaultTabColumns, kDefaultTabColumns + 1));
    testsupport::runTask(sheets.applyDimensionOps(ops, book));
    testsupport::runTask(sheets.writeRow(wide, 1, book, kTab));
    // Columns count from 1 here, so column 27 holds the last cell, c26, which was refused before
    // the widening.
    EXPECT_EQ(server.sheets().cell(book, kTab, 1, kDefaultTabColumns + 1).text,
              QStringLiteral("c26"));
}

TEST_F(CashbookOverServer, OutsideTextInARowComesBackExactly)
{
    // Each value is text that Sheets would convert if it were typed in: True to a boolean, 007 to
    // 7, 1e5 to 100000, 12/03 to a date, 50% to 0.5 and 0012 to 12. Reading back the original
    // strings proves that none was parsed on the way in.
    ReceiptEntry e = receipt(QStringLiteral("row-1"));
    e.merchant = QStringLiteral("True");
    e.items = {QStringLiteral("007"), QStringLiteral("1e5")};
    e.notes = QStringLiteral("12/03");
    e.quantity = QStringLiteral("50%");
    e.sourceFileId = QStringLiteral("0012");
    testsupport::runTask(cashbook.appendEntry(e, refs, config, book));

    const auto entries = testsupport::runTask(cashbook.readEntries(kTab, refs, config, book));
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries.front().merchant, e.merchant);
    EXPECT_EQ(entries.front().items, e.items);
    EXPECT_EQ(entries.front().notes, e.notes);
    EXPECT_EQ(entries.front().quantity, e.quantity);
    EXPECT_EQ(entries.front().sourceFileId, e.sourceFileId);
    // The visible merchant cell too, which only people read.
    EXPECT_EQ(server.sheets().cell(book, kTab, 2, 2).kind, fakegoogle::FakeCell::Kind::Text);
    // Row 2 is the first entry, just below the titles. The kind is checked along with the text
    // because a boolean cell could be displayed in much the same way.
    EXPECT_EQ(server.sheets().cell(book, kTab, 2, 2).text, QStringLiteral("True"));
}

} // namespace

// The answer to a cashbook append is lost after the service applied it: the request must have
// reached the service exactly once, and the recovery must find the row it wrote.

#include "GatewayFixture.h"

#include <workspace/cashbook/CashbookService.h>

#include <QDateTime>

namespace {

using ::testing::HasSubstr;

const QString kTab = QStringLiteral("FY2024-25");

// Seeds a reference spreadsheet and an empty cashbook straight into the fake, so the service's own
// requests start only in the test body.
class LostAnswer : public GatewayFixture
{
protected:
    LostAnswer()
    {
        config.financialYearStartMonth = 7;
        config.taxName = QStringLiteral("GST");
        refs = server.sheets().addSpreadsheet(QStringLiteral("Reference Lists"),
                                              {QStringLiteral("Categories")});
        fakegoogle::FakeSheet *categories =
            server.sheets().sheet(refs, QStringLiteral("Categories"));
        // Rows count from 0 here: the header goes to index 0 and the one category, Food, to index
        // 1.
        const QStringList names{QStringLiteral("Category Name"), QStringLiteral("Food")};
        for (int row = 0; row < names.size(); ++row) {
            fakegoogle::FakeCell cell;
            cell.kind = fakegoogle::FakeCell::Kind::Text;
            cell.text = names[row];
            categories->setCell(row, 0, cell);
        }
        book = server.sheets().addSpreadsheet(QStringLiteral("Cashbook"), {});
    }

    // Takes the config by value, so the coroutine frame holds its own copy and does not depend on
    // the caller's object while suspended.
    static QCoro::Task<std::optional<shell::RegionConfig>> configOf(shell::RegionConfig config)
    {
        co_return config;
    }

    workspace::ReceiptEntry receipt(const QString &rowId) const
    {
        workspace::ReceiptEntry e;
        e.rowId = rowId;
        // With a year that starts in July, 1 August 2024 belongs to 2024-25. The test later reads
        // the entry from kTab, so moving this date to another year would break it.
        e.date = QDate(2024, 8, 1);
        e.merchant = QStringLiteral("Corner Shop");
        e.amount = 12.5;
        e.category = QStringLiteral("Food");
        // Midnight UTC on 1 August 2024, the same day as the entry's date.
        e.createdAt = QDateTime::fromMSecsSinceEpoch(1722470400000);
        return e;
    }

    shell::RegionConfig config;
    QString refs;
    QString book;
    // The lambda reads config when it is called, not when the service is built, so it sees the
    // values the constructor body assigns after this member is initialised.
    workspace::CashbookService cashbook{
        sheets, [this](QString, QString) { return configOf(config); }, {}};
};

TEST_F(LostAnswer, AnAppendAppliedThenDroppedIsSentOnceAndLeavesOneRow)
{
    // The tab is made before the fault is added and the requests are then cleared, so the fault
    // meets only the entry's append and the count below covers nothing else.
    testsupport::runTask(cashbook.ensureYearTab(refs, book, kTab));
    server.clearRequests();
    fakegoogle::Fault lost;
    lost.method = "POST";
    lost.pathContains = QStringLiteral(":append");
    lost.applyThenDrop = true;
    server.addFault(lost);

    testsupport::runTask(cashbook.appendEntry(receipt(QStringLiteral("row-1")), refs, config, book));

    // A plain resend after the dropped answer would make this 2 and leave the receipt in the tab
    // twice.
    EXPECT_EQ(requestsOf(QStringLiteral("sheets.spreadsheets.values.append")).size(), 1);
    const QString joined = log().join('\n');
    EXPECT_THAT(joined.toStdString(), HasSubstr("Append: lost response (ClientException: "));
    // The recovery identifies the row by its RowId. Row 2 is the first row under a header in row
    // 1.
    EXPECT_TRUE(log().contains(
        QStringLiteral("Append: RowId row-1 found at row 2 — append had actually succeeded")))
        << joined.toStdString();
    const auto entries = testsupport::runTask(cashbook.readEntries(kTab, refs, config, book));
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries.front().rowId, QStringLiteral("row-1"));
}

} // namespace

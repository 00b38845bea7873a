// "Currency & date format" on its own: its starting values, the type-ahead currency field (only
// a chosen suggestion changes the currency), the date orders with their examples, the month, and
// the four values reported on every change.

#include <onboarding/CurrencyAndDateFormatStep.h>
#include <shell/widgets/CurrencySearchField.h>
#include <testsupport/RunTask.h>

#include <gtest/gtest.h>

#include <QComboBox>
#include <QTreeWidget>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

using namespace onboarding;
using shell::DateFormatPreference;

namespace {

// The step is shown in a real window and driven by simulated keys and clicks, and the values it
// hands to its callback are collected in order as reports. Tests compare what the widgets show
// with what was reported. The number of reports matters as much as their content: an empty list
// proves that opening the step or typing in the currency field changed nothing.
struct Report
{
    QString name;
    QString symbol;
    DateFormatPreference order;
    int month;
};

// The window is the step's parent and deletes it, so step is a plain pointer. The callback holds
// this, so a Page must stay where it was built and not be copied.
struct Page
{
    QWidget window;
    CurrencyAndDateFormatStep *step;
    QList<Report> reports;

    explicit Page(const QString &symbol, const QString &name = QString())
    {
        step = new CurrencyAndDateFormatStep(
            name, symbol, DateFormatPreference::dayMonthYear, 1,
            [this](QString n, QString s, DateFormatPreference o, int m) {
                reports.append(Report{n, s, o, m});
            },
            &window);
        step->resize(700, 900);
        window.resize(700, 900);
        // Needed for the tests of isVisible: a child widget isn't visible until its window is
        // shown.
        window.show();
    }
    QStringList suggestionCodes() const
    {
        QStringList codes;
        for (const shell::CurrencyOption &o : step->currencyField()->suggestions())
            codes.append(o.code);
        return codes;
    }
};

} // namespace

TEST(CurrencyStep, OpensWithTheGivenAnswersAndRequiredForABlankName)
{
    Page page(QStringLiteral("A$"));
    EXPECT_TRUE(page.step->requiredMessage()->isVisible());
    EXPECT_EQ(page.step->requiredMessage()->text(), "Required");
    EXPECT_EQ(page.step->currencyField()->field()->text(), "Australian Dollar (A$)");
    EXPECT_TRUE(page.step->orderChoice(DateFormatPreference::dayMonthYear)->isChecked());
    EXPECT_EQ(page.step->monthChoice()->currentText(), "January");
    EXPECT_EQ(page.step->monthChoice()->count(), 12);
    QStringList examples;
    for (QLabel *l : page.step->findChildren<QLabel *>(QStringLiteral("dateOrderExample")))
        examples.append(l->text());
    // In the second example 01 is the month and 10 the day; in the other two it is the other way
    // round.
    EXPECT_EQ(examples, (QStringList{"\"01/10/2005\" means October 1, 2005",
                                     "\"01/10/2005\" means January 10, 2005",
                                     "\"01/10/2005\" means October 1, 2005"}));
    // Showing the starting values must not count as a change.
    EXPECT_TRUE(page.reports.isEmpty());

    // Spaces still show "Required" and are reported as typed.
    QTest::keyClicks(page.step->nameField(), QStringLiteral("  "));
    EXPECT_TRUE(page.step->requiredMessage()->isVisible());
    // Two spaces are two key presses, and each is reported.
    ASSERT_EQ(page.reports.size(), 2);
    EXPECT_EQ(page.reports.back().name, "  ");
    QTest::keyClicks(page.step->nameField(), QStringLiteral("Oak"));
    EXPECT_FALSE(page.step->requiredMessage()->isVisible());
    // The leading spaces are reported too. They are ignored just for deciding whether the name is
    // blank.
    EXPECT_EQ(page.reports.back().name, "  Oak");
    EXPECT_EQ(page.reports.back().symbol, "A$");
}

TEST(CurrencyStep, AnUnknownSymbolShowsTheUsDollarAndReportsIt)
{
    Page page(QStringLiteral("AU$"));
    // "AU$" isn't in the table, so the step falls back to the US Dollar. The next change reports
    // "$" and not the symbol it was given.
    EXPECT_EQ(page.step->currencyField()->field()->text(), "US Dollar ($)");
    page.step->orderChoice(DateFormatPreference::yearMonthDay)->click();
    ASSERT_EQ(page.reports.size(), 1);
    EXPECT_EQ(page.reports.front().symbol, "$");
    EXPECT_EQ(page.reports.front().order, DateFormatPreference::yearMonthDay);
}

TEST(CurrencyStep, TypingSuggestsButOnlyChoosingChangesTheCurrency)
{
    Page page(QStringLiteral("A$"));
    QLineEdit *field = page.step->currencyField()->field();
    field->setFocus();
    // With the old text selected, the first key replaces it.
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("kr"));
    // Case doesn't matter, and more than the code is searched: KRW, PKR and LKR contain "kr" in
    // the code, while DKK doesn't and is found as Danish Krone. The order isn't that of the codes,
    // as LKR follows PKR.
    EXPECT_EQ(page.suggestionCodes(),
              (QStringList{"DKK", "ISK", "KRW", "NOK", "PKR", "LKR", "SEK", "UAH"}));
    EXPECT_TRUE(page.step->currencyField()->listShown());
    QTreeWidget *list = page.step->currencyField()->list();
    EXPECT_EQ(list->size(), QSize(320, 280));
    EXPECT_EQ(list->topLevelItem(0)->text(0), "Danish Krone");
    EXPECT_EQ(list->topLevelItem(0)->text(1), "Dkr");
    // It opens under the field.
    const QPoint fieldBottom = page.step->currencyField()->field()->mapTo(
        list->parentWidget(), QPoint(0, page.step->currencyField()->field()->height()));
    EXPECT_EQ(list->pos(), fieldBottom);
    EXPECT_EQ(page.step->selectedCurrency().code, "AUD");
    EXPECT_TRUE(page.reports.isEmpty());

    // Matching nothing keeps the choice; clearing the field offers the whole table.
    QTest::keyClicks(field, QStringLiteral("qqq"));
    EXPECT_TRUE(page.suggestionCodes().isEmpty());
    EXPECT_FALSE(page.step->currencyField()->listShown());
    EXPECT_EQ(page.step->selectedCurrency().code, "AUD");
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(page.suggestionCodes().size(), 150);

    QTest::keyClicks(field, QStringLiteral("¥"));
    // Two currencies share this symbol, so the symbol alone can't tell which is meant. The click
    // below picks the second row, JPY.
    ASSERT_EQ(page.suggestionCodes(), (QStringList{"CNY", "JPY"}));
    QTreeWidget *yen = page.step->currencyField()->list();
    // Item views take mouse events on their viewport, and visualItemRect gives the row's place in
    // the viewport's coordinates.
    QTest::mouseClick(yen->viewport(), Qt::LeftButton, {},
                      yen->visualItemRect(yen->topLevelItem(1)).center());
    EXPECT_EQ(field->text(), "Japanese Yen (¥)");
    EXPECT_FALSE(page.step->currencyField()->listShown());
    // All the typing before this gave no report; choosing from the list gives exactly one.
    ASSERT_EQ(page.reports.size(), 1);
    EXPECT_EQ(page.reports.back().symbol, "¥");

    page.step->monthChoice()->setCurrentIndex(6);
    // Setting the index from code doesn't emit activated, which Qt keeps for a choice made by the
    // user, so the test emits it. Index 6 is July and is reported as 7, because months count from
    // 1.
    Q_EMIT page.step->monthChoice()->activated(6);
    EXPECT_EQ(page.reports.back().month, 7);
    EXPECT_EQ(page.reports.back().symbol, "¥");
}

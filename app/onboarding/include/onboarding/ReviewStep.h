#pragma once

// The set-up wizard's last page, "Review": the answers in seven short rows, the crash-report
// and accountant-sharing choices, an example of the first cashbook tab and an example cashbook
// with a tab per month of the chosen financial year.

#include "onboarding/ExampleSpreadsheet.h"
#include "onboarding/SetupAnswerSteps.h"

#include <shell/Enums.h>

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QLabel;
class QVBoxLayout;

namespace shell {
class TwoOptionToggle;
}

namespace onboarding {

class ExampleCashbookTabStrip;

// One row per category ("Example Merchant for <category>", "Example Item", 60 + 45 × k under
// its own column), then the income row.
QList<ExampleRow> exampleReviewRows(const QStringList &categories);

// The twelve short month names of the financial year starting in that month ("Jul" … "Jun").
QStringList exampleCashbookMonthLabels(int startMonth);

// The example cashbook: the month tabs and "Summary" over the example tables of the chosen
// tab. It opens on "Summary" and keeps its tab when its inputs change.
class ExampleCashbookCard : public QWidget
{
    Q_OBJECT
public:
    ExampleCashbookCard(int startMonth, QStringList categories, QWidget *parent = nullptr);

    void setInputs(int startMonth, const QStringList &categories);
    QString selected() const { return m_selected; }
    void select(const QString &label);
    QStringList monthLabels() const { return exampleCashbookMonthLabels(m_startMonth); }
    ExampleCashbookTabStrip *strip() const { return m_strip; }
    QWidget *tables() const { return m_tables; }

private:
    void rebuild();

    int m_startMonth;
    QStringList m_categories;
    QString m_selected = QStringLiteral("Summary");
    QVBoxLayout *m_stripHolder = nullptr;
    QVBoxLayout *m_tablesHolder = nullptr;
    ExampleCashbookTabStrip *m_strip = nullptr;
    QWidget *m_tables = nullptr;
};

// What the review page shows and where its two choices go.
struct ReviewStepInputs
{
    QString folderName;
    QString businessName;
    QString currencySymbol;
    shell::DateFormatPreference dateOrder = shell::DateFormatPreference::dayMonthYear;
    int financialYearStartMonth = 1;
    QStringList categories;
    BusinessUseMap businessUsePercent;
    QString taxName;
    bool taxInclusive = true;
    double taxRatePercent = 0;
    bool reportCrashes = false;
    std::function<void(bool)> onReportCrashesChanged;
    bool shareWithAccountant = false;
    std::function<void(bool)> onShareWithAccountantChanged;
};

// The seven summary texts, in order: business, folder, currency, date order, categories,
// business %, tax.
QStringList reviewSummaryTexts(const ReviewStepInputs &inputs);

class ReviewStepPage : public QWidget
{
    Q_OBJECT
public:
    explicit ReviewStepPage(ReviewStepInputs inputs, QWidget *parent = nullptr);

    // Shows new answers (the wizard's state changed); the cashbook card keeps its tab.
    void setInputs(ReviewStepInputs inputs);

    QList<QLabel *> summaryLabels() const { return m_summary; }
    shell::TwoOptionToggle *reportToggle() const { return m_report; }
    shell::TwoOptionToggle *shareToggle() const { return m_share; }
    ExampleSpreadsheetCard *exampleSheet() const { return m_sheet; }
    ExampleCashbookCard *cashbookCard() const { return m_cashbook; }

private:
    void showSheet();

    ReviewStepInputs m_inputs;
    QList<QLabel *> m_summary;
    shell::TwoOptionToggle *m_report = nullptr;
    shell::TwoOptionToggle *m_share = nullptr;
    QVBoxLayout *m_sheetHolder = nullptr;
    ExampleSpreadsheetCard *m_sheet = nullptr;
    QStringList m_sheetCategories;
    ExampleCashbookCard *m_cashbook = nullptr;
};

} // namespace onboarding

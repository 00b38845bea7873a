#pragma once

// The demo results page's second preview: the practice receipts as the dashboard's cashbook
// would show them — a tab per month and "Summary" — worked out on the device; nothing is read
// from or written to a spreadsheet.

#include "onboarding/DemoReceiptResult.h"

#include <QDate>
#include <QList>
#include <QWidget>

class QVBoxLayout;

namespace home {
class SheetTabStrip;
}

namespace onboarding {

inline const QString kDemoCashbookNote = QStringLiteral("Your cashbook, built from your receipts");
inline const QString kDemoCashbookCaption = QStringLiteral(
    "Your real cashbook works exactly like this — every month tab plus a Summary roll-up — with a "
    "business-use % you set once per category applied automatically.");
inline const QString kNoReceiptsThisMonth = QStringLiteral("No receipts added for this month yet.");
inline const QString kNoIncomeThisMonth = QStringLiteral("No income receipts this month.");

// The calendar year the card shows: this year when an entry falls in it, else the year of the
// latest entry (the sample receipts carry fixed dates), else this year.
int demoCashbookYear(const QList<DemoReceiptResult> &entries, QDate today);

// Twelve lists (January first) of the entries of that year, in entry order.
QList<QList<DemoReceiptResult>> demoMonthGroups(const QList<DemoReceiptResult> &entries, int year);

// The two tab bodies over `categories` (the demo's eight).
QWidget *buildDemoCashbookSummary(const QList<QList<DemoReceiptResult>> &monthGroups,
                                  const QStringList &categories, QWidget *parent = nullptr);
QWidget *buildDemoCashbookMonth(const QList<DemoReceiptResult> &entriesOfMonth,
                                const QStringList &categories, QWidget *parent = nullptr);

class DemoCashbookCard : public QWidget
{
    Q_OBJECT
public:
    explicit DemoCashbookCard(QList<DemoReceiptResult> entries,
                              QDate today = QDate::currentDate(), QWidget *parent = nullptr);

    // The entries changed (a receipt was added or the demo started over); the tab is kept.
    void setEntries(QList<DemoReceiptResult> entries);
    QString selected() const { return m_selected; }
    void select(const QString &label);
    int shownYear() const { return m_year; }

private:
    void rebuild();

    QList<DemoReceiptResult> m_entries;
    QDate m_today;
    QString m_selected = QStringLiteral("Summary");
    int m_year = 0;
    QVBoxLayout *m_body = nullptr;
    // Kept across rebuilds, so a new choice moves the chips' colours instead of redrawing them.
    home::SheetTabStrip *m_strip = nullptr;
};

} // namespace onboarding

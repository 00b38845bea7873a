#pragma once

// The dashboard's display pieces: the styled cashbook table, the net-profit line, the year's
// Summary and one month's tables. They hold no state: each is built from a summary and the
// working options, and rebuilt when either changes.

#include <shell/RegionConfig.h>
#include <workspace/cashbook/CashbookSummary.h>
#include <workspace/settings/CashbookExportOptions.h>

#include <QLabel>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QTableWidget;

namespace home {

inline const QString kEmptyCell = QStringLiteral("–");
inline const QString kNoMonthReceipts = QStringLiteral("No receipts recorded for this month.");

// The currency symbol and the amount rounded to cents, two decimals; an amount that rounds to
// zero shows as zero, never "-0.00".
QString dashboardMoneyText(const QString &currencySymbol, double amount);
// The money text, or "–" when the amount rounds to zero.
QString moneyOrDash(const QString &currencySymbol, double amount);

struct CashbookTableData
{
    QStringList header;
    QList<QStringList> rows;
    QStringList totals;
    std::optional<int> linkColumn;   // with it, one action per body row
    std::function<void(int row)> onLink;
};

// A compact table that scrolls sideways: blue header, alternating white / light-blue rows, a
// bold light-blue totals row, fixed-width digits. Every cell is plain text.
class CashbookTable : public QWidget
{
    Q_OBJECT
public:
    explicit CashbookTable(CashbookTableData data, QWidget *parent = nullptr);
    QTableWidget *table() const { return m_table; }
    const CashbookTableData &data() const { return m_data; }
    // Runs the row's link action (what a click on its link cell does).
    void activateLink(int row) const;

private:
    CashbookTableData m_data;
    QTableWidget *m_table = nullptr;
};

// "Net profit: " and the amount, green when it is zero or more (to the cent), else red.
class NetProfitRow : public QWidget
{
    Q_OBJECT
public:
    NetProfitRow(const QString &currencySymbol, double amount, QWidget *parent = nullptr);
    QString amountText() const { return m_amount->text(); }
    bool nonNegative() const { return m_nonNegative; }

private:
    QLabel *m_amount;
    bool m_nonNegative;
};

// A red arrow badge that ignores taps, for the edges of vertically scrolling panels.
class ScrollHintArrow : public QLabel
{
    Q_OBJECT
public:
    enum class Direction { up, down };
    explicit ScrollHintArrow(Direction direction, QWidget *parent = nullptr);
};

// A sideways-scrolling row of tab chips; the selected chip is filled. A tap calls `onSelect`
// with the chip's label, also when it is already selected.
class SheetTabStrip : public QWidget
{
    Q_OBJECT
public:
    SheetTabStrip(QStringList labels, QString selected, std::function<void(QString)> onSelect,
                  QWidget *parent = nullptr);
    QStringList labels() const { return m_labels; }
    void tap(const QString &label) const;

private:
    QStringList m_labels;
    std::function<void(QString)> m_onSelect;
};

// Tax is shown when the region tracks one and the options include it.
bool taxShown(const shell::RegionConfig &config, const workspace::CashbookExportOptions &options);

// The year's Summary: income and expense tables by month, business use, totals, net profit and,
// with tax, the quarter table.
QWidget *buildSummaryView(const workspace::CashbookSummary &summary,
                          const shell::RegionConfig &config,
                          const workspace::CashbookExportOptions &options,
                          QWidget *parent = nullptr);

// One month's income and expense tables; a merchant link calls `openEntry` with the row.
using OpenEntry = std::function<void(const workspace::ReceiptEntry &entry)>;
QWidget *buildMonthView(const QList<workspace::ReceiptEntry> &incomes,
                        const QList<workspace::ReceiptEntry> &expenses,
                        const QStringList &columnCategories, const shell::RegionConfig &config,
                        const workspace::CashbookExportOptions &options, OpenEntry openEntry,
                        QWidget *parent = nullptr);

} // namespace home

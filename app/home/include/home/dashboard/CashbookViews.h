#pragma once

// The dashboard's display pieces: the styled cashbook table, the net-profit line, the year's
// Summary and one month's tables. They hold no state: each is built from a summary and the
// working options, and rebuilt when either changes.

#include <shell/RegionConfig.h>
#include <workspace/cashbook/CashbookSummary.h>
#include <workspace/settings/CashbookExportOptions.h>

#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

namespace shell {
class ScrollableTable;
}

class QTableWidget;
class QVariantAnimation;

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

// One chip of a SheetTabStrip. Its colours move between plain (surface, outline, muted label)
// and selected (primary fill, bold label on primary) over kColourMs, at once under reduced motion.
class SheetTabChip : public QPushButton
{
    Q_OBJECT
public:
    static constexpr int kColourMs = 200;

    SheetTabChip(const QString &label, bool selected, QWidget *parent = nullptr);
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    // 0 plain … 1 selected: where the colours stand now.
    qreal selectedness() const { return m_selectedness; }
    bool isAnimating() const;
    QColor fillColour() const;
    QColor labelColour() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    // Checked tells assistive tools which tab is selected; a tap only reports, the owner selects.
    void nextCheckState() override {}

private:
    QVariantAnimation *m_animation;
    qreal m_selectedness = 0;
    bool m_selected = false;
};

// A sideways-scrolling row of tab chips; the selected chip is filled. A tap calls `onSelect`
// with the chip's label, also when it is already selected. An owner that keeps the strip and
// moves the selection with setSelected lets the chips' colours move; a new strip starts still.
class SheetTabStrip : public QWidget
{
    Q_OBJECT
public:
    SheetTabStrip(QStringList labels, QString selected, std::function<void(QString)> onSelect,
                  QWidget *parent = nullptr);
    QStringList labels() const { return m_labels; }
    QString selected() const { return m_selected; }
    void setSelected(const QString &label);
    // New labels make new chips (nothing to animate); the same labels only move the selection.
    void setLabels(const QStringList &labels, const QString &selected);
    SheetTabChip *chip(const QString &label) const;
    void tap(const QString &label) const;
    shell::ScrollableTable *scroller() const { return m_scroller; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildChips();
    // Scrolls the row, once laid out, so that the selected chip is in view.
    void revealSelected();

    QStringList m_labels;
    QString m_selected;
    std::function<void(QString)> m_onSelect;
    QWidget *m_row = nullptr;
    shell::ScrollableTable *m_scroller = nullptr;
    QList<SheetTabChip *> m_chips;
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

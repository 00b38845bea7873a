#pragma once

// The counts strip at the top of home: "Processed Receipts", "Deleted Receipts", "Remaining
// Receipts", and the invoice badges "Paid Invoices" and "Unpaid Invoices" (the last pulses while
// any invoice is unpaid).

#include <invoicing/records/InvoiceRecord.h>
#include <state/AsyncValue.h>
#include <state/Container.h>

#include <QList>
#include <QVariantAnimation>
#include <QWidget>

#include <memory>
#include <optional>

class QLabel;

namespace home {

struct CellView
{
    enum class Kind { loading, error, count };
    Kind kind = Kind::loading;
    int count = 0;
    bool operator==(const CellView &) const = default;
};

// Processed, Deleted and the invoice cells: a value, also the earlier one kept while refetching;
// the spinner or the error only while there is no value yet.
CellView keptValueCell(const state::AsyncValue<int> &value);
// Remaining: the spinner whenever it is loading, refetches included; none when it has neither a
// value nor an error.
std::optional<CellView> remainingCell(const state::AsyncValue<int> &value);

struct InvoiceCounts
{
    int paid = 0;   // status paid
    int unpaid = 0; // status sent (quotes included); voided records count in neither
};
InvoiceCounts countInvoices(const QList<invoicing::InvoiceRecord> &records);

inline constexpr const char *kCountErrorTooltip = "Couldn't check this count";

// A count (or its spinner or error icon) over its label, 74 x 60.
class CountCell : public QWidget
{
    Q_OBJECT
public:
    CountCell(const QString &label, CellView view, QWidget *parent = nullptr);
    CellView view() const { return m_view; }
    QString label() const;
    QWidget *top() const { return m_top; }

protected:
    CellView m_view;
    QWidget *m_top = nullptr;
    QLabel *m_label = nullptr;
};

// A count badge: red with a pulsing ring behind the number while active (its pulse is on and
// the count above 0), green otherwise.
class CountBadge : public CountCell
{
    Q_OBJECT
public:
    static constexpr int cycleMs = 2400;
    static constexpr int ringSize = 40;

    CountBadge(const QString &label, CellView view, bool pulse, QWidget *parent = nullptr);

    static bool isActive(bool pulse, std::optional<int> count)
    {
        return pulse && count.value_or(0) > 0;
    }
    bool isActive() const;
    bool isRunning() const { return m_ring.state() == QAbstractAnimation::Running; }
    QColor countColour() const;
    // New inputs: the ring starts or stops with the active state.
    void update(CellView view);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void sync();

    bool m_pulse;
    QVariantAnimation m_ring;
};

class HomeStatsStrip : public QWidget
{
    Q_OBJECT
public:
    explicit HomeStatsStrip(state::ProviderContainer &container, QWidget *parent = nullptr);
    ~HomeStatsStrip() override;

    CountCell *cell(const QString &label) const;

private:
    void rebuild();

    state::ProviderContainer &m_container;
    struct Listening;
    std::unique_ptr<Listening> m_listening;
};

} // namespace home

#pragma once

// The receipt counters above the process-receipt screen's body: "Processed Receipts" and
// "Deleted Receipts" from the home's counts, and "Remaining Receipts" as the screen gives it
// (the queue still ahead). It rebuilds whenever a receipt is saved, skipped or deleted.

#include <review/process/ProcessReceiptScreen.h>
#include <state/Container.h>

#include <memory>

namespace home {

class CountCell;

class HomeReceiptCountersStrip : public review::ReceiptCountersStrip
{
    Q_OBJECT
public:
    HomeReceiptCountersStrip(state::ProviderContainer &container, QWidget *parent = nullptr);
    ~HomeReceiptCountersStrip() override;

    void setRemaining(int remaining) override;
    int remaining() const { return m_remaining; }
    CountCell *cell(const QString &label) const;
    int rebuilds() const { return m_rebuilds; }

private:
    void rebuild();

    state::ProviderContainer &m_container;
    int m_remaining = 0;
    int m_rebuilds = 0;
    struct Listening;
    std::unique_ptr<Listening> m_listening;
};

// The strip's factory for ProcessReceiptServices.
review::ReceiptCountersStripFactory receiptCountersStripFactory(state::ProviderContainer &container);

} // namespace home

/*
 * Shows processed, deleted and remaining receipts as a single row of boxed counts. The first two
 * come from providers, while the remaining count is pushed in through setRemaining(). Either kind
 * of change leads to rebuild(), which replaces the whole row.
 */
#include "home/screen/ReceiptCountersStrip.h"

#include "home/screen/HomeStats.h"
#include "home/screen/HomeStatsStrip.h"

#include <intake/ReceiptRefreshTicks.h>
#include <shell/screens/PageScaffold.h>

#include <QFrame>
#include <QHBoxLayout>

namespace home {

struct HomeReceiptCountersStrip::Listening
{
    std::vector<state::Subscription> subscriptions;
};

HomeReceiptCountersStrip::HomeReceiptCountersStrip(state::ProviderContainer &container,
                                                   QWidget *parent)
    : review::ReceiptCountersStrip(parent), m_container(container),
      m_listening(std::make_unique<Listening>())
{
    setObjectName(QStringLiteral("receiptCountersStrip"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 4, 8, 4);
    auto again = [this](const auto &, const auto &) { rebuild(); };
    m_listening->subscriptions.push_back(m_container.listen(homeProcessedCountProvider, again));
    m_listening->subscriptions.push_back(m_container.listen(homeDeletedCountProvider, again));
    m_listening->subscriptions.push_back(
        m_container.listen(intake::receiptRefreshTicksProvider, again));
    rebuild();
}

HomeReceiptCountersStrip::~HomeReceiptCountersStrip() = default;

// An unchanged number returns early, which spares the row a needless rebuild.
void HomeReceiptCountersStrip::setRemaining(int remaining)
{
    if (remaining == m_remaining)
        return;
    m_remaining = remaining;
    rebuild();
}

// isVisibleTo() asks whether the cell would show if the strip did, so the lookup also works before
// the strip itself is on screen.
CountCell *HomeReceiptCountersStrip::cell(const QString &label) const
{
    for (CountCell *c : findChildren<CountCell *>())
        if (c->label() == label && c->isVisibleTo(this))
            return c;
    return nullptr;
}

void HomeReceiptCountersStrip::rebuild()
{
    ++m_rebuilds;
    QLayout *row = layout();
    shell::clearLayout(row);
    const auto boxed = [this, row](CountCell *cell) {
        auto *box = new QFrame(this);
        box->setObjectName(QStringLiteral("countBox"));
        box->setFrameShape(QFrame::StyledPanel);
        auto *inner = new QVBoxLayout(box);
        inner->setContentsMargins(8, 4, 8, 4);
        cell->setParent(box);
        inner->addWidget(cell);
        row->addWidget(box);
    };
    boxed(new CountCell(QStringLiteral("Processed Receipts"),
                        keptValueCell(m_container.read(homeProcessedCountProvider))));
    boxed(new CountCell(QStringLiteral("Deleted Receipts"),
                        keptValueCell(m_container.read(homeDeletedCountProvider))));
    // A negative remainder is shown as 0, so -2 reads as 0.
    boxed(new CountCell(QStringLiteral("Remaining Receipts"),
                        CellView{CellView::Kind::count, std::max(0, m_remaining)}));
    // The cast holds because the constructor installs a QHBoxLayout. The stretch goes in last, to
    // keep the boxes together at the leading edge.
    static_cast<QHBoxLayout *>(row)->addStretch(1);
}

review::ReceiptCountersStripFactory receiptCountersStripFactory(state::ProviderContainer &container)
{
    // The factory keeps a plain pointer, so the container must outlive it and the strips it makes.
    state::ProviderContainer *c = &container;
    return [c](QWidget *parent) -> review::ReceiptCountersStrip * {
        return new HomeReceiptCountersStrip(*c, parent);
    };
}

} // namespace home

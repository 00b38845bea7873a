/*
 * Reduces the asynchronous state of five providers to small cell views and draws them as a
 * wrapping row of boxed counts. The mapping functions choose between number, spinner and error
 * icon, and CountCell draws that choice. CountBadge adds a colour and an animated ring that follow
 * its active state. A change in a listened provider makes HomeStatsStrip clear its layout, read
 * the values again and build new cells, so nothing in a cell may be relied on after a rebuild.
 */
#include "home/screen/HomeStatsStrip.h"

#include "home/HomePages.h"
#include "home/screen/HomeStats.h"

#include <intake/ReceiptRefreshTicks.h>
#include <invoicing/records/InvoiceListProvider.h>
#include <shell/screens/PageScaffold.h>
#include <shell/screens/ScreenParts.h>
#include <shell/theme/AppTheme.h>
#include <shell/widgets/PulseHalo.h>
#include <state/Providers.h>

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace home {

namespace {

// Shared by the number of an active badge and the ring around it, so the two match.
const QColor kActiveRed(0xC6, 0x28, 0x28);
const QColor kCalmGreen(0x43, 0xA0, 0x47);

// The list is tested for a value before an error, so a state that carries both still shows its
// count. The paid flag picks which of the two totals this cell gets.
CellView invoiceCell(const state::AsyncValue<QList<invoicing::InvoiceRecord>> &list, bool paid)
{
    if (const auto records = list.valueOrNone()) {
        const InvoiceCounts counts = countInvoices(*records);
        return {CellView::Kind::count, paid ? counts.paid : counts.unpaid};
    }
    if (list.hasError())
        return {CellView::Kind::error, 0};
    return {CellView::Kind::loading, 0};
}

// A small spinner that turns while shown.
class Spinner : public QLabel
{
public:
    explicit Spinner(QWidget *parent) : QLabel(parent)
    {
        setObjectName(QStringLiteral("countSpinner"));
        setFixedSize(20, 20);
        m_turn.setStartValue(0.0);
        m_turn.setEndValue(1.0);
        m_turn.setDuration(1000);
        // A loop count of -1 repeats the one-second turn until the animation is stopped or
        // destroyed with the label.
        m_turn.setLoopCount(-1);
        QObject::connect(
            &m_turn, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
                setPixmap(shell::spinnerIcon(shell::appTheme().primary, v.toReal()).pixmap(20, 20));
            });
        // The first frame is set directly, so the label already holds its picture when CountCell
        // asks for its size hint.
        setPixmap(shell::spinnerIcon(shell::appTheme().primary, 0).pixmap(20, 20));
        m_turn.start();
    }

private:
    QVariantAnimation m_turn;
};

} // namespace

// A value wins over both error and loading, so a refresh that still carries the old number keeps
// showing it instead of flashing a spinner.
CellView keptValueCell(const state::AsyncValue<int> &value)
{
    if (const auto n = value.valueOrNone())
        return {CellView::Kind::count, *n};
    if (value.hasError())
        return {CellView::Kind::error, 0};
    return {CellView::Kind::loading, 0};
}

// Loading is tested first here, unlike in keptValueCell(), so a refresh shows the spinner even if
// an older number is present. A state that is not loading and has neither value nor error gives
// nullopt, and rebuild() then leaves the box out.
std::optional<CellView> remainingCell(const state::AsyncValue<int> &value)
{
    if (value.isLoading())
        return CellView{CellView::Kind::loading, 0};
    if (const auto n = value.valueOrNone())
        return CellView{CellView::Kind::count, *n};
    if (value.hasError())
        return CellView{CellView::Kind::error, 0};
    return std::nullopt;
}

// Sent invoices count as unpaid, and a record with any other status adds to neither total. Three
// paid, two sent and one of another status give paid 3 and unpaid 2.
InvoiceCounts countInvoices(const QList<invoicing::InvoiceRecord> &records)
{
    InvoiceCounts counts;
    for (const invoicing::InvoiceRecord &record : records) {
        if (record.status == invoicing::InvoiceStatus::paid)
            ++counts.paid;
        else if (record.status == invoicing::InvoiceStatus::sent)
            ++counts.unpaid;
    }
    return counts;
}

// ---- CountCell ----

CountCell::CountCell(const QString &label, CellView view, QWidget *parent)
    : QWidget(parent), m_view(view)
{
    setObjectName(QStringLiteral("countCell"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Each branch must set m_top, because the room above it is measured from its size hint below.
    switch (view.kind) {
    case CellView::Kind::loading:
        m_top = new Spinner(this);
        break;
    case CellView::Kind::error: {
        auto *icon = new QLabel(this);
        icon->setObjectName(QStringLiteral("countError"));
        icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(20, 20));
        icon->setToolTip(QString::fromUtf8(kCountErrorTooltip));
        m_top = icon;
        break;
    }
    case CellView::Kind::count: {
        auto *number = new QLabel(QString::number(view.count), this);
        number->setObjectName(QStringLiteral("countValue"));
        number->setFont(shell::fontWithWeight(number->font(), 700, 1.3));
        m_top = number;
        break;
    }
    }
    // Every cell leaves room above its number for a badge's ring at its largest (1.55 of its
    // size, centred on the number), so the ring stays inside the cell and its box, and the
    // numbers of a row stay level.
    const int ringReach = static_cast<int>(std::ceil(CountBadge::ringSize * 1.55 / 2));
    // With a ringSize of 40 the reach is 31, so a 20 pixel high spinner gets 31 - 10 = 21 pixels
    // of room and the cell becomes 81 high. The lower bound of 0 keeps a tall top widget from
    // giving a negative margin.
    const int room = std::max(0, ringReach - m_top->sizeHint().height() / 2);
    column->setContentsMargins(0, room, 0, 0);
    setFixedSize(74, 60 + room);
    column->addWidget(m_top, 0, Qt::AlignHCenter);
    column->addStretch(1);
    m_label = new QLabel(label, this);
    m_label->setObjectName(QStringLiteral("countLabel"));
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setWordWrap(true);
    QFont small = m_label->font();
    small.setPointSizeF(small.pointSizeF() * 0.8);
    m_label->setFont(small);
    column->addWidget(m_label);
}

QString CountCell::label() const
{
    return m_label->text();
}

// ---- CountBadge ----

CountBadge::CountBadge(const QString &label, CellView view, bool pulse, QWidget *parent)
    : CountCell(label, view, parent), m_pulse(pulse)
{
    setObjectName(QStringLiteral("countBadge"));
    m_ring.setStartValue(0.0);
    m_ring.setEndValue(1.0);
    m_ring.setDuration(cycleMs);
    m_ring.setLoopCount(-1);
    // QWidget::update is named in full because CountBadge::update(CellView) hides it.
    QObject::connect(&m_ring, &QVariantAnimation::valueChanged, this,
                     [this] { QWidget::update(); });
    sync();
}

// A loading or failed view carries a placeholder 0, so the count is passed on only for the count
// kind and is nullopt otherwise.
bool CountBadge::isActive() const
{
    return isActive(m_pulse, m_view.kind == CellView::Kind::count ? std::optional<int>(m_view.count)
                                                                  : std::nullopt);
}

QColor CountBadge::countColour() const
{
    return isActive() ? kActiveRed : kCalmGreen;
}

void CountBadge::update(CellView view)
{
    m_view = view;
    if (auto *number = qobject_cast<QLabel *>(m_top); number && view.kind == CellView::Kind::count)
        number->setText(QString::number(view.count));
    sync();
}

// Brings the number's colour and the ring into line with m_view. The ring is started only when it
// is not yet running, so a new count does not throw it back to the start of its cycle.
void CountBadge::sync()
{
    if (auto *number = qobject_cast<QLabel *>(m_top);
        number && m_view.kind == CellView::Kind::count) {
        QPalette palette = number->palette();
        palette.setColor(QPalette::WindowText, countColour());
        number->setPalette(palette);
    }
    if (isActive() && !isRunning())
        m_ring.start();
    else if (!isActive() && isRunning()) {
        m_ring.stop();
        // Rewinds the stopped animation, so its current value does not stay at the point where it
        // was halted.
        m_ring.setCurrentTime(0);
    }
    QWidget::update();
}

// The geometry of m_top is already in this widget's coordinates, so its centre needs no mapping.
// Qt paints children after their parent, which puts the number on top of the ring.
void CountBadge::paintEvent(QPaintEvent *event)
{
    CountCell::paintEvent(event);
    if (!isActive() || !m_top)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal t = shell::pulseHaloProgress(m_ring.currentValue().toReal());
    shell::paintPulseHalo(painter, QRectF(m_top->geometry()).center(), QSizeF(ringSize, ringSize),
                          t, kActiveRed);
}

// ---- HomeStatsStrip ----

struct HomeStatsStrip::Listening
{
    // Held as long as the strip, since the listeners capture its this pointer.
    std::vector<state::Subscription> subscriptions;
};

HomeStatsStrip::HomeStatsStrip(state::ProviderContainer &container, QWidget *parent)
    : QWidget(parent), m_container(container), m_listening(std::make_unique<Listening>())
{
    setObjectName(QStringLiteral("homeStatsStrip"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);
    // The old and new values are ignored, because rebuild() reads all the providers itself. The
    // refresh ticks therefore serve purely as a signal: their value is not read.
    auto again = [this](const auto &, const auto &) { rebuild(); };
    m_listening->subscriptions.push_back(m_container.listen(homeRemainingCountProvider, again));
    m_listening->subscriptions.push_back(m_container.listen(homeProcessedCountProvider, again));
    m_listening->subscriptions.push_back(m_container.listen(homeDeletedCountProvider, again));
    m_listening->subscriptions.push_back(m_container.listen(invoicing::invoiceListProvider, again));
    m_listening->subscriptions.push_back(
        m_container.listen(intake::receiptRefreshTicksProvider, again));
    rebuild();
}

// Defined here, where Listening is a complete type, as the unique_ptr needs that to delete it.
HomeStatsStrip::~HomeStatsStrip() = default;

// Matches the exact label text, line break included, and gives null when there is no such cell, as
// when the remaining count is left out. The pointer should not be kept across a rebuild.
CountCell *HomeStatsStrip::cell(const QString &label) const
{
    for (CountCell *c : findChildren<CountCell *>())
        if (c->label() == label)
            return c;
    return nullptr;
}

void HomeStatsStrip::rebuild()
{
    QLayout *column = layout();
    shell::clearLayout(column);
    const auto processed = keptValueCell(m_container.read(homeProcessedCountProvider));
    const auto deleted = keptValueCell(m_container.read(homeDeletedCountProvider));
    const auto remaining = remainingCell(m_container.read(homeRemainingCountProvider));
    const auto invoices = m_container.read(invoicing::invoiceListProvider);

    auto *wrap = new FlowBox(10, this);
    // Cells are created without a parent; setParent() hands them to their box, which then owns
    // them.
    auto boxed = [wrap](CountCell *cell) {
        auto *box = new QFrame(wrap);
        box->setObjectName(QStringLiteral("countBox"));
        box->setFrameShape(QFrame::StyledPanel);
        auto *inner = new QVBoxLayout(box);
        inner->setContentsMargins(8, 6, 8, 6);
        cell->setParent(box);
        inner->addWidget(cell);
        wrap->addItemWidget(box);
    };
    boxed(new CountCell(QStringLiteral("Processed Receipts"), processed));
    boxed(new CountCell(QStringLiteral("Deleted Receipts"), deleted));
    if (remaining)
        boxed(new CountCell(QStringLiteral("Remaining Receipts"), *remaining));
    // Both badges read the same list state, but only the unpaid one is built with pulse set.
    boxed(new CountBadge(QStringLiteral("Paid\nInvoices"), invoiceCell(invoices, true), false));
    boxed(new CountBadge(QStringLiteral("Unpaid Invoices"), invoiceCell(invoices, false), true));
    column->addWidget(wrap);
}

} // namespace home

/*
 * Wraps a setup page in a vertical scroll area with an arrow strip over its top and bottom edges,
 * and tells the owner once when the end has been reached. Scrolling, resizing, showing and layout
 * changes all queue the same check, which runs from the event loop and compares the scroll
 * position with its range. A page short enough to fit counts as read to the end straight away.
 */
#include "onboarding/ScrollEdgeArrows.h"

#include <shell/widgets/ScrollEdgeArrow.h>

#include <QCoreApplication>
#include <QEvent>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

namespace onboarding {

ScrollEdgeArrows::ScrollEdgeArrows(QWidget *child, EndHandler onEnd, QWidget *parent)
    : QWidget(parent), m_area(new QScrollArea(this)), m_child(child), m_onEnd(std::move(onEnd)),
      m_up(new shell::ScrollEdgeArrow(shell::ScrollHintDirection::up, false, this)),
      m_down(new shell::ScrollEdgeArrow(shell::ScrollHintDirection::down, false, this))
{
    setObjectName(QStringLiteral("scrollEdgeArrows"));
    m_area->setObjectName(QStringLiteral("stepScroll"));
    m_area->setFrameShape(QFrame::NoFrame);
    m_area->setWidgetResizable(true);
    m_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    if (m_child) {
        // The scroll area takes ownership of the page.
        m_area->setWidget(m_child);
        m_child->installEventFilter(this);
    }
    QScrollBar *bar = controller();
    connect(bar, &QScrollBar::valueChanged, this, [this] { scheduleUpdate(); });
    connect(bar, &QScrollBar::rangeChanged, this, [this] { scheduleUpdate(); });
    // The strips overlap the scroll area, so they must be above it in stacking order.
    m_up->raise();
    m_down->raise();
}

QScrollBar *ScrollEdgeArrows::controller() const
{
    return m_area->verticalScrollBar();
}

bool ScrollEdgeArrows::eventFilter(QObject *watched, QEvent *event)
{
    // The page changed size (it grew, or its layout settled): look again once it has.
    if (watched == m_child &&
        (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
        scheduleUpdate();
    // The event is watched, not consumed, so the page still handles it.
    return QWidget::eventFilter(watched, event);
}

void ScrollEdgeArrows::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_area->setGeometry(rect());
    placeArrows();
    scheduleUpdate();
}

// Checks made while hidden return early, so showing has to queue a new one.
void ScrollEdgeArrows::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    scheduleUpdate();
}

void ScrollEdgeArrows::placeArrows()
{
    // Capped at half the height so the two strips cannot overlap in a very short window.
    const int h = std::min(shell::ScrollEdgeArrow::stripThickness, height() / 2);
    m_up->setGeometry(0, 0, width(), h);
    m_down->setGeometry(0, height() - h, width(), h);
}

void ScrollEdgeArrows::scheduleUpdate()
{
    // Once per pass of the event loop, after the current layout.
    if (m_pending)
        return;
    m_pending = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the check, so a layout change raised during it can queue another.
        m_pending = false;
        updateVisibilityAndNotifyEnd();
    });
}

void ScrollEdgeArrows::updateVisibilityAndNotifyEnd()
{
    // Nothing is laid out before the frame is shown.
    if (!isVisible() || !m_child)
        return;
    // Settle the page's pending layout first, so a long page never reads as one that fits.
    if (QLayout *layout = m_child->layout())
        layout->activate();
    QCoreApplication::sendPostedEvents(m_child, QEvent::LayoutRequest);
    const QScrollBar *bar = controller();
    const qreal offset = bar->value() - bar->minimum();
    const qreal maximum = bar->maximum() - bar->minimum();
    // With a range of 300, position 0 shows just the down arrow, 150 shows both and 300 just the
    // up arrow.
    const bool up = offset > 0.5;
    const bool down = offset < maximum - 0.5;
    if (up != m_showUp || down != m_showDown) {
        m_showUp = up;
        m_showDown = down;
        ++m_arrowChanges;
        m_up->setArrowVisible(up);
        m_down->setArrowVisible(down);
    }
    if (!m_endReported && !down) {
        // Set before the handler runs, so it is not called twice.
        m_endReported = true;
        if (m_onEnd)
            m_onEnd(true);
    }
}

} // namespace onboarding

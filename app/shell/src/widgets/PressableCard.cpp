/*
 * Wraps one content widget in a card that can be tapped by mouse or keyboard. Press and release
 * events drive setPressed(), which feeds the animator; each scale it reports insets the content
 * through the layout margins, and paintEvent() draws the tint and focus ring at the same scale
 * beneath the content. The handlers call tap() on release, and only if the state set by the
 * earlier press still holds. Clearing the callback through setOnTap() also clears hover and press.
 */
#include "shell/widgets/PressableCard.h"

#include "shell/theme/AppTheme.h"
#include "shell/theme/PressAnimator.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace shell {

namespace {
bool isActivationKey(const QKeyEvent *event)
{
    // A held key sends repeated press and release pairs; refusing them gives one tap, at the real
    // release.
    return !event->isAutoRepeat() &&
           (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return ||
            event->key() == Qt::Key_Enter || event->key() == Qt::Key_Select);
}
} // namespace

PressableCard::PressableCard(QWidget *child, std::function<void()> onTap, QWidget *parent)
    : QWidget(parent), m_press(new PressAnimator(this)), m_ink(appTheme().primary)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Child widgets cannot be drawn scaled, so the content's area shrinks about its centre by
    // the same factor instead.
    connect(m_press, &PressAnimator::scaleChanged, this, [this, layout](qreal scale) {
        // A 200 px wide card at scale 0.96 gets round(200 * 0.04 / 2) = 4 px on each side; scale 1
        // brings the margins back to 0.
        const int dx = static_cast<int>(std::lround(width() * (1.0 - scale) / 2));
        const int dy = static_cast<int>(std::lround(height() * (1.0 - scale) / 2));
        layout->setContentsMargins(dx, dy, dx, dy);
        update();
    });
    setChild(child);
    setOnTap(std::move(onTap));
}

void PressableCard::setChild(QWidget *child)
{
    // Without this check, passing the current child again would schedule it for deletion and then
    // add it back.
    if (m_child == child)
        return;
    // The card owns its content. Deletion waits for the event loop, so content whose own handler
    // led here survives until that handler returns.
    if (m_child)
        m_child->deleteLater();
    m_child = child;
    if (child) {
        layout()->addWidget(child);
        // The card takes the presses; the content only shows.
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
}

void PressableCard::setOnTap(std::function<void()> onTap)
{
    m_onTap = std::move(onTap);
    const bool live = isTappable();
    setFocusPolicy(live ? Qt::StrongFocus : Qt::NoFocus);
    setAttribute(Qt::WA_Hover, live);
    setCursor(live ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // The callback can go in the middle of a press or hover; without this reset the content would
    // stay shrunk.
    if (!live) {
        m_hovered = false;
        setPressed(false);
    }
    update();
}

void PressableCard::setRadius(qreal radius)
{
    m_radius = radius;
    update();
}

void PressableCard::setInkColour(const QColor &colour)
{
    m_ink = colour;
    update();
}

void PressableCard::tap()
{
    if (m_onTap) {
        // The callback may replace or delete this card's owner; keep a copy.
        auto onTap = m_onTap;
        onTap();
    }
}

void PressableCard::setPressed(bool pressed)
{
    if (pressed == m_pressed)
        return;
    m_pressed = pressed;
    m_press->setPressed(pressed);
    update();
}

void PressableCard::paintEvent(QPaintEvent *)
{
    if (!isTappable())
        return;
    const qreal alpha = m_pressed ? 0.12 : m_hovered ? 0.06 : 0.0;
    // The ring gives way to the stronger tint while the card is pressed.
    const bool focusRing = hasFocus() && !m_pressed;
    if (alpha == 0.0 && !focusRing)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The 1 px inset keeps the outer half of the 2 px ring inside the widget.
    const QRectF full = QRectF(rect()).adjusted(1, 1, -1, -1);
    const qreal s = m_press->scale();
    const QRectF r(full.center() - QPointF(full.width() * s / 2, full.height() * s / 2),
                   full.size() * s);
    if (alpha > 0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(withAlpha(m_ink, alpha));
        painter.drawRoundedRect(r, m_radius, m_radius);
    }
    if (focusRing) {
        painter.setPen(QPen(withAlpha(m_ink, 0.6), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(r, m_radius, m_radius);
    }
}

void PressableCard::mousePressEvent(QMouseEvent *event)
{
    if (!isTappable() || event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    setPressed(true);
    event->accept();
}

void PressableCard::mouseMoveEvent(QMouseEvent *event)
{
    // Sliding off cancels the press for good: coming back in does not set it again, so that
    // release does nothing.
    if (m_pressed && !rect().contains(event->position().toPoint()))
        setPressed(false);
    QWidget::mouseMoveEvent(event);
}

void PressableCard::mouseReleaseEvent(QMouseEvent *event)
{
    if (!isTappable() || event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const bool inside = rect().contains(event->position().toPoint());
    // Read before setPressed(false) clears it.
    const bool wasPressed = m_pressed;
    setPressed(false);
    event->accept();
    if (wasPressed && inside)
        tap();
}

void PressableCard::keyPressEvent(QKeyEvent *event)
{
    if (isTappable() && isActivationKey(event)) {
        setPressed(true);
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PressableCard::keyReleaseEvent(QKeyEvent *event)
{
    // The m_pressed test drops a release whose press went to another widget, as when focus arrives
    // with the key already down.
    if (isTappable() && isActivationKey(event) && m_pressed) {
        setPressed(false);
        event->accept();
        tap();
        return;
    }
    QWidget::keyReleaseEvent(event);
}

void PressableCard::enterEvent(QEnterEvent *event)
{
    if (isTappable()) {
        m_hovered = true;
        update();
    }
    QWidget::enterEvent(event);
}

void PressableCard::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QWidget::leaveEvent(event);
}

void PressableCard::focusOutEvent(QFocusEvent *event)
{
    // The key release will go to the newly focused widget, so a press left standing here would
    // never end.
    setPressed(false);
    update();
    QWidget::focusOutEvent(event);
}

} // namespace shell

#include "shell/widgets/PressableCard.h"

#include "shell/theme/AppTheme.h"
#include "shell/theme/ControlEffect.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace shell {

namespace {
bool isActivationKey(const QKeyEvent *event)
{
    return !event->isAutoRepeat() &&
           (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return ||
            event->key() == Qt::Key_Enter || event->key() == Qt::Key_Select);
}
} // namespace

PressableCard::PressableCard(QWidget *child, std::function<void()> onTap, QWidget *parent)
    : QWidget(parent), m_effect(ControlEffect::attach(this)), m_ink(appTheme().primary)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    setChild(child);
    setOnTap(std::move(onTap));
}

void PressableCard::setChild(QWidget *child)
{
    if (m_child == child)
        return;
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
    m_effect->setPressed(pressed);
    update();
}

void PressableCard::paintEvent(QPaintEvent *)
{
    if (!isTappable())
        return;
    const qreal alpha = m_pressed ? 0.12 : m_hovered ? 0.06 : 0.0;
    const bool focusRing = hasFocus() && !m_pressed;
    if (alpha == 0.0 && !focusRing)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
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
    setPressed(false);
    update();
    QWidget::focusOutEvent(event);
}

} // namespace shell

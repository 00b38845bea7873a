/*
 * A pill-shaped chip whose look blends between unselected and selected. m_selected holds the
 * logical state, while m_selection runs from 0 to 1 behind it and sets the fill, text colour and
 * shadow strength. A tap does not change the state: it passes the wanted value to the callback,
 * and the owner answers with setSelected(), which calls no callback and so cannot loop. Press
 * scaling moves the painted chip and its shadow together.
 */
#include "shell/widgets/SelectableChip.h"

#include "shell/theme/AppTheme.h"
#include "shell/theme/PressAnimator.h"
#include "shell/theme/ShadowLayer.h"
#include "shell/theme/Motion.h"
#include "shell/widgets/ControlTimings.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace shell {

namespace {
constexpr int chipHeight = 36;
constexpr int chipPadding = 16;

bool isActivationKey(const QKeyEvent *event)
{
    return !event->isAutoRepeat() &&
           (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return ||
            event->key() == Qt::Key_Enter || event->key() == Qt::Key_Select);
}
} // namespace

SelectableChip::SelectableChip(const QString &label, bool selected, OnChanged onChanged,
                               QWidget *parent)
    : QWidget(parent), m_label(label), m_selected(selected), m_selection(selected ? 1.0 : 0.0),
      m_press(new PressAnimator(this)), m_shadow(nullptr)
{
    // This handler and the one for m_change use m_shadow unchecked, so the shadow must be attached
    // before either animation emits.
    connect(m_press, &PressAnimator::scaleChanged, this, [this](qreal scale) {
        m_shadow->setControlScale(scale);
        update();
    });
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(label);
    // This curve stays within 0 and 1, which m_selection needs because it serves as an opacity and
    // an alpha factor.
    m_change.setEasingCurve(QEasingCurve::InOutCubic);
    connect(&m_change, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_selection = v.toReal();
        m_shadow->refresh();
        update();
    });
    m_shadow = ShadowLayer::attach(
        this,
        [this]() -> std::vector<BoxShadow> {
            std::vector<BoxShadow> list = appTheme().softShadows();
            // The shadow comes and goes with the selected look.
            for (BoxShadow &s : list)
                s.colour.setAlphaF(s.colour.alphaF() * m_selection);
            if (m_selection <= 0.0)
                list.clear();
            return list;
        },
        -1);
    setOnChanged(std::move(onChanged));
}

void SelectableChip::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    m_change.stop();
    const int duration = animationDuration(controlTimings().chipChangeMs);
    // Without an animation no valueChanged arrives, so the shadow refresh and the repaint have to
    // be asked for here.
    if (duration == 0) {
        m_selection = selected ? 1.0 : 0.0;
        m_shadow->refresh();
        update();
        return;
    }
    m_change.setDuration(duration);
    // A change reversed midway continues from the present blend: deselecting at 0.7 runs from 0.7
    // to 0.
    m_change.setStartValue(m_selection);
    m_change.setEndValue(selected ? 1.0 : 0.0);
    m_change.start();
}

void SelectableChip::setOnChanged(OnChanged onChanged)
{
    m_onChanged = std::move(onChanged);
    // An empty callback makes the chip display-only: no focus, no hand cursor, and the input
    // handlers pass events on.
    const bool live = static_cast<bool>(m_onChanged);
    setFocusPolicy(live ? Qt::StrongFocus : Qt::NoFocus);
    setAttribute(Qt::WA_Hover, live);
    setCursor(live ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void SelectableChip::tap()
{
    if (m_onChanged) {
        // The copy keeps the function alive if the callback replaces m_onChanged or deletes the
        // chip while it runs.
        auto onChanged = m_onChanged;
        onChanged(!m_selected);
    }
}

void SelectableChip::setPressed(bool pressed)
{
    if (pressed == m_pressed)
        return;
    m_pressed = pressed;
    m_press->setPressed(pressed);
    update();
}

// Shared by sizeHint() and paintEvent(); measuring with another weight could leave the label too
// wide for the chip.
QFont SelectableChip::labelFont() const { return fontWithWeight(font(), 600); }

QSize SelectableChip::sizeHint() const
{
    const QFontMetricsF metrics(labelFont());
    // Rounded up so the text is not cut: an advance of 50.3 gives 51 + 32 = 83 px.
    return QSize(static_cast<int>(std::ceil(metrics.horizontalAdvance(m_label))) + 2 * chipPadding,
                 chipHeight);
}

void SelectableChip::paintEvent(QPaintEvent *)
{
    const AppTheme &theme = appTheme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal scale = m_press->scale();
    if (scale != 1.0) {
        const QPointF c = QRectF(rect()).center();
        painter.translate(c);
        painter.scale(scale, scale);
        painter.translate(-c);
    }
    // The half-pixel inset centres the 1 px outline on whole pixels. At height 36 the pill is 35
    // high, with a radius of 17.5.
    const QRectF pill = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal r = pill.height() / 2;
    const qreal t = m_selection;
    // The two looks are cross-faded: at t = 0.25 the outlined one is drawn at 0.75 and the filled
    // one over it at 0.25. At either end just one is drawn.
    if (t < 1.0) {
        painter.setOpacity(1.0 - t);
        painter.setBrush(withAlpha(theme.primary, 0.1));
        painter.setPen(QPen(withAlpha(theme.primary, 0.35), 1));
        painter.drawRoundedRect(pill, r, r);
    }
    if (t > 0.0) {
        painter.setOpacity(t);
        painter.setPen(Qt::NoPen);
        painter.setBrush(buttonGradient(theme.primary, pill));
        painter.drawRoundedRect(pill, r, r);
    }
    // The branches above leave their blend opacity behind, which would dim the overlay, ring and
    // label.
    painter.setOpacity(1.0);
    if (m_pressed || m_hovered) {
        painter.setPen(Qt::NoPen);
        // The overlay turns white once the solid fill dominates, where a tint of the primary
        // colour would hardly show.
        painter.setBrush(withAlpha(t > 0.5 ? QColor(255, 255, 255) : theme.primary,
                                   m_pressed ? 0.14 : 0.06));
        painter.drawRoundedRect(pill, r, r);
    }
    if (hasFocus()) {
        painter.setPen(QPen(withAlpha(darkenColour(theme.primary, 0.3), 0.8), 2));
        painter.setBrush(Qt::NoBrush);
        // Insetting by 1 px keeps the 2 px ring within the pill, and the radius shrinks by as much
        // to stay concentric.
        painter.drawRoundedRect(pill.adjusted(1, 1, -1, -1), r - 1, r - 1);
    }
    const QColor text = lerpColour(darkenColour(theme.primary, 0.3),
                                   contrastingForeground(theme.primary), t);
    painter.setPen(text);
    painter.setFont(labelFont());
    painter.drawText(QRectF(rect()), Qt::AlignCenter, m_label);
}

void SelectableChip::mousePressEvent(QMouseEvent *event)
{
    if (m_onChanged && event->button() == Qt::LeftButton) {
        setPressed(true);
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void SelectableChip::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_onChanged && event->button() == Qt::LeftButton) {
        // The position is checked at release, so letting go outside cancels the tap. m_pressed has
        // to be read before the next line clears it.
        const bool tapped = m_pressed && rect().contains(event->position().toPoint());
        setPressed(false);
        event->accept();
        if (tapped)
            tap();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void SelectableChip::keyPressEvent(QKeyEvent *event)
{
    if (m_onChanged && isActivationKey(event)) {
        setPressed(true);
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void SelectableChip::keyReleaseEvent(QKeyEvent *event)
{
    // A release counts only if the chip also saw the press and kept focus since, as
    // focusOutEvent() clears m_pressed.
    if (m_onChanged && isActivationKey(event) && m_pressed) {
        setPressed(false);
        event->accept();
        // Kept last, because the callback may delete the chip.
        tap();
        return;
    }
    QWidget::keyReleaseEvent(event);
}

void SelectableChip::enterEvent(QEnterEvent *event)
{
    // A chip without a callback shows no hover tint.
    m_hovered = static_cast<bool>(m_onChanged);
    update();
    QWidget::enterEvent(event);
}

void SelectableChip::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QWidget::leaveEvent(event);
}

void SelectableChip::focusOutEvent(QFocusEvent *event)
{
    setPressed(false);
    QWidget::focusOutEvent(event);
}

} // namespace shell

/*
 * Draws a two-sided switch: paintEvent paints the track and a sliding thumb, and two cards on top
 * carry the icons and labels and take the taps. A tap or arrow key does not change the value here;
 * it hands the option's value to the callback, and the thumb moves when setValue is called.
 * setValue drives m_thumb, the position from 0 (first) to 1 (second), which thumbRect turns into
 * the rectangle to paint.
 */
#include "shell/widgets/TwoOptionToggle.h"

#include "shell/theme/AppTheme.h"
#include "shell/theme/Motion.h"
#include "shell/theme/ShadowPainter.h"
#include "shell/widgets/ControlTimings.h"
#include "shell/widgets/PressableCard.h"

#include <QEasingCurve>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace shell {

namespace {
constexpr int iconSize = 18;
constexpr qreal thumbInset = 3;

QEasingCurve easeOutCubic()
{
    // The spline must end at (1, 1) for the slide to finish exactly on its target; the control
    // points make it start fast and settle slowly.
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.215, 0.61), QPointF(0.355, 1.0), QPointF(1.0, 1.0));
    return curve;
}
} // namespace

TwoOptionToggle::TwoOptionToggle(Option first, Option second, QVariant current,
                                 OnChanged onChanged, QWidget *parent)
    : QWidget(parent), m_options{std::move(first), std::move(second)},
      m_value(std::move(current))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (int i = 0; i < 2; ++i) {
        const Option &option = m_options[static_cast<std::size_t>(i)];
        auto *content = new QWidget;
        auto *line = new QHBoxLayout(content);
        line->setContentsMargins(10, 0, 10, 0);
        line->setSpacing(6);
        line->addStretch(1);
        auto *icon = new QLabel;
        icon->setFixedSize(iconSize, iconSize);
        icon->setVisible(!option.icon.isNull());
        line->addWidget(icon);
        auto *label = new QLabel(option.label);
        label->setFont(fontWithWeight(font(), 700));
        line->addWidget(label);
        line->addStretch(1);
        auto *card = new PressableCard(content);
        card->setRadius(trackHeight / 2.0 - thumbInset);
        card->setAccessibleName(option.label);
        row->addWidget(card, 1);
        m_cards[static_cast<std::size_t>(i)] = card;
        m_icons[static_cast<std::size_t>(i)] = icon;
        m_labels[static_cast<std::size_t>(i)] = label;
    }
    setFixedHeight(trackHeight);
    m_thumb = secondSelected() ? 1.0 : 0.0;
    m_slide.setEasingCurve(easeOutCubic());
    connect(&m_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_thumb = v.toReal();
        update();
    });
    // These two calls reach into the card, icon and label arrays, so they have to follow the loop
    // that fills them.
    setOnChanged(std::move(onChanged));
    restyle();
}

TwoOptionToggle *TwoOptionToggle::boolean(const QString &falseLabel, const QString &trueLabel,
                                          bool current, std::function<void(bool)> onChanged,
                                          QWidget *parent)
{
    OnChanged forward;
    // A missing callback stays missing: wrapping it would give setOnChanged a non-empty function
    // and make the cards tappable.
    if (onChanged)
        forward = [onChanged](const QVariant &v) { onChanged(v.toBool()); };
    return new TwoOptionToggle(Option{falseLabel, false, {}}, Option{trueLabel, true, {}}, current,
                               forward, parent);
}

void TwoOptionToggle::setValue(const QVariant &value)
{
    const bool wasSecond = secondSelected();
    // The callback is not called from here, so it may itself call setValue without looping.
    m_value = value;
    // Only a change of side moves the thumb. A new slide starts from the current m_thumb, so
    // reversing at 0.6 runs from 0.6 back to 0 without a jump. The old slide is stopped first, or
    // it would go on overwriting m_thumb when the duration is 0.
    if (secondSelected() != wasSecond) {
        const qreal target = secondSelected() ? 1.0 : 0.0;
        m_slide.stop();
        const int duration = animationDuration(controlTimings().toggleSlideMs);
        if (duration == 0) {
            m_thumb = target;
        } else {
            m_slide.setDuration(duration);
            m_slide.setStartValue(m_thumb);
            m_slide.setEndValue(target);
            m_slide.start();
        }
    }
    restyle();
    update();
}

void TwoOptionToggle::setOnChanged(OnChanged onChanged)
{
    m_onChanged = std::move(onChanged);
    for (int i = 0; i < 2; ++i) {
        PressableCard *card = m_cards[static_cast<std::size_t>(i)];
        if (m_onChanged)
            card->setOnTap([this, i] { tapOption(i); });
        else
            card->setOnTap({});
    }
    // The toggle takes no focus itself; key presses come up to it from a focused card that leaves
    // them unhandled.
    setFocusPolicy(Qt::NoFocus);
}

void TwoOptionToggle::tapOption(int index)
{
    if (!m_onChanged)
        return;
    // The copy keeps the function alive while it runs, since it may call setOnChanged and replace
    // the member. Tapping the side already selected also reports its value.
    auto onChanged = m_onChanged;
    onChanged(m_options[static_cast<std::size_t>(index)].value);
}

void TwoOptionToggle::restyle()
{
    const AppTheme &theme = appTheme();
    const int selected = secondSelected() ? 1 : 0;
    for (int i = 0; i < 2; ++i) {
        const auto idx = static_cast<std::size_t>(i);
        const QColor colour = i == selected ? contrastingForeground(theme.primary)
                                            : theme.onSurfaceVariant;
        QPalette p = m_labels[idx]->palette();
        p.setColor(QPalette::WindowText, colour);
        m_labels[idx]->setPalette(p);
        if (!m_options[idx].icon.isNull()) {
            // Recolour the icon as a mask so it follows the label's colour.
            QPixmap source = m_options[idx].icon.pixmap(iconSize, iconSize);
            QPixmap tinted(source.size());
            tinted.setDevicePixelRatio(source.devicePixelRatio());
            tinted.fill(Qt::transparent);
            QPainter painter(&tinted);
            painter.drawPixmap(0, 0, source);
            painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
            painter.fillRect(tinted.rect(), colour);
            painter.end();
            m_icons[idx]->setPixmap(tinted);
        }
        m_cards[idx]->setInkColour(i == selected ? QColor(255, 255, 255) : theme.primary);
    }
}

QRectF TwoOptionToggle::thumbRect() const
{
    // At a width of 200 the thumb spans 3 to 97 for m_thumb 0, 53 to 147 for 0.5 and 103 to 197
    // for 1.
    const QRectF track = QRectF(rect());
    const qreal w = track.width() / 2;
    return QRectF(track.left() + m_thumb * w, track.top(), w, track.height())
        .adjusted(thumbInset, thumbInset, -thumbInset, -thumbInset);
}

QSize TwoOptionToggle::sizeHint() const
{
    qreal widest = 0;
    for (int i = 0; i < 2; ++i) {
        const auto idx = static_cast<std::size_t>(i);
        const QFontMetricsF metrics(m_labels[idx]->font());
        // The 20 is the two side margins of 10, and the 6 below is the spacing between icon and
        // label; both must follow the constructor's layout.
        qreal w = metrics.horizontalAdvance(m_options[idx].label) + 20;
        if (!m_options[idx].icon.isNull())
            w += iconSize + 6;
        widest = std::max(widest, w);
    }
    // The row shares its width equally, so both sides get what the wider one needs: labels of 40
    // and 62 without icons give 60 and 82, hence 2 * 82 + 12 = 176.
    return QSize(static_cast<int>(std::ceil(2 * widest + 4 * thumbInset)), trackHeight);
}

QSize TwoOptionToggle::minimumSizeHint() const { return sizeHint(); }

void TwoOptionToggle::paintEvent(QPaintEvent *)
{
    const AppTheme &theme = appTheme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel inward centres the 1 wide outline on whole pixels and keeps it inside the
    // widget.
    const QRectF track = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal r = track.height() / 2;
    painter.setPen(QPen(theme.outline, 1));
    painter.setBrush(theme.surfaceContainer);
    painter.drawRoundedRect(track, r, r);
    // The track clips the thumb's shadow, as its edge would.
    const QRectF thumb = thumbRect();
    const qreal tr = thumb.height() / 2;
    painter.save();
    painter.setClipRect(track);
    shadows::paint(painter, thumb, tr, theme.softShadows());
    painter.restore();
    painter.setPen(Qt::NoPen);
    painter.setBrush(buttonGradient(theme.primary, thumb));
    painter.drawRoundedRect(thumb, tr, tr);
}

void TwoOptionToggle::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    update();
}

void TwoOptionToggle::keyPressEvent(QKeyEvent *event)
{
    // Arrow keys (reaching here from a focused option) choose the side they point to.
    if (m_onChanged && (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right)) {
        const int index = event->key() == Qt::Key_Left ? 0 : 1;
        m_cards[static_cast<std::size_t>(index)]->setFocus(Qt::TabFocusReason);
        tapOption(index);
        event->accept();
        return;
    }
    // Other keys, and arrows while no callback is set, get the default handling, which lets them
    // travel on to the parent.
    QWidget::keyPressEvent(event);
}

} // namespace shell

/*
 * Draws push buttons, line edits, tool tips and focus rings in the application's look, and passes
 * other elements on to Fusion. Choices for a button travel as dynamic properties on the widget:
 * the setters store its kind and tone, the press animation stores its scale, and drawControl reads
 * them back. The two look functions only pick colours for a state; drawControl does the painting.
 * polish adds the animator and shadow layer to a button, and unpolish takes them away again.
 */
#include "shell/theme/AppStyle.h"

#include "shell/theme/AppTheme.h"
#include "shell/theme/PressAnimator.h"
#include "shell/theme/ShadowLayer.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QStyleFactory>
#include <QStyleOption>
#include <QToolButton>

#include <algorithm>

namespace shell {

namespace {
// These names are the only link between the code that writes a property and the code that reads
// it. An unset property reads as 0, which means a tinted button in the primary tone.
const char *kindProperty = "brindleButtonKind";
const char *toneProperty = "brindleButtonTone";

// Room around a push button's shape for its focus ring (the shadows reach past the button).
const QMarginsF buttonRoom(2, 2, 2, 2);
const char *scaleProperty = "brindlePressScale";
// Height of the visible shape, before the room for the focus ring is added; a button is therefore
// at least 44 high.
constexpr int buttonMinHeight = 40;
constexpr int buttonPadding = 22;

// True for subclasses of QPushButton as well, but not for tool buttons; a null widget gives false.
bool isBrandButton(const QWidget *widget) { return qobject_cast<const QPushButton *>(widget); }

ButtonState stateOf(const QStyleOption *option)
{
    ButtonState s;
    s.enabled = option->state & QStyle::State_Enabled;
    s.hovered = option->state & QStyle::State_MouseOver;
    s.pressed = option->state & QStyle::State_Sunken;
    s.focused = option->state & QStyle::State_HasFocus;
    return s;
}

void drawFocusRing(QPainter *painter, const QRectF &shape, const QColor &primary)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setBrush(Qt::NoBrush);
    // A full-strength ring just outside the shape shows against the page; a light line just
    // inside its edge shows against a filled or gradient button of the same colour.
    painter->setPen(QPen(primary, 2));
    // The 2 wide pen runs 1 outside the shape, so it covers the space from 0 to 2 beyond the edge.
    // That is exactly buttonRoom, and a wider ring would be cut off.
    const QRectF ring = shape.adjusted(-1, -1, 1, 1);
    painter->drawRoundedRect(ring, buttonRadius + 1, buttonRadius + 1);
    painter->setPen(QPen(QColor(255, 255, 255, 230), 1.5));
    // A pen 1.5 wide at 1.25 inside covers the band from 0.5 to 2 within the edge.
    const QRectF inner = shape.adjusted(1.25, 1.25, -1.25, -1.25);
    painter->drawRoundedRect(inner, buttonRadius - 1.25, buttonRadius - 1.25);
    painter->restore();
}
} // namespace

void setButtonKind(QAbstractButton *button, ButtonKind kind)
{
    button->setProperty(kindProperty, kind == ButtonKind::Gradient ? 1 : 0);
    // Changing a dynamic property does not repaint the button by itself.
    button->update();
}

ButtonKind buttonKind(const QWidget *button)
{
    return button && button->property(kindProperty).toInt() == 1 ? ButtonKind::Gradient
                                                                 : ButtonKind::Tinted;
}

void setButtonTone(QAbstractButton *button, ButtonTone tone)
{
    button->setProperty(toneProperty, tone == ButtonTone::Error ? 1 : 0);
    button->update();
}

ButtonTone buttonTone(const QWidget *button)
{
    return button && button->property(toneProperty).toInt() == 1 ? ButtonTone::Error
                                                                 : ButtonTone::Primary;
}

ButtonLook tintedButtonLook(const QColor &primary, const QColor &onSurface, ButtonState state)
{
    ButtonLook look;
    look.borderWidth = 1.2;
    // The disabled state wins over the others. No fill is set here, so only the border and the
    // label are drawn.
    if (!state.enabled) {
        look.foreground = withAlpha(onSurface, 0.38);
        look.border = withAlpha(onSurface, 0.12);
        return look;
    }
    // Pressed is tested first, because a button pressed with the mouse is usually hovered too and
    // should get 0.18, not 0.14.
    const qreal alpha = state.pressed ? 0.18 : state.hovered ? 0.14 : 0.10;
    look.fill = withAlpha(primary, alpha);
    // BusyButton darkens its icon by the same 0.3, so a change here needs one there to keep icon
    // and label alike.
    look.foreground = darkenColour(primary, 0.3);
    look.border = withAlpha(primary, 0.45);
    return look;
}

// Hover and press do not alter this look; a press shows through the button's scale and its shadow
// instead.
ButtonLook gradientButtonLook(const QColor &primary, const QColor &onSurface, ButtonState state)
{
    ButtonLook look;
    if (!state.enabled) {
        look.fill = withAlpha(onSurface, 0.12);
        look.foreground = withAlpha(onSurface, 0.38);
        return look;
    }
    look.foreground = contrastingForeground(primary);
    // Tells drawControl to paint the gradient from the tone, so no plain fill is needed.
    look.gradient = true;
    return look;
}

// The proxy style takes ownership of the Fusion style it wraps.
AppStyle::AppStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

void AppStyle::polish(QWidget *widget)
{
    QProxyStyle::polish(widget);
    auto *button = qobject_cast<QPushButton *>(widget);
    // A widget can be polished more than once. The animator child marks a button as done; without
    // this test the connections would pile up.
    if (button && !button->findChild<PressAnimator *>(QString(), Qt::FindDirectChildrenOnly)) {
        // Makes Qt repaint the button when the mouse enters or leaves, which the hover colour
        // depends on.
        button->setAttribute(Qt::WA_Hover);
        button->setFont(fontWithWeight(button->font(), 600));
        auto *press = new PressAnimator(button);
        QPointer<QPushButton> guard(button);
        ShadowLayer *layer = ShadowLayer::attach(
            button,
            [guard]() -> std::vector<BoxShadow> {
                // Only an enabled gradient button has a shadow; an empty list stands for none. The
                // state is read afresh on each call, so the callback needs no update when the kind
                // changes.
                if (!guard || !guard->isEnabled() || buttonKind(guard) != ButtonKind::Gradient)
                    return {};
                return buttonShadows(appTheme().primary, guard->isDown() ? 0.45 : 1.0);
            },
            buttonRadius, buttonRoom);
        // The animator is the context here and the sender in the scaleChanged connection, so
        // deleting it cuts the links that use the layer pointer.
        connect(button, &QAbstractButton::pressed, press, [press, layer] {
            press->setPressed(true);
            layer->refresh();
        });
        connect(button, &QAbstractButton::released, press, [press, layer] {
            press->setPressed(false);
            layer->refresh();
        });
        // The scale goes to two places: the property, which drawControl reads, and the layer, so
        // that the shadow shrinks together with the button.
        connect(press, &PressAnimator::scaleChanged, button, [button, layer](qreal scale) {
            button->setProperty(scaleProperty, scale);
            layer->setControlScale(scale);
            button->update();
        });
    }
    if (qobject_cast<QLineEdit *>(widget))
        widget->setAttribute(Qt::WA_Hover);
}

void AppStyle::unpolish(QWidget *widget)
{
    if (auto *button = qobject_cast<QPushButton *>(widget)) {
        // The animator goes first, so no signal can reach the layer through it once the layer is
        // released.
        delete button->findChild<PressAnimator *>(QString(), Qt::FindDirectChildrenOnly);
        ShadowLayer::release(button);
        // An invalid QVariant removes the property, and drawControl then falls back to a scale of
        // 1.
        button->setProperty(scaleProperty, QVariant());
    }
    QProxyStyle::unpolish(widget);
}

void AppStyle::drawControl(ControlElement element, const QStyleOption *option,
                           QPainter *painter, const QWidget *widget) const
{
    const auto *buttonOption = qstyleoption_cast<const QStyleOptionButton *>(option);
    if (element == CE_PushButton && buttonOption && isBrandButton(widget)) {
        const AppTheme &theme = appTheme();
        const ButtonState state = stateOf(option);
        const QColor tone =
            buttonTone(widget) == ButtonTone::Error ? theme.error : theme.primary;
        const ButtonLook look = buttonKind(widget) == ButtonKind::Gradient
                                    ? gradientButtonLook(tone, theme.onSurface, state)
                                    : tintedButtonLook(tone, theme.onSurface, state);
        // The shape leaves out the 2 pixels of room on each side: a rectangle of 100 by 44 gives a
        // shape of 96 by 40.
        const QRectF shape = QRectF(option->rect) - buttonRoom;
        const qreal scale = widget->property(scaleProperty).isValid()
                                ? widget->property(scaleProperty).toReal()
                                : 1.0;
        // The whole button, label included, shrinks about its centre while pressed.
        painter->save();
        // The transforms act on points in reverse order: the centre moves to the origin, the scale
        // applies, and the centre moves back. Scaling alone would pull the button towards the
        // painter's origin.
        if (scale != 1.0) {
            const QPointF c = QRectF(option->rect).center();
            painter->translate(c);
            painter->scale(scale, scale);
            painter->translate(-c);
        }
        // This inner save covers only the pen, brush and antialiasing; the scale set before it
        // still applies to the ring and label below.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        if (look.gradient) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(buttonGradient(tone, shape));
            painter->drawRoundedRect(shape, buttonRadius, buttonRadius);
        } else if (look.fill.isValid()) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(look.fill);
            painter->drawRoundedRect(shape, buttonRadius, buttonRadius);
        }
        if (look.border.isValid() && look.borderWidth > 0) {
            // Drawn inside the shape.
            const qreal half = look.borderWidth / 2;
            // A stroke is centred on its path. With a width of 1.2 the path moves in by 0.6, so
            // the outer edge meets the shape's edge, and the radius shrinks equally to keep the
            // corners parallel.
            painter->setPen(QPen(look.border, look.borderWidth));
            painter->setBrush(Qt::NoBrush);
            painter->drawRoundedRect(shape.adjusted(half, half, -half, -half),
                                     buttonRadius - half, buttonRadius - half);
        }
        painter->restore();
        // The second flag limits the ring to keyboard use, so a mouse click that gives focus draws
        // none.
        if (state.focused && (option->state & State_KeyboardFocusChange))
            drawFocusRing(painter, shape, theme.primary);
        // The option is const, so the label is drawn from a copy that carries the look's text
        // colour.
        QStyleOptionButton label = *buttonOption;
        label.rect = (QRectF(option->rect) - buttonRoom).toRect();
        label.palette.setColor(QPalette::ButtonText, look.foreground);
        label.palette.setColor(QPalette::WindowText, look.foreground);
        // Cleared so that the base style treats the label as unfocused; the ring is already drawn.
        label.state &= ~State_HasFocus;
        QProxyStyle::drawControl(CE_PushButtonLabel, &label, painter, widget);
        painter->restore();
        return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void AppStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option,
                             QPainter *painter, const QWidget *widget) const
{
    // drawControl has its own ring for push buttons, so the base style's focus frame is dropped.
    if (element == PE_FrameFocusRect && isBrandButton(widget))
        return;
    if (element == PE_FrameFocusRect && qobject_cast<const QToolButton *>(widget)) {
        // Text and icon buttons get the same ring as push buttons, on a keyboard move only.
        if (option->state & State_KeyboardFocusChange) {
            // Moving in by 2 makes room for the outer ring, which would otherwise fall outside the
            // widget and be clipped.
            const QRectF shape = QRectF(widget->rect()).adjusted(2, 2, -2, -2);
            drawFocusRing(painter, shape, appTheme().primary);
        }
        return;
    }
    if (element == PE_PanelLineEdit) {
        const AppTheme &theme = appTheme();
        const bool enabled = option->state & State_Enabled;
        const bool focused = option->state & State_HasFocus;
        const bool hovered = option->state & State_MouseOver;
        const qreal width = focused ? 2.0 : 1.0;
        // Focus comes before hover: a focused field keeps the primary colour under the mouse. The
        // disabled colour replaces either one.
        QColor border = focused ? theme.primary : hovered ? theme.onSurface : theme.outline;
        if (!enabled)
            border = withAlpha(theme.onSurface, 0.12);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // Half the pen width on each side keeps the stroke inside the field: 1 pixel with focus,
        // 0.5 without.
        const QRectF r = QRectF(option->rect).adjusted(width / 2, width / 2, -width / 2,
                                                       -width / 2);
        painter->setBrush(enabled ? option->palette.base() : QBrush(Qt::transparent));
        painter->setPen(QPen(border, width));
        painter->drawRoundedRect(r, fieldRadius, fieldRadius);
        painter->restore();
        return;
    }
    // The panel branch above already draws the border, so a frame from the base style would be a
    // second one.
    if (element == PE_FrameLineEdit)
        return;
    if (element == PE_PanelTipLabel) {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(appTheme().barSurface);
        painter->drawRoundedRect(QRectF(option->rect), 6, 6);
        painter->restore();
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

QSize AppStyle::sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                                 const QWidget *widget) const
{
    const auto *buttonOption = qstyleoption_cast<const QStyleOptionButton *>(option);
    if (type == CT_PushButton && isBrandButton(widget)) {
        QSize s = size;
        // The label is drawn in the weight polish gives; a size measured before that (in the
        // lighter font) would cut a long label on both sides.
        if (buttonOption && !buttonOption->text.isEmpty()) {
            const QFontMetrics bold(fontWithWeight(widget->font(), 600));
            int wanted = bold.size(Qt::TextShowMnemonic, buttonOption->text).width();
            // The 4 stands for the gap between icon and text.
            if (!buttonOption->icon.isNull())
                wanted += buttonOption->iconSize.width() + 4;
            // The larger width wins, so the incoming size is never reduced.
            s.setWidth(std::max(s.width(), wanted));
        }
        s.rwidth() += 2 * buttonPadding;
        // For contents of 60 by 17 the width becomes 60 + 44 + 4 = 108. The height of 33 is raised
        // to 40, and the room makes it 44.
        s.setHeight(std::max(s.height() + 16, buttonMinHeight));
        s.rwidth() += static_cast<int>(buttonRoom.left() + buttonRoom.right());
        s.rheight() += static_cast<int>(buttonRoom.top() + buttonRoom.bottom());
        return s;
    }
    QSize s = QProxyStyle::sizeFromContents(type, option, size, widget);
    // Gives fields at least the height of a button's visible shape.
    if (type == CT_LineEdit)
        s.setHeight(std::max(s.height(), 40));
    return s;
}

int AppStyle::pixelMetric(PixelMetric metric, const QStyleOption *option,
                          const QWidget *widget) const
{
    // A wider frame for line edits keeps the text clear of the rounded border.
    if (metric == PM_DefaultFrameWidth && qobject_cast<const QLineEdit *>(widget))
        return 6;
    // The label must not shift on a press, because the whole button already shrinks about its
    // centre.
    if (metric == PM_ButtonShiftHorizontal || metric == PM_ButtonShiftVertical)
        return 0;
    return QProxyStyle::pixelMetric(metric, option, widget);
}

int AppStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                        QStyleHintReturn *returnData) const
{
    if (hint == SH_DialogButtonBox_ButtonsHaveIcons)
        return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

} // namespace shell

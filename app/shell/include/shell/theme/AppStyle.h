#pragma once

#include <QProxyStyle>

class QAbstractButton;

namespace shell {

// The two brand button looks. Push buttons are tinted (outlined) unless marked as the filled
// action of their place.
enum class ButtonKind { Tinted, Gradient };

void setButtonKind(QAbstractButton *button, ButtonKind kind);
ButtonKind buttonKind(const QWidget *button);

// The colour a button is drawn in: the theme's primary colour, or its error colour for the
// action that removes something for good.
enum class ButtonTone { Primary, Error };

void setButtonTone(QAbstractButton *button, ButtonTone tone);
ButtonTone buttonTone(const QWidget *button);

// Corner radius of both button looks.
inline constexpr qreal buttonRadius = 14;
// Corner radius of outlined input fields.
inline constexpr qreal fieldRadius = 10;

// The application style: Fusion underneath, with the brand's buttons (fills, gradient, soft
// shadows, press scaling) and outlined input fields painted here.
class AppStyle : public QProxyStyle
{
    Q_OBJECT
public:
    AppStyle();

    void polish(QWidget *widget) override;
    void unpolish(QWidget *widget) override;
    using QProxyStyle::polish;
    using QProxyStyle::unpolish;

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                           const QWidget *widget) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption *option,
                    const QWidget *widget) const override;
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override;
};

// What the style paints for a push button in a given state; pure, so the looks can be tested.
struct ButtonLook
{
    QColor fill;   // invalid: no fill
    QColor border; // invalid: no border
    qreal borderWidth = 0;
    QColor foreground;
    bool gradient = false; // the gradient shape with its soft shadows behind the content
};

struct ButtonState
{
    bool enabled = true;
    bool hovered = false;
    bool pressed = false;
    bool focused = false;
};

ButtonLook tintedButtonLook(const QColor &primary, const QColor &onSurface, ButtonState state);
ButtonLook gradientButtonLook(const QColor &primary, const QColor &onSurface, ButtonState state);

} // namespace shell

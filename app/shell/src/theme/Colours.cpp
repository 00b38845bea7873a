/*
 * Colour helpers for the theme and its controls: luminance and contrast tests, blending, opacity,
 * and the gradient and shadows of a button. Lightening and darkening both go through lerpColour,
 * and the button helpers build on those two. Everything is computed from the arguments, with no
 * shared state.
 */
#include "shell/theme/Colours.h"

#include <algorithm>
#include <cmath>

namespace shell {

namespace {
qreal linearChannel(int value)
{
    const qreal c = value / 255.0;
    // For 8-bit input the bend falls between 10 (0.0392) and 11 (0.0431).
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

int lerpChannel(int from, int to, qreal t)
{
    return std::clamp(static_cast<int>(std::lround(from + (to - from) * t)), 0, 255);
}
} // namespace

qreal relativeLuminance(const QColor &colour)
{
    const QColor rgb = colour.toRgb();
    return 0.2126 * linearChannel(rgb.red()) + 0.7152 * linearChannel(rgb.green()) +
           0.0722 * linearChannel(rgb.blue());
}

bool isDarkColour(const QColor &colour)
{
    // The usual threshold: light text reads better once (L + 0.05)^2 drops to 0.15 or below,
    // i.e. where white and black give about the same contrast.
    const qreal l = relativeLuminance(colour);
    constexpr qreal threshold = 0.15;
    // This holds up to a luminance of about 0.337, so a grey of 128 (about 0.216) counts as dark
    // and a grey of 160 (about 0.352) doesn't. Alpha plays no part.
    return (l + 0.05) * (l + 0.05) <= threshold;
}

QColor contrastingForeground(const QColor &colour)
{
    return isDarkColour(colour) ? QColor(255, 255, 255) : QColor(0, 0, 0, 0xDD);
}

QColor lerpColour(const QColor &from, const QColor &to, qreal t)
{
    // t isn't limited to 0 to 1; only the resulting channels are clamped. Alpha is blended too, so
    // lightening or darkening a translucent colour also makes it more opaque.
    const QColor a = from.toRgb();
    const QColor b = to.toRgb();
    return QColor(lerpChannel(a.red(), b.red(), t), lerpChannel(a.green(), b.green(), t),
                  lerpChannel(a.blue(), b.blue(), t), lerpChannel(a.alpha(), b.alpha(), t));
}

QColor lightenColour(const QColor &colour, qreal fraction)
{
    return lerpColour(colour, QColor(255, 255, 255, 255), fraction);
}

QColor darkenColour(const QColor &colour, qreal fraction)
{
    return lerpColour(colour, QColor(0, 0, 0, 255), fraction);
}

QColor withAlpha(const QColor &colour, qreal alpha)
{
    QColor result = colour.toRgb();
    // Replaces the colour's alpha instead of multiplying it; 0.5 is stored as 128.
    result.setAlpha(std::clamp(static_cast<int>(std::lround(alpha * 255.0)), 0, 255));
    return result;
}

QLinearGradient buttonGradient(const QColor &colour)
{
    QLinearGradient gradient(QPointF(0, 0), QPointF(1, 1));
    // The end points are fractions of the shape being painted, so one gradient fits any size. The
    // overload below uses real coordinates, which lets several shapes share one sweep across over.
    gradient.setCoordinateMode(QGradient::ObjectBoundingMode);
    gradient.setSpread(QGradient::PadSpread);
    gradient.setColorAt(0.0, lightenColour(colour, 0.22));
    gradient.setColorAt(0.55, colour);
    gradient.setColorAt(1.0, darkenColour(colour, 0.24));
    return gradient;
}

QLinearGradient buttonGradient(const QColor &colour, const QRectF &over)
{
    QLinearGradient gradient(over.topLeft(), over.bottomRight());
    gradient.setSpread(QGradient::PadSpread);
    gradient.setStops(buttonGradient(colour).stops());
    return gradient;
}

std::vector<BoxShadow> buttonShadows(const QColor &colour, qreal scale)
{
    std::vector<BoxShadow> shadows;
    // Only this layer follows scale: at 0.5 its opacity drops to 0.25 and its offset to 3.5, while
    // the black layer below stays as it is.
    shadows.push_back(BoxShadow{withAlpha(darkenColour(colour, 0.32), 0.5 * scale),
                                QPointF(0, 7 * scale), 16 * scale, -6 * scale});
    shadows.push_back(BoxShadow{QColor(0, 0, 0, 20), QPointF(0, 2), 3, 0});
    return shadows;
}

} // namespace shell

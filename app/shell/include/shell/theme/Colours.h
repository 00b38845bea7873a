#pragma once

// The brand colours and the colour arithmetic every screen uses. Everything here is a pure
// function of its arguments, so screens and tests can rely on exact values.

#include <QColor>
#include <QLinearGradient>
#include <QPointF>

#include <vector>

namespace shell {

namespace brand {
inline const QColor seed{0x1E, 0xA7, 0xFD};
inline const QColor navy{0x10, 0x2A, 0x43};
inline const QColor slate{0x24, 0x3B, 0x53};
inline const QColor mist{0xD9, 0xE2, 0xEC};
inline const QColor page{0xF0, 0xF4, 0xF8};
inline const QColor successGreen{0x4C, 0xAF, 0x50};
// Required-field asterisks, warning arrows and halos.
inline const QColor red{0xF4, 0x43, 0x36};
} // namespace brand

// One drop shadow as the painters understand it: blur radius in logical pixels (the standard
// deviation of the Gaussian is about 0.577 of it plus 0.5), spread grows the shape before blurring.
struct BoxShadow
{
    QColor colour;
    QPointF offset;
    qreal blurRadius = 0;
    qreal spread = 0;

    bool operator==(const BoxShadow &other) const = default;
};

// Relative luminance of an sRGB colour (0 black .. 1 white), alpha ignored.
qreal relativeLuminance(const QColor &colour);

// True when the colour reads as dark: light text belongs on it.
bool isDarkColour(const QColor &colour);

// White on dark colours, black at alpha 0xDD on light ones.
QColor contrastingForeground(const QColor &colour);

// Channel-wise (alpha included) interpolation toward opaque white / opaque black.
QColor lightenColour(const QColor &colour, qreal fraction);
QColor darkenColour(const QColor &colour, qreal fraction);

// Linear interpolation of two colours, channel by channel, alpha included.
QColor lerpColour(const QColor &from, const QColor &to, qreal t);

// The colour at alpha a (0..1), channels unchanged.
QColor withAlpha(const QColor &colour, qreal alpha);

// The filled-button gradient: top-left to bottom-right over the shape's bounding box (object
// bounding mode, pad spread), lighter, the colour, darker at stops 0, 0.55 and 1.
QLinearGradient buttonGradient(const QColor &colour);

// The same gradient laid over an explicit rectangle in the painter's coordinates.
QLinearGradient buttonGradient(const QColor &colour, const QRectF &over);

// The two soft shadows under filled controls, scaled by s (smaller while pressed).
std::vector<BoxShadow> buttonShadows(const QColor &colour, qreal scale = 1.0);

} // namespace shell

/*
 * Builds the colour scheme from a seed colour plus some brand colours, and applies it to the
 * QApplication together with the style. The seed is converted to L*a*b*, and tones are made by
 * keeping its hue, setting a lightness and searching for the strongest chroma that sRGB can show
 * there. One theme object is created on first use and shared from then on, and the widget palette
 * is derived from its fields.
 */
#include "shell/theme/AppTheme.h"

#include "shell/theme/AppStyle.h"
#include "shell/theme/Motion.h"
#include "shell/widgets/KeyboardKeys.h"

#include <QApplication>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>

namespace shell {

namespace {

// sRGB <-> CIE L*a*b* (D65). The scheme's tones are steps of L* along one hue.
double toLinear(double c)
{
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
double fromLinear(double c)
{
    return c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055;
}

constexpr double whiteX = 0.95047, whiteY = 1.0, whiteZ = 1.08883;
double labF(double t)
{
    // Below 216/24389 (about 0.00886) a straight line replaces the cube root, whose slope would
    // run to infinity near black. Both branches give 6/29 at that point, so the curve has no step.
    return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16) / 116;
}
double labFInv(double t)
{
    const double cube = t * t * t;
    return cube > 216.0 / 24389.0 ? cube : (116 * t - 16) / (24389.0 / 27.0);
}

std::array<double, 3> toLab(const QColor &colour)
{
    const QColor c = colour.toRgb();
    const double r = toLinear(c.redF()), g = toLinear(c.greenF()), b = toLinear(c.blueF());
    const double x = 0.4124 * r + 0.3576 * g + 0.1805 * b;
    const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    const double z = 0.0193 * r + 0.1192 * g + 0.9505 * b;
    // Dividing by the white point puts white at L* 100 with a* and b* near 0: y is 1, so fy is 1
    // and 116 * 1 - 16 = 100.
    const double fx = labF(x / whiteX), fy = labF(y / whiteY), fz = labF(z / whiteZ);
    return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

// Returns nothing for a point outside sRGB instead of clipping it, because toneOf steers its
// search by that answer.
std::optional<QColor> fromLab(double l, double a, double bb)
{
    const double fy = (l + 16) / 116;
    const double x = whiteX * labFInv(fy + a / 500);
    const double y = whiteY * labFInv(fy);
    const double z = whiteZ * labFInv(fy - bb / 200);
    const double r = 3.2406 * x - 1.5372 * y - 0.4986 * z;
    const double g = -0.9689 * x + 1.8758 * y + 0.0415 * z;
    const double b = 0.0557 * x - 0.2040 * y + 1.0570 * z;
    // The matrix figures are rounded, so a colour on the edge of the gamut can land a hair outside
    // 0 to 1. The slack still accepts it, and channel clamps the excess away.
    constexpr double slack = 1e-4;
    for (double c : {r, g, b})
        if (c < -slack || c > 1 + slack)
            return std::nullopt;
    auto channel = [](double c) {
        return std::clamp(static_cast<int>(std::lround(fromLinear(std::clamp(c, 0.0, 1.0)) * 255)),
                          0, 255);
    };
    return QColor(channel(r), channel(g), channel(b));
}

} // namespace

qreal lightnessOf(const QColor &colour)
{
    return toLab(colour)[0];
}

QColor toneOf(const QColor &seed, qreal chroma, qreal tone)
{
    if (tone <= 0)
        return QColor(0, 0, 0);
    if (tone >= 100)
        return QColor(255, 255, 255);
    const auto lab = toLab(seed);
    const double hue = std::atan2(lab[2], lab[1]);
    // The largest chroma up to the requested one that stays in gamut at this lightness.
    double low = 0, high = chroma;
    std::optional<QColor> best = fromLab(tone, 0, 0);
    for (int i = 0; i < 30; ++i) {
        // The first try is the full chroma, and success ends the search at once. Otherwise it
        // becomes the upper bound and the range is halved: if 48 is refused, the next try is 24,
        // then 36 if 24 fits or 12 if it doesn't.
        const double mid = i == 0 ? high : (low + high) / 2;
        if (auto c = fromLab(tone, mid * std::cos(hue), mid * std::sin(hue))) {
            best = c;
            if (i == 0)
                break;
            low = mid;
        } else {
            high = mid;
        }
    }
    return best.value_or(QColor(128, 128, 128));
}

AppTheme AppTheme::fromSeed(const QColor &seed)
{
    const auto lab = toLab(seed);
    const double seedChroma = std::hypot(lab[1], lab[2]);
    // A dull seed is lifted, so one with chroma 30 asks for 48 while one with 70 keeps 70. toneOf
    // may still settle for less.
    const double primaryChroma = std::max(48.0, seedChroma);
    AppTheme t;
    t.primary = toneOf(seed, primaryChroma, 40);
    t.onPrimary = QColor(255, 255, 255);
    t.primaryContainer = toneOf(seed, primaryChroma, 90);
    t.onPrimaryContainer = toneOf(seed, primaryChroma, 10);
    t.secondary = brand::slate;
    t.onSecondary = contrastingForeground(brand::slate);
    t.error = QColor(0xBA, 0x1A, 0x1A);
    t.onError = QColor(255, 255, 255);
    t.outline = toneOf(seed, 8, 50);
    t.outlineVariant = toneOf(seed, 8, 80);
    // The surfaces and their text are fixed colours that stay the same for another seed; in this
    // last group only shadow follows it.
    t.surface = brand::page;
    t.onSurface = brand::navy;
    t.onSurfaceVariant = brand::slate;
    t.surfaceContainer = brand::mist;
    t.cardSurface = QColor(255, 255, 255);
    t.shadow = darkenColour(seed, 0.32);
    t.barSurface = brand::navy;
    t.barForeground = contrastingForeground(brand::navy);
    return t;
}

std::vector<BoxShadow> AppTheme::cardShadows() const
{
    // Elevation 3 as two soft layers (key and ambient light) in the shadow colour.
    std::vector<BoxShadow> list;
    // The opacity works out as 0.32 * 0.45 = 0.144, stored as alpha 37; the second layer's 0.112
    // becomes 29.
    list.push_back(BoxShadow{withAlpha(shadow, 0.32 * 0.45), QPointF(0, 2), 6, 0});
    list.push_back(BoxShadow{withAlpha(shadow, 0.32 * 0.35), QPointF(0, 1), 2, 0});
    return list;
}

QPalette AppTheme::palette() const
{
    QPalette p;
    auto both = [&p](QPalette::ColorRole role, const QColor &colour) {
        p.setColor(QPalette::All, role, colour);
    };
    both(QPalette::Window, surface);
    both(QPalette::WindowText, onSurface);
    both(QPalette::Base, cardSurface);
    both(QPalette::AlternateBase, lerpColour(surface, surfaceContainer, 0.5));
    both(QPalette::Text, onSurface);
    both(QPalette::PlaceholderText, withAlpha(onSurfaceVariant, 0.6));
    both(QPalette::Button, surface);
    both(QPalette::ButtonText, darkenColour(primary, 0.3));
    both(QPalette::BrightText, QColor(255, 255, 255));
    both(QPalette::Highlight, primary);
    both(QPalette::HighlightedText, contrastingForeground(primary));
    both(QPalette::Link, primary);
    both(QPalette::LinkVisited, darkenColour(primary, 0.2));
    both(QPalette::ToolTipBase, barSurface);
    both(QPalette::ToolTipText, barForeground);
    both(QPalette::Light, cardSurface);
    both(QPalette::Midlight, surfaceContainer);
    both(QPalette::Mid, outlineVariant);
    both(QPalette::Dark, outline);
    both(QPalette::Shadow, shadow);
    const QColor disabledText = withAlpha(onSurface, 0.38);
    // Must run after the calls to both, which write every colour group and would overwrite these
    // disabled colours.
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, disabledText);
    p.setColor(QPalette::Disabled, QPalette::Highlight, withAlpha(onSurface, 0.12));
    return p;
}

const AppTheme &appTheme()
{
    static const AppTheme theme = AppTheme::fromSeed(brand::seed);
    return theme;
}

void applyAppTheme(QApplication &app)
{
    // QApplication takes ownership of the style. The palette is set afterwards because setting a
    // style can replace it.
    app.setStyle(new AppStyle);
    app.setPalette(appTheme().palette());
    MotionSettings::instance().watchDesktop();
    installKeyboardKeys(app);
}

QFont fontWithWeight(const QFont &base, int weight, qreal sizeFactor)
{
    QFont font = base;
    font.setWeight(static_cast<QFont::Weight>(std::clamp(weight, 100, 900)));
    if (sizeFactor != 1.0) {
        // A QFont holds its size in points or in pixels and reports -1 for the other, so only the
        // unit in use is scaled. At 14 pixels, a factor of 1.2 gives 16.8, rounded to 17.
        if (font.pointSizeF() > 0)
            font.setPointSizeF(font.pointSizeF() * sizeFactor);
        else if (font.pixelSize() > 0)
            font.setPixelSize(
                std::max(1, static_cast<int>(std::lround(font.pixelSize() * sizeFactor))));
    }
    return font;
}

QColor tintedSurfaceColour(const AppTheme &theme)
{
    const QColor a = theme.surface;
    const QColor b = theme.primary;
    const auto mix = [](float x, float y) { return std::clamp(x * 0.82f + y * 0.18f, 0.0f, 1.0f); };
    return QColor::fromRgbF(mix(a.redF(), b.redF()), mix(a.greenF(), b.greenF()),
                            mix(a.blueF(), b.blueF()), mix(a.alphaF(), b.alphaF()));
}

} // namespace shell

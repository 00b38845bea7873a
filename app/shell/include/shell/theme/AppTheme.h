#pragma once

// The application's one light theme: a colour scheme generated from the brand seed colour with
// the brand's fixed colours laid over it, as roles the screens and the style read.

#include "shell/theme/Colours.h"

#include <QColor>
#include <QFont>
#include <QPalette>

class QApplication;
class QWidget;

namespace shell {

struct AppTheme
{
    // Generated from the seed (tones of its hue).
    QColor primary;
    QColor onPrimary;
    QColor primaryContainer;
    QColor onPrimaryContainer;
    QColor secondary;
    QColor onSecondary;
    QColor error;
    QColor onError;
    QColor outline;
    QColor outlineVariant;
    // The brand's fixed colours.
    QColor surface;          // page
    QColor onSurface;        // navy
    QColor onSurfaceVariant; // slate: secondary text
    QColor surfaceContainer; // mist: tracks and wells
    QColor cardSurface;      // raised cards and dialogs
    QColor shadow;           // the seed darkened: card shadows
    // Dark bars (elevation 0) and overlays such as tooltips (elevation 8).
    QColor barSurface;
    QColor barForeground;

    // Card shadow: the darkened seed at alpha 0.32, elevation 3.
    std::vector<BoxShadow> cardShadows() const;
    // The soft shadow under filled controls (thumbs, selected chips, snack boxes).
    std::vector<BoxShadow> softShadows() const { return buttonShadows(primary); }

    QPalette palette() const;
    static AppTheme fromSeed(const QColor &seed);
};

// Built once at first use.
const AppTheme &appTheme();

// The theme's surface tinted 18 % toward its accent, channel by channel: the background of the
// cashbook tab strips and of the demo table's title strip.
QColor tintedSurfaceColour(const AppTheme &theme = appTheme());

// Installs the palette and the style on the application.
void applyAppTheme(QApplication &app);

// A font derived from the widget's with the given weight (100..900) and point-size factor.
QFont fontWithWeight(const QFont &base, int weight, qreal sizeFactor = 1.0);

// Tone t (0 black .. 100 white, CIE L*) of the hue of `seed` with at most the given chroma,
// the largest chroma that stays inside sRGB.
QColor toneOf(const QColor &seed, qreal chroma, qreal tone);

// CIE L* of a colour.
qreal lightnessOf(const QColor &colour);

} // namespace shell

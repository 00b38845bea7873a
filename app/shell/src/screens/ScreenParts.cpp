/*
 * Supplies small pieces for screens: a text button, a centred label, a drawn spinner and a push
 * button with a busy state. BusyButton runs a looping animation from 0 to 1 and turns each value
 * into a new spinner icon; leaving the busy state stops the loop and restores the normal icon.
 */
#include "shell/screens/ScreenParts.h"

#include "shell/theme/AppStyle.h"
#include "shell/theme/AppTheme.h"
#include "shell/theme/Motion.h"
#include "shell/widgets/ControlTimings.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>

namespace shell {

QString popUpBlockedHint()
{
    return QStringLiteral("Please allow pop-ups for this website to sign in, then try again.");
}

QToolButton *textButton(const QString &text, std::optional<IconShape> icon, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setText(text);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    const QColor colour = darkenColour(appTheme().primary, 0.15);
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, colour);
    palette.setColor(QPalette::WindowText, colour);
    button->setPalette(palette);
    button->setFont(fontWithWeight(button->font(), 600));
    if (icon) {
        button->setIcon(makeIcon(*icon, colour, 16));
        button->setIconSize(QSize(16, 16));
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    } else {
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    }
    return button;
}

QLabel *centredText(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

QIcon spinnerIcon(const QColor &colour, qreal turn)
{
    QIcon icon;
    // The icon gets a 16 and a 32 pixel version, so it stays sharp on dense screens. The pixel
    // ratio lets both be drawn in the same 16 by 16 coordinates.
    for (qreal dpr : {1.0, 2.0}) {
        QPixmap pixmap(static_cast<int>(16 * dpr), static_cast<int>(16 * dpr));
        pixmap.setDevicePixelRatio(dpr);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. A turn
        // of 0 gives 1440, the top; 0.25 gives 0, three o'clock, so the spinner moves clockwise.
        // The negative span draws three quarters of a circle.
        const int start = static_cast<int>(90 * 16 - turn * 360 * 16);
        p.drawArc(QRectF(1, 1, 14, 14), start, -270 * 16);
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

BusyButton::BusyButton(const QString &text, IconShape icon, bool filled, QWidget *parent)
    : QPushButton(text, parent), m_shape(icon)
{
    setButtonKind(this, filled ? ButtonKind::Gradient : ButtonKind::Tinted);
    setIconSize(QSize(16, 16));
    // Must follow setButtonKind, because the colour of the icon set here depends on the kind.
    setBusy(false);
    m_turn.setStartValue(0.0);
    m_turn.setEndValue(1.0);
    // Repeats until it is stopped.
    m_turn.setLoopCount(-1);
    connect(&m_turn, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { showSpinner(value.toReal()); });
}

void BusyButton::setBusy(bool busy)
{
    m_busy = busy;
    setEnabled(!busy);
    const AppTheme &theme = appTheme();
    if (!busy) {
        m_turn.stop();
        const QColor colour = buttonKind(this) == ButtonKind::Gradient
                                  ? contrastingForeground(theme.primary)
                                  : darkenColour(theme.primary, 0.3);
        setIcon(makeIcon(m_shape, colour, 16));
        return;
    }
    showSpinner(0);
    const int duration = animationDuration(controlTimings().spinnerTurnMs);
    // With no duration the spinner stays still at its first position. A repeated setBusy(true)
    // does not restart a running loop.
    if (duration > 0 && m_turn.state() != QAbstractAnimation::Running) {
        m_turn.setDuration(duration);
        m_turn.start();
    }
}

void BusyButton::showSpinner(qreal turn)
{
    // A disabled button draws its content in the muted colour of disabled text.
    setIcon(spinnerIcon(withAlpha(appTheme().onSurface, 0.5), turn));
}

} // namespace shell

/*
 * Draws an intro picture from a set of progress values: a receipt mark uncovered from the top, a
 * badge at its corner, the product name with an underline, and a status line. No clock runs here;
 * setProgress stores the values and asks for a repaint, and paintEvent turns them into clips,
 * opacities and an offset. sizeHint and paintEvent add up the same heights and gaps, so a change
 * to the layout must be made in both.
 */
#include "shell/theme/IntroLogo.h"

#include "shell/theme/AppTheme.h"
#include "shell/theme/IntroBadge.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace shell {

namespace {
constexpr qreal markWidth = 150;
constexpr qreal markHeight = 165;
constexpr qreal badgeOverhang = 8;
constexpr qreal gapBelowMark = 22;
constexpr qreal gapBelowName = 8;
constexpr qreal underlineWidth = 36;
constexpr qreal underlineHeight = 3;
constexpr qreal gapBelowUnderline = 8;
const QString productName = QStringLiteral("Brindlecourt");
} // namespace

IntroLogo::IntroLogo(QWidget *parent) : QWidget(parent)
{
    m_mark.setColour(appTheme().primary);
    m_mark.setBars(m_progress.bars);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
}

void IntroLogo::setProgress(const IntroProgress &progress)
{
    if (progress == m_progress)
        return;
    m_progress = progress;
    // The mark caches its picture and setBars makes that stale only if the bars differ, so a frame
    // that moves other values reuses it.
    m_mark.setBars(progress.bars);
    update();
}

void IntroLogo::setStatusText(const QString &text)
{
    if (text == m_status)
        return;
    m_status = text;
    // The hint's width depends on the text, so the layout must ask for it again. The height holds
    // room for the line even while it is empty.
    updateGeometry();
    update();
}

QFont IntroLogo::titleFont() const
{
    QFont f = fontWithWeight(font(), 800);
    f.setPixelSize(28);
    return f;
}

QFont IntroLogo::statusFont() const
{
    QFont f = font();
    f.setPixelSize(14);
    return f;
}

QSize IntroLogo::sizeHint() const
{
    const QFontMetricsF title(titleFont());
    const QFontMetricsF status(statusFont());
    const qreal width = std::max({markWidth + 2 * badgeOverhang,
                                  title.horizontalAdvance(productName),
                                  status.horizontalAdvance(m_status)});
    const qreal height = markHeight + gapBelowMark + title.height() + gapBelowName +
                         underlineHeight + gapBelowUnderline + status.height();
    return QSize(static_cast<int>(std::ceil(width)) + 2, static_cast<int>(std::ceil(height)));
}

void IntroLogo::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const AppTheme &theme = appTheme();
    const QFontMetricsF title(titleFont());
    const QFontMetricsF status(statusFont());
    const qreal totalHeight = sizeHint().height();
    const qreal cx = width() / 2.0;
    // Centred when there is height to spare: 20 pixels down for a height of 300 and a hint of 260.
    // When there is too little, drawing starts at the top and the bottom overflows.
    qreal y = std::max(0.0, (height() - totalHeight) / 2.0);

    // 1. The mark, revealed from the top, with the badge over its lower right.
    const QRectF markBox(cx - markWidth / 2, y, markWidth, markHeight);
    const qreal reveal = std::clamp(m_progress.receiptReveal, 0.0, 1.0);
    if (reveal > 0) {
        painter.save();
        // At a reveal of 0.4 the top 66 of 165 units show. Clipping leaves the mark's size, and so
        // its cached picture, alone.
        painter.setClipRect(QRectF(markBox.topLeft(), QSizeF(markWidth, markHeight * reveal)));
        m_mark.paint(painter, markBox);
        painter.restore();
    }
    // The box ends 8 past the mark's right edge and 2 above its bottom. paintIntroBadge centres a
    // disc 42 wide in these 60, which leaves 9 on each side.
    const QRectF badgeBox(markBox.right() + badgeOverhang - 60, markBox.bottom() - 2 - 60, 60, 60);
    paintIntroBadge(painter, badgeBox, m_progress.badgeRing, m_progress.badgePop);
    y += markHeight + gapBelowMark;

    // 3. The name block, fading in while it slides up into place.
    const qreal nameOpacity = std::clamp(m_progress.productName, 0.0, 1.0);
    // With a quarter of the fade done, the block still sits 6 pixels low.
    const qreal slide = 8 * (1 - nameOpacity);
    if (nameOpacity > 0) {
        painter.save();
        painter.setOpacity(nameOpacity);
        painter.translate(0, slide);
        painter.setFont(titleFont());
        painter.setPen(theme.onSurface);
        painter.drawText(QRectF(0, y, width(), title.height()), Qt::AlignCenter, productName);
        const QRectF line(cx - underlineWidth / 2, y + title.height() + gapBelowName,
                          underlineWidth, underlineHeight);
        const qreal fraction = std::clamp(m_progress.underline, 0.0, 1.0);
        if (fraction > 0) {
            QLinearGradient fill(line.topLeft(), line.topRight());
            fill.setColorAt(0, lightenColour(theme.primary, 0.3));
            fill.setColorAt(1, darkenColour(theme.primary, 0.2));
            // The clip uncovers the line from the left, 18 of 36 at one half, while the gradient
            // and the rounded ends stay those of the full line.
            painter.setClipRect(QRectF(line.topLeft(), QSizeF(line.width() * fraction,
                                                              line.height())));
            painter.setPen(Qt::NoPen);
            painter.setBrush(fill);
            painter.drawRoundedRect(line, 2, 2);
        }
        painter.restore();
    }
    y += title.height() + gapBelowName + underlineHeight + gapBelowUnderline;

    // 5. The status line.
    const qreal statusOpacity = std::clamp(m_progress.statusText, 0.0, 1.0);
    if (statusOpacity > 0 && !m_status.isEmpty()) {
        painter.setOpacity(statusOpacity);
        painter.setFont(statusFont());
        painter.setPen(theme.onSurfaceVariant);
        painter.drawText(QRectF(0, y, width(), status.height()), Qt::AlignCenter, m_status);
    }
}

} // namespace shell

/*
 * Paints a logo made of a mark and a green check badge at its lower right, and sizes the widget to
 * hold both. The measures follow from m_width, the width of the mark alone. The badge's shadow
 * sits in a separate layer with its own insets, so syncShadow has to run again whenever the width
 * changes.
 */
#include "shell/theme/AppLogo.h"

#include "shell/theme/AppTheme.h"
#include "shell/theme/Icons.h"
#include "shell/theme/ShadowLayer.h"
#include "shell/theme/ShadowPainter.h"

#include <QPainter>

#include <cmath>

namespace shell {

void paintCheckDisc(QPainter &painter, const QRectF &disc, qreal iconSize)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    shadows::paint(painter, disc, disc.width() / 2, buttonShadows(brand::successGreen));
    painter.setPen(Qt::NoPen);
    painter.setBrush(buttonGradient(brand::successGreen, disc));
    painter.drawEllipse(disc);
    const QRectF icon(disc.center() - QPointF(iconSize / 2, iconSize / 2),
                      QSizeF(iconSize, iconSize));
    paintIcon(painter, IconShape::Check, icon, QColor(255, 255, 255));
    painter.restore();
}

AppLogo::AppLogo(qreal width, QWidget *parent) : QWidget(parent), m_width(width)
{
    m_mark.setColour(appTheme().primary);
    m_mark.setBars(fullBars);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    syncShadow();
}

QRectF AppLogo::discRect() const
{
    const qreal a = m_width;
    const qreal h = 165.0 * a / 150.0;
    const qreal d = 0.4 * a;
    // For a width of 150 the mark is 165 high and the badge 60 across, at left 97.95 and top
    // 103.05. It thus ends 7.95 past the mark's right edge and 1.95 above its bottom.
    return QRectF(a + 0.053 * a - d, h - 0.013 * a - d, d, d);
}

void AppLogo::syncShadow()
{
    // The badge's shadow falls past the logo's edges; the part inside is painted with the badge.
    const QRectF disc = discRect();
    const QSize box = sizeHint();
    // The insets are the distances from the widget's edges to the badge. At width 150 the box is
    // 158 by 165, leaving 0.05 on the right and 1.95 below.
    const QMarginsF inset(disc.left(), disc.top(), box.width() - disc.right(),
                          box.height() - disc.bottom());
    ShadowLayer::attach(
        this, [] { return buttonShadows(brand::successGreen); }, -1, inset, true);
}

void AppLogo::setLogoWidth(qreal width)
{
    if (width == m_width)
        return;
    m_width = width;
    syncShadow();
    updateGeometry();
    update();
}

QSize AppLogo::sizeHint() const
{
    // The badge reaches 0.053·a past the mark's right edge.
    return QSize(static_cast<int>(std::ceil(m_width * 1.053)),
                 static_cast<int>(std::ceil(165.0 * m_width / 150.0)));
}

void AppLogo::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const qreal a = m_width;
    const qreal h = 165.0 * a / 150.0;
    m_mark.paint(painter, QRectF(0, 0, a, h));
    const QRectF disc = discRect();
    paintCheckDisc(painter, disc, 0.48 * disc.width());
}

} // namespace shell

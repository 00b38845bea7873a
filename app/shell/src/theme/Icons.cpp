#include "shell/theme/Icons.h"

#include <QPainter>
#include <QPixmap>
#include <QTransform>

#include <initializer_list>

namespace shell {

namespace {
QPainterPath polygon(std::initializer_list<QPointF> points)
{
    QPainterPath path;
    bool first = true;
    for (const QPointF &p : points) {
        if (first)
            path.moveTo(p);
        else
            path.lineTo(p);
        first = false;
    }
    path.closeSubpath();
    return path;
}

QPainterPath check()
{
    return polygon({{9, 16.17}, {4.83, 12}, {3.41, 13.41}, {9, 19}, {21, 7}, {19.59, 5.59}});
}

QPainterPath arrowUp()
{
    return polygon({{4, 12}, {5.41, 13.41}, {11, 7.83}, {11, 20}, {13, 20}, {13, 7.83},
                    {18.58, 13.42}, {20, 12}, {12, 4}});
}

QPainterPath rotated(const QPainterPath &path, qreal degrees)
{
    QTransform t;
    t.translate(12, 12);
    t.rotate(degrees);
    t.translate(-12, -12);
    return t.map(path);
}
} // namespace

QPainterPath iconPath(IconShape shape)
{
    switch (shape) {
    case IconShape::Check:
        return check();
    case IconShape::CheckCircle: {
        QPainterPath path;
        path.setFillRule(Qt::OddEvenFill);
        path.addEllipse(QPointF(12, 12), 10, 10);
        path.addPath(polygon({{10, 17}, {5, 12}, {6.41, 10.59}, {10, 14.17}, {17.59, 6.58},
                              {19, 8}}));
        return path;
    }
    case IconShape::CircleOutline: {
        QPainterPath path;
        path.setFillRule(Qt::OddEvenFill);
        path.addEllipse(QPointF(12, 12), 10, 10);
        path.addEllipse(QPointF(12, 12), 8, 8);
        return path;
    }
    case IconShape::ArrowUp:
        return arrowUp();
    case IconShape::ArrowDown:
        return rotated(arrowUp(), 180);
    case IconShape::ArrowLeft:
        return rotated(arrowUp(), -90);
    case IconShape::ArrowRight:
        return rotated(arrowUp(), 90);
    }
    return {};
}

void paintIcon(QPainter &painter, IconShape shape, const QRectF &box, const QColor &colour)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(box.topLeft());
    painter.scale(box.width() / 24.0, box.height() / 24.0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawPath(iconPath(shape));
    painter.restore();
}

QIcon makeIcon(IconShape shape, const QColor &colour, int size)
{
    QIcon icon;
    for (qreal dpr : {1.0, 2.0}) {
        QPixmap pixmap(static_cast<int>(size * dpr), static_cast<int>(size * dpr));
        pixmap.setDevicePixelRatio(dpr);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        paintIcon(p, shape, QRectF(0, 0, size, size), colour);
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace shell

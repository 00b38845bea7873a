/*
 * Draws the application's icons from vector paths laid out on a 24 by 24 grid with y pointing
 * down. Each shape becomes a single fillable path, either a polygon or lines turned into filled
 * strokes, so one brush colour is enough to paint it. iconPath picks the path, paintIcon fits it
 * to a rectangle, and makeIcon renders that into pixmaps for a QIcon. Paths are built afresh on
 * each call, and nothing is cached.
 */
#include "shell/theme/Icons.h"

#include <QPainter>
#include <QPainterPathStroker>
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
    // Closing the outline is what sets this apart from polyline, whose open lines are meant for
    // stroked.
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

// Line icons are drawn as 2-wide round strokes and filled, so they take one colour like the rest.
QPainterPath stroked(const QPainterPath &lines, qreal width = 2)
{
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    // A stroke's outline can overlap itself where lines cross or meet. Merging the overlaps,
    // together with the winding fill, keeps those spots from turning into holes. A 2-wide line
    // along x = 12 covers 11 to 13, and its round caps reach 1 past each end.
    QPainterPath filled = stroker.createStroke(lines).simplified();
    filled.setFillRule(Qt::WindingFill);
    return filled;
}

QPainterPath polyline(std::initializer_list<QPointF> points)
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
    return path;
}

QPainterPath login()
{
    QPainterPath lines = polyline({{13, 4}, {19, 4}, {19, 20}, {13, 20}});
    lines.addPath(polyline({{3, 12}, {14, 12}}));
    lines.addPath(polyline({{10, 8}, {14, 12}, {10, 16}}));
    return stroked(lines);
}

QPainterPath refresh()
{
    QPainterPath lines;
    // Without this move, arcTo would first draw a line from the path's origin to the start of the
    // arc. Angles run anticlockwise from three o'clock, so the arc goes from 60 degrees round to
    // 360 and leaves its gap at the upper right.
    lines.arcMoveTo(QRectF(5, 5, 14, 14), 60);
    lines.arcTo(QRectF(5, 5, 14, 14), 60, 300);
    QPainterPath path = stroked(lines);
    // The arrow head at the open end of the arc, pointing along it.
    path.addPath(polygon({{14.2, 2.6}, {19.8, 5.6}, {14.6, 9.6}}));
    return path.simplified();
}

QPainterPath cloudOff()
{
    QPainterPath cloud;
    cloud.moveTo(7, 19);
    cloud.cubicTo(4.2, 19, 2, 16.8, 2, 14);
    cloud.cubicTo(2, 11.4, 4, 9.3, 6.5, 9.05);
    cloud.cubicTo(7.6, 6.6, 9.6, 5, 12, 5);
    cloud.cubicTo(15.1, 5, 17.6, 7.3, 17.95, 10.3);
    cloud.cubicTo(20.3, 10.6, 22, 12.5, 22, 14.75);
    cloud.cubicTo(22, 17.1, 20.1, 19, 17.75, 19);
    cloud.closeSubpath();
    // The cloud and the slash are stroked together, so they merge into one shape of even
    // thickness.
    QPainterPath lines = cloud;
    lines.addPath(polyline({{3, 3}, {21, 21}}));
    return stroked(lines);
}

QPainterPath copy()
{
    QPainterPath lines;
    lines.addRoundedRect(QRectF(8, 8, 12, 13), 2, 2);
    // Only the part of the rear sheet that shows is drawn; its line stops short of the front
    // sheet, which starts at 8, 8.
    lines.addPath(polyline({{5, 16}, {4, 16}, {4, 4}, {15, 4}, {15, 5}}));
    return stroked(lines);
}

QPainterPath share()
{
    QPainterPath nodes;
    nodes.addEllipse(QPointF(18, 5), 3, 3);
    nodes.addEllipse(QPointF(6, 12), 3, 3);
    nodes.addEllipse(QPointF(18, 19), 3, 3);
    // The links end on the circles' edges: 15.4, 6.5 lies 3 from the centre at 18, 5, which is the
    // radius. Their round caps run into the circles, so no gap shows.
    QPainterPath path = stroked(polyline({{15.4, 6.5}, {8.6, 10.5}}));
    path.addPath(stroked(polyline({{8.6, 13.5}, {15.4, 17.5}})));
    path.addPath(nodes);
    return path.simplified();
}

QPainterPath pencil()
{
    // Repeating the first point brings the line back to its start, and the round caps there cover
    // the joint.
    QPainterPath body = polyline({{4, 20}, {5, 15}, {16, 4}, {20, 8}, {9, 19}, {4, 20}});
    body.addPath(polyline({{13.5, 6.5}, {17.5, 10.5}}));
    return stroked(body);
}

QPainterPath bin()
{
    QPainterPath lines = polyline({{4, 6}, {20, 6}});
    lines.addPath(polyline({{9, 6}, {9, 3.5}, {15, 3.5}, {15, 6}}));
    lines.addPath(polyline({{6, 6}, {7, 21}, {17, 21}, {18, 6}}));
    lines.addPath(polyline({{10, 10}, {10, 17}}));
    lines.addPath(polyline({{14, 10}, {14, 17}}));
    return stroked(lines);
}

QPainterPath star(QPointF centre, qreal outer, qreal inner)
{
    // Eight points alternate between a tip at distance outer along an axis and a notch at inner on
    // both axes. For the large star in sparkle, the first tip is 10, 5 and the next notch is 12,
    // 11.
    return polygon({{centre.x(), centre.y() - outer}, {centre.x() + inner, centre.y() - inner},
                    {centre.x() + outer, centre.y()}, {centre.x() + inner, centre.y() + inner},
                    {centre.x(), centre.y() + outer}, {centre.x() - inner, centre.y() + inner},
                    {centre.x() - outer, centre.y()}, {centre.x() - inner, centre.y() - inner}});
}

QPainterPath sparkle()
{
    QPainterPath path = star({10, 13}, 8, 2);
    path.addPath(star({18.5, 5.5}, 3.5, 1));
    return path.simplified();
}

QPainterPath storefront()
{
    QPainterPath lines = polyline({{3, 9}, {4.5, 4}, {19.5, 4}, {21, 9}, {3, 9}});
    lines.addPath(polyline({{5, 9}, {5, 20}, {19, 20}, {19, 9}}));
    lines.addPath(polyline({{10, 20}, {10, 14}, {14, 14}, {14, 20}}));
    return stroked(lines);
}

QPainterPath fuelPump()
{
    QPainterPath lines;
    lines.addRoundedRect(QRectF(4, 4, 9, 16), 1.5, 1.5);
    lines.addPath(polyline({{4, 10}, {13, 10}}));
    lines.addPath(polyline({{13, 8}, {17, 11}, {17, 17}, {19, 17}, {19, 8}, {17, 5}}));
    lines.addPath(polyline({{3, 20}, {14, 20}}));
    return stroked(lines);
}

QPainterPath search()
{
    QPainterPath lines;
    lines.addEllipse(QPointF(10, 10), 6, 6);
    lines.addPath(polyline({{14.5, 14.5}, {20, 20}}));
    return stroked(lines);
}

QPainterPath restart()
{
    QPainterPath lines;
    lines.arcMoveTo(QRectF(5, 5, 14, 14), 120);
    // The negative sweep runs clockwise from 120 degrees and ends at nine o'clock, which makes
    // this arc the mirror image of the one in refresh.
    lines.arcTo(QRectF(5, 5, 14, 14), 120, -300);
    QPainterPath path = stroked(lines);
    // The head at the arc's start, turning back the other way.
    path.addPath(polygon({{4.4, 4.6}, {10.2, 6.2}, {5.8, 10.6}}));
    return path.simplified();
}

QPainterPath moreVertical()
{
    QPainterPath dots;
    for (qreal y : {5.0, 12.0, 19.0})
        dots.addEllipse(QPointF(12, y), 2, 2);
    return dots;
}

QPainterPath table()
{
    QPainterPath lines = polyline({{3, 5}, {21, 5}, {21, 19}, {3, 19}, {3, 5}});
    lines.addPath(polyline({{3, 10}, {21, 10}}));
    lines.addPath(polyline({{3, 14.5}, {21, 14.5}}));
    lines.addPath(polyline({{9, 5}, {9, 19}}));
    return stroked(lines);
}

QPainterPath plus()
{
    QPainterPath lines = polyline({{12, 5}, {12, 19}});
    lines.addPath(polyline({{5, 12}, {19, 12}}));
    return stroked(lines);
}

QPainterPath mouse()
{
    QPainterPath body;
    // The corner radius is half the width of 12, so both ends are full half circles.
    body.addRoundedRect(QRectF(6, 3, 12, 18), 6, 6);
    QPainterPath lines = body;
    lines.addPath(polyline({{12, 6.5}, {12, 10}}));
    return stroked(lines);
}

QPainterPath upload()
{
    QPainterPath lines = polyline({{12, 16}, {12, 4}});
    lines.addPath(polyline({{7, 9}, {12, 4}, {17, 9}}));
    lines.addPath(polyline({{4, 15}, {4, 20}, {20, 20}, {20, 15}}));
    return stroked(lines);
}

QPainterPath camera()
{
    QPainterPath lines;
    lines.addRoundedRect(QRectF(3, 7, 18, 13), 2, 2);
    // The hump starts and ends on the body's top edge at y = 7, so the strokes join without a gap.
    lines.addPath(polyline({{8, 7}, {9.5, 4}, {14.5, 4}, {16, 7}}));
    lines.addEllipse(QPointF(12, 13.5), 3.5, 3.5);
    return stroked(lines);
}

QPainterPath skipNext()
{
    QPainterPath path;
    path.moveTo(5, 5);
    path.lineTo(15, 12);
    path.lineTo(5, 19);
    path.closeSubpath();
    // The bar starts 1 unit right of the triangle's tip at x = 15, which keeps the two apart.
    path.addRect(QRectF(16, 5, 2.5, 14));
    return path;
}

QPainterPath rotated(const QPainterPath &path, qreal degrees)
{
    QTransform t;
    // The call written last acts first: the grid centre moves to the origin, the path turns, then
    // it moves back. At 90 degrees the arrow's tip goes from 12, 4 to 20, 12, so positive angles
    // turn clockwise on screen.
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
        // With the odd-even rule the tick lies inside two outlines and is left unfilled, so the
        // background shows through it.
        path.setFillRule(Qt::OddEvenFill);
        path.addEllipse(QPointF(12, 12), 10, 10);
        path.addPath(polygon({{10, 17}, {5, 12}, {6.41, 10.59}, {10, 14.17}, {17.59, 6.58},
                              {19, 8}}));
        return path;
    }
    case IconShape::CircleOutline: {
        QPainterPath path;
        // The disc of radius 8 cancels the middle of the one of radius 10, leaving a ring 2 wide
        // like the stroked icons.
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
    case IconShape::Login:
        return login();
    case IconShape::Refresh:
        return refresh();
    case IconShape::CloudOff:
        return cloudOff();
    case IconShape::Copy:
        return copy();
    case IconShape::Share:
        return share();
    case IconShape::Close:
        return polygon({{19, 6.41}, {17.59, 5}, {12, 10.59}, {6.41, 5}, {5, 6.41}, {10.59, 12},
                        {5, 17.59}, {6.41, 19}, {12, 13.41}, {17.59, 19}, {19, 17.59},
                        {13.41, 12}});
    case IconShape::Pencil:
        return pencil();
    case IconShape::Bin:
        return bin();
    case IconShape::Sparkle:
        return sparkle();
    case IconShape::Storefront:
        return storefront();
    case IconShape::FuelPump:
        return fuelPump();
    case IconShape::Search:
        return search();
    case IconShape::Restart:
        return restart();
    case IconShape::MoreVertical:
        return moreVertical();
    case IconShape::Table:
        return table();
    case IconShape::Plus:
        return plus();
    case IconShape::Mouse:
        return mouse();
    case IconShape::Upload:
        return upload();
    case IconShape::Camera:
        return camera();
    case IconShape::SkipNext:
        return skipNext();
    }
    // Reached only for a value that matches no case; the empty path then paints nothing.
    return {};
}

void paintIcon(QPainter &painter, IconShape shape, const QRectF &box, const QColor &colour)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(box.topLeft());
    // Width and height scale separately, so a box that isn't square stretches the icon. Strokes
    // grow with it: in a 48 by 48 box a 2-wide line becomes 4 wide.
    painter.scale(box.width() / 24.0, box.height() / 24.0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawPath(iconPath(shape));
    painter.restore();
}

QIcon makeIcon(IconShape shape, const QColor &colour, int size)
{
    QIcon icon;
    // Two renderings let Qt choose a sharp one for normal and high-density screens: a size of 24
    // gives pixmaps of 24 and 48 pixels.
    for (qreal dpr : {1.0, 2.0}) {
        QPixmap pixmap(static_cast<int>(size * dpr), static_cast<int>(size * dpr));
        // Set before the painter opens, so drawing uses logical units and the same box of size by
        // size fills both pixmaps.
        pixmap.setDevicePixelRatio(dpr);
        // A new pixmap's contents are undefined, so it has to be cleared before the icon is drawn.
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        paintIcon(p, shape, QRectF(0, 0, size, size), colour);
        // Ends painting before the pixmap is handed to the icon, as it shouldn't be copied while a
        // painter is active on it.
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace shell

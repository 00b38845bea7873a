/*
 * Gives a widget rounded corners by setting a mask, and sets it anew on each resize through an
 * event filter.
 */
#include "shell/theme/RoundedClip.h"

#include <QEvent>
#include <QPainterPath>
#include <QRegion>
#include <QWidget>

namespace shell {

namespace {

class RoundedClip : public QObject
{
public:
    // The widget is the parent and so owns this object, which goes when the widget goes.
    RoundedClip(QWidget *widget, double radius) : QObject(widget), m_radius(radius)
    {
        widget->installEventFilter(this);
        apply(widget);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            apply(static_cast<QWidget *>(watched));
        // The event is only watched; false lets the widget handle it too.
        return false;
    }

private:
    void apply(QWidget *widget) const
    {
        // An empty widget has no shape to mask; the resize to a real size leads back here.
        if (widget->width() <= 0 || widget->height() <= 0)
            return;
        QPainterPath path;
        path.addRoundedRect(QRectF(widget->rect()), m_radius, m_radius);
        widget->setMask(QRegion(path.toFillPolygon().toPolygon()));
    }

    double m_radius;
};

} // namespace

void clipToRoundedRect(QWidget *widget, double radius)
{
    if (widget)
        new RoundedClip(widget, radius);
}

} // namespace shell

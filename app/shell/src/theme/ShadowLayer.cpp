/*
 * Paints the shadows of a control in a separate widget placed under it as a sibling, since a
 * widget cannot paint outside its own bounds. The layer filters the control's events to follow its
 * parent, position, visibility and stacking. The shadows come from a source function, which is
 * asked again in follow and in paintEvent. A property on the control points to its layer, so that
 * attach can reuse it and release can find it.
 */
#include "shell/theme/ShadowLayer.h"

#include "shell/theme/ShadowPainter.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace shell {

namespace {
const char *layerProperty = "brindleShadowLayer";
}

ShadowLayer *ShadowLayer::attach(QWidget *control, Source source, qreal radius, QMarginsF inset,
                                 bool outsideOnly)
{
    if (ShadowLayer *existing = of(control)) {
        existing->m_source = std::move(source);
        existing->m_radius = radius;
        existing->m_inset = inset;
        existing->m_outsideOnly = outsideOnly;
        existing->refresh();
        return existing;
    }
    return new ShadowLayer(control, std::move(source), radius, inset, outsideOnly);
}

ShadowLayer *ShadowLayer::of(const QWidget *control)
{
    return control ? qobject_cast<ShadowLayer *>(
                         control->property(layerProperty).value<QObject *>())
                   : nullptr;
}

void ShadowLayer::release(QWidget *control)
{
    ShadowLayer *layer = of(control);
    if (!layer)
        return;
    control->removeEventFilter(layer);
    control->setProperty(layerProperty, QVariant());
    // Cleared along with the property, so that the destructor, which runs later, does not wipe the
    // entry of a layer attached in the meantime.
    layer->m_control = nullptr;
    layer->hide();
    layer->deleteLater();
}

ShadowLayer::ShadowLayer(QWidget *control, Source source, qreal radius, QMarginsF inset,
                         bool outsideOnly)
    : QWidget(nullptr), m_control(control), m_source(std::move(source)), m_radius(radius),
      m_inset(inset), m_outsideOnly(outsideOnly)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    control->setProperty(layerProperty, QVariant::fromValue<QObject *>(this));
    control->installEventFilter(this);
    // The layer goes with its control.
    connect(control, &QObject::destroyed, this, &QObject::deleteLater);
    adoptParent();
}

ShadowLayer::~ShadowLayer()
{
    // Still set when the layer goes before its control; the control must then forget it.
    if (m_control) {
        m_control->removeEventFilter(this);
        m_control->setProperty(layerProperty, QVariant());
    }
}

void ShadowLayer::adoptParent()
{
    QWidget *parent = m_control ? m_control->parentWidget() : nullptr;
    if (parentWidget() != parent) {
        // Without a parent the layer waits, hidden, until the control is placed somewhere.
        setParent(parent);
    }
    follow();
}

void ShadowLayer::setControlScale(qreal scale)
{
    if (scale == m_scale)
        return;
    m_scale = scale;
    // A repaint is enough, as the layer's area does not depend on the scale.
    update();
}

// To be called when the source would answer differently, since a larger shadow needs a larger
// layer and not just a repaint.
void ShadowLayer::refresh() { follow(); }

QRectF ShadowLayer::shapeInControl() const
{
    if (!m_control)
        return {};
    const QRectF full = QRectF(m_control->rect());
    const QRectF shape = full - m_inset;
    const QPointF c = full.center();
    // Scaled about the control's centre, not that of the inset shape. For a control of 100 by 40
    // without inset, a scale of 0.9 gives 90 by 36 at (5, 2).
    return QRectF(c + (shape.topLeft() - c) * m_scale, shape.size() * m_scale);
}

void ShadowLayer::follow()
{
    if (!m_control || !parentWidget()) {
        hide();
        return;
    }
    const std::vector<BoxShadow> list = m_source ? m_source() : std::vector<BoxShadow>{};
    // isVisibleTo does not ask whether the parent itself is shown, so the layer is ready when the
    // parent appears.
    const bool shown = !list.empty() && m_control->isVisibleTo(parentWidget());
    if (!shown) {
        hide();
        return;
    }
    m_reach = shadows::extent(list);
    const QRectF area = QRectF(m_control->geometry()) + m_reach;
    // A control of 100 by 40 at (20, 30) with a reach of 19 all round gives 138 by 78 at (1, 11).
    // Fractions round outward.
    setGeometry(area.toAlignedRect());
    stackUnder(m_control);
    show();
    update();
}

bool ShadowLayer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_control) {
        switch (event->type()) {
        case QEvent::ParentChange:
            adoptParent();
            break;
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::ZOrderChange:
        case QEvent::EnabledChange:
            follow();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ShadowLayer::paintEvent(QPaintEvent *)
{
    if (!m_control || !m_source)
        return;
    const std::vector<BoxShadow> list = m_source();
    if (list.empty())
        return;
    QPainter painter(this);
    // Control coordinates inside the layer.
    const QPointF origin = QPointF(m_control->geometry().topLeft()) - QPointF(geometry().topLeft());
    painter.translate(origin);
    // The control's whole rectangle is cut out, so no shadow shows through a translucent control,
    // nor in its rounded corners.
    if (m_outsideOnly) {
        QPainterPath outside;
        outside.addRect(QRectF(-origin, QSizeF(size())));
        QPainterPath inside;
        inside.addRect(QRectF(m_control->rect()));
        painter.setClipPath(outside.subtracted(inside));
    }
    const QRectF shape = shapeInControl();
    const qreal half = std::min(shape.width(), shape.height()) / 2;
    // A negative radius asks for fully rounded ends: 20 for a shape of 100 by 40.
    const qreal radius = m_radius < 0 ? half : std::min(m_radius * m_scale, half);
    shadows::paint(painter, shape, radius, list);
}

} // namespace shell

/*
 * A graphics effect that paints shadows beneath a widget and shrinks both about their centre while
 * it is pressed. setPressed moves m_scale, directly or through the animation, and each change asks
 * for a repaint in which draw uses it. The shadow list comes from a callback that is run again for
 * every draw and every bounding rectangle.
 */
#include "shell/theme/ControlEffect.h"

#include "shell/theme/Motion.h"
#include "shell/theme/ShadowPainter.h"

#include <QPainter>
#include <QWidget>

#include <algorithm>

namespace shell {

ControlEffect *ControlEffect::attach(QWidget *widget)
{
    // Calling this again returns the same effect. An effect of another class is deleted by
    // setGraphicsEffect, which also gives the widget ownership of the new one.
    if (auto *existing = qobject_cast<ControlEffect *>(widget->graphicsEffect()))
        return existing;
    auto *effect = new ControlEffect(widget);
    widget->setGraphicsEffect(effect);
    return effect;
}

ControlEffect::ControlEffect(QObject *parent) : QGraphicsEffect(parent)
{
    m_animation.setEasingCurve(QEasingCurve::Linear);
    connect(&m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_scale = v.toReal();
        update();
    });
}

void ControlEffect::setPressed(bool pressed)
{
    if (pressed == m_pressed)
        return;
    m_pressed = pressed;
    const qreal target = pressed ? pressedScale : 1.0;
    m_animation.stop();
    const int duration = animationDuration(pressDurationMs);
    // With no animation time the scale jumps straight to its target.
    if (duration == 0) {
        m_scale = target;
        update();
        return;
    }
    // Starting from the current scale lets a release during the press turn back without a jump.
    // Half the distance left then takes half the time.
    m_animation.setStartValue(m_scale);
    m_animation.setEndValue(target);
    // The same speed whatever the starting point, so a quick tap does not overshoot in time.
    const qreal fraction = std::abs(target - m_scale) / (1.0 - pressedScale);
    m_animation.setDuration(std::max(1, static_cast<int>(duration * std::min(1.0, fraction))));
    m_animation.start();
}

void ControlEffect::setShadowSource(ShadowSource source, qreal radius, QMarginsF inset)
{
    m_shadows = std::move(source);
    m_radius = radius;
    m_inset = inset;
    updateBoundingRect();
    update();
}

void ControlEffect::refresh()
{
    // Call this when the callback's result has changed: Qt keeps the old bounding rectangle until
    // told otherwise, and a larger shadow would be cut off.
    updateBoundingRect();
    update();
}

QRectF ControlEffect::shapeFor(const QRectF &source) const { return source - m_inset; }

qreal ControlEffect::radiusFor(const QRectF &shape) const
{
    // A negative radius asks for fully rounded ends. On a 100 by 40 shape, -1 and 30 both give 20,
    // while 8 stays 8.
    const qreal half = std::min(shape.width(), shape.height()) / 2;
    return m_radius < 0 ? half : std::min(m_radius, half);
}

QRectF ControlEffect::boundingRectFor(const QRectF &sourceRect) const
{
    if (!m_shadows)
        return sourceRect;
    // The largest shadows the source can give (unpressed, enabled).
    const QMarginsF reach = shadows::extent(m_shadows());
    return sourceRect.united(shapeFor(sourceRect) + reach);
}

void ControlEffect::draw(QPainter *painter)
{
    const QRectF source = sourceBoundingRect(Qt::LogicalCoordinates);
    const std::vector<BoxShadow> list = m_shadows ? m_shadows() : std::vector<BoxShadow>{};
    if (m_scale == 1.0 && list.empty()) {
        drawSource(painter);
        return;
    }
    const QPointF centre = source.center();
    // Taken before the painter is changed, since the pixmap step below works in device
    // coordinates.
    const QPointF deviceCentre = painter->worldTransform().map(centre);
    if (!list.empty()) {
        painter->save();
        // Moving the centre to the origin, scaling and moving back keeps the centre in place, so
        // the shadow shrinks in step with the widget.
        painter->translate(centre);
        painter->scale(m_scale, m_scale);
        painter->translate(-centre);
        const QRectF shape = shapeFor(source);
        shadows::paint(*painter, shape, radiusFor(shape), list);
        painter->restore();
    }
    if (m_scale == 1.0) {
        drawSource(painter);
        return;
    }
    // A scaled copy of what the widget and its children draw.
    QPoint offset;
    const QPixmap pixmap = sourcePixmap(Qt::DeviceCoordinates, &offset, NoPad);
    painter->save();
    QTransform scaled;
    scaled.translate(deviceCentre.x(), deviceCentre.y());
    scaled.scale(m_scale, m_scale);
    scaled.translate(-deviceCentre.x(), -deviceCentre.y());
    // Replaces the painter's transform instead of adding to it, because the pixmap and its offset
    // are already in device coordinates; combining them would apply the widget's position twice.
    painter->setWorldTransform(scaled);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawPixmap(offset, pixmap);
    painter->restore();
}

} // namespace shell

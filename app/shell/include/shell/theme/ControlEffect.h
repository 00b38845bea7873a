#pragma once

#include "shell/theme/Colours.h"

#include <QGraphicsEffect>
#include <QMarginsF>
#include <QVariantAnimation>

#include <functional>
#include <vector>

class QWidget;

namespace shell {

// Draws a widget (and its children) with the press scaling and the soft shadows of the brand's
// controls: while pressed the whole control is drawn at 0.97 about its centre, reached linearly
// in 120 ms; shadows of its rounded shape are drawn behind it and may reach past its edges.
class ControlEffect : public QGraphicsEffect
{
    Q_OBJECT
public:
    static constexpr qreal pressedScale = 0.97;
    static constexpr int pressDurationMs = 120;

    // The widget's effect, created when it has none of this kind.
    static ControlEffect *attach(QWidget *widget);

    explicit ControlEffect(QObject *parent = nullptr);

    void setPressed(bool pressed);
    bool isPressed() const { return m_pressed; }
    qreal currentScale() const { return m_scale; }

    // Shadows are asked for at every paint, so they can follow the control's state. The shape is
    // the widget's rectangle less `inset`; a radius below 0 makes it a pill.
    using ShadowSource = std::function<std::vector<BoxShadow>()>;
    void setShadowSource(ShadowSource source, qreal radius, QMarginsF inset = {});
    // Paints again after the shadow source's answer changed.
    void refresh();

protected:
    QRectF boundingRectFor(const QRectF &sourceRect) const override;
    void draw(QPainter *painter) override;

private:
    QRectF shapeFor(const QRectF &source) const;
    qreal radiusFor(const QRectF &shape) const;

    QVariantAnimation m_animation;
    qreal m_scale = 1.0;
    bool m_pressed = false;
    ShadowSource m_shadows;
    qreal m_radius = 0;
    QMarginsF m_inset;
};

} // namespace shell

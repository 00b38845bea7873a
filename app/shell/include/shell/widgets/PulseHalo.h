#pragma once

#include <QColor>
#include <QSizeF>
#include <QVariantAnimation>
#include <QWidget>

class QPainter;

namespace shell {

// The pulse of the halo: t = ease-out(clamp(v / 0.7, 0, 1)) for the controller's value v, so the
// halo grows and fades during the first 70 % of each cycle and rests for the remainder.
qreal pulseHaloProgress(qreal value);
// Scale and opacity of the halo at progress t.
inline qreal pulseHaloScale(qreal t) { return 0.7 + 0.85 * t; }
inline qreal pulseHaloOpacity(qreal t) { return 0.32 * (1.0 - t); }

// Paints the halo: a pill of `size` centred on `centre`, at progress t.
void paintPulseHalo(QPainter &painter, QPointF centre, QSizeF size, qreal t, const QColor &colour);

// A red pill pulsing behind its child (an icon, as a rule) while active; an inactive halo rests at
// scale 0.7 and opacity 0.32. Room is left around the child for the largest halo.
class PulseHalo : public QWidget
{
    Q_OBJECT
public:
    PulseHalo(QWidget *child, QSizeF haloSize, QWidget *parent = nullptr);

    void setActive(bool active);
    bool isActive() const { return m_active; }
    bool isRunning() const { return m_animation.state() == QAbstractAnimation::Running; }
    void setColour(const QColor &colour);
    qreal progress() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void sync();

    QWidget *m_child;
    QSizeF m_size;
    QColor m_colour;
    bool m_active = false;
    QVariantAnimation m_animation;
};

} // namespace shell

#pragma once

#include <QObject>
#include <QVariantAnimation>

namespace shell {

// The press feedback of the brand's controls: while pressed the control is drawn at 0.97 about
// its centre, reached linearly in 120 ms (at once under reduced motion), and back to 1 on release.
class PressAnimator : public QObject
{
    Q_OBJECT
public:
    static constexpr qreal pressedScale = 0.97;
    static constexpr int durationMs = 120;

    explicit PressAnimator(QObject *parent = nullptr);

    void setPressed(bool pressed);
    bool isPressed() const { return m_pressed; }
    qreal scale() const { return m_scale; }

signals:
    void scaleChanged(qreal scale);

private:
    QVariantAnimation m_animation;
    qreal m_scale = 1.0;
    bool m_pressed = false;
};

} // namespace shell

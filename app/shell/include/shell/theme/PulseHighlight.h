#pragma once

#include <QVariantAnimation>
#include <QWidget>

namespace shell {

class ShadowLayer;

// Draws a breathing glow of the primary colour around its child (radius 24) to draw the eye to
// it. The glow's value runs 0 to 1 and back once a second while the highlight is shown; under
// reduced motion the child is shown alone.
class PulseHighlight : public QWidget
{
    Q_OBJECT
public:
    static constexpr int halfCycleMs = 1000;
    static constexpr qreal radius = 24;

    explicit PulseHighlight(QWidget *child, QWidget *parent = nullptr);

    QWidget *child() const { return m_child; }
    qreal value() const { return m_value; }
    bool isPulsing() const { return m_animation.state() == QAbstractAnimation::Running; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void sync();

    QWidget *m_child;
    ShadowLayer *m_glow;
    QVariantAnimation m_animation;
    qreal m_value = 0;
};

} // namespace shell

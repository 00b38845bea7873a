#pragma once

#include "shell/Enums.h"

#include <QVariantAnimation>
#include <QWidget>

namespace shell {

// ScrollHintDirection lives in Enums.h with the other shared enumerations.

// A shaded strip along one edge with a large red arrow in a pulsing halo, telling that there is
// more to scroll that way. It fades in and out with its visible flag and never takes the pointer.
class ScrollEdgeArrow : public QWidget
{
    Q_OBJECT
public:
    static constexpr int stripThickness = 44;

    ScrollEdgeArrow(ScrollHintDirection direction, bool visible = false,
                    QWidget *parent = nullptr);

    ScrollHintDirection direction() const { return m_direction; }
    bool isArrowVisible() const { return m_visible; }
    void setArrowVisible(bool visible);
    qreal opacity() const { return m_opacity; }
    bool isHaloRunning() const { return m_halo.state() == QAbstractAnimation::Running; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void syncHalo();

    ScrollHintDirection m_direction;
    bool m_visible;
    qreal m_opacity;
    qreal m_haloValue = 0;
    QVariantAnimation m_fade;
    QVariantAnimation m_halo;
};

} // namespace shell

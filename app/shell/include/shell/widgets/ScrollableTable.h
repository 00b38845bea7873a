#pragma once

#include <QWidget>

#include <functional>

class QScrollArea;
class QScrollBar;

namespace shell {

class ScrollEdgeArrow;

// Wheel notches as a scroll distance in pixels: the horizontal part when there is one, else the
// vertical part; positive scrolls toward the end. Zero when the wheel did not move.
qreal wheelScrollDelta(QPoint angleDelta, qreal pixelsPerNotch);

// Content that scrolls sideways, with an always-visible scroll bar, mouse-wheel scrolling turned
// sideways (a trackpad is left alone), and an arrow at each edge while there is more that way.
class ScrollableTable : public QWidget
{
    Q_OBJECT
public:
    // Receives the table (as parent to be) and its horizontal scroll controller.
    using Builder = std::function<QWidget *(QWidget *context, QScrollBar *controller)>;

    explicit ScrollableTable(Builder builder, QWidget *parent = nullptr);

    QScrollBar *controller() const;
    QScrollArea *scrollArea() const { return m_area; }
    bool leftArrowVisible() const { return m_left; }
    bool rightArrowVisible() const { return m_right; }
    ScrollEdgeArrow *leftArrow() const { return m_leftArrow; }
    ScrollEdgeArrow *rightArrow() const { return m_rightArrow; }
    // How many times the arrow flags changed (each change rebuilds the overlays once).
    int arrowRebuilds() const { return m_rebuilds; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void arrowFlagsChanged(bool left, bool right);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void scheduleArrowUpdate();
    void updateArrows();
    void placeArrows();

    QScrollArea *m_area;
    QWidget *m_content = nullptr;
    ScrollEdgeArrow *m_leftArrow;
    ScrollEdgeArrow *m_rightArrow;
    bool m_left = false;
    bool m_right = false;
    bool m_pending = false;
    int m_rebuilds = 0;
};

} // namespace shell

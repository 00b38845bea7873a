#pragma once

// The vertical scroll frame of the set-up wizard's pages: an arrow over the top edge while
// there is content above, one over the bottom edge while there is content below, and one call
// of the end handler, with true, the first time the bottom is reached (at once, after the first
// layout, for a page that fits). The wizard makes a fresh frame for every step, so each step
// reports once.

#include <QWidget>

#include <functional>

class QScrollArea;
class QScrollBar;

namespace shell {
class ScrollEdgeArrow;
}

namespace onboarding {

class ScrollEdgeArrows : public QWidget
{
    Q_OBJECT
public:
    using EndHandler = std::function<void(bool)>;

    // Takes the child.
    ScrollEdgeArrows(QWidget *child, EndHandler onEnd, QWidget *parent = nullptr);

    QScrollArea *scrollArea() const { return m_area; }
    QScrollBar *controller() const;
    QWidget *child() const { return m_child; }
    bool showUp() const { return m_showUp; }
    bool showDown() const { return m_showDown; }
    bool endReported() const { return m_endReported; }
    // How often the arrows changed (a redraw each time).
    int arrowChanges() const { return m_arrowChanges; }

    // Recomputes the arrows and reports the end (run after every scroll and layout change).
    void updateVisibilityAndNotifyEnd();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void scheduleUpdate();
    void placeArrows();

    QScrollArea *m_area;
    QWidget *m_child;
    EndHandler m_onEnd;
    shell::ScrollEdgeArrow *m_up;
    shell::ScrollEdgeArrow *m_down;
    bool m_showUp = false;
    bool m_showDown = false;
    bool m_endReported = false;
    bool m_pending = false;
    int m_arrowChanges = 0;
};

} // namespace onboarding

#pragma once

#include <QWidget>

#include <functional>

namespace shell {

class PressAnimator;

// A rounded, ink-responsive area around a child: tapping (click, or Space / Enter when focused)
// calls the on-tap callback; while pressed the content is drawn at 0.97. Without a callback the
// card is inert: no hover, no focus, no taps.
class PressableCard : public QWidget
{
    Q_OBJECT
public:
    explicit PressableCard(QWidget *child = nullptr, std::function<void()> onTap = {},
                           QWidget *parent = nullptr);

    void setChild(QWidget *child);
    QWidget *child() const { return m_child; }
    void setOnTap(std::function<void()> onTap);
    bool isTappable() const { return static_cast<bool>(m_onTap); }
    bool isPressed() const { return m_pressed; }
    void setRadius(qreal radius);
    // Draws ink in this colour (the primary colour by default).
    void setInkColour(const QColor &colour);

    // Taps as a click would.
    void tap();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void setPressed(bool pressed);

    QWidget *m_child = nullptr;
    std::function<void()> m_onTap;
    PressAnimator *m_press;
    bool m_pressed = false;
    bool m_hovered = false;
    qreal m_radius = 14;
    QColor m_ink;
};

} // namespace shell

#pragma once

#include <QVariantAnimation>
#include <QWidget>

#include <functional>

namespace shell {

class PressAnimator;
class ShadowLayer;

// A pill that is either selected (gradient, soft shadow) or not (tinted, outlined). Tapping reports
// the opposite of the current state through the on-change callback; the owner sets the new state.
class SelectableChip : public QWidget
{
    Q_OBJECT
public:
    using OnChanged = std::function<void(bool)>;

    explicit SelectableChip(const QString &label, bool selected = false, OnChanged onChanged = {},
                            QWidget *parent = nullptr);

    QString label() const { return m_label; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    void setOnChanged(OnChanged onChanged);
    bool isPressed() const { return m_pressed; }
    // 0 not selected .. 1 selected, animated between the looks.
    qreal selection() const { return m_selection; }

    void tap();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void setPressed(bool pressed);
    QFont labelFont() const;

    QString m_label;
    bool m_selected;
    OnChanged m_onChanged;
    bool m_pressed = false;
    bool m_hovered = false;
    qreal m_selection;
    QVariantAnimation m_change;
    PressAnimator *m_press;
    ShadowLayer *m_shadow;
};

} // namespace shell

#pragma once

#include <QColor>
#include <QVariantAnimation>
#include <QWidget>

namespace shell {

// An indeterminate progress indicator: a three-quarter arc turning in a square of the given
// side, drawn with a round-capped stroke in the theme's primary colour. It turns only while
// shown (still under reduced motion, where a frozen arc would read as stuck).
class ProgressSpinner : public QWidget
{
    Q_OBJECT
public:
    explicit ProgressSpinner(int side = 24, qreal stroke = 2, QWidget *parent = nullptr);

    int side() const { return m_side; }
    qreal stroke() const { return m_stroke; }
    bool isTurning() const { return m_turn.state() == QAbstractAnimation::Running; }

    QSize sizeHint() const override { return {m_side, m_side}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    int m_side;
    qreal m_stroke;
    qreal m_angle = 0;
    QVariantAnimation m_turn;
};

} // namespace shell

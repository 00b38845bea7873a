#pragma once

#include <QWidget>

namespace shell {

// The start-up check badge, 60 x 60: an expanding, fading ring (ring progress r) behind a disc
// that pops in (pop progress p).
void paintIntroBadge(QPainter &painter, const QRectF &box, qreal ring, qreal pop);

class IntroBadge : public QWidget
{
    Q_OBJECT
public:
    explicit IntroBadge(QWidget *parent = nullptr);

    void setProgress(qreal ring, qreal pop);
    QSize sizeHint() const override { return {60, 60}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_ring = 0;
    qreal m_pop = 0;
};

} // namespace shell

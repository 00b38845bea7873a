#pragma once

#include "shell/theme/ReceiptLogoPainter.h"

#include <QWidget>

namespace shell {

// A green disc with the gradient, soft shadows and a white check: the "done" badge of the marks.
void paintCheckDisc(QPainter &painter, const QRectF &disc, qreal iconSize);

// The product mark at width a (height 1.1·a) with all four bars and the check badge over its
// lower right, which reaches 0.053·a past the mark's right edge.
class AppLogo : public QWidget
{
    Q_OBJECT
public:
    explicit AppLogo(qreal width = 48, QWidget *parent = nullptr);

    qreal logoWidth() const { return m_width; }
    void setLogoWidth(qreal width);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRectF discRect() const;
    void syncShadow();

    qreal m_width;
    ReceiptLogoPainter m_mark;
};

} // namespace shell

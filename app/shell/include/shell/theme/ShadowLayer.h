#pragma once

#include "shell/theme/Colours.h"

#include <QMarginsF>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

namespace shell {

// Soft shadows that reach past a control's edges. A widget cannot paint outside its own
// rectangle, so the shadows live in this transparent sibling, stacked just under the control and
// following its geometry and visibility; it never takes the pointer.
class ShadowLayer : public QWidget
{
    Q_OBJECT
public:
    // Asked at every paint, so the shadows can follow the control's state.
    using Source = std::function<std::vector<BoxShadow>()>;

    // The shape is the control's rectangle less `inset`, with corner radius `radius` (below 0: a
    // pill). With `outsideOnly` the layer leaves the control's own rectangle alone (for controls
    // that paint the inner part of their shadow themselves).
    static ShadowLayer *attach(QWidget *control, Source source, qreal radius,
                               QMarginsF inset = {}, bool outsideOnly = false);
    static ShadowLayer *of(const QWidget *control);
    // Parts the layer from its control at once and deletes it later: a style change walks the
    // parent's children from a copied list, so deleting a sibling there would leave it dangling.
    static void release(QWidget *control);
    ~ShadowLayer() override;

    // The control is drawn at this scale about its centre; the shadows follow.
    void setControlScale(qreal scale);
    // The source's answer changed.
    void refresh();
    QWidget *control() const { return m_control; }
    // The shape in the control's coordinates, at the current scale.
    QRectF shapeInControl() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ShadowLayer(QWidget *control, Source source, qreal radius, QMarginsF inset, bool outsideOnly);
    void adoptParent();
    void follow();

    QPointer<QWidget> m_control;
    Source m_source;
    qreal m_radius;
    QMarginsF m_inset;
    bool m_outsideOnly;
    qreal m_scale = 1.0;
    QMarginsF m_reach;
};

} // namespace shell

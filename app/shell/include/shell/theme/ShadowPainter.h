#pragma once

#include "shell/theme/Colours.h"

#include <QMarginsF>
#include <QPainter>
#include <QRectF>

#include <vector>

namespace shell {

// Paints soft shadows of a rounded rectangle. Blurred masks are cached by size, radius and blur,
// so steady repaints (hover, animations of other values) cost one image draw per shadow.
namespace shadows {

// Paints one shadow of the rounded rectangle `shape` (corner radius `radius`).
void paint(QPainter &painter, const QRectF &shape, qreal radius, const BoxShadow &shadow);

// Paints every shadow in order (the first is painted first, so the last lies on top).
void paint(QPainter &painter, const QRectF &shape, qreal radius,
           const std::vector<BoxShadow> &shadows);

// How far the shadows reach beyond the shape on each side.
QMarginsF extent(const std::vector<BoxShadow> &shadows);

// Standard deviation of the Gaussian for a blur radius.
qreal sigmaForBlur(qreal blurRadius);

} // namespace shadows

} // namespace shell

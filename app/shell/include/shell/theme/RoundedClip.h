#pragma once

// Keeps a widget's painting inside a rounded rectangle of its own size (for content that sits in
// a frame with rounded corners and would otherwise show square corners over the border).

class QWidget;

namespace shell {

// From now on, whenever `widget` is resized; the clip goes with the widget.
void clipToRoundedRect(QWidget *widget, double radius);

} // namespace shell

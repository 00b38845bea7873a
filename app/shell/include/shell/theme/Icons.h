#pragma once

// The few line icons the shared controls draw themselves, as paths in a 24 x 24 box, so they
// scale cleanly and take any colour.

#include <QColor>
#include <QIcon>
#include <QPainterPath>
#include <QRectF>

class QPainter;

namespace shell {

enum class IconShape {
    Check,
    CheckCircle,
    CircleOutline,
    ArrowUp,
    ArrowDown,
    ArrowLeft,
    ArrowRight,
    Login,    // an arrow entering a door: signing in
    Refresh,  // a circling arrow: try again
    CloudOff, // a struck-through cloud: the workspace could not be reached
    Copy,     // two overlapping sheets: copy to the clipboard
    Share,    // three joined nodes: share or download
    Close,    // a diagonal cross: close the view
    Pencil,   // a slanted pencil: rename or edit
    Bin,      // a bin with its lid: delete
    Sparkle,    // a four-pointed star with a small one: the Receipt Assistant's suggestions
    Storefront, // a shop front under an awning: what a merchant usually holds
    FuelPump,   // a fuel pump with its hose: a partial total
    Search,     // a magnifying glass: review what was found
    Restart,    // an arrow circling back: start again
    MoreVertical, // three stacked dots: more actions
    Table,        // a ruled grid: a spreadsheet
    Plus,         // a cross of two strokes: add
    Mouse,        // a computer mouse: what the pointer can do
    Upload,       // an arrow rising out of a tray: bring a file in
    Camera,       // a camera body with its lens: take a photo
    SkipNext,     // a play mark against a bar: on to the next one
};

QPainterPath iconPath(IconShape shape);
void paintIcon(QPainter &painter, IconShape shape, const QRectF &box, const QColor &colour);
// An icon of the shape in one colour, for controls that take a QIcon.
QIcon makeIcon(IconShape shape, const QColor &colour, int size = 24);

// The icon of that name in the Material Icons set ("directions_car", "print", "bug_report"), in
// one colour, drawn from the set's font as this computer has it installed (Debian's
// fonts-material-design-icons-iconfont). Null when the font is not installed or holds no icon of
// that name: callers keep a fallback of their own.
QIcon namedIcon(const QString &name, const QColor &colour, int size = 24);
bool hasNamedIcon(const QString &name);

} // namespace shell

#pragma once

// The product mark: a receipt outline with a zigzag top edge and four line-item bars.

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QRectF>

#include <array>

class QPainter;

namespace shell {

using BarProgress = std::array<qreal, 4>;

inline constexpr BarProgress fullBars{1.0, 1.0, 1.0, 1.0};

// Design units: the mark is drawn from the path below in a 424 x 466 box at (44, 23).
inline constexpr qreal receiptDesignWidth = 424;
inline constexpr qreal receiptDesignHeight = 466;

// The outline with its two inner holes (non-zero fill), in design units.
QPainterPath receiptOutlinePath();
// Bar i (0..3) at full height, in design units.
QRectF receiptBarRect(int index);

// Paints the mark into `box`. Bars with progress 0 (after clamping to 0..1) are skipped.
void paintReceiptMark(QPainter &painter, const QRectF &box, const QColor &colour,
                      const BarProgress &bars);

// Keeps the painted mark and paints again only when the size, colour or a bar changes.
class ReceiptLogoPainter
{
public:
    void setColour(const QColor &colour);
    void setBars(const BarProgress &bars);
    const QColor &colour() const { return m_colour; }
    const BarProgress &bars() const { return m_bars; }

    void paint(QPainter &painter, const QRectF &box);

    // How many times the mark has been rendered (not merely drawn from the cache).
    int renderCount() const { return m_renders; }

private:
    QColor m_colour;
    BarProgress m_bars = fullBars;
    QImage m_cache;
    QSizeF m_cacheSize;
    bool m_dirty = true;
    int m_renders = 0;
};

} // namespace shell

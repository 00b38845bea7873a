#pragma once

// What the page layout and the page rendering share: the A4 page in points, the type and
// colours, and the canvas that draws or, with no painter, only measures.

#include "invoicing/documents/DocumentTemplates.h"

#include <QAbstractTextDocumentLayout>
#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <optional>

namespace invoicing::pagedraw {

inline constexpr double kPageWidth = 595.2756;
inline constexpr double kPageHeight = 841.8898;
inline constexpr double kModernBottomPadding = 36;
inline constexpr double kBleed = 2; // how far the background reaches past the page edges
inline constexpr double kBaseSize = 10.0;
// The least space kept between the business-name block and the title beside it.
inline constexpr double kHeaderGap = 16.0;
inline const QColor kLabelGrey(0x75, 0x75, 0x75);
inline const QColor kLightLabelGrey(0x9E, 0x9E, 0x9E);
inline const QColor kMinimalBillToGrey(0x61, 0x61, 0x61);
inline const QColor kZebra(0xF5, 0xF5, 0xF5);
inline const QColor kWhite(0xFF, 0xFF, 0xFF);
inline const QColor kStampRed(0xF4, 0x43, 0x36);


struct Style
{
    double size = kBaseSize;
    bool bold = false;
    QColor colour;
    bool underline = false;
};

// Draws, or with no painter only measures, so one layout pass can size the page first.
class Canvas
{
public:
    Canvas(QPainter *painter, QPaintDevice *metrics) : m_painter(painter), m_metrics(metrics) {}

    bool drawing() const { return m_painter != nullptr; }
    QPainter *painter() const { return m_painter; }

    QFont font(const Style &s) const
    {
        QFont f;
        f.setPointSizeF(s.size);
        f.setBold(s.bold);
        f.setUnderline(s.underline);
        return f;
    }

    double lineHeight(const Style &s) const { return QFontMetricsF(font(s), m_metrics).height(); }

    // Height of the text wrapped to width; an empty text takes no space.
    double height(const Style &s, const QString &text, double width) const
    {
        if (text.isEmpty())
            return 0;
        return wrap(s, text, 0, 0, width, Qt::AlignLeft, false);
    }

    // Natural width of the longest line.
    double width(const Style &s, const QString &text) const
    {
        const QFontMetricsF fm(font(s), m_metrics);
        double w = 0;
        for (const QString &line : text.split(QLatin1Char('\n')))
            w = std::max(w, fm.horizontalAdvance(line));
        return std::ceil(w) + 1;
    }

    double text(const Style &s, const QString &text, double x, double y, double w,
                Qt::Alignment align = Qt::AlignLeft)
    {
        if (text.isEmpty())
            return 0;
        return wrap(s, text, x, y, w, align, m_painter != nullptr);
    }

    void fill(const QRectF &r, const QColor &c)
    {
        if (m_painter)
            m_painter->fillRect(r, c);
    }

    // A horizontal rule centred in a 16 pt strip; returns the strip height.
    double rule(double x, double y, double w, double thickness, const QColor &c)
    {
        fill(QRectF(x, y + 8 - thickness / 2, w, thickness), c);
        return 16;
    }

private:
    // Lines break at word boundaries, and inside a word wider than the whole line (a part
    // number, a web address), so no text runs past its box or is cut off at its edge.
    double wrap(const Style &s, const QString &text, double x, double y, double width,
                Qt::Alignment align, bool draw) const
    {
        const QFont f = font(s);
        QTextOption option(align & Qt::AlignHorizontal_Mask);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        if (draw) {
            m_painter->setFont(f);
            m_painter->setPen(s.colour);
        }
        double h = 0;
        for (const QString &paragraph : text.split(QLatin1Char('\n'))) {
            QTextLayout layout(paragraph, f, m_metrics);
            layout.setTextOption(option);
            layout.beginLayout();
            for (QTextLine line = layout.createLine(); line.isValid();
                 line = layout.createLine()) {
                line.setLineWidth(std::max(1.0, width));
                line.setPosition(QPointF(0, h));
                h += line.height();
            }
            layout.endLayout();
            if (draw)
                layout.draw(m_painter, QPointF(x, y));
        }
        return h;
    }

    QPainter *m_painter;
    QPaintDevice *m_metrics;
};

// Room kept free below the content: the bottom margin, or for modern (whose band runs to the
// page edges, so it has no margins) the 36 pt bottom padding of the rest of the page.
double bottomSpace(InvoiceTemplate t);

// The whole page's content; gives the bottom of what it laid out.
double layoutPage(Canvas &cv, const InvoicePdfContent &c, InvoiceTemplate t, double scale);

void drawPaidStamp(QPainter &p, InvoiceTemplate t);

} // namespace invoicing::pagedraw

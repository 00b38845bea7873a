/*
 * Draws text over a limited number of lines and ends the last one with an ellipsis if the text
 * does not fit. layoutLines() does the breaking for both heightForWidth() and paintEvent(), so the
 * measured height and the painted lines agree for the same width. Nothing is cached; each call
 * lays the text out again from the current font.
 */
#include "shell/widgets/ElidedLabel.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace shell {

ElidedLabel::ElidedLabel(const QString &text, int maxLines, QWidget *parent)
    : QWidget(parent), m_text(text), m_maxLines(std::max(1, maxLines))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void ElidedLabel::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    updateGeometry();
    update();
}

void ElidedLabel::setColour(const QColor &colour)
{
    m_colour = colour;
    update();
}

void ElidedLabel::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

QStringList ElidedLabel::layoutLines(qreal width) const
{
    QStringList lines;
    if (m_text.isEmpty() || width <= 0)
        return lines;
    const QFontMetricsF metrics(font());
    QTextLayout layout(m_text, font());
    QTextOption option;
    option.setWrapMode(m_maxLines > 1 ? QTextOption::WrapAtWordBoundaryOrAnywhere
                                      : QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    while (lines.size() < m_maxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // The width must be set before the line's length is read, since it decides how many
        // characters the line takes.
        line.setLineWidth(width);
        const QString rest = m_text.mid(line.textStart());
        // With two lines allowed, the first is kept as broken and the second receives all the
        // remaining text. simplified() turns line breaks and runs of spaces in it into single
        // spaces.
        if (lines.size() == m_maxLines - 1) {
            // The last allowed line takes everything left, cut to fit.
            lines << metrics.elidedText(rest.simplified(), Qt::ElideRight, width);
            break;
        }
        lines << m_text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

QSize ElidedLabel::sizeHint() const
{
    const QFontMetricsF metrics(font());
    // Text 1000 pixels wide is capped at 480 and the height is then worked out for that width; the
    // extra pixel leaves room for rounding.
    const qreal w = std::min<qreal>(metrics.horizontalAdvance(m_text) + 1, 480);
    return QSize(static_cast<int>(std::ceil(w)), heightForWidth(static_cast<int>(std::ceil(w))));
}

QSize ElidedLabel::minimumSizeHint() const
{
    const QFontMetricsF metrics(font());
    // Three ellipses by one line is enough, so a layout can squeeze the label far below its text
    // width.
    return QSize(static_cast<int>(std::ceil(metrics.horizontalAdvance(QStringLiteral("…")) * 3)),
                 static_cast<int>(std::ceil(metrics.height())));
}

int ElidedLabel::heightForWidth(int width) const
{
    const QFontMetricsF metrics(font());
    // Empty text still takes the height of one line, so a row does not collapse.
    const int lines = std::max<int>(1, static_cast<int>(layoutLines(width).size()));
    return static_cast<int>(std::ceil(metrics.height() * lines));
}

void ElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(m_colour.isValid() ? m_colour : palette().color(QPalette::WindowText));
    const QFontMetricsF metrics(font());
    const QStringList lines = layoutLines(width());
    const qreal block = metrics.height() * lines.size();
    qreal y = 0;
    // A block of 40 in a height of 60 starts at 10 when centred and at 20 when aligned to the
    // bottom; otherwise it starts at the top.
    if (m_alignment & Qt::AlignVCenter)
        y = (height() - block) / 2;
    else if (m_alignment & Qt::AlignBottom)
        y = height() - block;
    const Qt::Alignment horizontal = m_alignment & Qt::AlignHorizontal_Mask;
    for (const QString &line : lines) {
        painter.drawText(QRectF(0, y, width(), metrics.height()),
                         horizontal | Qt::AlignVCenter, line);
        y += metrics.height();
    }
}

} // namespace shell

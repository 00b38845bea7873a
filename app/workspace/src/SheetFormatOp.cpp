/*
 * Turns formatting operations into the JSON requests of the Google Sheets batchUpdate call.
 * formattingBatches walks the operations in order, formatRequests runs a RequestBuilder over each
 * variant, and the helpers at the top assemble the nested objects that it appends. Rows and
 * columns arrive counted from 1 with both ends included, and leave as zero-based indexes with the
 * end excluded. Several operations over an empty range give no request, and a sheet left with none
 * gets no batch.
 */
#include "workspace/SheetFormatOp.h"

#include <QStringList>

#include <algorithm>

namespace workspace {

namespace {

const QString kRepeatCell = QStringLiteral("repeatCell");

// Sheets takes each colour channel as a fraction from 0 to 1, so 8-bit values are divided by 255:
// 87 becomes about 0.341.
QJsonObject bandColour()
{
    return sheetsColour(87.0 / 255.0, 190.0 / 255.0, 254.0 / 255.0);
}

QJsonObject navyColour()
{
    return sheetsColour(16.0 / 255.0, 42.0 / 255.0, 67.0 / 255.0);
}

QJsonObject whiteColour()
{
    return sheetsColour(1.0, 1.0, 1.0);
}

// The ColorStyle fields of Sheets take a wrapper that holds an RGB or a theme colour, not a bare
// colour object.
QJsonObject colourStyle(const QJsonObject &colour)
{
    QJsonObject style;
    style.insert(QStringLiteral("rgbColor"), colour);
    return style;
}

// Only the starts are shifted, since an inclusive end counted from 1 equals an exclusive end
// counted from 0. Rows 2 to 5 give startRowIndex 1 and endRowIndex 5, which is four rows.
QJsonObject gridRange(qint64 sheetId, int firstRow, int lastRow, int firstColumn, int lastColumn)
{
    QJsonObject range;
    range.insert(QStringLiteral("sheetId"), sheetId);
    range.insert(QStringLiteral("startRowIndex"), firstRow - 1);
    range.insert(QStringLiteral("endRowIndex"), lastRow);
    range.insert(QStringLiteral("startColumnIndex"), firstColumn - 1);
    range.insert(QStringLiteral("endColumnIndex"), lastColumn);
    return range;
}

QJsonObject wrap(const QString &kind, const QJsonObject &body)
{
    QJsonObject request;
    request.insert(kind, body);
    return request;
}

// The mask decides what Sheets writes: a field named in it but absent from format is reset, and a
// field set in format but not named is ignored. Format and mask must therefore change together.
QJsonObject repeatCell(const QJsonObject &range, const QJsonObject &format, const QString &mask)
{
    QJsonObject cell;
    cell.insert(QStringLiteral("userEnteredFormat"), format);
    QJsonObject body;
    body.insert(QStringLiteral("range"), range);
    body.insert(QStringLiteral("cell"), cell);
    body.insert(QStringLiteral("fields"), mask);
    return wrap(kRepeatCell, body);
}

// Start and end go out unchanged, so callers must already pass zero-based indexes with the end
// excluded.
QJsonObject dimensionRange(qint64 sheetId, const char *dimension, int start, int end)
{
    QJsonObject range;
    range.insert(QStringLiteral("sheetId"), sheetId);
    range.insert(QStringLiteral("dimension"), QString::fromLatin1(dimension));
    range.insert(QStringLiteral("startIndex"), start);
    range.insert(QStringLiteral("endIndex"), end);
    return range;
}

// The index counts from 1 and names a single row or column: 3 becomes the range 2 to 3, which
// holds just the third.
QJsonObject pixelSize(qint64 sheetId, const char *dimension, int index, int pixels)
{
    QJsonObject properties;
    properties.insert(QStringLiteral("pixelSize"), pixels);
    QJsonObject body;
    body.insert(QStringLiteral("range"), dimensionRange(sheetId, dimension, index - 1, index));
    body.insert(QStringLiteral("properties"), properties);
    body.insert(QStringLiteral("fields"), QStringLiteral("pixelSize"));
    return wrap(QStringLiteral("updateDimensionProperties"), body);
}

QJsonObject autoResize(qint64 sheetId, const char *dimension, int start, int end)
{
    QJsonObject body;
    body.insert(QStringLiteral("dimensions"), dimensionRange(sheetId, dimension, start, end));
    return wrap(QStringLiteral("autoResizeDimensions"), body);
}

QJsonObject thickBorder()
{
    QJsonObject border;
    border.insert(QStringLiteral("style"), QStringLiteral("SOLID_THICK"));
    return border;
}

bool nonEmpty(int firstRow, int lastRow, int firstColumn, int lastColumn)
{
    return lastRow >= firstRow && lastColumn >= firstColumn;
}

// Visitor with an overload for each operation kind; a kind without one fails to compile. Both
// members are references, so a builder must not outlive the colour and array it was made with. The
// overloads can be const and still append, because the array belongs to the caller.
struct RequestBuilder
{
    const QColor &accent;
    QJsonArray &out;

    void operator()(const HideGridlinesOp &op) const
    {
        QJsonObject grid;
        grid.insert(QStringLiteral("hideGridlines"), true);
        QJsonObject properties;
        properties.insert(QStringLiteral("sheetId"), op.sheetId);
        properties.insert(QStringLiteral("gridProperties"), grid);
        QJsonObject body;
        body.insert(QStringLiteral("properties"), properties);
        // Naming just the nested field leaves the sheet's other grid properties, such as its row
        // count and frozen rows, as they are.
        body.insert(QStringLiteral("fields"), QStringLiteral("gridProperties.hideGridlines"));
        out.append(wrap(QStringLiteral("updateSheetProperties"), body));
    }

    void operator()(const BottomBorderOp &op) const
    {
        QJsonObject borders;
        borders.insert(QStringLiteral("bottom"), thickBorder());
        QJsonObject format;
        format.insert(QStringLiteral("borders"), borders);
        out.append(repeatCell(gridRange(op.sheetId, op.row, op.row, 1, op.lastColumn), format,
                              QStringLiteral("userEnteredFormat.borders.bottom")));
    }

    void operator()(const TextFormatOp &op) const
    {
        if (!nonEmpty(op.firstRow, op.lastRow, op.firstColumn, op.lastColumn))
            return;
        QJsonObject text;
        // The list grows along with text, so the mask names exactly the fields that are set. With
        // bold on and underline off it reads userEnteredFormat.textFormat(fontSize,bold), and
        // underline keeps whatever the cell had instead of being switched off.
        QStringList names{QStringLiteral("fontSize")};
        text.insert(QStringLiteral("fontSize"), op.fontSize);
        if (op.bold) {
            text.insert(QStringLiteral("bold"), true);
            names.append(QStringLiteral("bold"));
        }
        if (op.underline) {
            text.insert(QStringLiteral("underline"), true);
            names.append(QStringLiteral("underline"));
        }
        QJsonObject format;
        format.insert(QStringLiteral("textFormat"), text);
        out.append(repeatCell(
            gridRange(op.sheetId, op.firstRow, op.lastRow, op.firstColumn, op.lastColumn), format,
            QStringLiteral("userEnteredFormat.textFormat(") + names.join(QLatin1Char(','))
                + QLatin1Char(')')));
    }

    void operator()(const ColumnWidthOp &op) const
    {
        out.append(pixelSize(op.sheetId, "COLUMNS", op.column, op.pixelWidth));
    }

    void operator()(const RowHeightOp &op) const
    {
        out.append(pixelSize(op.sheetId, "ROWS", op.row, op.pixelHeight));
    }

    void operator()(const MergeCellsOp &op) const
    {
        if (!nonEmpty(op.firstRow, op.lastRow, op.firstColumn, op.lastColumn))
            return;
        QJsonObject body;
        body.insert(QStringLiteral("mergeType"), QStringLiteral("MERGE_ALL"));
        body.insert(QStringLiteral("range"), gridRange(op.sheetId, op.firstRow, op.lastRow,
                                                       op.firstColumn, op.lastColumn));
        out.append(wrap(QStringLiteral("mergeCells"), body));
    }

    void operator()(const BackgroundFillOp &op) const
    {
        if (!nonEmpty(op.firstRow, op.lastRow, op.firstColumn, op.lastColumn))
            return;
        QJsonObject format;
        format.insert(QStringLiteral("backgroundColorStyle"), colourStyle(bandColour()));
        out.append(repeatCell(
            gridRange(op.sheetId, op.firstRow, op.lastRow, op.firstColumn, op.lastColumn), format,
            QStringLiteral("userEnteredFormat.backgroundColorStyle")));
    }

    // The mask names textRotation although the format has no value for it, so Sheets clears a
    // rotation set earlier. textFormat is named as a whole, which also resets italic, underline
    // and the like.
    void operator()(const HeaderRowStyleOp &op) const
    {
        QJsonObject text;
        text.insert(QStringLiteral("bold"), true);
        text.insert(QStringLiteral("fontSize"), op.fontSize);
        text.insert(QStringLiteral("foregroundColorStyle"), colourStyle(whiteColour()));
        QJsonObject format;
        format.insert(QStringLiteral("backgroundColorStyle"), colourStyle(navyColour()));
        format.insert(QStringLiteral("textFormat"), text);
        format.insert(QStringLiteral("horizontalAlignment"), QStringLiteral("CENTER"));
        format.insert(QStringLiteral("verticalAlignment"), QStringLiteral("MIDDLE"));
        format.insert(QStringLiteral("wrapStrategy"), QStringLiteral("CLIP"));
        out.append(repeatCell(
            gridRange(op.sheetId, op.firstRow, op.lastRow, op.firstColumn, op.lastColumn), format,
            QStringLiteral("userEnteredFormat(backgroundColorStyle,textFormat,textRotation,"
                           "horizontalAlignment,verticalAlignment,wrapStrategy)")));
    }

    void operator()(const PercentFormatOp &op) const
    {
        QJsonObject number;
        number.insert(QStringLiteral("type"), QStringLiteral("PERCENT"));
        number.insert(QStringLiteral("pattern"), QStringLiteral("0.##%"));
        QJsonObject format;
        format.insert(QStringLiteral("numberFormat"), number);
        // Each column gets its own request, so the columns need not be adjacent and an empty list
        // adds nothing. The percent format shows the stored value times 100: 0.125 reads as 12.5%.
        for (const int column : op.columns)
            out.append(repeatCell(gridRange(op.sheetId, op.row, op.row, column, column), format,
                                  QStringLiteral("userEnteredFormat.numberFormat")));
    }

    void operator()(const HorizontalAlignOp &op) const
    {
        if (!nonEmpty(op.firstRow, op.lastRow, op.firstColumn, op.lastColumn))
            return;
        QJsonObject format;
        // Any alignment other than left goes out as RIGHT, so a further enum value would need its
        // own case here.
        format.insert(QStringLiteral("horizontalAlignment"), op.alignment == CellAlignment::left
                                                                 ? QStringLiteral("LEFT")
                                                                 : QStringLiteral("RIGHT"));
        out.append(repeatCell(
            gridRange(op.sheetId, op.firstRow, op.lastRow, op.firstColumn, op.lastColumn), format,
            QStringLiteral("userEnteredFormat.horizontalAlignment")));
    }

    void operator()(const RowDimensionsOp &op) const
    {
        if (op.lastRow < op.firstRow)
            return;
        // This range does not pass through gridRange, so the start is shifted here: rows 4 to 6
        // become 3 to 6.
        out.append(autoResize(op.sheetId, "ROWS", op.firstRow - 1, op.lastRow));
    }

    void operator()(const ColumnDimensionsOp &op) const
    {
        out.append(autoResize(op.sheetId, "COLUMNS", 0, op.columnCount));
    }

    void operator()(const ThickGridOp &op) const
    {
        if (op.lastRow < op.firstRow)
            return;
        QJsonObject borders;
        for (const char *side : {"top", "bottom", "left", "right"})
            borders.insert(QString::fromLatin1(side), thickBorder());
        QJsonObject format;
        format.insert(QStringLiteral("borders"), borders);
        // The format applies to every cell of the range, so the four sides also draw the lines
        // between cells, not just the outline.
        out.append(repeatCell(gridRange(op.sheetId, op.firstRow, op.lastRow, 1, op.lastColumn),
                              format, QStringLiteral("userEnteredFormat.borders")));
    }

    // Rows alternate between white and a pale tint of the accent. Sheets refuses banding that
    // overlaps existing banding, so older banding on these rows has to be gone before the request
    // runs.
    void operator()(const BandingOp &op) const
    {
        if (op.lastRow < op.firstRow)
            return;
        QJsonObject rowProperties;
        rowProperties.insert(QStringLiteral("firstBandColorStyle"), colourStyle(whiteColour()));
        rowProperties.insert(QStringLiteral("secondBandColorStyle"),
                             colourStyle(lightenColour(accent)));
        QJsonObject banded;
        banded.insert(QStringLiteral("range"),
                      gridRange(op.sheetId, op.firstRow, op.lastRow, 1, op.lastColumn));
        banded.insert(QStringLiteral("rowProperties"), rowProperties);
        QJsonObject body;
        body.insert(QStringLiteral("bandedRange"), banded);
        out.append(wrap(QStringLiteral("addBanding"), body));
    }

    // Sorting a copy puts neighbouring columns side by side, and the loop then sends one request
    // for each run of consecutive numbers. Columns 7, 3, 4, 5 become 3, 4, 5, 7 and give two
    // requests: 3 to 5, and 7.
    void operator()(const RotatedHeaderOp &op) const
    {
        QList<int> columns = op.columns;
        std::sort(columns.begin(), columns.end());
        QJsonObject rotation;
        rotation.insert(QStringLiteral("angle"), 45);
        QJsonObject format;
        format.insert(QStringLiteral("textRotation"), rotation);
        format.insert(QStringLiteral("wrapStrategy"), QStringLiteral("OVERFLOW_CELL"));
        qsizetype i = 0;
        while (i < columns.size()) {
            qsizetype j = i;
            while (j + 1 < columns.size() && columns[j + 1] == columns[j] + 1)
                ++j;
            out.append(repeatCell(gridRange(op.sheetId, op.row, op.row, columns[i], columns[j]),
                                  format,
                                  QStringLiteral("userEnteredFormat.textRotation,"
                                                 "userEnteredFormat.wrapStrategy")));
            i = j + 1;
        }
    }

    // textRotation is listed without a value here as well, so the band wipes any rotation in the
    // row. A RotatedHeaderOp for the same row must come later to keep its angle.
    void operator()(const HeaderBandOp &op) const
    {
        QJsonObject text;
        text.insert(QStringLiteral("bold"), true);
        QJsonObject format;
        format.insert(QStringLiteral("backgroundColorStyle"), colourStyle(bandColour()));
        format.insert(QStringLiteral("textFormat"), text);
        format.insert(QStringLiteral("horizontalAlignment"), QStringLiteral("CENTER"));
        format.insert(QStringLiteral("verticalAlignment"), QStringLiteral("BOTTOM"));
        format.insert(QStringLiteral("wrapStrategy"), QStringLiteral("OVERFLOW_CELL"));
        out.append(repeatCell(gridRange(op.sheetId, op.row, op.row, 1, op.lastColumn), format,
                              QStringLiteral("userEnteredFormat(backgroundColorStyle,textFormat,"
                                             "horizontalAlignment,verticalAlignment,"
                                             "textRotation,wrapStrategy)")));
    }
};

} // namespace

// The generic lambda compiles only while every kind in the variant has a sheetId member.
qint64 sheetIdOf(const SheetFormatOp &op)
{
    return std::visit([](const auto &kind) { return kind.sheetId; }, op);
}

QJsonObject sheetsColour(double red, double green, double blue)
{
    QJsonObject colour;
    colour.insert(QStringLiteral("red"), red);
    colour.insert(QStringLiteral("green"), green);
    colour.insert(QStringLiteral("blue"), blue);
    return colour;
}

QJsonObject lightenColour(const QColor &accent)
{
    return sheetsColour(accent.redF() * 0.1 + 0.9, accent.greenF() * 0.1 + 0.9,
                        accent.blueF() * 0.1 + 0.9);
}

QJsonArray formatRequests(const SheetFormatOp &op, const QColor &accent)
{
    QJsonArray out;
    std::visit(RequestBuilder{accent, out}, op);
    return out;
}

// Batches stand in the order in which their sheets first appear, and requests keep the order of
// ops, which matters because a later format overrides an earlier one. Operations for sheets 7, 3,
// 7 give a batch for 7 from the first and third, then one for 3.
QList<QPair<qint64, QJsonArray>> formattingBatches(const QColor &accent,
                                                   const QList<SheetFormatOp> &ops)
{
    QList<QPair<qint64, QJsonArray>> batches;
    for (const SheetFormatOp &op : ops) {
        const qint64 id = sheetIdOf(op);
        auto it = std::find_if(batches.begin(), batches.end(),
                               [id](const auto &batch) { return batch.first == id; });
        if (it == batches.end()) {
            batches.append(qMakePair(id, QJsonArray()));
            // Appending may move the list's storage and invalidate the iterator, so it is taken
            // afresh.
            it = batches.end() - 1;
        }
        for (const QJsonValue &request : formatRequests(op, accent))
            it->second.append(request);
    }
    // An operation that yields no request has still opened a batch for its sheet, so empty ones
    // are dropped at the end.
    batches.removeIf([](const auto &batch) { return batch.second.isEmpty(); });
    return batches;
}

} // namespace workspace

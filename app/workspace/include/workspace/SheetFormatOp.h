#pragma once

#include <QColor>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPair>

#include <variant>

namespace workspace {

// Formatting operations that lay out a tab. Each names its tab by sheet id; rows and columns
// are 1-based and ranges include both ends. The spreadsheet gateway turns a list of them into
// one batch update per tab.

struct HideGridlinesOp
{
    qint64 sheetId;
};

struct BottomBorderOp
{
    qint64 sheetId;
    int row;
    int lastColumn;
};

struct TextFormatOp
{
    qint64 sheetId;
    int firstRow;
    int lastRow;
    int firstColumn;
    int lastColumn;
    int fontSize;
    bool bold;
    bool underline;
};

struct ColumnWidthOp
{
    qint64 sheetId;
    int column;
    int pixelWidth;
};

struct RowHeightOp
{
    qint64 sheetId;
    int row;
    int pixelHeight;
};

struct MergeCellsOp
{
    qint64 sheetId;
    int firstRow;
    int lastRow;
    int firstColumn;
    int lastColumn;
};

// Fills the range with the band colour.
struct BackgroundFillOp
{
    qint64 sheetId;
    int firstRow;
    int lastRow;
    int firstColumn;
    int lastColumn;
};

// The logo block: dark background, bold white text of the size, centred, clipped.
struct HeaderRowStyleOp
{
    qint64 sheetId;
    int firstRow;
    int lastRow;
    int firstColumn;
    int lastColumn;
    int fontSize;
};

struct PercentFormatOp
{
    qint64 sheetId;
    int row;
    QList<int> columns;
};

enum class CellAlignment { left, right };

struct HorizontalAlignOp
{
    qint64 sheetId;
    int firstRow;
    int lastRow;
    int firstColumn;
    int lastColumn;
    CellAlignment alignment;
};

// Fits the heights of the rows to their content.
struct RowDimensionsOp
{
    qint64 sheetId;
    int firstRow;
    int lastRow;
};

// Fits the widths of columns 1 to columnCount to their content.
struct ColumnDimensionsOp
{
    qint64 sheetId;
    int columnCount;
};

struct ThickGridOp
{
    qint64 sheetId;
    int firstRow;
    int lastRow;
    int lastColumn;
};

// Alternating white and lightened accent rows.
struct BandingOp
{
    qint64 sheetId;
    int firstRow;
    int lastRow;
    int lastColumn;
};

struct RotatedHeaderOp
{
    qint64 sheetId;
    int row;
    QList<int> columns;
};

struct HeaderBandOp
{
    qint64 sheetId;
    int row;
    int lastColumn;
};

using SheetFormatOp =
    std::variant<HideGridlinesOp, BottomBorderOp, TextFormatOp, ColumnWidthOp, RowHeightOp,
                 MergeCellsOp, BackgroundFillOp, HeaderRowStyleOp, PercentFormatOp,
                 HorizontalAlignOp, RowDimensionsOp, ColumnDimensionsOp, ThickGridOp, BandingOp,
                 RotatedHeaderOp, HeaderBandOp>;

qint64 sheetIdOf(const SheetFormatOp &op);

// A Sheets colour (red, green, blue fractions) as JSON.
QJsonObject sheetsColour(double red, double green, double blue);
// The accent colour 90 % of the way to white, channel by channel; alpha is not used.
QJsonObject lightenColour(const QColor &accent);

// The Sheets requests of one operation, in order; none when its range is empty.
QJsonArray formatRequests(const SheetFormatOp &op, const QColor &accent);

// The batches of a list: one per sheet id in first-seen order, each holding the requests of
// that tab's operations in list order; tabs whose operations all dropped out are left out.
QList<QPair<qint64, QJsonArray>> formattingBatches(const QColor &accent,
                                                   const QList<SheetFormatOp> &ops);

} // namespace workspace

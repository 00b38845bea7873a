#pragma once

// The plain grid the example cards of set-up and the demo draw their tables with: a heading row,
// body rows and an optional totals row, sized to its cells (it never scrolls inside itself; a
// ScrollableTable around it scrolls sideways). Every cell is plain text.

#include <QColor>
#include <QList>
#include <QStringList>
#include <QTableWidget>

#include <optional>

namespace onboarding {

struct ExampleTableLook
{
    // Per heading cell (empty: one colour for all).
    QList<QColor> headingText;
    std::optional<QColor> headingBackground;
    std::optional<QColor> rowColour;          // even rows (counting from 0)
    std::optional<QColor> alternateRowColour; // odd rows
    std::optional<QColor> textColour;
    std::optional<QColor> totalsBackground;
    int cellPadding = 10;
};

// The grid, built into `parent`; its fixed size is the size of its cells.
QTableWidget *buildExampleTable(const QStringList &heading, const QList<QStringList> &rows,
                                const std::optional<QStringList> &totals,
                                const ExampleTableLook &look, QWidget *parent);

// The texts of one row of such a grid (row 0 is the heading row).
QStringList exampleTableRow(const QTableWidget *table, int row);

} // namespace onboarding

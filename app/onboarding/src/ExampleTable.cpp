/*
 * Builds a display-only QTableWidget fixed at the size of its contents, so that any scrolling is
 * left to the widget around it, and reads a row's text back out. The headings are ordinary cells
 * in row 0, body rows start at row 1, and the optional totals take the last row.
 */
#include "onboarding/ExampleTable.h"

#include <QHeaderView>

namespace onboarding {

namespace {

// With ItemIsEnabled as its only flag the cell can be neither selected nor edited. The item has no
// owner until setItem() hands it to the table.
QTableWidgetItem *cell(const QString &text, bool bold)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled);
    if (bold) {
        QFont font = item->font();
        font.setWeight(QFont::Bold);
        item->setFont(font);
    }
    return item;
}

} // namespace

QTableWidget *buildExampleTable(const QStringList &heading, const QList<QStringList> &rows,
                                const std::optional<QStringList> &totals,
                                const ExampleTableLook &look, QWidget *parent)
{
    const int columns = int(heading.size());
    // One row for the headings, plus the body, plus the totals if given: four body rows with
    // totals make 6 rows, with the totals at index 5.
    const int rowCount = 1 + int(rows.size()) + (totals ? 1 : 0);
    auto *table = new QTableWidget(rowCount, columns, parent);
    table->setObjectName(QStringLiteral("exampleTable"));
    table->verticalHeader()->hide();
    table->horizontalHeader()->hide();
    table->setShowGrid(false);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setFocusPolicy(Qt::NoFocus);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setFrameShape(QFrame::NoFrame);
    for (int c = 0; c < columns; ++c) {
        QTableWidgetItem *item = cell(heading[c], true);
        // A heading takes its own column's colour first, then the general text colour, and
        // otherwise keeps the widget's default.
        if (c < look.headingText.size())
            item->setForeground(look.headingText[c]);
        else if (look.textColour)
            item->setForeground(*look.textColour);
        if (look.headingBackground)
            item->setBackground(*look.headingBackground);
        table->setItem(0, c, item);
    }
    for (int r = 0; r < rows.size(); ++r) {
        // Striping counts body rows from zero, so the first row under the headings gets rowColour.
        // Without an alternate colour, odd rows use rowColour too.
        const std::optional<QColor> background =
            r % 2 == 0 ? look.rowColour : (look.alternateRowColour ? look.alternateRowColour
                                                                   : look.rowColour);
        for (int c = 0; c < columns; ++c) {
            // value() gives an empty string past the end, so a short row is padded with blanks;
            // cells beyond the heading's width are ignored.
            QTableWidgetItem *item = cell(rows[r].value(c), false);
            if (look.textColour)
                item->setForeground(*look.textColour);
            if (background)
                item->setBackground(*background);
            table->setItem(r + 1, c, item);
        }
    }
    if (totals) {
        for (int c = 0; c < columns; ++c) {
            QTableWidgetItem *item = cell(totals->value(c), true);
            if (look.textColour)
                item->setForeground(*look.textColour);
            if (look.totalsBackground)
                item->setBackground(*look.totalsBackground);
            table->setItem(rowCount - 1, c, item);
        }
    }
    // Sizing needs the items in place and must come before the padding: another resize to contents
    // afterwards would take the padding away again. A 60 px column with a padding of 24 ends up 84
    // px wide.
    table->resizeColumnsToContents();
    table->resizeRowsToContents();
    int width = 0;
    for (int c = 0; c < columns; ++c) {
        table->setColumnWidth(c, table->columnWidth(c) + look.cellPadding);
        width += table->columnWidth(c);
    }
    int height = 0;
    for (int r = 0; r < rowCount; ++r)
        height += table->rowHeight(r);
    table->setFixedSize(width + 2, height + 2);
    return table;
}

// Row 0 gives the headings. A missing item, or a row that does not exist, yields empty strings, so
// the result has one entry per column.
QStringList exampleTableRow(const QTableWidget *table, int row)
{
    QStringList out;
    for (int c = 0; c < table->columnCount(); ++c)
        out.append(table->item(row, c) ? table->item(row, c)->text() : QString());
    return out;
}

} // namespace onboarding

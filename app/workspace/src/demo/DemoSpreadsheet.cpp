/*
 * Models a spreadsheet as an ordered list of titled tabs, searched by title or sheet id. A sheet's
 * stored rows may be fewer or shorter than its declared counts, so its grid size is the larger of
 * the two.
 */
#include "workspace/demo/DemoSpreadsheet.h"

#include <algorithm>

namespace workspace {

int DemoSheet::gridRows() const
{
    return std::max(rowCount, static_cast<int>(rows.size()));
}

int DemoSheet::gridColumns() const
{
    qsizetype widest = columnCount;
    // Rows may differ in length: a columnCount of 5 and a longest row of 7 cells give 7.
    for (const CellRow &row : rows)
        widest = std::max(widest, row.size());
    return static_cast<int>(widest);
}

DemoSheet *DemoSpreadsheet::tab(const QString &title)
{
    const qsizetype i = indexOf(title);
    return i < 0 ? nullptr : &tabs[i].sheet;
}

const DemoSheet *DemoSpreadsheet::tab(const QString &title) const
{
    const qsizetype i = indexOf(title);
    return i < 0 ? nullptr : &tabs.at(i).sheet;
}

DemoSpreadsheet::Tab *DemoSpreadsheet::tabWithSheetId(qint64 sheetId)
{
    for (Tab &entry : tabs)
        if (entry.sheet.sheetId == sheetId)
            return &entry;
    return nullptr;
}

qsizetype DemoSpreadsheet::indexOf(const QString &title) const
{
    for (qsizetype i = 0; i < tabs.size(); ++i)
        if (tabs.at(i).title == title)
            return i;
    return -1;
}

// An existing tab keeps its position and only its sheet is replaced; a new title goes last. The
// returned reference points into tabs, so use it before that list changes again.
DemoSheet &DemoSpreadsheet::put(const QString &title, DemoSheet sheet)
{
    const qsizetype i = indexOf(title);
    if (i >= 0) {
        tabs[i].sheet = std::move(sheet);
        return tabs[i].sheet;
    }
    tabs.append(Tab{title, std::move(sheet)});
    return tabs.last().sheet;
}

void DemoSpreadsheet::removeSheetId(qint64 sheetId)
{
    tabs.removeIf([sheetId](const Tab &entry) { return entry.sheet.sheetId == sheetId; });
}

} // namespace workspace

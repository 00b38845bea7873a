/*
 * Holds spreadsheets in memory, keyed by id, and hands out pointers and references into that map
 * rather than copies. Plain lookups return nullptr for something unknown, while the ForWrite
 * variants create what is absent. Sheet ids and spreadsheet ids come from two counters in the
 * store.
 */
#include "workspace/demo/DemoSpreadsheetStore.h"

#include <shell/Errors.h>

#include <algorithm>

namespace workspace {

namespace {

// Size itself is a valid result, since inserting there means appending. With size 3, an index of 7
// becomes 3 and -1 becomes 0.
qsizetype clampIndex(qsizetype index, qsizetype size)
{
    return std::clamp<qsizetype>(index, 0, size);
}

} // namespace

DemoSheet DemoSpreadsheetStore::newSheet()
{
    DemoSheet sheet;
    sheet.sheetId = m_nextSheetId++;
    return sheet;
}

QString DemoSpreadsheetStore::newSpreadsheetId()
{
    return QStringLiteral("demo-spreadsheet-") + QString::number(m_nextSpreadsheetNumber++);
}

// An id already in the map has its whole spreadsheet replaced.
DemoSpreadsheet &DemoSpreadsheetStore::add(const QString &id, DemoSpreadsheet spreadsheet)
{
    DemoSpreadsheet &slot = m_spreadsheets[id];
    slot = std::move(spreadsheet);
    return slot;
}

const DemoSpreadsheet *DemoSpreadsheetStore::spreadsheet(const QString &id) const
{
    const auto it = m_spreadsheets.find(id);
    return it == m_spreadsheets.end() ? nullptr : &it->second;
}

DemoSpreadsheet *DemoSpreadsheetStore::spreadsheet(const QString &id)
{
    const auto it = m_spreadsheets.find(id);
    return it == m_spreadsheets.end() ? nullptr : &it->second;
}

const DemoSheet *DemoSpreadsheetStore::sheet(const QString &spreadsheetId,
                                             const QString &title) const
{
    const DemoSpreadsheet *book = spreadsheet(spreadsheetId);
    return book ? book->tab(title) : nullptr;
}

DemoSpreadsheet &DemoSpreadsheetStore::spreadsheetForWrite(const QString &id)
{
    return m_spreadsheets[id];
}

// A sheet id is used up only when the title is new; an existing tab comes back untouched.
DemoSheet &DemoSpreadsheetStore::sheetForWrite(const QString &spreadsheetId,
                                               const QString &title)
{
    DemoSpreadsheet &book = spreadsheetForWrite(spreadsheetId);
    if (DemoSheet *existing = book.tab(title))
        return *existing;
    return book.put(title, newSheet());
}

DemoSheet *DemoSpreadsheetStore::findSheet(const QString &spreadsheetId, qint64 sheetId)
{
    DemoSpreadsheet *book = spreadsheet(spreadsheetId);
    if (!book)
        return nullptr;
    DemoSpreadsheet::Tab *entry = book->tabWithSheetId(sheetId);
    return entry ? &entry->sheet : nullptr;
}

// The target counts positions after the cell has been taken out: moving 0 to 2 in A B C D gives B
// C A D. Rows too short to have the source column stay as they are.
void DemoSpreadsheetStore::moveColumn(DemoSheet &tab, int from, int to)
{
    if (from < 0)
        return;
    for (CellRow &row : tab.rows) {
        if (from >= row.size())
            continue;
        CellValue cell = row.takeAt(from);
        row.insert(clampIndex(to, row.size()), std::move(cell));
    }
}

void DemoSpreadsheetStore::reorderTabs(const QString &spreadsheetId,
                                       const QList<QPair<qint64, int>> &targets)
{
    DemoSpreadsheet *book = spreadsheet(spreadsheetId);
    if (!book || targets.isEmpty())
        return;

    // A tab named twice keeps only its last target index.
    QList<QPair<qint64, int>> wanted;
    for (const auto &target : targets) {
        const auto same = std::find_if(wanted.begin(), wanted.end(), [&](const auto &w) {
            return w.first == target.first;
        });
        if (same != wanted.end())
            same->second = target.second;
        else
            wanted.append(target);
    }

    // Unnamed tabs keep their order, then the named ones go in by rising target, so an insert at a
    // higher index can't shift an earlier one. Tabs 1 2 3 4 with 1 to index 2 and 4 to index 0
    // start as 2 3, become 4 2 3, then 4 2 1 3.
    QList<DemoSpreadsheet::Tab> order;
    QList<DemoSpreadsheet::Tab> taken;
    for (const DemoSpreadsheet::Tab &entry : book->tabs) {
        const bool named = std::any_of(wanted.cbegin(), wanted.cend(), [&](const auto &w) {
            return w.first == entry.sheet.sheetId;
        });
        (named ? taken : order).append(entry);
    }

    std::stable_sort(wanted.begin(), wanted.end(),
                     [](const auto &a, const auto &b) { return a.second < b.second; });
    for (const auto &target : wanted) {
        const auto entry = std::find_if(taken.cbegin(), taken.cend(), [&](const auto &t) {
            return t.sheet.sheetId == target.first;
        });
        // The spreadsheet's own list hasn't been touched yet, so an unknown id leaves the tabs as
        // they were.
        if (entry == taken.cend())
            throw shell::StateError(QStringLiteral("No tab with sheet id %1 in %2")
                                        .arg(target.first)
                                        .arg(spreadsheetId));
        order.insert(clampIndex(target.second, order.size()), *entry);
    }
    book->tabs = std::move(order);
}

} // namespace workspace

/*
 * Edits the saved merchants, their items and the units, kept as rows of two spreadsheet tabs. A
 * merchant's row holds the name in column A and the items to its right; a unit's row holds the
 * name and a use count. An edit reads the tab, finds the row by name in any capitals and writes by
 * the position found, so the rows must not move between the read and the write. A blank new name
 * ends the call quietly, while a rename onto another saved name throws. addMerchant also remembers
 * between calls the blank row of an insert it did not finish.
 */
#include "workspace/ReferenceListsService.h"

#include "workspace/UnitsService.h"
#include "workspace/cashbook/TextColumns.h"

#include <shell/Errors.h>
#include <shell/TextForms.h>

#include <algorithm>
#include <optional>
#include <utility>

namespace workspace {

namespace {

// Starts under the header, so index i of the rows read is sheet row i + 2.
const QString kNameColumn = QStringLiteral("A2:A");

QString rowName(const CellRow &row)
{
    return cellText(row, 0).trimmed();
}

bool sameName(const QString &a, const QString &b)
{
    return a.toLower() == b.toLower();
}

// The first row whose name is `name` in any capitals (both sides trimmed).
std::optional<int> findRow(const CellRows &rows, const QString &name)
{
    const QString wanted = name.trimmed();
    for (int i = 0; i < rows.size(); ++i)
        if (sameName(rowName(rows.at(i)), wanted))
            return i;
    return std::nullopt;
}

bool anyRowNamed(const CellRows &rows, const QString &name)
{
    return findRow(rows, name).has_value();
}

// The items of a merchant row: the cells after A, trimmed, blanks dropped, in stored order.
QStringList rowItems(const CellRow &row)
{
    QStringList items;
    for (qsizetype i = 1; i < row.size(); ++i) {
        const QString item = row.at(i).toText().trimmed();
        if (!item.isEmpty())
            items.append(item);
    }
    return items;
}

QStringList trimmedNonBlank(const QStringList &texts)
{
    QStringList out;
    for (const QString &text : texts) {
        const QString trimmed = text.trimmed();
        if (!trimmed.isEmpty())
            out.append(trimmed);
    }
    return out;
}

// Names and items are outside text: kept literally, even "=…" or "+61 …".
CellRow merchantRow(const QString &name, const QStringList &items)
{
    CellRow row;
    row.append(CellValue::text(name));
    for (const QString &item : items)
        row.append(CellValue::text(item));
    return row;
}

std::optional<int> wholeNumber(const CellRow &row, qsizetype index)
{
    bool ok = false;
    // "12" gives 12; "1.5", "many" and a blank cell give none, not 0.
    const int value = cellText(row, index).trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

// A count is the program's own number, entered so the sheet holds a number.
CellValue countCell(int count)
{
    return CellValue::entered(QString::number(count));
}

std::optional<int> columnCountOf(const TabColumnCounts &counts, const QString &tab)
{
    for (const auto &entry : counts)
        if (entry.first == tab)
            return entry.second;
    return std::nullopt;
}

} // namespace

// Reads the whole tab, all columns included. A missing tab comes back with exists false and no
// rows, so the callers find no merchant and stop.
QCoro::Task<ReferenceListsService::MerchantTab>
ReferenceListsService::readMerchantTab(QString spreadsheetId)
{
    MerchantTab tab;
    const TabColumnCounts counts = co_await m_sheets->tabColumnCounts(spreadsheetId);
    const std::optional<int> columns = columnCountOf(counts, kMerchantTab);
    if (!columns)
        co_return tab;
    tab.exists = true;
    tab.columnCount = std::max(1, *columns);
    // The range ends at the tab's real last column: 26 columns give "A2:Z", 28 give "A2:AB". A
    // fixed end would miss the items of a wide row, and a rewrite would then drop them.
    const QString range =
        QStringLiteral("A2:") + shell::textforms::columnLetters(tab.columnCount);
    tab.rows = co_await m_sheets->readRange(range, spreadsheetId, kMerchantTab);
    co_return tab;
}

QCoro::Task<void> ReferenceListsService::widenMerchantTab(QString spreadsheetId, int have,
                                                          int needed)
{
    const TabIds tabs = co_await m_sheets->listTabs(spreadsheetId);
    const std::optional<qint64> sheetId = findTabId(tabs, kMerchantTab);
    if (!sheetId)
        co_return;
    const std::optional<DimensionRequest> widen = widenColumnsTo(*sheetId, have, needed);
    if (!widen)
        co_return;
    QList<DimensionRequest> ops;
    ops.append(*widen);
    co_await m_sheets->applyDimensionOps(ops, spreadsheetId);
}

// Replaces one row in place. position is the row's index in tab.rows, and tab must be a fresh
// read, since its width and old cells decide what is widened and blanked.
QCoro::Task<void> ReferenceListsService::rewriteMerchantRow(QString spreadsheetId, MerchantTab tab,
                                                            int position, CellRow cells)
{
    // Sheets refuses a write past the tab's last column (a merchant's 26th item on a new tab).
    if (cells.size() > tab.columnCount)
        co_await widenMerchantTab(spreadsheetId, tab.columnCount, static_cast<int>(cells.size()));
    // Sheets leaves cells right of the written ones as they were: blank the old tail in the same
    // write, or a deleted or renamed item would be back on the next read.
    const qsizetype oldWidth = tab.rows.at(position).size();
    // Five old cells and four new ones add one blank. empty() is sent as "" and clears the cell; a
    // noValue() would be sent as null, which Sheets skips.
    while (cells.size() < oldWidth)
        cells.append(CellValue::empty());
    co_await m_sheets->writeRow(cells, position + 2, spreadsheetId, kMerchantTab);
}

QCoro::Task<void> ReferenceListsService::appendMerchantRow(QString spreadsheetId, CellRow row)
{
    // An append lands below the tab's table: in a tab whose header row was cleared it would take
    // row 1, where no reader looks. The header goes back first (writing it again is harmless).
    const CellRows first =
        co_await m_sheets->readRange(QStringLiteral("A1"), spreadsheetId, kMerchantTab);
    // The header is written only if A1 is blank, so a heading the user has changed is kept.
    if (first.isEmpty() || rowName(first.first()).isEmpty()) {
        const CellRow header = merchantRow(QStringLiteral("Merchant Name"), QStringList());
        co_await m_sheets->writeRow(header, 1, spreadsheetId, kMerchantTab);
    }
    CellRows appended;
    appended.append(std::move(row));
    co_await m_sheets->appendRows(appended, spreadsheetId, kMerchantTab);
}

// Adds a merchant at its sorted place, or at the end if no saved name sorts after it; a name
// already there in any capitals is left alone. Inserting takes two calls, a blank row and then the
// write, so a failure between them is remembered for the next try.
QCoro::Task<void> ReferenceListsService::addMerchant(QString spreadsheetId, QString name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        co_return;
    const CellRows rows = co_await m_sheets->readRange(kNameColumn, spreadsheetId, kMerchantTab);
    if (anyRowNamed(rows, trimmed))
        co_return;
    // Blank rows are passed over when looking for the sorted place.
    std::optional<int> before;
    for (int i = 0; i < rows.size(); ++i) {
        const QString existing = rowName(rows.at(i));
        // Stops at the first greater name, which is the sorted place only while the column is in
        // order.
        if (!existing.isEmpty() && shell::textforms::compareTextsNormalised(existing, trimmed) > 0) {
            before = i;
            break;
        }
    }
    std::optional<qint64> sheetId;
    if (before) {
        const TabIds tabs = co_await m_sheets->listTabs(spreadsheetId);
        sheetId = findTabId(tabs, kMerchantTab);
    }
    const CellRow row = merchantRow(trimmed, {});
    // Taken out at once: whichever add comes next, the memory is used now or dropped, as later
    // edits may move the row.
    const std::optional<BlankInsert> earlier = std::exchange(m_blankInsert, std::nullopt);
    if (before && earlier && earlier->spreadsheetId == spreadsheetId && earlier->name == trimmed) {
        // The earlier insert's row is still blank just above the sorted place.
        const int index = earlier->rowNumber - 2;
        if (index >= 0 && index < rows.size() && *before == index + 1 &&
            rowName(rows.at(index)).isEmpty()) {
            // Kept until the write succeeds, so that another failure can be tried again.
            m_blankInsert = earlier;
            co_await m_sheets->writeRow(row, earlier->rowNumber, spreadsheetId, kMerchantTab);
            m_blankInsert.reset();
            co_return;
        }
    }
    if (!before || !sheetId) {
        co_await appendMerchantRow(spreadsheetId, row);
        co_return;
    }
    QList<DimensionRequest> ops;
    // The insert counts rows from 0 and writeRow from 1: with before at 3, the greater name is on
    // sheet row 5, so index 4 opens a blank row 5 and pushes that name to 6.
    ops.append(InsertDimensionRequest{*sheetId, SheetDimension::rows, *before + 1});
    // Noted before the insert, because a call that fails may still have been carried out. If it
    // was not, the blank test above fails on the retry and the row is inserted afresh.
    m_blankInsert = BlankInsert{spreadsheetId, trimmed, *before + 2};
    co_await m_sheets->applyDimensionOps(ops, spreadsheetId);
    co_await m_sheets->writeRow(row, *before + 2, spreadsheetId, kMerchantTab);
    m_blankInsert.reset();
}

// Adds items to a merchant's row, or makes the row if there is none. An existing row is rewritten
// whole, because the merged items are sorted again.
QCoro::Task<void> ReferenceListsService::addMerchantItems(QString spreadsheetId, QString merchant,
                                                          QStringList items)
{
    const QString name = merchant.trimmed();
    if (name.isEmpty())
        co_return;
    const QStringList added = trimmedNonBlank(items);
    if (added.isEmpty())
        co_return;
    const MerchantTab tab = co_await readMerchantTab(spreadsheetId);
    if (!tab.exists)
        co_return;
    const std::optional<int> found = findRow(tab.rows, name);
    if (!found) {
        const CellRow row = merchantRow(name, sortTextsNormalised(mergeMerchantNames({}, added)));
        // appendMerchantRow does not widen the tab itself: a name with 26 items needs 27 cells,
        // one more than 26 columns hold.
        if (row.size() > tab.columnCount)
            co_await widenMerchantTab(spreadsheetId, tab.columnCount, static_cast<int>(row.size()));
        co_await appendMerchantRow(spreadsheetId, row);
        co_return;
    }
    const QStringList existing = rowItems(tab.rows.at(*found));
    const QStringList merged = mergeMerchantNames(existing, added);
    if (merged.size() == existing.size())
        co_return;
    co_await rewriteMerchantRow(spreadsheetId, tab, *found,
                                merchantRow(name, sortTextsNormalised(merged)));
}

QCoro::Task<CellRows> ReferenceListsService::readMerchantRows(QString spreadsheetId)
{
    const MerchantTab tab = co_await readMerchantTab(std::move(spreadsheetId));
    CellRows rows = tab.rows;
    co_return rows;
}

QCoro::Task<QStringList> ReferenceListsService::readMerchantNames(QString spreadsheetId)
{
    const CellRows rows = co_await m_sheets->readRange(kNameColumn, spreadsheetId, kMerchantTab);
    co_return readSortedTextColumn(rows);
}

QCoro::Task<QStringList> ReferenceListsService::savedItemsOf(QString spreadsheetId,
                                                             QString merchant)
{
    // Without this a blank name would match the first blank row.
    if (merchant.trimmed().isEmpty())
        co_return QStringList();
    const MerchantTab tab = co_await readMerchantTab(std::move(spreadsheetId));
    const std::optional<int> found = findRow(tab.rows, merchant);
    if (!found)
        co_return QStringList();
    co_return sortTextsNormalised(rowItems(tab.rows.at(*found)));
}

// Changes the name and keeps the items in their stored order. The row stays where it is, even if
// the new name sorts elsewhere.
QCoro::Task<void> ReferenceListsService::renameMerchant(QString spreadsheetId, QString oldName,
                                                        QString newName)
{
    const QString renamed = newName.trimmed();
    if (renamed.isEmpty())
        co_return;
    const MerchantTab tab = co_await readMerchantTab(spreadsheetId);
    const std::optional<int> found = findRow(tab.rows, oldName);
    if (!found)
        co_return;
    // A name may change only its capitals: "acme" to "Acme" would otherwise clash with its own
    // row.
    if (!sameName(renamed, oldName.trimmed()) && anyRowNamed(tab.rows, renamed))
        throw shell::StateError(QStringLiteral("\"%1\" is already a saved merchant.").arg(renamed));
    co_await rewriteMerchantRow(spreadsheetId, tab, *found,
                                merchantRow(renamed, rowItems(tab.rows.at(*found))));
}

QCoro::Task<void> ReferenceListsService::deleteMerchant(QString spreadsheetId, QString name)
{
    const TabIds tabs = co_await m_sheets->listTabs(spreadsheetId);
    const std::optional<qint64> sheetId = findTabId(tabs, kMerchantTab);
    if (!sheetId)
        co_return;
    const MerchantTab tab = co_await readMerchantTab(spreadsheetId);
    const std::optional<int> found = findRow(tab.rows, name);
    if (!found)
        co_return;
    // deleteRow counts from 0 with the header as row 0: the first merchant, index 0, is row 1.
    co_await m_sheets->deleteRow(*found + 1, *sheetId, spreadsheetId);
}

QCoro::Task<void> ReferenceListsService::renameSavedItem(QString spreadsheetId, QString merchant,
                                                         QString oldItem, QString newItem)
{
    const QString renamed = newItem.trimmed();
    if (renamed.isEmpty())
        co_return;
    const MerchantTab tab = co_await readMerchantTab(spreadsheetId);
    const std::optional<int> found = findRow(tab.rows, merchant);
    if (!found)
        co_return;
    const CellRow &row = tab.rows.at(*found);
    QStringList items = rowItems(row);
    const QString wanted = oldItem.trimmed();
    const auto old = std::find_if(items.begin(), items.end(),
                                  [&](const QString &item) { return sameName(item, wanted); });
    if (old == items.end())
        co_return;
    // Removed before the merge, so that a change of capitals does not meet its own old spelling
    // there.
    items.erase(old);
    const QStringList merged = mergeMerchantNames(items, {renamed});
    co_await rewriteMerchantRow(spreadsheetId, tab, *found,
                                merchantRow(rowName(row), sortTextsNormalised(merged)));
}

QCoro::Task<void> ReferenceListsService::deleteSavedItem(QString spreadsheetId, QString merchant,
                                                         QString item)
{
    const MerchantTab tab = co_await readMerchantTab(spreadsheetId);
    const std::optional<int> found = findRow(tab.rows, merchant);
    if (!found)
        co_return;
    const CellRow &row = tab.rows.at(*found);
    const QStringList items = rowItems(row);
    const QString wanted = item.trimmed();
    QStringList kept;
    // Drops each item that matches, so copies differing only in capitals go together.
    for (const QString &existing : items)
        if (!sameName(existing, wanted))
            kept.append(existing);
    if (kept.size() == items.size())
        co_return;
    co_await rewriteMerchantRow(spreadsheetId, tab, *found,
                                merchantRow(rowName(row), sortTextsNormalised(kept)));
}

QCoro::Task<void> ReferenceListsService::ensureUnitsTab(QString spreadsheetId)
{
    const TabIds tabs = co_await m_sheets->listTabs(spreadsheetId);
    co_await m_sheets->ensureTabWithHeader(tabs, UnitsService::header(), spreadsheetId,
                                           kUnitsTab);
}

QCoro::Task<QMap<QString, int>> ReferenceListsService::readUnitCounts(QString spreadsheetId)
{
    const CellRows rows =
        co_await m_sheets->readRange(UnitsService::kRange, std::move(spreadsheetId), kUnitsTab);
    QMap<QString, int> counts;
    for (const CellRow &row : rows) {
        const QString name = rowName(row);
        // The map tells capitals apart, so "Box" and "box" have an entry each; of two rows spelled
        // alike the later one wins. A count that is not a whole number reads as 0.
        if (!name.isEmpty())
            counts.insert(name, wholeNumber(row, 1).value_or(0));
    }
    co_return counts;
}

QCoro::Task<QStringList> ReferenceListsService::readUnitNames(QString spreadsheetId)
{
    UnitsService units(*m_sheets);
    co_return co_await units.readUnits(std::move(spreadsheetId));
}

// Adds one to a unit's count, first making the tab if needed; a unit not saved yet is appended
// with a count of 1.
QCoro::Task<void> ReferenceListsService::countUnitUse(QString spreadsheetId, QString unit)
{
    const QString name = unit.trimmed();
    if (name.isEmpty())
        co_return;
    co_await ensureUnitsTab(spreadsheetId);
    const CellRows rows = co_await m_sheets->readRange(UnitsService::kRange, spreadsheetId,
                                                       kUnitsTab);
    const std::optional<int> found = findRow(rows, name);
    if (!found) {
        CellRow row;
        row.append(CellValue::text(name));
        row.append(countCell(1));
        CellRows appended;
        appended.append(row);
        co_await m_sheets->appendRows(appended, spreadsheetId, kUnitsTab);
        co_return;
    }
    const int count = wholeNumber(rows.at(*found), 1).value_or(0);
    // Column 2 is B, counted from 1. A stored 4 becomes 5, and a blank or unreadable count becomes
    // 1.
    co_await m_sheets->writeCell(2, *found + 2, spreadsheetId, kUnitsTab, countCell(count + 1));
}

// Renames a unit in its row and keeps its count. As with merchants, a change of capitals is
// allowed, and a name held by another row throws.
QCoro::Task<void> ReferenceListsService::renameUnit(QString spreadsheetId, QString oldName,
                                                    QString newName)
{
    const QString renamed = newName.trimmed();
    if (renamed.isEmpty())
        co_return;
    co_await ensureUnitsTab(spreadsheetId);
    const CellRows rows = co_await m_sheets->readRange(UnitsService::kRange, spreadsheetId,
                                                       kUnitsTab);
    const std::optional<int> found = findRow(rows, oldName);
    if (!found)
        co_return;
    if (!sameName(renamed, oldName.trimmed()) && anyRowNamed(rows, renamed))
        throw shell::StateError(QStringLiteral("\"%1\" is already a saved unit.").arg(renamed));
    const CellRow &row = rows.at(*found);
    CellRow written;
    written.append(CellValue::text(renamed));
    // A count is written back as the number it is; anything else a user typed stays as text.
    const std::optional<int> count = wholeNumber(row, 1);
    // A row with no count cell gets 0, "3" is written as the number 3, and "a few" stays as that
    // text.
    if (row.size() < 2)
        written.append(countCell(0));
    else if (count)
        written.append(countCell(*count));
    else
        written.append(CellValue::text(cellText(row, 1)));
    co_await m_sheets->writeRow(written, *found + 2, spreadsheetId, kUnitsTab);
}

// Looks the tab up without making it, since a missing tab has no unit to delete.
QCoro::Task<void> ReferenceListsService::deleteUnit(QString spreadsheetId, QString name)
{
    const TabIds tabs = co_await m_sheets->listTabs(spreadsheetId);
    const std::optional<qint64> sheetId = findTabId(tabs, kUnitsTab);
    if (!sheetId)
        co_return;
    const CellRows rows = co_await m_sheets->readRange(UnitsService::kRange, spreadsheetId,
                                                       kUnitsTab);
    const std::optional<int> found = findRow(rows, name);
    if (!found)
        co_return;
    co_await m_sheets->deleteRow(*found + 1, *sheetId, spreadsheetId);
}

} // namespace workspace

#pragma once

// The changes to the user's vocabularies in the Reference Lists spreadsheet: merchants with the
// items saved against them (tab "MerchantList": the name in A, one item per cell after it) and
// the units with their use counts (tab "Units": name in A, count in B). The settings screens
// and the receipt save flow both change the lists through here.
//
// Every operation takes the spreadsheet id first and completes when its writes are done. Names
// are trimmed when written and matched ignoring case; a row that no longer exists (or a missing
// tab) means nothing is written, never an error. Rows are addressed by their position in the
// operation's own read: position i of a read from row 2 is sheet row i + 2 and grid row i + 1.
// Gateway failures reach the caller unchanged; the two clashes are state errors with a message
// for the user.

#include "workspace/CellValue.h"
#include "workspace/SpreadsheetGateway.h"

#include <QCoro/QCoroTask>

#include <optional>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>

namespace workspace {

class ReferenceListsService
{
public:
    static inline const QString kMerchantTab = QStringLiteral("MerchantList");
    static inline const QString kUnitsTab = QStringLiteral("Units");

    explicit ReferenceListsService(std::shared_ptr<SpreadsheetGateway> sheets)
        : m_sheets(std::move(sheets))
    {
    }

    // Merchants and their saved items.

    // A new name goes in at its sorted place (one inserted row) or at the end; a name already
    // listed in any capitals writes nothing.
    QCoro::Task<void> addMerchant(QString spreadsheetId, QString name);
    // Adds the items (trimmed, blanks dropped) to the merchant's row, or appends a row for a
    // merchant not yet listed. The row is rewritten, items sorted, only when an item is new;
    // column A then holds the merchant as given (trimmed).
    QCoro::Task<void> addMerchantItems(QString spreadsheetId, QString merchant,
                                       QStringList items);
    // Every row from row 2, as wide as the tab; no rows when the tab is missing.
    QCoro::Task<CellRows> readMerchantRows(QString spreadsheetId);
    QCoro::Task<QStringList> readMerchantNames(QString spreadsheetId);
    // The merchant's items, trimmed and sorted (duplicates kept); empty for a blank merchant.
    QCoro::Task<QStringList> savedItemsOf(QString spreadsheetId, QString merchant);
    // Keeps the items in their stored order. Fails when the new name is another merchant's.
    QCoro::Task<void> renameMerchant(QString spreadsheetId, QString oldName, QString newName);
    // Deletes the merchant's whole row, its items with it.
    QCoro::Task<void> deleteMerchant(QString spreadsheetId, QString name);
    // Renaming to an item the merchant already has merges the two.
    QCoro::Task<void> renameSavedItem(QString spreadsheetId, QString merchant, QString oldItem,
                                      QString newItem);
    QCoro::Task<void> deleteSavedItem(QString spreadsheetId, QString merchant, QString item);

    // Units.

    // Adds the tab with its header when it is missing; an existing tab is left alone.
    QCoro::Task<void> ensureUnitsTab(QString spreadsheetId);
    // Trimmed name -> use count (0 when the count is not a whole number); a later row of the
    // same name replaces an earlier one.
    QCoro::Task<QMap<QString, int>> readUnitCounts(QString spreadsheetId);
    // ensureUnitsTab, then the names sorted ignoring case.
    QCoro::Task<QStringList> readUnitNames(QString spreadsheetId);
    // One more use of the unit: its count goes up by one, or it is appended with the count 1.
    QCoro::Task<void> countUnitUse(QString spreadsheetId, QString unit);
    // Keeps the count. Fails when the new name is another unit's.
    QCoro::Task<void> renameUnit(QString spreadsheetId, QString oldName, QString newName);
    QCoro::Task<void> deleteUnit(QString spreadsheetId, QString name);

private:
    struct MerchantTab
    {
        bool exists = false;
        int columnCount = 0;
        CellRows rows;
    };
    QCoro::Task<MerchantTab> readMerchantTab(QString spreadsheetId);
    // Writes `cells` over the row at `position`, blanking what is left of its old tail, and
    // widens the tab first when the cells do not fit.
    QCoro::Task<void> rewriteMerchantRow(QString spreadsheetId, MerchantTab tab, int position,
                                         CellRow cells);
    QCoro::Task<void> widenMerchantTab(QString spreadsheetId, int have, int needed);
    // Appends merchant rows, first putting back the header when row 1 is blank.
    QCoro::Task<void> appendMerchantRow(QString spreadsheetId, CellRow row);

    std::shared_ptr<SpreadsheetGateway> m_sheets;
    // The blank row a merchant insert made and has not yet seen filled (its answer may have
    // been lost): the next add of that name fills it rather than inserting a second.
    struct BlankInsert
    {
        QString spreadsheetId;
        QString name;
        int rowNumber = 0;
    };
    std::optional<BlankInsert> m_blankInsert;
};

} // namespace workspace

#pragma once

// The Receipt Assistant's learning stores: two tabs of the workspace's Reference Lists
// spreadsheet (layouts in ReceiptAssistantCells.h), over the app's spreadsheet gateway. Nothing
// is held between calls: every operation reads its tab afresh, making the tab with its header on
// first use (one listing of the tabs per call). Gateway failures reach the caller; a JSON cell
// that does not read is an empty list, and the next save writes it back valid.
//
// The save flow calls both recordSave operations after a plain expense receipt is written,
// while the assistant is on; two saves of one row at the same moment overwrite each other's
// counts (each reads, computes and writes the whole row).

#include "intake/assistant/MerchantDefaults.h"
#include "intake/assistant/ReceiptAssistantCells.h"

#include <workspace/SpreadsheetGateway.h>

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace intake {

class ItemCategoryDefaultsService
{
public:
    explicit ItemCategoryDefaultsService(std::shared_ptr<workspace::SpreadsheetGateway> sheets)
        : m_sheets(std::move(sheets))
    {
    }

    QCoro::Task<void> ensureHeader(QString spreadsheetId);
    // The header upkeep, then the rows of "A2:C" as stored.
    QCoro::Task<workspace::CellRows> readRows(QString spreadsheetId);

    // Learns the category of each item (trimmed, once per lower-cased label): a new item starts
    // at 1; the same category again counts up to 5; another category flips a choice counted
    // once and otherwise weakens the old choice by one. New rows are appended together and
    // changed rows rewritten in one batch, both at once. A blank category or no items: nothing.
    QCoro::Task<void> recordSave(QString spreadsheetId, QString category, QStringList items);

private:
    std::shared_ptr<workspace::SpreadsheetGateway> m_sheets;
};

class MerchantDefaultsService
{
public:
    explicit MerchantDefaultsService(std::shared_ptr<workspace::SpreadsheetGateway> sheets)
        : m_sheets(std::move(sheets))
    {
    }

    QCoro::Task<void> ensureHeader(QString spreadsheetId);
    // The header upkeep, then the rows of "A2:F" as stored.
    QCoro::Task<workspace::CellRows> readRows(QString spreadsheetId);

    // The first row of the merchant (trimmed, any capitals), read for the trimmed name; none
    // for a blank name or a merchant without a row.
    QCoro::Task<std::optional<MerchantDefaults>> findForMerchant(QString spreadsheetId,
                                                                 QString merchant);
    // Every merchant row with at least one phrase rule, under its trimmed name, in sheet order.
    QCoro::Task<QList<MerchantDefaults>> listWithRules(QString spreadsheetId);
    // Drops the merchant's rules equal to `rule` in field, phrase and value; the row is
    // rewritten in place, its other cells as they were, only when one was dropped.
    QCoro::Task<void> removeFieldPhraseRule(QString spreadsheetId, QString merchant,
                                            FieldPhraseRule rule);
    // Empties the tab below its header. "Item Category Defaults" is left alone.
    QCoro::Task<void> clearAll(QString spreadsheetId);

    // Learns from a saved receipt: the category and items with how many receipts in a row
    // repeated them, the phrases of the receipt text that point to each item, and the
    // suggested labels the user passed over (none: no suggestion was offered). The merchant's
    // row is rewritten whole, or appended for a new merchant.
    QCoro::Task<void> recordSave(QString spreadsheetId, QString category,
                                 std::optional<QStringList> suggestedLabels, QStringList items,
                                 QString merchant, std::optional<QString> receiptText);

private:
    QCoro::Task<workspace::CellRows> readTab(QString spreadsheetId);

    std::shared_ptr<workspace::SpreadsheetGateway> m_sheets;
};

// The learning of one save without the spreadsheet: the merchant's record after the save, from
// its record before (none for a new merchant). Used by recordSave; public for tests and benches.
MerchantDefaults learnFromSave(const std::optional<MerchantDefaults> &before,
                               const QString &merchant, const QString &category,
                               const std::optional<QStringList> &suggestedLabels,
                               const QStringList &items,
                               const std::optional<QString> &receiptText);

} // namespace intake

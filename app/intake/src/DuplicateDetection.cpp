/*
 * Finds saved cashbook rows that may repeat a receipt, decides whether two entries are the same
 * receipt, and removes a saved one. Two tests share the same money and text comparisons: a loose
 * one on date plus amount or merchant, and a strict one that goes through the fields one by one.
 * The search reads a year tab once, parses its rows and runs the loose test for each candidate.
 * Deletion works on the saved row and its linked rows first and moves the processed file last.
 */
#include "intake/DuplicateDetection.h"

#include <workspace/cashbook/LostResponse.h>
#include <workspace/cashbook/YearTabs.h>

#include <cmath>
#include <functional>

namespace intake {

using workspace::ReceiptEntry;

bool sameMoney(double a, double b)
{
    // The amounts are decimal texts held in binary: 0.015 - 0.010 comes out a hair under half a
    // cent. Settling the difference in millionths first makes an exact half cent a half cent.
    // NaN compares false, so a difference that is not a number is never within the tolerance.
    const double millionths = std::round(std::abs(a - b) * 1e6);
    // The comparison is strict, so a difference that settles exactly on the tolerance counts as
    // different money. For 0.015 against 0.010 the left side is 5000 millionths.
    return millionths < kMoneyTolerance * 1e6;
}

QString textKey(const QString &text)
{
    // Case and outer spaces do not count: " Cafe" and "CAFE" give the same key. Inner spacing
    // still does.
    return text.trimmed().toLower();
}

bool isPossibleDuplicate(const ReceiptEntry &saved, const DuplicateCandidate &candidate,
                         const QSet<QString> &excludedRowIds)
{
    // Rows the caller excludes are dropped before any field is compared, so even an identical one
    // is not reported.
    if (excludedRowIds.contains(saved.rowId))
        return false;
    if (saved.date != candidate.date)
        return false;
    // On the same date, either the amount or the merchant is enough. A saved "Cafe" at 12.50
    // matches a candidate "Bakery" at 12.50 and also a candidate "cafe" at 30.00.
    if (sameMoney(saved.amount, candidate.amount))
        return true;
    return textKey(saved.merchant) == textKey(candidate.merchant);
}

bool sameCategorySplits(const QList<workspace::CategorySplit> &a,
                        const QList<workspace::CategorySplit> &b)
{
    // The size check also keeps b.at(i) in range below.
    if (a.size() != b.size())
        return false;
    // Splits are compared by position, so the same splits in another order count as different.
    for (qsizetype i = 0; i < a.size(); ++i)
        if (textKey(a.at(i).category) != textKey(b.at(i).category) ||
            !sameMoney(a.at(i).amount, b.at(i).amount))
            return false;
    return true;
}

bool isExactDuplicate(const ReceiptEntry &saved, const ReceiptEntry &entry)
{
    if (textKey(saved.merchant) != textKey(entry.merchant) || saved.date != entry.date ||
        !sameMoney(saved.amount, entry.amount) || !sameMoney(saved.taxAmount, entry.taxAmount))
        return false;
    // As soon as one side has splits, the split lists decide and the single category of both
    // entries is ignored.
    if (saved.hasCategorySplits() || entry.hasCategorySplits()) {
        if (!sameCategorySplits(saved.categorySplits, entry.categorySplits))
            return false;
    } else if (textKey(saved.category) != textKey(entry.category)) {
        return false;
    }
    if (saved.items.size() != entry.items.size())
        return false;
    // Items are compared in order as well, after the size check has made the shared index valid.
    for (qsizetype i = 0; i < saved.items.size(); ++i)
        if (textKey(saved.items.at(i)) != textKey(entry.items.at(i)))
            return false;
    return true;
}

QCoro::Task<std::optional<workspace::CashbookLayout>>
resolveYearTabLayout(workspace::CashbookService &cashbook, QDate date, CashbookSpreadsheetIds ids,
                     shell::RegionConfig config)
{
    co_return co_await cashbook.resolveLayout(ids.referenceListsId, ids.cashbookId,
                                              workspace::yearTabName(date, config));
}

// The result holds one list per candidate in the candidates' order, so index i belongs to
// candidate i. The cashbook is held by reference and must outlive the task.
QCoro::Task<QList<QList<ReceiptEntry>>>
findDuplicateReceipts(workspace::CashbookService &cashbook, QList<DuplicateCandidate> candidates,
                      QSet<QString> excludedRowIds,
                      std::optional<workspace::CashbookLayout> layout, CashbookSpreadsheetIds ids,
                      shell::RegionConfig config)
{
    QList<QList<ReceiptEntry>> matches;
    if (candidates.isEmpty())
        co_return matches;
    // The first candidate's date picks the one tab that is read, so all candidates passed together
    // must belong to that year tab.
    const QString tab = workspace::yearTabName(candidates.first().date, config);
    if (!layout)
        layout = co_await cashbook.resolveLayout(ids.referenceListsId, ids.cashbookId, tab);
    if (!layout) {
        // With no layout there is nothing to read, but each candidate still gets an empty list so
        // that callers can index the result.
        matches.resize(candidates.size());
        co_return matches;
    }

    workspace::SpreadsheetGateway *sheets = &cashbook.sheets();
    const QString range = layout->dataRange();
    const QString cashbookId = ids.cashbookId;
    // The read is wrapped in a function so the retry helper can start it a second time. Repeating
    // it is harmless because it changes nothing in the sheet.
    std::function<QCoro::Task<workspace::CellRows>()> read = [sheets, range, cashbookId, tab] {
        return sheets->readRange(range, cashbookId, tab);
    };
    const workspace::CellRows rows = co_await workspace::retryOnceOnLostResponse(
        std::move(read), QStringLiteral("Duplicate check"),
        cashbook.timings().lostResponseRetryDelay);

    // Rows are parsed once and reused for each candidate. A row that does not parse as an entry is
    // left out.
    QList<ReceiptEntry> entries;
    entries.reserve(rows.size());
    for (const auto &row : rows)
        if (auto entry = ReceiptEntry::fromRow(row, config, *layout))
            entries.append(std::move(*entry));

    matches.reserve(candidates.size());
    for (const DuplicateCandidate &candidate : candidates) {
        QList<ReceiptEntry> found;
        for (const ReceiptEntry &entry : entries)
            if (isPossibleDuplicate(entry, candidate, excludedRowIds))
                found.append(entry);
        matches.append(std::move(found));
    }
    co_return matches;
}

QCoro::Task<void> deleteExistingDuplicate(workspace::CashbookService &cashbook,
                                          workspace::DriveGateway &drive,
                                          std::optional<workspace::AppWorkspace> workspace,
                                          ReceiptEntry saved, CashbookSpreadsheetIds ids,
                                          shell::RegionConfig config, bool resuming)
{
    const QString tab = workspace::yearTabName(saved.date, config);
    // Linked rows are collected before the first deletion, while the saved row and its group are
    // still there to search by.
    QList<ReceiptEntry> linked;
    if (saved.linkedReceiptGroupId)
        linked = co_await cashbook.findLinkedExpenses(saved.date, saved.rowId,
                                                      *saved.linkedReceiptGroupId,
                                                      ids.referenceListsId, ids.cashbookId, config);
    QStringList rowIds{saved.rowId};
    for (const ReceiptEntry &entry : linked)
        rowIds.append(entry.rowId);
    // The layout is needed only to look rows up when resuming; a first run deletes without
    // looking.
    std::optional<workspace::CashbookLayout> layout;
    if (resuming)
        layout = co_await cashbook.resolveLayout(ids.referenceListsId, ids.cashbookId, tab);
    for (const QString &rowId : rowIds) {
        if (resuming) {
            if (!layout)
                break; // the tab is gone, and its rows with it
            const std::optional<int> there =
                co_await cashbook.findRowByRowId(*layout, rowId, ids.cashbookId, tab);
            // An earlier run already deleted this row, so the resumed run goes on with the next
            // one.
            if (!there)
                continue;
        }
        co_await cashbook.deleteRowByRowId(ids.referenceListsId, ids.cashbookId, rowId, tab);
    }
    // The file is moved after the rows, so an exception from a deletion leaves it where it was.
    // Without a file id, a workspace or a "Rubbish" folder the rows are still deleted and the file
    // stays.
    if (saved.processedFileId && workspace) {
        const auto rubbish = workspace->subfolderIds.constFind(QStringLiteral("Rubbish"));
        if (rubbish != workspace->subfolderIds.cend())
            co_await drive.moveToFolder(*saved.processedFileId, rubbish.value(), std::nullopt);
    }
}

} // namespace intake

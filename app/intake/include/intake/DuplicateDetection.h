#pragma once

// Before a receipt is written, the saved rows of its financial-year tab that may describe the
// same purchase: same calendar date and either the same amount or the same merchant. An exact
// duplicate also agrees on tax, categories (or splits) and items. The save flow shows the first
// match of each record it is about to append, and may delete the existing one with its linked
// rows ("Delete Existing & Save New").

#include <shell/RegionConfig.h>
#include <workspace/AppWorkspace.h>
#include <workspace/DriveGateway.h>
#include <workspace/cashbook/CashbookLayout.h>
#include <workspace/cashbook/CashbookService.h>
#include <workspace/cashbook/CategorySplit.h>
#include <workspace/cashbook/ReceiptEntry.h>

#include <QCoro/QCoroTask>
#include <QDate>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace intake {

// What is known of a record about to be saved.
struct DuplicateCandidate
{
    double amount = 0;
    QDate date;
    QString merchant;
};

// The two spreadsheets a duplicate check works in.
struct CashbookSpreadsheetIds
{
    QString referenceListsId;
    QString cashbookId;
};

// Two amounts are the same money when they differ by strictly less than half a cent; a
// difference that is not a number is never the same. The difference is taken to the nearest
// millionth first, so 0.010 and 0.015 differ by exactly half a cent.
inline constexpr double kMoneyTolerance = 0.005;
bool sameMoney(double a, double b);

// Merchants, categories and items compare trimmed at both ends and lower-cased; inner spaces
// count.
QString textKey(const QString &text);

// Same calendar date, and the same amount or the same merchant; never one of the rows left out
// (the rows being edited: a reprocessed receipt's whole linked group).
bool isPossibleDuplicate(const workspace::ReceiptEntry &saved, const DuplicateCandidate &candidate,
                         const QSet<QString> &excludedRowIds);

// Merchant, date, amount and tax agree, the categories (or, when either has splits, the splits
// in order) agree, and so do the items position by position.
bool isExactDuplicate(const workspace::ReceiptEntry &saved, const workspace::ReceiptEntry &entry);

// Same length, and at each position the same category and the same amount.
bool sameCategorySplits(const QList<workspace::CategorySplit> &a,
                        const QList<workspace::CategorySplit> &b);

// The layout of the tab of the date's financial year; none when it is missing or unreadable.
QCoro::Task<std::optional<workspace::CashbookLayout>>
resolveYearTabLayout(workspace::CashbookService &cashbook, QDate date, CashbookSpreadsheetIds ids,
                     shell::RegionConfig config);

// One list of saved entries per candidate, in candidate order, each in sheet order. Every
// candidate is compared with the tab of the first candidate's date (a linked record of another
// year is still compared with the receipt's own year). The layout is resolved when none is
// given; a missing tab or header gives one empty list per candidate. The rows are read once,
// retried once after a lost answer (label "Duplicate check", the service's
// lostResponseRetryDelay).
QCoro::Task<QList<QList<workspace::ReceiptEntry>>>
findDuplicateReceipts(workspace::CashbookService &cashbook, QList<DuplicateCandidate> candidates,
                      QSet<QString> excludedRowIds,
                      std::optional<workspace::CashbookLayout> layout, CashbookSpreadsheetIds ids,
                      shell::RegionConfig config);

// "Delete Existing & Save New": the saved row, then every other row of its linked group in
// that tab (in sheet order), then its processed file into "Rubbish" when the workspace (its
// current value: none while loading) has that folder. Each step is awaited and the first
// failure stops the rest; rows deleted before it stay deleted. `resuming` finishes one that
// stopped part-way (a lost answer): rows already gone are passed over.
QCoro::Task<void> deleteExistingDuplicate(workspace::CashbookService &cashbook,
                                          workspace::DriveGateway &drive,
                                          std::optional<workspace::AppWorkspace> workspace,
                                          workspace::ReceiptEntry saved, CashbookSpreadsheetIds ids,
                                          shell::RegionConfig config, bool resuming = false);

} // namespace intake

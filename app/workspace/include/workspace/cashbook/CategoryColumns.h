#pragma once

// The three changes of the Categories & Columns page, each applied to the "Categories" list of
// Reference Lists and to every financial-year tab of the ledger so the tabs keep the list's
// columns. Year tabs are matched by their header texts exactly; the list ignores letter case.
//
// Every change works on the year tabs first and on the list last, skipping a tab that already
// has the change, so a change that failed part-way is finished by running it again: a repeated
// delete still finds the name in the list, a repeated add is not refused by a list that already
// has it, a repeated move does not stop at a list already in its new order.

#include "workspace/cashbook/CashbookService.h"

#include <QCoro/QCoroTask>
#include <QString>

namespace workspace {

struct CategorySheets
{
    QString referenceListsId;
    QString cashbookId;
};

// The header label of a visible column: "Merchant"/"Items", the category's name, "Income",
// "Quantity", "Notes".
QString columnLabel(const CashbookColumnEntry &column);

// Moves the entry named exactly `name` to `newIndex` (limited to the list) in the column order,
// and its column in every year tab that has one to the matching place among that tab's columns.
QCoro::Task<void> moveCategoryInSheets(CashbookService &cashbook, QString name, int newIndex,
                                       CategorySheets sheets);

// Deletes the expense category named exactly `name` with its column in every year tab; false
// (nothing changed) unless it is one of more than one categories.
QCoro::Task<bool> deleteCategoryFromSheets(CashbookService &cashbook, QString name,
                                           CategorySheets sheets);

// Adds a category: a new column in every year tab (after its last category column, else just
// before Income) headed by the name, then the name at the end of the list. False for an empty or
// reserved name, or one the list has already ignoring letter case.
QCoro::Task<bool> addCategoryToSheets(CashbookService &cashbook, QString name,
                                      CategorySheets sheets);

} // namespace workspace

#pragma once

// What the invoicing stores share about writing rows of a tab whose answers may be lost.

#include <workspace/SpreadsheetGateway.h>

#include <QCoro/QCoroTask>
#include <QStringList>

#include <exception>

namespace invoicing::rowwrites {

// Column A as texts, one per row read.
QStringList firstCells(const workspace::CellRows &rows);

// A write whose answer was lost: it may have been applied, so the caller reads back before it
// tries again. Empty when the write was answered.
struct LostAnswer
{
    std::exception_ptr error;
};

// Waits for the write: its lost answer, if it was lost; any other failure is thrown.
QCoro::Task<LostAnswer> lostAnswerOf(QCoro::Task<void> write);

// Whether the row at `index` of `before` (column A as read) is gone and nothing else moved.
bool rowWasDeleted(const workspace::CellRows &before, int index, const workspace::CellRows &after);

} // namespace invoicing::rowwrites

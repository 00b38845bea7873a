/*
 * Helps callers decide, by comparing column A before and after, whether a row write with a lost
 * answer took effect.
 */
#include "records/RowWrites.h"

#include <shell/Errors.h>

namespace invoicing::rowwrites {

QStringList firstCells(const workspace::CellRows &rows)
{
    QStringList cells;
    cells.reserve(rows.size());
    for (const workspace::CellRow &row : rows)
        cells.append(row.isEmpty() ? QString() : row.first().toText());
    return cells;
}

QCoro::Task<LostAnswer> lostAnswerOf(QCoro::Task<void> write)
{
    try {
        co_await std::move(write);
        co_return LostAnswer{};
    } catch (...) {
        // Failures other than a lost answer go on to the caller.
        if (!shell::isLostResponse(std::current_exception()))
            throw;
        co_return LostAnswer{std::current_exception()};
    }
}

// Rows A, B, C with index 1 must read back as A, C. The index must lie within before.
bool rowWasDeleted(const workspace::CellRows &before, int index, const workspace::CellRows &after)
{
    QStringList expected = firstCells(before);
    expected.removeAt(index);
    return firstCells(after) == expected;
}

} // namespace invoicing::rowwrites

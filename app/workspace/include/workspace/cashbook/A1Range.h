#pragma once

// Reading the cell part of an A1 range ("B3:D", "A2"); a tab-name prefix is not part of it.

#include <QString>

#include <optional>

namespace workspace {

struct A1Cell
{
    std::optional<int> column; // 1-based
    std::optional<int> row;    // 1-based

    bool operator==(const A1Cell &) const = default;
};

struct A1Range
{
    std::optional<int> startColumn;
    std::optional<int> endColumn;
    std::optional<int> startRow;
    std::optional<int> endRow;

    bool operator==(const A1Range &) const = default;
};

// Upper-case column letters as a number with A = 1 ("AA" is 27); none when a character is not
// an upper-case letter or the number does not fit.
std::optional<int> columnNumber(const QString &letters);

// "^([A-Z]*)(\d*)$": the letters give the column, the digits the row; a piece that does not
// match gives neither.
A1Cell parseA1Cell(const QString &piece);

// The start piece before ":", the end piece after it (the start again when there is no ":").
A1Range parseA1Range(const QString &text);

} // namespace workspace

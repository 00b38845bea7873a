/*
 * Keeps spreadsheets in memory and answers the Sheets REST calls on them. handle splits the path,
 * finds the book and calls one method per kind of request; parseRange turns A1 text into a 0-based
 * Span, parseUserEntered turns input into typed cells, and render turns cells back into JSON.
 * Helpers report a bad request by throwing SheetsError, which handle makes into an error answer.
 * The stored rows and cells may be fewer than the grid's rowCount and columnCount, so code has to
 * mind both. Batch methods work on a copy and put it back only when each step has passed.
 */
#include "fakegoogle/FakeSheets.h"

#include "fakegoogle/FakeDrive.h"
#include "fakegoogle/FieldMask.h"

#include <QDate>
#include <QJsonArray>
#include <QLocale>
#include <QRegularExpression>
#include <QTime>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>

namespace fakegoogle {

namespace {

// A failed request: its status and the service's message.
struct SheetsError
{
    // Only handle catches this type, so code that can throw it must run under that call.
    int status;
    QString message;
};

// Base 26 without a zero digit, hence the minus one in both steps. Index 27 is column 28: 27 % 26
// gives B, 27 / 26 leaves 1, which gives A, so the result is "AB". Index 0 is "A".
QString letters(int columnIndex)
{
    QString out;
    int column = columnIndex + 1;
    while (column > 0) {
        out.prepend(QChar(u'A' + (column - 1) % 26));
        column = (column - 1) / 26;
    }
    return out;
}

// The inverse of letters: "AB" gives 1, then 1 * 26 + 2 = 28, less one is 27. Expects ASCII
// letters, which the pattern in parseRange ensures. Empty text would give -1, so parseRange tests
// for that first.
int columnFromLetters(const QString &text)
{
    int column = 0;
    for (const QChar c : text)
        column = column * 26 + (c.toUpper().unicode() - 'A' + 1);
    return column - 1;
}

// Titles of letters, digits and underscores stay bare. Others are quoted with inner quotes
// doubled, so that parseRange can read the result back: It's new becomes 'It''s new'.
QString quoteTitle(const QString &title)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_]+$"));
    if (plain.match(title).hasMatch())
        return title;
    QString quoted = title;
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// A parsed A1 range: 0-based, end exclusive.
struct Span
{
    // A position in the book's list of tabs, not a sheetId.
    int sheet = 0;
    // "B2:C5" is r0 1, r1 5, c0 1, c1 3. The ends may lie past the grid, since parseRange does not
    // cut explicit ends down to it; checkWritable and valueRange deal with that.
    int r0 = 0, r1 = 0, c0 = 0, c1 = 0;
    bool rowsBounded = true;
    // A single cell ("A3"): writes start there and run as far as the data goes.
    bool anchor = false;
};

// Finds the tab first, then reads the cell part. It takes a tab alone, "A3", "5", "C", "A1:B2",
// "A2:C" and "2:4", the cell forms with or without a tab and "!" in front. An unknown tab and an
// unreadable or reversed range throw a 400.
Span parseRange(const FakeSpreadsheet &book, const QString &text)
{
    QString tab;
    QString cells = text;
    const auto fail = [&text]() -> SheetsError {
        return SheetsError{400, QStringLiteral("Unable to parse range: ") + text};
    };
    if (text.startsWith(QLatin1Char('\''))) {
        // Reads up to the closing quote and takes a doubled quote as one quote of the title:
        // 'It''s'!A1 gives the title It's.
        qsizetype i = 1;
        while (i < text.size()) {
            if (text[i] == QLatin1Char('\'')) {
                if (i + 1 < text.size() && text[i + 1] == QLatin1Char('\'')) {
                    tab += QLatin1Char('\'');
                    i += 2;
                    continue;
                }
                break;
            }
            tab += text[i++];
        }
        // The loop ran off the end, so the closing quote is missing.
        if (i >= text.size())
            throw fail();
        cells = text.mid(i + 1);
        // After a quoted title only "!" or the end of the text may follow.
        if (cells.startsWith(QLatin1Char('!')))
            cells = cells.mid(1);
        else if (!cells.isEmpty())
            throw fail();
    } else if (text.contains(QLatin1Char('!'))) {
        tab = text.section(QLatin1Char('!'), 0, 0);
        cells = text.section(QLatin1Char('!'), 1);
    } else {
        // Either a tab title alone or a cell part of the first tab.
        static const QRegularExpression a1(QStringLiteral("^[A-Za-z]*[0-9]*(:[A-Za-z]*[0-9]*)?$"));
        // A title wins over a cell reference: "Data1" looks like a cell, but a tab of that name
        // makes the whole text a title. Text that cannot be a reference is taken for a title too,
        // and fails below if no tab has it.
        bool isTab = false;
        for (const auto &sheet : book.sheets)
            if (sheet.title == text)
                isTab = true;
        if (isTab || !a1.match(text).hasMatch()) {
            tab = text;
            cells.clear();
        } else {
            tab = book.sheets.value(0).title;
        }
    }
    Span span;
    span.sheet = -1;
    // Titles are compared with case here, while addSheet refuses names that differ only in case.
    for (qsizetype i = 0; i < book.sheets.size(); ++i)
        if (book.sheets[i].title == tab)
            span.sheet = static_cast<int>(i);
    if (span.sheet < 0)
        throw fail();
    const FakeSheet &sheet = book.sheets[span.sheet];
    if (cells.isEmpty()) {
        // Without a cell part the range is the whole grid of the tab.
        span.r1 = sheet.rowCount;
        span.c1 = sheet.columnCount;
        span.rowsBounded = false;
        return span;
    }
    static const QRegularExpression ref(QStringLiteral("^([A-Za-z]*)([0-9]*)$"));
    const QStringList ends = cells.split(QLatin1Char(':'));
    if (ends.size() > 2)
        throw fail();
    const auto startMatch = ref.match(ends[0]);
    // The pattern also matches empty text, so the missing start of ":B2" has to be refused
    // separately.
    if (!startMatch.hasMatch() || ends[0].isEmpty())
        throw fail();
    const QString c0 = startMatch.captured(1);
    const QString r0 = startMatch.captured(2);
    // A missing column means A and a missing row means row 1. "A0" makes r0 -1, which the last
    // test of this method refuses.
    span.c0 = c0.isEmpty() ? 0 : columnFromLetters(c0);
    span.r0 = r0.isEmpty() ? 0 : r0.toInt() - 1;
    if (ends.size() == 1) {
        // With one end only, "C" is a whole column, "5" a whole row and "A3" one cell. Only the
        // cell becomes an anchor, from which a write may spread past the range.
        span.c1 = c0.isEmpty() ? sheet.columnCount : span.c0 + 1;
        if (r0.isEmpty()) {
            span.r1 = sheet.rowCount;
            span.rowsBounded = false;
        } else {
            span.r1 = span.r0 + 1;
            span.anchor = !c0.isEmpty();
        }
    } else {
        const auto endMatch = ref.match(ends[1]);
        if (!endMatch.hasMatch() || ends[1].isEmpty())
            throw fail();
        const QString c1 = endMatch.captured(1);
        const QString r1 = endMatch.captured(2);
        // The text includes its last column and the span excludes it, hence + 1: "A1:C2" gives c1
        // 3. The row needs no such step, because a 1-based included row and a 0-based excluded one
        // are the same number.
        span.c1 = c1.isEmpty() ? sheet.columnCount : columnFromLetters(c1) + 1;
        // An open end runs to the last row of the grid: "A2:C" in a tab of 1000 rows has r0 1 and
        // r1 1000.
        if (r1.isEmpty()) {
            span.r1 = sheet.rowCount;
            span.rowsBounded = false;
        } else {
            span.r1 = r1.toInt();
        }
    }
    // This also refuses an open range that starts below the grid: "A1001:C" with 1000 rows has r0
    // and r1 both at 1000.
    if (span.r0 < 0 || span.r1 <= span.r0 || span.c1 <= span.c0)
        throw fail();
    return span;
}

// Takes exclusive ends and gives inclusive text: rows 0 to 2 and columns 0 to 3 of Sheet1 become
// "Sheet1!A1:C2". A single cell is written with both ends, as in "Sheet1!A1:A1".
QString spanText(const FakeSheet &sheet, int r0, int r1, int c0, int c1)
{
    return quoteTitle(sheet.title) + QLatin1Char('!') + letters(c0) + QString::number(r0 + 1)
           + QLatin1Char(':') + letters(c1 - 1) + QString::number(r1);
}

// valueRenderOption and dateTimeRenderOption as Sheets reads them: formatted (the default)
// gives every cell as shown; otherwise numbers come as numbers, and dates as their serial
// number unless dates are asked for as formatted strings.
QJsonValue render(const FakeCell &cell, const QString &option, const QString &dateOption)
{
    // An option that is neither empty nor FORMATTED_VALUE counts as unformatted.
    const bool formatted = option.isEmpty() || option == QLatin1String("FORMATTED_VALUE");
    const bool datesAsText = dateOption == QLatin1String("FORMATTED_STRING");
    switch (cell.kind) {
    case FakeCell::Kind::Empty:
        return QString();
    case FakeCell::Kind::Text:
    case FakeCell::Kind::Formula:
        // Formulas are kept as their text: this fake does not evaluate them.
        return cell.text;
    case FakeCell::Kind::Number:
        if (formatted)
            return cell.text;
        return cell.number;
    // Times have this kind too. The number is in days since kSerialEpoch, with the time of day as
    // its fraction.
    case FakeCell::Kind::Date:
        if (formatted || datesAsText)
            return cell.text;
        return cell.number;
    case FakeCell::Kind::Boolean:
        // parseUserEntered leaves the text of a Boolean empty, so the shown word is made here from
        // the number.
        if (formatted)
            return cell.number != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        return cell.number != 0;
    }
    return QString();
}

// Moves the same-tab row references of a formula as Sheets does when rows [at, at + count)
// are inserted (count > 0) or deleted (count < 0; 0-based at): references below move with
// their rows, references into deleted rows become #REF!. Whole columns ("E:E"), text in quotes
// and references to other tabs stay as they are.
QString shiftFormulaRows(const QString &formula, int at, int count)
{
    // Quoted strings and references with a tab name come first in the pattern, so they are
    // consumed whole and no cell reference is found inside them. The look-ahead refuses function
    // names such as "LOG10("; it includes digits so that the match cannot back off to "LOG1".
    static const QRegularExpression ref(
        QStringLiteral("(\"[^\"]*\")|((?:'[^']*'|[A-Za-z0-9_]+)!\\$?[A-Za-z]+\\$?[0-9]+)|"
                       "(\\$?)([A-Za-z]{1,3})(\\$?)([0-9]+)(?![0-9A-Za-z_(])"));
    QString out;
    qsizetype last = 0;
    auto it = ref.globalMatch(formula);
    while (it.hasNext()) {
        const auto m = it.next();
        // last is not moved on, so the skipped text is copied unchanged together with the next
        // piece.
        if (!m.captured(1).isEmpty() || !m.captured(2).isEmpty())
            continue;
        // A match that continues a name ("LOG10") is no reference.
        if (m.capturedStart() > 0 && formula[m.capturedStart() - 1].isLetterOrNumber())
            continue;
        const int row0 = m.captured(6).toInt() - 1;
        QString replacement = m.captured(0);
        // Rows from the insertion point on move down. With at 4 and count 2, "$A$5" has row0 4 and
        // becomes "$A$7", while "$A$4" stays. The $ signs are kept in the text but do not hold a
        // row in place.
        if (count > 0 && row0 >= at) {
            replacement = m.captured(3) + m.captured(4) + m.captured(5)
                          + QString::number(row0 + count + 1);
        } else if (count < 0 && row0 >= at) {
            // count is negative, so at - count is the first row after the deleted ones. With at 4
            // and count -2, A5 and A6 become #REF!, and A7 becomes A5.
            replacement = row0 < at - count
                              ? QStringLiteral("#REF!")
                              : m.captured(3) + m.captured(4) + m.captured(5)
                                    + QString::number(row0 + count + 1);
        }
        out += formula.mid(last, m.capturedStart() - last) + replacement;
        last = m.capturedEnd();
    }
    // Adds what follows the last reference; a formula without references passes through whole this
    // way.
    out += formula.mid(last);
    return out;
}

void shiftFormulas(FakeSheet &sheet, int at, int count)
{
    for (auto &row : sheet.rows)
        for (auto &cell : row)
            if (cell.kind == FakeCell::Kind::Formula)
                cell.text = shiftFormulaRows(cell.text, at, count);
}

// Builds the answer for one range and leaves out what is blank at its end: first the cells after
// the last used one in each row, then the rows at the bottom. Blank rows in between stay as empty
// arrays, so later rows keep their position. With x in A1 and y in A3, reading A1:B5 gives
// [["x"],[],["y"]].
QJsonObject valueRange(const FakeSheet &sheet, const Span &span, const QString &major,
                       const QString &option, const QString &dateOption = QString())
{
    QJsonArray rows;
    // Only stored rows are read. Rows beyond them are blank and would be trimmed anyway.
    const int lastRow = std::min<int>(span.r1, static_cast<int>(sheet.rows.size()));
    for (int r = span.r0; r < lastRow; ++r) {
        QJsonArray row;
        // Stays -1 for a blank row, so the loop that fills the row does not run. Gaps before the
        // last used cell are filled with empty strings by render.
        int lastUsed = -1;
        for (int c = span.c0; c < span.c1; ++c)
            if (!sheet.cell(r, c).isEmpty())
                lastUsed = c;
        for (int c = span.c0; c <= lastUsed; ++c)
            row.append(render(sheet.cell(r, c), option, dateOption));
        rows.append(row);
    }
    while (!rows.isEmpty() && rows.last().toArray().isEmpty())
        rows.removeLast();
    // Turns the rows on their side. They have been trimmed to different lengths, so the width is
    // that of the longest, and a cell missing from a shorter row is filled in as an empty string.
    if (major == QLatin1String("COLUMNS")) {
        qsizetype width = 0;
        for (const QJsonValue &row : rows)
            width = std::max(width, row.toArray().size());
        QJsonArray columns;
        for (qsizetype c = 0; c < width; ++c) {
            QJsonArray column;
            qsizetype last = -1;
            for (qsizetype r = 0; r < rows.size(); ++r)
                if (c < rows[r].toArray().size() && !rows[r].toArray()[c].toString().isEmpty())
                    last = r;
            for (qsizetype r = 0; r <= last; ++r)
                column.append(c < rows[r].toArray().size() ? rows[r].toArray().at(c)
                                                           : QJsonValue(QString()));
            columns.append(column);
        }
        rows = columns;
    }
    QJsonObject out;
    // The reported range is cut to the grid's rows: A1:B5000 in a tab of 1000 rows comes back as
    // A1:B1000.
    out.insert(QStringLiteral("range"),
               spanText(sheet, span.r0, std::min(span.r1, sheet.rowCount), span.c0, span.c1));
    out.insert(QStringLiteral("majorDimension"), major.isEmpty() ? QStringLiteral("ROWS") : major);
    // A blank range has no "values" key at all, as in the Sheets API, so clients must not count on
    // it.
    if (!rows.isEmpty())
        out.insert(QStringLiteral("values"), rows);
    return out;
}

// Refuses a write to the cell (0-based) outside the requested range or the tab's grid, with
// the service's words.
void checkWritable(const FakeSheet &sheet, int r, int c, const Span *bound)
{
    // Only the lower and right limits are tested, since writes start at the range's own top left
    // and go down and right. A null bound leaves the grid as the only limit. A cell outside both
    // is reported as outside the range, because this test comes first.
    if (bound && (r >= bound->r1 || c >= bound->c1))
        throw SheetsError{400, QStringLiteral("Requested writing within range [%1], but "
                                              "tried writing to %2%3")
                                   .arg(spanText(sheet, bound->r0, bound->r1, bound->c0,
                                                 bound->c1),
                                        letters(c), QString::number(r + 1))};
    if (r >= sheet.rowCount || c >= sheet.columnCount)
        throw SheetsError{400, QStringLiteral("Range (%1!%2%3) exceeds grid limits. Max "
                                              "rows: %4, max columns: %5")
                                   .arg(quoteTitle(sheet.title), letters(c))
                                   .arg(r + 1)
                                   .arg(sheet.rowCount)
                                   .arg(sheet.columnCount)};
}

// Writes rows of values into the span starting at its top left; a null value leaves its cell.
// Every cell is checked before any is written: the service refuses the whole request.
void writeValues(FakeSheet &sheet, int r0, int c0, const QJsonArray &rows, const Span *bound,
                 bool raw, const QString &locale)
{
    // Positions that hold null are checked as well, though nothing would be written there.
    for (qsizetype i = 0; i < rows.size(); ++i)
        for (qsizetype j = 0; j < rows[i].toArray().size(); ++j)
            checkWritable(sheet, r0 + static_cast<int>(i), c0 + static_cast<int>(j), bound);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QJsonArray row = rows[i].toArray();
        for (qsizetype j = 0; j < row.size(); ++j) {
            const int r = r0 + static_cast<int>(i);
            const int c = c0 + static_cast<int>(j);
            // null keeps what the cell holds, whereas an empty string clears it in both modes.
            if (row[j].isNull())
                continue;
            FakeCell cell;
            if (raw) {
                // Raw strings are stored as they are, so "=A1" and "007" stay text. Numbers and
                // booleans already have a type in JSON and go through the same parser in both
                // modes.
                cell = row[j].isString() ? FakeCell{FakeCell::Kind::Text, row[j].toString(), 0}
                                         : parseUserEntered(row[j], locale);
                // Stores an Empty cell and not a Text without characters, which is also what
                // parseUserEntered gives for an empty string.
                if (row[j].isString() && row[j].toString().isEmpty())
                    cell = FakeCell();
            } else {
                cell = parseUserEntered(row[j], locale);
            }
            sheet.setCell(r, c, cell);
        }
    }
}

// Looks from c0 to the end of the stored row, not only at the width of a range. Rows that are not
// stored count as blank, and this is what ends the search for the table's end in an append.
bool rowHasData(const FakeSheet &sheet, int r, int c0)
{
    if (r >= sheet.rows.size())
        return false;
    const auto &row = sheet.rows[r];
    for (qsizetype c = c0; c < row.size(); ++c)
        if (!row[c].isEmpty())
            return true;
    return false;
}

// The id is the sheetId, not the position. The reference points into book.sheets, so it must be
// fetched again after tabs have been added, removed or moved.
FakeSheet &sheetById(FakeSpreadsheet &book, qint64 id)
{
    for (auto &sheet : book.sheets)
        if (sheet.sheetId == id)
            return sheet;
    throw SheetsError{400, QStringLiteral("No grid with id: %1").arg(id)};
}

template <typename T>
void moveBlock(QList<T> &list, int start, int end, int destination)
{
    // The list may be shorter than the grid, so blanks are added until both the block and its
    // target exist.
    while (list.size() < std::max(end, destination))
        list.append(T());
    QList<T> block = list.mid(start, end - start);
    list.remove(start, end - start);
    // destination counts positions before the move. Moving item 0 of [a, b, c, d] to 3 first
    // leaves [b, c, d]; the target is then 3 - 1 = 2, and the result is [b, c, a, d].
    const int at = destination > start ? destination - (end - start) : destination;
    for (qsizetype i = 0; i < block.size(); ++i)
        list.insert(at + i, block[i]);
}

// Inserts or deletes rows or columns, or moves them for any other kind; only a move reads
// destination. The grid counts and the stored cells are changed separately, since cells beyond the
// stored ones exist only as a count. Bad input throws before anything is changed.
void applyDimension(FakeSheet &sheet, const QString &kind, const QJsonObject &range,
                    int destination)
{
    const bool rows = range.value(QStringLiteral("dimension")).toString() == QLatin1String("ROWS");
    const int start = range.value(QStringLiteral("startIndex")).toInt();
    const int end = range.value(QStringLiteral("endIndex")).toInt();
    const int limit = rows ? sheet.rowCount : sheet.columnCount;
    // An insertion may start at the limit, which adds at the end, while the other kinds must lie
    // within the grid. Without an endIndex, end is 0 and the range is refused.
    if (end <= start || start < 0 || (kind != QLatin1String("insert") && end > limit)
        || (kind == QLatin1String("insert") && start > limit))
        throw SheetsError{400, QStringLiteral("Invalid dimension range %1..%2").arg(start).arg(end)};
    const int n = end - start;
    if (kind == QLatin1String("insert")) {
        if (rows) {
            // Stored rows are touched only if the insertion point lies among them or right after
            // the last. Further down the larger rowCount is enough.
            for (int i = 0; i < n && start <= sheet.rows.size(); ++i)
                sheet.rows.insert(start, QList<FakeCell>());
            sheet.rowCount += n;
            shiftFormulas(sheet, start, n);
        } else {
            // Stored rows differ in length, so each one is tested for whether it reaches the
            // insertion point.
            for (auto &row : sheet.rows)
                for (int i = 0; i < n && start <= row.size(); ++i)
                    row.insert(start, FakeCell());
            sheet.columnCount += n;
        }
    } else if (kind == QLatin1String("delete")) {
        if (rows) {
            if (n >= sheet.rowCount)
                throw SheetsError{400, QStringLiteral("You can't delete all the rows on the sheet.")};
            // Removes only the stored part of the range. With 10 stored rows, start 8 and n 5, two
            // rows leave the list while rowCount drops by 5.
            if (start < sheet.rows.size())
                sheet.rows.remove(start, std::min<qsizetype>(n, sheet.rows.size() - start));
            sheet.rowCount -= n;
            // A negative count tells shiftFormulaRows that the rows are gone, so that references
            // to them become #REF!.
            shiftFormulas(sheet, start, -n);
        } else {
            for (auto &row : sheet.rows)
                if (start < row.size())
                    row.remove(start, std::min<qsizetype>(n, row.size() - start));
            sheet.columnCount -= n;
        }
    } else {
        // A destination equal to the limit is allowed and moves the block to the end.
        if (destination < 0 || destination > limit)
            throw SheetsError{400, QStringLiteral("Invalid destinationIndex")};
        if (rows) {
            moveBlock(sheet.rows, start, end, destination);
        } else {
            for (auto &row : sheet.rows)
                moveBlock(row, start, end, destination);
        }
    }
}

} // namespace

// Positions outside the stored cells, negative ones included, give an Empty cell, so callers need
// not know how much is stored.
FakeCell FakeSheet::cell(int rowIndex, int columnIndex) const
{
    if (rowIndex < 0 || rowIndex >= rows.size())
        return {};
    const auto &row = rows[rowIndex];
    if (columnIndex < 0 || columnIndex >= row.size())
        return {};
    return row[columnIndex];
}

// Grows the stored rows and cells as far as needed but leaves rowCount and columnCount alone;
// writeValues tests the grid beforehand. The indexes must not be negative.
void FakeSheet::setCell(int rowIndex, int columnIndex, const FakeCell &cell)
{
    while (rows.size() <= rowIndex)
        rows.append(QList<FakeCell>());
    auto &row = rows[rowIndex];
    while (row.size() <= columnIndex)
        row.append(FakeCell());
    row[columnIndex] = cell;
}

namespace {

// Day 0 of the serial numbers: 1 January 1900 is 2, and 1 January 2024 is 45292.
const QDate kSerialEpoch(1899, 12, 30);

// A number as Sheets reads it when typed: a sign, an optional currency sign (before or after
// the sign), digits with or without thousands separators, a fraction, an exponent and a
// trailing percent sign; a value in parentheses is negative. What it shows is its automatic
// format: the typed text for a plain decimal, otherwise the format the input picked.
std::optional<FakeCell> typedNumber(const QString &typed)
{
    // The groups are 1 opening bracket, 2 sign, 3 currency, 4 sign after the currency, 5 whole
    // digits, 6 fraction, 7 exponent, 8 percent and 9 closing bracket. Each may be empty, so the
    // pattern lets through combinations that the tests below have to refuse.
    static const QRegularExpression number(QStringLiteral(
        "^(\\()?([+-]?)([$€£¥]?)([+-]?)(\\d{1,3}(?:,\\d{3})+|\\d+)?(\\.\\d+)?([eE][+-]?\\d+)?(%?)(\\))?$"));
    const auto m = number.match(typed);
    // Digits are needed before or after the point, so "-", "$" and "%" end here. "1,23" does not
    // match at all, because a comma must be followed by three digits.
    if (!m.hasMatch() || (m.captured(5).isEmpty() && m.captured(6).isEmpty()))
        return std::nullopt;
    const bool parenthesised = !m.captured(1).isEmpty();
    // Either both brackets are there or neither: "(5" is no number.
    if (parenthesised != !m.captured(9).isEmpty())
        return std::nullopt;
    // The sign may stand before or after the currency sign but not in both places, so "-$-5" is
    // refused.
    if (!m.captured(2).isEmpty() && !m.captured(4).isEmpty())
        return std::nullopt;
    const QString currency = m.captured(3);
    if (currency.isEmpty() && !m.captured(4).isEmpty())
        return std::nullopt;
    const QString sign = m.captured(2) + m.captured(4);
    QString digits = m.captured(5);
    digits.remove(QLatin1Char(','));
    bool ok = false;
    double v = (digits + m.captured(6) + m.captured(7)).toDouble(&ok);
    if (!ok)
        return std::nullopt;
    if (sign == QLatin1String("-") || parenthesised)
        v = -v;
    const bool percent = !m.captured(8).isEmpty();
    // The cell holds the fraction while its text keeps the percent form: "12%" is stored as 0.12
    // and shown as 12%.
    if (percent)
        v /= 100.0;
    FakeCell cell;
    cell.kind = FakeCell::Kind::Number;
    cell.number = v;
    if (!currency.isEmpty()) {
        // Currency is shown with separators and two decimals, so "-$1234.5" becomes "-$1,234.50".
        // The minus goes in front wherever it was typed, which is why the amount itself is printed
        // without a sign.
        cell.text = (v < 0 ? QStringLiteral("-") : QString()) + currency
                    + QLocale(QLocale::English, QLocale::UnitedStates).toString(std::abs(v), 'f', 2);
    } else if (!m.captured(7).isEmpty()) {
        cell.text = QString::number(v, 'E', 2); // 1e5 shows as 1.00E+05
    } else if (parenthesised || (digits.size() > 1 && digits.startsWith(QLatin1Char('0')))) {
        // Leading zeros and parentheses are not kept: 007 shows as 7, (5) as -5.
        cell.text = QString::number(percent ? v * 100 : v, 'g', QLocale::FloatingPointShortest)
                    + (percent ? QStringLiteral("%") : QString());
    } else {
        // Separators and closing zeros stay as typed: "1,234.50" holds 1234.5 and still shows as
        // "1,234.50".
        cell.text = typed;
    }
    return cell;
}

// Figures-only dates are read in the spreadsheet's order: month first in "en_US", day first in
// the other locales.
std::optional<QDate> typedDate(const QString &typed, const QString &locale)
{
    const int thisYear = QDate::currentDate().year();
    // Only this exact locale name puts the month first: "3/4/2024" is 4 March there and 3 April
    // with any other.
    const bool monthFirst = locale == QLatin1String("en_US");
    // Formats are tried in order and the first that fits wins. The two lists differ only in the
    // slash and dash forms that are all figures and end with the year; dates with dots are day
    // first in both.
    const char *const monthFirstYear[] = {"yyyy-M-d", "yyyy/M/d", "M/d/yyyy", "M/d/yy",
                                          "M-d-yyyy", "d.M.yyyy", "d MMMM yyyy", "d MMM yyyy",
                                          "MMMM d, yyyy", "MMM d, yyyy", "MMMM d yyyy",
                                          "MMM d yyyy", "d-MMM-yyyy", "d-MMM-yy"};
    const char *const dayFirstYear[] = {"yyyy-M-d", "yyyy/M/d", "d/M/yyyy", "d/M/yy",
                                        "d-M-yyyy", "d.M.yyyy", "d MMMM yyyy", "d MMM yyyy",
                                        "MMMM d, yyyy", "MMM d, yyyy", "MMMM d yyyy",
                                        "MMM d yyyy", "d-MMM-yyyy", "d-MMM-yy"};
    // Month names are read in English, whatever the spreadsheet's locale.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    for (const char *format : monthFirst ? monthFirstYear : dayFirstYear) {
        QDate date = english.toDate(typed, QString::fromLatin1(format));
        if (date.isValid()) {
            // A two-digit year is first read as 19xx: "24" gives 1924 and is moved to 2024, while
            // "30" stays 1930. "yyyy" ends in "yy" as well, hence the second test, which leaves a
            // fully typed 1925 alone.
            if (QString::fromLatin1(format).endsWith(QLatin1String("yy"))
                && !QString::fromLatin1(format).endsWith(QLatin1String("yyyy")) && date.year() < 1930)
                date = date.addYears(100);
            return date;
        }
    }
    // Without a year the sheet takes the current one: 12/03 is a date, not a text.
    const char *const monthFirstNoYear[] = {"M/d", "M-d", "d MMMM", "d MMM", "MMMM d", "MMM d"};
    const char *const dayFirstNoYear[] = {"d/M", "d-M", "d MMMM", "d MMM", "MMMM d", "MMM d"};
    for (const char *format : monthFirst ? monthFirstNoYear : dayFirstNoYear) {
        // The year is added to both the text and the format, so in 2024 "12/03" is read as "12/03
        // 2024". The result depends on the day the code runs, and 29 February without a year is a
        // date only in a leap year.
        const QDate date = english.toDate(typed + QStringLiteral(" %1").arg(thisYear),
                                          QString::fromLatin1(format) + QStringLiteral(" yyyy"));
        if (date.isValid())
            return date;
    }
    return std::nullopt;
}

std::optional<QTime> typedTime(const QString &typed)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    // Hours without an AM or PM run from 0 to 23, so "25:00" is no time and ends up as text.
    for (const char *format : {"H:mm", "H:mm:ss", "h:mm AP", "h:mm:ss AP", "h:mmAP", "h AP"}) {
        // Upper case lets "3:05 pm" fit the formats with an AM or PM marker.
        const QTime time = english.toTime(typed.toUpper(), QString::fromLatin1(format));
        if (time.isValid())
            return time;
    }
    return std::nullopt;
}

} // namespace

// Turns a JSON value into a cell as if it had been typed into the sheet. For strings the order of
// the tests decides the kind: a leading apostrophe or "=" first, then number, boolean, date and
// time, then a leading sign, and plain text last. Null, arrays and objects have no string value
// and give an Empty cell.
FakeCell parseUserEntered(const QJsonValue &value, const QString &locale)
{
    FakeCell cell;
    if (value.isDouble()) {
        cell.kind = FakeCell::Kind::Number;
        cell.number = value.toDouble();
        // The shortest text that reads back as the same number, so 0.1 shows as "0.1".
        cell.text = QString::number(cell.number, 'g', QLocale::FloatingPointShortest);
        return cell;
    }
    if (value.isBool()) {
        cell.kind = FakeCell::Kind::Boolean;
        cell.number = value.toBool() ? 1 : 0;
        return cell;
    }
    const QString text = value.toString();
    if (text.isEmpty())
        return cell;
    if (text.startsWith(QLatin1Char('\''))) {
        cell.kind = FakeCell::Kind::Text;
        // The apostrophe forces text and is dropped: "'007" is stored as the text 007 and never
        // reaches the number test.
        cell.text = text.mid(1);
        return cell;
    }
    if (text.startsWith(QLatin1Char('='))) {
        cell.kind = FakeCell::Kind::Formula;
        cell.text = text;
        return cell;
    }
    // Blanks around a value do not stop it from being a number, boolean, date or time. Plain text
    // further down uses the untrimmed string and keeps them.
    const QString typed = text.trimmed();
    // Must come before the test for a leading sign, or "-5" would turn into the formula "=-5".
    if (auto number = typedNumber(typed))
        return *number;
    if (typed.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0
        || typed.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0) {
        cell.kind = FakeCell::Kind::Boolean;
        cell.number = typed.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0 ? 1 : 0;
        return cell;
    }
    if (const auto date = typedDate(typed, locale)) {
        cell.kind = FakeCell::Kind::Date;
        // Whole days since the epoch: 4 March 2024 gives 45355. The text stays as typed.
        cell.number = static_cast<double>(kSerialEpoch.daysTo(*date));
        cell.text = text;
        return cell;
    }
    if (const auto time = typedTime(typed)) {
        cell.kind = FakeCell::Kind::Date;
        // A day has 86400000 milliseconds, so "6:00" is 21600000 of them and gives 0.25. Times
        // share the Date kind, and render treats both alike.
        cell.number = time->msecsSinceStartOfDay() / 86400000.0;
        cell.text = text;
        return cell;
    }
    const QChar first = text.front();
    // Numbers have been dealt with above, so this is input such as "+A1", which becomes the
    // formula "=+A1".
    if (first == QLatin1Char('+') || first == QLatin1Char('-') || first == QLatin1Char('@')) {
        // Typed like this, the sheet takes the text for a formula.
        cell.kind = FakeCell::Kind::Formula;
        cell.text = QLatin1Char('=') + text;
        return cell;
    }
    cell.kind = FakeCell::Kind::Text;
    cell.text = text;
    return cell;
}

FakeSheets::FakeSheets(FakeDrive &drive) : m_drive(drive)
{
    // When the drive calls this, a book with one default tab is made under the id it passes in.
    // The callback holds this object's address, so the object must not be moved or destroyed while
    // the drive can still call it.
    m_drive.setSpreadsheetMaker([this](const QString &id, const QString &title) {
        holdBook(id, title, {});
    });
}

qint64 FakeSheets::newSheetId()
{
    // One counter serves the tabs of all books and the protected ranges. It is not part of a book,
    // so ids taken by a refused batch are not given out again.
    m_nextSheetId += 7777;
    return m_nextSheetId;
}

// The drive file is added first because its id becomes the id of the book. The returned reference
// points into m_books, so it must not be kept once another book is added.
FakeSpreadsheet &FakeSheets::createBook(const QString &title, const QStringList &tabs)
{
    FakeDriveFile file;
    file.name = title;
    file.mimeType = QStringLiteral("application/vnd.google-apps.spreadsheet");
    file.parents.append(m_drive.rootFolderId());
    return holdBook(m_drive.addFile(file), title, tabs);
}

FakeSpreadsheet &FakeSheets::holdBook(const QString &id, const QString &title,
                                      const QStringList &tabs)
{
    FakeSpreadsheet book;
    book.id = id;
    book.title = title;
    // A book has at least one tab; when no names are given it is "Sheet1".
    const QStringList names = tabs.isEmpty() ? QStringList{QStringLiteral("Sheet1")} : tabs;
    for (const QString &name : names) {
        FakeSheet sheet;
        // The first tab of a new spreadsheet has id 0, as Sheets gives it.
        sheet.sheetId = book.sheets.isEmpty() ? 0 : newSheetId();
        sheet.title = name;
        book.sheets.append(sheet);
    }
    // Appending may move the books in memory, so pointers and references to books or tabs fetched
    // earlier must not be used afterwards.
    m_books.append(book);
    return m_books.last();
}

QString FakeSheets::addSpreadsheet(const QString &title, const QStringList &tabs)
{
    return createBook(title, tabs).id;
}

// Gives null for an unknown id, which handle answers with a 404. The pointer leads into m_books
// and is good only until a book is added.
FakeSpreadsheet *FakeSheets::spreadsheet(const QString &id)
{
    for (auto &book : m_books)
        if (book.id == id)
            return &book;
    return nullptr;
}

// Null when either the book or the tab is unknown. The title must match in case as well.
FakeSheet *FakeSheets::sheet(const QString &spreadsheetId, const QString &title)
{
    FakeSpreadsheet *book = spreadsheet(spreadsheetId);
    if (!book)
        return nullptr;
    for (auto &sheet : book->sheets)
        if (sheet.title == title)
            return &sheet;
    return nullptr;
}

// Rows and columns count from 1 here, unlike in FakeSheet::cell: row 2, column 1 is A2. An unknown
// book or tab gives an Empty cell, the same as a blank one.
FakeCell FakeSheets::cell(const QString &spreadsheetId, const QString &title, int row, int column)
{
    const FakeSheet *s = sheet(spreadsheetId, title);
    return s ? s->cell(row - 1, column - 1) : FakeCell();
}

// path is what follows "v4/spreadsheets": empty to create a book, otherwise "/id", "/id:action" or
// "/id/tail". It arrives percent-encoded and is decoded only after it has been split, so an
// encoded slash or colon does not split it.
FakeResponse FakeSheets::handle(const FakeRequest &request, const QString &path)
{
    try {
        if (path.isEmpty() && request.method == "POST")
            return create(request);
        if (!path.startsWith(QLatin1Char('/')))
            return FakeResponse::error(404, QStringLiteral("Not Found"));
        QString rest = path.mid(1);
        QString id = rest.section(QLatin1Char('/'), 0, 0);
        QString action;
        // "abc:batchUpdate" gives the id "abc" and the action "batchUpdate".
        if (id.contains(QLatin1Char(':'))) {
            action = id.section(QLatin1Char(':'), 1);
            id = id.section(QLatin1Char(':'), 0, 0);
        }
        FakeSpreadsheet *book = spreadsheet(QUrl::fromPercentEncoding(id.toUtf8()));
        if (!book)
            return FakeResponse::error(404, QStringLiteral("Requested entity was not found."));
        // Takes all that follows the first slash, so further slashes remain part of the tail.
        const QString tail = rest.section(QLatin1Char('/'), 1);
        if (tail.isEmpty() && action.isEmpty() && request.method == "GET")
            return get(request, *book);
        if (tail.isEmpty() && action == QLatin1String("batchUpdate") && request.method == "POST")
            return batchUpdate(request, *book);
        if (tail == QLatin1String("values:batchGet") && request.method == "GET")
            return batchGet(request, *book);
        if (tail == QLatin1String("values:batchUpdate") && request.method == "POST")
            return batchUpdateValues(request, *book);
        if (tail.startsWith(QLatin1String("values/"))) {
            // "values/" has 7 characters. From "values/Sheet1%21A1%3AB2:append" the action is
            // "append", and the range decodes to Sheet1!A1:B2.
            QString encoded = tail.mid(7);
            QString valuesAction;
            // The range is percent-encoded, so a literal ":" can only start the action.
            if (encoded.contains(QLatin1Char(':'))) {
                valuesAction = encoded.section(QLatin1Char(':'), -1);
                encoded = encoded.section(QLatin1Char(':'), 0, -2);
            }
            return values(request, *book, QUrl::fromPercentEncoding(encoded.toUtf8()),
                          valuesAction);
        }
        return FakeResponse::error(404, QStringLiteral("Not Found"));
    } catch (const SheetsError &error) {
        return FakeResponse::error(error.status, error.message);
    }
}

FakeResponse FakeSheets::create(const FakeRequest &request)
{
    const QJsonObject body = request.jsonBody();
    // Both lists get one entry for each requested tab, so grids[i] belongs to tab i. With no tabs
    // in the request both stay empty, holdBook adds its default tab, and the loop over the grids
    // leaves that tab's size alone.
    QStringList tabs;
    QList<QJsonObject> grids;
    for (const QJsonValue &sheet : body.value(QStringLiteral("sheets")).toArray()) {
        const QJsonObject properties =
            sheet.toObject().value(QStringLiteral("properties")).toObject();
        tabs.append(properties.value(QStringLiteral("title")).toString());
        grids.append(properties.value(QStringLiteral("gridProperties")).toObject());
    }
    const QJsonObject properties = body.value(QStringLiteral("properties")).toObject();
    const QString title =
        properties.value(QStringLiteral("title")).toString(QStringLiteral("Untitled spreadsheet"));
    FakeSpreadsheet &book = createBook(title, tabs);
    if (properties.contains(QStringLiteral("locale")))
        book.locale = properties.value(QStringLiteral("locale")).toString();
    for (qsizetype i = 0; i < grids.size() && i < book.sheets.size(); ++i) {
        // A size that is not given becomes 1000 rows or 26 columns, as for a new tab in Sheets.
        book.sheets[i].rowCount = grids[i].value(QStringLiteral("rowCount")).toInt(1000);
        book.sheets[i].columnCount = grids[i].value(QStringLiteral("columnCount")).toInt(26);
    }
    // Passes a blank request, so a "fields" in the query of the create call is not applied to this
    // answer.
    return get(FakeRequest(), book);
}

FakeResponse FakeSheets::get(const FakeRequest &request, FakeSpreadsheet &book)
{
    // The answer describes the tabs only; cell contents are not part of it.
    QJsonArray sheets;
    for (qsizetype i = 0; i < book.sheets.size(); ++i) {
        const FakeSheet &sheet = book.sheets[i];
        QJsonObject grid;
        grid.insert(QStringLiteral("rowCount"), sheet.rowCount);
        grid.insert(QStringLiteral("columnCount"), sheet.columnCount);
        // Left out unless true, and the protected ranges likewise unless there are some, so a
        // reader must take a missing key as the default.
        if (sheet.hideGridlines)
            grid.insert(QStringLiteral("hideGridlines"), true);
        QJsonObject properties;
        properties.insert(QStringLiteral("sheetId"), sheet.sheetId);
        properties.insert(QStringLiteral("title"), sheet.title);
        // The index is the tab's place in the list, so it needs no update when tabs are moved or
        // removed.
        properties.insert(QStringLiteral("index"), static_cast<int>(i));
        properties.insert(QStringLiteral("sheetType"), QStringLiteral("GRID"));
        properties.insert(QStringLiteral("gridProperties"), grid);
        QJsonObject entry;
        entry.insert(QStringLiteral("properties"), properties);
        if (!sheet.protectedRanges.isEmpty()) {
            QJsonArray ranges;
            for (const auto &p : sheet.protectedRanges) {
                QJsonObject range;
                range.insert(QStringLiteral("protectedRangeId"), p.id);
                range.insert(QStringLiteral("description"), p.description);
                range.insert(QStringLiteral("warningOnly"), p.warningOnly);
                ranges.append(range);
            }
            entry.insert(QStringLiteral("protectedRanges"), ranges);
        }
        sheets.append(entry);
    }
    QJsonObject properties;
    properties.insert(QStringLiteral("title"), book.title);
    QJsonObject answer;
    answer.insert(QStringLiteral("spreadsheetId"), book.id);
    answer.insert(QStringLiteral("properties"), properties);
    answer.insert(QStringLiteral("sheets"), sheets);
    answer.insert(QStringLiteral("spreadsheetUrl"),
                  QStringLiteral("https://docs.google.com/spreadsheets/d/%1/edit").arg(book.id));
    return FakeResponse::json(
        FieldMask::parse(request.queryValue(QStringLiteral("fields"))).apply(answer));
}

// Runs the requests in order, each seeing the effects of those before it. Each adds one reply,
// which is an empty object except for addSheet and addProtectedRange, so replies[i] belongs to
// requests[i].
FakeResponse FakeSheets::batchUpdate(const FakeRequest &request, FakeSpreadsheet &original)
{
    // Applied to a copy, so a rejected request leaves the whole batch unapplied.
    FakeSpreadsheet book = original;
    QJsonArray replies;
    const QJsonArray requests = request.jsonBody().value(QStringLiteral("requests")).toArray();
    for (qsizetype i = 0; i < requests.size(); ++i) {
        const QJsonObject item = requests[i].toObject();
        // The single key names the kind of request and its value is the body; with more keys there
        // would be no telling which to run first.
        if (item.size() != 1)
            throw SheetsError{400, QStringLiteral("Invalid requests[%1]: exactly one kind of "
                                                  "request must be set").arg(i)};
        const QString kind = item.begin().key();
        const QJsonObject body = item.begin().value().toObject();
        QJsonObject reply;
        if (kind == QLatin1String("addSheet")) {
            const QJsonObject p = body.value(QStringLiteral("properties")).toObject();
            const QString title = p.value(QStringLiteral("title")).toString(
                QStringLiteral("Sheet%1").arg(book.sheets.size() + 1));
            // Titles clash without regard to case: "data" is refused next to "Data".
            for (const auto &sheet : book.sheets)
                if (sheet.title.compare(title, Qt::CaseInsensitive) == 0)
                    throw SheetsError{400, QStringLiteral("Invalid requests[%1].addSheet: A sheet "
                                                          "with the name \"%2\" already exists. "
                                                          "Please enter another name.")
                                               .arg(i)
                                               .arg(title)};
            FakeSheet sheet;
            // JSON numbers are doubles. Reading the id as one keeps 2147483648 as it is, so that
            // the range test below can refuse it; toInt() would turn it into 0.
            sheet.sheetId = p.contains(QStringLiteral("sheetId"))
                                ? static_cast<qint64>(p.value(QStringLiteral("sheetId")).toDouble())
                                : newSheetId();
            if (sheet.sheetId < 0 || sheet.sheetId > std::numeric_limits<qint32>::max())
                throw SheetsError{400, QStringLiteral("Invalid requests[%1].addSheet: the sheet "
                                                      "id must be a non-negative 32-bit integer")
                                           .arg(i)};
            // Refuses an id the client chose that is already taken, and also a generated one that
            // a client has used before.
            for (const auto &other : book.sheets)
                if (other.sheetId == sheet.sheetId)
                    throw SheetsError{400, QStringLiteral("Invalid requests[%1].addSheet: Sheet "
                                                          "with id %2 already exists.")
                                               .arg(i)
                                               .arg(sheet.sheetId)};
            sheet.title = title;
            const QJsonObject grid = p.value(QStringLiteral("gridProperties")).toObject();
            // Sizes that are not given keep the values a new FakeSheet starts with.
            sheet.rowCount = grid.value(QStringLiteral("rowCount")).toInt(sheet.rowCount);
            sheet.columnCount = grid.value(QStringLiteral("columnCount")).toInt(sheet.columnCount);
            if (sheet.rowCount < 1 || sheet.columnCount < 1)
                throw SheetsError{400, QStringLiteral("Invalid requests[%1].addSheet: the grid "
                                                      "must have at least one row and one "
                                                      "column").arg(i)};
            // An index past the end is pulled back: 9 with 3 tabs gives 3. Without an index the
            // tab goes last.
            const int index = p.contains(QStringLiteral("index"))
                                  ? std::clamp(p.value(QStringLiteral("index")).toInt(), 0,
                                               static_cast<int>(book.sheets.size()))
                                  : static_cast<int>(book.sheets.size());
            book.sheets.insert(index, sheet);
            QJsonObject props;
            props.insert(QStringLiteral("sheetId"), sheet.sheetId);
            props.insert(QStringLiteral("title"), sheet.title);
            props.insert(QStringLiteral("index"), index);
            QJsonObject added;
            added.insert(QStringLiteral("properties"), props);
            reply.insert(QStringLiteral("addSheet"), added);
        } else if (kind == QLatin1String("updateCells")) {
            // Only the form that writes entered values from a start cell; a range, or any
            // other field, is refused rather than half applied.
            if (body.contains(QStringLiteral("range"))
                || body.value(QStringLiteral("fields")).toString()
                       != QLatin1String("userEnteredValue"))
                throw SheetsError{400, QStringLiteral("Invalid requests[%1].updateCells: "
                                                      "unsupported form").arg(i)};
            const QJsonObject start = body.value(QStringLiteral("start")).toObject();
            FakeSheet &sheet = sheetById(
                book, static_cast<qint64>(start.value(QStringLiteral("sheetId")).toDouble()));
            const int r0 = start.value(QStringLiteral("rowIndex")).toInt();
            const int c0 = start.value(QStringLiteral("columnIndex")).toInt();
            const QJsonArray rows = body.value(QStringLiteral("rows")).toArray();
            for (qsizetype r = 0; r < rows.size(); ++r) {
                const QJsonArray cells =
                    rows[r].toObject().value(QStringLiteral("values")).toArray();
                for (qsizetype c = 0; c < cells.size(); ++c) {
                    const QJsonObject value = cells[c].toObject()
                                                  .value(QStringLiteral("userEnteredValue"))
                                                  .toObject();
                    // One row of one cell, as writeValues takes rows. (Built by append: a
                    // braced QJsonArray around another array is a copy for one compiler and a
                    // nesting for another.)
                    QJsonArray one;
                    // raw keeps strings as text: a stringValue of "=A1" or "12" must not become a
                    // formula or a number. Only formulaValue turns it off, so that the parser acts
                    // on the "=" in front.
                    bool raw = true;
                    // A cell without an entered value is cleared, since writeValues makes an Empty
                    // cell from an empty string.
                    if (value.isEmpty()) {
                        one.append(QString());
                    } else if (value.contains(QStringLiteral("stringValue"))) {
                        one.append(value.value(QStringLiteral("stringValue")).toString());
                    } else if (value.contains(QStringLiteral("numberValue"))) {
                        one.append(value.value(QStringLiteral("numberValue")).toDouble());
                    } else if (value.contains(QStringLiteral("boolValue"))) {
                        one.append(value.value(QStringLiteral("boolValue")).toBool());
                    } else if (value.contains(QStringLiteral("formulaValue"))) {
                        one.append(value.value(QStringLiteral("formulaValue")).toString());
                        raw = false;
                    } else {
                        throw SheetsError{400, QStringLiteral("Invalid requests[%1].updateCells: "
                                                              "unsupported value").arg(i)};
                    }
                    QJsonArray oneRow;
                    oneRow.append(one);
                    // There is no bound, so only the grid limits the write. writeValues checks one
                    // cell at a time here; if a later one is refused, those already written vanish
                    // with the copy of the book.
                    writeValues(sheet, r0 + static_cast<int>(r), c0 + static_cast<int>(c),
                                oneRow, nullptr, raw, book.locale);
                }
            }
        } else if (kind == QLatin1String("deleteSheet")) {
            const qint64 id = static_cast<qint64>(body.value(QStringLiteral("sheetId")).toDouble());
            // Called only for the exception it throws when the id is unknown.
            sheetById(book, id);
            if (book.sheets.size() == 1)
                throw SheetsError{400, QStringLiteral("Invalid requests[%1].deleteSheet: You "
                                                      "can't remove all the sheets in a document.")
                                           .arg(i)};
            book.sheets.removeIf([id](const FakeSheet &s) { return s.sheetId == id; });
        } else if (kind == QLatin1String("updateSpreadsheetProperties")) {
            // Only the fields this fake keeps; any other is refused rather than ignored.
            const QJsonObject p = body.value(QStringLiteral("properties")).toObject();
            // Skipping empty parts turns an empty "fields" into an empty list, which the next test
            // refuses.
            const QStringList fields =
                body.value(QStringLiteral("fields")).toString().split(QLatin1Char(','),
                                                                      Qt::SkipEmptyParts);
            if (fields.isEmpty())
                throw SheetsError{400, QStringLiteral("Invalid requests[%1]."
                                                      "updateSpreadsheetProperties: At least one "
                                                      "field must be updated.").arg(i)};
            for (const QString &field : fields) {
                if (field.trimmed() == QLatin1String("locale"))
                    book.locale = p.value(QStringLiteral("locale")).toString();
                else
                    throw SheetsError{400, QStringLiteral("Invalid requests[%1]."
                                                          "updateSpreadsheetProperties: "
                                                          "unsupported field %2")
                                               .arg(i)
                                               .arg(field)};
            }
        } else if (kind == QLatin1String("updateSheetProperties")) {
            const QJsonObject p = body.value(QStringLiteral("properties")).toObject();
            const qint64 id = static_cast<qint64>(p.value(QStringLiteral("sheetId")).toDouble());
            const QStringList fields =
                body.value(QStringLiteral("fields")).toString().split(QLatin1Char(','));
            // This split keeps empty parts and gives one empty entry for an empty string, so the
            // list alone would not show that fields is missing.
            if (fields.isEmpty() || body.value(QStringLiteral("fields")).toString().isEmpty())
                throw SheetsError{400, QStringLiteral("Invalid requests[%1]: fields is required")
                                           .arg(i)};
            FakeSheet &sheet = sheetById(book, id);
            for (const QString &field : fields) {
                const QString f = field.trimmed();
                if (f == QLatin1String("title")) {
                    sheet.title = p.value(QStringLiteral("title")).toString();
                } else if (f == QLatin1String("gridProperties.hideGridlines")) {
                    sheet.hideGridlines = p.value(QStringLiteral("gridProperties"))
                                              .toObject()
                                              .value(QStringLiteral("hideGridlines"))
                                              .toBool();
                } else if (f == QLatin1String("index")) {
                    // Sheets moves the tab so that it ends at the index.
                    const int to = std::clamp(p.value(QStringLiteral("index")).toInt(), 0,
                                              static_cast<int>(book.sheets.size()) - 1);
                    qsizetype from = 0;
                    // The search is sure to end, as sheetById has already found this id. Moving
                    // tab 0 of [a, b, c] to 2 gives [b, c, a].
                    while (book.sheets[from].sheetId != id)
                        ++from;
                    book.sheets.move(from, to);
                } else {
                    throw SheetsError{400, QStringLiteral("Unsupported field: ") + f};
                }
            }
        } else if (kind == QLatin1String("insertDimension")
                   || kind == QLatin1String("deleteDimension")) {
            const QJsonObject range = body.value(QStringLiteral("range")).toObject();
            FakeSheet &sheet = sheetById(
                book, static_cast<qint64>(range.value(QStringLiteral("sheetId")).toDouble()));
            applyDimension(sheet, kind.startsWith(QLatin1String("insert")) ? QStringLiteral("insert")
                                                                           : QStringLiteral("delete"),
                           range, 0);
        } else if (kind == QLatin1String("appendDimension")) {
            FakeSheet &sheet = sheetById(
                book, static_cast<qint64>(body.value(QStringLiteral("sheetId")).toDouble()));
            // A missing length reads as 0 and is refused. Only the grid count grows; rows and
            // cells are stored once something is written to them.
            const int length = body.value(QStringLiteral("length")).toInt();
            const QString dimension = body.value(QStringLiteral("dimension")).toString();
            if (length < 1 || (dimension != QLatin1String("ROWS")
                               && dimension != QLatin1String("COLUMNS")))
                throw SheetsError{400, QStringLiteral("Invalid requests[%1].appendDimension")
                                           .arg(i)};
            (dimension == QLatin1String("ROWS") ? sheet.rowCount : sheet.columnCount) += length;
        } else if (kind == QLatin1String("moveDimension")) {
            const QJsonObject range = body.value(QStringLiteral("source")).toObject();
            FakeSheet &sheet = sheetById(
                book, static_cast<qint64>(range.value(QStringLiteral("sheetId")).toDouble()));
            // destinationIndex counts rows or columns as they stand before the move, which is what
            // moveBlock expects.
            applyDimension(sheet, QStringLiteral("move"), range,
                           body.value(QStringLiteral("destinationIndex")).toInt());
        } else if (kind == QLatin1String("updateDimensionProperties")) {
            const QJsonObject range = body.value(QStringLiteral("range")).toObject();
            FakeSheet &sheet = sheetById(
                book, static_cast<qint64>(range.value(QStringLiteral("sheetId")).toDouble()));
            const QJsonObject p = body.value(QStringLiteral("properties")).toObject();
            const bool rows =
                range.value(QStringLiteral("dimension")).toString() == QLatin1String("ROWS");
            // Missing indexes read as 0, so without an endIndex the loop does not run and the
            // request is only recorded.
            for (int k = range.value(QStringLiteral("startIndex")).toInt();
                 k < range.value(QStringLiteral("endIndex")).toInt(); ++k) {
                // The hidden state is tracked for columns only. For rows it is found just in the
                // request kept in formatting.
                if (p.contains(QStringLiteral("hiddenByUser")) && !rows) {
                    if (p.value(QStringLiteral("hiddenByUser")).toBool())
                        sheet.hiddenColumns.insert(k);
                    else
                        sheet.hiddenColumns.remove(k);
                }
                if (p.contains(QStringLiteral("pixelSize")))
                    (rows ? sheet.rowHeights : sheet.columnWidths)[k] =
                        p.value(QStringLiteral("pixelSize")).toInt();
            }
            // The whole request is kept as sent, including properties for which the tab has no
            // field.
            book.formatting.append(item);
        } else if (kind == QLatin1String("addProtectedRange")) {
            const QJsonObject p = body.value(QStringLiteral("protectedRange")).toObject();
            const QJsonObject range = p.value(QStringLiteral("range")).toObject();
            FakeSheet &sheet = sheetById(
                book, static_cast<qint64>(range.value(QStringLiteral("sheetId")).toDouble()));
            FakeProtectedRange pr;
            // The id comes from the counter for tab ids, so adding a protected range also moves
            // that counter on.
            pr.id = static_cast<int>(newSheetId() % 100000);
            pr.description = p.value(QStringLiteral("description")).toString();
            pr.warningOnly = p.value(QStringLiteral("warningOnly")).toBool();
            // -1 marks a side that was not given, since 0 is a real first row or column.
            pr.startRowIndex = range.value(QStringLiteral("startRowIndex")).toInt(-1);
            pr.endRowIndex = range.value(QStringLiteral("endRowIndex")).toInt(-1);
            pr.startColumnIndex = range.value(QStringLiteral("startColumnIndex")).toInt(-1);
            pr.endColumnIndex = range.value(QStringLiteral("endColumnIndex")).toInt(-1);
            sheet.protectedRanges.append(pr);
            QJsonObject added;
            added.insert(QStringLiteral("protectedRange"), p);
            reply.insert(QStringLiteral("addProtectedRange"), added);
        } else if (kind == QLatin1String("repeatCell") || kind == QLatin1String("mergeCells")
                   || kind == QLatin1String("addBanding")
                   || kind == QLatin1String("autoResizeDimensions")) {
            // These kinds change no cells: they need an existing tab and are then recorded in
            // formatting. The sheetId sits under range, except under bandedRange.range for
            // addBanding and under dimensions for autoResizeDimensions.
            QJsonObject range = body.value(QStringLiteral("range")).toObject();
            if (kind == QLatin1String("addBanding"))
                range = body.value(QStringLiteral("bandedRange"))
                            .toObject()
                            .value(QStringLiteral("range"))
                            .toObject();
            if (kind == QLatin1String("autoResizeDimensions"))
                range = body.value(QStringLiteral("dimensions")).toObject();
            sheetById(book, static_cast<qint64>(range.value(QStringLiteral("sheetId")).toDouble()));
            book.formatting.append(item);
        } else {
            throw SheetsError{400, QStringLiteral("Invalid requests[%1]: unsupported request %2")
                                       .arg(i)
                                       .arg(kind)};
        }
        replies.append(reply);
    }
    // Reached only when no request threw. The book's tabs are replaced as a whole, so a FakeSheet
    // pointer fetched before the batch may no longer be valid.
    original = book;
    QJsonObject answer;
    answer.insert(QStringLiteral("spreadsheetId"), original.id);
    answer.insert(QStringLiteral("replies"), replies);
    return FakeResponse::json(answer);
}

FakeResponse FakeSheets::values(const FakeRequest &request, FakeSpreadsheet &book,
                                const QString &range, const QString &action)
{
    // Parsed before the action and the method are looked at, so a bad range gives a 400 even with
    // an unknown action.
    const Span span = parseRange(book, range);
    FakeSheet &sheet = book.sheets[span.sheet];
    if (action.isEmpty() && request.method == "GET") {
        return FakeResponse::json(valueRange(sheet, span,
                                             request.queryValue(QStringLiteral("majorDimension")),
                                             request.queryValue(QStringLiteral("valueRenderOption")),
                                             request.queryValue(QStringLiteral("dateTimeRenderOption"))));
    }
    const QString input = request.queryValue(QStringLiteral("valueInputOption"));
    const bool raw = input == QLatin1String("RAW");
    if (!action.isEmpty() && action != QLatin1String("clear") && action != QLatin1String("append"))
        return FakeResponse::error(404, QStringLiteral("Not Found"));
    // A write must say whether its input is raw or to be read as typed; clear has no input and
    // needs no such option.
    if (action != QLatin1String("clear") && input.isEmpty())
        return FakeResponse::error(400, QStringLiteral("'valueInputOption' is required but not "
                                                       "specified"));
    const QJsonArray rows = request.jsonBody().value(QStringLiteral("values")).toArray();
    QJsonObject answer;
    answer.insert(QStringLiteral("spreadsheetId"), book.id);
    if (action.isEmpty() && request.method == "PUT") {
        // A range of several cells must hold all the data, while a single cell lets it spread: two
        // filled rows sent to "A1:B1" are refused, but sent to "A1" they are written. writeValues
        // tests each position before it writes, so no copy is needed here.
        writeValues(sheet, span.r0, span.c0, rows, span.anchor ? nullptr : &span, raw, book.locale);
        answer.insert(QStringLiteral("updatedRange"), range);
        answer.insert(QStringLiteral("updatedRows"), static_cast<int>(rows.size()));
        return FakeResponse::json(answer);
    }
    if (action == QLatin1String("append") && request.method == "POST") {
        // The table starts at the range and runs down while rows hold values; new rows go
        // right after it.
        // Applied to a copy: a refused append changes nothing.
        FakeSheet grown = sheet;
        int at = span.r0;
        // A blank row ends the table. With rows 0 to 2 filled and the range "A1", at becomes 3. If
        // the first row of the range is blank, writing starts right there.
        while (rowHasData(grown, at, span.c0))
            ++at;
        const int n = static_cast<int>(rows.size());
        // INSERT_ROWS pushes down what lies below the table and makes the grid n rows longer.
        // Otherwise rows below are written over, and the grid grows only if the data does not fit:
        // 3 rows at 999 need a rowCount of 1002.
        if (request.queryValue(QStringLiteral("insertDataOption")) == QLatin1String("INSERT_ROWS")) {
            for (int i = 0; i < n && at <= grown.rows.size(); ++i)
                grown.rows.insert(at, QList<FakeCell>());
            grown.rowCount += n;
            // Runs before writeValues, so formulas in the new rows keep the references they were
            // sent with.
            shiftFormulas(grown, at, n);
        } else if (at + n > grown.rowCount) {
            grown.rowCount = at + n;
        }
        // Rows have been made to fit but columns do not grow, so a row too wide for the grid still
        // throws, and grown is then dropped.
        writeValues(grown, at, span.c0, rows, nullptr, raw, book.locale);
        sheet = std::move(grown);
        QJsonObject updates;
        updates.insert(QStringLiteral("updatedRows"), n);
        // Counts at least one row, so that the range text does not end above its start when no
        // rows were sent.
        updates.insert(QStringLiteral("updatedRange"),
                       spanText(sheet, at, at + std::max(n, 1), span.c0, span.c0 + 1));
        answer.insert(QStringLiteral("tableRange"), range);
        answer.insert(QStringLiteral("updates"), updates);
        return FakeResponse::json(answer);
    }
    if (action == QLatin1String("clear") && request.method == "POST") {
        // Only stored cells need clearing. The grid keeps its size, and rows below stay where they
        // are.
        for (int r = span.r0; r < std::min<int>(span.r1, static_cast<int>(sheet.rows.size())); ++r)
            for (int c = span.c0; c < span.c1; ++c)
                if (c < sheet.rows[r].size())
                    sheet.rows[r][c] = FakeCell();
        answer.insert(QStringLiteral("clearedRange"), range);
        return FakeResponse::json(answer);
    }
    // Reached when the action is known but the method does not go with it, such as a GET with
    // clear.
    return FakeResponse::error(405, QStringLiteral("Method not allowed"));
}

FakeResponse FakeSheets::batchGet(const FakeRequest &request, FakeSpreadsheet &book)
{
    QJsonArray ranges;
    // Answers follow the order of the query, and a range asked for twice is answered twice. One
    // bad range throws, and then none is answered.
    for (const QString &range : request.queryValues(QStringLiteral("ranges"))) {
        const Span span = parseRange(book, range);
        ranges.append(valueRange(book.sheets[span.sheet], span,
                                 request.queryValue(QStringLiteral("majorDimension")),
                                 request.queryValue(QStringLiteral("valueRenderOption")),
                                 request.queryValue(QStringLiteral("dateTimeRenderOption"))));
    }
    QJsonObject answer;
    answer.insert(QStringLiteral("spreadsheetId"), book.id);
    answer.insert(QStringLiteral("valueRanges"), ranges);
    return FakeResponse::json(answer);
}

FakeResponse FakeSheets::batchUpdateValues(const FakeRequest &request, FakeSpreadsheet &original)
{
    // Written to a copy, so one refused range leaves the ranges before it unapplied too.
    FakeSpreadsheet book = original;
    const QJsonObject body = request.jsonBody();
    // The option comes in the body here, not in the query as for a single range. Anything but RAW
    // is read as typed input.
    const bool raw = body.value(QStringLiteral("valueInputOption")).toString() == QLatin1String("RAW");
    for (const QJsonValue &item : body.value(QStringLiteral("data")).toArray()) {
        const QJsonObject range = item.toObject();
        const Span span = parseRange(book, range.value(QStringLiteral("range")).toString());
        // Ranges are written in the order given, so where two overlap the later one wins.
        writeValues(book.sheets[span.sheet], span.r0, span.c0,
                    range.value(QStringLiteral("values")).toArray(), span.anchor ? nullptr : &span,
                    raw, book.locale);
    }
    original = book;
    QJsonObject answer;
    answer.insert(QStringLiteral("spreadsheetId"), original.id);
    return FakeResponse::json(answer);
}

} // namespace fakegoogle

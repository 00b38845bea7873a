/*
 * Stands in for the spreadsheet service with maps held in memory, so cashbook code can be run
 * against tabs whose contents, call log and failures a test controls. An implemented call waits a
 * millisecond, adds a line to calls, and then reads or changes books and order; many of them also
 * take the next fault queued under their own name. The tab contents live in books, while order
 * holds the tab sequence, so the two must be changed together. Operations the cashbook does not
 * need throw std::logic_error, which makes a new dependency on them show up at once.
 */
#include "MemorySheets.h"

#include <shell/Errors.h>
#include <shell/TextForms.h>
#include <workspace/cashbook/A1Range.h>

#include <QCoro/QCoroTimer>

#include <chrono>

namespace cashbooktest {

namespace {

// Tabs store text only, so a number or other typed cell loses its type here and comes back from
// readRange as text.
QStringList texts(const CellRow &row)
{
    QStringList out;
    for (const auto &cell : row)
        out.append(cell.toText());
    return out;
}

// Drops trailing blank cells, as the service does in its answers.
QStringList trimmedRow(QStringList row)
{
    // Only zero-length cells count as blank: a, empty, b, empty becomes a, empty, b, and a cell
    // holding one space is kept.
    while (!row.isEmpty() && row.last().isEmpty())
        row.removeLast();
    return row;
}

// Sheets refuses any write beyond a tab's grid.
void checkWidth(const MemorySheets::Tab &tab, const QString &title, qsizetype width)
{
    // A row exactly as wide as the grid passes; on a 26-column tab the first refused width is 27.
    // The cell named in the message is built from the row's width, not from the first column past
    // the grid.
    if (width > tab.columnCount)
        throw shell::ApiError(400, QStringLiteral("Range ('%1'!%2) exceeds grid limits. Max "
                                                 "columns: %3")
                                      .arg(title,
                                           shell::textforms::columnLetters(int(width)) + "1")
                                      .arg(tab.columnCount));
}

// The stubs that call this contain no co_await or co_return, so they are ordinary functions and
// the exception leaves at the call itself, before there is a task to await. The noreturn mark lets
// them end without returning a task.
[[noreturn]] void unused()
{
    throw std::logic_error("not used by the cashbook");
}

} // namespace

// Takes the next sheetId and puts the title last in the book's order. It does not look for an
// existing tab, so a title must be new to the book or order will list it twice. The returned
// reference points into books, which lets the caller go on to set the width and rows.
MemorySheets::Tab &MemorySheets::addTab(const QString &book, const QString &title,
                                        QList<QStringList> rows)
{
    Tab tab;
    tab.sheetId = nextSheetId++;
    tab.rows = std::move(rows);
    order[book].append(title);
    return books[book][title] = tab;
}

// Removes one fault per call, so a queue of none, failBefore lets the first call through and
// strikes the second. Faults that must prevent the effect are thrown from here; loseAnswerAfter is
// handed back so that the caller can throw it once its work is done.
MemorySheets::Fault MemorySheets::takeFault(const QString &call)
{
    auto &queue = faults[call];
    const Fault fault = queue.isEmpty() ? Fault::none : queue.takeFirst();
    if (fault == Fault::failBefore || fault == Fault::errorStatus)
        raise(fault);
    return fault;
}

// Returns normally for none, so callers can pass on whatever takeFault gave them without testing
// it. Each other fault gets its own exception type or status, because callers may treat a timeout,
// a lost connection and a refusal differently.
void MemorySheets::raise(Fault fault)
{
    switch (fault) {
    case Fault::failBefore:
        throw shell::TimeoutError(QStringLiteral("no answer within 30000 ms"));
    case Fault::loseAnswerAfter:
        throw shell::TransportError(QStringLiteral("Connection closed before full header"));
    case Fault::errorStatus:
        throw shell::ApiError(403, QStringLiteral("The caller does not have permission"));
    case Fault::none:
        break;
    }
}

// The arguments are taken by value because the coroutine suspends before using them, and a
// reference could outlive the caller's object.
QCoro::Task<CellRows> MemorySheets::readRange(QString cellPart, QString spreadsheetId,
                                              QString tab)
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(1)); // answers arrive later
    calls.append(QStringLiteral("readRange ") + tab + QLatin1Char('!') + cellPart);
    // The hook runs before the rows are looked up, so a change it makes to books is visible in
    // this very answer.
    if (onCall)
        onCall(calls.last());
    const Fault fault = takeFault(QStringLiteral("readRange"));
    const auto range = parseA1Range(cellPart);
    // Looking up an unknown title inserts an empty tab into books but not into order, so the read
    // gives no rows and listTabs does not show the title.
    const Tab &t = books[spreadsheetId][tab];
    // Rows and columns count from 1, and an open end falls back to the tab's own extent. Columns 2
    // to 4 become mid(1, 3), and an end row past the stored rows is cut off by the loop.
    const int firstRow = range.startRow.value_or(1);
    const int lastRow = range.endRow.value_or(int(t.rows.size()));
    const int firstColumn = range.startColumn.value_or(1);
    const int lastColumn = range.endColumn.value_or(t.columnCount);
    CellRows rows;
    for (int r = firstRow; r <= lastRow && r <= t.rows.size(); ++r) {
        const QStringList row = trimmedRow(t.rows.at(r - 1).mid(firstColumn - 1,
                                                                  lastColumn - firstColumn + 1));
        rows.append(textRow(row));
    }
    // Only blank rows at the end go. One between filled rows stays as an empty row, so a row's
    // position in the answer still gives its row number.
    while (!rows.isEmpty() && rows.last().isEmpty())
        rows.removeLast();
    raise(fault);
    co_return rows;
}

QCoro::Task<QList<CellRows>> MemorySheets::batchRead(QList<RangeRequest>, QString)
{
    unused();
}

QCoro::Task<TabIds> MemorySheets::listTabs(QString spreadsheetId)
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(1));
    calls.append(QStringLiteral("listTabs"));
    if (onCall)
        onCall(calls.last());
    raise(takeFault(QStringLiteral("listTabs")));
    TabIds ids;
    // Walks order rather than books, since a QMap iterates by sorted title and would lose the tab
    // sequence.
    for (const auto &title : order[spreadsheetId])
        ids.append(qMakePair(title, books[spreadsheetId][title].sheetId));
    co_return ids;
}

QCoro::Task<TabColumnCounts> MemorySheets::tabColumnCounts(QString spreadsheetId)
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(1));
    calls.append(QStringLiteral("tabColumnCounts"));
    raise(takeFault(QStringLiteral("tabColumnCounts")));
    TabColumnCounts counts;
    for (const auto &title : order[spreadsheetId])
        counts.append(qMakePair(title, books[spreadsheetId][title].columnCount));
    co_return counts;
}

QCoro::Task<QList<TabProperties>> MemorySheets::listTabProperties(QString spreadsheetId)
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(1));
    calls.append(QStringLiteral("listTabProperties"));
    raise(takeFault(QStringLiteral("listTabProperties")));
    QList<TabProperties> props;
    const QStringList &titles = order[spreadsheetId];
    for (qsizetype i = 0; i < titles.size(); ++i)
        props.append(TabProperties{int(i), books[spreadsheetId][titles.at(i)].sheetId,
                                   titles.at(i)});
    co_return props;
}

QCoro::Task<QString> MemorySheets::createSpreadsheet(QStringList, QString)
{
    unused();
}

QCoro::Task<QString> MemorySheets::createSpreadsheetWithTabs(QList<NewTab>, QString, QString)
{
    unused();
}

QCoro::Task<void> MemorySheets::ensureTabWithHeader(TabIds existing, CellRow header,
                                                    QString spreadsheetId, QString tab,
                                                    int headerRowNumber)
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(1));
    calls.append(QStringLiteral("ensureTabWithHeader ") + tab);
    raise(takeFault(QStringLiteral("ensureTabWithHeader")));
    // Trusts the caller's list, not books: a tab named there is left as it is, header included. If
    // the list is out of date and the tab does exist, the check below answers with a 400, as for a
    // duplicate title.
    if (findTabId(existing, tab))
        co_return;
    if (books[spreadsheetId].contains(tab))
        throw shell::ApiError(400, QStringLiteral("A sheet with the name \"") + tab +
                                      QStringLiteral("\" already exists."));
    Tab &t = addTab(spreadsheetId, tab);
    // A header of 30 cells gives a 30-column tab, a shorter one the usual 26.
    t.columnCount = std::max(26, int(header.size()));
    // For header row 3 this adds three blank rows, and the header then replaces the one at index
    // 2.
    while (t.rows.size() < headerRowNumber)
        t.rows.append(QStringList());
    t.rows[headerRowNumber - 1] = texts(header);
}

QCoro::Task<void> MemorySheets::deleteTab(qint64, QString)
{
    unused();
}

QCoro::Task<void> MemorySheets::renameTabToInvoices(qint64, QString)
{
    unused();
}

QCoro::Task<void> MemorySheets::setTabIndexes(QList<QPair<qint64, int>> indexes,
                                              QString spreadsheetId)
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(1));
    QStringList moves;
    for (const auto &[id, index] : indexes) {
        QString title;
        for (const auto &t : order[spreadsheetId])
            if (books[spreadsheetId][t].sheetId == id)
                title = t;
        moves.append(title + QStringLiteral("->") + QString::number(index));
    }
    calls.append(QStringLiteral("setTabIndexes ") + moves.join(QLatin1Char(' ')));
    raise(takeFault(QStringLiteral("setTabIndexes")));
    // Moves are applied one after another, each index counting in the order left by the previous
    // move, and an index past the end means last. From A, B, C, moving C to 0 gives C, A, B;
    // moving A to 5 then gives C, B, A. An unknown id moves nothing.
    for (const auto &[id, index] : indexes) {
        QStringList &titles = order[spreadsheetId];
        for (qsizetype i = 0; i < titles.size(); ++i)
            if (books[spreadsheetId][titles.at(i)].sheetId == id) {
                titles.move(i, std::min<qsizetype>(index, titles.size() - 1));
                break;
            }
    }
}

QCoro::Task<void> MemorySheets::appendRows(CellRows, QString, QString)
{
    unused();
}

QCoro::Task<void> MemorySheets::appendRow(CellRow row, QString spreadsheetId, QString tab,
                                          QString startCell)
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(1));
    calls.append(QStringLiteral("appendRow ") + tab + QLatin1Char('!') + startCell);
    const Fault fault = takeFault(QStringLiteral("appendRow"));
    // Checked before storing, so a refused row leaves the tab unchanged.
    checkWidth(books[spreadsheetId][tab], tab, row.size());
    books[spreadsheetId][tab].rows.append(texts(row));
    // The row is already stored when a lost answer is thrown, so a caller that blindly repeats the
    // call adds it twice.
    raise(fault);
}

QCoro::Task<void> MemorySheets::writeRow(CellRow row, int rowNumber, QString spreadsheetId,
                                         QString tab)
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(1));
    calls.append(QStringLiteral("writeRow ") + tab + QLatin1Char('!') +
                 QString::number(rowNumber));
    raise(takeFault(QStringLiteral("writeRow")));
    Tab &t = books[spreadsheetId][tab];
    // Must come before the padding, or a refused write would still lengthen the tab.
    checkWidth(t, tab, row.size());
    while (t.rows.size() < rowNumber)
        t.rows.append(QStringList());
    // Replaces the whole row: old cells beyond the new row's width are gone, not kept. Row numbers
    // start at 1.
    t.rows[rowNumber - 1] = texts(row);
}

QCoro::Task<void> MemorySheets::writeCell(int, int, QString, QString, CellValue)
{
    unused();
}

QCoro::Task<void> MemorySheets::writeBlock(QString, int, int, QString, CellRows)
{
    unused();
}

QCoro::Task<void> MemorySheets::writeCategories(QString spreadsheetId, QStringList names)
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(1));
    calls.append(QStringLiteral("writeCategories ") + names.join(QLatin1Char(',')));
    Tab &t = books[spreadsheetId][QStringLiteral("Categories")];
    // Starts the tab afresh, so categories absent from names disappear and an empty list leaves
    // just the heading.
    t.rows = {QStringList{QStringLiteral("Category Name")}};
    for (const auto &name : names)
        t.rows.append(QStringList{name});
}

QCoro::Task<void> MemorySheets::writeItemCategoryDefaults(QList<QPair<int, CellRow>>, QString)
{
    unused();
}

QCoro::Task<void> MemorySheets::clearRowsFrom(int, int, QString, QString)
{
    unused();
}

QCoro::Task<void> MemorySheets::deleteRow(int, qint64, QString)
{
    unused();
}

QCoro::Task<void> MemorySheets::hideColumns(int lastColumn, qint64, QString, int firstColumn)
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(1));
    // Tabs have no notion of hidden columns, so the log entry is the only trace a test can check.
    calls.append(QStringLiteral("hideColumns %1-%2").arg(firstColumn).arg(lastColumn));
}

QCoro::Task<void> MemorySheets::protectHeaderRow(int rowNumber, qint64, QString)
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(1));
    calls.append(QStringLiteral("protectHeaderRow %1").arg(rowNumber));
}

QCoro::Task<void> MemorySheets::applyDimensionOps(QList<DimensionRequest> ops,
                                                 QString spreadsheetId)
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(1));
    for (const DimensionRequest &op : ops) {
        const auto *append = std::get_if<AppendDimensionRequest>(&op);
        // Operations run in turn, so those before an unsupported one have already taken effect
        // when this throws.
        if (!append || append->dimension != SheetDimension::columns)
            unused();
        calls.append(QStringLiteral("appendColumns %1").arg(append->length));
        for (const QString &title : order[spreadsheetId])
            if (books[spreadsheetId][title].sheetId == append->sheetId)
                books[spreadsheetId][title].columnCount += append->length;
    }
}

QCoro::Task<void> MemorySheets::applyFormatting(QColor, QList<SheetFormatOp>, QString)
{
    unused();
}

} // namespace cashbooktest

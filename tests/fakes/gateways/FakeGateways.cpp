/*
 * Keeps Drive files and spreadsheet tabs in memory and serves them through the asynchronous
 * gateway methods. Files enter through addFile() or uploadFile() and are looked up by folder
 * through filesIn(), which hides trashed ones; tabs enter through setTab() or
 * ensureTabWithHeader() and are read through rowsFrom(). Flags such as failWrites and failReads
 * make groups of calls throw, and counters record uploads, overwrites and reads. Methods without
 * behaviour here throw std::logic_error through unused().
 */
#include "fakes/FakeGateways.h"

#include <QRegularExpression>

#include <algorithm>
#include <stdexcept>

namespace fakes {

namespace {

// [[noreturn]] lets the callers end without a return statement. As their bodies hold no co_return
// or co_await, they are plain functions and not coroutines: the exception leaves the call itself,
// before there is a task to await.
[[noreturn]] void unused(const char *what)
{
    throw std::logic_error(std::string("fake gateway: not used here: ") + what);
}

} // namespace

using workspace::CellRows;
using workspace::DriveItem;

// --- Drive ---

QString FakeDriveGateway::addFile(const QString &name, const QString &parent,
                                  const QByteArray &bytes)
{
    // The number comes from a running counter, so two files of the same name in one folder get
    // different ids and both are kept. The type starts empty; uploadFile() fills it in afterwards.
    const QString id = QStringLiteral("file-%1").arg(m_next++);
    m_files.insert(id, File{name, parent, bytes, QString(), false});
    return id;
}

// Trashed files stay in the map and are only left out here, so downloadFile() and
// overwriteJsonFile() still reach them by id.
QList<QString> FakeDriveGateway::filesIn(const QString &folderId) const
{
    QList<QString> ids;
    for (auto it = m_files.cbegin(); it != m_files.cend(); ++it) {
        if (it->parent == folderId && !it->trashed)
            ids.append(it.key());
    }
    return ids;
}

QCoro::Task<QList<DriveItem>> FakeDriveGateway::listFilesInFolder(QString folderId,
                                                                  workspace::DriveListOrder order,
                                                                  bool descending)
{
    // Thrown inside a coroutine, so the error is held by the task and surfaces when the caller
    // awaits it, unlike one from unused().
    if (failListing)
        throw std::runtime_error("listing failed");
    // For an order other than name the items stay in map order and descending has no effect. Files
    // with equal names keep that order too.
    QList<DriveItem> items;
    for (const QString &id : filesIn(folderId))
        items.append(DriveItem{id, m_files[id].name, m_files[id].mimeType, std::nullopt});
    // Drive sorts by name when asked to; the files here carry no times to sort by.
    if (order == workspace::DriveListOrder::name)
        std::stable_sort(items.begin(), items.end(), [descending](const DriveItem &a,
                                                                  const DriveItem &b) {
            return descending ? b.name < a.name : a.name < b.name;
        });
    co_return items;
}

QCoro::Task<QString> FakeDriveGateway::uploadFile(QByteArray bytes, QString name, QString mimeType,
                                                  QString parentId)
{
    // Checked before anything changes, so a failed upload stores no file and is not counted.
    if (failWrites)
        throw std::runtime_error("upload failed");
    ++uploads;
    const QString id = addFile(name, parentId, bytes);
    m_files[id].mimeType = mimeType;
    co_return id;
}

QCoro::Task<QByteArray> FakeDriveGateway::downloadFile(QString fileId)
{
    // The test must come first: operator[] on a missing key would insert an empty file instead of
    // failing.
    if (!m_files.contains(fileId))
        throw std::runtime_error("no such file");
    QByteArray bytes = m_files[fileId].bytes;
    co_return bytes;
}

QCoro::Task<void> FakeDriveGateway::trashFile(QString fileId)
{
    // failTrashFor holds single ids, so in a series of deletions some can fail while the others
    // succeed.
    if (failTrashFor.contains(fileId) || !m_files.contains(fileId))
        throw std::runtime_error("trash failed");
    m_files[fileId].trashed = true;
    // This co_return makes the function a coroutine. Without it nothing would produce the task,
    // and the exception above would leave the call directly.
    co_return;
}

QCoro::Task<std::optional<QString>> FakeDriveGateway::findFileByName(QString name, QString folderId)
{
    // failWrites covers this lookup as well, so a sequence of find and then write already fails at
    // its first step.
    if (failWrites)
        throw std::runtime_error("lookup failed");
    // The name must match exactly, including case. With duplicates the first in map order is
    // returned; no match gives an empty optional and not an error.
    for (const QString &id : filesIn(folderId)) {
        if (m_files[id].name == name)
            co_return id;
    }
    co_return std::nullopt;
}

QCoro::Task<void> FakeDriveGateway::overwriteJsonFile(QByteArray bytes, QString fileId)
{
    if (failWrites || !m_files.contains(fileId))
        throw std::runtime_error("overwrite failed");
    ++overwrites;
    m_files[fileId].bytes = bytes;
    co_return;
}

QCoro::Task<QByteArray> FakeDriveGateway::exportSpreadsheetAsXlsx(QString)
{
    unused("export");
}
QCoro::Task<QString> FakeDriveGateway::getFileName(QString)
{
    unused("getFileName");
}
QCoro::Task<void> FakeDriveGateway::renameFile(QString, QString)
{
    unused("renameFile");
}
QCoro::Task<void> FakeDriveGateway::moveFile(QString, QString)
{
    unused("moveFile");
}
QCoro::Task<void> FakeDriveGateway::moveReplacingParents(QString, QString, std::optional<QString>)
{
    unused("moveReplacingParents");
}
QCoro::Task<void> FakeDriveGateway::shareWithAnyoneAsReader(QString)
{
    unused("share");
}
QCoro::Task<std::optional<QString>> FakeDriveGateway::findFolder(QString, QString)
{
    unused("findFolder");
}
QCoro::Task<QString> FakeDriveGateway::findOrCreateFolder(QString, QString)
{
    unused("findOrCreateFolder");
}
QCoro::Task<workspace::FolderIds> FakeDriveGateway::ensureFolderTree(QString)
{
    unused("ensureFolderTree");
}
QCoro::Task<int> FakeDriveGateway::countFilesInFolder(QString)
{
    unused("countFilesInFolder");
}
QCoro::Task<std::optional<workspace::DriveFileInfo>>
FakeDriveGateway::findRootSpreadsheetIn(QString)
{
    unused("findRootSpreadsheetIn");
}
QCoro::Task<std::optional<workspace::DriveFileInfo>> FakeDriveGateway::findRootSpreadsheetAnywhere()
{
    unused("findRootSpreadsheetAnywhere");
}
QCoro::Task<std::optional<QString>> FakeDriveGateway::findAnySpreadsheetIn(QString)
{
    unused("findAnySpreadsheetIn");
}
QCoro::Task<void> FakeDriveGateway::markRootSpreadsheet(QString)
{
    unused("mark");
}
QCoro::Task<void> FakeDriveGateway::moveIntoFolderFromRoot(QString, QString)
{
    unused("moveIntoFolderFromRoot");
}
QCoro::Task<void> FakeDriveGateway::moveToFolder(QString, QString, std::optional<QString>)
{
    unused("moveToFolder");
}
QCoro::Task<QList<DriveItem>> FakeDriveGateway::listFolders(QString)
{
    unused("listFolders");
}
QCoro::Task<QString> FakeDriveGateway::createFolder(QString, QString)
{
    unused("createFolder");
}
QCoro::Task<QList<DriveItem>> FakeDriveGateway::listFilesWithSubfolders(QString)
{
    unused("listFilesWithSubfolders");
}
QCoro::Task<bool> FakeDriveGateway::isInFolder(QString, QString)
{
    unused("isInFolder");
}
// The text given to unused() is a label for the message and need not equal the method name: this
// one reports "revoke".
QCoro::Task<void> FakeDriveGateway::revokeAnyoneAccess(QString)
{
    unused("revoke");
}
QCoro::Task<std::optional<QString>> FakeDriveGateway::anyoneRole(QString)
{
    unused("role");
}
QCoro::Task<bool> FakeDriveGateway::isSharedWithAnyone(QString)
{
    unused("shared");
}
QCoro::Task<std::optional<workspace::AppProperties>>
FakeDriveGateway::getAppProperties(std::optional<QString>)
{
    unused("getAppProperties");
}

// --- Sheets ---

void FakeSpreadsheetGateway::setTab(const QString &spreadsheetId, const QString &tab, CellRows rows)
{
    // Replaces the tab's rows as a whole and creates the spreadsheet entry if it is new.
    m_books[spreadsheetId][tab] = std::move(rows);
}

CellRows FakeSpreadsheetGateway::tab(const QString &spreadsheetId, const QString &tab) const
{
    // value() yields empty rows for an unknown spreadsheet or tab, where rowsFrom() throws.
    return m_books.value(spreadsheetId).value(tab);
}

// Uses only the start row of the range and ignores its columns and end. "B2:D10" captures 2, so
// mid(1) returns everything from the second row on; "A:C" has no row number, so first is 1 and the
// whole tab is returned. A start past the last row gives no rows.
CellRows FakeSpreadsheetGateway::rowsFrom(const QString &spreadsheetId, const QString &tab,
                                          const QString &cellPart) const
{
    const auto book = m_books.find(spreadsheetId);
    if (book == m_books.end() || !book->contains(tab))
        throw std::runtime_error("Unable to parse range");
    static const QRegularExpression startRow(QStringLiteral("^[A-Z]+(\\d+)"));
    const auto match = startRow.match(cellPart);
    const int first = match.hasMatch() ? match.captured(1).toInt() : 1;
    return book->value(tab).mid(first - 1);
}

QCoro::Task<CellRows> FakeSpreadsheetGateway::readRange(QString cellPart, QString spreadsheetId,
                                                        QString tab)
{
    // Counted before the failure test, so failed attempts are included, unlike in uploads.
    ++rangeReads;
    if (failReads)
        throw std::runtime_error("read failed");
    // rowsFrom() takes the cell part last, while this method takes it first. All three are
    // strings, so a swap would still compile.
    co_return rowsFrom(spreadsheetId, tab, cellPart);
}

QCoro::Task<QList<CellRows>>
FakeSpreadsheetGateway::batchRead(QList<workspace::RangeRequest> ranges, QString spreadsheetId)
{
    ++batchReads;
    // failBatch stops this method alone and leaves readRange() working, while failReads stops
    // both. One unknown tab also fails the whole batch, since rowsFrom() throws.
    if (failBatch || failReads)
        throw std::runtime_error("batch read failed");
    QList<CellRows> result;
    for (const auto &r : ranges)
        result.append(rowsFrom(spreadsheetId, r.tab, r.range));
    co_return result;
}

QCoro::Task<workspace::TabIds> FakeSpreadsheetGateway::listTabs(QString spreadsheetId)
{
    if (failReads)
        throw std::runtime_error("listing failed");
    workspace::TabIds tabs;
    // Ids are positions counted from 1 on each call and are not stored, so adding a tab can shift
    // the ids of others. An unknown spreadsheet gives an empty list.
    qint64 id = 1;
    for (const QString &title : m_books.value(spreadsheetId).keys())
        tabs.append({title, id++});
    co_return tabs;
}

QCoro::Task<void> FakeSpreadsheetGateway::ensureTabWithHeader(workspace::TabIds existing,
                                                              workspace::CellRow header,
                                                              QString spreadsheetId, QString tab,
                                                              int)
{
    // Decides by the caller's list and not by the stored tabs, so existing must be current: a tab
    // missing from it is set to the header row alone, dropping rows it already had.
    if (!workspace::findTabId(existing, tab))
        m_books[spreadsheetId][tab] = CellRows{header};
    co_return;
}

QCoro::Task<workspace::TabColumnCounts> FakeSpreadsheetGateway::tabColumnCounts(QString)
{
    unused("tabColumnCounts");
}
QCoro::Task<QList<workspace::TabProperties>> FakeSpreadsheetGateway::listTabProperties(QString)
{
    unused("listTabProperties");
}
QCoro::Task<QString> FakeSpreadsheetGateway::createSpreadsheet(QStringList, QString)
{
    unused("createSpreadsheet");
}

QCoro::Task<QString> FakeSpreadsheetGateway::createSpreadsheetWithTabs(QList<workspace::NewTab>,
                                                                       QString, QString)
{
    unused("createSpreadsheetWithTabs");
}
QCoro::Task<void> FakeSpreadsheetGateway::deleteTab(qint64, QString)
{
    unused("deleteTab");
}
QCoro::Task<void> FakeSpreadsheetGateway::renameTabToInvoices(qint64, QString)
{
    unused("renameTabToInvoices");
}
QCoro::Task<void> FakeSpreadsheetGateway::setTabIndexes(QList<QPair<qint64, int>>, QString)
{
    unused("setTabIndexes");
}
// This and the row, cell and block writers after it throw, so a test sets up tab contents with
// setTab() instead.
QCoro::Task<void> FakeSpreadsheetGateway::appendRows(CellRows, QString, QString)
{
    unused("appendRows");
}
QCoro::Task<void> FakeSpreadsheetGateway::appendRow(workspace::CellRow, QString, QString, QString)
{
    unused("appendRow");
}
QCoro::Task<void> FakeSpreadsheetGateway::writeRow(workspace::CellRow, int, QString, QString)
{
    unused("writeRow");
}
QCoro::Task<void> FakeSpreadsheetGateway::writeCell(int, int, QString, QString,
                                                    workspace::CellValue)
{
    unused("writeCell");
}
QCoro::Task<void> FakeSpreadsheetGateway::writeBlock(QString, int, int, QString, CellRows)
{
    unused("writeBlock");
}
QCoro::Task<void> FakeSpreadsheetGateway::writeCategories(QString, QStringList)
{
    unused("writeCategories");
}
QCoro::Task<void>
FakeSpreadsheetGateway::writeItemCategoryDefaults(QList<QPair<int, workspace::CellRow>>, QString)
{
    unused("writeItemCategoryDefaults");
}
QCoro::Task<void> FakeSpreadsheetGateway::clearRowsFrom(int, int, QString, QString)
{
    unused("clearRowsFrom");
}
QCoro::Task<void> FakeSpreadsheetGateway::deleteRow(int, qint64, QString)
{
    unused("deleteRow");
}
QCoro::Task<void> FakeSpreadsheetGateway::hideColumns(int, qint64, QString, int)
{
    unused("hideColumns");
}
QCoro::Task<void> FakeSpreadsheetGateway::protectHeaderRow(int, qint64, QString)
{
    unused("protectHeaderRow");
}
QCoro::Task<void> FakeSpreadsheetGateway::applyDimensionOps(QList<workspace::DimensionRequest>,
                                                            QString)
{
    unused("applyDimensionOps");
}
QCoro::Task<void> FakeSpreadsheetGateway::applyFormatting(QColor, QList<workspace::SheetFormatOp>,
                                                          QString)
{
    unused("applyFormatting");
}

} // namespace fakes

/*
 * Stands in for the two workspace gateway interfaces, so that code written against them can run on
 * data a test supplies. A test seeds an object through its plain methods, sets the public failure
 * switches, passes it wherever the interface is expected, then inspects the stored state and the
 * counters. The interface calls are QCoro coroutines, while seeding and inspection are ordinary
 * synchronous calls on the same private maps. Each object has its own state and the two classes
 * share none, so a spreadsheet seeded in one is not thereby a file in the other.
 */
#pragma once

#include <workspace/DriveGateway.h>
#include <workspace/SpreadsheetGateway.h>

#include <QMap>
#include <QSet>
#include <QString>

namespace fakes {

// Drive in memory: files with a name, a parent and bytes. Failures are switched on per call kind
// or per file id.
class FakeDriveGateway : public workspace::DriveGateway
{
public:
    // Carries no id of its own: the id is the key in m_files, so code holding only a File cannot
    // tell which one it is.
    struct File
    {
        QString name;
        QString parent;
        QByteArray bytes;
        QString mimeType;
        // A flag rather than removal from the map, so a test can still look up a trashed file by
        // id and check its state.
        bool trashed = false;
    };

    // Keep the returned id: file() and failTrashFor both work by id, not by name.
    QString addFile(const QString &name, const QString &parent, const QByteArray &bytes = {});
    QList<QString> filesIn(const QString &folderId) const; // ids, not trashed
    // The id must be present in the store, because the lookup result is dereferenced directly. The
    // reference points into m_files, so copy the File if it must outlive later changes to the
    // store.
    const File &file(const QString &id) const { return m_files.find(id).value(); }

    bool failListing = false;
    // Holds file ids, so one trash call in a series can fail while those for other ids are
    // unaffected.
    QSet<QString> failTrashFor;
    bool failWrites = false;
    int uploads = 0;
    int overwrites = 0;

    // Parameters are passed by value because a coroutine keeps its own copies across a suspension,
    // whereas a reference could outlive the caller's temporary.
    QCoro::Task<QList<workspace::DriveItem>>
    listFilesInFolder(QString folderId, workspace::DriveListOrder order, bool descending) override;
    QCoro::Task<QString> uploadFile(QByteArray bytes, QString name, QString mimeType,
                                    QString parentId) override;
    QCoro::Task<QByteArray> downloadFile(QString fileId) override;
    QCoro::Task<void> trashFile(QString fileId) override;
    QCoro::Task<std::optional<QString>> findFileByName(QString name, QString folderId) override;
    QCoro::Task<void> overwriteJsonFile(QByteArray bytes, QString fileId) override;

    QCoro::Task<QByteArray> exportSpreadsheetAsXlsx(QString) override;
    QCoro::Task<QString> getFileName(QString) override;
    QCoro::Task<void> renameFile(QString, QString) override;
    QCoro::Task<void> moveFile(QString, QString) override;
    QCoro::Task<void> moveReplacingParents(QString, QString, std::optional<QString>) override;
    QCoro::Task<void> shareWithAnyoneAsReader(QString) override;
    QCoro::Task<std::optional<QString>> findFolder(QString, QString) override;
    QCoro::Task<QString> findOrCreateFolder(QString, QString) override;
    QCoro::Task<workspace::FolderIds> ensureFolderTree(QString) override;
    QCoro::Task<int> countFilesInFolder(QString) override;
    QCoro::Task<std::optional<workspace::DriveFileInfo>> findRootSpreadsheetIn(QString) override;
    QCoro::Task<std::optional<workspace::DriveFileInfo>> findRootSpreadsheetAnywhere() override;
    QCoro::Task<std::optional<QString>> findAnySpreadsheetIn(QString) override;
    QCoro::Task<void> markRootSpreadsheet(QString) override;
    QCoro::Task<void> moveIntoFolderFromRoot(QString, QString) override;
    QCoro::Task<void> moveToFolder(QString, QString, std::optional<QString>) override;
    QCoro::Task<QList<workspace::DriveItem>> listFolders(QString) override;
    QCoro::Task<QString> createFolder(QString, QString) override;
    QCoro::Task<QList<workspace::DriveItem>> listFilesWithSubfolders(QString) override;
    QCoro::Task<bool> isInFolder(QString, QString) override;
    QCoro::Task<void> revokeAnyoneAccess(QString) override;
    QCoro::Task<std::optional<QString>> anyoneRole(QString) override;
    QCoro::Task<bool> isSharedWithAnyone(QString) override;
    QCoro::Task<std::optional<workspace::AppProperties>>
        getAppProperties(std::optional<QString>) override;

private:
    // QMap iterates in key order, not insertion order: as strings, an id ending in 10 sorts before
    // the same id ending in 2.
    QMap<QString, File> m_files;
    int m_next = 1;
};

// Sheets in memory: spreadsheet id -> tab title -> rows (row 1 first). Reads of a range take the
// rows from its start row on; the column part is ignored.
class FakeSpreadsheetGateway : public workspace::SpreadsheetGateway
{
public:
    // The list is 0-based while sheet rows are 1-based: the header in row 1 is element 0, and
    // sheet row 5 is element 4.
    void setTab(const QString &spreadsheetId, const QString &tab, workspace::CellRows rows);
    workspace::CellRows tab(const QString &spreadsheetId, const QString &tab) const;

    bool failBatch = false;
    bool failReads = false;
    int batchReads = 0;
    int rangeReads = 0;

    QCoro::Task<workspace::CellRows> readRange(QString cellPart, QString spreadsheetId,
                                               QString tab) override;
    QCoro::Task<QList<workspace::CellRows>> batchRead(QList<workspace::RangeRequest> ranges,
                                                      QString spreadsheetId) override;
    QCoro::Task<workspace::TabIds> listTabs(QString spreadsheetId) override;
    // The existing argument has the type listTabs returns, so a caller can list once and pass the
    // result on.
    QCoro::Task<void> ensureTabWithHeader(workspace::TabIds existing, workspace::CellRow header,
                                          QString spreadsheetId, QString tab,
                                          int headerRowNumber) override;

    QCoro::Task<workspace::TabColumnCounts> tabColumnCounts(QString) override;
    QCoro::Task<QList<workspace::TabProperties>> listTabProperties(QString) override;
    QCoro::Task<QString> createSpreadsheet(QStringList, QString) override;
    QCoro::Task<QString> createSpreadsheetWithTabs(QList<workspace::NewTab>, QString,
                                                   QString) override;
    QCoro::Task<void> deleteTab(qint64, QString) override;
    QCoro::Task<void> renameTabToInvoices(qint64, QString) override;
    QCoro::Task<void> setTabIndexes(QList<QPair<qint64, int>>, QString) override;
    QCoro::Task<void> appendRows(workspace::CellRows, QString, QString) override;
    QCoro::Task<void> appendRow(workspace::CellRow, QString, QString, QString) override;
    QCoro::Task<void> writeRow(workspace::CellRow, int, QString, QString) override;
    QCoro::Task<void> writeCell(int, int, QString, QString, workspace::CellValue) override;
    QCoro::Task<void> writeBlock(QString, int, int, QString, workspace::CellRows) override;
    QCoro::Task<void> writeCategories(QString, QStringList) override;
    QCoro::Task<void> writeItemCategoryDefaults(QList<QPair<int, workspace::CellRow>>,
                                                QString) override;
    QCoro::Task<void> clearRowsFrom(int, int, QString, QString) override;
    QCoro::Task<void> deleteRow(int, qint64, QString) override;
    QCoro::Task<void> hideColumns(int, qint64, QString, int) override;
    QCoro::Task<void> protectHeaderRow(int, qint64, QString) override;
    QCoro::Task<void> applyDimensionOps(QList<workspace::DimensionRequest>, QString) override;
    QCoro::Task<void> applyFormatting(QColor, QList<workspace::SheetFormatOp>, QString) override;

private:
    // Being const, it cannot advance batchReads or rangeReads, so counting is left to the callers.
    // A start row of 3 on a five-row tab leaves rows 3 to 5, elements 2 to 4.
    workspace::CellRows rowsFrom(const QString &spreadsheetId, const QString &tab,
                                 const QString &cellPart) const;
    // Tabs are keyed by title, so a title is unique within a spreadsheet and iteration follows
    // sorted titles, not tab positions. Only rows are held: there is no numeric tab id, grid size
    // or formatting here.
    QMap<QString, QMap<QString, workspace::CellRows>> m_books;
};

} // namespace fakes

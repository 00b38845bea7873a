#pragma once

#include "workspace/DriveItem.h"

#include <http/HttpTransport.h>

#include <QByteArray>
#include <QCoro/QCoroTask>

#include <memory>
#include <optional>
#include <stdexcept>

namespace workspace {

// The program's one interface to the user's Drive. The live form speaks the Drive REST API;
// the demo form keeps items in memory. Callers never know which one they hold. Failures
// propagate unchanged (shell::ApiError with the status, or the transport's time-out and
// transport errors); nothing here retries except the upload's marker check.
class DriveGateway
{
public:
    virtual ~DriveGateway() = default;

    // General file operations.
    virtual QCoro::Task<QList<DriveItem>> listFilesInFolder(
        QString folderId, DriveListOrder order = DriveListOrder::modifiedTime,
        bool descending = true) = 0;
    virtual QCoro::Task<QString> uploadFile(QByteArray bytes, QString name, QString mimeType,
                                            QString parentId) = 0;
    virtual QCoro::Task<QByteArray> downloadFile(QString fileId) = 0;
    // The same content written into the sink; the live form streams it as it arrives, so a
    // file is never held whole. A sink that refuses the bytes fails the call with its error.
    virtual QCoro::Task<void> downloadFileTo(QString fileId,
                                             std::shared_ptr<http::HttpBodySink> sink)
    {
        const QByteArray bytes = co_await downloadFile(std::move(fileId));
        if (!sink->begin() || !sink->write(bytes.constData(), bytes.size()))
            throw std::runtime_error(sink->errorString().toStdString());
    }
    virtual QCoro::Task<QByteArray> exportSpreadsheetAsXlsx(QString fileId) = 0;
    virtual QCoro::Task<QString> getFileName(QString fileId) = 0;
    virtual QCoro::Task<void> renameFile(QString fileId, QString newName) = 0;
    virtual QCoro::Task<void> moveFile(QString fileId, QString newParentId) = 0;
    virtual QCoro::Task<void> moveReplacingParents(QString fileId, QString newParentId,
                                                   std::optional<QString> newName) = 0;
    virtual QCoro::Task<void> trashFile(QString fileId) = 0;
    virtual QCoro::Task<void> shareWithAnyoneAsReader(QString fileId) = 0;

    // Workspace lookups and markers.
    virtual QCoro::Task<std::optional<QString>> findFolder(QString name, QString parentId) = 0;
    virtual QCoro::Task<QString> findOrCreateFolder(QString name, QString parentId) = 0;
    // A new folder of that name in the parent, without looking for one first.
    virtual QCoro::Task<QString> createFolder(QString name, QString parentId) = 0;
    // A new Google spreadsheet (its one tab "Sheet1", the account's locale) made straight in
    // the folder, carrying the properties, and found again by a marker when the answer is lost.
    // None from a gateway that cannot make spreadsheets: the caller makes one through its
    // spreadsheet gateway then.
    virtual QCoro::Task<std::optional<QString>> createSpreadsheetFile(
        QString name, QString parentId, QMap<QString, QString> properties)
    {
        (void)name;
        (void)parentId;
        (void)properties;
        co_return std::nullopt;
    }
    virtual QCoro::Task<FolderIds> ensureFolderTree(QString rootFolderId) = 0;
    virtual QCoro::Task<std::optional<QString>> findFileByName(QString name,
                                                               QString folderId) = 0;
    virtual QCoro::Task<int> countFilesInFolder(QString folderId) = 0;
    virtual QCoro::Task<std::optional<DriveFileInfo>> findRootSpreadsheetIn(QString folderId) = 0;
    virtual QCoro::Task<std::optional<DriveFileInfo>> findRootSpreadsheetAnywhere() = 0;
    virtual QCoro::Task<std::optional<QString>> findAnySpreadsheetIn(QString folderId) = 0;
    virtual QCoro::Task<void> markRootSpreadsheet(QString fileId) = 0;
    virtual QCoro::Task<void> moveIntoFolderFromRoot(QString fileId, QString folderId) = 0;
    virtual QCoro::Task<void> moveToFolder(QString fileId, QString folderId,
                                           std::optional<QString> newName) = 0;
    // The first page (up to 200) of the parent's folders, by name.
    virtual QCoro::Task<QList<DriveItem>> listFolders(QString parentId) = 0;
    // Every folder of the parent, by name, following the pages past the first (the folder
    // browser); a gateway whose listFolders is complete keeps this default.
    virtual QCoro::Task<QList<DriveItem>> listAllFolders(QString parentId)
    {
        co_return co_await listFolders(std::move(parentId));
    }
    virtual QCoro::Task<QList<DriveItem>> listFilesWithSubfolders(QString folderId) = 0;
    virtual QCoro::Task<bool> isInFolder(QString fileId, QString folderId) = 0;
    virtual QCoro::Task<void> overwriteJsonFile(QByteArray bytes, QString fileId) = 0;

    // Link sharing.
    virtual QCoro::Task<void> revokeAnyoneAccess(QString fileId) = 0;
    virtual QCoro::Task<std::optional<QString>> anyoneRole(QString fileId) = 0;
    virtual QCoro::Task<bool> isSharedWithAnyone(QString fileId) = 0;

    // An upload that carries one property of the caller's (key and value), so that a later
    // look-up can tell whether the same thing was filed before. The base form ignores the
    // property (in-memory gateways that never lose an answer).
    virtual QCoro::Task<QString> uploadFileWithProperty(QByteArray bytes, QString name,
                                                        QString mimeType, QString parentId,
                                                        QString key, QString value)
    {
        (void)key;
        (void)value;
        co_return co_await uploadFile(std::move(bytes), std::move(name), std::move(mimeType),
                                      std::move(parentId));
    }
    // The first non-trashed file anywhere whose property key has that value, or none.
    virtual QCoro::Task<std::optional<QString>> findFileByProperty(QString key, QString value)
    {
        (void)key;
        (void)value;
        co_return std::nullopt;
    }

    // Takes a trashed file out of the trash, where it was; false when the store cannot (the
    // in-memory stores remove a trashed file for good).
    virtual QCoro::Task<bool> restoreFromTrash(QString fileId)
    {
        (void)fileId;
        co_return false;
    }

    // File properties: none without a file id (and without a call), or when the file has none.
    virtual QCoro::Task<std::optional<AppProperties>> getAppProperties(
        std::optional<QString> fileId) = 0;
};

} // namespace workspace

/*
 * Reads, creates, moves and shares files and folders in Google Drive for code that holds a
 * DriveGateway. The operations run as tasks over the one DriveClient the gateway owns, and ids
 * link them: findOrCreateFolder returns a folder id that uploadFile takes as its parentId. Private
 * helpers hold shared steps such as one-match searches, marked creates and changes of parent. A
 * task keeps its failure until it is awaited, so a caller that drops the task never sees the
 * error.
 */
#pragma once

#include "workspace/DriveGateway.h"

#include <googleapis/DriveClient.h>

#include <QByteArray>

#include <memory>
#include <optional>

namespace workspace {

// These keys are stored with files in Drive, so changing either text would leave files marked
// under the old one unrecognised.
inline const QString kUploadMarkerKey = QStringLiteral("kqrpUploadMarker");
inline const QString kRootMarkerKey = QStringLiteral("kqrpRoot");

// The live DriveGateway over the Drive v3 REST API. Stateless: every call asks Drive again.
// Names and other texts go into queries as escaped query strings; ids are checked against
// Drive's id alphabet first, so a bad id fails with googleapis::InvalidIdError and is never sent.
class RestDriveGateway : public DriveGateway
{
public:
    // A running task reaches the client through this object, so the gateway must outlive the tasks
    // started on it.
    explicit RestDriveGateway(std::shared_ptr<http::HttpTransport> transport,
                              QString rootUrl = QString::fromLatin1(
                                  googleapis::DriveClient::kDefaultRoot));

    // C++ takes default arguments from the static type at the call, not from the object, so
    // defaults here must agree with any that DriveGateway declares.
    QCoro::Task<QList<DriveItem>> listFilesInFolder(
        QString folderId, DriveListOrder order = DriveListOrder::modifiedTime,
        bool descending = true) override;
    // Arguments come by value because the task may suspend before using them, when a reference to
    // a caller's temporary would already dangle.
    QCoro::Task<QString> uploadFile(QByteArray bytes, QString name, QString mimeType,
                                    QString parentId) override;
    QCoro::Task<QString> uploadFileWithProperty(QByteArray bytes, QString name, QString mimeType,
                                                QString parentId, QString key,
                                                QString value) override;
    QCoro::Task<std::optional<QString>> findFileByProperty(QString key, QString value) override;
    QCoro::Task<QByteArray> downloadFile(QString fileId) override;
    QCoro::Task<void> downloadFileTo(QString fileId,
                                     std::shared_ptr<http::HttpBodySink> sink) override;
    // A Google spreadsheet has no stored bytes to download, so it has to be exported to a file
    // format instead.
    QCoro::Task<QByteArray> exportSpreadsheetAsXlsx(QString fileId) override;
    QCoro::Task<QString> getFileName(QString fileId) override;
    QCoro::Task<void> renameFile(QString fileId, QString newName) override;
    QCoro::Task<void> moveFile(QString fileId, QString newParentId) override;
    QCoro::Task<void> moveReplacingParents(QString fileId, QString newParentId,
                                           std::optional<QString> newName) override;
    QCoro::Task<void> trashFile(QString fileId) override;
    QCoro::Task<bool> restoreFromTrash(QString fileId) override;
    QCoro::Task<void> shareWithAnyoneAsReader(QString fileId) override;

    // Drive allows several folders of the same name in one parent, so a name alone does not
    // identify a folder and createFolder called twice can leave two.
    QCoro::Task<std::optional<QString>> findFolder(QString name, QString parentId) override;
    QCoro::Task<QString> findOrCreateFolder(QString name, QString parentId) override;
    QCoro::Task<QString> createFolder(QString name, QString parentId) override;
    // The result may hold no id, so check it before passing it on to
    // SpreadsheetGateway::shapeSpreadsheet, which gives such a file its tabs and locale.
    QCoro::Task<std::optional<QString>> createSpreadsheetFile(
        QString name, QString parentId, QMap<QString, QString> properties) override;
    QCoro::Task<FolderIds> ensureFolderTree(QString rootFolderId) override;
    QCoro::Task<std::optional<QString>> findFileByName(QString name, QString folderId) override;
    QCoro::Task<int> countFilesInFolder(QString folderId) override;
    QCoro::Task<std::optional<DriveFileInfo>> findRootSpreadsheetIn(QString folderId) override;
    QCoro::Task<std::optional<DriveFileInfo>> findRootSpreadsheetAnywhere() override;
    QCoro::Task<std::optional<QString>> findAnySpreadsheetIn(QString folderId) override;
    QCoro::Task<void> markRootSpreadsheet(QString fileId) override;
    QCoro::Task<void> moveIntoFolderFromRoot(QString fileId, QString folderId) override;
    QCoro::Task<void> moveToFolder(QString fileId, QString folderId,
                                   std::optional<QString> newName) override;
    QCoro::Task<QList<DriveItem>> listFolders(QString parentId) override;
    QCoro::Task<QList<DriveItem>> listAllFolders(QString parentId) override;
    QCoro::Task<QList<DriveItem>> listFilesWithSubfolders(QString folderId) override;
    QCoro::Task<bool> isInFolder(QString fileId, QString folderId) override;
    QCoro::Task<void> overwriteJsonFile(QByteArray bytes, QString fileId) override;

    // Drive keeps link sharing as a permission of type "anyone", apart from those granted to named
    // people.
    QCoro::Task<void> revokeAnyoneAccess(QString fileId) override;
    QCoro::Task<std::optional<QString>> anyoneRole(QString fileId) override;
    QCoro::Task<bool> isSharedWithAnyone(QString fileId) override;

    QCoro::Task<std::optional<AppProperties>> getAppProperties(
        std::optional<QString> fileId) override;

    googleapis::DriveClient &client() { return m_client; }

private:
    // Drive sends back only what `fields` names, so list each field the caller reads. Its search
    // also matches trashed files unless `q` excludes them.
    QCoro::Task<std::optional<googleapis::DriveFile>> firstFile(QString q, QString fields);
    // The content a marked create sends with the metadata (none for a folder or a Google
    // spreadsheet).
    struct Media
    {
        QByteArray bytes;
        // Held as bytes, while the upload methods take the type as a QString, so it needs
        // converting on the way in.
        QByteArray mimeType;
    };
    // Creates a file in the parent with a marker among its properties; after a lost answer
    // the marker tells whether Drive made it. `verb` ("Upload", "Create") names it in the log.
    QCoro::Task<QString> createMarked(QString verb, QJsonObject metadata, QString parentId,
                                      QMap<QString, QString> properties,
                                      std::optional<Media> media);
    QCoro::Task<QString> findOrAdoptFolder(QString name, QString parentId, QString formerParent);
    QCoro::Task<QString> ensureCustomerReceiptsFolder(QString invoicesFolderId);
    // Drive changes parents by adding and removing ids, so the present parents must be known to be
    // removed. Without supportsAllDrives it reports items in shared drives as not found.
    QCoro::Task<void> replaceParents(QString fileId, QString newParentId,
                                     std::optional<QString> newName, bool supportsAllDrives);

    googleapis::DriveClient m_client;
};

} // namespace workspace

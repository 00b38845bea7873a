#pragma once

#include "workspace/DriveGateway.h"
#include "workspace/demo/DemoDriveStore.h"

#include <functional>
#include <memory>

namespace workspace {

// The DriveGateway of demo mode over a DemoDriveStore: the same operations as the live form,
// answered in memory without any network call. Changes to one item first make a placeholder
// for an unknown id, so they never fail; reads of an unknown id create nothing and answer as
// for an item without that data. The store's markers and settings stand for the live file
// properties, and getAppProperties shows them under the live keys.
class DemoDriveGateway : public DriveGateway
{
public:
    using Clock = std::function<QDateTime()>;

    explicit DemoDriveGateway(std::shared_ptr<DemoDriveStore> store);

    DemoDriveStore &store() { return *m_store; }
    // The source of "now" for modification times (tests pin it).
    void setClock(Clock clock) { m_clock = std::move(clock); }

    QCoro::Task<QList<DriveItem>> listFilesInFolder(QString folderId, DriveListOrder order,
                                                    bool descending) override;
    QCoro::Task<QString> uploadFile(QByteArray bytes, QString name, QString mimeType,
                                    QString parentId) override;
    QCoro::Task<QByteArray> downloadFile(QString fileId) override;
    // Not available in demo mode (there is no workbook writer behind the store): fails with a
    // shell::StateError.
    QCoro::Task<QByteArray> exportSpreadsheetAsXlsx(QString fileId) override;
    QCoro::Task<QString> getFileName(QString fileId) override;
    QCoro::Task<void> renameFile(QString fileId, QString newName) override;
    QCoro::Task<void> moveFile(QString fileId, QString newParentId) override;
    QCoro::Task<void> moveReplacingParents(QString fileId, QString newParentId,
                                           std::optional<QString> newName) override;
    QCoro::Task<void> trashFile(QString fileId) override;
    QCoro::Task<void> shareWithAnyoneAsReader(QString fileId) override;

    QCoro::Task<std::optional<QString>> findFolder(QString name, QString parentId) override;
    QCoro::Task<QString> findOrCreateFolder(QString name, QString parentId) override;
    QCoro::Task<QString> createFolder(QString name, QString parentId) override;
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
    QCoro::Task<QList<DriveItem>> listFilesWithSubfolders(QString folderId) override;
    QCoro::Task<bool> isInFolder(QString fileId, QString folderId) override;
    QCoro::Task<void> overwriteJsonFile(QByteArray bytes, QString fileId) override;

    QCoro::Task<void> revokeAnyoneAccess(QString fileId) override;
    QCoro::Task<std::optional<QString>> anyoneRole(QString fileId) override;
    QCoro::Task<bool> isSharedWithAnyone(QString fileId) override;

    QCoro::Task<std::optional<AppProperties>> getAppProperties(
        std::optional<QString> fileId) override;

    // The file properties the live Drive would hold for the item; empty for none.
    static QMap<QString, QString> propertiesOf(const DemoDriveItem &item);

private:
    std::optional<DriveFileInfo> rootSpreadsheet(const std::optional<QString> &folderId) const;

    std::shared_ptr<DemoDriveStore> m_store;
    Clock m_clock;
};

} // namespace workspace

#pragma once

#include "workspace/demo/DemoDriveStore.h"
#include "workspace/settings/FilePropertyStore.h"

#include <memory>

namespace workspace {

// File properties over the in-memory Drive. The demo items keep each setting as a typed field;
// this store shows them as the property map the live Drive would hold and files every update
// back into those fields, so the settings rules above it (DriveSettings) run unchanged in demo
// mode. Keys no field stands for are kept as they were written.
class DemoPropertyStore : public FilePropertyStore
{
public:
    explicit DemoPropertyStore(std::shared_ptr<DemoDriveStore> store);

    // None without a file id, for an unknown id (nothing is made up for a read), or when the
    // item carries no property.
    QCoro::Task<std::optional<AppProperties>> read(std::optional<QString> fileId) override;
    QCoro::Task<void> update(QString fileId, AppProperties changes) override;
    QCoro::Task<std::optional<QString>> findSpreadsheet(QString key, QString value,
                                                        QStringList folderIds) override;
    QCoro::Task<QStringList> findSpreadsheets(QString key, QString value,
                                              QStringList folderIds) override;

    // The item's fields as the live file's properties.
    static QMap<QString, QString> propertiesOf(const DemoDriveItem &item);
    // Sets the item's fields from a whole property map.
    static void assignProperties(DemoDriveItem &item, const QMap<QString, QString> &properties);

private:
    std::shared_ptr<DemoDriveStore> m_store;
};

} // namespace workspace

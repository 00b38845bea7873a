#pragma once

#include "workspace/DriveItem.h"

#include <QCoro/QCoroTask>
#include <QStringList>

#include <optional>

namespace workspace {

// Where file properties are kept: Drive's appProperties in the live form, the demo items'
// fields in demo mode. The settings rules (DriveSettings) sit above it and are the same for both.
class FilePropertyStore
{
public:
    virtual ~FilePropertyStore() = default;

    // The file's properties; none without a file id (and without a call), or when the file has
    // none.
    virtual QCoro::Task<std::optional<AppProperties>> read(std::optional<QString> fileId) = 0;

    // One update of the file carrying only these keys: keys not named keep their values, a key
    // given without a value is removed.
    virtual QCoro::Task<void> update(QString fileId, AppProperties changes) = 0;

    // The first spreadsheet that is not trashed and carries key = value, directly in one of
    // the folders; anywhere in the user's Drive when folderIds is empty.
    virtual QCoro::Task<std::optional<QString>> findSpreadsheet(QString key, QString value,
                                                                QStringList folderIds) = 0;

    // Every such spreadsheet, oldest first (by creation; the demo store's items are in the
    // order they were made). Stores that can only find one answer that one.
    virtual QCoro::Task<QStringList> findSpreadsheets(QString key, QString value,
                                                      QStringList folderIds);
};

} // namespace workspace

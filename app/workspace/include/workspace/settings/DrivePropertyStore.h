#pragma once

#include "workspace/settings/FilePropertyStore.h"

#include <googleapis/DriveClient.h>

#include <memory>

namespace workspace {

// File properties over the Drive v3 REST API: files.get with fields "appProperties",
// files.update whose body holds only "appProperties", files.list with pageSize 1. Folder ids
// are checked against Drive's id alphabet and values go in as escaped query strings, so no
// stored text can change what a query means.
class DrivePropertyStore : public FilePropertyStore
{
public:
    explicit DrivePropertyStore(std::shared_ptr<http::HttpTransport> transport,
                                QString rootUrl = QString::fromLatin1(
                                    googleapis::DriveClient::kDefaultRoot));

    QCoro::Task<std::optional<AppProperties>> read(std::optional<QString> fileId) override;
    QCoro::Task<void> update(QString fileId, AppProperties changes) override;
    QCoro::Task<std::optional<QString>> findSpreadsheet(QString key, QString value,
                                                        QStringList folderIds) override;
    QCoro::Task<QStringList> findSpreadsheets(QString key, QString value,
                                              QStringList folderIds) override;

    // The files.list query findSpreadsheet sends.
    static QString spreadsheetQuery(const QString &key, const QString &value,
                                    const QStringList &folderIds);

private:
    googleapis::DriveClient m_client;
};

} // namespace workspace

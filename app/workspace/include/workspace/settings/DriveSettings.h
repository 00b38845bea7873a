#pragma once

#include "workspace/DriveGateway.h"
#include "workspace/settings/CashbookExportOptions.h"
#include "workspace/settings/EmailFilterPreferences.h"
#include "workspace/settings/FilePropertyStore.h"

#include <shell/Enums.h>
#include <shell/RegionConfig.h>

#include <memory>

namespace workspace {

// The folders of one workspace: its root and every folder that holds one of its spreadsheets
// (the root itself, "Reference Lists"). Lookups by marker search only these folders, so that
// with several projects in one Drive a project never finds, reads or writes another's files.
struct WorkspaceScope
{
    QString rootFolderId;
    QStringList folderIds;

    bool operator==(const WorkspaceScope &) const = default;
};

// The small settings and markers the workspace keeps as file properties on its spreadsheets.
// Nothing is cached: every read asks the store again. Writers send only their own keys (a key
// without a value is removed) after checking Drive's limits, so a setting that cannot be stored
// fails with PropertyLimitError before anything is sent. Failures of the store propagate
// unchanged; the move-over writes of the reads propagate too, after the value was read.
//
// Without a scope the lookups that take no folder search the whole Drive; every caller that
// works for a loaded workspace passes its scope.
class DriveSettings
{
public:
    DriveSettings(std::shared_ptr<FilePropertyStore> store, std::shared_ptr<DriveGateway> drive,
                  std::optional<WorkspaceScope> scope = std::nullopt);

    const std::optional<WorkspaceScope> &scope() const { return m_scope; }

    QCoro::Task<std::optional<AppProperties>> getAppProperties(std::optional<QString> fileId);
    // Checks the limits, then one update carrying only these keys.
    QCoro::Task<void> writeProperties(QString fileId, AppProperties changes);

    // Reference Lists: in the folder when one is given, else in the workspace's folders.
    QCoro::Task<std::optional<QString>> findReferenceListsSpreadsheet(
        std::optional<QString> folderId = std::nullopt);
    QCoro::Task<void> markReferenceListsSpreadsheet(QString fileId);

    // Business and regional settings: the primary file's (the Reference Lists spreadsheet,
    // looked up when not given), else the legacy file's (the ledger; looked up in the
    // workspace's root when no primary id is given), which are then copied onto the primary
    // file once. All eight keys are written every time.
    QCoro::Task<std::optional<shell::RegionConfig>> readRegionConfig(
        std::optional<QString> legacyFileId, std::optional<QString> primaryFileId);
    QCoro::Task<void> writeRegionConfig(QString fileId, shell::RegionConfig config);
    static AppProperties regionConfigProperties(const shell::RegionConfig &config);

    // Cashbook export options: the file's, else the legacy file's, which are then copied onto
    // the file once.
    QCoro::Task<std::optional<CashbookExportOptions>> readCashbookExportOptions(
        std::optional<QString> legacyFileId, std::optional<QString> fileId);
    QCoro::Task<void> writeCashbookExportOptions(QString fileId, CashbookExportOptions options);

    // E-mail filter: on the Reference Lists spreadsheet, found each time. Writing without one
    // does nothing.
    QCoro::Task<std::optional<EmailFilterPreferences>> readEmailFilterPreferences();
    QCoro::Task<void> writeEmailFilterPreferences(QStringList fileTypes, QString keywords);

    // Cashbook exports, one per financial year.
    QCoro::Task<std::optional<QString>> findCashbookExport(QString financialYear);
    // Every marked export of the year (normally one).
    QCoro::Task<QStringList> findCashbookExports(QString financialYear);
    QCoro::Task<void> markCashbookExport(QString financialYear, QString fileId);

    // The vehicle logbook and its distance unit. Every marked logbook spreadsheet directly in
    // the folder, oldest first; findLogbookSpreadsheet answers the oldest.
    QCoro::Task<QStringList> findLogbookSpreadsheets(QString folderId);
    QCoro::Task<std::optional<QString>> findLogbookSpreadsheet(QString folderId);
    QCoro::Task<void> markLogbookSpreadsheet(QString fileId);
    QCoro::Task<std::optional<shell::DistanceUnit>> readLogbookUnit(QString fileId);
    QCoro::Task<void> writeLogbookUnit(QString fileId, shell::DistanceUnit unit);
    QCoro::Task<void> clearLogbookUnit(QString fileId);

private:
    QStringList searchFolders() const;

    std::shared_ptr<FilePropertyStore> m_store;
    std::shared_ptr<DriveGateway> m_drive;
    std::optional<WorkspaceScope> m_scope;
};

} // namespace workspace

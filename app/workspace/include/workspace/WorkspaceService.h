#pragma once

#include "workspace/GatewayPair.h"
#include "workspace/KeyedSerialiser.h"
#include "workspace/AppWorkspace.h"
#include "workspace/cashbook/BusinessUseService.h"

#include <shell/ActiveWorkspaceStore.h>
#include <shell/RegionConfig.h>
#include <shell/UsedWorkspaceFolders.h>

#include <QHash>

#include <memory>

namespace workspace {

// Names of the workspace's folders and spreadsheets in the user's Drive.
namespace workspacenames {
inline const QString kRootSpreadsheetTitle = QStringLiteral("Brindlecourt");
inline const QString kReferenceLists = QStringLiteral("Reference Lists");
inline const QString kOcrCache = QStringLiteral("OCR Cache");
inline const QString kMerchantListTab = QStringLiteral("MerchantList");
inline const QString kCategoriesTab = QStringLiteral("Categories");
inline const QString kUnitsTab = QStringLiteral("Units");
inline const QString kInvoicesTab = QStringLiteral("Invoices");
inline const QString kFirstTabOfNewSpreadsheet = QStringLiteral("Sheet1");
} // namespace workspacenames

// The eleven units a new Units tab starts with, each used 0 times.
const QStringList &defaultUnits();

// Finds the signed-in account's workspace in Drive, makes sure all its pieces exist (repairing
// what older versions left), and builds new ones. Every Drive and Sheets call goes through the
// gateways, so the same service runs over the user's account and over the demo stores.
//
// ensureWorkspace and setUpWorkspace run one at a time per root folder: a reload that starts
// while another load of the same root is still finding and creating waits for it, and then
// finds what it made instead of making a second copy.
class WorkspaceService
{
public:
    WorkspaceService(GatewayPair gateways, std::shared_ptr<shell::ActiveWorkspaceStore> active,
                     std::shared_ptr<shell::UsedWorkspaceFolders> usedFolders);

    // The recorded workspace of the account (or, with none recorded, the one its root marker
    // leads to); none when the account has no workspace yet. When the recorded root is gone
    // (a 404) the marker decides; with no marked spreadsheet left, ProjectFolderMissingError.
    QCoro::Task<std::optional<AppWorkspace>> loadWorkspace(QString accountId);
    QCoro::Task<std::optional<AppWorkspace>> discoverWorkspace(QString accountId);
    QCoro::Task<AppWorkspace> ensureWorkspace(QString rootFolderId,
                                              std::optional<QString> spreadsheetId);

    // A brand-new workspace in the folder: never looks for an existing root or Reference Lists
    // spreadsheet (only the folders are found or made).
    QCoro::Task<AppWorkspace> setUpWorkspace(QString rootFolderId,
                                             BusinessPercentages percentages,
                                             QStringList categories, shell::RegionConfig config);

    // Finishes a set-up of the folder that stopped part-way (a failed or timed-out
    // setUpWorkspace): what was made is adopted as ensureWorkspace does, whatever is missing is
    // made, and then the lists, the settings, the percentages and the Invoices tab are written
    // as a new set-up writes them. Never makes a second cashbook or Reference Lists.
    QCoro::Task<AppWorkspace> completeWorkspace(QString rootFolderId,
                                                BusinessPercentages percentages,
                                                QStringList categories,
                                                shell::RegionConfig config);

    // The Reference Lists folder under the root and its marked spreadsheet, made and filled
    // when missing.
    QCoro::Task<QString> ensureReferenceListsSpreadsheet(QString rootFolderId);
    // The first tab of a new spreadsheet becomes "Invoices" with its header; then the Invoices
    // tab is made sure of.
    QCoro::Task<void> ensureInvoicesTab(QString spreadsheetId);

    // The header, then one row per item trimmed (blank items skipped), in one write.
    QCoro::Task<void> writeOneColumnTab(QString header, QString spreadsheetId, QString tab,
                                        QStringList items);
    QCoro::Task<void> writeDefaultUnitsTab(QString spreadsheetId);

    static CellRows oneColumnRows(const QString &header, const QStringList &items);
    static CellRows defaultUnitsRows();

    // Root folder id -> root spreadsheet id, filled by every ensureWorkspace and setUpWorkspace.
    std::optional<QString> cachedRootSpreadsheet(const QString &rootFolderId) const;

    const GatewayPair &gateways() const { return m_gateways; }
    const std::shared_ptr<shell::ActiveWorkspaceStore> &activeWorkspaceStore() const
    {
        return m_active;
    }
    const std::shared_ptr<shell::UsedWorkspaceFolders> &usedWorkspaceFolders() const
    {
        return m_usedFolders;
    }

private:
    QCoro::Task<AppWorkspace> ensureWorkspaceNow(QString rootFolderId,
                                                 std::optional<QString> spreadsheetId);
    QCoro::Task<AppWorkspace> setUpWorkspaceNow(QString rootFolderId,
                                                BusinessPercentages percentages,
                                                QStringList categories,
                                                shell::RegionConfig config);
    QCoro::Task<void> writePercentages(QString referenceListsId, BusinessPercentages percentages);
    QCoro::Task<std::optional<QString>> adoptableSpreadsheetIn(QString rootFolderId);
    QCoro::Task<bool> mayAdopt(QString fileId, QString name);
    QCoro::Task<QString> createRootSpreadsheet(QString rootFolderId);
    QCoro::Task<QString> createReferenceListsSpreadsheet(QString folderId);
    // A spreadsheet made in the folder with the tabs (none: its one "Sheet1") and properties.
    QCoro::Task<QString> createSpreadsheetIn(QString title, QStringList tabs, QString folderId,
                                             QMap<QString, QString> properties);
    QCoro::Task<void> ensureTabs(QString spreadsheetId, QStringList tabs);
    QCoro::Task<void> widenTab(QString spreadsheetId, qint64 sheetId, QString tab, int columns);
    QCoro::Task<void> writeReferenceListTabs(QString spreadsheetId, QStringList categories);

    GatewayPair m_gateways;
    std::shared_ptr<shell::ActiveWorkspaceStore> m_active;
    std::shared_ptr<shell::UsedWorkspaceFolders> m_usedFolders;
    QHash<QString, QString> m_rootSpreadsheetCache;
    KeyedSerialiser m_perRoot;
};

// Whether a spreadsheet of that name could be one of the yearly cashbook exports: "Cashbook "
// and a financial-year name, or an export a failed write left marked as incomplete.
bool isCashbookExportTitle(const QString &name);

} // namespace workspace

#pragma once

// The cashbook: the workspace's root spreadsheet with one tab per financial year. Resolving and
// creating year tabs, ordering the tabs, appending entries (with recovery from a lost answer)
// and reading a year's entries.

#include "shell/RegionConfig.h"
#include "workspace/DriveGateway.h"
#include "workspace/SpreadsheetGateway.h"
#include "workspace/settings/FilePropertyStore.h"
#include "workspace/cashbook/CashbookLayout.h"
#include "workspace/cashbook/CashbookTimings.h"
#include "workspace/cashbook/CategoryService.h"
#include "workspace/cashbook/ReceiptEntry.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace workspace {

// What resolving a tab's layout needs besides the tab itself.
struct CashbookTabContext
{
    TabColumnCounts columnCounts;
    std::optional<QString> taxColumnName; // the current tax name; none when tax is off
    QString referenceListsId;
};

class CashbookService
{
public:
    // (legacy file id, primary file id) -> the settings of the primary file, else those of the
    // legacy file, else none.
    using RegionConfigReader =
        std::function<QCoro::Task<std::optional<shell::RegionConfig>>(QString, QString)>;

    // The settings are read through `readRegionConfig`; regionConfigReaderOver gives the
    // app's reader.
    CashbookService(SpreadsheetGateway &sheets, RegionConfigReader readRegionConfig,
                    CashbookTimings timings = {});
    ~CashbookService();

    // The workspace's one settings read (DriveSettings::readRegionConfig): the primary file's
    // settings, else the legacy file's, which are then copied onto the primary file. The
    // reader shares the store and the gateway.
    static RegionConfigReader regionConfigReaderOver(std::shared_ptr<FilePropertyStore> store,
                                                     std::shared_ptr<DriveGateway> drive);

    CategoryService &categories() { return m_categories; }
    SpreadsheetGateway &sheets() const { return m_sheets; }
    const CashbookTimings &timings() const { return m_timings; }

    // ---- year tabs ----
    QCoro::Task<CashbookTabContext> loadTabContext(QString referenceListsId, QString cashbookId);
    QCoro::Task<std::optional<CashbookLayout>> findLayout(CashbookTabContext context,
                                                          QString cashbookId, QString tab);
    QCoro::Task<std::optional<CashbookLayout>> findLayoutOfTab(QString referenceListsId,
                                                               QString cashbookId, QString tab);
    // The tab's layout, creating the tab with the default header when it is missing. Calls
    // for the same tab that overlap share one run, so a new year's tab is created once.
    QCoro::Task<CashbookLayout> ensureYearTab(QString referenceListsId, QString cashbookId,
                                              QString tab);
    // Year tabs oldest first, then "Invoices"; failures are logged, never raised.
    QCoro::Task<void> reorderTabs(QString cashbookId);
    QCoro::Task<TabIds> yearTabIds(QString cashbookId);
    // Newest first.
    QCoro::Task<QStringList> listYearTabs(QString cashbookId);

    // ---- appending ----
    QCoro::Task<void> appendEntry(ReceiptEntry entry, QString referenceListsId,
                                  shell::RegionConfig config, QString cashbookId,
                                  std::optional<CashbookLayout> layout = std::nullopt);
    // After a lost answer to the append: completes when the row is in the tab, else raises
    // the append's own failure again.
    QCoro::Task<void> recoverLostAppend(ReceiptEntry entry, std::exception_ptr failure,
                                        CashbookLayout layout, QString cashbookId, QString tab);
    // 1-based sheet row of the first row holding the id in its RowId cell.
    QCoro::Task<std::optional<int>> findRowByRowId(CashbookLayout layout, QString rowId,
                                                   QString spreadsheetId, QString tab);

    // ---- reading ----
    QCoro::Task<std::optional<CashbookLayout>> resolveLayout(QString referenceListsId,
                                                             QString cashbookId, QString tab);
    // The year's entries in sheet order; rows that are no entry are left out. A caller that
    // holds the ledger's tab titles passes them, and nothing it holds is asked for again: a tab
    // not among them has no entries, the header is looked for in the first rows of all the
    // tab's columns (no column counts are read), and the tax column is named by `config`
    // (the settings are not read again).
    QCoro::Task<QList<ReceiptEntry>> readEntries(QString tab, QString referenceListsId,
                                                 shell::RegionConfig config, QString cashbookId,
                                                 std::optional<QStringList> heldTabs = {});

    // ---- linked rows and deleting ----
    // The other rows of a linked group in the tab of the date's financial year, in sheet
    // order: linkedReceiptGroupId equal to groupId and a RowId other than rowId. Empty when
    // that tab is missing or has no readable header. Read once, without a retry.
    QCoro::Task<QList<ReceiptEntry>> findLinkedExpenses(QDate date, QString rowId,
                                                        QString groupId,
                                                        QString referenceListsId,
                                                        QString cashbookId,
                                                        shell::RegionConfig config);
    // Removes the sheet row holding the RowId; the rows below move up. Fails with a
    // StateError: Tab "<tab>" not found. / No row with RowId "<id>" found in tab
    // "<tab>". The tab's sheet id is taken before the RowId column is read, so nothing
    // is asked of the sheet between finding the row and deleting its index.
    QCoro::Task<void> deleteRowByRowId(QString referenceListsId, QString cashbookId,
                                       QString rowId, QString tab);

    // The first twenty rows of a tab are searched for its header.
    static constexpr int kHeaderSearchRows = 20;

private:
    struct SharedRun;

    QCoro::Task<CashbookLayout> ensureYearTabOnce(QString referenceListsId, QString cashbookId,
                                                  QString tab);
    QCoro::Task<CashbookLayout> defaultLayout(QString referenceListsId, QString cashbookId);
    QCoro::Task<std::optional<CashbookLayout>> layoutOfHeaderRows(CashbookTabContext context,
                                                                  QString tab, CellRows rows);
    // The layout from the tab's first rows across all its columns, with the tax name given.
    QCoro::Task<std::optional<CashbookLayout>> layoutOfHeldTab(QString referenceListsId,
                                                               std::optional<QString> taxName,
                                                               QString cashbookId, QString tab);
    QCoro::Task<void> reorderTabsOnce(QString cashbookId);
    // resuming: a set-up an earlier attempt began (its protection may be there already).
    QCoro::Task<void> dressNewTab(CashbookLayout layout, QString cashbookId, QString tab,
                                  bool resuming = false);
    // Adds the columns an existing tab lacks to hold the layout's rows.
    QCoro::Task<void> widenToLayout(CashbookLayout layout, TabIds tabs, int columnCount,
                                    QString cashbookId, QString tab);

    SpreadsheetGateway &m_sheets;
    CashbookTimings m_timings;
    CategoryService m_categories;
    RegionConfigReader m_readRegionConfig;
    QHash<QString, std::shared_ptr<SharedRun>> m_ensuring;
    // Tabs this service added whose set-up (protection, hidden columns, order) has not been
    // seen to end: the next use of the tab finishes it.
    QSet<QString> m_undressed;
};

} // namespace workspace

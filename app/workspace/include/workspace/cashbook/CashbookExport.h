#pragma once

// The cashbook export: one financial year of the live cashbook written into a spreadsheet of
// its own ("Cashbook <label>") in the workspace's root folder, twelve month tabs and a
// Summary of formulas, styled, marked with its year, replacing that year's earlier export.
// The live cashbook is only read.

#include "shell/RegionConfig.h"
#include "workspace/AppWorkspace.h"
#include "workspace/DriveGateway.h"
#include "workspace/KeyedSerialiser.h"
#include "workspace/SpreadsheetGateway.h"
#include "workspace/cashbook/BusinessUseService.h"
#include "workspace/cashbook/CashbookExportLayout.h"
#include "workspace/cashbook/CashbookService.h"
#include "workspace/cashbook/ReceiptEntry.h"
#include "workspace/settings/CashbookExportOptions.h"
#include "workspace/settings/FilePropertyStore.h"

#include <QColor>
#include <QHash>
#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace shell {
class AppDialog;
}

namespace workspace {

// Data the caller has loaded already; what it holds is not read again.
struct CashbookExportPreload
{
    QList<ReceiptEntry> entries;
    QStringList categories;
    std::optional<QStringList> columnOrder;
    BusinessPercentages percentages;
};

// Every grid of one export, before anything is sent.
struct CashbookExportGrids
{
    QList<CashbookMonth> months;
    QList<CashbookMonthGrid> monthGrids;
    CashbookSummaryGrid summary;
    std::optional<QString> taxLabel;
    // Tab title -> rows, the months then "Summary".
    QList<QPair<QString, CellRows>> tabs;
};

// Steps 3 to 8 of a build, pure: the tax label, "Uncategorised" for expenses whose category is
// gone, each entry's month (an entry outside the year is logged and left out) and the grids.
// `name` is row 3's name.
CashbookExportGrids
buildCashbookExportGrids(const QList<ReceiptEntry> &entries, const QStringList &categories,
                         const std::optional<QStringList> &columnOrder,
                         const BusinessPercentages &percentages,
                         const CashbookExportOptions &options, const shell::RegionConfig &config,
                         const QString &financialYearLabel, std::optional<QString> name,
                         const std::function<void(const QString &)> &log);

struct CashbookExportRequest
{
    QColor accent; // the app theme's primary colour
    QString financialYearLabel;
    CashbookExportOptions options;
    QString referenceListsId;
    shell::RegionConfig config;
    QString rootFolderId;
    QString cashbookId;
    std::optional<CashbookExportPreload> preload;
};

struct CashbookExportResult
{
    // None: the year had no entries and nothing was created.
    std::optional<QString> spreadsheetId;
};

// Where a build is; `step` and `steps` count the tab writes and the data waits.
struct CashbookExportProgress
{
    enum class Phase { reading, creating, writing, waiting, styling, replacing };
    Phase phase = Phase::reading;
    int step = 0;
    int steps = 0;

    // "Writing 3 of 13…" and the like, for beside "Generating…".
    QString text() const;
    bool operator==(const CashbookExportProgress &) const = default;
};

struct CashbookExportTimings
{
    // Before the finished export is opened, so the service has settled.
    std::chrono::milliseconds openDelay{5000};
    // The data-arrival waits (eight reads 1.5 s apart).
    CashbookTimings dataWait;
};

// The screen that runs the dashboard action keeps one of these: the busy flag (the button
// shows "Generating…" while it is set) and the phase of the build under way.
class CashbookExportState : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    bool busy() const { return m_busy; }
    std::optional<CashbookExportProgress> progress() const { return m_progress; }

    void setBusy(bool busy);
    void setProgress(std::optional<CashbookExportProgress> progress);

Q_SIGNALS:
    void changed();

private:
    bool m_busy = false;
    std::optional<CashbookExportProgress> m_progress;
};

class CashbookExport
{
public:
    struct Services
    {
        std::shared_ptr<SpreadsheetGateway> sheets;
        std::shared_ptr<DriveGateway> drive;
        std::shared_ptr<FilePropertyStore> properties;
        std::shared_ptr<CashbookService> cashbook;
    };
    using Logger = std::function<void(const QString &)>;
    using UserName = std::function<std::optional<QString>()>;
    using ProgressSink = std::function<void(const CashbookExportProgress &)>;

    // `userName` gives the signed-in user's display name (row 3 when the business has no
    // name); `log` defaults to the diagnostics log.
    CashbookExport(Services services, UserName userName, CashbookExportTimings timings = {},
                   Logger log = {});

    // Builds the export (the 16 steps). One build per workspace and year runs at a time; a
    // second waits for the first and then replaces its export.
    QCoro::Task<CashbookExportResult> build(CashbookExportRequest request,
                                            ProgressSink progress = {});

    // The dashboard's action: asks first, stays busy through the build, saves the options,
    // waits, opens the spreadsheet and says so; failures end in the "Export failed" dialog.
    // Every wait is followed by a check that `screen` is still there. Without loaded data the
    // build reads the year itself.
    QCoro::Task<void> generate(QWidget *screen, CashbookExportState *state,
                               std::optional<AppWorkspace> workspace, QString financialYearLabel,
                               shell::RegionConfig config,
                               std::optional<CashbookExportPreload> loaded,
                               CashbookExportOptions options);

    static QString exportTitle(const QString &financialYearLabel);
    static inline const QString kIncompleteSuffix =
        QStringLiteral(" (INCOMPLETE — please delete and retry)");
    static QString editUrl(const QString &spreadsheetId);
    static QString confirmText(const QString &financialYearLabel);
    // The Sheets locale whose date order reads the cells as the user's date format does.
    static QString localeFor(shell::DateFormatPreference order);

private:
    QCoro::Task<CashbookExportResult> buildOnce(CashbookExportRequest request,
                                                ProgressSink progress);
    void log(const QString &line) const;

    // The spreadsheet a failed build made, by workspace and year: the next build of that year
    // carries on with it instead of making another. Kept until a build of the year completes
    // (or finds it trashed); lives as long as this service.
    struct Unfinished
    {
        QString spreadsheetId;
        QString attempt;      // its kCashbookExportAttempt property
        bool renamed = false; // its title may carry the incomplete suffix
        bool styled = false;  // its formatting was applied
    };

    Services m_services;
    UserName m_userName;
    CashbookExportTimings m_timings;
    Logger m_log;
    KeyedSerialiser m_serialiser;
    QHash<QString, Unfinished> m_unfinished;
};

// The confirmation of the dashboard action, built but not opened.
shell::AppDialog *buildCashbookExportConfirmDialog(QWidget *context,
                                                   const QString &financialYearLabel);

} // namespace workspace

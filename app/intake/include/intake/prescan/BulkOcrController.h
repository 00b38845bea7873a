#pragma once

// The pre-scan: reads every receipt waiting in "Receipts To Be Processed" into the OCR cache in
// the background, at the user's run speed, so that reviewing them later needs no waiting. One
// controller for the app: a run goes on when its screen is closed.

#include "intake/prescan/PreScan.h"

#include <workspace/DriveItem.h>

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <exception>
#include <memory>
#include <optional>

namespace intake {

struct BulkOcrFileResult
{
    workspace::DriveItem file;
    std::exception_ptr error; // none on success
    QString stackTrace;

    bool succeeded() const { return !error; }
};

// The controller's state; every change makes a new value.
struct BulkOcrProgress
{
    bool loadingInbox = false;
    std::exception_ptr loadError;
    QString loadErrorTrace;
    QList<workspace::DriveItem> inboxFiles;
    bool running = false;
    int processedCount = 0;
    int alreadyCachedCount = 0;
    std::optional<QString> currentFileName;
    QList<BulkOcrFileResult> results;

    int succeededCount() const;
    int failedCount() const;
    QList<BulkOcrFileResult> failures() const;
};

// Why a start did nothing when the user asked for it; shown to the user.
inline const QString kPreScanNeedsWorkspace =
    QStringLiteral("Pre-scan couldn't start: no project is open.");
inline const QString kPreScanNeedsOcrCacheFolder =
    QStringLiteral("Pre-scan couldn't start: the project has no \"OCR Cache\" folder.");
inline const QString kPreScanNeedsRegionalSettings =
    QStringLiteral("Pre-scan couldn't start: the regional settings haven't loaded yet.");

class BulkOcrController : public QObject
{
    Q_OBJECT
public:
    explicit BulkOcrController(PreScanServices services, QObject *parent = nullptr);

    const BulkOcrProgress &progress() const { return m_progress; }
    const PreScanServices &services() const { return m_services; }

    // Lists the inbox by name (empty without a workspace or inbox folder); clears the previous
    // run's counts and results. A failed listing is kept as loadError.
    QCoro::Task<void> reloadInbox();
    QCoro::Task<void> reloadInboxIfIdle();

    // Runs over the files. Nothing happens for no files or while a run is in progress; without
    // a workspace, its OCR Cache folder or the regional settings nothing happens either and
    // the answer says why (shown by the screen). None otherwise, once the run has ended.
    QCoro::Task<std::optional<QString>> start(QList<workspace::DriveItem> files,
                                              bool forced = false);
    QCoro::Task<std::optional<QString>> startOverInbox();
    QCoro::Task<std::optional<QString>> forceFullRescan();
    QCoro::Task<std::optional<QString>> retryFailed();
    // The run ends after the current file; a pause in progress ends within one slice.
    void stop();
    // The pause by run speed, in slices, ended early by stop.
    QCoro::Task<void> pace();

    bool isStopRequested() const { return m_stopRequested; }

Q_SIGNALS:
    void progressChanged();

private:
    void publish(BulkOcrProgress next);
    // An update during a run: keeps the listing and clears the listing's state.
    template <typename F> void updateRun(F change);
    QCoro::Task<void> runFiles(QList<workspace::DriveItem> files, bool forced,
                               workspace::AppWorkspace workspace, shell::RegionConfig region,
                               QStringList merchants, MerchantDetectionSettings settings);
    QCoro::Task<void> scanOne(const workspace::DriveItem &file, bool forced,
                              const QString &ocrCacheFolderId, const shell::RegionConfig &region,
                              const QStringList &merchants,
                              const MerchantDetectionSettings &settings);

    PreScanServices m_services;
    BulkOcrProgress m_progress;
    bool m_stopRequested = false;
    bool m_starting = false;
};

// The app's controller, over the app-wide providers; made on first use and kept for the run.
extern const state::Provider<std::shared_ptr<BulkOcrController>> bulkOcrControllerProvider;

} // namespace intake

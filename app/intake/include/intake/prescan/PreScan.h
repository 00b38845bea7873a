#pragma once

// Reading a receipt file into the OCR cache ahead of review, and what the pre-scan and the
// imports read it with: the workspace, the regional settings, the merchant lists, the caches, the
// run speed and its pauses. Both the bulk pre-scan and the import's pre-scan go through
// ocrFileIntoCache.

#include "intake/assistant/MerchantDetectionSettings.h"
#include "intake/ocr/OcrCacheService.h"
#include "intake/ocr/OcrPageLoop.h"

#include <shell/Enums.h>
#include <shell/Errors.h>
#include <shell/RegionConfig.h>
#include <shell/caches/ReceiptFileCache.h>
#include <workspace/AppWorkspace.h>
#include <workspace/DriveGateway.h>

#include <state/Container.h>
#include <state/Providers.h>

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace intake {

// The workspace's inbox, and where saved receipts are filed (in one folder per year).
inline const QString kInboxFolderName = QStringLiteral("Receipts To Be Processed");
inline const QString kProcessedFolderName = QStringLiteral("Processed Receipts");

// A receipt file that could not be read: its message is the whole text ("Could not read that
// image.", "Page 2 of 3 took too long to read.").
class ReceiptReadError : public shell::AppError
{
public:
    using AppError::AppError;
};

struct PreScanTimings
{
    // The pause before each further receipt (or page) by run speed; fast has none.
    std::chrono::milliseconds slowPause{4'000};
    std::chrono::milliseconds mediumPause{1'000};
    // A pause is waited in slices of at most this, so a stop ends it quickly.
    std::chrono::milliseconds pauseSlice{250};
};

std::chrono::milliseconds runSpeedPause(shell::OcrRunSpeed speed, const PreScanTimings &timings);

// One file to read into the cache.
struct OcrFileRequest
{
    QByteArray bytes;
    QString ocrCacheFolderId;
    QString fileId;
    QStringList knownMerchants;
    QString mimeType;
    std::shared_ptr<OcrCacheService> cache;
    // None: the built-in settings.
    std::optional<MerchantDetectionSettings> merchantSettings;
    shell::RegionConfig regionConfig;
    // Awaited before every page after the first.
    std::function<QCoro::Task<void>()> pause;
};

// Turns the bytes into page images (a PDF rendered, anything else decoded), reads every page
// unattended (a page that times out is skipped without a prompt) and stores the result in the
// cache. Throws ReceiptReadError "Could not read that PDF." / "Could not read that image." when
// there are no pages, and "Page <j> of <n> took too long to read." when a page was left unread:
// such a result is not stored, so the file stays a failure that can be scanned again.
QCoro::Task<void> ocrFileIntoCache(OcrEngineSetup setup, OcrFileRequest request);

// The per-file step as the runs call it (ocrFileIntoCache over the app's engines; tests put a
// stand-in in its place where OCR is not the point).
using OcrFileStep = std::function<QCoro::Task<void>(OcrFileRequest)>;

// Everything the pre-scan and the imports work with, looked up when they need it (so the demo
// Drive serves while demo mode is on). Built from the app's providers by preScanServicesOf;
// tests fill in their own.
struct PreScanServices
{
    std::function<QCoro::Task<std::optional<workspace::AppWorkspace>>()> workspace;
    std::function<QCoro::Task<std::optional<shell::RegionConfig>>()> regionConfig;
    std::function<QCoro::Task<QStringList>()> knownMerchants;
    std::function<QCoro::Task<MerchantDetectionSettings>()> merchantSettings;
    std::function<std::shared_ptr<workspace::DriveGateway>()> drive;
    std::function<std::shared_ptr<OcrCacheService>()> ocrCache;
    std::shared_ptr<shell::ReceiptFileCache> receiptFiles;
    OcrFileStep ocrFile;
    std::function<shell::OcrRunSpeed()> runSpeed;
    PreScanTimings timings;
    // Waits (a real timer by default; tests pass a fake clock).
    std::function<QCoro::Task<void>(std::chrono::milliseconds)> sleep;
    // The diagnostics log by default.
    std::function<void(const QString &)> log;

    void append(const QString &line) const;
    QCoro::Task<void> wait(std::chrono::milliseconds duration) const;
};

// The services over a provider container that outlives every run started with them (the
// app-wide one).
PreScanServices preScanServicesOf(state::ProviderContainer &container);

// Waits once by the user's run speed: slow 4 s, medium 1 s, fast not at all.
QCoro::Task<void> waitOcrRunSpeedDelay(const PreScanServices &services);

} // namespace intake

#include "intake/import/ImportReceipts.h"

#include <shell/Async.h>
#include <shell/ErrorCapture.h>
#include <shell/Errors.h>
#include <shell/platform/FilePicker.h>
#include <shell/widgets/Dialogs.h>
#include <shell/widgets/SnackMessage.h>
#include <workspace/WorkspaceProviders.h>

#include <QCoro/QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace intake {

const QMap<QString, QString> &receiptMimeTypes()
{
    static const QMap<QString, QString> types{
        {QStringLiteral("pdf"), QStringLiteral("application/pdf")},
        {QStringLiteral("jpg"), QStringLiteral("image/jpeg")},
        {QStringLiteral("jpeg"), QStringLiteral("image/jpeg")},
        {QStringLiteral("png"), QStringLiteral("image/png")},
        {QStringLiteral("heic"), QStringLiteral("image/heic")},
        {QStringLiteral("heif"), QStringLiteral("image/heif")},
        {QStringLiteral("webp"), QStringLiteral("image/webp")},
    };
    return types;
}

std::optional<QString> fileExtension(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || dot == name.size() - 1)
        return std::nullopt;
    return name.mid(dot + 1).toLower();
}

std::optional<QString> receiptMimeTypeOf(const QString &name)
{
    const std::optional<QString> extension = fileExtension(name);
    if (!extension || !receiptMimeTypes().contains(*extension))
        return std::nullopt;
    return receiptMimeTypes().value(*extension);
}

QString fileNameOfPath(const QString &path)
{
    // Separators are the platform's: on Linux "\" is an ordinary character of a name.
    return QFileInfo(path).fileName();
}

namespace {

QCoro::Task<QByteArray> readLocalFile(QString path)
{
    // Built apart from the co_await: GCC 12 destroys a temporary lambda inside one twice.
    auto read = [path]() -> std::optional<QByteArray> {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        QByteArray all = file.readAll();
        if (file.error() != QFileDevice::NoError)
            return std::nullopt;
        return all;
    };
    QFuture<std::optional<QByteArray>> reading = QtConcurrent::run(std::move(read));
    const std::optional<QByteArray> bytes = co_await reading;
    if (!bytes)
        throw ReceiptReadError(QStringLiteral("Could not read %1.").arg(fileNameOfPath(path)));
    QByteArray result = *bytes;
    co_return result;
}

// Holds the cache while its write runs; nobody waits for it.
QCoro::Task<void> storeInFileCache(std::shared_ptr<shell::ReceiptFileCache> cache, QString id,
                                   QByteArray bytes)
{
    co_await cache->store(std::move(id), std::move(bytes));
}

std::optional<QString> inboxOf(const std::optional<workspace::AppWorkspace> &ws)
{
    if (!ws || !ws->subfolderIds.contains(kInboxFolderName))
        return std::nullopt;
    return ws->subfolderIds.value(kInboxFolderName);
}

// The inbox of the current workspace, or a message why there is none (shown while the host is).
QCoro::Task<std::optional<QString>> inboxOrSay(const PreScanServices &services,
                                               const ImportHost &host)
{
    const std::optional<workspace::AppWorkspace> ws = co_await services.workspace();
    const std::optional<QString> inbox = inboxOf(ws);
    if (!inbox && host.isShown())
        shell::showSnackMessage(host.screen, ws ? kImportNeedsInbox : kImportNeedsWorkspace);
    co_return inbox;
}

} // namespace

ReadBytes localFileReader(QString path)
{
    return [path] { return readLocalFile(path); };
}

QString importSummaryText(int imported, const QStringList &failedNames, int skippedNonReceipts)
{
    QString text = QStringLiteral("Imported %1 file%2")
                       .arg(imported)
                       .arg(imported == 1 ? QString() : QStringLiteral("s"));
    if (!failedNames.isEmpty())
        text += QStringLiteral("; couldn't import: ") + failedNames.join(QStringLiteral(", "));
    text += QLatin1Char('.');
    if (skippedNonReceipts > 0) {
        text += QStringLiteral(" Skipped %1 non-receipt file%2.")
                    .arg(skippedNonReceipts)
                    .arg(skippedNonReceipts == 1 ? QString() : QStringLiteral("s"));
    }
    return text;
}

namespace {

QCoro::Task<void> importLoop(const PreScanServices &services, const ImportHost &host, bool preScan,
                             const QList<ImportFileJob> &jobs, const QString &inboxFolderId,
                             const QString &label, int skippedNonReceipts)
{
    services.append(
        QStringLiteral("%1: %2 file(s)%3")
            .arg(label)
            .arg(jobs.size())
            .arg(preScan ? QStringLiteral(" (also pre-scanning while uploading)") : QString()));

    std::shared_ptr<workspace::DriveGateway> drive = services.drive();
    std::optional<workspace::AppWorkspace> ws;
    std::optional<shell::RegionConfig> region;
    QStringList merchants;
    std::shared_ptr<OcrCacheService> cache = services.ocrCache();
    if (preScan) {
        ws = co_await services.workspace();
        region = co_await services.regionConfig();
        merchants = co_await services.knownMerchants();
    }
    const bool canPreScan = preScan && ws && !ws->ocrCacheFolderId.isEmpty() && region;

    int imported = 0;
    QStringList failedNames;
    bool failureRecorded = false;
    for (const ImportFileJob &job : jobs) {
        try {
            const QByteArray bytes = co_await job.readBytes();
            const QString fileId =
                co_await drive->uploadFile(bytes, job.name, job.mimeType, inboxFolderId);
            ++imported;
            if (job.uploaded)
                job.uploaded();
            if (canPreScan) {
                if (services.receiptFiles)
                    shell::launchDetached(storeInFileCache(services.receiptFiles, fileId, bytes),
                                          label + QStringLiteral(": receipt file cache"));
                OcrFileRequest request;
                request.bytes = bytes;
                request.ocrCacheFolderId = ws->ocrCacheFolderId;
                request.fileId = fileId;
                request.knownMerchants = merchants;
                request.mimeType = job.mimeType;
                request.cache = cache;
                request.regionConfig = *region;
                request.pause = [&services] { return waitOcrRunSpeedDelay(services); };
                try {
                    co_await services.ocrFile(std::move(request));
                } catch (...) {
                    services.append(
                        QStringLiteral("%1: pre-scan for \"%2\" failed — %3")
                            .arg(label, job.name, shell::errorText(std::current_exception())));
                }
                co_await waitOcrRunSpeedDelay(services);
            }
        } catch (...) {
            const std::exception_ptr error = std::current_exception();
            failedNames.append(job.name);
            if (!failureRecorded) {
                failureRecorded = true;
                if (host.firstFailure)
                    host.firstFailure(
                        shell::FailedItem{job.name, error, shell::currentStackText()});
            }
            services.append(QStringLiteral("%1: \"%2\" failed — %3")
                                .arg(label, job.name, shell::errorText(error)));
        }
        if (host.isShown() && host.step)
            host.step();
    }
    services.append(QStringLiteral("%1: %2 succeeded, %3 failed")
                        .arg(label)
                        .arg(imported)
                        .arg(failedNames.size()));
    if (!host.isShown())
        co_return;
    const QString summary = importSummaryText(imported, failedNames, skippedNonReceipts);
    if (!failedNames.isEmpty())
        co_await shell::showMessageDialog(host.screen, kImportProblemsTitle, summary);
    else
        shell::showSnackMessage(host.screen, summary);
    if (host.refreshInboxCount)
        host.refreshInboxCount();
}

} // namespace

QCoro::Task<void> importReceiptFiles(PreScanServices services, ImportHost host, bool preScan,
                                     QList<ImportFileJob> jobs, QString inboxFolderId,
                                     QString label, int skippedNonReceipts)
{
    if (host.start)
        host.start(int(jobs.size()));
    try {
        co_await importLoop(services, host, preScan, jobs, inboxFolderId, label,
                            skippedNonReceipts);
    } catch (...) {
        if (host.isShown() && host.done)
            host.done();
        throw;
    }
    if (host.isShown() && host.done)
        host.done();
}

QCoro::Task<std::optional<QStringList>> pickReceiptFiles()
{
    std::vector<shell::FileTypeGroup> groups{
        {QStringLiteral("receipts"), receiptMimeTypes().keys()}};
    co_return co_await shell::FilePicker::pickFiles(QString(), std::move(groups), true);
}

QCoro::Task<std::optional<QString>> pickFolder()
{
    co_return co_await shell::FilePicker::pickFolder(QString());
}

QCoro::Task<std::optional<QList<FolderImportEntry>>> listFolderForImport(PickFolder pick)
{
    const std::optional<QString> path = co_await pick();
    if (!path)
        co_return std::nullopt;
    const QString folder = *path;
    auto list = [folder] {
        QList<FolderImportEntry> found;
        const QDir dir(folder);
        if (!dir.exists())
            return found;
        QStringList names = dir.entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Unsorted);
        std::sort(names.begin(), names.end());
        for (const QString &name : names)
            found.append({name, QString(), localFileReader(dir.filePath(name))});
        return found;
    };
    QFuture<QList<FolderImportEntry>> listing = QtConcurrent::run(std::move(list));
    QList<FolderImportEntry> entries = co_await listing;
    co_return entries;
}

QCoro::Task<void> importPickedFiles(PreScanServices services, ImportHost host, bool preScan,
                                    PickReceiptFiles pick)
{
    const std::optional<QString> inbox = co_await inboxOrSay(services, host);
    if (!inbox)
        co_return;
    const std::optional<QStringList> paths = co_await pick();
    if (!paths || paths->isEmpty() || !host.isShown())
        co_return;
    QList<ImportFileJob> jobs;
    for (const QString &path : *paths) {
        const QString name = fileNameOfPath(path);
        jobs.append({name,
                     receiptMimeTypeOf(name).value_or(QStringLiteral("application/octet-stream")),
                     localFileReader(path)});
    }
    co_await importReceiptFiles(std::move(services), std::move(host), preScan, std::move(jobs),
                                *inbox, QStringLiteral("Import (device)"));
}

QCoro::Task<void> importFromFolder(PreScanServices services, ImportHost host, bool preScan,
                                   PickFolder pick)
{
    const std::optional<QString> inbox = co_await inboxOrSay(services, host);
    if (!inbox)
        co_return;
    const std::optional<QList<FolderImportEntry>> entries =
        co_await listFolderForImport(std::move(pick));
    if (!entries || !host.isShown())
        co_return;
    QList<ImportFileJob> jobs;
    int skipped = 0;
    for (const FolderImportEntry &entry : *entries) {
        const std::optional<QString> mapped = receiptMimeTypeOf(entry.name);
        if (!mapped) {
            ++skipped;
            continue;
        }
        jobs.append(
            {entry.name, entry.mimeType.isEmpty() ? *mapped : entry.mimeType, entry.readBytes});
    }
    if (jobs.isEmpty()) {
        shell::showSnackMessage(host.screen, kNoReceiptFilesInFolder);
        co_return;
    }
    co_await importReceiptFiles(std::move(services), std::move(host), preScan, std::move(jobs),
                                *inbox, QStringLiteral("Import (folder)"), skipped);
}

} // namespace intake

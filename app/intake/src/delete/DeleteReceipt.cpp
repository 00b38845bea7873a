/*
 * Removes a receipt file from the inbox after deciding whether it belongs in Rubbish at all. A
 * file that a saved cashbook row names, or one whose name carries the already-saved prefix while a
 * record is at hand, is filed into its year folder under "Processed Receipts"; other files go to
 * Rubbish. A successful move is followed by dropping the file's caches, updating counters and
 * advancing the screen. The work runs as coroutines, so the screen can disappear during a wait,
 * and its widget is tested again before the screen is used.
 */
#include "intake/delete/DeleteReceipt.h"

#include "intake/ocr/OcrCacheProviders.h"
#include "intake/ReceiptRefreshTicks.h"

#include <shell/Async.h>
#include <shell/DiagnosticsLog.h>
#include <shell/Errors.h>
#include <shell/RegionConfigProvider.h>
#include <shell/widgets/BlockingProgressDialog.h>
#include <shell/widgets/Dialogs.h>
#include <workspace/WorkspaceProviders.h>
#include <workspace/cashbook/CashbookProviders.h>
#include <workspace/cashbook/YearTabs.h>

#include <QPointer>

namespace intake {

using workspace::ReceiptEntry;

namespace {

const QString kRubbish = QStringLiteral("Rubbish");
const QString kProcessedReceipts = QStringLiteral("Processed Receipts");

// Without a log callback the line goes to the application's diagnostics log.
void logLine(const ReceiptDeleteServices &services, const QString &line)
{
    if (services.log)
        services.log(line);
    else
        shell::DiagnosticsLog::instance().append(line);
}

// The callbacks are optional, and invoking an empty std::function would throw
// std::bad_function_call.
void call(const std::function<void()> &f)
{
    if (f)
        f();
}

QString fileLine(const QString &fileId)
{
    return QStringLiteral("Delete: file=") + fileId;
}

// The receipt's caches are dropped in the background; their failures are swallowed inside.
void dropCaches(const ReceiptDeleteServices &services, const std::optional<QString> &ocrFolder,
                const QString &fileId)
{
    // The OCR cache is addressed by folder and file id, so it is skipped when the folder is
    // unknown or empty. The file cache needs the id alone and is dropped independently.
    if (services.ocrCache && ocrFolder && !ocrFolder->isEmpty())
        shell::launchDetached(services.ocrCache->remove(*ocrFolder, fileId),
                              QStringLiteral("Delete: OCR cache"));
    if (services.fileCache)
        shell::launchDetached(services.fileCache->remove(fileId),
                              QStringLiteral("Delete: receipt file cache"));
}

// A folder that is missing from the map and one stored with an empty id both come back as nullopt,
// so callers have a single case to handle.
std::optional<QString> folderOf(const workspace::AppWorkspace &workspace, const QString &name)
{
    const auto it = workspace.subfolderIds.constFind(name);
    if (it == workspace.subfolderIds.cend() || it.value().isEmpty())
        return std::nullopt;
    return it.value();
}

// Result of one filing attempt. When filed stays false, failure holds the reason that
// deleteReceipt puts into its dialog.
struct RecoveryOutcome
{
    bool filed = false;
    QString failure; // why not, for the user
};

// Files the receipt under "Processed Receipts" and reports problems in the outcome instead of
// throwing. The arguments are taken by value so that they live in the coroutine's frame across its
// waits.
QCoro::Task<RecoveryOutcome> recover(ReceiptDeleteServices services, ReceiptEntry record,
                                     QString fileId, QString fileName, bool isPdf)
{
    RecoveryOutcome outcome;
    try {
        const std::optional<workspace::AppWorkspace> workspace =
            services.workspace ? services.workspace() : std::nullopt;
        const std::optional<shell::RegionConfig> config =
            services.regionConfig ? services.regionConfig() : std::nullopt;
        // The workspace supplies the folder ids and the region config goes into the year folder's
        // name, so nothing can be filed until both have loaded.
        if (!workspace || !config || !services.drive) {
            outcome.failure = QStringLiteral("the workspace and its settings haven't loaded yet");
            co_return outcome;
        }
        const std::optional<QString> processed = folderOf(*workspace, kProcessedReceipts);
        if (!processed) {
            outcome.failure = QStringLiteral("the workspace has no \"Processed Receipts\" folder");
            co_return outcome;
        }
        // The year folder comes from the record's own date, not from today's, and must exist
        // before the file can be moved into it.
        const QString yearFolder = co_await services.drive->findOrCreateFolder(
            processedYearFolderName(record.date, *config), *processed);
        // The already-saved prefix is cut off so that it doesn't end up in the processed file's
        // name.
        const QString sourceName = fileName.startsWith(kAlreadySavedPrefix)
                                       ? fileName.mid(kAlreadySavedPrefixLength)
                                       : fileName;
        const QString name = formatProcessedFileName(record, sourceName, isPdf);
        // One call both moves and renames. The caches are dropped only after it succeeds, so a
        // failed move leaves them in place for the file still in the inbox.
        co_await services.drive->moveToFolder(fileId, yearFolder, name);
        dropCaches(services, workspace->ocrCacheFolderId, fileId);
        call(services.refreshProcessedCount);
        logLine(services,
                fileLine(fileId) + QStringLiteral(" — already-saved flag recognized, filed into "
                                                  "Processed instead of Rubbish"));
        outcome.filed = true;
    } catch (...) {
        const QString error = shell::errorText(std::current_exception());
        logLine(services, fileLine(fileId) +
                              QStringLiteral(" — recovery of already-saved file failed: ") + error);
        outcome.failure = error;
    }
    co_return outcome;
}

// The strings are parameters by value because the dialog outlasts the full expression in which the
// caller builds them.
QCoro::Task<void> tell(QWidget *context, QString title, QString message)
{
    co_await shell::showMessageDialog(context, std::move(title), std::move(message));
}

} // namespace

// Either id is enough, since a row can refer to the processed file or to the source file. An unset
// id matches nothing.
bool recordNamesFile(const ReceiptEntry &record, const QString &fileId)
{
    return (record.processedFileId && *record.processedFileId == fileId) ||
           (record.sourceFileId && *record.sourceFileId == fileId);
}

// Reduces the outcome to a bool. The failure text is dropped, so a caller can't tell a missing
// folder from a failed move.
QCoro::Task<bool> recoverAlreadySavedFile(ReceiptDeleteServices services, ReceiptEntry record,
                                          QString fileId, QString fileName, bool isPdf)
{
    const RecoveryOutcome outcome = co_await recover(std::move(services), std::move(record),
                                                     std::move(fileId), std::move(fileName), isPdf);
    co_return outcome.filed;
}

QCoro::Task<bool> recoverAlreadySavedFile(ReceiptDeleteScreen &screen, ReceiptEntry record,
                                          QString fileId, QString fileName)
{
    // The screen is read only before the wait; nothing here touches it afterwards.
    const bool isPdf = screen.currentFileIsPdf();
    const bool filed = co_await recoverAlreadySavedFile(
        screen.deleteServices(), std::move(record), std::move(fileId), std::move(fileName), isPdf);
    co_return filed;
}

// Searches the year tabs one after another and stops at the first row that names the file. The
// result is nullopt when no row matches, when the services or settings aren't there yet, and when
// a read fails; only the last case is logged.
QCoro::Task<std::optional<ReceiptEntry>> findSavedRowNamingFile(ReceiptDeleteServices services,
                                                                QString fileId)
{
    try {
        const std::optional<workspace::AppWorkspace> workspace =
            services.workspace ? services.workspace() : std::nullopt;
        const std::optional<shell::RegionConfig> config =
            services.regionConfig ? services.regionConfig() : std::nullopt;
        if (!services.cashbook || !workspace || !config)
            co_return std::nullopt;
        const QStringList tabs = co_await services.cashbook->listYearTabs(workspace->spreadsheetId);
        for (const QString &tab : tabs) {
            const QList<ReceiptEntry> entries = co_await services.cashbook->readEntries(
                tab, workspace->referenceListsSpreadsheetId, *config, workspace->spreadsheetId);
            for (const ReceiptEntry &entry : entries)
                if (recordNamesFile(entry, fileId))
                    co_return entry;
        }
    } catch (...) {
        logLine(services, fileLine(fileId) +
                              QStringLiteral(" — looking up its saved row failed: ") +
                              shell::errorText(std::current_exception()));
    }
    co_return std::nullopt;
}

// Order matters here: a row naming the file is looked for first, then the already-saved flag is
// considered, and Rubbish is the last resort.
QCoro::Task<void> deleteReceipt(ReceiptDeleteScreen &screen, std::optional<ReceiptEntry> record)
{
    // Everything the delete needs of the screen is taken now; afterwards the screen is only
    // touched while its widget exists.
    const workspace::DriveItem file = screen.currentFile();
    const bool isPdf = screen.currentFileIsPdf();
    const ReceiptDeleteServices services = screen.deleteServices();
    QPointer<QWidget> widget = screen.screenWidget();
    const auto shown = [&widget] { return !widget.isNull(); };
    const QString title = QStringLiteral("Couldn't delete this receipt");

    logLine(services, fileLine(file.id));

    try {
        // A saved row that names this file: the one given, else (for a flagged file) its own.
        std::optional<ReceiptEntry> naming;
        // A record that was passed in counts as naming only if one of its ids is this file's id.
        // Otherwise it is kept for the flagged case further down.
        if (record && recordNamesFile(*record, file.id))
            naming = record;
        const bool flagged = file.name.startsWith(kAlreadySavedPrefix);
        // The search can read every year tab, so it is done only for files whose name carries the
        // prefix.
        if (!naming && flagged) {
            naming = co_await findSavedRowNamingFile(services, file.id);
            if (!shown())
                co_return;
        }

        if (naming) {
            const RecoveryOutcome outcome =
                co_await recover(services, *naming, file.id, file.name, isPdf);
            // The counter is bumped before the widget is tested, because the file has been filed
            // even if the user has already left the screen.
            if (outcome.filed)
                call(services.bumpSaved);
            if (!shown())
                co_return;
            if (outcome.filed) {
                co_await screen.advanceOrFinish(false);
            } else {
                // The row points at this file: in Rubbish it would be restored one day as a
                // new receipt and saved twice, so it waits in the inbox for another try.
                auto told = tell(widget, QStringLiteral("Couldn't file this receipt"),
                                 QStringLiteral("This receipt is already saved in your cashbook, "
                                                "so it belongs in \"Processed Receipts\" rather "
                                                "than Rubbish, but filing it there failed: ") +
                                     outcome.failure +
                                     QStringLiteral("\n\nIt is still in the inbox; try again "
                                                    "in a moment."));
                co_await std::move(told);
            }
            co_return;
        }

        // Here no row was found that names the file, but its name is flagged and a record was
        // given, whose date and details are used for filing. If that fails, the code goes on to
        // Rubbish, unlike the branch above, because no row is known to point at the file.
        if (flagged && record) {
            const RecoveryOutcome outcome =
                co_await recover(services, *record, file.id, file.name, isPdf);
            if (outcome.filed) {
                call(services.bumpSaved);
                if (shown())
                    co_await screen.advanceOrFinish(false);
                co_return;
            }
            if (!shown())
                co_return;
        }

        // Move to Rubbish.
        const std::optional<workspace::AppWorkspace> workspace =
            services.workspace ? services.workspace() : std::nullopt;
        const std::optional<QString> rubbish =
            workspace ? folderOf(*workspace, kRubbish) : std::nullopt;
        if (!shown())
            co_return;
        // Without a target folder or a drive the file isn't touched, so the user can simply try
        // again.
        if (!rubbish || !services.drive) {
            logLine(services, fileLine(file.id) +
                                  QStringLiteral(" — no workspace or Rubbish folder; left in the "
                                                 "inbox"));
            auto told = tell(widget, title,
                             QStringLiteral("The workspace's \"Rubbish\" folder isn't available "
                                            "(the workspace may still be loading), so the "
                                            "receipt was left in the inbox. Try again in a "
                                            "moment."));
            co_await std::move(told);
            co_return;
        }

        std::exception_ptr failure;
        try {
            // The move is handed over as a callable that owns its copies; the shared pointer keeps
            // the gateway alive until the move is done.
            std::shared_ptr<workspace::DriveGateway> drive = services.drive;
            const QString fileId = file.id;
            const QString folderId = *rubbish;
            std::function<QCoro::Task<void>()> move = [drive, fileId, folderId] {
                return drive->moveToFolder(fileId, folderId, std::nullopt);
            };
            auto moving = shell::runWithBlockingProgressDialog(std::move(move),
                                                               kDeletingReceiptMessage, widget);
            co_await std::move(moving);
            // These run only after a successful move and don't depend on the screen still being
            // open. The workspace is set at this point, because the Rubbish id could only have
            // come from it.
            call(services.bumpThird);
            dropCaches(services, workspace->ocrCacheFolderId, file.id);
            call(services.refreshDeletedCount);
        } catch (...) {
            // C++ doesn't allow co_await inside a catch handler, so the exception is stored and
            // the dialog is shown after the block.
            failure = std::current_exception();
        }
        if (failure) {
            const QString error = shell::errorText(failure);
            logLine(services,
                    fileLine(file.id) + QStringLiteral(" — move to Rubbish failed: ") + error);
            if (shown()) {
                auto told = tell(widget, title,
                                 QStringLiteral("Moving it to Rubbish failed: ") + error +
                                     QStringLiteral("\n\nThe receipt is still in the inbox."));
                co_await std::move(told);
            }
            co_return;
        }
        if (shown())
            co_await screen.advanceOrFinish(false);
    } catch (...) {
        // The queue's own step failed; the delete itself never throws.
        logLine(services, fileLine(file.id) + QStringLiteral(" — ") +
                              shell::errorText(std::current_exception()));
    }
}

// Builds the services from the container. The gateway, cashbook and caches are read once, now,
// while the lambdas keep a pointer to the container, which therefore has to outlive the returned
// object and its copies. The log and count-refresh callbacks aren't assigned here; logLine and
// call handle empty ones.
ReceiptDeleteServices receiptDeleteServicesOf(state::ProviderContainer &container)
{
    ReceiptDeleteServices services;
    services.drive = container.read(workspace::driveGatewayProvider);
    services.cashbook = container.read(workspace::cashbookServiceProvider);
    services.ocrCache = container.read(ocrCacheServiceProvider);
    services.fileCache = container.read(shell::receiptFileCacheProvider);
    state::ProviderContainer *c = &container;
    // Read at each call rather than captured, so a workspace that finishes loading later is picked
    // up.
    services.workspace = [c]() -> std::optional<workspace::AppWorkspace> {
        const auto value = c->read(workspace::workspaceProvider);
        // The provider's value is itself optional. Both "not loaded" and "loaded but none" are
        // flattened to nullopt.
        return value.valueOrNone().value_or(std::nullopt);
    };
    services.regionConfig = [c]() -> std::optional<shell::RegionConfig> {
        const auto value = c->read(shell::regionConfigProvider);
        return value.valueOrNone().value_or(std::nullopt);
    };
    services.bumpSaved = [c] {
        // The updater works on its own copy of the ticks and returns it as the new state.
        state::updateState(*c, receiptRefreshTicksProvider, [](ReceiptRefreshTicks ticks) {
            ++ticks.saved;
            return ticks;
        });
    };
    // The Rubbish path's counter.
    services.bumpThird = [c] {
        state::updateState(*c, receiptRefreshTicksProvider, [](ReceiptRefreshTicks ticks) {
            ++ticks.deleted;
            return ticks;
        });
    };
    return services;
}

} // namespace intake

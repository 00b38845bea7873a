/*
 * Moves receipts that arrived by email from cloud storage into a Drive folder and offers live
 * views of what is waiting and what was filed. importPendingInboundReceipts() gathers user, folder
 * and gateway, then calls importPending(), which lets concurrent callers share one run.
 * runImport() lists the pending documents and hands them one by one to importOne(), which
 * downloads, uploads, deletes the staged copy and writes a history record. The watch methods wrap
 * document store listeners and return a function that stops them; the stream providers connect
 * these to their sinks through watchInto().
 */
#include "intake/email/InboundReceipts.h"

#include <shell/AppProviders.h>
#include <shell/Async.h>
#include <shell/BuildConfig.h>
#include <shell/DiagnosticsLog.h>
#include <shell/auth/AuthErrors.h>
#include <workspace/WorkspaceProviders.h>

#include <QFileInfo>
#include <QHash>
#include <QPointer>
#include <QTimer>

namespace intake {

namespace {

// Key under which importPendingInboundReceipts() looks up the target folder in the workspace's
// subfolderIds. If the two stop matching, imports end early with an empty result and no error.
const QString kInbox = QStringLiteral("Receipts To Be Processed");

void logLine(const QString &line)
{
    shell::DiagnosticsLog::instance().append(line);
}

} // namespace

InboundReceiptSettings inboundReceiptSettingsFromBuild()
{
    InboundReceiptSettings settings;
    settings.storage.endpoint = QUrl(QString::fromUtf8(shell::buildconfig::kCloudStorageEndpoint));
    settings.storage.bucket = QString::fromUtf8(shell::buildconfig::kCloudStorageBucket);
    bool ok = false;
    const qint64 cap =
        QByteArray(shell::buildconfig::kInboundMaxAttachmentBytes).toLongLong(&ok);
    // A value that is not a number, is zero or is negative leaves the default limit of the
    // settings in place.
    if (ok && cap > 0)
        settings.storage.maxObjectBytes = cap;
    return settings;
}

// With filed 2 and failed 1 the text is "Imported 2 receipts. 1 could not be filed: " plus the
// first error. Skipped and missing items are not mentioned, so a run that had nothing else reads
// as "Nothing filed yet".
QString importNowMessage(const InboundImportResult &result)
{
    const auto receipts = [](int n) {
        return QString::number(n) + (n == 1 ? QStringLiteral(" receipt") : QStringLiteral(" receipts"));
    };
    QString text;
    if (result.filed < 1 && result.failed == 0)
        return QStringLiteral("Nothing filed yet — try again in a moment.");
    if (result.filed >= 1)
        text = QStringLiteral("Imported ") + receipts(result.filed) + QLatin1Char('.');
    if (result.failed > 0) {
        if (!text.isEmpty())
            text += QLatin1Char(' ');
        text += QString::number(result.failed) + QStringLiteral(" could not be filed: ")
                + result.firstError;
    }
    return text;
}

// ---------------------------------------------------------------------------------------------

struct InboundReceiptStore::Run
{
    // Set once the run has ended, with or without an error; from then on importPending() starts a
    // new run instead of joining this one.
    bool done = false;
    // Filled in while the run goes on, so it is final only when done is true.
    InboundImportResult result;
    // Holds a failure of the run as a whole, such as a listing that failed. Failures of single
    // items are counted in result instead.
    std::exception_ptr error;
    // Suspended callers, held as plain handles that own nothing. They are resumed once, by the
    // timer set at the end of runImport().
    std::vector<std::coroutine_handle<>> waiters;
};

namespace {
// Awaiter that suspends a caller until the run is done. Its shared_ptr keeps the Run alive for as
// long as the caller waits.
struct JoinRun
{
    std::shared_ptr<InboundReceiptStore::Run> run;
    bool await_ready() const noexcept;
    void await_suspend(std::coroutine_handle<> waiter);
    InboundImportResult await_resume() const;
};
} // namespace

// m_storage is built from m_services because the parameter has been moved from by then. Members
// are initialised in declaration order, so m_services has to be declared before m_storage.
InboundReceiptStore::InboundReceiptStore(Services services)
    : m_services(std::move(services)),
      m_storage(std::make_shared<cloudkit::storage::StorageClient>(m_services.settings.storage,
                                                                   m_services.idTokens))
{
}

// Only a malformed document is skipped here; a failure of the listing itself goes to the caller
// and, during an import, ends the whole run.
QCoro::Task<QList<PendingInboundReceipt>> InboundReceiptStore::listPending(QString uid)
{
    shell::DocumentStore store(m_services.settings.documentStoreApp);
    const QList<shell::DocumentSnapshot> documents =
        co_await store.list(inboundPendingCollection(uid));
    QList<PendingInboundReceipt> items;
    for (const shell::DocumentSnapshot &document : documents) {
        try {
            items.append(pendingInboundReceiptFrom(document));
        } catch (const MalformedPendingDocument &e) {
            // One unreadable document must not hold back the others.
            logLine(QStringLiteral("Inbound receipt skipped: ") + e.message());
        }
    }
    co_return items;
}

// Throws NotSignedInError if there is no token source, no token or an empty one. importOne() calls
// it just for that throw, so that a signed-out user is reported as such before a download is
// tried.
QCoro::Task<QString> InboundReceiptStore::idToken()
{
    std::optional<QString> token;
    if (m_services.idTokens)
        token = co_await m_services.idTokens(false);
    if (!token || token->isEmpty())
        throw shell::auth::NotSignedInError();
    const QString value = *token;
    co_return value;
}

QCoro::Task<void> InboundReceiptStore::removePending(QString uid, QString id)
{
    shell::DocumentStore store(m_services.settings.documentStoreApp);
    co_await store.remove(inboundPendingCollection(uid) + QLatin1Char('/') + id);
}

QCoro::Task<void> InboundReceiptStore::deleteStaged(QString uid, PendingInboundReceipt item)
{
    const int status = co_await m_storage->remove(item.storagePath);
    // 404 counts as success: an earlier attempt may have deleted the object and then failed to
    // remove the pending document, and the retry must get past this point.
    if (status != 200 && status != 204 && status != 404)
        throw shell::AppError(QStringLiteral("Could not delete staged file (%1) for %2.")
                                  .arg(status)
                                  .arg(item.storagePath));
    // The document goes last because it is the only pointer to the object that listPending()
    // reads. Were it removed first and the object's deletion then failed, no later run would find
    // the object.
    co_await removePending(uid, item.id);
}

QCoro::Task<void> InboundReceiptStore::deleteObjectAndPending(QString uid,
                                                              PendingInboundReceipt item)
{
    co_await deleteStaged(std::move(uid), std::move(item));
}

QCoro::Task<void> InboundReceiptStore::recordImported(QString uid, PendingInboundReceipt item)
{
    QVariantMap data;
    data.insert(QStringLiteral("filename"), item.filename);
    // An unknown sender is written as an explicit null, which importedInboundReceiptFrom() reads
    // as no sender.
    data.insert(QStringLiteral("fromEmail"),
                item.fromEmail ? QVariant(*item.fromEmail) : QVariant::fromValue(nullptr));
    // importedAt is handed over by name, apart from the values in data; watchImported() passes the
    // same field name to its query.
    const QStringList stamps{QStringLiteral("importedAt")};
    shell::DocumentStore store(m_services.settings.documentStoreApp);
    (void)co_await store.create(inboundImportedCollection(uid), data, stamps);
}

QCoro::Task<void> InboundReceiptStore::clearConfirmation(QString uid)
{
    shell::DocumentStore store(m_services.settings.documentStoreApp);
    // This is the document that watchConfirmationLink() listens to.
    co_await store.remove(inboundConfirmationPath(uid));
}

// Handles one item and raises exactly one counter of result when it returns normally. If it
// throws, no counter has changed and runImport() counts the failure. drive and result are
// references, so the caller must keep both alive until the task ends, as runImport() does through
// its shared pointers.
QCoro::Task<void> InboundReceiptStore::importOne(workspace::DriveGateway &drive,
                                                 QString inboxFolderId, QString uid,
                                                 PendingInboundReceipt item,
                                                 InboundImportResult &result)
{
    const QString what = item.id + QStringLiteral(" (") + item.storagePath + QLatin1Char(')');
    // The type comes from the file name's suffix; the mimeType stored in the pending document is
    // not consulted.
    const std::optional<QString> mimeType = receiptMimeTypeForFileName(item.filename);
    if (!mimeType) {
        // Only receipts are filed; anything else mailed in is dropped unopened.
        co_await deleteObjectAndPending(uid, item);
        logLine(QStringLiteral("Inbound receipt skipped: ") + what + QStringLiteral(" — \"")
                + item.filename + QStringLiteral("\" is not a receipt file type; removed."));
        ++result.skipped;
        co_return;
    }

    (void)co_await idToken();
    cloudkit::storage::StorageResponse response;
    try {
        response = co_await m_storage->download(item.storagePath);
    } catch (const cloudkit::storage::ObjectTooLargeError &) {
        // co_await is not allowed inside a catch handler, so the case is carried out of it as
        // status -1 and the removal happens below.
        response.status = -1;
    }
    if (response.status == -1) {
        // Removed rather than left staged, since the object would exceed the limit again on the
        // next run.
        co_await deleteObjectAndPending(uid, item);
        logLine(QStringLiteral("Inbound receipt skipped: ") + what
                + QStringLiteral(" — larger than %1 bytes; removed.")
                      .arg(m_services.settings.storage.maxObjectBytes));
        ++result.skipped;
        co_return;
    }

    // Example: a first run uploads the file and deletes the object, but fails to remove the
    // pending document. The second run gets 404 here, finds the Drive file by the item's id,
    // removes the document and counts the item as filed.
    if (response.status == 404) {
        // The object is gone: either an earlier run filed it and then failed, or it was lost.
        const std::optional<QString> filed =
            co_await drive.findFileByProperty(kInboundPendingIdProperty, item.id);
        // Removed before the history record is written, so no later run can pick up this item and
        // record it a second time.
        co_await removePending(uid, item.id);
        if (filed) {
            co_await recordImported(uid, item);
            ++result.filed;
            co_return;
        }
        logLine(QStringLiteral("Inbound receipt missing: ") + what
                + QStringLiteral(" — the staged file is gone and was never filed."));
        ++result.missing;
        co_return;
    }
    // Another status, such as 503, throws before anything is deleted, so the item stays pending
    // and the next run tries it again.
    if (response.status != 200)
        throw shell::AppError(QStringLiteral("Download failed (%1) for %2.")
                                  .arg(response.status)
                                  .arg(item.storagePath));

    // Filed by an earlier run that failed afterwards: not a second time.
    const std::optional<QString> filed =
        co_await drive.findFileByProperty(kInboundPendingIdProperty, item.id);
    // The upload tags the file with the pending id, and that tag is what both lookups search for.
    // Without it, a retry after a failed deletion would file the same receipt twice.
    if (!filed)
        (void)co_await drive.uploadFileWithProperty(response.body, item.filename, *mimeType,
                                                    inboxFolderId, kInboundPendingIdProperty,
                                                    item.id);
    // Deleting comes after the upload, so a failed upload still leaves the staged object to retry
    // from.
    co_await deleteStaged(uid, item);
    co_await recordImported(uid, item);
    ++result.filed;
}

// Runs detached, so it takes its arguments by value: the frame itself keeps the run and the Drive
// gateway alive, even if the caller that started it has gone.
QCoro::Task<void> InboundReceiptStore::runImport(std::shared_ptr<Run> run,
                                                 std::shared_ptr<workspace::DriveGateway> drive,
                                                 QString inboxFolderId, QString uid)
{
    try {
        const QList<PendingInboundReceipt> items = co_await listPending(uid);
        for (const PendingInboundReceipt &item : items) {
            // The inner try keeps one failing item from stopping those after it; the outer one
            // catches what goes wrong before or around the loop.
            try {
                co_await importOne(*drive, inboxFolderId, uid, item, run->result);
            } catch (...) {
                const QString text = shell::errorText(std::current_exception());
                logLine(QStringLiteral("Inbound receipt import failed for ") + item.id
                        + QStringLiteral(" (") + item.storagePath + QStringLiteral("): ") + text
                        + QStringLiteral(" — left staged for next attempt."));
                // Tested before the count is raised, so only the first failure sets the text:
                // after two failures failed is 2 and firstError still belongs to the first.
                if (run->result.failed == 0)
                    run->result.firstError = text;
                ++run->result.failed;
            }
        }
    } catch (...) {
        run->error = std::current_exception();
    }
    // From here a call to importPending() starts a fresh run, even though the waiters of this one
    // have not been resumed yet.
    run->done = true;
    if (m_running == run)
        m_running.reset();
    // Every caller, the one that started the run too, goes on from a turn of the event loop of
    // its own, after this run has ended.
    QTimer::singleShot(0, [run] {
        // The list is taken out before the loop, as a resumed caller can run further code of its
        // own. The captured run keeps the Run alive until the last waiter has been resumed.
        const std::vector<std::coroutine_handle<>> waiters = std::exchange(run->waiters, {});
        for (std::coroutine_handle<> waiter : waiters)
            waiter.resume();
    });
}

// Starts a run or joins the one in progress. A joining caller's drive, folder and uid are not
// used: it receives the totals of the run already under way, so two overlapping calls both report
// the same filed receipts.
QCoro::Task<InboundImportResult>
InboundReceiptStore::importPending(std::shared_ptr<workspace::DriveGateway> drive,
                                   QString inboxFolderId, QString uid)
{
    // The run belongs to no caller: each one, the first too, waits for its end, so no caller's
    // frame is resumed inside the run's own end (and torn down under it).
    std::shared_ptr<Run> run = m_running;
    if (!run || run->done) {
        run = std::make_shared<Run>();
        // Stored before the launch because the task starts running at once, and at its end
        // runImport() compares m_running with its own run.
        m_running = run;
        shell::launchDetached(runImport(run, std::move(drive), std::move(inboxFolderId),
                                        std::move(uid)),
                              QStringLiteral("E-mail import: pick-up run"));
    }
    // Named: g++ 12 destroys a braced temporary of a co_await expression twice when the
    // resumption throws (here a failed run's error), dropping the run one reference too many.
    JoinRun join{run};
    const InboundImportResult result = co_await join;
    co_return result;
}

namespace {
bool JoinRun::await_ready() const noexcept
{
    // A run that has already ended needs no suspension, and a handle added after its waiters were
    // taken would not be resumed.
    return run->done;
}
void JoinRun::await_suspend(std::coroutine_handle<> waiter)
{
    run->waiters.push_back(waiter);
}
InboundImportResult JoinRun::await_resume() const
{
    // Each caller that joined gets the same exception; without one, each gets its own copy of the
    // result.
    if (run->error)
        std::rethrow_exception(run->error);
    return run->result;
}
} // namespace

// --- live values ------------------------------------------------------------------------------

namespace {
// Turns a listener id into a plain function that can be called from a dispose handler, where
// nothing can be awaited; the unlisten request runs detached.
InboundReceiptStore::StopWatching unlistenOf(qint64 id)
{
    return [id] {
        shell::launchDetached(shell::DocumentStore::unlisten(id),
                              QStringLiteral("E-mail import: unlisten"));
    };
}

// Packs the listener's code and message into one TransportError, joined as "code: message". With
// an empty onError the failure is dropped.
shell::DocumentStore::ListenErrorHandler errorsTo(InboundReceiptStore::OnError onError)
{
    return [onError](const QString &code, const QString &message) {
        if (onError)
            onError(std::make_exception_ptr(
                shell::TransportError(code + QStringLiteral(": ") + message)));
    };
}
} // namespace

// Counts the documents in the snapshot without parsing them, so one that listPending() would skip
// as malformed is included in the number.
QCoro::Task<InboundReceiptStore::StopWatching>
InboundReceiptStore::watchPendingCount(QString uid, std::function<void(int)> onCount,
                                       OnError onError)
{
    shell::DocumentStore store(m_services.settings.documentStoreApp);
    shell::DocumentStore::QuerySnapshotHandler got =
        [onCount](const QList<shell::DocumentSnapshot> &documents) {
            if (onCount)
                onCount(int(documents.size()));
        };
    shell::DocumentStore::ListenErrorHandler failed = errorsTo(std::move(onError));
    const qint64 id = co_await store.listenQuery(inboundPendingCollection(uid), QString(), false,
                                                 std::move(got), std::move(failed));
    co_return unlistenOf(id);
}

// onLink receives nullopt when the document does not exist or has no text link, so a listener also
// learns that a link has gone.
QCoro::Task<InboundReceiptStore::StopWatching>
InboundReceiptStore::watchConfirmationLink(QString uid,
                                           std::function<void(std::optional<QString>)> onLink,
                                           OnError onError)
{
    shell::DocumentStore store(m_services.settings.documentStoreApp);
    shell::DocumentStore::SnapshotHandler got = [onLink](const shell::DocumentSnapshot &document) {
        if (onLink)
            onLink(confirmationLinkFrom(document));
    };
    shell::DocumentStore::ListenErrorHandler failed = errorsTo(std::move(onError));
    const qint64 id =
        co_await store.listen(inboundConfirmationPath(uid), std::move(got), std::move(failed));
    co_return unlistenOf(id);
}

// Each snapshot yields the whole list anew, not a change to the last one. Documents without a text
// filename are left out.
QCoro::Task<InboundReceiptStore::StopWatching> InboundReceiptStore::watchImported(
    QString uid, std::function<void(QList<ImportedInboundReceipt>)> onList, OnError onError)
{
    shell::DocumentStore store(m_services.settings.documentStoreApp);
    shell::DocumentStore::QuerySnapshotHandler got =
        [onList](const QList<shell::DocumentSnapshot> &documents) {
            QList<ImportedInboundReceipt> records;
            for (const shell::DocumentSnapshot &document : documents)
                if (std::optional<ImportedInboundReceipt> record =
                        importedInboundReceiptFrom(document))
                    records.append(*record);
            if (onList)
                onList(records);
        };
    shell::DocumentStore::ListenErrorHandler failed = errorsTo(std::move(onError));
    const qint64 id = co_await store.listenQuery(inboundImportedCollection(uid),
                                                 QStringLiteral("importedAt"), true,
                                                 std::move(got), std::move(failed));
    co_return unlistenOf(id);
}

// --- providers --------------------------------------------------------------------------------

const state::Provider<InboundReceiptSettings> inboundReceiptSettingsProvider(
    [](state::Ref &) { return inboundReceiptSettingsFromBuild(); },
    QStringLiteral("inboundReceiptSettings"));

const state::Provider<std::shared_ptr<InboundReceiptStore>> inboundReceiptStoreProvider(
    [](state::Ref &ref) {
        // The token callback is stored in the store, so it holds only a weak pointer and does not
        // keep the auth object alive.
        std::weak_ptr<shell::auth::CloudAuth> cloud = ref.watch(shell::cloudAuthProvider);
        InboundReceiptStore::Services services;
        services.functions = ref.watch(shell::cloudFunctionClientProvider);
        services.settings = ref.watch(inboundReceiptSettingsProvider);
        services.idTokens = [cloud](bool force) -> QCoro::Task<std::optional<QString>> {
            // The local strong pointer keeps the auth object alive across the co_await below. If
            // it is already gone, the callback yields nullopt, which
            // InboundReceiptStore::idToken() turns into NotSignedInError.
            std::shared_ptr<shell::auth::CloudAuth> auth = cloud.lock();
            if (!auth || !auth->currentUser())
                co_return std::nullopt;
            const QString token = co_await auth->idToken(force);
            if (token.isEmpty())
                co_return std::nullopt;
            co_return token;
        };
        return std::make_shared<InboundReceiptStore>(std::move(services));
    },
    QStringLiteral("inboundReceiptStore"));

namespace {

// One build's watch: started at once, stopped when the build goes (also before it started).
struct WatchHold
{
    bool disposed = false;
    bool hadValue = false;
    // Empty until the start task has returned its stop function.
    InboundReceiptStore::StopWatching stop;
};

// Disposal can come on either side of the start. If it comes later, the dispose handler finds
// hold->stop and calls it. If it comes first, stop is still empty and only disposed is set; the
// start task sees that flag when it finishes and stops the new listener itself. Dropping either
// check would leave a listener running.
template <typename T, typename Start>
void watchInto(state::Ref &ref, state::StreamSink<T> sink, Start start, QString origin)
{
    auto hold = std::make_shared<WatchHold>();
    ref.onDispose([hold] {
        hold->disposed = true;
        if (hold->stop)
            hold->stop();
    });
    std::function<void(T)> got = [sink, hold](T value) {
        hold->hadValue = true;
        sink.add(std::move(value));
    };
    // A failed refresh after a value keeps that value; the next one tries again.
    InboundReceiptStore::OnError failed = [sink, hold](std::exception_ptr error) {
        if (!hold->hadValue)
            sink.addError(std::move(error));
    };
    // The lambda captures nothing and takes everything as parameters, because parameters are
    // copied into the coroutine frame. Captures would live in the local variable run, which is
    // gone once watchInto() returns, while the task may still be suspended.
    auto run = [](Start start, std::function<void(T)> got, InboundReceiptStore::OnError failed,
                  std::shared_ptr<WatchHold> hold,
                  state::StreamSink<T> sink) -> QCoro::Task<void> {
        try {
            InboundReceiptStore::StopWatching stop =
                co_await start(std::move(got), std::move(failed));
            if (hold->disposed)
                stop();
            else
                hold->stop = std::move(stop);
        } catch (...) {
            // A start that fails after disposal is not reported, as the build that owned the sink
            // has gone.
            if (!hold->disposed)
                sink.addError(std::current_exception());
        }
    };
    shell::launchDetached(run(std::move(start), std::move(got), std::move(failed), hold, sink),
                          std::move(origin));
}

} // namespace

const state::StreamProvider<int> inboundPendingCountProvider(
    [](state::Ref ref, state::StreamSink<int> sink) {
        const std::optional<QString> uid = ref.watch(shell::signedInUserId);
        if (!uid) {
            // Without a signed-in user the stream gets one plain value and no listener is opened,
            // so the view shows zero instead of loading on.
            sink.add(0);
            return;
        }
        std::shared_ptr<InboundReceiptStore> store = ref.watch(inboundReceiptStoreProvider);
        const QString id = *uid;
        // Capturing the shared pointer keeps the store alive while its watch coroutine is still
        // setting up the listener.
        auto start = [store, id](std::function<void(int)> got, InboundReceiptStore::OnError failed) {
            return store->watchPendingCount(id, std::move(got), std::move(failed));
        };
        watchInto<int>(ref, sink, start, QStringLiteral("E-mail import: pending count"));
    },
    QStringLiteral("inboundPendingCount"), state::Lifetime::whileWatched);

const state::StreamProvider<std::optional<QString>> inboundConfirmationLinkProvider(
    [](state::Ref ref, state::StreamSink<std::optional<QString>> sink) {
        const std::optional<QString> uid = ref.watch(shell::signedInUserId);
        if (!uid) {
            // Signed out reads the same as having no link to confirm.
            sink.add(std::nullopt);
            return;
        }
        std::shared_ptr<InboundReceiptStore> store = ref.watch(inboundReceiptStoreProvider);
        const QString id = *uid;
        auto start = [store, id](std::function<void(std::optional<QString>)> got,
                                 InboundReceiptStore::OnError failed) {
            return store->watchConfirmationLink(id, std::move(got), std::move(failed));
        };
        watchInto<std::optional<QString>>(ref, sink, start,
                                          QStringLiteral("E-mail import: confirmation link"));
    },
    QStringLiteral("inboundConfirmationLink"), state::Lifetime::whileWatched);

const state::StreamProvider<QList<ImportedEmailReceipt>> importedEmailReceiptsProvider(
    [](state::Ref ref, state::StreamSink<QList<ImportedEmailReceipt>> sink) {
        const std::optional<QString> uid = ref.watch(shell::signedInUserId);
        if (!uid) {
            sink.add(QList<ImportedEmailReceipt>());
            return;
        }
        std::shared_ptr<InboundReceiptStore> store = ref.watch(inboundReceiptStoreProvider);
        const QString id = *uid;
        auto start = [store, id](std::function<void(QList<ImportedEmailReceipt>)> got,
                                 InboundReceiptStore::OnError failed) {
            return store->watchImported(id, std::move(got), std::move(failed));
        };
        watchInto<QList<ImportedEmailReceipt>>(ref, sink, start,
                                               QStringLiteral("E-mail import: history"));
    },
    QStringLiteral("importedEmailReceipts"), state::Lifetime::whileWatched);

// No user, no workspace or no inbox folder gives an all-zero result, not an exception, so callers
// cannot tell these cases from an empty inbox. The container is held by reference across the
// awaits and must outlive the task.
QCoro::Task<InboundImportResult> importPendingInboundReceipts(state::ProviderContainer &container)
{
    const std::optional<QString> uid = container.read(shell::signedInUserId);
    if (!uid)
        co_return InboundImportResult();
    const std::optional<workspace::AppWorkspace> ws =
        co_await state::future(container, workspace::workspaceProvider);
    if (!ws)
        co_return InboundImportResult();
    const QString inbox = ws->subfolderIds.value(kInbox);
    if (inbox.isEmpty())
        co_return InboundImportResult();
    std::shared_ptr<InboundReceiptStore> store = container.read(inboundReceiptStoreProvider);
    std::shared_ptr<workspace::DriveGateway> drive = container.read(workspace::driveGatewayProvider);
    const InboundImportResult result = co_await store->importPending(drive, inbox, *uid);
    co_return result;
}

// Failures are logged and go no further, including one thrown by the filed callback. That callback
// runs only if at least one receipt was filed, not when items were merely skipped or missing.
QCoro::Task<void> pickUpInboundReceiptsOnHomeOpen(state::ProviderContainer &container,
                                                  std::function<void()> filed)
{
    try {
        const InboundImportResult result = co_await importPendingInboundReceipts(container);
        if (result.filed > 0 && filed)
            filed();
    } catch (...) {
        logLine(QStringLiteral("Inbound receipt pickup failed on Home open: ")
                + shell::errorText(std::current_exception()));
    }
}

} // namespace intake

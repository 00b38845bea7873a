#pragma once

// Receipts by e-mail. The backend stages every attachment of a mail sent to the user's inbound
// address as an object in the storage bucket and writes one pending document for it:
//
//   inboundReceipts/<uid>/pending/<id>   storagePath, filename, mimeType, fromEmail?  (backend)
//   inboundReceipts/<uid>/imported/<id>  filename, fromEmail|null, importedAt (server time)
//   inboundReceiptPendingConfirmations/<uid>  link                              (backend)
//
// The pick-up files each staged object into "Receipts To Be Processed", removes the object and
// its pending document and records it as imported — exactly once: every upload carries the
// pending id as a file property, looked up before uploading, so a run that failed after the
// upload (or one that overlapped another) never files the same attachment twice.
//
// The document store's REST interface has no push: the live values below are re-read after the
// app's own writes into what they watch and on the plug-in's refresh interval (60 s, the
// document store's listenRefresh setting).

#include "intake/email/ImportedEmailReceipts.h"
#include "intake/email/InboundRecords.h"

#include <cloudkit/storage/StorageClient.h>
#include <shell/Errors.h>
#include <shell/auth/CloudFunctionClient.h>
#include <shell/platform/DocumentStore.h>
#include <state/Providers.h>
#include <workspace/DriveGateway.h>

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace intake {

struct InboundReceiptSettings
{
    cloudkit::storage::StorageConfig storage; // endpoint, bucket and the attachment size cap
    QString documentStoreApp = QStringLiteral("[DEFAULT]");
};
// From the build settings: the storage endpoint and bucket, the size cap.
InboundReceiptSettings inboundReceiptSettingsFromBuild();

// What one pick-up run did. Failed items stay staged for the next run.
struct InboundImportResult
{
    int filed = 0;    // filed into the inbox (or found there already) and unstaged
    int failed = 0;   // left staged after a failure
    int skipped = 0;  // not a receipt type or too large: removed unfiled
    int missing = 0;  // the staged object was gone and no inbox file came from it
    QString firstError; // the first failure's text
    bool operator==(const InboundImportResult &) const = default;
};

// What "Import now" says about a run.
QString importNowMessage(const InboundImportResult &result);

// The address the backend gives the user (3 to 40 of a-z, 0-9 and "-", not starting or ending
// with "-").
struct InboundReceiptAddress
{
    QString token;
    bool operator==(const InboundReceiptAddress &) const = default;
};

class InboundReceiptStore
{
public:
    struct Services
    {
        std::shared_ptr<shell::auth::CloudFunctionClient> functions;
        cloudkit::storage::IdTokenSource idTokens;
        InboundReceiptSettings settings;
    };
    explicit InboundReceiptStore(Services services);

    // The staged files; a malformed document is skipped with a log line.
    QCoro::Task<QList<PendingInboundReceipt>> listPending(QString uid);
    // The signed-in user's ID token; "Not signed in." without one.
    QCoro::Task<QString> idToken();
    // One pick-up run. Runs do not overlap: a call while one runs waits for it and gets its
    // result.
    QCoro::Task<InboundImportResult> importPending(std::shared_ptr<workspace::DriveGateway> drive,
                                                   QString inboxFolderId, QString uid);
    QCoro::Task<void> deleteStaged(QString uid, PendingInboundReceipt item);
    QCoro::Task<void> recordImported(QString uid, PendingInboundReceipt item);
    QCoro::Task<void> clearConfirmation(QString uid);

    // Live values until the returned function is called; errors go to onError.
    using StopWatching = std::function<void()>;
    using OnError = std::function<void(std::exception_ptr)>;
    QCoro::Task<StopWatching> watchPendingCount(QString uid, std::function<void(int)> onCount,
                                                OnError onError);
    QCoro::Task<StopWatching> watchConfirmationLink(
        QString uid, std::function<void(std::optional<QString>)> onLink, OnError onError);
    QCoro::Task<StopWatching> watchImported(
        QString uid, std::function<void(QList<ImportedInboundReceipt>)> onList, OnError onError);

    // The inbound address, through the backend's functions.
    QCoro::Task<InboundReceiptAddress> getAddress();
    // A transport failure comes back as its message after the first ":" (the function's own
    // failures and "Not signed in." unchanged).
    QCoro::Task<InboundReceiptAddress> setAddress(QString name);
    QCoro::Task<bool> checkAddressAvailable(QString name);

    const InboundReceiptSettings &settings() const { return m_services.settings; }

    struct Run; // one pick-up run, joined by the callers that come while it runs

private:
    QCoro::Task<void> runImport(std::shared_ptr<Run> run,
                                std::shared_ptr<workspace::DriveGateway> drive,
                                QString inboxFolderId, QString uid);
    QCoro::Task<void> importOne(workspace::DriveGateway &drive, QString inboxFolderId, QString uid,
                                PendingInboundReceipt item, InboundImportResult &result);
    QCoro::Task<void> removePending(QString uid, QString id);
    QCoro::Task<void> deleteObjectAndPending(QString uid, PendingInboundReceipt item);

    Services m_services;
    std::shared_ptr<cloudkit::storage::StorageClient> m_storage;
    std::shared_ptr<Run> m_running;
};

extern const state::Provider<InboundReceiptSettings> inboundReceiptSettingsProvider;
extern const state::Provider<std::shared_ptr<InboundReceiptStore>> inboundReceiptStoreProvider;
// Keyed to the signed-in cloud user: 0, none and an empty list while nobody is signed in.
extern const state::StreamProvider<int> inboundPendingCountProvider;
extern const state::StreamProvider<std::optional<QString>> inboundConfirmationLinkProvider;
// (importedEmailReceiptsProvider, ImportedEmailReceipts.h, is the history.)

// Resolves the user and the inbox and runs the pick-up; an empty result without either.
QCoro::Task<InboundImportResult> importPendingInboundReceipts(state::ProviderContainer &container);
// The pick-up when Home opens: never fails (a failure is a log line); calls filed() when
// something reached the inbox.
QCoro::Task<void> pickUpInboundReceiptsOnHomeOpen(state::ProviderContainer &container,
                                                  std::function<void()> filed);

} // namespace intake

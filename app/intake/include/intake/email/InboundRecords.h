#pragma once

// The documents of the e-mail intake as records: what the backend stages (pending), what the
// app records (imported) and the forwarding-confirmation link. Documents come from the cloud
// store and were written from mail anyone can send, so every field is checked.

#include "intake/email/ImportedEmailReceipts.h"

#include <shell/Errors.h>
#include <shell/platform/DocumentStore.h>

#include <QString>

#include <optional>

namespace intake {

struct PendingInboundReceipt
{
    QString id;
    QString storagePath;
    QString filename;
    QString mimeType;
    std::optional<QString> fromEmail;
    bool operator==(const PendingInboundReceipt &) const = default;
};

using ImportedInboundReceipt = ImportedEmailReceipt;

// The file property that ties an inbox file to the pending document it came from.
inline const QString kInboundPendingIdProperty = QStringLiteral("kqrpInboundPendingId");

QString inboundPendingCollection(const QString &uid);
QString inboundImportedCollection(const QString &uid);
QString inboundConfirmationPath(const QString &uid);

// A pending document that lacks a required text field, or holds another type in one.
class MalformedPendingDocument : public shell::AppError
{
public:
    using AppError::AppError;
};

// Reads one pending document (the id is the path's last segment). Throws
// MalformedPendingDocument.
PendingInboundReceipt pendingInboundReceiptFrom(const shell::DocumentSnapshot &document);
// One imported record; none when it has no text file name (a record still being written has no
// time yet and shows the time of reading).
std::optional<ImportedInboundReceipt> importedInboundReceiptFrom(
    const shell::DocumentSnapshot &document);
// The confirmation link of the document, none when missing or not text.
std::optional<QString> confirmationLinkFrom(const shell::DocumentSnapshot &document);

// The receipt types filed from mail, by file extension: the MIME type the inbox file gets, or
// none for any other kind of file.
std::optional<QString> receiptMimeTypeForFileName(const QString &fileName);

} // namespace intake

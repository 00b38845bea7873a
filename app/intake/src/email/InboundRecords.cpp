/*
 * Names the document paths used for emailed receipts and turns stored documents into typed
 * records. Pending documents are parsed strictly and throw MalformedPendingDocument, as an import
 * cannot work from an incomplete one, while history entries and confirmation links yield nullopt
 * when they are unusable. The suffix table at the end decides which attachments count as receipts.
 */
#include "intake/email/InboundRecords.h"

#include <QFileInfo>
#include <QHash>

namespace intake {

namespace {

// "inboundReceipts/u1/pending/abc" gives "abc". A path ending in a slash gives an empty text,
// which pendingInboundReceiptFrom() rejects.
QString lastSegment(const QString &path)
{
    return path.section(QLatin1Char('/'), -1);
}

// A required text field of a pending document.
QString requiredText(const shell::DocumentSnapshot &document, const QString &field)
{
    // An absent field gives an invalid QVariant and is rejected like one of another type. An empty
    // text passes, which is why storagePath is checked again later.
    const QVariant value = document.data.value(field);
    if (!value.isValid() || value.typeId() != QMetaType::QString)
        throw MalformedPendingDocument(
            QStringLiteral("Pending document %1 has no text field \"%2\".")
                .arg(lastSegment(document.path), field));
    return value.toString();
}

} // namespace

QString inboundPendingCollection(const QString &uid)
{
    return QStringLiteral("inboundReceipts/") + uid + QStringLiteral("/pending");
}

QString inboundImportedCollection(const QString &uid)
{
    return QStringLiteral("inboundReceipts/") + uid + QStringLiteral("/imported");
}

// Unlike the two collections above, this is the path of a single document, so a user has at most
// one confirmation waiting.
QString inboundConfirmationPath(const QString &uid)
{
    return QStringLiteral("inboundReceiptPendingConfirmations/") + uid;
}

PendingInboundReceipt pendingInboundReceiptFrom(const shell::DocumentSnapshot &document)
{
    PendingInboundReceipt item;
    item.id = lastSegment(document.path);
    if (item.id.isEmpty())
        throw MalformedPendingDocument(QStringLiteral("A pending document has no id."));
    item.storagePath = requiredText(document, QStringLiteral("storagePath"));
    item.filename = requiredText(document, QStringLiteral("filename"));
    item.mimeType = requiredText(document, QStringLiteral("mimeType"));
    const QVariant from = document.data.value(QStringLiteral("fromEmail"));
    // A missing or null sender is accepted and leaves fromEmail unset; only a value of another
    // type makes the document malformed.
    if (from.isValid() && !from.isNull()) {
        if (from.typeId() != QMetaType::QString)
            throw MalformedPendingDocument(
                QStringLiteral("Pending document %1 has a fromEmail that is not text.")
                    .arg(item.id));
        item.fromEmail = from.toString();
    }
    if (item.storagePath.isEmpty())
        throw MalformedPendingDocument(
            QStringLiteral("Pending document %1 has an empty storagePath.").arg(item.id));
    return item;
}

// Only the filename is required. A sender that is not text is left unset, and an importedAt that
// is not a date-time is replaced by the current time, so the entry still appears.
std::optional<ImportedInboundReceipt> importedInboundReceiptFrom(
    const shell::DocumentSnapshot &document)
{
    const QVariant name = document.data.value(QStringLiteral("filename"));
    if (name.typeId() != QMetaType::QString)
        return std::nullopt;
    ImportedInboundReceipt record;
    record.fileName = name.toString();
    const QVariant from = document.data.value(QStringLiteral("fromEmail"));
    if (from.typeId() == QMetaType::QString)
        record.sender = from.toString();
    const QVariant at = document.data.value(QStringLiteral("importedAt"));
    // Time stamps arrive as UTC date-times; the history shows local time.
    record.importedAt = at.typeId() == QMetaType::QDateTime ? at.toDateTime().toLocalTime()
                                                            : QDateTime::currentDateTime();
    return record;
}

std::optional<QString> confirmationLinkFrom(const shell::DocumentSnapshot &document)
{
    if (!document.exists)
        return std::nullopt;
    const QVariant link = document.data.value(QStringLiteral("link"));
    if (link.typeId() != QMetaType::QString)
        return std::nullopt;
    return link.toString();
}

// The suffix is what follows the last dot, compared in lower case: "scan.PDF" gives
// application/pdf, while "receipt" and "scan.pdf.zip" give nullopt. importOne() deletes items for
// which this returns nullopt, so removing a table entry means such mail is discarded, not kept.
std::optional<QString> receiptMimeTypeForFileName(const QString &fileName)
{
    static const QHash<QString, QString> table = {
        {QStringLiteral("pdf"), QStringLiteral("application/pdf")},
        {QStringLiteral("jpg"), QStringLiteral("image/jpeg")},
        {QStringLiteral("jpeg"), QStringLiteral("image/jpeg")},
        {QStringLiteral("png"), QStringLiteral("image/png")},
        {QStringLiteral("heic"), QStringLiteral("image/heic")},
        {QStringLiteral("heif"), QStringLiteral("image/heif")},
        {QStringLiteral("webp"), QStringLiteral("image/webp")},
        {QStringLiteral("tif"), QStringLiteral("image/tiff")},
        {QStringLiteral("tiff"), QStringLiteral("image/tiff")},
    };
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    const auto it = table.constFind(suffix);
    if (it == table.constEnd())
        return std::nullopt;
    return *it;
}

} // namespace intake

// Pending documents are written by the backend from mail anyone can send: whatever the store
// hands back (a REST document: name and typed fields) must read as a staged file or fail with
// MalformedPendingDocument (FirestoreError when a typed value itself is unreadable), never crash, hang or throw anything else; the imported record and
// the confirmation link read the same fields without failing.
#include <cloudkit/firestore/FirestoreError.h>
#include <cloudkit/firestore/FirestoreValues.h>
#include <intake/email/InboundRecords.h>
#include <safejson/SafeJson.h>

#include <QJsonDocument>
#include <QJsonObject>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QJsonObject document = safejson::parseDocument(bytes).object();
    shell::DocumentSnapshot snapshot;
    snapshot.path = QStringLiteral("inboundReceipts/u1/pending/")
                    + document.value(QStringLiteral("name")).toString().section(QLatin1Char('/'), -1);
    snapshot.exists = true;
    try {
        snapshot.data = cloudkit::firestore::decodeFields(
            document.value(QStringLiteral("fields")).toObject());
    } catch (const cloudkit::firestore::FirestoreError &) {
        return 0; // a broken value fails the read before any record sees it
    }
    try {
        const intake::PendingInboundReceipt item = intake::pendingInboundReceiptFrom(snapshot);
        if (item.storagePath.isEmpty() || item.id.isEmpty())
            std::abort();
    } catch (const intake::MalformedPendingDocument &) {
    }
    (void)intake::importedInboundReceiptFrom(snapshot);
    (void)intake::confirmationLinkFrom(snapshot);
    (void)intake::receiptMimeTypeForFileName(
        snapshot.data.value(QStringLiteral("filename")).toString());
    return 0;
}

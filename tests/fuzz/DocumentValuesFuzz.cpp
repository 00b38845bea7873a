// A document as the document store's REST interface (or its cache) gives it: the typed values
// of its "fields" decode to QVariants or fail with FirestoreError, and what decodes encodes
// back.
#include "FuzzText.h"

#include <cloudkit/firestore/FirestoreError.h>
#include <cloudkit/firestore/FirestoreValues.h>
#include <safejson/SafeJson.h>

#include <QJsonObject>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace cloudkit::firestore;
    const QJsonObject document = safejson::parseDocument(fuzz::bytesOf(data, size)).object();
    try {
        const QVariantMap fields = decodeFields(document.value(QStringLiteral("fields")).toObject());
        (void)encodeFields(fields);
    } catch (const FirestoreError &) {
    }
    return 0;
}

#pragma once

#include <QJsonObject>
#include <QString>
#include <QVariantMap>

namespace cloudkit::firestore {

// The document store's typed values over REST and their QVariant forms:
//   null <-> nullValue, bool <-> booleanValue, integers <-> integerValue (decimal text),
//   double <-> doubleValue, QString <-> stringValue, QDateTime <-> timestampValue (UTC),
//   QByteArray <-> bytesValue, QVariantList <-> arrayValue, QVariantMap <-> mapValue;
//   referenceValue reads as its text, geoPointValue as {latitude, longitude}.
// Any other QVariant type is refused with FirestoreError "invalid-argument"; an integerValue
// that does not fit 64 bits reads as FirestoreError "internal".
QJsonObject encodeFields(const QVariantMap &data);
QVariantMap decodeFields(const QJsonObject &fields);
QJsonObject encodeValue(const QVariant &value);
QVariant decodeValue(const QJsonObject &value);

// A document path ("activeWorkspace/<uid>") checked segment by segment: an even number of
// non-empty segments, none of them "." or "..", none of the reserved "__…__" form. Throws
// FirestoreError "invalid-argument"; gives the path's segments.
QStringList checkedDocumentPath(const QString &path);

// A collection path ("inboundReceipts/<uid>/pending"): an odd number of segments, each checked
// as in a document path. Gives the segments.
QStringList checkedCollectionPath(const QString &path);

// A new document id: 20 letters and digits from a cryptographic random source.
QString newDocumentId();

// A field name as a field path: plain names as they are, others in back-quotes.
QString fieldPath(const QString &name);

} // namespace cloudkit::firestore

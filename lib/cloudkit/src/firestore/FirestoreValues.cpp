/*
 * Translates between Qt variants and the typed JSON objects Firestore uses for field values, and
 * checks or builds the ids and paths that name documents and fields. encodeValue and encodeFields
 * call each other to descend into lists and maps, and decodeValue and decodeFields mirror them on
 * the way back. Each encoded value is an object whose key names its type, so the integer 5 becomes
 * {"integerValue": "5"}. Failures are thrown as FirestoreError, with the code invalid-argument for
 * the caller's data and internal for an integer the service sent.
 */
#include "cloudkit/firestore/FirestoreValues.h"

#include "cloudkit/firestore/FirestoreError.h"

#include <safejson/SafeJson.h>

#include <QDateTime>
#include <QJsonArray>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTimeZone>

namespace cloudkit::firestore {

namespace {
// Converting to UTC first makes the text end in "Z" whatever zone the caller used: 12:00 at +02:00
// is written as 10:00:00.000Z.
QString timestampText(const QDateTime &time)
{
    return time.toUTC().toString(Qt::ISODateWithMs);
}
} // namespace

QJsonObject encodeValue(const QVariant &value)
{
    QJsonObject out;
    if (!value.isValid() || value.isNull()) {
        // A default QJsonValue is JSON null, not undefined. Inserting an undefined value would
        // drop the key and leave an object without a type.
        out.insert(QStringLiteral("nullValue"), QJsonValue());
        return out;
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
        out.insert(QStringLiteral("booleanValue"), value.toBool());
        break;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
        // Sent as text because a JSON number is commonly read as a double, which is exact only up
        // to 2^53: 9007199254740993 would come back as 9007199254740992. All the types listed
        // above fit in a signed 64-bit number.
        out.insert(QStringLiteral("integerValue"), QString::number(value.toLongLong()));
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        out.insert(QStringLiteral("doubleValue"), value.toDouble());
        break;
    case QMetaType::QString:
        out.insert(QStringLiteral("stringValue"), value.toString());
        break;
    case QMetaType::QDateTime:
        out.insert(QStringLiteral("timestampValue"), timestampText(value.toDateTime()));
        break;
    case QMetaType::QByteArray:
        out.insert(QStringLiteral("bytesValue"),
                   QString::fromLatin1(value.toByteArray().toBase64()));
        break;
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        QJsonArray values;
        // toList also turns a QStringList into variants, so both cases share this loop. An
        // unsupported item throws from the nested call and abandons the whole list.
        for (const QVariant &item : value.toList())
            values.append(encodeValue(item));
        QJsonObject array;
        array.insert(QStringLiteral("values"), values);
        out.insert(QStringLiteral("arrayValue"), array);
        break;
    }
    case QMetaType::QVariantMap: {
        QJsonObject map;
        map.insert(QStringLiteral("fields"), encodeFields(value.toMap()));
        out.insert(QStringLiteral("mapValue"), map);
        break;
    }
    // Types without a case are refused rather than converted to something close. An unsigned
    // 64-bit number ends here too, since its upper half does not fit integerValue.
    default:
        throw FirestoreError(QStringLiteral("invalid-argument"),
                             QStringLiteral("Unsupported field value of type %1.")
                                 .arg(QString::fromLatin1(value.typeName())));
    }
    return out;
}

QJsonObject encodeFields(const QVariantMap &data)
{
    QJsonObject fields;
    for (auto it = data.begin(); it != data.end(); ++it)
        fields.insert(it.key(), encodeValue(it.value()));
    return fields;
}

// Picks the result type from the key that is present, not from the JSON type of its content. A
// missing or mistyped content mostly falls back to Qt's default for that type, such as an empty
// string or list; integers are the strict exception and throw.
QVariant decodeValue(const QJsonObject &value)
{
    if (value.contains(QStringLiteral("booleanValue")))
        return value.value(QStringLiteral("booleanValue")).toBool();
    if (value.contains(QStringLiteral("integerValue"))) {
        // The service writes 64-bit decimal text; anything that does not fit is a broken value,
        // never a silent 0 or a wrapped number.
        const QJsonValue v = value.value(QStringLiteral("integerValue"));
        std::optional<qint64> number;
        // toLongLong reports overflow through ok, so "9223372036854775808", one above the largest
        // qint64, empties the optional and reaches the throw below. A plain JSON number takes the
        // other branch.
        if (v.isString()) {
            bool ok = false;
            number = v.toString().toLongLong(&ok);
            if (!ok)
                number.reset();
        } else {
            number = safejson::integerOf(v);
        }
        if (!number)
            throw FirestoreError(QStringLiteral("internal"),
                                 QStringLiteral("The document store sent an unreadable integer."));
        return qlonglong(*number);
    }
    if (value.contains(QStringLiteral("doubleValue"))) {
        // The service writes NaN and the infinities as texts.
        const QJsonValue v = value.value(QStringLiteral("doubleValue"));
        if (v.isString()) {
            const QString text = v.toString();
            if (text == QLatin1String("NaN"))
                return std::numeric_limits<double>::quiet_NaN();
            // The leading minus is what tells "-Infinity" from "Infinity".
            return text.startsWith(QLatin1Char('-')) ? -std::numeric_limits<double>::infinity()
                                                     : std::numeric_limits<double>::infinity();
        }
        return v.toDouble();
    }
    if (value.contains(QStringLiteral("stringValue")))
        return value.value(QStringLiteral("stringValue")).toString();
    // A reference becomes plain text, so encoding the result again gives a stringValue.
    if (value.contains(QStringLiteral("referenceValue")))
        return value.value(QStringLiteral("referenceValue")).toString();
    if (value.contains(QStringLiteral("timestampValue"))) {
        QDateTime time = QDateTime::fromString(value.value(QStringLiteral("timestampValue")).toString(),
                                               Qt::ISODateWithMs);
        return time.toUTC();
    }
    if (value.contains(QStringLiteral("bytesValue")))
        return QByteArray::fromBase64(value.value(QStringLiteral("bytesValue")).toString().toLatin1());
    if (value.contains(QStringLiteral("arrayValue"))) {
        QVariantList list;
        const QJsonArray values =
            value.value(QStringLiteral("arrayValue")).toObject().value(QStringLiteral("values")).toArray();
        // An item that is not an object turns into an empty one and decodes to null, which keeps
        // the positions of the items after it.
        for (const QJsonValue &item : values)
            list.append(decodeValue(item.toObject()));
        return list;
    }
    if (value.contains(QStringLiteral("mapValue")))
        return decodeFields(
            value.value(QStringLiteral("mapValue")).toObject().value(QStringLiteral("fields")).toObject());
    if (value.contains(QStringLiteral("geoPointValue"))) {
        const QJsonObject point = value.value(QStringLiteral("geoPointValue")).toObject();
        QVariantMap map;
        map.insert(QStringLiteral("latitude"), point.value(QStringLiteral("latitude")).toDouble());
        map.insert(QStringLiteral("longitude"), point.value(QStringLiteral("longitude")).toDouble());
        return map;
    }
    // Reached for nullValue and for any kind not tested above. The variant is valid but null, so
    // encodeValue writes it as nullValue again.
    return QVariant::fromValue(nullptr);
}

QVariantMap decodeFields(const QJsonObject &fields)
{
    QVariantMap data;
    for (auto it = fields.begin(); it != fields.end(); ++it)
        data.insert(it.key(), decodeValue(it.value().toObject()));
    return data;
}

namespace {
// Splits a path and throws on the first broken rule. Collections and documents alternate, so the
// parity of the segment count tells them apart: "users" and "users/a/notes" are collections,
// "users/a" is a document.
QStringList checkedPath(const QString &path, bool document)
{
    const QStringList segments = path.split(QLatin1Char('/'));
    const QString kind = document ? QStringLiteral("document") : QStringLiteral("collection");
    const auto bad = [&path, &kind](const QString &why) {
        // The three-argument arg() fills all places in one pass, so a "%1" inside the caller's
        // path is shown as it is and not replaced.
        return FirestoreError(QStringLiteral("invalid-argument"),
                              QStringLiteral("Invalid %1 path \"%2\": %3.").arg(kind, path, why));
    };
    if (document && (segments.size() < 2 || segments.size() % 2 != 0))
        throw bad(QStringLiteral("a document path has an even number of segments"));
    if (!document && segments.size() % 2 != 1)
        throw bad(QStringLiteral("a collection path has an odd number of segments"));
    // Splitting an empty path gives one empty segment, which passes the odd count for a collection
    // and is caught here. Leading, trailing and doubled slashes leave empty segments as well.
    for (const QString &segment : segments) {
        if (segment.isEmpty())
            throw bad(QStringLiteral("empty segment"));
        if (segment == QLatin1String(".") || segment == QLatin1String(".."))
            throw bad(QStringLiteral("\".\" and \"..\" are not ids"));
        if (segment.startsWith(QLatin1String("__")) && segment.endsWith(QLatin1String("__")))
            throw bad(QStringLiteral("ids of the form __…__ are reserved"));
        // The limit counts UTF-8 bytes, not characters: 800 letters "é" take 1600 bytes and are
        // refused.
        if (segment.toUtf8().size() > 1500)
            throw bad(QStringLiteral("segment too long"));
    }
    return segments;
}
} // namespace

QStringList checkedDocumentPath(const QString &path)
{
    return checkedPath(path, true);
}

QStringList checkedCollectionPath(const QString &path)
{
    return checkedPath(path, false);
}

QString newDocumentId()
{
    // The array also holds a closing zero byte. bounded(62) yields 0 to 61 and so never picks it;
    // the bound must follow any change to the alphabet.
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString id;
    id.reserve(20);
    for (int i = 0; i < 20; ++i)
        id += QLatin1Char(alphabet[QRandomGenerator::system()->bounded(62)]);
    return id;
}

// Gives the name in the form used inside a field path. "user_1" stays as it is, while "a.b"
// becomes `a.b` in backquotes, so that its dot is not read as a step into a nested map.
QString fieldPath(const QString &name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z_0-9]*$"));
    if (plain.match(name).hasMatch())
        return name;
    QString quoted = name;
    // Backslashes must be doubled before backquotes are escaped. In the other order the backslash
    // added for a backquote would be doubled too, and the backquote would end the quoted name
    // early.
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    quoted.replace(QLatin1Char('`'), QStringLiteral("\\`"));
    return QLatin1Char('`') + quoted + QLatin1Char('`');
}

} // namespace cloudkit::firestore

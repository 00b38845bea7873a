/*
 * Compares a request with API descriptions in Google's discovery format and returns each
 * difference as a readable line. The constructor flattens the descriptions into one list of
 * methods with path patterns; the const members then only read that list and the kept documents.
 * check() finds the method by HTTP verb and path, goes over the query parameters, picks the JSON
 * part of the body and hands it to checkValue(), which walks value and schema together. A method
 * carries the index of its document, so schema names and shared parameters are looked up in the
 * description it came from. Problems are collected rather than thrown, but a description file that
 * cannot be opened throws at construction.
 */
#include "fakegoogle/DiscoveryChecker.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <stdexcept>

namespace fakegoogle {

namespace {

// A path template ("v4/spreadsheets/{spreadsheetId}/values/{range}:append") as a regular
// expression; a variable is one encoded path segment, "{+name}" may span several.
QString patternOf(const QString &templ, int &literalLength)
{
    // The anchors make the pattern cover the whole path; without the closing one, "files/{fileId}"
    // would also match "files/x/permissions".
    QString pattern = QStringLiteral("^");
    // Counts the characters outside braces, which match() uses as a measure of how specific a
    // template is. "v4/spreadsheets/{spreadsheetId}/values/{range}:append" gives 16 + 8 + 7 = 31.
    literalLength = 0;
    qsizetype i = 0;
    while (i < templ.size()) {
        if (templ[i] == QLatin1Char('{')) {
            const qsizetype end = templ.indexOf(QLatin1Char('}'), i);
            const bool reserved = templ[i + 1] == QLatin1Char('+');
            pattern += reserved ? QStringLiteral("(.+)") : QStringLiteral("([^/]+)");
            i = end + 1;
        } else {
            // Escaped one by one, so that a "." or "+" in a template stands for itself in the
            // expression.
            pattern += QRegularExpression::escape(QString(templ[i]));
            ++literalLength;
            ++i;
        }
    }
    return pattern + QLatin1Char('$');
}

// Appends the methods of this resource, then goes down into its nested resources to any depth. The
// document root has the same "methods" and "resources" keys, so it serves as the first resource.
void collectMethods(const QJsonObject &resource, const QString &servicePath, int document,
                    QList<QJsonObject> &out)
{
    const QJsonObject methods = resource.value(QStringLiteral("methods")).toObject();
    for (auto it = methods.begin(); it != methods.end(); ++it) {
        QJsonObject m = it.value().toObject();
        // A method object knows neither its service path nor its document, so both travel with the
        // copy under keys with an underscore.
        m.insert(QStringLiteral("_servicePath"), servicePath);
        m.insert(QStringLiteral("_document"), document);
        out.append(m);
    }
    const QJsonObject resources = resource.value(QStringLiteral("resources")).toObject();
    for (auto it = resources.begin(); it != resources.end(); ++it)
        collectMethods(it.value().toObject(), servicePath, document, out);
}

QString typeName(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Bool: return QStringLiteral("boolean");
    case QJsonValue::Double: return QStringLiteral("number");
    case QJsonValue::String: return QStringLiteral("string");
    case QJsonValue::Array: return QStringLiteral("array");
    case QJsonValue::Object: return QStringLiteral("object");
    case QJsonValue::Null: return QStringLiteral("null");
    default: return QStringLiteral("undefined");
    }
}

// The JSON metadata part of a multipart/related body.
QByteArray multipartMetadata(const FakeRequest &request)
{
    const QByteArray type = request.header("Content-Type");
    const qsizetype at = type.indexOf("boundary=");
    if (at < 0)
        return {};
    // The body marks each part with two dashes before the boundary that the header names.
    const QByteArray delimiter = "--" + type.mid(at + 9).trimmed();
    const qsizetype start = request.body.indexOf(delimiter);
    if (start < 0)
        return {};
    // The JSON starts after the blank line that ends the first part's headers and stops at the
    // line break before the next delimiter, since that break belongs to the delimiter.
    const qsizetype headersEnd = request.body.indexOf("\r\n\r\n", start);
    const qsizetype end = request.body.indexOf("\r\n" + delimiter, headersEnd);
    if (headersEnd < 0 || end < 0)
        return {};
    // The blank line takes four bytes: with headersEnd 60 and end 100, the 36 bytes from 64 to 99
    // are returned.
    return request.body.mid(headersEnd + 4, end - headersEnd - 4);
}

} // namespace

DiscoveryChecker::DiscoveryChecker(const QStringList &descriptionFiles)
{
    for (const QString &path : descriptionFiles) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot read API description " + path.toStdString());
        // Text that does not parse gives an empty object here, which adds a document without
        // methods and raises no error.
        const QJsonObject doc = QJsonDocument::fromJson(file.readAll()).object();
        // Taken before the append, so it is the position this document is about to get.
        const int index = static_cast<int>(m_documents.size());
        m_documents.append(doc);
        QList<QJsonObject> raw;
        collectMethods(doc, doc.value(QStringLiteral("servicePath")).toString(), index, raw);
        const QString service = doc.value(QStringLiteral("name")).toString();
        for (const QJsonObject &m : raw) {
            Method method;
            method.id = m.value(QStringLiteral("id")).toString();
            method.httpMethod = m.value(QStringLiteral("httpMethod")).toString().toLatin1();
            method.parameters = m.value(QStringLiteral("parameters")).toObject();
            method.requestRef =
                m.value(QStringLiteral("request")).toObject().value(QStringLiteral("$ref")).toString();
            method.document = index;
            const QString path = m.value(QStringLiteral("_servicePath")).toString()
                                 + m.value(QStringLiteral("path")).toString();
            method.pathPattern = patternOf(path, method.literalLength);
            m_methods.append(method);
            const QJsonObject protocols = m.value(QStringLiteral("mediaUpload"))
                                              .toObject()
                                              .value(QStringLiteral("protocols"))
                                              .toObject();
            const QString simple =
                protocols.value(QStringLiteral("simple")).toObject().value(QStringLiteral("path")).toString();
            // A method that accepts media gets a second entry with the same id and parameters but
            // the upload path. The flag on that entry tells check() which endpoint the request
            // used.
            if (!simple.isEmpty()) {
                Method upload = method;
                upload.upload = true;
                // The upload path is complete in itself, so no service path goes before it;
                // dropping its leading slash gives it the same form as the other patterns.
                upload.pathPattern = patternOf(simple.mid(1), upload.literalLength);
                m_methods.append(upload);
            }
        }
        Q_UNUSED(service);
    }
}

// Returns a pointer into m_methods, or null when no entry has both the verb and the path.
const DiscoveryChecker::Method *DiscoveryChecker::match(const FakeRequest &request) const
{
    const Method *best = nullptr;
    for (const Method &method : m_methods) {
        if (method.httpMethod != request.method)
            continue;
        const QRegularExpression re(method.pathPattern);
        if (!re.match(request.path).hasMatch())
            continue;
        // Several templates can fit one path. "values/A1:append" also fits "values/{range}",
        // because a variable takes any character but a slash, and the longer literal text of
        // "values/{range}:append" decides. On a tie the earlier entry stays.
        if (!best || method.literalLength > best->literalLength)
            best = &method;
    }
    return best;
}

// The id is a null string when no method matches.
QString DiscoveryChecker::methodIdOf(const FakeRequest &request) const
{
    const Method *method = match(request);
    return method ? method->id : QString();
}

// Recurses along the value, adding to problems and going on after a mismatch, so one call reports
// as much as it can. where is the field path used in messages, such as "sheets[0].properties", and
// is empty for the body itself. Values nested deeper than 40 levels are not looked at.
void DiscoveryChecker::checkValue(const QJsonValue &value, const QJsonObject &schemaIn,
                                  int document, const QString &where, QStringList &problems,
                                  int depth) const
{
    // A null clears a field (Drive removes a file property given as null).
    if (depth > 40 || value.isNull())
        return;
    QJsonObject schema = schemaIn;
    // A reference is replaced by the schema it names in the same document. An unknown name gives
    // an empty schema, which has no type and so accepts the value below. schemaIn stays as it was,
    // because the message about an unknown field quotes the reference.
    if (schema.contains(QStringLiteral("$ref")))
        schema = m_documents[document]
                     .value(QStringLiteral("schemas"))
                     .toObject()
                     .value(schema.value(QStringLiteral("$ref")).toString())
                     .toObject();
    const QString type = schema.value(QStringLiteral("type")).toString();
    const QString format = schema.value(QStringLiteral("format")).toString();
    if (type == QLatin1String("any") || type.isEmpty())
        return;
    const auto wrongType = [&](const QString &expected) {
        problems.append(QStringLiteral("%1: expected %2, got %3").arg(where, expected, typeName(value)));
    };
    if (type == QLatin1String("string")) {
        // 64-bit integers travel as strings but may be given as numbers.
        const bool numeric = format == QLatin1String("int64") || format == QLatin1String("uint64");
        if (!value.isString() && !(numeric && value.isDouble()))
            wrongType(QStringLiteral("string"));
        // Only strings are compared with the allowed values, so a value of the wrong type is
        // reported once and not twice.
        const QJsonArray allowed = schema.value(QStringLiteral("enum")).toArray();
        if (value.isString() && !allowed.isEmpty() && !allowed.contains(value))
            problems.append(QStringLiteral("%1: \"%2\" is not an allowed value").arg(where, value.toString()));
    } else if (type == QLatin1String("integer")) {
        // JSON has one number type, so a whole number is recognised by surviving the conversion:
        // 3.0 passes, while 2.5 has no equal integer and is reported.
        if (!value.isDouble() || value.toDouble() != static_cast<double>(value.toInteger()))
            wrongType(QStringLiteral("integer"));
    } else if (type == QLatin1String("number")) {
        if (!value.isDouble())
            wrongType(QStringLiteral("number"));
    } else if (type == QLatin1String("boolean")) {
        if (!value.isBool())
            wrongType(QStringLiteral("boolean"));
    } else if (type == QLatin1String("array")) {
        // Without the return, the wrong value would be read as an empty array; there is nothing
        // further to compare in it.
        if (!value.isArray()) {
            wrongType(QStringLiteral("array"));
            return;
        }
        const QJsonArray items = value.toArray();
        for (qsizetype i = 0; i < items.size(); ++i)
            checkValue(items[i], schema.value(QStringLiteral("items")).toObject(), document,
                       QStringLiteral("%1[%2]").arg(where).arg(i), problems, depth + 1);
    } else if (type == QLatin1String("object")) {
        if (!value.isObject()) {
            wrongType(QStringLiteral("object"));
            return;
        }
        const QJsonObject object = value.toObject();
        const QJsonObject properties = schema.value(QStringLiteral("properties")).toObject();
        const QJsonValue additional = schema.value(QStringLiteral("additionalProperties"));
        for (auto it = object.begin(); it != object.end(); ++it) {
            // At the top level the key stands alone, so that paths do not begin with a dot.
            const QString field = where.isEmpty() ? it.key() : where + QLatin1Char('.') + it.key();
            if (properties.contains(it.key())) {
                // Declared properties come first. additionalProperties describes maps with free
                // keys, where each value is checked against that one schema; with neither, the
                // field is unknown.
                checkValue(it.value(), properties.value(it.key()).toObject(), document, field,
                           problems, depth + 1);
            } else if (additional.isObject()) {
                checkValue(it.value(), additional.toObject(), document, field, problems, depth + 1);
            } else {
                problems.append(QStringLiteral("%1: no such field in %2")
                                    .arg(field, schemaIn.value(QStringLiteral("$ref")).toString(
                                                    QStringLiteral("the schema"))));
            }
        }
    }
}

// An empty result means that no difference was found. The checks run on after a problem, except
// where the later ones would have nothing to compare with.
QStringList DiscoveryChecker::check(const FakeRequest &request) const
{
    QStringList problems;
    const QString label = QString::fromLatin1(request.method) + QLatin1Char(' ') + request.path;
    const Method *method = match(request);
    if (!method) {
        problems.append(label + QStringLiteral(": no such method in the API descriptions"));
        return problems;
    }
    // Parameters shared by all methods of a document are declared once at its root; a method's own
    // declaration of the same name is used first.
    const QJsonObject global = m_documents[method->document].value(QStringLiteral("parameters")).toObject();
    QStringList seen;
    for (const auto &item : request.query) {
        QJsonObject parameter = method->parameters.value(item.first).toObject();
        if (parameter.isEmpty())
            parameter = global.value(item.first).toObject();
        // The location counts too: a path variable sent in the query is reported like an unknown
        // name. The continue skips checks that need a declaration.
        if (parameter.isEmpty() || parameter.value(QStringLiteral("location")).toString() != QLatin1String("query")) {
            problems.append(QStringLiteral("%1: %2 does not declare the parameter %3")
                                .arg(label, method->id, item.first));
            continue;
        }
        // seen holds the names met so far, so the second and each later use of a parameter is
        // reported unless it is declared repeated.
        if (seen.contains(item.first) && !parameter.value(QStringLiteral("repeated")).toBool())
            problems.append(QStringLiteral("%1: parameter %2 repeated").arg(label, item.first));
        seen.append(item.first);
        const QJsonArray allowed = parameter.value(QStringLiteral("enum")).toArray();
        if (!allowed.isEmpty() && !allowed.contains(item.second))
            problems.append(QStringLiteral("%1: %2=\"%3\" is not an allowed value")
                                .arg(label, item.first, item.second));
        const QString type = parameter.value(QStringLiteral("type")).toString();
        if (type == QLatin1String("integer")) {
            // Empty text and "1.5" both leave ok false.
            bool ok = false;
            item.second.toLongLong(&ok);
            if (!ok)
                problems.append(QStringLiteral("%1: %2 must be an integer").arg(label, item.first));
        }
        if (type == QLatin1String("boolean") && item.second != QLatin1String("true")
            && item.second != QLatin1String("false"))
            problems.append(QStringLiteral("%1: %2 must be true or false").arg(label, item.first));
    }
    // Only query parameters are looked for here; a path variable needs at least one character for
    // the pattern to match at all.
    for (auto it = method->parameters.begin(); it != method->parameters.end(); ++it) {
        const QJsonObject parameter = it.value().toObject();
        if (parameter.value(QStringLiteral("required")).toBool()
            && parameter.value(QStringLiteral("location")).toString() == QLatin1String("query")
            && !request.hasQuery(it.key()))
            problems.append(QStringLiteral("%1: required parameter %2 missing").arg(label, it.key()));
    }

    // Chooses what counts as JSON: the whole body normally, the metadata part of a multipart
    // upload, and nothing for a media upload, whose raw bytes must not be parsed.
    QByteArray json = request.body;
    const QString uploadType = request.queryValue(QStringLiteral("uploadType"));
    if (method->upload) {
        if (uploadType == QLatin1String("multipart")) {
            json = multipartMetadata(request);
            if (json.isEmpty())
                problems.append(label + QStringLiteral(": multipart body without JSON metadata"));
        } else if (uploadType == QLatin1String("media")) {
            json.clear();
        } else {
            problems.append(label + QStringLiteral(": an upload needs uploadType media or multipart"));
        }
    } else if (request.hasQuery(QStringLiteral("uploadType"))) {
        problems.append(label + QStringLiteral(": uploadType outside the upload endpoint"));
    }
    // A blank body ends the check without a problem, even for a method that declares a request
    // type.
    if (json.trimmed().isEmpty())
        return problems;
    if (method->requestRef.isEmpty()) {
        problems.append(label + QStringLiteral(": ") + method->id + QStringLiteral(" takes no body"));
        return problems;
    }
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        problems.append(label + QStringLiteral(": body is not a JSON object"));
        return problems;
    }
    // Wrapping the type name as a reference lets checkValue() resolve the body like a nested field
    // and name its type in messages.
    QJsonObject ref;
    ref.insert(QStringLiteral("$ref"), method->requestRef);
    // Collected apart so that each line can get its prefix, as in "POST drive/v3/files: body
    // parents: expected array, got string".
    QStringList bodyProblems;
    checkValue(doc.object(), ref, method->document, QString(), bodyProblems, 0);
    for (const QString &p : bodyProblems)
        problems.append(label + QStringLiteral(": body ") + p);
    return problems;
}

} // namespace fakegoogle

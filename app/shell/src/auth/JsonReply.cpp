/*
 * Turns HTTP replies into text and JSON objects, decoding the body by the charset its Content-Type
 * names.
 */
#include "shell/auth/JsonReply.h"

#include <safejson/SafeJson.h>

#include <QStringDecoder>

namespace shell::auth {

namespace {
// Parameter names match in any case, and quotes are removed: text/html; Charset="utf-8" gives
// utf-8. Without a charset the result is empty.
QByteArray charsetOf(const QByteArray &contentType)
{
    for (QByteArray part : contentType.split(';')) {
        part = part.trimmed();
        if (part.toLower().startsWith("charset=")) {
            QByteArray value = part.mid(8).trimmed();
            if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
                value = value.mid(1, value.size() - 2);
            return value;
        }
    }
    return {};
}
} // namespace

QString decodeResponseText(const http::HttpResponse &response)
{
    const QByteArray charset = charsetOf(response.header("Content-Type"));
    if (!charset.isEmpty()) {
        QStringDecoder decoder(charset.constData());
        // A charset that Qt does not know falls through to UTF-8.
        if (decoder.isValid())
            return decoder.decode(response.body);
    }
    return QString::fromUtf8(response.body);
}

nlohmann::ordered_json parseJsonObject(const http::HttpResponse &response)
{
    const QByteArray utf8 = decodeResponseText(response).toUtf8();
    // Checked before the parser builds anything. The parse_error type lets callers treat excessive
    // depth like malformed JSON.
    if (!safejson::depthWithin(std::string_view(utf8.constData(), size_t(utf8.size()))))
        throw nlohmann::ordered_json::parse_error::create(
            101, 0, "the reply nests deeper than any reply does", nullptr);
    nlohmann::ordered_json value = nlohmann::ordered_json::parse(utf8.begin(), utf8.end());
    // Valid JSON such as [1] or null is refused too, so callers can look up keys directly.
    if (!value.is_object())
        throw nlohmann::ordered_json::type_error::create(
            302, std::string("expected a JSON object, got ") + value.type_name(), &value);
    return value;
}

// A string comes back without quotes; other values come back as JSON text.
QString jsonText(const nlohmann::ordered_json &value)
{
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    return QString::fromStdString(value.dump());
}

} // namespace shell::auth

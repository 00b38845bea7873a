/*
 * Turns a method, path and query into an HTTP request, sends it through the shared transport and
 * hands the answer back as JSON, as raw bytes or into a sink. Each call method builds its request
 * with urlFor and awaits sendChecked, which turns a status of 400 or above into an ApiError, so
 * the code after it sees lower statuses only. The JSON calls then pass the body through
 * parseObject. The call methods change no member; the URL parts are fixed at construction.
 */
#include "googleapis/ApiClient.h"

#include <errors/Errors.h>
#include <safejson/SafeJson.h>

#include <QJsonDocument>
#include <QUrl>

#include <stdexcept>

namespace googleapis {

QueryParams &QueryParams::add(const QString &name, const QString &value)
{
    m_items.append({name, value});
    return *this;
}

QueryParams &QueryParams::add(const QString &name, int value)
{
    return add(name, QString::number(value));
}

QueryParams &QueryParams::add(const QString &name, bool value)
{
    return add(name, value ? QStringLiteral("true") : QStringLiteral("false"));
}

QueryParams &QueryParams::addIf(bool condition, const QString &name, const QString &value)
{
    if (condition)
        add(name, value);
    return *this;
}

// Keeps insertion order and repeated names, which the several "ranges" items of a Sheets batch
// read depend on. A q of "a b&c" becomes q=a%20b%26c, so a value cannot start a new parameter.
QByteArray QueryParams::encoded() const
{
    QByteArray out;
    for (const auto &item : m_items) {
        if (!out.isEmpty())
            out += '&';
        out += QUrl::toPercentEncoding(item.first) + '=' + QUrl::toPercentEncoding(item.second);
    }
    return out;
}

ApiClient::ApiClient(std::shared_ptr<http::HttpTransport> transport, QString rootUrl,
                     QString servicePath)
    : m_transport(std::move(transport)), m_rootUrl(std::move(rootUrl)),
      m_servicePath(std::move(servicePath))
{
    // Only the root gets a missing slash. The service path is joined as it stands, so it must end
    // in its own slash, as "drive/v3/" does, or be empty.
    if (!m_rootUrl.endsWith(QLatin1Char('/')))
        m_rootUrl += QLatin1Char('/');
}

// Escapes '/' as well: "A/B" becomes "A%2FB" and stays one path segment. The encoded text is pure
// ASCII, so reading it as Latin-1 loses nothing.
QString ApiClient::encodeSegment(const QString &segment)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(segment));
}

// The path must arrive already encoded, since it is appended byte for byte. With service path
// "drive/v3/", path "files" and upload set, the root is followed by "upload/drive/v3/files".
QUrl ApiClient::urlFor(const QString &path, const QueryParams &query, bool upload) const
{
    QByteArray text = m_rootUrl.toUtf8();
    if (upload)
        text += "upload/";
    text += m_servicePath.toUtf8() + path.toUtf8();
    const QByteArray encodedQuery = query.encoded();
    if (!encodedQuery.isEmpty())
        text += '?' + encodedQuery;
    // fromEncoded takes the existing percent escapes as they are; building the URL from decoded
    // text would change what an escape such as %2F means.
    return QUrl::fromEncoded(text, QUrl::StrictMode);
}

// Looks for error.message. A lookup on a missing or differently typed member gives an empty value,
// so a body without that text falls through to the trimmed body itself.
QString errorMessageOf(const QByteArray &body)
{
    const QJsonDocument doc = safejson::parseDocument(body);
    const QJsonValue message = doc.object().value(QStringLiteral("error")).toObject().value(
        QStringLiteral("message"));
    if (message.isString())
        return message.toString();
    return QString::fromUtf8(body).trimmed();
}

QCoro::Task<http::HttpResponse> ApiClient::sendChecked(http::HttpRequest request)
{
    http::HttpResponse response = co_await m_transport->send(std::move(request));
    // Statuses below 400, redirects included, count as success here.
    if (response.status >= 400)
        throw errors::ApiError(response.status, errorMessageOf(response.body));
    co_return response;
}

namespace {

// A blank body counts as an empty object, so calls answered without content succeed. Valid JSON of
// another shape, such as [1], throws.
QJsonObject parseObject(const QByteArray &body)
{
    if (body.trimmed().isEmpty())
        return {};
    QJsonParseError error{};
    const QJsonDocument doc = safejson::parseDocument(body, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        throw std::runtime_error("the answer is not a JSON object: "
                                 + error.errorString().toStdString());
    return doc.object();
}

} // namespace

// The by-value parameters live in the coroutine frame, so they outlast the co_await even when the
// caller's arguments are gone. With nullopt neither a body nor a Content-Type is sent; an empty
// object is sent as "{}".
QCoro::Task<QJsonObject> ApiClient::callJson(QByteArray method, QString path, QueryParams query,
                                             std::optional<QJsonObject> body)
{
    http::HttpRequest request;
    request.method = method;
    request.url = urlFor(path, query);
    request.setHeader("Accept", "application/json");
    if (body) {
        request.body = QJsonDocument(*body).toJson(QJsonDocument::Compact);
        request.setHeader("Content-Type", "application/json; charset=UTF-8");
    }
    const http::HttpResponse response = co_await sendChecked(std::move(request));
    co_return parseObject(response.body);
}

QCoro::Task<QByteArray> ApiClient::callRaw(QByteArray method, QString path, QueryParams query)
{
    http::HttpRequest request;
    request.method = method;
    request.url = urlFor(path, query);
    const http::HttpResponse response = co_await sendChecked(std::move(request));
    co_return response.body;
}

QCoro::Task<void> ApiClient::callRawTo(QByteArray method, QString path, QueryParams query,
                                       std::shared_ptr<http::HttpBodySink> sink)
{
    http::HttpRequest request;
    request.method = method;
    request.url = urlFor(path, query);
    // Copied, not moved: the sink is needed again below when the transport did not stream the
    // body.
    request.bodySink = sink;
    const http::HttpResponse response = co_await sendChecked(std::move(request));
    // A streamed body is already in the sink; going on would write to it a second time.
    if (response.bodyStreamed)
        co_return;
    // begin must succeed before write is tried; if either fails, the sink's own error text is
    // thrown.
    if (!sink->begin() || !sink->write(response.body.constData(), response.body.size()))
        throw std::runtime_error(sink->errorString().toStdString());
}

QCoro::Task<QJsonObject> ApiClient::callUpload(QByteArray method, QString path,
                                               QueryParams query, QByteArray contentType,
                                               QByteArray body)
{
    http::HttpRequest request;
    request.method = method;
    request.url = urlFor(path, query, true);
    request.setHeader("Accept", "application/json");
    request.setHeader("Content-Type", contentType);
    request.body = std::move(body);
    const http::HttpResponse response = co_await sendChecked(std::move(request));
    co_return parseObject(response.body);
}

} // namespace googleapis

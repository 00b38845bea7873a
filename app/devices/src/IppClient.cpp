/*
 * Sends print jobs to a network printer as IPP messages carried in HTTP POST bodies. Each
 * operation has a builder that lays out the bytes and a coroutine that passes them to post() and
 * returns the parsed reply. A PDF goes out in a single printJob(); JPEG pages need createJob()
 * first, whose job id then goes to sendDocument() for each page, with last set on the final one.
 * The HTTP status is checked here, but the IPP status is only logged or returned, so callers have
 * to look at it.
 */
#include "devices/IppClient.h"

#include <http/SocketHttpClient.h>
#include <shell/DiagnosticsLog.h>
#include <shell/Errors.h>

namespace devices {

namespace {
void log(const QString &line)
{
    shell::DiagnosticsLog::instance().append(QStringLiteral("WiFi print: ") + line);
}

QString statusMessageOrEmpty(const IppReply &reply)
{
    return reply.statusMessage().value_or(QString());
}

// A job name must fit two length bytes; a longer document name is cut at a character boundary
// rather than refusing to print.
QString fittedJobName(const QString &name)
{
    // The limit counts UTF-8 bytes as sent, not QString characters.
    QByteArray utf8 = name.toUtf8();
    if (utf8.size() <= ipp::kMaxFieldLength)
        return name;
    // The byte at cut is the first one dropped. While it is a continuation byte (10xxxxxx), cut
    // moves back towards the start of that character: if a three-byte character begins one byte
    // before the limit, cut drops by one and the whole character goes. Half a character would turn
    // into a replacement character in fromUtf8(), which can take more bytes than the piece it
    // replaces and exceed the limit again.
    qsizetype cut = ipp::kMaxFieldLength;
    while (cut > 0 && (static_cast<quint8>(utf8[cut]) & 0xC0) == 0x80)
        --cut; // never split a character
    utf8.truncate(cut);
    return QString::fromUtf8(utf8);
}

// One POST per connection, closed afterwards; each phase under the job's own limit. Printers sit
// on the local network, so a proxy configured for the web must not see them.
http::HttpClientOptions printerHttpOptions(const IppTimings &timings)
{
    http::HttpClientOptions options;
    options.connectTimeout = timings.connect;
    options.openTimeout = timings.open;
    options.responseHeadTimeout = timings.responseHead;
    options.responseBodyTimeout = timings.responseBody;
    // No printer answer comes close to these.
    options.maxHeadBytes = 64 * 1024;
    options.maxBodyBytes = 16 * 1024 * 1024;
    options.keepAlive = false;
    options.bypassProxy = true;
    return options;
}
} // namespace

// m_httpUrl is computed from the member, as the parameter has been moved from by then. This needs
// m_printerUri to be declared before m_httpUrl, because members are initialised in declaration
// order.
IppClient::IppClient(QString printerUri, IppTimings timings)
    : m_printerUri(std::move(printerUri)), m_httpUrl(httpUrlFor(m_printerUri)), m_timings(timings)
{
}

// Maps the printer URI to the URL actually posted to: ipps becomes https, other schemes become
// http. m_printerUri keeps the original form, which is what the printer-uri attribute carries.
QUrl IppClient::httpUrlFor(const QString &printerUri)
{
    QUrl url(printerUri);
    const bool secure = url.scheme().compare(QLatin1String("ipps"), Qt::CaseInsensitive) == 0;
    url.setScheme(secure ? QStringLiteral("https") : QStringLiteral("http"));
    // Without an explicit port the new scheme would imply the web port instead of the IPP one.
    if (url.port() == -1)
        url.setPort(kDefaultIppPort);
    return url;
}

// Writes the fixed eight bytes that open an IPP request: version 1.1, two bytes of operation and
// four of request id. It must come first in the buffer.
void IppClient::requestHeader(QByteArray &buffer, quint16 operationId, qint32 requestId)
{
    buffer += char(0x01);
    buffer += char(0x01);
    buffer += bigEndian16(operationId);
    buffer += bigEndian32(requestId);
}

// Opens the operation group but doesn't close it; the caller appends the end tag. IPP requires
// charset first and natural language second, so new attributes belong after these. An empty
// optional leaves its attribute out.
QByteArray IppClient::operationAttributes(const std::optional<QString> &documentFormat,
                                          const std::optional<QString> &jobName) const
{
    QByteArray out;
    out += char(ipp::kOperationAttributesTag);
    writeTextAttribute(out, ipp::kCharset, QStringLiteral("attributes-charset"),
                       QStringLiteral("utf-8"));
    writeTextAttribute(out, ipp::kNaturalLanguage, QStringLiteral("attributes-natural-language"),
                       QStringLiteral("en"));
    writeTextAttribute(out, ipp::kUri, QStringLiteral("printer-uri"), m_printerUri);
    writeTextAttribute(out, ipp::kNameWithoutLanguage, QStringLiteral("requesting-user-name"),
                       QLatin1String(kUserName));
    if (documentFormat)
        writeTextAttribute(out, ipp::kMimeMediaType, QStringLiteral("document-format"),
                           *documentFormat);
    // Shortened here because writeTextAttribute() throws on a value that is too long.
    if (jobName)
        writeTextAttribute(out, ipp::kNameWithoutLanguage, QStringLiteral("job-name"),
                           fittedJobName(*jobName));
    return out;
}

QByteArray IppClient::printJobRequest(const QByteArray &pdf, const QString &documentName) const
{
    QByteArray request;
    requestHeader(request, ipp::kPrintJob, nextIppRequestId());
    request += operationAttributes(QStringLiteral("application/pdf"), documentName);
    request += char(ipp::kEndOfAttributesTag);
    // The document follows the end tag without a length and runs to the end of the HTTP body, so
    // nothing may be appended after it.
    request += pdf;
    return request;
}

QByteArray IppClient::createJobRequest(const QString &documentName) const
{
    QByteArray request;
    requestHeader(request, ipp::kCreateJob, nextIppRequestId());
    // No format yet: the job starts without a document, and each sendDocumentRequest() names its
    // own.
    request += operationAttributes(std::nullopt, documentName);
    request += char(ipp::kEndOfAttributesTag);
    return request;
}

// Builds its attributes itself instead of using operationAttributes(), because job-id has to sit
// directly after printer-uri, ahead of the user name.
QByteArray IppClient::sendDocumentRequest(qint64 jobId, const QByteArray &jpeg, bool last) const
{
    QByteArray request;
    requestHeader(request, ipp::kSendDocument, nextIppRequestId());
    request += char(ipp::kOperationAttributesTag);
    writeTextAttribute(request, ipp::kCharset, QStringLiteral("attributes-charset"),
                       QStringLiteral("utf-8"));
    writeTextAttribute(request, ipp::kNaturalLanguage,
                       QStringLiteral("attributes-natural-language"), QStringLiteral("en"));
    writeTextAttribute(request, ipp::kUri, QStringLiteral("printer-uri"), m_printerUri);
    writeJobIdAttribute(request, jobId);
    writeTextAttribute(request, ipp::kNameWithoutLanguage, QStringLiteral("requesting-user-name"),
                       QLatin1String(kUserName));
    writeTextAttribute(request, ipp::kMimeMediaType, QStringLiteral("document-format"),
                       QStringLiteral("image/jpeg"));
    writeLastDocumentAttribute(request, last);
    request += char(ipp::kEndOfAttributesTag);
    request += jpeg;
    return request;
}

QByteArray IppClient::getPrinterAttributesRequest() const
{
    QByteArray request;
    requestHeader(request, ipp::kGetPrinterAttributes, nextIppRequestId());
    request += operationAttributes(std::nullopt, std::nullopt);
    request += char(ipp::kEndOfAttributesTag);
    return request;
}

// Throws on an HTTP status outside 2xx and when the body can't be parsed. A printer can refuse a
// job inside an HTTP 200, so a normal return doesn't mean that the operation succeeded.
QCoro::Task<IppReply> IppClient::post(QByteArray request) const
{
    http::SocketHttpClient client(printerHttpOptions(m_timings));
    http::HttpRequest post;
    post.method = "POST";
    post.url = m_httpUrl;
    post.setHeader("Content-Type", "application/ipp");
    post.body = std::move(request);
    const http::HttpResponse response = co_await client.send(std::move(post));
    if (response.status < 200 || response.status > 299)
        throw shell::IppRequestException(
            QStringLiteral("Printer replied with HTTP %1").arg(response.status));
    co_return parseIppReply(response.body);
}

QCoro::Task<IppReply> IppClient::printJob(QByteArray pdf, QString documentName) const
{
    QByteArray request = printJobRequest(pdf, documentName);
    // Logged before the request is moved into post(), after which its size is no longer
    // meaningful. The count includes the attributes, not just the PDF.
    log(QStringLiteral("POST Print-Job to %1 (%2 bytes, format=application/pdf)")
            .arg(m_httpUrl.toString())
            .arg(request.size()));
    const IppReply reply = co_await post(std::move(request));
    log(QStringLiteral("Print-Job status=%1 %2")
            .arg(formatIppStatus(reply.statusCode), statusMessageOrEmpty(reply)));
    co_return reply;
}

QCoro::Task<IppReply> IppClient::createJob(QString documentName) const
{
    QByteArray request = createJobRequest(documentName);
    log(QStringLiteral("POST Create-Job to %1").arg(m_httpUrl.toString()));
    const IppReply reply = co_await post(std::move(request));
    // Unset when the reply holds no integer job-id; there is then nothing to pass to
    // sendDocument().
    const std::optional<qint64> id = reply.jobId();
    log(QStringLiteral("Create-Job status=%1 job-id=%2")
            .arg(formatIppStatus(reply.statusCode),
                 id ? QString::number(*id) : QStringLiteral("null")));
    co_return reply;
}

// jobId must come from a createJob() on the same printer. The job stays open for further documents
// until one is sent with last set.
QCoro::Task<IppReply> IppClient::sendDocument(qint64 jobId, QByteArray jpeg, bool last) const
{
    QByteArray request = sendDocumentRequest(jobId, jpeg, last);
    log(QStringLiteral("POST Send-Document to %1 (job-id=%2, %3 bytes, format=image/jpeg, "
                       "last=%4)")
            .arg(m_httpUrl.toString())
            .arg(jobId)
            .arg(request.size())
            .arg(last ? QStringLiteral("true") : QStringLiteral("false")));
    const IppReply reply = co_await post(std::move(request));
    log(QStringLiteral("Send-Document status=%1 %2")
            .arg(formatIppStatus(reply.statusCode), statusMessageOrEmpty(reply)));
    co_return reply;
}

QCoro::Task<IppReply> IppClient::getPrinterAttributes() const
{
    co_return co_await post(getPrinterAttributesRequest());
}

} // namespace devices

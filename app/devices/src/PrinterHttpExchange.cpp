/*
 * Carries one HTTP/1.x POST over a QSslSocket, driven by socket signals and four phase timers.
 * start() opens the connection, onOpened() writes the request, and incoming bytes gather in
 * m_buffer, from which parseHead() picks the body framing and parseBody() takes the body. Every
 * outcome ends in finish(), which sets m_done, closes the socket and queues finished(). Because a
 * parsing step can end the exchange, callers look at m_done again before they go on.
 */
#include "PrinterHttpExchange.h"

#include <shell/Errors.h>

#include <QNetworkProxy>
#include <QSslSocket>

namespace devices {

namespace {
// Any scheme other than https gets port 80.
int defaultPort(const QUrl &url)
{
    return url.scheme() == QLatin1String("https") ? 443 : 80;
}

const QString kMalformed = QStringLiteral("The printer sent a malformed HTTP reply");
} // namespace

PrinterHttpExchange::PrinterHttpExchange(QUrl url, QByteArray contentType, QByteArray body,
                                         IppTimings timings)
    : m_url(std::move(url)), m_contentType(std::move(contentType)), m_requestBody(std::move(body)),
      m_timings(timings)
{
}

// The socket is null if start() never ran. Signals are cut before abort(), which can emit
// disconnected at once and would call into an object being destroyed.
PrinterHttpExchange::~PrinterHttpExchange()
{
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
    }
}

// Host and port for messages. QUrl::host() returns an IPv6 address without brackets, so they are
// put back: fe80::1 with port 631 reads [fe80::1]:631.
QString PrinterHttpExchange::endpoint() const
{
    const QString host = m_url.host();
    const QString shown =
        host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QLatin1Char(']') : host;
    return shown + QLatin1Char(':') + QString::number(m_url.port(defaultPort(m_url)));
}

// Creates a stopped single-shot timer, owned by the exchange, whose expiry ends the exchange
// through failTimeout() with this message and limit.
QTimer *PrinterHttpExchange::phaseTimer(std::chrono::milliseconds limit, QString message)
{
    auto *timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setInterval(limit);
    connect(timer, &QTimer::timeout, this,
            [this, limit, message = std::move(message)] { failTimeout(message, limit); });
    return timer;
}

// Creates all four timers before the socket, since finish() stops each of them without a null
// check.
void PrinterHttpExchange::start()
{
    const QString where = endpoint();
    m_connectTimer =
        phaseTimer(m_timings.connect, QStringLiteral("Couldn't connect to %1").arg(where));
    m_openTimer =
        phaseTimer(m_timings.open, QStringLiteral("Couldn't open the request to %1").arg(where));
    m_headTimer = phaseTimer(m_timings.responseHead, QStringLiteral("No reply from %1").arg(where));
    m_bodyTimer = phaseTimer(m_timings.responseBody,
                             QStringLiteral("The reply from %1 did not arrive in full").arg(where));

    m_socket = new QSslSocket(this);
    // Printers sit on the local network; a proxy configured for the web must not see them.
    m_socket->setProxy(QNetworkProxy::NoProxy);
    connect(m_socket, &QSslSocket::connected, this, &PrinterHttpExchange::onConnected);
    connect(m_socket, &QSslSocket::encrypted, this, &PrinterHttpExchange::onOpened);
    connect(m_socket, &QSslSocket::readyRead, this, &PrinterHttpExchange::onReadyRead);
    connect(m_socket, &QSslSocket::disconnected, this, &PrinterHttpExchange::onDisconnected);
    connect(m_socket, &QSslSocket::errorOccurred, this, &PrinterHttpExchange::onSocketError);

    // Both clocks start here, so the open limit covers the TCP connection and the TLS handshake
    // together, not just the time after connecting.
    m_connectTimer->start();
    m_openTimer->start();
    const auto port = quint16(m_url.port(defaultPort(m_url)));
    // The certificate is checked as for any https request; a printer gets no exception.
    if (m_url.scheme() == QLatin1String("https"))
        m_socket->connectToHostEncrypted(m_url.host(), port);
    else
        m_socket->connectToHost(m_url.host(), port);
}

void PrinterHttpExchange::onConnected()
{
    if (m_done)
        return;
    // TCP is up, but https still has its handshake to do and goes on to onOpened() through the
    // encrypted signal. Plain http has no such signal, so it calls onOpened() directly.
    m_connectTimer->stop();
    if (m_url.scheme() != QLatin1String("https"))
        onOpened();
}

// Builds the request head by hand and queues it with the body. It runs once the channel is usable:
// after TCP for http, after the handshake for https.
void PrinterHttpExchange::onOpened()
{
    if (m_done)
        return;
    m_openTimer->stop();

    QString host = m_url.host(QUrl::FullyEncoded);
    if (host.contains(QLatin1Char(':')))
        host = QLatin1Char('[') + host + QLatin1Char(']');
    // The Host header names a port only if the URL does; port() gives -1 otherwise, and the
    // scheme's default is implied.
    if (m_url.port() != -1)
        host += QLatin1Char(':') + QString::number(m_url.port());
    QByteArray target = m_url.path(QUrl::FullyEncoded).toUtf8();
    if (target.isEmpty())
        target = "/";
    if (m_url.hasQuery())
        target += '?' + m_url.query(QUrl::FullyEncoded).toUtf8();

    QByteArray head;
    head += "POST " + target + " HTTP/1.1\r\n";
    head += "Host: " + host.toUtf8() + "\r\n";
    head += "Content-Type: " + m_contentType + "\r\n";
    head += "Content-Length: " + QByteArray::number(m_requestBody.size()) + "\r\n";
    // One connection serves one request. Asking for a close also lets a reply without a declared
    // length end when the peer disconnects.
    head += "Connection: close\r\n\r\n";

    // write() only queues data, so this limit covers sending the request as well as waiting for
    // the reply head.
    m_headTimer->start();
    m_socket->write(head);
    m_socket->write(m_requestBody);
}

void PrinterHttpExchange::onReadyRead()
{
    if (m_done)
        return;
    // A read may hold part of a head, or a head with some or all of the body. Whatever parseHead()
    // leaves in the buffer is body data, which is why parseBody() follows in the same call.
    m_buffer += m_socket->readAll();
    if (!m_headDone)
        parseHead();
    if (m_headDone && !m_done)
        parseBody();
}

// Consumes reply heads from m_buffer until the final one is read, the data runs out or the
// exchange fails. On success it sets the status and framing and moves from the head timer to the
// body timer.
void PrinterHttpExchange::parseHead()
{
    while (!m_headDone && !m_done) {
        const qsizetype end = m_buffer.indexOf("\r\n\r\n");
        if (end < 0) {
            // Without an end marker the buffer could grow without bound, so it is capped here.
            if (m_buffer.size() > PrinterHttpClient::kMaxHeadBytes)
                failConnection(QStringLiteral("The printer sent an over-long HTTP header"));
            return;
        }
        // The same cap for a head that arrived complete, marker included, and so did not pass
        // through the check above.
        if (end > PrinterHttpClient::kMaxHeadBytes) {
            failConnection(QStringLiteral("The printer sent an over-long HTTP header"));
            return;
        }
        // Splitting on the line feed leaves a carriage return at the end of a line; the trimmed()
        // calls below remove it.
        const QList<QByteArray> lines = m_buffer.left(end).split('\n');
        // The four extra bytes are the blank-line marker. What stays in the buffer is the body, or
        // the next head after an interim answer.
        m_buffer.remove(0, end + 4);

        // Status line: HTTP/1.x <code> <reason>
        const QByteArray statusLine = lines.first().trimmed();
        const QList<QByteArray> parts = statusLine.split(' ');
        bool ok = false;
        // For HTTP/1.1 200 OK, parts[1] is 200. A missing or non-numeric code leaves ok false and
        // is rejected below.
        const int status = parts.size() >= 2 ? parts[1].toInt(&ok) : 0;
        if (!statusLine.startsWith("HTTP/1.") || !ok || status < 100 || status > 999) {
            failConnection(kMalformed);
            return;
        }
        if (status < 200) // an interim answer such as 100 Continue; the real one follows
            continue;

        m_response.status = status;
        bool chunked = false;
        std::optional<qint64> contentLength;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const qsizetype colon = line.indexOf(':');
            // Skips lines with no colon or with nothing before it; they do not fail the reply.
            if (colon <= 0)
                continue;
            const QByteArray name = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            // Names are lowercased first because HTTP header names are case-insensitive.
            if (name == "transfer-encoding" && value.toLower().contains("chunked")) {
                chunked = true;
            } else if (name == "content-length") {
                const qint64 n = value.toLongLong(&ok);
                if (!ok || n < 0) {
                    failConnection(kMalformed);
                    return;
                }
                contentLength = n;
            }
        }
        // The order matters: 204 and 304 carry no body whatever their headers say, and chunked
        // coding overrides Content-Length. With neither header, the body runs until the connection
        // closes.
        if (status == 204 || status == 304)
            m_framing = Framing::None;
        else if (chunked)
            m_framing = Framing::Chunked;
        else if (contentLength)
            m_framing = Framing::Length;
        else
            m_framing = Framing::UntilClose;
        if (m_framing == Framing::Length) {
            // A declared size over the limit is refused before any of the body is stored.
            if (*contentLength > PrinterHttpClient::kMaxBodyBytes) {
                failConnection(QStringLiteral("The printer's reply is too large"));
                return;
            }
            m_remaining = *contentLength;
        }
        m_headDone = true;
        // Interim answers do not stop the head timer, so its limit runs until the final head. The
        // body timer starts once and is not restarted by later reads.
        m_headTimer->stop();
        m_bodyTimer->start();
    }
}

// The size is checked before the bytes are added, so the body stays within kMaxBodyBytes. This can
// end the exchange, and callers must test m_done before reporting success.
void PrinterHttpExchange::appendBody(const QByteArray &bytes)
{
    if (m_response.body.size() + bytes.size() > PrinterHttpClient::kMaxBodyBytes) {
        failConnection(QStringLiteral("The printer's reply is too large"));
        return;
    }
    m_response.body += bytes;
}

// Moves what m_buffer holds into the response according to the framing, and may be called
// repeatedly as data arrives. It calls succeed() when the body is known to be complete.
void PrinterHttpExchange::parseBody()
{
    switch (m_framing) {
    case Framing::None:
        succeed();
        return;
    case Framing::Length: {
        // Takes at most what is still owed; surplus bytes stay in the buffer unused. With
        // Content-Length 0 the part is empty and the exchange succeeds straight away.
        const QByteArray part = m_buffer.left(m_remaining);
        m_buffer.remove(0, part.size());
        m_remaining -= part.size();
        appendBody(part);
        if (!m_done && m_remaining == 0)
            succeed();
        return;
    }
    case Framing::UntilClose:
        // The end is not visible in the data here; onDisconnected() declares success.
        appendBody(m_buffer);
        m_buffer.clear();
        return;
    case Framing::Chunked:
        if (parseChunks() && !m_done)
            succeed();
        return;
    }
}

// Decodes chunked data, keeping its place in m_chunkState and m_remaining between calls. Returns
// true once the trailer's empty line is read, false if more data is needed or the exchange failed.
// For 4, Wiki, 0 and an empty line, the states run Size (4), Data, DataEnd, Size (0), Trailer, and
// the body is Wiki.
bool PrinterHttpExchange::parseChunks()
{
    while (!m_done) {
        switch (m_chunkState) {
        case ChunkState::Size:
        case ChunkState::Trailer: {
            const qsizetype eol = m_buffer.indexOf("\r\n");
            if (eol < 0) {
                // An unfinished size or trailer line may wait for more data, but only up to 4096
                // buffered bytes.
                if (m_buffer.size() > 4096)
                    failConnection(kMalformed);
                return false;
            }
            const QByteArray line = m_buffer.left(eol);
            m_buffer.remove(0, eol + 2);
            // Trailer fields are read and dropped; the empty line after them ends the body.
            if (m_chunkState == ChunkState::Trailer) {
                if (line.isEmpty())
                    return true;
                continue;
            }
            QByteArray sizeText = line;
            // Anything after a semicolon is a chunk extension and is ignored. The size is
            // hexadecimal: 1A;x=y gives 26.
            const qsizetype extension = sizeText.indexOf(';');
            if (extension >= 0)
                sizeText.truncate(extension);
            bool ok = false;
            const qint64 size = sizeText.trimmed().toLongLong(&ok, 16);
            if (!ok || size < 0 || size > PrinterHttpClient::kMaxBodyBytes) {
                failConnection(kMalformed);
                return false;
            }
            m_remaining = size;
            // A zero size marks the last chunk, which has no data of its own, so DataEnd is
            // skipped.
            m_chunkState = size == 0 ? ChunkState::Trailer : ChunkState::Data;
            break;
        }
        case ChunkState::Data: {
            // Returning here is what waits for more data; with an empty buffer the loop would
            // otherwise spin without progress.
            if (m_buffer.isEmpty())
                return false;
            const QByteArray part = m_buffer.left(m_remaining);
            m_buffer.remove(0, part.size());
            m_remaining -= part.size();
            appendBody(part);
            if (m_remaining == 0)
                m_chunkState = ChunkState::DataEnd;
            break;
        }
        case ChunkState::DataEnd:
            // The line break after the data may be split between two reads, so both bytes must be
            // present before it is judged.
            if (m_buffer.size() < 2)
                return false;
            if (!m_buffer.startsWith("\r\n")) {
                failConnection(kMalformed);
                return false;
            }
            m_buffer.remove(0, 2);
            m_chunkState = ChunkState::Size;
            break;
        }
    }
    return false;
}

// Handles the peer's close. Remaining bytes are parsed first, as the last data may complete the
// reply; only then is the close itself judged.
void PrinterHttpExchange::onDisconnected()
{
    if (m_done)
        return;
    m_buffer += m_socket->readAll();
    if (!m_headDone)
        parseHead();
    if (m_headDone && !m_done)
        parseBody();
    if (m_done)
        return;
    if (!m_headDone)
        failConnection(QStringLiteral("%1 closed the connection without replying").arg(endpoint()));
    else if (m_framing == Framing::UntilClose)
        succeed();
    else
        failConnection(QStringLiteral("%1 closed the connection before the reply was "
                                      "complete")
                           .arg(endpoint()));
}

void PrinterHttpExchange::onSocketError(QAbstractSocket::SocketError error)
{
    if (m_done)
        return;
    // Qt reports a normal close by the peer as an error too. It must go through onDisconnected(),
    // because for an UntilClose body it means success.
    if (error == QAbstractSocket::RemoteHostClosedError) {
        onDisconnected();
        return;
    }
    // The text is read before finish() aborts the socket.
    failConnection(m_socket->errorString());
}

void PrinterHttpExchange::failTimeout(const QString &message, std::chrono::milliseconds limit)
{
    if (m_done)
        return;
    m_error = std::make_exception_ptr(shell::TimeoutError(message, limit));
    finish();
}

// Records the failure with the request URL and ends the exchange. Once m_done is set, later
// failures are ignored, so the first outcome stands.
void PrinterHttpExchange::failConnection(const QString &message)
{
    if (m_done)
        return;
    m_error = std::make_exception_ptr(shell::TransportError(message, m_url.toString()));
    finish();
}

void PrinterHttpExchange::succeed()
{
    if (m_done)
        return;
    finish();
}

// The common end of success and failure. m_done is set and the slots are disconnected before
// abort(), so signals raised by the abort cannot re-enter the state machine.
void PrinterHttpExchange::finish()
{
    m_done = true;
    for (QTimer *timer : {m_connectTimer, m_openTimer, m_headTimer, m_bodyTimer})
        timer->stop();
    // Closed forcibly whatever happened: the request is over either way.
    m_socket->disconnect(this);
    m_socket->abort();
    // Queued so that the waiting coroutine resumes after the current socket or timer handler has
    // returned. If this object is destroyed first, Qt drops the call.
    QMetaObject::invokeMethod(
        this, [this] { emit finished(); }, Qt::QueuedConnection);
}

} // namespace devices

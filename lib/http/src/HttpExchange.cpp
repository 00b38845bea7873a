#include "HttpExchange.h"

#include <errors/Errors.h>

#include <QNetworkProxy>
#include <QSslSocket>

namespace http {

namespace {
int defaultPort(const QUrl &url)
{
    return url.scheme() == QLatin1String("https") ? 443 : 80;
}

const QString kMalformed = QStringLiteral("%1 sent a malformed HTTP reply");
const QString kTooLarge = QStringLiteral("The reply from %1 is too large");
const QString kOverlongHead = QStringLiteral("%1 sent an over-long HTTP header");

// Framing and connection headers are the client's own; a caller's copy would contradict them.
bool isOwnHeader(const QByteArray &name)
{
    static const QByteArray own[] = {"host", "content-length", "connection", "transfer-encoding",
                                     "keep-alive", "upgrade", "te", "trailer"};
    const QByteArray lower = name.toLower();
    for (const QByteArray &o : own)
        if (lower == o)
            return true;
    return false;
}

bool isToken(const QByteArray &text)
{
    if (text.isEmpty())
        return false;
    for (const char c : text) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                        QByteArrayView("!#$%&'*+-.^_`|~").contains(c);
        if (!ok)
            return false;
    }
    return true;
}

bool isFieldValue(const QByteArray &text)
{
    for (const char c : text)
        if (c == '\r' || c == '\n' || c == '\0')
            return false;
    return true;
}

// The request head. A method or header that would break the message framing is refused before
// anything is sent: such text can only come from a fault, and sending it could smuggle a
// second request.
QByteArray requestHead(const HttpRequest &request, bool keepAlive)
{
    if (!isToken(request.method))
        throw std::invalid_argument("HTTP method is not a token");
    const QUrl &url = request.url;
    QString host = url.host(QUrl::FullyEncoded);
    if (host.contains(QLatin1Char(':')))
        host = QLatin1Char('[') + host + QLatin1Char(']');
    if (url.port() != -1)
        host += QLatin1Char(':') + QString::number(url.port());
    QByteArray target = url.path(QUrl::FullyEncoded).toUtf8();
    if (target.isEmpty())
        target = "/";
    if (url.hasQuery())
        target += '?' + url.query(QUrl::FullyEncoded).toUtf8();

    QByteArray head = request.method + ' ' + target + " HTTP/1.1\r\n";
    head += "Host: " + host.toUtf8() + "\r\n";
    for (const auto &[name, value] : request.headers) {
        if (!isToken(name) || !isFieldValue(value))
            throw std::invalid_argument("HTTP header name or value is malformed");
        if (!isOwnHeader(name))
            head += name + ": " + value + "\r\n";
    }
    const bool bodyExpected =
        request.method == "POST" || request.method == "PUT" || request.method == "PATCH";
    if (!request.body.isEmpty() || bodyExpected)
        head += "Content-Length: " + QByteArray::number(request.body.size()) + "\r\n";
    if (!keepAlive)
        head += "Connection: close\r\n";
    head += "\r\n";
    return head;
}
} // namespace

HttpExchange::HttpExchange(HttpRequest request, const HttpClientOptions &options,
                           std::optional<HeaderDeadline> deadline)
    : m_request(std::move(request)), m_options(options), m_deadline(deadline)
{
}

HttpExchange::~HttpExchange()
{
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
    }
}

QString HttpExchange::endpoint() const
{
    const QUrl &url = m_request.url;
    const QString host = url.host();
    const QString shown =
        host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QLatin1Char(']') : host;
    return shown + QLatin1Char(':') + QString::number(url.port(defaultPort(url)));
}

QTimer *HttpExchange::phaseTimer(std::chrono::milliseconds limit, QString message)
{
    if (limit.count() <= 0)
        return nullptr;
    auto *timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setInterval(limit);
    connect(timer, &QTimer::timeout, this,
            [this, limit, message = std::move(message)] { failTimeout(message, limit); });
    return timer;
}

void HttpExchange::start(QSslSocket *reused)
{
    const QUrl &url = m_request.url;
    const QString where = endpoint();
    m_connectTimer = phaseTimer(m_options.connectTimeout,
                                QStringLiteral("Couldn't connect to %1").arg(where));
    m_openTimer = phaseTimer(m_options.openTimeout,
                             QStringLiteral("Couldn't open the request to %1").arg(where));
    m_headTimer =
        phaseTimer(m_options.responseHeadTimeout, QStringLiteral("No reply from %1").arg(where));
    m_bodyTimer = phaseTimer(m_options.responseBodyTimeout,
                             QStringLiteral("The reply from %1 did not arrive in full").arg(where));
    if (m_deadline) {
        m_deadlineTimer = new QTimer(this);
        m_deadlineTimer->setSingleShot(true);
        m_deadlineTimer->setInterval(std::max(m_deadline->remaining, std::chrono::milliseconds(0)));
        const auto limit = m_deadline->limit;
        connect(m_deadlineTimer, &QTimer::timeout, this, [this, limit] {
            failTimeout(QStringLiteral("No response from %1").arg(m_request.url.toString()), limit);
        });
        m_deadlineTimer->start();
    }

    const bool https = url.scheme() == QLatin1String("https");
    if ((!https && url.scheme() != QLatin1String("http")) || url.host().isEmpty()) {
        delete reused;
        failConnection(QStringLiteral("Unsupported URL"));
        return;
    }
    try {
        m_head = requestHead(m_request, m_options.keepAlive);
    } catch (...) {
        delete reused;
        m_error = std::current_exception();
        finish();
        return;
    }

    m_reused = reused != nullptr;
    m_socket = reused ? reused : new QSslSocket();
    m_socket->setParent(this);
    if (m_options.bypassProxy)
        m_socket->setProxy(QNetworkProxy::NoProxy);
    connect(m_socket, &QSslSocket::readyRead, this, &HttpExchange::onReadyRead);
    connect(m_socket, &QSslSocket::disconnected, this, &HttpExchange::onDisconnected);
    connect(m_socket, &QSslSocket::errorOccurred, this, &HttpExchange::onSocketError);

    if (m_reused) {
        onOpened();
        return;
    }
    connect(m_socket, &QSslSocket::connected, this, &HttpExchange::onConnected);
    connect(m_socket, &QSslSocket::encrypted, this, &HttpExchange::onOpened);
    for (QTimer *timer : {m_connectTimer, m_openTimer})
        if (timer)
            timer->start();
    const auto port = quint16(url.port(defaultPort(url)));
    // The certificate and host name are checked as QSslSocket does by default; no exceptions.
    if (https)
        m_socket->connectToHostEncrypted(url.host(), port);
    else
        m_socket->connectToHost(url.host(), port);
}

void HttpExchange::onConnected()
{
    if (m_done)
        return;
    if (m_connectTimer)
        m_connectTimer->stop();
    if (m_request.url.scheme() != QLatin1String("https"))
        onOpened();
}

void HttpExchange::onOpened()
{
    if (m_done)
        return;
    if (m_openTimer)
        m_openTimer->stop();
    if (m_headTimer)
        m_headTimer->start();
    m_socket->write(m_head);
    m_socket->write(m_request.body);
}

void HttpExchange::onReadyRead()
{
    if (!m_done)
        readIncoming();
}

void HttpExchange::readIncoming()
{
    const QByteArray bytes = m_socket->readAll();
    m_anyByte = m_anyByte || !bytes.isEmpty();
    m_buffer += bytes;
    if (!m_headDone)
        parseHead();
    if (m_headDone && !m_done)
        parseBody();
}

bool HttpExchange::readHeadLines(const QList<QByteArray> &lines)
{
    bool chunked = false;
    bool closes = false;
    std::optional<qint64> contentLength;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon).trimmed();
        const QByteArray value = line.mid(colon + 1).trimmed();
        m_response.headers.append({name, value});
        const QByteArray lower = name.toLower();
        if (lower == "transfer-encoding" && value.toLower().contains("chunked")) {
            chunked = true;
        } else if (lower == "content-length") {
            bool ok = false;
            const qint64 n = value.toLongLong(&ok);
            if (!ok || n < 0 || (contentLength && *contentLength != n)) {
                failConnection(kMalformed.arg(endpoint()));
                return false;
            }
            contentLength = n;
        } else if (lower == "connection" && value.toLower().contains("close")) {
            closes = true;
        }
    }
    const int status = m_response.status;
    if (m_request.method == "HEAD" || status == 204 || status == 304)
        m_framing = Framing::None;
    else if (chunked)
        m_framing = Framing::Chunked;
    else if (contentLength)
        m_framing = Framing::Length;
    else
        m_framing = Framing::UntilClose;
    if (m_framing == Framing::Length) {
        if (*contentLength > m_options.maxBodyBytes) {
            failConnection(kTooLarge.arg(endpoint()));
            return false;
        }
        m_remaining = *contentLength;
    }
    m_keepAlive = m_options.keepAlive && !closes && lines.first().startsWith("HTTP/1.1") &&
                  m_framing != Framing::UntilClose;
    return true;
}

void HttpExchange::parseHead()
{
    while (!m_headDone && !m_done) {
        const qsizetype end = m_buffer.indexOf("\r\n\r\n");
        if (end < 0 || end > m_options.maxHeadBytes) {
            if (end > m_options.maxHeadBytes || m_buffer.size() > m_options.maxHeadBytes)
                failConnection(kOverlongHead.arg(endpoint()));
            return;
        }
        const QList<QByteArray> lines = m_buffer.left(end).split('\n');
        m_buffer.remove(0, end + 4);

        // Status line: HTTP/1.x <code> <reason>
        const QByteArray statusLine = lines.first().trimmed();
        const QList<QByteArray> parts = statusLine.split(' ');
        bool ok = false;
        const int status = parts.size() >= 2 ? parts[1].toInt(&ok) : 0;
        if (!statusLine.startsWith("HTTP/1.") || !ok || status < 100 || status > 999) {
            failConnection(kMalformed.arg(endpoint()));
            return;
        }
        if (status < 200) // an interim answer such as 100 Continue; the real one follows
            continue;

        m_response.status = status;
        if (!readHeadLines(lines))
            return;
        m_headDone = true;
        for (QTimer *timer : {m_headTimer, m_deadlineTimer})
            if (timer)
                timer->stop();
        if (m_bodyTimer)
            m_bodyTimer->start();
    }
}

void HttpExchange::appendBody(const QByteArray &bytes)
{
    if (m_response.body.size() + bytes.size() > m_options.maxBodyBytes) {
        failConnection(kTooLarge.arg(endpoint()));
        return;
    }
    m_response.body += bytes;
}

void HttpExchange::parseBody()
{
    switch (m_framing) {
    case Framing::None:
        succeed();
        return;
    case Framing::Length: {
        const QByteArray part = m_buffer.left(m_remaining);
        m_buffer.remove(0, part.size());
        m_remaining -= part.size();
        appendBody(part);
        if (!m_done && m_remaining == 0)
            succeed();
        return;
    }
    case Framing::UntilClose:
        appendBody(m_buffer);
        m_buffer.clear();
        return;
    case Framing::Chunked:
        if (parseChunks() && !m_done)
            succeed();
        return;
    }
}

bool HttpExchange::parseChunks()
{
    while (!m_done) {
        switch (m_chunkState) {
        case ChunkState::Size:
        case ChunkState::Trailer: {
            const qsizetype eol = m_buffer.indexOf("\r\n");
            if (eol < 0) {
                if (m_buffer.size() > 4096)
                    failConnection(kMalformed.arg(endpoint()));
                return false;
            }
            const QByteArray line = m_buffer.left(eol);
            m_buffer.remove(0, eol + 2);
            if (m_chunkState == ChunkState::Trailer) {
                if (line.isEmpty())
                    return true;
                continue;
            }
            QByteArray sizeText = line;
            const qsizetype extension = sizeText.indexOf(';');
            if (extension >= 0)
                sizeText.truncate(extension);
            bool ok = false;
            const qint64 size = sizeText.trimmed().toLongLong(&ok, 16);
            if (!ok || size < 0) {
                failConnection(kMalformed.arg(endpoint()));
                return false;
            }
            if (size > m_options.maxBodyBytes) {
                failConnection(kTooLarge.arg(endpoint()));
                return false;
            }
            m_remaining = size;
            m_chunkState = size == 0 ? ChunkState::Trailer : ChunkState::Data;
            break;
        }
        case ChunkState::Data: {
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
            if (m_buffer.size() < 2)
                return false;
            if (!m_buffer.startsWith("\r\n")) {
                failConnection(kMalformed.arg(endpoint()));
                return false;
            }
            m_buffer.remove(0, 2);
            m_chunkState = ChunkState::Size;
            break;
        }
    }
    return false;
}

void HttpExchange::onDisconnected()
{
    if (m_done)
        return;
    readIncoming();
    if (m_done)
        return;
    if (!m_headDone)
        connectionEnded(QStringLiteral("%1 closed the connection without replying").arg(endpoint()));
    else if (m_framing == Framing::UntilClose)
        succeed();
    else
        failConnection(QStringLiteral("%1 closed the connection before the reply was "
                                      "complete")
                           .arg(endpoint()));
}

void HttpExchange::onSocketError(QAbstractSocket::SocketError error)
{
    if (m_done)
        return;
    if (error == QAbstractSocket::RemoteHostClosedError) {
        onDisconnected();
        return;
    }
    if (!m_headDone)
        connectionEnded(m_socket->errorString());
    else
        failConnection(m_socket->errorString());
}

void HttpExchange::connectionEnded(const QString &message)
{
    // A reused connection that the server had already given up: nothing of the answer came.
    m_reusedDead = m_reused && !m_anyByte;
    failConnection(message);
}

void HttpExchange::failTimeout(const QString &message, std::chrono::milliseconds limit)
{
    if (m_done)
        return;
    m_error = std::make_exception_ptr(errors::TimeoutError(message, limit));
    finish();
}

void HttpExchange::failConnection(const QString &message)
{
    if (m_done)
        return;
    m_error = std::make_exception_ptr(errors::TransportError(message, m_request.url.toString()));
    finish();
}

void HttpExchange::succeed()
{
    if (m_done)
        return;
    finish();
}

void HttpExchange::finish()
{
    m_done = true;
    for (QTimer *timer : {m_connectTimer, m_openTimer, m_headTimer, m_bodyTimer, m_deadlineTimer})
        if (timer)
            timer->stop();
    if (m_socket) {
        m_socket->disconnect(this);
        // Bytes beyond the answer mean the server and we disagree about the framing.
        const bool reusable = !m_error && m_keepAlive && m_buffer.isEmpty() &&
                              m_socket->bytesAvailable() == 0 &&
                              m_socket->state() == QAbstractSocket::ConnectedState;
        if (!reusable)
            m_socket->abort();
    }
    QMetaObject::invokeMethod(
        this, [this] { emit finished(); }, Qt::QueuedConnection);
}

QSslSocket *HttpExchange::takeReusableConnection()
{
    if (!m_socket || m_error || m_socket->state() != QAbstractSocket::ConnectedState)
        return nullptr;
    QSslSocket *socket = m_socket;
    m_socket = nullptr;
    socket->setParent(nullptr);
    return socket;
}

} // namespace http

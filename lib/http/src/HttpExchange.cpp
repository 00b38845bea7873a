/*
 * Drives one request over one socket, from signal to signal. start() builds the timers and the
 * head, then connects or adopts an open socket; onOpened() writes the request, and readIncoming()
 * feeds the reader until settle() sees a final outcome. Success, time-out and failure all end in
 * finish(), which sets m_done. The socket and timer handlers test that flag first, so the first
 * ending wins and later signals change nothing.
 */
#include "HttpExchange.h"

#include <errors/Errors.h>

#include <QNetworkProxy>
#include <QSslSocket>

namespace http {

namespace {
constexpr qint64 kReadPiece = 64 * 1024;
} // namespace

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
    // Entries must be lower case, because the name is lowered before comparing. requestHead()
    // leaves out a matching header without an error.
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
    // An empty name is refused, as is one with a space, colon, line break or byte above 127.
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
    // A CR or LF would end the header line early and turn the rest into a new one. An empty value
    // passes.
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
    // QUrl gives -1 when the URL names no port; the Host header then omits it too.
    if (url.port() != -1)
        host += QLatin1Char(':') + QString::number(url.port());
    // A URL with a query but no path still needs a slash: a bare host with ?x=1 is requested as
    // /?x=1. The fragment is not sent.
    QByteArray target = url.path(QUrl::FullyEncoded).toUtf8();
    if (target.isEmpty())
        target = "/";
    if (url.hasQuery())
        target += '?' + url.query(QUrl::FullyEncoded).toUtf8();

    QByteArray head = request.method + ' ' + target + " HTTP/1.1\r\n";
    head += "Host: " + host.toUtf8() + "\r\n";
    for (const auto &[name, value] : request.headers) {
        // Checked before the own-header test, so a malformed value throws even for a header that
        // would be left out.
        if (!isToken(name) || !isFieldValue(value))
            throw std::invalid_argument("HTTP header name or value is malformed");
        if (!isOwnHeader(name))
            head += name + ": " + value + "\r\n";
    }
    // An empty POST, PUT or PATCH still says Content-Length: 0, so the server knows that no body
    // follows. An empty GET sends no length at all.
    const bool bodyExpected =
        request.method == "POST" || request.method == "PUT" || request.method == "PATCH";
    if (!request.body.isEmpty() || bodyExpected)
        head += "Content-Length: " + QByteArray::number(request.body.size()) + "\r\n";
    // HTTP/1.1 connections persist by default, so only the wish to close has to be stated.
    if (!keepAlive)
        head += "Connection: close\r\n";
    head += "\r\n";
    return head;
}
} // namespace

// m_request is declared before m_reader and so is initialised first; the reader's method and sink
// come from the member, not from the moved-from parameter. Keep that order in the class.
HttpExchange::HttpExchange(HttpRequest request, const HttpClientOptions &options,
                           std::optional<HeaderDeadline> deadline)
    : m_request(std::move(request)), m_options(options), m_deadline(deadline),
      m_reader(m_request.method, options, m_request.bodySink)
{
}

HttpExchange::~HttpExchange()
{
    // Disconnecting first keeps abort() from calling slots on an object that is being destroyed.
    // The socket itself is a child and is deleted with it.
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

// Builds a single-shot timer without starting it; each phase starts its own. A limit of zero or
// less gives null, which is why each use of a phase timer tests the pointer.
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
        // Time already spent can push the remainder below zero: 5200 ms used of 5000 leaves -200,
        // which becomes 0 and fires on the next turn of the event loop. The error still quotes the
        // full 5000.
        m_deadlineTimer->setInterval(std::max(m_deadline->remaining, std::chrono::milliseconds(0)));
        const auto limit = m_deadline->limit;
        connect(m_deadlineTimer, &QTimer::timeout, this, [this, limit] {
            failTimeout(QStringLiteral("No response from %1").arg(m_request.url.toString()), limit);
        });
        m_deadlineTimer->start();
    }

    const bool https = url.scheme() == QLatin1String("https");
    if ((!https && url.scheme() != QLatin1String("http")) || url.host().isEmpty()) {
        // The connection was handed over with the call but is not yet in m_socket, so an early
        // exit has to delete it here.
        delete reused;
        failConnection(QStringLiteral("Unsupported URL"));
        return;
    }
    // The exception from a bad method or header is stored, not thrown from start(), so the caller
    // learns of it through finished() and error() like other failures.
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

    // A reused connection is already connected and, for https, encrypted. The connect and open
    // timers therefore never start, and the request is written at once.
    if (m_reused) {
        onOpened();
        return;
    }
    connect(m_socket, &QSslSocket::connected, this, &HttpExchange::onConnected);
    connect(m_socket, &QSslSocket::encrypted, this, &HttpExchange::onOpened);
    // Both timers start together and overlap. With limits of 5 s and 8 s, a connection made after
    // 3 s leaves 5 s for the TLS handshake.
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
    // Plain http is ready as soon as TCP connects; https waits for encrypted, which calls
    // onOpened() itself.
    if (m_request.url.scheme() != QLatin1String("https"))
        onOpened();
}

void HttpExchange::onOpened()
{
    if (m_done)
        return;
    if (m_openTimer)
        m_openTimer->stop();
    // The wait for the head counts from here, when the request is handed to the socket's buffer,
    // not from when the last byte leaves.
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
    // In pieces, so that a large body passes through (into its sink, or onto the body) without a
    // second whole copy of what the socket holds.
    do {
        const QByteArray bytes = m_socket->read(kReadPiece);
        // Any byte counts, even part of a status line or an interim 1xx answer: after that the
        // reused connection no longer passes as dead.
        m_anyByte = m_anyByte || !bytes.isEmpty();
        const bool headBefore = m_reader.headDone();
        const HttpResponseReader::Outcome outcome = m_reader.feed(bytes);
        // True for the one piece that completes the head. The body timer starts before settle(),
        // so that when the same piece also completes the body, finish() stops it again.
        if (!headBefore && m_reader.headDone()) {
            for (QTimer *timer : {m_headTimer, m_deadlineTimer})
                if (timer)
                    timer->stop();
            if (m_bodyTimer)
                m_bodyTimer->start();
        }
        settle(outcome);
    } while (!m_done && m_socket->bytesAvailable() > 0);
}

void HttpExchange::settle(HttpResponseReader::Outcome outcome)
{
    switch (outcome) {
    case HttpResponseReader::Outcome::needMore:
        return;
    case HttpResponseReader::Outcome::complete:
        // Only the response is moved out; the reader keeps its keep-alive flag and leftover bytes,
        // which finish() still consults.
        m_response = m_reader.takeResponse();
        succeed();
        return;
    case HttpResponseReader::Outcome::malformed:
        failConnection(kMalformed.arg(endpoint()));
        return;
    case HttpResponseReader::Outcome::tooLarge:
        failConnection(kTooLarge.arg(endpoint()));
        return;
    case HttpResponseReader::Outcome::overlongHead:
        failConnection(kOverlongHead.arg(endpoint()));
        return;
    case HttpResponseReader::Outcome::sinkFailed:
        failConnection(QStringLiteral("Couldn't keep the reply from %1: %2")
                           .arg(endpoint(), m_request.bodySink->errorString()));
        return;
    }
}

void HttpExchange::onDisconnected()
{
    if (m_done)
        return;
    // The last bytes may still sit in the socket's buffer when the close is reported, and they can
    // complete the answer. Only what is unfinished after this read is judged by the close: no head
    // is a failure, a body framed by the close is complete, and any other body was cut short.
    readIncoming();
    if (m_done)
        return;
    if (!m_reader.headDone())
        connectionEnded(QStringLiteral("%1 closed the connection without replying").arg(endpoint()));
    else if (m_reader.endOfStream() == HttpResponseReader::Outcome::complete)
        settle(HttpResponseReader::Outcome::complete);
    else
        failConnection(QStringLiteral("%1 closed the connection before the reply was "
                                      "complete")
                           .arg(endpoint()));
}

void HttpExchange::onSocketError(QAbstractSocket::SocketError error)
{
    if (m_done)
        return;
    // Qt reports a close by the peer as an error and then as disconnected. The first report
    // settles the exchange, and the second finds m_done set.
    if (error == QAbstractSocket::RemoteHostClosedError) {
        onDisconnected();
        return;
    }
    // Once the head is in, bytes have arrived, so the dead-connection case needs testing only
    // before it.
    if (!m_reader.headDone())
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
    // Success is simply m_error left null.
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
        // Must come before abort(), whose disconnected signal would otherwise come back into this
        // object.
        m_socket->disconnect(this);
        // Bytes beyond the answer mean the server and we disagree about the framing.
        const bool reusable = !m_error && m_reader.keepAlive() && !m_reader.hasLeftover() &&
                              m_socket->bytesAvailable() == 0 &&
                              m_socket->state() == QAbstractSocket::ConnectedState;
        // The abort also carries the verdict: takeReusableConnection() looks at the socket's
        // state, so an aborted one is not handed out.
        if (!reusable)
            m_socket->abort();
    }
    // Queued with this object as context, so the call is dropped if the exchange is deleted first.
    QMetaObject::invokeMethod(
        this, [this] { emit finished(); }, Qt::QueuedConnection);
}

QSslSocket *HttpExchange::takeReusableConnection()
{
    // Meant for after finished(). The state is tested again because the server may have closed the
    // connection since finish() ran.
    if (!m_socket || m_error || m_socket->state() != QAbstractSocket::ConnectedState)
        return nullptr;
    QSslSocket *socket = m_socket;
    // With the pointer cleared and the parent removed, the destructor leaves the socket alone.
    m_socket = nullptr;
    socket->setParent(nullptr);
    return socket;
}

} // namespace http

/*
 * Answers HTTP requests on a loopback port in place of Google Drive and Sheets, with failures
 * injected on demand. Bytes gather per socket until onReadyRead has a whole request; process
 * records it and takes a matching fault, dispatch hands it to the Drive or Sheets fake, and reply
 * writes the answer. A connection serves one request at a time: its busy flag holds later bytes in
 * the buffer until the answer is written. Faults are used up as requests match them, so their
 * order in the list matters.
 */
#include "fakegoogle/FakeGoogleServer.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <stdexcept>

namespace fakegoogle {

namespace {

QString reason(int status)
{
    switch (status) {
    case 200: return QStringLiteral("OK");
    case 204: return QStringLiteral("No Content");
    case 400: return QStringLiteral("Bad Request");
    case 401: return QStringLiteral("Unauthorized");
    case 403: return QStringLiteral("Forbidden");
    case 404: return QStringLiteral("Not Found");
    case 429: return QStringLiteral("Too Many Requests");
    case 500: return QStringLiteral("Internal Server Error");
    case 503: return QStringLiteral("Service Unavailable");
    default: return QStringLiteral("Status");
    }
}

// Splits "a=1&b=%27x%27" into decoded pairs ("+" is a space, as forms write it).
QList<QPair<QString, QString>> parseQuery(const QByteArray &query)
{
    QList<QPair<QString, QString>> items;
    for (const QByteArray &part : query.split('&')) {
        if (part.isEmpty())
            continue;
        const qsizetype eq = part.indexOf('=');
        // A part without "=" becomes a key with an empty value, so a bare flag is still found by
        // hasQuery.
        QByteArray key = eq < 0 ? part : part.left(eq);
        QByteArray value = eq < 0 ? QByteArray() : part.mid(eq + 1);
        // Plus signs are replaced before percent-decoding, so an encoded plus survives: "a%2Bb+c"
        // becomes "a+b c".
        key.replace('+', ' ');
        value.replace('+', ' ');
        items.append({QUrl::fromPercentEncoding(key), QUrl::fromPercentEncoding(value)});
    }
    return items;
}

} // namespace

FakeGoogleServer::FakeGoogleServer(const QString &descriptionDir, QObject *parent)
    : QObject(parent), m_sheets(m_drive)
{
    if (!descriptionDir.isEmpty())
        m_checker = std::make_unique<DiscoveryChecker>(
            QStringList{descriptionDir + QStringLiteral("/drive-v3.json"),
                        descriptionDir + QStringLiteral("/sheets-v4.json")});
    connect(&m_server, &QTcpServer::newConnection, this, &FakeGoogleServer::onNewConnection);
    // Port 0 lets the system pick a free port, which rootUrl then reports.
    if (!m_server.listen(QHostAddress::LocalHost, 0))
        throw std::runtime_error("the fake Google server cannot listen on 127.0.0.1");
}

FakeGoogleServer::~FakeGoogleServer()
{
    m_server.close();
    for (auto it = m_connections.begin(); it != m_connections.end(); ++it) {
        // Signals are cut first: abort() emits disconnected, whose handler would remove the socket
        // from m_connections while this loop walks it.
        it.key()->disconnect(this);
        it.key()->abort();
        it.key()->deleteLater();
    }
}

QString FakeGoogleServer::rootUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1/").arg(m_server.serverPort());
}

void FakeGoogleServer::addFault(const Fault &fault)
{
    m_faults.append(fault);
}

void FakeGoogleServer::clearFaults()
{
    m_faults.clear();
}

QString FakeGoogleServer::methodIdOf(const FakeRequest &request) const
{
    return m_checker ? m_checker->methodIdOf(request) : QString();
}

// Without a description folder there is no checker and each request has an empty id, so a named
// method counts 0.
int FakeGoogleServer::countOf(const QString &methodId) const
{
    int count = 0;
    for (const auto &request : m_requests)
        if (methodIdOf(request) == methodId)
            ++count;
    return count;
}

void FakeGoogleServer::onNewConnection()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        m_connections.insert(socket, Connection());
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_connections.remove(socket);
            socket->deleteLater();
        });
    }
}

void FakeGoogleServer::onReadyRead(QTcpSocket *socket)
{
    auto it = m_connections.find(socket);
    if (it == m_connections.end())
        return;
    it->buffer += socket->readAll();
    if (it->busy)
        return;
    // A request may arrive in pieces. Nothing leaves the buffer until header and body are
    // complete, so the header is parsed afresh on each call.
    const qsizetype headerEnd = it->buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return;
    const QList<QByteArray> lines = it->buffer.left(headerEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    FakeRequest request;
    request.method = requestLine.value(0);
    const QByteArray target = requestLine.value(1);
    qsizetype length = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon).trimmed();
        const QByteArray value = line.mid(colon + 1).trimmed();
        request.headers.append({name, value});
        if (name.compare("Content-Length", Qt::CaseInsensitive) == 0)
            length = value.toLongLong();
    }
    // The 4 is the blank line's "\r\n\r\n". With headerEnd 100 and Content-Length 20, 124 bytes
    // must be there; without that header the body is empty.
    if (it->buffer.size() < headerEnd + 4 + length)
        return;
    request.body = it->buffer.mid(headerEnd + 4, length);
    it->buffer.remove(0, headerEnd + 4 + length);
    const qsizetype question = target.indexOf('?');
    request.path = QString::fromLatin1(question < 0 ? target : target.left(question));
    // The slash goes but percent-encoding stays, since FakeSheets::handle needs it to split the
    // path.
    if (request.path.startsWith(QLatin1Char('/')))
        request.path = request.path.mid(1);
    if (question >= 0)
        request.query = parseQuery(target.mid(question + 1));
    // Set before process(), which may finish at once and clear it again.
    it->busy = true;
    process(socket, std::move(request));
}

// The first matching fault in the list wins. With skip 1 and count 2, one matching request passes,
// the next two fail and the fault is removed. A request that uses up a skip can still be hit by a
// later fault.
std::optional<Fault> FakeGoogleServer::takeFault(const FakeRequest &request)
{
    for (qsizetype i = 0; i < m_faults.size(); ++i) {
        Fault &fault = m_faults[i];
        if (!fault.method.isEmpty() && fault.method != request.method)
            continue;
        if (!fault.pathContains.isEmpty() && !request.path.contains(fault.pathContains))
            continue;
        if (fault.writesOnly && request.method == "GET")
            continue;
        if (!fault.bodyContains.isEmpty() && !request.body.contains(fault.bodyContains))
            continue;
        if (fault.skip > 0) {
            --fault.skip;
            continue;
        }
        // Copied before removeAt, which would leave the reference dangling.
        const Fault taken = fault;
        if (--fault.count <= 0)
            m_faults.removeAt(i);
        return taken;
    }
    return std::nullopt;
}

void FakeGoogleServer::process(QTcpSocket *socket, FakeRequest request)
{
    // Recorded before the fault applies, so dropped and failed requests count too.
    m_requests.append(request);
    const std::optional<Fault> fault = takeFault(request);
    // The socket may be deleted while a delayed reply waits or during requestHandled. The guard is
    // then null and the reply is given up.
    QPointer<QTcpSocket> guard(socket);
    auto finish = [this, guard, request, fault]() {
        if (!guard)
            return;
        QTcpSocket *s = guard.data();
        if (fault && fault->dropBeforeReply) {
            s->abort();
            return;
        }
        FakeResponse response;
        // An injected status skips dispatch, so nothing is applied and requestHandled is not
        // emitted.
        if (fault && fault->status > 0) {
            response = FakeResponse::error(fault->status,
                                           QStringLiteral("Injected failure %1").arg(fault->status));
        } else {
            response = dispatch(request);
            Q_EMIT requestHandled(request);
            if (!guard)
                return;
        }
        // The change has been made, yet the client sees only a broken connection.
        if (fault && fault->applyThenDrop) {
            s->abort();
            return;
        }
        // The header still announces the full length, so the client can tell that the body was
        // cut.
        if (fault && fault->cutBodyAfter >= 0 && fault->cutBodyAfter < response.body.size()) {
            reply(s, response, fault->cutBodyAfter);
            s->disconnectFromHost();
            return;
        }
        reply(s, response);
        auto it = m_connections.find(s);
        if (it != m_connections.end()) {
            it->busy = false;
            // Requests sent ahead wait in the buffer. A zero timer, not a direct call, keeps a row
            // of them from nesting on the stack.
            if (!it->buffer.isEmpty())
                QTimer::singleShot(0, this, [this, guard] {
                    if (guard)
                        onReadyRead(guard.data());
                });
        }
    };
    if (fault && fault->latency.count() > 0)
        QTimer::singleShot(fault->latency, this, finish);
    else
        finish();
}

FakeResponse FakeGoogleServer::dispatch(const FakeRequest &request)
{
    if (m_checker) {
        const QStringList problems = m_checker->check(request);
        if (!problems.isEmpty()) {
            // Kept on record as well as answered, in case the client ignores the error.
            m_violations.append(problems);
            return FakeResponse::error(400, problems.join(QStringLiteral("; ")));
        }
    }
    const QString path = request.path;
    if (path.startsWith(QLatin1String("upload/drive/v3/")))
        return m_drive.handle(request, path.mid(16), true);
    if (path.startsWith(QLatin1String("drive/v3/")))
        return m_drive.handle(request, path.mid(9), false);
    // The rest keeps its slash: "v4/spreadsheets/abc" gives "/abc", and creating gives an empty
    // path.
    if (path.startsWith(QLatin1String("v4/spreadsheets")))
        return m_sheets.handle(request, path.mid(15));
    return FakeResponse::error(404, QStringLiteral("Not Found"));
}

void FakeGoogleServer::reply(QTcpSocket *socket, const FakeResponse &response,
                             qsizetype cutAfter)
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' '
                      + reason(response.status).toLatin1() + "\r\n";
    // In HTTP a 204 has no body, so type and length are left out.
    if (response.status != 204) {
        head += "Content-Type: " + response.contentType + "\r\n";
        head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    }
    head += "Connection: keep-alive\r\n\r\n";
    socket->write(head);
    if (response.status != 204)
        socket->write(cutAfter < 0 ? response.body : response.body.left(cutAfter));
}

} // namespace fakegoogle

#include "fakes/FakeNativeScanner.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

namespace fakes {

namespace {

void putLength(QByteArray &out, int n)
{
    out += char(n & 0xFF);
    out += char((n >> 8) & 0xFF);
}

const QStringList kResolutions{"100,100", "150,150", "200,200", "300,300", "600,600"};
const QStringList kModes{"CGRAY", "CCOLOR", "TEXT", "ERRDIF", "GRAY64"};

} // namespace

QByteArray nativeImageStream(const QList<QByteArray> &pages, int payloadSize, bool endOfJob)
{
    QByteArray out;
    const QByteArray header("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C", 12);
    for (const QByteArray &page : pages) {
        for (qsizetype at = 0; at < page.size(); at += payloadSize) {
            const QByteArray piece = page.mid(at, payloadSize);
            out += char(0x64);
            putLength(out, int(header.size()));
            out += header;
            putLength(out, int(piece.size()));
            out += piece;
        }
        out += char(0x82);
        putLength(out, 2);
        out += QByteArray("\x00\x00", 2);
    }
    if (endOfJob)
        out += char(0x80);
    return out;
}

QByteArray FakeNativeScanner::jpegOfSize(int size, char fill)
{
    QByteArray jpeg("\xFF\xD8", 2);
    while (jpeg.size() + 4 + 2 < size) {
        const int n = std::min(65533, size - int(jpeg.size()) - 6);
        jpeg += QByteArray("\xFF\xFE", 2); // comment segment
        putLength(jpeg, 0); // patched below (big-endian in JPEG)
        jpeg[jpeg.size() - 2] = char(((n + 2) >> 8) & 0xFF);
        jpeg[jpeg.size() - 1] = char((n + 2) & 0xFF);
        jpeg += QByteArray(n, fill);
    }
    jpeg += QByteArray("\xFF\xD9", 2);
    return jpeg;
}

FakeNativeScanner::FakeNativeScanner()
{
    script.pages = {jpegOfSize(5000, 'a'), jpegOfSize(40000, 'b')};
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            ++m_connections;
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QObject::destroyed, this, [this, socket] {
                m_buffers.remove(socket);
                m_stage.remove(socket);
            });
            if (m_connections <= script.refuseConnections) {
                socket->abort();
                socket->deleteLater();
                continue;
            }
            m_buffers.insert(socket, {});
            m_stage.insert(socket, 0);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
            socket->write(script.greeting);
        }
    });
}

FakeNativeScanner::~FakeNativeScanner()
{
    // The connections are children of the server, which outlives the tables below.
    for (QTcpSocket *socket : m_server.findChildren<QTcpSocket *>()) {
        QObject::disconnect(socket, nullptr, this, nullptr);
        delete socket;
    }
}

void FakeNativeScanner::refuse(QTcpSocket *socket, const QString &why)
{
    m_refusal = why;
    socket->disconnectFromHost();
}

void FakeNativeScanner::onReadyRead(QTcpSocket *socket)
{
    QByteArray &buffer = m_buffers[socket];
    buffer += socket->readAll();
    while (!buffer.isEmpty()) {
        if (quint8(buffer[0]) != 0x1B) {
            refuse(socket, QStringLiteral("frame does not start with ESC"));
            return;
        }
        const qsizetype end = buffer.indexOf(char(0x80));
        if (end < 0) {
            if (buffer.size() > 4096)
                refuse(socket, QStringLiteral("command frame too long"));
            return;
        }
        const QByteArray frame = buffer.left(end + 1);
        buffer.remove(0, end + 1);
        if (!handleFrame(socket, frame))
            return;
    }
}

bool FakeNativeScanner::handleFrame(QTcpSocket *socket, const QByteArray &frame)
{
    // ESC letter LF (param LF)* 0x80
    const QByteArray body = frame.mid(1, frame.size() - 2);
    if (!body.endsWith('\n') || body.size() < 2) {
        refuse(socket, QStringLiteral("malformed command frame"));
        return false;
    }
    QList<QByteArray> lines = body.chopped(1).split('\n');
    const QString letter = QString::fromLatin1(lines.takeFirst());
    QStringList params;
    for (const QByteArray &l : lines)
        params.append(QString::fromLatin1(l));
    m_commands.append(letter);
    m_parameters.append(params);

    const int stage = m_stage.value(socket);
    const QString expected = stage == 0 ? "Q" : stage == 1 ? "I" : stage == 2 ? "X" : "";
    if (letter != expected) {
        refuse(socket, QStringLiteral("command %1 out of order").arg(letter));
        return false;
    }
    auto value = [&](const QString &key) -> QString {
        for (const QString &p : params)
            if (p.startsWith(key + '='))
                return p.mid(key.size() + 1);
        return {};
    };
    if (letter == "I" || letter == "X") {
        if (!kResolutions.contains(value("R")) || !kModes.contains(value("M"))
            || value("D") != "SIN") {
            refuse(socket, QStringLiteral("unsupported %1 parameters: %2").arg(letter, params.join(' ')));
            return false;
        }
    }
    if (letter == "X") {
        const QStringList area = value("A").split(',');
        bool ok = area.size() == 4;
        QList<int> n;
        for (const QString &a : area) {
            bool good = false;
            n.append(a.toInt(&good));
            ok = ok && good;
        }
        if (!ok || n[0] < 0 || n[1] < 0 || n[2] > 2464 || n[3] > 3435 || n[2] <= n[0]
            || n[3] <= n[1] || value("C") != "JPEG") {
            refuse(socket, QStringLiteral("unsupported scan area or format: ") + params.join(' '));
            return false;
        }
    }
    m_stage[socket] = stage + 1;
    if (letter == "Q")
        socket->write(script.queryAnswer);
    else if (letter == "I")
        socket->write(script.inquiryAnswer);
    else
        stream(socket);
    return true;
}

void FakeNativeScanner::stream(QTcpSocket *socket)
{
    QByteArray bytes = script.rawStream ? *script.rawStream
                                        : nativeImageStream(script.pages, script.payloadSize,
                                                            script.endOfJob);
    bool cut = false;
    if (script.cutAfter && *script.cutAfter < bytes.size()) {
        bytes.truncate(*script.cutAfter);
        cut = true;
    }
    const bool close = script.closeAfterStream || cut;
    if (script.chunkSize <= 0) {
        socket->write(bytes);
        if (close)
            socket->disconnectFromHost();
        return;
    }
    // Piece by piece, one per event-loop turn, as a network would deliver them.
    QPointer<QTcpSocket> guard(socket);
    auto offset = std::make_shared<qsizetype>(0);
    auto step = std::make_shared<std::function<void()>>();
    const int size = script.chunkSize;
    std::weak_ptr<std::function<void()>> weakStep = step;
    *step = [guard, bytes, offset, weakStep, size, close] {
        if (!guard)
            return;
        guard->write(bytes.mid(*offset, size));
        guard->flush();
        *offset += size;
        if (*offset < bytes.size()) {
            // The pending call holds the step; nothing holds it once the stream is written.
            QTimer::singleShot(0, guard.data(), [next = weakStep.lock()] { (*next)(); });
        } else if (close) {
            guard->disconnectFromHost();
        }
    };
    (*step)();
}

} // namespace fakes

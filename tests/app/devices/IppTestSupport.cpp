#include "IppTestSupport.h"

#include <testsupport/RunTask.h>
#include <testsupport/TestPaths.h>

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTcpSocket>

namespace devicestest {

namespace {
// Keeps the low 16 bits only: 300 becomes 01 2c, but 70000 would become 11 70, which is 4464.
QByteArray be16(int v)
{
    QByteArray out(2, '\0');
    out[0] = char((v >> 8) & 0xFF);
    out[1] = char(v & 0xFF);
    return out;
}

QByteArray be32(qint32 v)
{
    // Converted to unsigned first so that the shifts work on the plain bit pattern; -2 comes out
    // as ff ff ff fe.
    const auto u = quint32(v);
    QByteArray out(4, '\0');
    for (int i = 0; i < 4; ++i)
        out[i] = char((u >> (24 - 8 * i)) & 0xFF);
    return out;
}

// char may be signed, and a length byte such as 0xC8 would then count as -56 in the sums of the
// parser.
quint8 at(const QByteArray &b, qsizetype i)
{
    return quint8(b[i]);
}
} // namespace

IppReplyBuilder::IppReplyBuilder(int status, qint32 requestId)
{
    m_bytes += char(0x01);
    m_bytes += char(0x01);
    m_bytes += be16(status);
    m_bytes += be32(requestId);
}

IppReplyBuilder &IppReplyBuilder::group(quint8 delimiterTag)
{
    m_bytes += char(delimiterTag);
    return *this;
}

// Writes what it is given without checking it, so tests can build replies that break the rules. An
// empty name gives a name length of 0, which marks a further value of the attribute before. Name
// and value must each stay within 65535 bytes for the lengths to be right.
IppReplyBuilder &IppReplyBuilder::attribute(quint8 tag, const QByteArray &name,
                                            const QByteArray &value)
{
    m_bytes += char(tag);
    m_bytes += be16(int(name.size()));
    m_bytes += name;
    m_bytes += be16(int(value.size()));
    m_bytes += value;
    return *this;
}

IppReplyBuilder &IppReplyBuilder::text(quint8 tag, const QByteArray &name, const QString &value)
{
    return attribute(tag, name, value.toUtf8());
}

IppReplyBuilder &IppReplyBuilder::integer(const QByteArray &name, qint32 value)
{
    return attribute(0x21, name, be32(value));
}

// Returns a copy with the end tag added and leaves the builder as it was; bytes() serves the tests
// that want a reply without that tag.
QByteArray IppReplyBuilder::end() const
{
    return m_bytes + char(0x03);
}

// Returns the first match. An absent attribute and an empty one look the same here, so a test that
// cares has to look at names().
QByteArray IppRequestView::value(const QByteArray &name) const
{
    for (const Attribute &a : attributes)
        if (a.name == name)
            return a.value;
    return {};
}

QList<QByteArray> IppRequestView::names() const
{
    QList<QByteArray> out;
    for (const Attribute &a : attributes)
        out.append(a.name);
    return out;
}

// Reads as far as the data allows and never throws. On truncated input it returns what it has so
// far with wellFormed unset, so callers check that flag first; nothing but the end tag sets it.
IppRequestView parseIppRequest(const QByteArray &b)
{
    IppRequestView view;
    // Eight bytes of header and at least the end tag.
    if (b.size() < 9)
        return view;
    view.versionMajor = at(b, 0);
    view.versionMinor = at(b, 1);
    view.operationId = at(b, 2) * 256 + at(b, 3);
    // Each byte is widened to quint32 before the shift, as a byte of 0x80 or more shifted by 24
    // would not fit in an int.
    view.requestId = qint32((quint32(at(b, 4)) << 24) | (quint32(at(b, 5)) << 16) |
                            (quint32(at(b, 6)) << 8) | quint32(at(b, 7)));
    qsizetype p = 8;
    quint8 group = 0;
    while (p < b.size()) {
        const quint8 tag = at(b, p);
        // Has to come before the test for group tags, because 0x03 lies in that range as well.
        // Everything after it is the document, even bytes that look like tags.
        if (tag == 0x03) {
            view.document = b.mid(p + 1);
            view.wellFormed = true;
            return view;
        }
        if (tag <= 0x0F) {
            group = tag;
            ++p;
            continue;
        }
        if (p + 3 > b.size())
            return view;
        const int nameLength = at(b, p + 1) * 256 + at(b, p + 2);
        // With "job-name" at p = 9, the name length 8 puts valueAt at 20. A nine-byte value then
        // ends at 31, where the next tag is read. Each length is checked against the buffer before
        // the bytes it covers are used.
        const qsizetype valueAt = p + 3 + nameLength;
        if (valueAt + 2 > b.size())
            return view;
        const int valueLength = at(b, valueAt) * 256 + at(b, valueAt + 1);
        if (valueAt + 2 + valueLength > b.size())
            return view;
        view.attributes.append(
            {group, tag, b.mid(p + 3, nameLength), b.mid(valueAt + 2, valueLength)});
        p = valueAt + 2 + valueLength;
    }
    return view;
}

FakePrinterServer::FakePrinterServer(Responder responder) : m_responder(std::move(responder))
{
    // Port 0 lets the system choose a free port, so several servers can run side by side; port()
    // is what a test must use to reach this one.
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, &FakePrinterServer::onConnection);
}

FakePrinterServer::~FakePrinterServer()
{
    m_server.close();
}

QString FakePrinterServer::printerUri() const
{
    return QStringLiteral("ipp://127.0.0.1:%1/ipp/print").arg(port());
}

void FakePrinterServer::onConnection()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        // A pending socket belongs to the QTcpServer; this hands it over to the fake, which
        // deletes it as a child.
        socket->setParent(this);
        // TCP may deliver a request in pieces, so the bytes have to outlast a single readyRead.
        // Each connection has its own buffer, kept alive by the lambda that holds it.
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
            *buffer += socket->readAll();
            const qsizetype headEnd = buffer->indexOf("\r\n\r\n");
            if (headEnd < 0)
                return;
            const QByteArray head = buffer->left(headEnd);
            // Stays 0 when there is no Content-Length header, so such a request counts as complete
            // once its head has arrived.
            qsizetype length = 0;
            for (const QByteArray &line : head.split('\n')) {
                const QByteArray l = line.trimmed();
                if (l.toLower().startsWith("content-length:"))
                    length = l.mid(15).trimmed().toLongLong();
            }
            // The 4 is the blank line between head and body. Until the announced length is there,
            // the next readyRead tries again from the start.
            if (buffer->size() < headEnd + 4 + length)
                return;
            const IppRequestView request = parseIppRequest(buffer->mid(headEnd + 4, length));
            buffer->clear();
            // Recorded before the responder runs, so requests that are met with silence or a
            // closed connection show up in the lists too.
            m_heads.push_back(head);
            m_requests.push_back(request);
            const FakeAction action = m_responder(request);
            switch (action.kind) {
            case FakeAction::Kind::Silent:
                return;
            case FakeAction::Kind::Close:
                socket->disconnectFromHost();
                return;
            case FakeAction::Kind::Reply: {
                QByteArray reply = "HTTP/1.1 " + QByteArray::number(action.httpStatus) +
                                   " Status\r\nContent-Type: application/ipp\r\n";
                if (action.chunked) {
                    // Splits the body into two chunks with hex sizes and an extension; 27 bytes
                    // become chunks of d and e. An empty half is skipped, because a chunk of size
                    // 0 would end the body early.
                    const qsizetype half = action.body.size() / 2;
                    reply += "Transfer-Encoding: chunked\r\n\r\n";
                    for (const QByteArray &part : {action.body.left(half), action.body.mid(half)})
                        if (!part.isEmpty())
                            reply +=
                                QByteArray::number(part.size(), 16) + ";x=y\r\n" + part + "\r\n";
                    reply += "0\r\n\r\n";
                } else {
                    // A stalled reply promises 100 bytes more than it sends, and the connection is
                    // then left open so that the client waits for them and doesn't see an early
                    // end.
                    const qsizetype announced = action.body.size() + (action.stall ? 100 : 0);
                    reply += "Content-Length: " + QByteArray::number(announced) + "\r\n\r\n" +
                             action.body;
                }
                socket->write(reply);
                // disconnectFromHost() sends what is still queued before it closes, so the reply
                // isn't cut off.
                if (!action.stall)
                    socket->disconnectFromHost();
                return;
            }
            }
        });
    }
}

QByteArray formatsReply(const QStringList &formats)
{
    IppReplyBuilder reply(0x0000);
    reply.group(0x01).text(0x47, "attributes-charset", QStringLiteral("utf-8"));
    reply.group(0x04).text(0x41, "printer-name", QStringLiteral("Fake"));
    // Only the first format carries the name; the others follow with an empty one as further
    // values. An empty list leaves the attribute out altogether.
    for (qsizetype i = 0; i < formats.size(); ++i)
        reply.text(0x49, i == 0 ? "document-format-supported" : "", formats[i]);
    return reply.end();
}

QByteArray statusReply(int status, const QString &message)
{
    IppReplyBuilder reply(status);
    reply.group(0x01).text(0x47, "attributes-charset", QStringLiteral("utf-8"));
    if (!message.isEmpty())
        reply.text(0x41, "status-message", message);
    return reply.end();
}

QByteArray createJobReply(int status, std::optional<qint32> jobId)
{
    IppReplyBuilder reply(status);
    reply.group(0x01).text(0x47, "attributes-charset", QStringLiteral("utf-8"));
    // Without an id the whole job group is missing, which lets a test see how a created job with
    // no job-id is handled.
    if (jobId)
        reply.group(0x02).integer("job-id", *jobId);
    return reply.end();
}

namespace {
// Held weakly, so that the handler has nothing to append to once the capture is gone, and never
// keeps the lines alive itself.
std::weak_ptr<QStringList> g_capture;
QtMessageHandler g_previousHandler = nullptr;

void captureMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (auto lines = g_capture.lock())
        lines->append(message);
    // Info messages are recorded but not passed on; the other types still reach the handler that
    // was installed before.
    if (g_previousHandler && type != QtInfoMsg)
        g_previousHandler(type, context, message);
}
} // namespace

LogCapture::LogCapture() : m_lines(std::make_shared<QStringList>())
{
    // Set before the handler is installed, so that the first message already finds its list. The
    // two globals have room for one capture, so captures must not overlap.
    g_capture = m_lines;
    g_previousHandler = qInstallMessageHandler(captureMessage);
}

LogCapture::~LogCapture()
{
    // The old handler is put back first, so no message arrives here while the list is being
    // released.
    qInstallMessageHandler(g_previousHandler);
    g_capture.reset();
}

QStringList LogCapture::lines() const
{
    return *m_lines;
}

QStringList LogCapture::linesStartingWith(const QString &prefix) const
{
    QStringList out;
    for (const QString &line : *m_lines)
        if (line.startsWith(prefix))
            out.append(line);
    return out;
}

FakeRasteriser::FakeRasteriser(std::vector<QByteArray> pageJpegs, bool failOpen)
    : m_scope(std::make_unique<viewhost::ScopedDefaultMessenger>(&m_messenger)),
      m_pages(std::move(pageJpegs))
{
    // The handler captures this, so the object must stay where it is until the destructor removes
    // the handler. It answers "open" with one entry per JPEG and "render" with the JPEG for the
    // requested page.
    m_messenger.setHandler(
        QStringLiteral("brindlecourt/pdf_raster"),
        [this, failOpen](viewhost::MethodCall call) -> QCoro::Task<QVariant> {
            if (call.method == QLatin1String("open")) {
                if (failOpen)
                    throw viewhost::PlatformException(QStringLiteral("invalid_pdf"),
                                                      QStringLiteral("Not a PDF file"));
                QVariantList pages;
                for (size_t i = 0; i < m_pages.size(); ++i) {
                    // Each page reports the same size, whatever its JPEG measures.
                    QVariantMap size;
                    size.insert(QStringLiteral("width"), 595.0);
                    size.insert(QStringLiteral("height"), 842.0);
                    pages.append(size);
                }
                QVariantMap info;
                info.insert(QStringLiteral("handle"), 7);
                info.insert(QStringLiteral("pages"), pages);
                co_return info;
            }
            if (call.method == QLatin1String("render")) {
                // Just the latest render call is kept, so after several pages these hold the
                // values for the last one.
                m_lastScale = call.argument(QStringLiteral("scale")).toDouble();
                m_lastQuality = call.argument(QStringLiteral("quality")).toInt();
                m_lastFormat = call.argument(QStringLiteral("format")).toString();
                // at() throws for a page number outside the list, so a wrong index fails and
                // doesn't return another page.
                co_return m_pages.at(size_t(call.argument(QStringLiteral("page")).toInt()));
            }
            co_return QVariant();
        });
}

FakeRasteriser::~FakeRasteriser()
{
    m_messenger.removeHandler(QStringLiteral("brindlecourt/pdf_raster"));
}

QByteArray solidJpeg(int width, int height, Qt::GlobalColor colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return bytes;
}

QByteArray makePdf(int pageCount)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner block ends the painter and then the writer before bytes is returned; the PDF
        // is not complete until both have finished.
        QPdfWriter writer(&buffer);
        writer.setTitle(QStringLiteral("Invoice"));
        QPainter painter(&writer);
        for (int i = 0; i < pageCount; ++i) {
            // The writer begins with a page already open, so three pages need two calls. For the
            // same reason a count of 0 still gives a PDF with one blank page.
            if (i > 0)
                writer.newPage();
            QFont font = painter.font();
            font.setPointSize(48);
            painter.setFont(font);
            painter.drawText(QRect(0, 0, 4000, 4000), Qt::AlignCenter, QString::number(i + 1));
        }
    }
    return bytes;
}

// Tries up to three times with a new port each time, since another process may take the port
// between the probe closing and the printer binding it. On false, m_failure holds the error output
// of the last attempt.
bool PeerPrinter::start(const QStringList &extraArgs)
{
    const QString script =
        testsupport::sourceDir() + QStringLiteral("/scripts/ippeveprinter-start");
    for (int attempt = 0; attempt < 3; ++attempt) {
        {
            QTcpServer probe;
            probe.listen(QHostAddress::LocalHost, 0);
            m_port = probe.serverPort();
        }
        m_process = std::make_unique<QProcess>();
        m_process->setProcessChannelMode(QProcess::SeparateChannels);
        QStringList args{m_spool.path(), QString::number(m_port)};
        args += extraArgs;
        m_process->start(script, args);
        QByteArray output;
        // The wait also ends when the process exits, so a script that fails at once doesn't cost
        // the full 20 seconds. That is why the output is checked for "ready" again afterwards.
        const bool ready = testsupport::waitUntil(
            [&] {
                output += m_process->readAllStandardOutput();
                return output.contains("ready") || m_process->state() == QProcess::NotRunning;
            },
            std::chrono::seconds(20));
        if (ready && output.contains("ready"))
            return true;
        // Must be read before stop(), which destroys the process object and its output with it.
        m_failure = QString::fromUtf8(m_process->readAllStandardError());
        stop();
    }
    return false;
}

// Can be called when nothing is running, and more than once. The process gets ten seconds to end
// by itself before it is killed.
void PeerPrinter::stop()
{
    if (!m_process)
        return;
    if (m_process->state() != QProcess::NotRunning) {
        m_process->terminate(); // SIGTERM to the script's own pid; it stops its children
        if (!m_process->waitForFinished(10000))
            m_process->kill();
        m_process->waitForFinished(2000);
    }
    m_process.reset();
}

QString PeerPrinter::printerUri() const
{
    return QStringLiteral("ipp://localhost:%1/ipp/print").arg(m_port);
}

// Waits up to ten seconds for at least count files and then returns those it found, so the result
// may be shorter or longer than count. The names are sorted, and full paths are returned.
QStringList PeerPrinter::spooledFiles(const QString &suffix, int count) const
{
    QStringList files;
    testsupport::waitUntil(
        [&] {
            const QStringList filter{QLatin1Char('*') + suffix};
            files = QDir(m_spool.path()).entryList(filter, QDir::Files, QDir::Name);
            return files.size() >= count;
        },
        std::chrono::seconds(10));
    QStringList paths;
    for (const QString &f : files)
        paths.append(m_spool.path() + QLatin1Char('/') + f);
    return paths;
}

} // namespace devicestest

#pragma once

// Helpers of the printer tests: replies built by hand, requests taken apart, a scripted fake
// printer on loopback, the real printer simulator, a stand-in rasteriser and a log recorder.

#include <viewhost/MethodChannel.h>

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace devicestest {

// Builds an IPP reply: version 1.1, a status, a request id, then groups of attributes.
class IppReplyBuilder
{
public:
    explicit IppReplyBuilder(int status, qint32 requestId = 1);

    IppReplyBuilder &group(quint8 delimiterTag);
    IppReplyBuilder &attribute(quint8 tag, const QByteArray &name, const QByteArray &value);
    IppReplyBuilder &text(quint8 tag, const QByteArray &name, const QString &value);
    IppReplyBuilder &integer(const QByteArray &name, qint32 value);
    QByteArray end() const; // with the end-of-attributes tag
    QByteArray bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

// A request as the printer sees it.
struct IppRequestView
{
    struct Attribute
    {
        quint8 groupTag;
        quint8 valueTag;
        QByteArray name;
        QByteArray value;
    };

    int versionMajor = 0;
    int versionMinor = 0;
    int operationId = 0;
    qint32 requestId = 0;
    QList<Attribute> attributes;
    QByteArray document;
    bool wellFormed = false;

    QByteArray value(const QByteArray &name) const;
    QList<QByteArray> names() const;
};
IppRequestView parseIppRequest(const QByteArray &bytes);

// What the fake printer does with one connection.
struct FakeAction
{
    enum class Kind { Reply, Silent, Close };
    Kind kind = Kind::Reply;
    int httpStatus = 200;
    QByteArray body;
    bool chunked = false;
    // Announce more body than is sent and keep the connection open.
    bool stall = false;

    static FakeAction ipp(QByteArray reply) { return {Kind::Reply, 200, std::move(reply)}; }
    static FakeAction http(int status) { return {Kind::Reply, status, {}}; }
    static FakeAction silent() { return {Kind::Silent, 0, {}}; }
};

// An HTTP printer on 127.0.0.1 answering each request (the IPP bytes of the POST) with what
// the responder decides. Records every request in order.
class FakePrinterServer : public QObject
{
public:
    using Responder = std::function<FakeAction(const IppRequestView &request)>;

    explicit FakePrinterServer(Responder responder);
    ~FakePrinterServer() override;

    quint16 port() const { return m_server.serverPort(); }
    QString printerUri() const;
    const std::vector<IppRequestView> &requests() const { return m_requests; }
    const std::vector<QByteArray> &rawHeads() const { return m_heads; }

private:
    void onConnection();

    QTcpServer m_server;
    Responder m_responder;
    std::vector<IppRequestView> m_requests;
    std::vector<QByteArray> m_heads;
};

// Answers Get-Printer-Attributes with these formats (none: attribute left out).
QByteArray formatsReply(const QStringList &formats);
QByteArray statusReply(int status, const QString &message = {});
QByteArray createJobReply(int status, std::optional<qint32> jobId);

// Records every line appended to the diagnostics log while it lives.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    QStringList lines() const;
    QStringList linesStartingWith(const QString &prefix) const;

private:
    std::shared_ptr<QStringList> m_lines;
};

// The rasteriser plug-in as the module calls it, answering with pages drawn here.
class FakeRasteriser
{
public:
    // pageJpegs: the bytes "rendered" for each page; failOpen: open fails like a broken PDF.
    explicit FakeRasteriser(std::vector<QByteArray> pageJpegs, bool failOpen = false);
    ~FakeRasteriser();

    double lastScale() const { return m_lastScale; }
    int lastQuality() const { return m_lastQuality; }
    QString lastFormat() const { return m_lastFormat; }

private:
    viewhost::BinaryMessenger m_messenger;
    std::unique_ptr<viewhost::ScopedDefaultMessenger> m_scope;
    std::vector<QByteArray> m_pages;
    double m_lastScale = 0;
    int m_lastQuality = 0;
    QString m_lastFormat;
};

// A JPEG of one flat colour; a PDF of pages with a big digit on each.
QByteArray solidJpeg(int width, int height, Qt::GlobalColor colour);
QByteArray makePdf(int pageCount);

// The real IPP Everywhere simulator, started through scripts/ippeveprinter-start and stopped
// by its process id.
class PeerPrinter
{
public:
    // extraArgs go to the simulator, e.g. {"-f", "application/pdf"}. Retries on a taken port.
    bool start(const QStringList &extraArgs);
    void stop();
    ~PeerPrinter() { stop(); }

    QString printerUri() const;
    QString spoolDir() const { return m_spool.path(); }
    // The documents the printer kept with this suffix (".pdf", ".jpg"), by name, after waiting
    // until count of them are there. (The simulator also leaves its command's output, ".prn".)
    QStringList spooledFiles(const QString &suffix, int count) const;
    QString failure() const { return m_failure; }

private:
    QTemporaryDir m_spool;
    std::unique_ptr<QProcess> m_process;
    quint16 m_port = 0;
    QString m_failure;
};

} // namespace devicestest

#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QTcpServer>

#include <optional>

class QTcpSocket;

namespace fakes {

// The frames of a native image stream: each page cut into data frames of at most
// `payloadSize` bytes (each with a small header), an end-of-page frame, and the end-of-job
// marker unless `endOfJob` is false.
QByteArray nativeImageStream(const QList<QByteArray> &pages, int payloadSize = 16384,
                             bool endOfJob = true);

// A scanner on 127.0.0.1 speaking the maker's native protocol: greets, then takes the Q, I and
// X commands in that order and streams the pages after X. Like the real one, it closes the
// connection on a frame it cannot read, a command out of order, or parameters it does not
// offer (resolutions, modes, an area past 2464 × 3435, a format other than JPEG).
class FakeNativeScanner : public QObject
{
public:
    struct Script
    {
        QByteArray greeting = "+OK 200\r\n";
        QByteArray queryAnswer = "\x30\x15\x00" "Brindle native test\x00";
        QByteArray inquiryAnswer = "300,300,2,209,2464,3435\n";
        QList<QByteArray> pages;
        int payloadSize = 16384;
        int chunkSize = 0;       // write the stream in pieces of this size (0: in one go)
        bool endOfJob = true;    // send 0x80 after the last page
        // Replaces the whole stream after X.
        std::optional<QByteArray> rawStream;
        // Close after this many bytes of the stream.
        std::optional<qsizetype> cutAfter;
        bool closeAfterStream = true;
        // Refuse the first N connections (close at once, before the greeting).
        int refuseConnections = 0;
    };

    FakeNativeScanner();
    ~FakeNativeScanner() override;

    quint16 port() const { return m_server.serverPort(); }
    Script script;

    int connections() const { return m_connections; }
    // The command frames received, in order (letters), and the parameter lists.
    QStringList commands() const { return m_commands; }
    QList<QStringList> parameters() const { return m_parameters; }
    // Why the last connection was closed by the scanner, if it refused something.
    QString lastRefusal() const { return m_refusal; }

    // A tiny valid JPEG of `size` bytes or more (JPEG markers, filler in a comment segment).
    static QByteArray jpegOfSize(int size, char fill = 'p');

private:
    void onReadyRead(QTcpSocket *socket);
    bool handleFrame(QTcpSocket *socket, const QByteArray &frame);
    void stream(QTcpSocket *socket);
    void refuse(QTcpSocket *socket, const QString &why);

    QTcpServer m_server;
    int m_connections = 0;
    QStringList m_commands;
    QList<QStringList> m_parameters;
    QString m_refusal;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QHash<QTcpSocket *, int> m_stage; // commands accepted on that connection
};

} // namespace fakes

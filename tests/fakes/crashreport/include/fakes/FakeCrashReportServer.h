#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

class QTcpServer;
class QTcpSocket;

namespace fakes {

struct ReceivedRequest
{
    QByteArray method;
    QByteArray path;
    QHash<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;
};

struct EnvelopeItem
{
    QJsonObject header;
    QByteArray payload;
};

struct ParsedEnvelope
{
    QJsonObject header;
    QList<EnvelopeItem> items;
    bool valid = false;

    // The event item's payload as JSON (empty when there is none).
    QJsonObject event() const;
    // The attachment item of that file name, or null.
    const EnvelopeItem *attachment(const QString &filename) const;
};

// Answers HTTP/1.1 on 127.0.0.1 with a chosen status (200 by default) and keeps every request.
class FakeCrashReportServer : public QObject
{
    Q_OBJECT
public:
    explicit FakeCrashReportServer(QObject *parent = nullptr);
    ~FakeCrashReportServer() override;

    bool listen();
    quint16 port() const;
    // A project address pointing here.
    QString dsn(const QString &publicKey = QStringLiteral("publickey"),
                const QString &projectId = QStringLiteral("42")) const;

    // The status of the next answers, with an optional Retry-After header.
    void setReply(int status, const QByteArray &retryAfter = {});

    const QList<ReceivedRequest> &requests() const { return m_requests; }
    QList<ParsedEnvelope> envelopes() const;

    static ParsedEnvelope parseEnvelope(const QByteArray &body);

private:
    void onReadyRead(QTcpSocket *socket);

    QTcpServer *m_server;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QList<ReceivedRequest> m_requests;
    int m_status = 200;
    QByteArray m_retryAfter;
};

} // namespace fakes

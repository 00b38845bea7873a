#pragma once

#include "fakegoogle/DiscoveryChecker.h"
#include "fakegoogle/FakeDrive.h"
#include "fakegoogle/FakeHttp.h"
#include "fakegoogle/FakeSheets.h"

#include <QHash>
#include <QObject>
#include <QTcpServer>

#include <chrono>
#include <memory>
#include <optional>

class QTcpSocket;

namespace fakegoogle {

// A fault for the next matching requests.
struct Fault
{
    QByteArray method;    // empty: any
    QString pathContains; // empty: any
    int count = 1;        // how many matching requests it applies to
    std::chrono::milliseconds latency{0};
    int status = 0;             // answer this status (Google error body) instead of handling
    bool dropBeforeReply = false; // close the connection without handling or answering
    bool applyThenDrop = false;   // handle the request, then close without answering
    int skip = 0;                 // matching requests let through before it applies
    bool writesOnly = false;      // only requests that may change something (not GET)
    QByteArray bodyContains = {}; // empty: any
    // Handle the request and answer its head in full, then close the connection after this
    // many bytes of the body (negative: the whole body).
    qsizetype cutBodyAfter = -1;
};

// One HTTP/1.1 server on 127.0.0.1 (a free port) answering the Drive v3 and Sheets v4 calls
// over in-memory stores. Every request is recorded and, when API descriptions are given, held
// against them: a request that does not match is answered 400 and listed in violations().
class FakeGoogleServer : public QObject
{
    Q_OBJECT

public:
    // descriptionDir: the folder of drive-v3.json and sheets-v4.json; empty: no checking.
    explicit FakeGoogleServer(const QString &descriptionDir = QStringLiteral(BRINDLE_GOOGLEAPIS_DIR),
                              QObject *parent = nullptr);
    ~FakeGoogleServer() override;

    // "http://127.0.0.1:<port>/": the root URL of both services.
    QString rootUrl() const;

    FakeDrive &drive() { return m_drive; }
    FakeSheets &sheets() { return m_sheets; }

    // Drive and Sheets together (FakeDrive::saveState, FakeSheets::saveState).
    QJsonObject saveState() const;
    void loadState(const QJsonObject &state);

    void addFault(const Fault &fault);
    void clearFaults();

    const QList<FakeRequest> &requests() const { return m_requests; }
    void clearRequests() { m_requests.clear(); }
    // How many recorded requests matched a method of the descriptions ("drive.files.list").
    int countOf(const QString &methodId) const;
    QString methodIdOf(const FakeRequest &request) const;
    const QStringList &violations() const { return m_violations; }

Q_SIGNALS:
    // After each request was handled, before its answer is sent.
    void requestHandled(const fakegoogle::FakeRequest &request);

private:
    struct Connection
    {
        QByteArray buffer;
        bool busy = false;
    };

    void onNewConnection();
    void onReadyRead(QTcpSocket *socket);
    void process(QTcpSocket *socket, FakeRequest request);
    FakeResponse dispatch(const FakeRequest &request);
    std::optional<Fault> takeFault(const FakeRequest &request);
    // The head in full and the body, or only its first cutAfter bytes when not negative.
    static void reply(QTcpSocket *socket, const FakeResponse &response, qsizetype cutAfter = -1);

    QTcpServer m_server;
    FakeDrive m_drive;
    FakeSheets m_sheets;
    std::unique_ptr<DiscoveryChecker> m_checker;
    QList<Fault> m_faults;
    QList<FakeRequest> m_requests;
    QStringList m_violations;
    QHash<QTcpSocket *, Connection> m_connections;
};

} // namespace fakegoogle

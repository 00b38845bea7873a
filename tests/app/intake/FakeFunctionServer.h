#pragma once

// A loopback stand-in for the backend's callable functions: answers every POST with the status
// and body it was given (or, from a queue, with the next scripted answer, which may be to hang:
// the request is read and never answered) and keeps the requests it saw.

#include <QByteArray>
#include <QList>
#include <QTcpServer>
#include <QUrl>

#include <functional>

class FakeFunctionServer : public QObject
{
public:
    struct Request
    {
        QByteArray path;
        QByteArray body;
    };

    FakeFunctionServer();

    QUrl baseUrl() const;
    void respond(int status, QByteArray body);

    struct Answer
    {
        int status = 200;
        QByteArray body;
        bool hang = false; // keep the connection open and never answer
    };
    // Answers for the next requests, in order; respond()'s answer once they are used up.
    void enqueue(Answer answer) { m_script.append(std::move(answer)); }
    // Every further request hangs (until cleared).
    void setHangAll(bool hang) { m_hangAll = hang; }
    const QList<Request> &requests() const { return m_requests; }

private:
    void serve(QTcpSocket *socket);

    QTcpServer m_server;
    int m_status = 200;
    QByteArray m_body = "{}";
    QList<Request> m_requests;
    QList<Answer> m_script;
    bool m_hangAll = false;
};

#include <intake/ocr/CloudOcrEngine.h>

// The function-call envelope as the app's client speaks it, against the server at base: POST
// {"data": args} to /<name>; 200 gives "result", anything else throws.
intake::CloudFunctionCall loopbackFunctionCall(QUrl base);

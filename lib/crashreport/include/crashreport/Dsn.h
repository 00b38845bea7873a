#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace crashreport {

// The project address of the crash-report service:
// "<scheme>://<public key>@<host>[:<port>][/<path>]/<project id>".
class Dsn
{
public:
    // None for an empty or malformed address, or a scheme other than http and https.
    static std::optional<Dsn> parse(const QString &text);

    const QString &text() const { return m_text; }
    const QString &publicKey() const { return m_publicKey; }
    const QString &projectId() const { return m_projectId; }
    // Where envelopes are posted: "<scheme>://<host>[:<port>][/<path>]/api/<project id>/envelope/".
    QUrl envelopeUrl() const { return m_envelopeUrl; }

private:
    QString m_text;
    QString m_publicKey;
    QString m_projectId;
    QUrl m_envelopeUrl;
};

} // namespace crashreport

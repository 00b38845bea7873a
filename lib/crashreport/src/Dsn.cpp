#include "crashreport/Dsn.h"

namespace crashreport {

std::optional<Dsn> Dsn::parse(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || url.userName().isEmpty())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return std::nullopt;
    QString path = url.path();
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QString projectId = path.mid(slash + 1);
    if (projectId.isEmpty())
        return std::nullopt;
    const QString prefix = slash > 0 ? path.left(slash) : QString();

    Dsn dsn;
    dsn.m_text = trimmed;
    dsn.m_publicKey = url.userName();
    dsn.m_projectId = projectId;
    QUrl endpoint;
    endpoint.setScheme(scheme);
    endpoint.setHost(url.host());
    endpoint.setPort(url.port());
    endpoint.setPath(prefix + QStringLiteral("/api/") + projectId + QStringLiteral("/envelope/"));
    dsn.m_envelopeUrl = endpoint;
    return dsn;
}

} // namespace crashreport

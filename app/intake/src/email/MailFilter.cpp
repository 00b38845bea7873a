#include "intake/email/MailFilter.h"

#include <shell/BuildConfig.h>

namespace intake {

MailServiceSettings mailServiceSettingsFromBuild()
{
    MailServiceSettings settings;
    settings.atomNamespace = QString::fromUtf8(shell::buildconfig::kMailFilterAtomNamespace);
    settings.appsNamespace = QString::fromUtf8(shell::buildconfig::kMailFilterAppsNamespace);
    settings.webHost = QString::fromUtf8(shell::buildconfig::kMailWebHost);
    for (const QString &host :
         QString::fromUtf8(shell::buildconfig::kMailConfirmHosts).split(QLatin1Char(',')))
        if (!host.trimmed().isEmpty())
            settings.confirmHosts.append(host.trimmed().toLower());
    return settings;
}

const QStringList &offeredMailFileTypes()
{
    static const QStringList types{QStringLiteral("pdf"), QStringLiteral("jpg"),
                                   QStringLiteral("jpeg"), QStringLiteral("png")};
    return types;
}

QString gmailSearchQuery(const QStringList &chosenFileTypes, const QString &searchTerms)
{
    QStringList parts{QStringLiteral("has:attachment")};
    if (!chosenFileTypes.isEmpty()) {
        QStringList names;
        for (const QString &type : chosenFileTypes)
            names.append(QStringLiteral("filename:") + type);
        parts.append(QLatin1Char('(') + names.join(QStringLiteral(" OR ")) + QLatin1Char(')'));
    }
    QStringList terms;
    for (const QString &piece : searchTerms.split(QLatin1Char(',')))
        if (!piece.trimmed().isEmpty())
            terms.append(piece.trimmed());
    if (!terms.isEmpty())
        parts.append(QLatin1Char('(') + terms.join(QStringLiteral(" OR ")) + QLatin1Char(')'));
    return parts.join(QLatin1Char(' '));
}

QString xmlEscape(const QString &text)
{
    QString out = text;
    out.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    out.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    out.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    out.replace(QLatin1Char('\''), QStringLiteral("&apos;"));
    out.replace(QLatin1Char('"'), QStringLiteral("&quot;"));
    return out;
}

QString mailFilterFeed(const QString &forwardingAddress, const QString &query,
                       const MailServiceSettings &service, const QDateTime &now)
{
    const QString updated = now.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"))
                            + QLatin1Char('Z');
    const qint64 micros = now.toMSecsSinceEpoch() * 1000;
    const QStringList lines{
        QStringLiteral("<?xml version='1.0' encoding='UTF-8'?>"),
        QStringLiteral("<feed xmlns='%1' xmlns:apps='%2'>")
            .arg(xmlEscape(service.atomNamespace), xmlEscape(service.appsNamespace)),
        QStringLiteral("<title>Mail Filters</title>"),
        QStringLiteral("<id>tag:%1,2008:filters:</id>").arg(xmlEscape(service.webHost)),
        QStringLiteral("<updated>") + updated + QStringLiteral("</updated>"),
        QStringLiteral("<author><name>Brindlecourt</name></author>"),
        QStringLiteral("<entry>"),
        QStringLiteral("<category term='filter'></category>"),
        QStringLiteral("<title>Mail Filter</title>"),
        QStringLiteral("<id>tag:%1,2008:filter:%2</id>").arg(xmlEscape(service.webHost)).arg(micros),
        QStringLiteral("<updated>") + updated + QStringLiteral("</updated>"),
        QStringLiteral("<content></content>"),
        QStringLiteral("<apps:property name='hasTheWord' value='") + xmlEscape(query)
            + QStringLiteral("'/>"),
        QStringLiteral("<apps:property name='forwardTo' value='") + xmlEscape(forwardingAddress)
            + QStringLiteral("'/>"),
        QStringLiteral("<apps:property name='shouldArchive' value='false'/>"),
        QStringLiteral("</entry>"),
        QStringLiteral("</feed>"),
    };
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QUrl gmailSearchLink(const QString &query, const MailServiceSettings &service)
{
    // A URI component: letters, digits and - _ . ! ~ * ' ( ) stay.
    const QByteArray fragment =
        "search/" + QUrl::toPercentEncoding(query, QByteArray("!~*'()"));
    return QUrl::fromEncoded("https://" + QUrl::toAce(service.webHost) + "/mail/u/0/#" + fragment);
}

std::optional<QUrl> openableConfirmationLink(const QString &link,
                                             const MailServiceSettings &service)
{
    const QUrl url(link.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || !url.userInfo().isEmpty()
        || url.port() != -1)
        return std::nullopt;
    if (!service.confirmHosts.contains(url.host().toLower()))
        return std::nullopt;
    return url;
}

} // namespace intake

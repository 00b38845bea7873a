#pragma once

// The mail search and the ready-made filter file of the e-mail import screen: a search for mail
// with receipt attachments, and a filter that forwards such mail to the inbound address.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace intake {

// The mail service the filter file and the search link are for (build settings).
struct MailServiceSettings
{
    QString atomNamespace;  // the feed's namespace name
    QString appsNamespace;  // the namespace of the service's filter properties
    QString webHost;        // the service's web host: filter ids and the search link
    QStringList confirmHosts; // hosts whose https confirmation links may be opened
};
MailServiceSettings mailServiceSettingsFromBuild();

// The offered file types, in the order of their chips.
const QStringList &offeredMailFileTypes();

// "has:attachment", then "(filename:<type> OR …)" for the chosen types in their order, then
// "(<term> OR …)" of the comma-separated terms, trimmed, empty ones dropped; joined by spaces.
QString gmailSearchQuery(const QStringList &chosenFileTypes, const QString &searchTerms);

// "&", "<", ">", "'" and the double quote as entities, in that order.
QString xmlEscape(const QString &text);

// The filter file (Atom, UTF-8 text, one line feed after every line). `now` is the time of the
// "updated" lines; the filter entry's id is the time in microseconds since the epoch.
QString mailFilterFeed(const QString &forwardingAddress, const QString &query,
                       const MailServiceSettings &service, const QDateTime &now);

// https://<web host>/mail/u/0/#search/<query as a URI component>.
QUrl gmailSearchLink(const QString &query, const MailServiceSettings &service);

// The link of a forwarding confirmation, when it may be opened: https, on one of the mail
// service's hosts, no user information. Mail anyone can send ends up in that document, so any
// other link is only shown as text.
std::optional<QUrl> openableConfirmationLink(const QString &link,
                                             const MailServiceSettings &service);

} // namespace intake

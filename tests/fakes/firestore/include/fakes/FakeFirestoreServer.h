#pragma once

#include "fakes/LoopbackHttpServer.h"

#include <QDateTime>
#include <QJsonObject>
#include <QMap>
#include <QUrlQuery>

#include <functional>

namespace fakes {

// One project's "(default)" database: documents by path ("activeWorkspace/u1") holding their
// REST fields. Requests for another project or database are answered 404.
class FakeFirestoreServer
{
public:
    explicit FakeFirestoreServer(QString projectId = QStringLiteral("books"));

    LoopbackHttpServer &http() { return m_http; }
    // The root the client is configured with ("http://127.0.0.1:<port>/").
    QUrl endpoint() const { return m_http.url(QStringLiteral("/")); }

    QMap<QString, QJsonObject> &documents() { return m_documents; }
    // Decides whether a bearer token is genuine; requests without one or with a refused one
    // are answered 401 UNAUTHENTICATED. Null: tokens are not required.
    std::function<bool(const QString &)> acceptIdToken;
    // The server's clock, for REQUEST_TIME transforms.
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTimeUtc(); };
    // At most this many documents per page of a collection listing (0: as the client asks).
    int listPageSize = 0;
    // Collection listings answered so far.
    int listCalls = 0;

private:
    FakeResponse handle(const FakeRequest &request);
    FakeResponse commit(const QJsonObject &body);
    FakeResponse listCollection(const QString &collection, const QUrlQuery &query);
    FakeResponse runQuery(const QString &parent, const QJsonObject &body);
    QList<QString> documentsIn(const QString &collection) const;
    QJsonObject documentJson(const QString &path) const;

    QString m_projectId;
    LoopbackHttpServer m_http;
    QMap<QString, QJsonObject> m_documents;
};

} // namespace fakes

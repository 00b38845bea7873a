#pragma once

#include "fakes/LoopbackHttpServer.h"

#include <QByteArray>
#include <QMap>
#include <QString>

#include <functional>
#include <optional>

namespace fakes {

// One bucket's objects by path ("inbound/u1/abc/receipt.pdf"). Requests name an object as one
// path segment after /v0/b/<bucket>/o/ (its "/" written as %2F); a raw "/" in that segment names
// no object, as on the real service. GET with alt=media gives the content, GET without it the
// object's metadata, DELETE removes it (204; 404 when missing).
class FakeStorageServer
{
public:
    explicit FakeStorageServer(QString bucket = QStringLiteral("books.appspot.com"));

    LoopbackHttpServer &http() { return m_http; }
    QUrl endpoint() const { return m_http.url(QStringLiteral("/")); }
    const QString &bucket() const { return m_bucket; }

    QMap<QString, QByteArray> &objects() { return m_objects; }
    // Null: tokens are not required; otherwise a refused or missing token is answered 401.
    std::function<bool(const QString &)> acceptIdToken;
    // Answers a request before the bucket does (faults of one method or object); none: go on.
    std::function<std::optional<FakeResponse>(const FakeRequest &)> intercept;

private:
    FakeResponse handle(const FakeRequest &request);

    QString m_bucket;
    LoopbackHttpServer m_http;
    QMap<QString, QByteArray> m_objects;
};

} // namespace fakes

#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace fakegoogle {

// One request as the fake received it; the path has no leading "/" and is still
// percent-encoded, the query items are decoded.
struct FakeRequest
{
    QByteArray method;
    QString path;
    QList<QPair<QString, QString>> query;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    bool hasQuery(const QString &name) const;
    QString queryValue(const QString &name) const;
    QStringList queryValues(const QString &name) const;
    QByteArray header(const QByteArray &name) const;
    QJsonObject jsonBody() const;
};

struct FakeResponse
{
    int status = 200;
    QByteArray contentType = "application/json; charset=UTF-8";
    QByteArray body;

    static FakeResponse json(const QJsonObject &object, int status = 200);
    static FakeResponse bytes(const QByteArray &data, const QByteArray &contentType);
    // A Google error body: {"error": {"code", "message", "status"}}.
    static FakeResponse error(int status, const QString &message);
};

} // namespace fakegoogle

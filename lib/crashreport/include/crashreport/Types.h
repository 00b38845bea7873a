#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariantMap>

#include <chrono>

namespace crashreport {

enum class Level { Debug, Info, Warning, Error, Fatal };

// The level's name on the wire ("debug", "info", "warning", "error", "fatal").
QString levelName(Level level);

// One entry of the recent history carried by every event.
struct Breadcrumb
{
    QDateTime timestamp; // UTC; filled in with the current time when left invalid
    QString message;
    QString category;
    QString type = QStringLiteral("default");
    Level level = Level::Info;
    QVariantMap data;
};

// The signed-in user an event belongs to.
struct User
{
    QString id;
    QString email;
};

// A file sent along with one event.
struct Attachment
{
    QByteArray bytes;
    QString filename;
    QString contentType;
};

// How the client is started. Only the address is required; an empty or unusable DSN leaves the
// client disabled, and a disabled client never sends anything.
struct Options
{
    QString dsn;
    QString release;
    QString environment = QStringLiteral("production");
    // Breadcrumbs kept in memory; the oldest are dropped first.
    int maxBreadcrumbs = 100;
    // Upper bound of one upload.
    std::chrono::milliseconds sendTimeout = std::chrono::seconds(30);
};

} // namespace crashreport

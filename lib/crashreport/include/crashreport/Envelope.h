#pragma once

#include "crashreport/Scope.h"
#include "crashreport/StackTrace.h"
#include "crashreport/Types.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

namespace crashreport {

// The exception of an event: its type name, its text and where it was captured.
struct ExceptionInfo
{
    QString type;
    QString value;
    StackTrace stack;
};

// One event as it is sent.
struct Event
{
    QString eventId; // 32 lower-case hex digits
    QDateTime timestamp;
    Level level = Level::Info;
    QString message;
    std::optional<ExceptionInfo> exception;
    QString release;
    QString environment;
};

// Builds the service's envelope: a header line, then one item (header line and payload) for the
// event and one for each attachment, every line ending in "\n".
class Envelope
{
public:
    static QByteArray build(const Event &event, const Scope &scope, const QString &dsn);
    // The event's JSON payload alone.
    static QByteArray eventPayload(const Event &event, const Scope &scope);
    static QString newEventId();

    static constexpr const char *kContentType = "application/x-sentry-envelope";
    static constexpr const char *kSdkName = "brindlecourt.crashreport";
    static constexpr const char *kSdkVersion = "1.0.0";
};

} // namespace crashreport

#include "crashreport/Envelope.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSysInfo>
#include <QUuid>

namespace crashreport {

namespace {
QString isoUtc(const QDateTime &time)
{
    return time.toUTC().toString(Qt::ISODateWithMs);
}

QJsonObject sdk()
{
    QJsonObject o;
    o.insert(QStringLiteral("name"), QString::fromLatin1(Envelope::kSdkName));
    o.insert(QStringLiteral("version"), QString::fromLatin1(Envelope::kSdkVersion));
    return o;
}

QJsonObject breadcrumbJson(const Breadcrumb &b)
{
    QJsonObject o;
    o.insert(QStringLiteral("timestamp"), isoUtc(b.timestamp));
    o.insert(QStringLiteral("type"), b.type);
    if (!b.category.isEmpty())
        o.insert(QStringLiteral("category"), b.category);
    if (!b.message.isEmpty())
        o.insert(QStringLiteral("message"), b.message);
    o.insert(QStringLiteral("level"), levelName(b.level));
    if (!b.data.isEmpty())
        o.insert(QStringLiteral("data"), QJsonObject::fromVariantMap(b.data));
    return o;
}

QJsonObject stackJson(const StackTrace &stack)
{
    // The service lists frames oldest first, the crashing frame last.
    QJsonArray frames;
    const QList<StackFrame> &list = stack.frames();
    for (auto it = list.crbegin(); it != list.crend(); ++it) {
        QJsonObject f;
        if (!it->function.isEmpty())
            f.insert(QStringLiteral("function"), it->function);
        if (!it->module.isEmpty())
            f.insert(QStringLiteral("package"), it->module);
        f.insert(QStringLiteral("instruction_addr"),
                 QStringLiteral("0x%1").arg(it->instructionAddress, 0, 16));
        frames.append(f);
    }
    QJsonObject o;
    o.insert(QStringLiteral("frames"), frames);
    return o;
}

QByteArray line(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}
} // namespace

QString Envelope::newEventId()
{
    return QUuid::createUuid().toString(QUuid::Id128);
}

QByteArray Envelope::eventPayload(const Event &event, const Scope &scope)
{
    QJsonObject o;
    o.insert(QStringLiteral("event_id"), event.eventId);
    o.insert(QStringLiteral("timestamp"), isoUtc(event.timestamp));
    o.insert(QStringLiteral("platform"), QStringLiteral("native"));
    o.insert(QStringLiteral("level"), levelName(event.level));
    if (!event.release.isEmpty())
        o.insert(QStringLiteral("release"), event.release);
    if (!event.environment.isEmpty())
        o.insert(QStringLiteral("environment"), event.environment);
    if (!event.message.isEmpty()) {
        QJsonObject message;
        message.insert(QStringLiteral("formatted"), event.message);
        o.insert(QStringLiteral("message"), message);
    }
    if (event.exception) {
        QJsonObject value;
        value.insert(QStringLiteral("type"), event.exception->type);
        value.insert(QStringLiteral("value"), event.exception->value);
        if (!event.exception->stack.isEmpty())
            value.insert(QStringLiteral("stacktrace"), stackJson(event.exception->stack));
        QJsonArray values;
        values.append(value);
        QJsonObject exception;
        exception.insert(QStringLiteral("values"), values);
        o.insert(QStringLiteral("exception"), exception);
    }
    if (!scope.breadcrumbs().isEmpty()) {
        QJsonArray values;
        for (const Breadcrumb &b : scope.breadcrumbs())
            values.append(breadcrumbJson(b));
        QJsonObject breadcrumbs;
        breadcrumbs.insert(QStringLiteral("values"), values);
        o.insert(QStringLiteral("breadcrumbs"), breadcrumbs);
    }
    if (scope.user()) {
        QJsonObject user;
        if (!scope.user()->id.isEmpty())
            user.insert(QStringLiteral("id"), scope.user()->id);
        if (!scope.user()->email.isEmpty())
            user.insert(QStringLiteral("email"), scope.user()->email);
        o.insert(QStringLiteral("user"), user);
    }
    if (!scope.tags().isEmpty()) {
        QJsonObject tags;
        for (auto it = scope.tags().cbegin(); it != scope.tags().cend(); ++it)
            tags.insert(it.key(), it.value());
        o.insert(QStringLiteral("tags"), tags);
    }
    QJsonObject os;
    os.insert(QStringLiteral("name"), QSysInfo::productType());
    os.insert(QStringLiteral("version"), QSysInfo::productVersion());
    os.insert(QStringLiteral("kernel_version"), QSysInfo::kernelVersion());
    QJsonObject contexts;
    contexts.insert(QStringLiteral("os"), os);
    o.insert(QStringLiteral("contexts"), contexts);
    o.insert(QStringLiteral("sdk"), sdk());
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

QByteArray Envelope::build(const Event &event, const Scope &scope, const QString &dsn)
{
    QJsonObject header;
    header.insert(QStringLiteral("event_id"), event.eventId);
    header.insert(QStringLiteral("dsn"), dsn);
    header.insert(QStringLiteral("sent_at"), isoUtc(QDateTime::currentDateTimeUtc()));
    header.insert(QStringLiteral("sdk"), sdk());

    QByteArray out = line(header);
    const QByteArray payload = eventPayload(event, scope);
    QJsonObject itemHeader;
    itemHeader.insert(QStringLiteral("type"), QStringLiteral("event"));
    itemHeader.insert(QStringLiteral("content_type"), QStringLiteral("application/json"));
    itemHeader.insert(QStringLiteral("length"), payload.size());
    out += line(itemHeader);
    out += payload + '\n';

    for (const Attachment &a : scope.attachments()) {
        QJsonObject h;
        h.insert(QStringLiteral("type"), QStringLiteral("attachment"));
        h.insert(QStringLiteral("length"), a.bytes.size());
        h.insert(QStringLiteral("filename"), a.filename);
        if (!a.contentType.isEmpty())
            h.insert(QStringLiteral("content_type"), a.contentType);
        h.insert(QStringLiteral("attachment_type"), QStringLiteral("event.attachment"));
        out += line(h);
        out += a.bytes + '\n';
    }
    return out;
}

} // namespace crashreport

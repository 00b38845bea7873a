#pragma once

#include "crashreport/Types.h"

#include <QList>
#include <QMap>

#include <optional>

namespace crashreport {

// What an event carries besides its own content: the user, the breadcrumbs, tags and
// attachments. A capture hands its callback a copy of the client's scope, so whatever the callback
// adds belongs to that one event only.
class Scope
{
public:
    const std::optional<User> &user() const { return m_user; }
    void setUser(std::optional<User> user) { m_user = std::move(user); }

    const QList<Breadcrumb> &breadcrumbs() const { return m_breadcrumbs; }
    void addBreadcrumb(Breadcrumb breadcrumb, int limit);
    void clearBreadcrumbs() { m_breadcrumbs.clear(); }

    const QList<Attachment> &attachments() const { return m_attachments; }
    void addAttachment(Attachment attachment) { m_attachments.append(std::move(attachment)); }

    const QMap<QString, QString> &tags() const { return m_tags; }
    void setTag(const QString &key, const QString &value) { m_tags.insert(key, value); }

private:
    std::optional<User> m_user;
    QList<Breadcrumb> m_breadcrumbs;
    QList<Attachment> m_attachments;
    QMap<QString, QString> m_tags;
};

} // namespace crashreport

#include "fakegoogle/FieldMask.h"

#include <QJsonArray>

#include <stdexcept>

namespace fakegoogle {

namespace {

QStringList splitTopLevel(const QString &text)
{
    QStringList parts;
    int depth = 0;
    QString current;
    for (const QChar c : text) {
        if (c == QLatin1Char('('))
            ++depth;
        if (c == QLatin1Char(')'))
            --depth;
        if (depth < 0)
            throw std::invalid_argument("unbalanced field mask");
        if (c == QLatin1Char(',') && depth == 0) {
            parts.append(current.trimmed());
            current.clear();
        } else {
            current += c;
        }
    }
    if (depth != 0)
        throw std::invalid_argument("unbalanced field mask");
    if (!current.trimmed().isEmpty())
        parts.append(current.trimmed());
    return parts;
}

QJsonValue applyTo(const QJsonValue &value, const FieldMask &mask)
{
    if (mask.selectsAll())
        return value;
    if (value.isArray()) {
        QJsonArray out;
        for (const QJsonValue &item : value.toArray())
            out.append(applyTo(item, mask));
        return out;
    }
    if (value.isObject())
        return mask.apply(value.toObject());
    return value;
}

} // namespace

FieldMask FieldMask::parse(const QString &text)
{
    FieldMask mask;
    const QStringList parts = splitTopLevel(text);
    if (parts.isEmpty())
        return mask;
    mask.m_all = false;
    for (const QString &part : parts) {
        QString head = part;
        QString inner;
        const qsizetype open = part.indexOf(QLatin1Char('('));
        if (open >= 0) {
            head = part.left(open).trimmed();
            inner = part.mid(open + 1, part.size() - open - 2);
        }
        // "a.b.c(x)" is a, then b, then c with the selection x.
        const QStringList path = head.split(QLatin1Char('.'));
        FieldMask *node = &mask;
        for (qsizetype i = 0; i < path.size(); ++i) {
            const bool last = i == path.size() - 1;
            auto &child = node->m_children[path[i]];
            if (!child) {
                child = std::make_shared<FieldMask>();
                child->m_all = true;
            }
            if (last) {
                if (!inner.isEmpty()) {
                    FieldMask sub = parse(inner);
                    if (child->m_all && child->m_children.isEmpty())
                        *child = sub;
                    else
                        for (auto it = sub.m_children.begin(); it != sub.m_children.end(); ++it)
                            child->m_children.insert(it.key(), it.value());
                    child->m_all = false;
                }
            } else {
                child->m_all = false;
            }
            node = child.get();
        }
    }
    return mask;
}

QJsonObject FieldMask::apply(const QJsonObject &object) const
{
    if (m_all)
        return object;
    QJsonObject out;
    for (auto it = m_children.begin(); it != m_children.end(); ++it) {
        if (!object.contains(it.key()))
            continue;
        out.insert(it.key(), applyTo(object.value(it.key()), *it.value()));
    }
    return out;
}

} // namespace fakegoogle

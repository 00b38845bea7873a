#pragma once

#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <optional>

namespace shell {

// The workspace's three reference lists: merchant names (sorted), category names (without the
// cashbook's reserved column names) and unit names (sorted). Immutable; the empty value has
// three empty lists.
class ReferenceLists
{
public:
    ReferenceLists() = default;
    ReferenceLists(QStringList merchants, QStringList categories, QStringList units)
        : m_merchants(std::move(merchants)), m_categories(std::move(categories)),
          m_units(std::move(units))
    {
    }

    const QStringList &merchants() const { return m_merchants; }
    const QStringList &categories() const { return m_categories; }
    const QStringList &units() const { return m_units; }

    // {"merchants": [...], "categories": [...], "units": [...]}.
    QJsonValue toJson() const;
    // None unless the value is an object whose three keys are all lists of texts.
    static std::optional<ReferenceLists> fromJson(const QJsonValue &json);

    bool operator==(const ReferenceLists &) const = default;
    QString toString() const;

private:
    QStringList m_merchants;
    QStringList m_categories;
    QStringList m_units;
};

} // namespace shell

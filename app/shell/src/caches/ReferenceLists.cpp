/*
 * Converts the merchant, category and unit lists to and from one JSON object, and to a text form.
 * Reading is all or nothing: the lists come back together or not at all.
 */
#include "shell/caches/ReferenceLists.h"

#include "shell/Records.h"

#include <QJsonArray>
#include <QJsonObject>

namespace shell {

namespace {

const QString kMerchants = QStringLiteral("merchants");
const QString kCategories = QStringLiteral("categories");
const QString kUnits = QStringLiteral("units");

// One element that is not a string rejects the whole array, since skipping it would pass off a
// damaged list as complete. An empty array is valid and gives an empty list.
std::optional<QStringList> textsOf(const QJsonValue &value)
{
    if (!value.isArray())
        return std::nullopt;
    const QJsonArray array = value.toArray();
    QStringList texts;
    texts.reserve(array.size());
    for (const QJsonValue &v : array) {
        if (!v.isString())
            return std::nullopt;
        texts.append(v.toString());
    }
    return texts;
}

} // namespace

QJsonValue ReferenceLists::toJson() const
{
    QJsonObject object;
    object.insert(kMerchants, QJsonArray::fromStringList(m_merchants));
    object.insert(kCategories, QJsonArray::fromStringList(m_categories));
    object.insert(kUnits, QJsonArray::fromStringList(m_units));
    return object;
}

std::optional<ReferenceLists> ReferenceLists::fromJson(const QJsonValue &json)
{
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject object = json.toObject();
    auto merchants = textsOf(object.value(kMerchants));
    auto categories = textsOf(object.value(kCategories));
    auto units = textsOf(object.value(kUnits));
    // A missing key yields an undefined value, which is not an array, so an object with only two
    // of the lists is refused here.
    if (!merchants || !categories || !units)
        return std::nullopt;
    return ReferenceLists(std::move(*merchants), std::move(*categories), std::move(*units));
}

QString ReferenceLists::toString() const
{
    return records::TextForm("ReferenceLists")
        .field("merchants", m_merchants)
        .field("categories", m_categories)
        .field("units", m_units)
        .str();
}

} // namespace shell

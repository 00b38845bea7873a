#pragma once

#include <QJsonObject>
#include <QMap>
#include <QString>

#include <memory>

namespace fakegoogle {

// A partial-response field selection ("nextPageToken, files(id,name)",
// "sheets.properties(sheetId,title)"), applied as the services apply it: only the named
// fields stay; arrays are selected element by element.
class FieldMask
{
public:
    // An empty text selects everything. Throws std::invalid_argument on unbalanced brackets.
    static FieldMask parse(const QString &text);

    bool selectsAll() const { return m_all; }
    QJsonObject apply(const QJsonObject &object) const;

private:
    bool m_all = true;
    QMap<QString, std::shared_ptr<FieldMask>> m_children;
};

} // namespace fakegoogle

#pragma once

#include "workspace/DriveItem.h"

#include <shell/Errors.h>

#include <optional>

namespace workspace {

// Drive keeps at most 30 file properties of one app on a file, and at most 124 bytes of key and
// value together (UTF-8) in each.
struct PropertyLimits
{
    static constexpr int kMaxPropertiesPerFile = 30;
    static constexpr int kMaxEntryBytes = 124;
};

// A setting that Drive could not store, found before anything was sent. The message is meant
// for the settings screens as it stands ("Business name is too long to save: …").
class PropertyLimitError : public shell::StateError
{
public:
    PropertyLimitError(QString key, QString message)
        : StateError(std::move(message)), m_key(std::move(key))
    {
    }
    const QString &key() const { return m_key; }

private:
    QString m_key;
};

// What the settings screens call the setting stored under a key ("Business name").
QString propertyLabel(const QString &key);

// Throws PropertyLimitError for the first entry of changes whose key and value together exceed
// the byte limit. Entries without a value are removals and always fit.
void checkPropertySizes(const AppProperties &changes);

// Throws PropertyLimitError when applying changes to a file holding existing would leave more
// properties on it than Drive allows.
void checkPropertyCount(const std::optional<AppProperties> &existing, const AppProperties &changes);

} // namespace workspace

#pragma once

#include "workspace/DriveItem.h"

#include <QStringList>

#include <optional>

namespace workspace {

// Which attachments the e-mail import takes: file types (lower-case extensions, a set kept in
// insertion order) and a keywords text.
struct EmailFilterPreferences
{
    QStringList fileTypes;
    QString keywords;

    // None when neither key is stored. An empty or missing type list is the empty set; a
    // missing keywords text is "".
    static std::optional<EmailFilterPreferences> fromProperties(
        const std::optional<AppProperties> &properties);
    AppProperties toProperties() const;

    bool operator==(const EmailFilterPreferences &) const = default;
};

} // namespace workspace

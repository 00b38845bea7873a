#pragma once

#include <QString>

namespace cloudkit {

// The cloud project's web-app registration. Holds the API key: never log or show it.
struct AppOptions
{
    QString apiKey;
    QString appId; // "1:<sender id>:web:<hex id>"
    QString messagingSenderId;
    QString projectId;
    QString authDomain;
    QString storageBucket;

    bool operator==(const AppOptions &) const = default;
};

} // namespace cloudkit

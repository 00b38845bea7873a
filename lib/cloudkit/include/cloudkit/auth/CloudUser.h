#pragma once

#include <QString>
#include <QUrl>

namespace cloudkit::auth {

// The signed-in user of the cloud project's authentication.
struct CloudUser
{
    QString uid;
    QString email;
    QString displayName;

    bool operator==(const CloudUser &) const = default;
};

// Where the identity service answers, and the project's web API key that names the project.
struct IdentityConfig
{
    QString apiKey;
    QUrl identityEndpoint;    // sign-in with an identity-provider credential
    QUrl secureTokenEndpoint; // ID token refresh
};

} // namespace cloudkit::auth

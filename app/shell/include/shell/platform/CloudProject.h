#pragma once

#include <QCoro/QCoroTask>
#include <QString>

namespace shell {

// The cloud project's web-app options; build-time settings, never logged.
struct CloudProjectOptions
{
    QString apiKey;
    QString appId;
    QString messagingSenderId;
    QString projectId;
    QString authDomain;
    QString storageBucket;
};

// The cloud kit's default app "[DEFAULT]", through the core plug-in.
//
// Channel "brindlecourt/firebase_core": initializeApp {name, options: {apiKey, appId,
// messagingSenderId, projectId, authDomain, storageBucket}} -> {name}. A second initialisation
// with another API key or storage bucket fails with PlatformException code "duplicate-app".
class CloudProject
{
public:
    static QCoro::Task<void> initializeDefaultApp(CloudProjectOptions options);
};

} // namespace shell

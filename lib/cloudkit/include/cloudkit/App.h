#pragma once

#include "cloudkit/AppOptions.h"

#include <QString>

#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace cloudkit {

inline constexpr const char *kDefaultAppName = "[DEFAULT]";

// A second initialisation of an app name with options that do not match the first.
class DuplicateAppError : public std::runtime_error
{
public:
    explicit DuplicateAppError(const QString &name);
    const QString &name() const { return m_name; }

private:
    QString m_name;
};

// One initialised app of the cloud project: a name and its options. Services of the kit
// (authentication, the document store) hang off an app.
class App
{
public:
    App(QString name, AppOptions options) : m_name(std::move(name)), m_options(std::move(options))
    {
    }

    const QString &name() const { return m_name; }
    const AppOptions &options() const { return m_options; }

    // Initialises the app of that name. When it exists already, its API key and storage bucket
    // must equal the new ones (then the existing app is returned); otherwise DuplicateAppError.
    static std::shared_ptr<App> initialize(const QString &name, const AppOptions &options);
    static std::shared_ptr<App> initializeDefault(const AppOptions &options)
    {
        return initialize(QString::fromLatin1(kDefaultAppName), options);
    }

    // The app of that name, or null when none was initialised.
    static std::shared_ptr<App> get(const QString &name);
    static std::shared_ptr<App> defaultApp() { return get(QString::fromLatin1(kDefaultAppName)); }

    // Forgets the app (services holding it keep their copy). False when there was none.
    static bool remove(const QString &name);

private:
    QString m_name;
    AppOptions m_options;
};

} // namespace cloudkit

#include "cloudkit/App.h"

namespace cloudkit {

namespace {
struct Registry
{
    std::mutex mutex;
    std::map<QString, std::shared_ptr<App>> apps;
};

Registry &registry()
{
    static Registry instance;
    return instance;
}
} // namespace

// The message names the app only: the options hold the API key.
DuplicateAppError::DuplicateAppError(const QString &name)
    : std::runtime_error("an app named " + name.toStdString() +
                         " already exists with different options"),
      m_name(name)
{
}

std::shared_ptr<App> App::initialize(const QString &name, const AppOptions &options)
{
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    auto it = r.apps.find(name);
    if (it != r.apps.end()) {
        // Only the key and the bucket decide: they pick the project's data, the rest describes it.
        const AppOptions &existing = it->second->options();
        if (existing.apiKey != options.apiKey || existing.storageBucket != options.storageBucket)
            throw DuplicateAppError(name);
        return it->second;
    }
    auto app = std::make_shared<App>(name, options);
    r.apps.emplace(name, app);
    return app;
}

std::shared_ptr<App> App::get(const QString &name)
{
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    auto it = r.apps.find(name);
    return it == r.apps.end() ? nullptr : it->second;
}

bool App::remove(const QString &name)
{
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    return r.apps.erase(name) > 0;
}

} // namespace cloudkit

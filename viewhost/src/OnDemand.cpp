#include "viewhost/OnDemand.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>

#include <dlfcn.h>

#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

namespace viewhost {

namespace {

struct Loaded
{
    std::mutex lock;
    std::map<std::string, void *> handles; // null: tried, and it could not be loaded
    std::set<std::string> missingSymbols;
};

Loaded &loaded()
{
    static Loaded state;
    return state;
}

std::string pathInFolder(const char *libraryFile)
{
    return (programLibraryFolder() + QLatin1Char('/') + QString::fromUtf8(libraryFile))
        .toStdString();
}

} // namespace

QString programLibraryFolder()
{
    // This library's own file: the engine library lives beside the executable and the plug-ins
    // (and test programs elsewhere in the tree find the same folder through it).
    static const QString folder = [] {
        Dl_info info{};
        if (dladdr(reinterpret_cast<void *>(&programLibraryFolder), &info) == 0 ||
            !info.dli_fname)
            return QString();
        return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
    }();
    return folder;
}

void *resolveOnDemand(const char *libraryFile, const char *symbol)
{
    Loaded &state = loaded();
    const std::lock_guard<std::mutex> guard(state.lock);
    auto it = state.handles.find(libraryFile);
    if (it == state.handles.end()) {
        const std::string path = pathInFolder(libraryFile);
        void *handle = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
        if (!handle)
            std::fprintf(stderr, "viewhost: cannot load %s: %s\n", path.c_str(), dlerror());
        it = state.handles.emplace(libraryFile, handle).first;
    }
    if (!it->second)
        return nullptr;
    void *address = dlsym(it->second, symbol);
    if (!address && state.missingSymbols.insert(std::string(libraryFile) + '\n' + symbol).second)
        std::fprintf(stderr, "viewhost: %s has no symbol %s\n", libraryFile, symbol);
    return address;
}

bool isLoaded(const char *libraryFile)
{
    const std::string path = pathInFolder(libraryFile);
    void *handle = dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD);
    if (!handle)
        return false;
    dlclose(handle); // only the reference RTLD_NOLOAD took
    return true;
}

namespace {

using RegisterFunction = void (*)(PluginRegistrar *);

struct DeferredState
{
    DeferredPlugin plugin;
    PluginRegistrar *registrar = nullptr;
    QPointer<QObject> registrarAlive; // adopted by the registrar: gone with it
    QPointer<BinaryMessenger> messenger;
    bool registered = false;
};

// A free coroutine, so the call's state lives in its frame and not in the handler that the
// plug-in's registration replaces.
QCoro::Task<QVariant> loadAndForward(std::shared_ptr<DeferredState> state, QString channel,
                                     MethodCall call)
{
    if (!state->registered) {
        auto registerPlugin = reinterpret_cast<RegisterFunction>(
            resolveOnDemand(state->plugin.libraryFile, state->plugin.registerFunction));
        if (!registerPlugin || !state->registrarAlive)
            throw MissingPluginException(channel, call.method);
        state->registered = true;
        registerPlugin(state->registrar);
    }
    BinaryMessenger *messenger = state->messenger;
    if (!messenger || !state->registrarAlive)
        throw MissingPluginException(channel, call.method);
    co_return co_await messenger->send(std::move(channel), std::move(call));
}

} // namespace

void registerDeferredPlugin(PluginRegistrar *registrar, const DeferredPlugin &plugin)
{
    if (!registrar || !registrar->messenger())
        return;
    auto state = std::make_shared<DeferredState>();
    state->plugin = plugin;
    state->registrar = registrar;
    auto *alive = new QObject;
    registrar->adopt(alive);
    state->registrarAlive = alive;
    state->messenger = registrar->messenger();
    if (plugin.loadInBackgroundAfter) {
        // The pool's threads are waited for when the application ends.
        const DeferredPlugin what = plugin;
        QTimer::singleShot(*plugin.loadInBackgroundAfter, alive, [what] {
            QThreadPool::globalInstance()->start(
                [what] { (void)resolveOnDemand(what.libraryFile, what.registerFunction); });
        });
    }
    for (const char *name : plugin.channels) {
        const QString channel = QString::fromLatin1(name);
        registrar->messenger()->setHandler(channel, [state, channel](MethodCall call) {
            // Once registered, the plug-in's own handler answers; a plug-in that left this one
            // in place would otherwise send its calls back here for ever.
            if (state->registered)
                throw MissingPluginException(channel, call.method);
            return loadAndForward(state, channel, std::move(call));
        });
    }
}

} // namespace viewhost

/*
 * Loads an application module from a shared library and runs it against a widget. Engine::create
 * resolves the module path and entry point; the view controller then makes the widget and calls
 * run, which makes the engine's messenger the default and queues the entry point for a later turn
 * of the event loop. The host object passed to that entry point stores the module's handlers, and
 * the engine calls them for window events, font reloads and shutdown. Plug-ins get their
 * registrars from the running engine, and shutdown destroys those before the messenger stops being
 * the default.
 */
#include "viewhost/Engine.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLibrary>
#include <QPixmap>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

namespace viewhost {

EngineProject::EngineProject(const QString &baseFolder)
    : assetsPath(baseFolder + QStringLiteral("/viewhost_assets")),
      icuDataPath(baseFolder + QStringLiteral("/icudtl.dat")),
      modulePath(baseFolder + QStringLiteral("/app.so"))
{
}

// A relative path starts at the executable's folder, not at the working directory. With the
// program in /opt/demo/bin, "../data/app.so" becomes /opt/demo/data/app.so.
QString EngineProject::resolve(const QString &path)
{
    if (QFileInfo(path).isAbsolute())
        return QDir::cleanPath(path);
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QLatin1Char('/') + path);
}

PluginRegistrar::PluginRegistrar(QString pluginName, BinaryMessenger *messenger, QWidget *view,
                                 std::vector<std::string> engineArguments)
    : m_name(std::move(pluginName)), m_messenger(messenger), m_view(view),
      m_arguments(std::move(engineArguments))
{
}

// The object is kept for the registrar's life; a deferred plug-in adopts one so that it can tell
// when the registrar has gone.
void PluginRegistrar::adopt(QObject *object) { m_owned.emplace_back(object); }

// The engine's side of ModuleHost.
class EngineHost : public ModuleHost
{
public:
    EngineHost(Engine *engine, QWidget *view) : m_engine(engine), m_view(view) {}

    const std::vector<std::string> &arguments() const override
    {
        return m_engine->project().entrypointArguments;
    }
    QWidget *rootView() const override { return m_view; }
    BinaryMessenger *messenger() const override { return m_engine->messenger(); }
    QString assetsPath() const override
    {
        return EngineProject::resolve(m_engine->project().assetsPath);
    }
    void setTopLevelEventHandler(std::function<std::optional<bool>(QEvent *)> handler) override
    {
        eventHandler = std::move(handler);
    }
    void setFontsReloadedHandler(std::function<void()> handler) override
    {
        fontsReloaded = std::move(handler);
    }
    void setShutdownHandler(std::function<void()> handler) override
    {
        shutdown = std::move(handler);
    }

    // Empty until the module sets them, so the engine tests each one before calling it.
    std::function<std::optional<bool>(QEvent *)> eventHandler;
    std::function<void()> fontsReloaded;
    std::function<void()> shutdown;

private:
    Engine *m_engine;
    // Turns null when the widget is deleted, so rootView() can return null while the engine still
    // runs.
    QPointer<QWidget> m_view;
};

Engine::Engine(EngineProject project, QLibrary *library, ModuleEntry entry)
    : m_project(std::move(project)), m_library(library), m_entry(entry),
      m_messenger(std::make_unique<BinaryMessenger>())
{
}

Engine::~Engine()
{
    shutdown();
    // The module stays mapped: objects it created may still run destructors at exit.
    delete m_library;
}

// Each failure is written to standard error and gives null, which ViewController accepts as "no
// engine".
std::unique_ptr<Engine> Engine::create(const EngineProject &project)
{
    const QString modulePath = EngineProject::resolve(project.modulePath);
    if (!QFileInfo::exists(modulePath)) {
        std::fprintf(stderr, "viewhost: module not found: %s\n", qPrintable(modulePath));
        return nullptr;
    }
    auto *library = new QLibrary(modulePath);
    if (!library->load()) {
        std::fprintf(stderr, "viewhost: cannot load module %s: %s\n", qPrintable(modulePath),
                     qPrintable(library->errorString()));
        delete library;
        return nullptr;
    }
    const std::string symbol = project.entrypoint.empty() ? kDefaultEntrypoint : project.entrypoint;
    auto entry = reinterpret_cast<ModuleEntry>(library->resolve(symbol.c_str()));
    if (!entry) {
        std::fprintf(stderr, "viewhost: module %s has no entry point %s\n",
                     qPrintable(modulePath), symbol.c_str());
        delete library;
        return nullptr;
    }
    return std::unique_ptr<Engine>(new Engine(project, library, entry));
}

bool Engine::run(QWidget *view)
{
    m_host = std::make_unique<EngineHost>(this, view);
    m_running = true;
    BinaryMessenger::setDefaultMessenger(m_messenger.get());
    // The module's entry runs on the event loop's next turn: whoever created the engine
    // registers the plug-ins first, so the module's first channel calls find them.
    QPointer<Engine> self(this);
    QTimer::singleShot(0, view, [self] {
        // With the view as its context, the timer is dropped if the widget dies first. These
        // checks cover an engine that was deleted or shut down before the turn came.
        if (!self || !self->m_running || !self->m_host)
            return;
        if (self->m_entry(self->m_host.get()) != 0) {
            std::fprintf(stderr, "viewhost: the module's entry point failed\n");
            self->shutdown();
        }
    });
    return true;
}

PluginRegistrar *Engine::registrarForPlugin(const QString &pluginName)
{
    if (!m_running) {
        std::fprintf(stderr, "viewhost: no registrar for %s: the engine is not running\n",
                     qPrintable(pluginName));
        return nullptr;
    }
    // A new name gets an empty slot here, filled just below; asking again for the same name
    // returns the same registrar until shutdown.
    auto &slot = m_registrars[pluginName];
    if (!slot) {
        slot = std::make_unique<PluginRegistrar>(pluginName, m_messenger.get(),
                                                 m_host ? m_host->rootView() : nullptr,
                                                 m_project.entrypointArguments);
        m_registrarOrder.push_back(pluginName);
    }
    return slot.get();
}

void Engine::setNextFrameCallback(std::function<void()> callback)
{
    m_nextFrame = std::move(callback);
}

void Engine::frameDrawn()
{
    // The slot is emptied before the call, so a callback runs for one frame only, and one that it
    // sets while running is kept for the next frame.
    if (auto callback = std::exchange(m_nextFrame, nullptr))
        callback();
}

void Engine::reloadSystemFonts()
{
    if (!m_running || !m_host)
        return;
    if (QWidget *view = m_host->rootView()) {
        // A default-constructed font drops any font set on the view, which then takes up the
        // inherited one again.
        view->setFont(QFont());
        view->update();
    }
    if (m_host->fontsReloaded)
        m_host->fontsReloaded();
}

// No value means that no module handler was there to ask, or that the handler itself gave no
// answer; the caller can tell this from an explicit false.
std::optional<bool> Engine::handleTopLevelWindowEvent(QEvent *event)
{
    if (!m_running || !m_host || !m_host->eventHandler)
        return std::nullopt;
    return m_host->eventHandler(event);
}

void Engine::shutdown()
{
    if (!m_running)
        return;
    // Cleared before the handler runs, so a handler that calls shutdown() again returns at the
    // check above. The destructor's call is likewise harmless after an explicit one.
    m_running = false;
    if (m_host && m_host->shutdown)
        std::exchange(m_host->shutdown, nullptr)();
    m_registrars.clear();
    // Another messenger may have become the default since run(); that one is left in place.
    if (BinaryMessenger::defaultMessenger() == m_messenger.get())
        BinaryMessenger::setDefaultMessenger(nullptr);
}

ViewController::ViewController(int width, int height, std::unique_ptr<Engine> engine)
{
    if (!engine)
        return;
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("viewhost_view"));
    // A click gives it the keys; Tab passes it by (it draws no focus of its own).
    view->setFocusPolicy(Qt::ClickFocus);
    view->resize(std::max(0, width), std::max(0, height));
    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    if (!engine->run(view)) {
        delete view;
        return;
    }
    // Kept only after run() succeeds, so the controller starts with both engine and view or with
    // neither.
    m_engine = std::move(engine);
    m_view = view;
}

ViewController::~ViewController()
{
    // The module's shutdown handler runs while the view still exists. The view goes next, taking
    // its pending timers with it, and the engine those timers refer to goes last.
    if (m_engine)
        m_engine->shutdown();
    delete m_view.data();
    m_engine.reset();
}

void ViewController::forceRedraw()
{
    if (!m_view || !m_engine)
        return;
    QPointer<QWidget> view = m_view;
    Engine *engine = m_engine.get();
    QTimer::singleShot(0, view, [view, engine] {
        if (!view)
            return;
        // Render the view once, laid out, whether or not its window is visible yet: that is the
        // engine's first frame.
        view->ensurePolished();
        if (auto *layout = view->layout())
            layout->activate();
        (void)view->grab();
        // Reported after the grab, whose pixmap is thrown away: the rendering itself is what
        // counts as the frame.
        engine->frameDrawn();
    });
}

} // namespace viewhost

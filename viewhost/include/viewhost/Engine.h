#pragma once

#include "viewhost/Export.h"
#include "viewhost/MethodChannel.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QEvent;
class QLibrary;

namespace viewhost {

// What the engine is started with. Relative paths are resolved against the folder of the running
// executable, never against the working directory.
struct VIEWHOST_EXPORT EngineProject
{
    explicit EngineProject(const QString &baseFolder = QStringLiteral("data"));

    QString assetsPath;
    QString icuDataPath;
    QString modulePath;
    std::string entrypoint; // empty: the module's default entry point
    std::vector<std::string> entrypointArguments;

    // path as an absolute path: relative ones against the executable's folder.
    static QString resolve(const QString &path);
};

// A plug-in's handle on the engine: the messenger for its channels, the view and the arguments
// the engine was started with (the module's arguments; the deep-link plug-in reads them).
class VIEWHOST_EXPORT PluginRegistrar
{
public:
    PluginRegistrar(QString pluginName, BinaryMessenger *messenger, QWidget *view,
                    std::vector<std::string> engineArguments = {});

    const QString &pluginName() const { return m_name; }
    BinaryMessenger *messenger() const { return m_messenger; }
    QWidget *view() const { return m_view; }
    const std::vector<std::string> &engineArguments() const { return m_arguments; }

    // Objects a plug-in owns for the engine's life (its channel state); destroyed with the
    // registrar.
    void adopt(QObject *object);

private:
    QString m_name;
    QPointer<BinaryMessenger> m_messenger;
    QPointer<QWidget> m_view;
    std::vector<std::string> m_arguments;
    std::vector<std::unique_ptr<QObject>> m_owned;
};

// The lookup of the registrar for a plug-in name.
class VIEWHOST_EXPORT PluginRegistry
{
public:
    virtual ~PluginRegistry() = default;
    // The registrar for the name (one per name), or null when the engine is not running.
    virtual PluginRegistrar *registrarForPlugin(const QString &pluginName) = 0;
};

// What the engine offers the module; handed to the module's entry point.
class VIEWHOST_EXPORT ModuleHost
{
public:
    virtual ~ModuleHost() = default;
    virtual const std::vector<std::string> &arguments() const = 0;
    // The widget the module fills; it covers the engine's view.
    virtual QWidget *rootView() const = 0;
    virtual BinaryMessenger *messenger() const = 0;
    virtual QString assetsPath() const = 0;
    // Sees every event of the top-level window first; a value means "handled, with this result".
    virtual void setTopLevelEventHandler(std::function<std::optional<bool>(QEvent *)> handler) = 0;
    // Called after the engine reloaded the system fonts.
    virtual void setFontsReloadedHandler(std::function<void()> handler) = 0;
    // Called once when the engine shuts down, before the view goes.
    virtual void setShutdownHandler(std::function<void()> handler) = 0;
};

// The module's entry point: extern "C" int viewhost_main(viewhost::ModuleHost *host).
// Non-zero means the module could not start.
using ModuleEntry = int (*)(ModuleHost *);
inline constexpr const char *kDefaultEntrypoint = "viewhost_main";

class EngineHost;

// The engine: the loaded module, its messenger and the plug-in registrars.
class VIEWHOST_EXPORT Engine : public QObject, public PluginRegistry
{
    Q_OBJECT
public:
    // Loads the module. On failure returns null and writes the reason to standard error.
    static std::unique_ptr<Engine> create(const EngineProject &project);
    ~Engine() override;

    const EngineProject &project() const { return m_project; }
    bool isRunning() const { return m_running; }
    BinaryMessenger *messenger() const { return m_messenger.get(); }

    PluginRegistrar *registrarForPlugin(const QString &pluginName) override;
    // The names asked for so far, in order (registrations are fetched once each).
    const std::vector<QString> &registrarNames() const { return m_registrarOrder; }

    // Called once, after the next frame has been drawn.
    void setNextFrameCallback(std::function<void()> callback);
    void reloadSystemFonts();
    // Offers a top-level window event to the module first.
    std::optional<bool> handleTopLevelWindowEvent(QEvent *event);

    void shutdown();

private:
    friend class ViewController;
    Engine(EngineProject project, QLibrary *library, ModuleEntry entry);
    bool run(QWidget *view);
    void frameDrawn();

    EngineProject m_project;
    QLibrary *m_library = nullptr;
    ModuleEntry m_entry = nullptr;
    std::unique_ptr<BinaryMessenger> m_messenger;
    std::unique_ptr<EngineHost> m_host;
    std::map<QString, std::unique_ptr<PluginRegistrar>> m_registrars;
    std::vector<QString> m_registrarOrder;
    std::function<void()> m_nextFrame;
    bool m_running = false;
};

// Holds the engine and its view. Creating it starts the engine, which runs the module's entry on
// the event loop's next turn (after the creator has registered the plug-ins).
class VIEWHOST_EXPORT ViewController
{
public:
    // Always gives a controller; engine() or view() is null when the engine could not start.
    ViewController(int width, int height, std::unique_ptr<Engine> engine);
    ~ViewController();
    ViewController(const ViewController &) = delete;
    ViewController &operator=(const ViewController &) = delete;

    Engine *engine() const { return m_engine.get(); }
    QWidget *view() const { return m_view; }
    // Draws a frame soon; the engine's next-frame callback runs after it.
    void forceRedraw();

private:
    std::unique_ptr<Engine> m_engine;
    QPointer<QWidget> m_view;
};

} // namespace viewhost

/*
 * Opens the top-level window, runs the engine's view in it and ends the event loop when it is
 * closed. createTopLevel places the window and calls onWindowCreated, where ViewHostWindow builds
 * the controller, registers the plug-ins and embeds the view; the window stays hidden until the
 * engine's next-frame callback shows it. Events are offered to the engine before the base class
 * and QWidget see them. Closing and destruction both go through destroyTopLevel, which m_created
 * limits to one teardown per creation.
 */
#include "host/HostWindow.h"

#include "host/PluginRegistration.h"
#include "host/WindowScaling.h"
#include "X11TitleBar.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QScreen>

namespace host {

namespace {
int g_liveWindows = 0;

// The freedesktop portal's colour-scheme setting, when a portal answers on the session bus.
std::optional<std::uint32_t> readColourScheme()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return std::nullopt;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.portal.Desktop"),
        QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("Read"));
    call << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme");
    // Blocks the calling thread, so the timeout caps the delay at half a second when the portal is
    // slow to answer.
    const QDBusMessage reply = bus.call(call, QDBus::Block, 500);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    QVariant value = reply.arguments().constFirst();
    // The portal wraps the value in one or two variants.
    while (value.canConvert<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    bool ok = false;
    // A variant holding a variant holding 1 has been unwrapped to 1 here; a value that is no
    // number leaves ok false and counts as no answer.
    const uint scheme = value.toUInt(&ok);
    if (!ok)
        return std::nullopt;
    return scheme;
}
} // namespace

TopLevelWindow::TopLevelWindow() { ++g_liveWindows; }

TopLevelWindow::~TopLevelWindow()
{
    --g_liveWindows;
    destroyTopLevel();
}

int TopLevelWindow::liveWindowCount() { return g_liveWindows; }

double TopLevelWindow::monitorDpi(QPoint point)
{
    QScreen *screen = QGuiApplication::screenAt(point);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // With no screen at all, 96 makes scaleForDpi return values unchanged.
    return screen ? screen->logicalDotsPerInch() : 96.0;
}

bool TopLevelWindow::createTopLevel(const QString &title, QPoint origin, QSize size)
{
    destroyTopLevel();
    const double dpi = monitorDpi(origin);
    setWindowTitle(title);
    // At 120 dpi the 1280 by 720 at (10, 10) that runHost asks for becomes 1600 by 900 at (12,
    // 12).
    setGeometry(scaleForDpi(origin.x(), dpi), scaleForDpi(origin.y(), dpi),
                scaleForDpi(size.width(), dpi), scaleForDpi(size.height(), dpi));
    // runHost keeps the window on the stack, so Qt must not delete it on close.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // Set before onWindowCreated, so that a creation that fails halfway is still torn down by
    // destroyTopLevel.
    m_created = true;
    applyTitleBarTheme(this);
    // Follow scheme changes while running.
    QDBusConnection::sessionBus().connect(
        QString(), QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("SettingChanged"), this,
        SLOT(onColourSchemeChanged()));
    return onWindowCreated();
}

void TopLevelWindow::destroyTopLevel()
{
    if (!m_created)
        return;
    // Cleared before the hook runs, so a nested call returns at the check above.
    m_created = false;
    onWindowDestroyed();
    hide();
}

void TopLevelWindow::applyTitleBarTheme(QWidget *window)
{
    const std::optional<bool> dark = darkTitleBarFromColourScheme(readColourScheme());
    if (!dark)
        return;
    // The decision stays on the window, so a native window made anew gets the same hint.
    window->setProperty("darkTitleBar", *dark);
    // On X11 the window manager reads the GTK variant hint. Wayland has no way to tell a
    // compositor that draws the decorations which variant to use, so there nothing more is done.
    setGtkThemeVariant(window, *dark);
}

void TopLevelWindow::embedChildView(QWidget *child)
{
    m_childView = child;
    child->setParent(this);
    fitChild();
    // setParent() hides a widget, so the child has to be shown again; it appears together with the
    // window.
    child->show();
    child->setFocus();
}

void TopLevelWindow::showNormalWindow() { showNormal(); }

void TopLevelWindow::fitChild()
{
    if (m_childView)
        m_childView->setGeometry(clientRect());
}

std::optional<bool> TopLevelWindow::handleWindowEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::WindowActivate:
        if (m_childView)
            m_childView->setFocus();
        break;
    case QEvent::ThemeChange:
    case QEvent::PaletteChange:
        applyTitleBarTheme(this);
        break;
    case QEvent::WinIdChange: {
        // A new native window starts without the hint (none: the native window is going away).
        const QVariant dark = property("darkTitleBar");
        // internalWinId() only reads the id, where winId() would create a new native window while
        // the old one is going away.
        if (dark.isValid() && internalWinId() != 0)
            setGtkThemeVariant(this, dark.toBool());
        break;
    }
    default:
        break;
    }
    return std::nullopt;
}

bool TopLevelWindow::event(QEvent *event)
{
    // Tests whether there is an answer, not what it is: a handler that returns false has still
    // ended the event's journey.
    if (const std::optional<bool> handled = handleWindowEvent(event))
        return *handled;
    return QWidget::event(event);
}

void TopLevelWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitChild();
}

void TopLevelWindow::closeEvent(QCloseEvent *event)
{
    event->accept();
    destroyTopLevel();
    if (m_closeEndsLoop)
        QCoreApplication::exit(0);
}

ViewHostWindow::ViewHostWindow(viewhost::EngineProject project) : m_project(std::move(project)) {}

// The teardown has to start here: once the base destructor runs, its own destroyTopLevel call can
// no longer reach ViewHostWindow::onWindowDestroyed.
ViewHostWindow::~ViewHostWindow()
{
    destroyTopLevel();
    m_viewController.reset();
}

bool ViewHostWindow::onWindowCreated()
{
    if (!TopLevelWindow::onWindowCreated())
        return false;
    const QRect client = clientRect();
    m_viewController = std::make_unique<viewhost::ViewController>(
        client.width(), client.height(), viewhost::Engine::create(m_project));
    if (!m_viewController->engine() || !m_viewController->view())
        return false;
    RegisterAllPlugins(m_viewController->engine());
    embedChildView(m_viewController->view());
    // The callback may outlive the window; the QPointer then reads null and nothing is shown.
    QPointer<ViewHostWindow> self(this);
    m_viewController->engine()->setNextFrameCallback([self] {
        if (self)
            self->showNormalWindow();
    });
    // Comes after the callback is set, so that the frame it brings about finds the callback in
    // place.
    m_viewController->forceRedraw();
    return true;
}

// Events that arrive while the engine shuts down find m_viewController null, so handleWindowEvent
// passes them straight to the base class.
void ViewHostWindow::onWindowDestroyed()
{
    // Clear the field first, then let the controller (and with it the engine) go.
    if (auto controller = std::move(m_viewController))
        controller.reset();
    TopLevelWindow::onWindowDestroyed();
}

std::optional<bool> ViewHostWindow::handleWindowEvent(QEvent *event)
{
    if (m_viewController && m_viewController->engine()) {
        if (auto handled = m_viewController->engine()->handleTopLevelWindowEvent(event))
            return handled;
    }
    if (event->type() == QEvent::ApplicationFontChange || event->type() == QEvent::FontChange) {
        if (m_viewController && m_viewController->engine())
            m_viewController->engine()->reloadSystemFonts();
    }
    return TopLevelWindow::handleWindowEvent(event);
}

int runHost(viewhost::EngineProject project)
{
    // Stays 1 when the window or its engine cannot be created, as the event loop is then not
    // entered.
    int exitCode = 1;
    {
        ViewHostWindow window(std::move(project));
        if (window.createTopLevel(QStringLiteral("Brindlecourt"), QPoint(10, 10),
                                  QSize(1280, 720))) {
            window.setCloseEndsLoop(true);
            // Leaves ending the loop to closeEvent, which exits with 0 after the teardown.
            QApplication::setQuitOnLastWindowClosed(false);
            exitCode = QApplication::exec();
        }
    }
    return exitCode;
}

} // namespace host

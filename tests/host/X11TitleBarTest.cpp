// The title bar's colour-scheme hint on a real X server: the executable runs on Xvfb with a
// private session bus on which this test serves the settings portal.
#include "HostTestSupport.h"

#include <testsupport/RunTask.h>

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <optional>

using testsupport::waitUntil;

namespace {

// The names the program looks the portal up by; the fake has to match them exactly or its answers
// are never asked for.
const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kSettings = QStringLiteral("org.freedesktop.portal.Settings");
const QString kAppearance = QStringLiteral("org.freedesktop.appearance");
const QString kColourScheme = QStringLiteral("color-scheme");

// The settings portal's Read, answering the colour scheme (0 none, 1 dark, 2 light) wrapped in
// two variants as the real portal does.
class FakeSettingsPortal : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    // Changing this sends nothing by itself. It is what the next Read answers, so a change at run
    // time is paired with announceSchemeChange.
    uint scheme = 0;

public Q_SLOTS:
    // Exported over D-Bus through ExportAllSlots, so the slot's name and parameter types are the
    // method's name and signature on the bus.
    QDBusVariant Read(const QString &nameSpace, const QString &key)
    {
        if (nameSpace != kAppearance || key != kColourScheme) {
            // The error is the whole answer: sendErrorReply turns off the automatic reply, so the
            // empty variant returned after it is not sent.
            sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"),
                           QStringLiteral("Requested setting not found"));
            return {};
        }
        // The return type is the outer variant and the QDBusVariant inside it the second one. For
        // scheme 1 the caller gets a variant holding a variant holding the unsigned integer 1.
        return QDBusVariant(QVariant::fromValue(QDBusVariant(QVariant::fromValue(scheme))));
    }
};

// Xvfb and a private session bus, from scripts/x11-session-start.
class X11Session
{
public:
    // Runs the script until it has printed the bus address, for at most 30 seconds. It succeeds
    // only when both values were found and are not empty; the script's error output is kept in
    // failure for the test's message.
    bool start()
    {
        m_process.start(testsupport::sourceDir() + QStringLiteral("/scripts/x11-session-start"),
                        {});
        QByteArray output;
        const bool ready = waitUntil(
            [&] {
                // Each read drains the pipe, so the pieces are gathered across polls.
                output += m_process.readAllStandardOutput();
                // The closing newline shows that the address line has arrived whole and not cut in
                // the middle. The wait ends with this line, so the script has to print DISPLAY
                // before it.
                return output.contains("DBUS_SESSION_BUS_ADDRESS=") && output.endsWith('\n');
            },
            std::chrono::seconds(30));
        for (const QByteArray &line : output.split('\n')) {
            // The prefixes are cut by length, 8 and 25 characters, and not by splitting at the
            // equals sign, because a bus address contains equals signs of its own.
            if (line.startsWith("DISPLAY="))
                display = QString::fromUtf8(line.mid(8));
            else if (line.startsWith("DBUS_SESSION_BUS_ADDRESS="))
                busAddress = QString::fromUtf8(line.mid(25));
        }
        failure = QString::fromUtf8(m_process.readAllStandardError());
        return ready && !display.isEmpty() && !busAddress.isEmpty();
    }

    ~X11Session()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate(); // the script stops the server and the bus it started
            // Killing is the last resort, since a killed script gets no chance to stop what it
            // started. The wait after it lets the process be reaped before the QProcess goes away.
            if (!m_process.waitForFinished(10000))
                m_process.kill();
            m_process.waitForFinished(2000);
        }
    }

    QString display;
    QString busAddress;
    QString failure;

private:
    QProcess m_process;
};

// A connection of the test's own to the X server, to read what the program set.
class XReader
{
public:
    // xcb_connect returns an object even when it fails, so the caller checks ok() before any
    // request; the destructor may disconnect it either way.
    explicit XReader(const QString &display)
        : m_connection(xcb_connect(display.toLocal8Bit().constData(), nullptr))
    {
    }
    ~XReader() { xcb_disconnect(m_connection); }

    bool ok() const { return xcb_connection_has_error(m_connection) == 0; }

    // The viewable top-level window of that title, none when there is none yet.
    std::optional<xcb_window_t> viewableWindowTitled(const QByteArray &title)
    {
        // Only direct children of the first screen's root are examined; a window inside a window
        // manager's frame would sit a level deeper.
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        xcb_query_tree_reply_t *tree =
            xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, root), nullptr);
        if (!tree)
            return std::nullopt;
        std::optional<xcb_window_t> found;
        const xcb_window_t *children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree) && !found; ++i) {
            xcb_get_window_attributes_reply_t *attributes = xcb_get_window_attributes_reply(
                m_connection, xcb_get_window_attributes(m_connection, children[i]), nullptr);
            // A window can vanish between the tree query and this one. Its reply is then null and
            // it counts as not viewable.
            const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
            std::free(attributes);
            // A window without a WM_NAME gives an empty optional, which equals no title, so it is
            // passed over.
            if (viewable && property(children[i], "WM_NAME") == title)
                found = children[i];
        }
        // xcb replies belong to the caller and are released with free. The children array lies
        // inside the tree reply, so the tree is freed only after the loop; found holds a copy of
        // the id.
        std::free(tree);
        return found;
    }

    // The property's bytes; none when the window does not have it.
    std::optional<QByteArray> property(xcb_window_t window, const QByteArray &name)
    {
        // The 1 asks for the atom only if it already exists. When no client has ever named it, the
        // answer is XCB_ATOM_NONE and no window can have such a property, so the lookup itself
        // does not create the name.
        xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
            m_connection,
            xcb_intern_atom(m_connection, 1, static_cast<uint16_t>(name.size()), name.constData()),
            nullptr);
        const xcb_atom_t id = atom ? atom->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(atom);
        if (id == XCB_ATOM_NONE)
            return std::nullopt;
        // The 0 after the connection leaves the property in place. The length is counted in 32-bit
        // units, so 1024 reads at most 4096 bytes.
        xcb_get_property_reply_t *reply = xcb_get_property_reply(
            m_connection,
            xcb_get_property(m_connection, 0, window, id, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024),
            nullptr);
        std::optional<QByteArray> value;
        // A type of XCB_ATOM_NONE means the property is absent. One that is present but empty
        // gives an empty QByteArray instead, and the tests rely on that difference. The bytes are
        // copied before the reply is freed.
        if (reply && reply->type != XCB_ATOM_NONE)
            value = QByteArray(static_cast<const char *>(xcb_get_property_value(reply)),
                               xcb_get_property_value_length(reply));
        std::free(reply);
        return value;
    }

private:
    xcb_connection_t *m_connection;
};

// Copies the executable and the libraries beside it, with the recording module as data/app.so.
void layOutExecutableWithRecorder(const QString &folder)
{
    // A failed ASSERT leaves only this helper: the test is marked as failed, but its body goes on
    // after the call.
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/data")));
    const QDir bin(testsupport::buildBinDir());
    // Subfolders are not entered, so the build's own data/app.so stays behind and the recorder can
    // take its place.
    for (const QString &name : bin.entryList(QDir::Files)) {
        if (name == QStringLiteral("brindlecourt") || name.endsWith(QStringLiteral(".so"))) {
            ASSERT_TRUE(QFile::copy(bin.filePath(name), folder + QLatin1Char('/') + name));
        }
    }
    QFile::setPermissions(folder + QStringLiteral("/brindlecourt"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_TRUE(QFile::copy(testModuleFolder("recorder") + QStringLiteral("/app.so"),
                            folder + QStringLiteral("/data/app.so")));
}

void announceSchemeChange(QDBusConnection &bus, uint scheme)
{
    QDBusMessage signal = QDBusMessage::createSignal(kPortalPath, kSettings,
                                                     QStringLiteral("SettingChanged"));
    // The signal wraps the value in one variant, where Read uses two. For scheme 2 the arguments
    // are the appearance namespace, the key and a variant holding the unsigned integer 2.
    signal << kAppearance << kColourScheme << QVariant::fromValue(QDBusVariant(scheme));
    ASSERT_TRUE(bus.send(signal));
}

TEST(X11TitleBar, TheGtkVariantFollowsThePortalsSchemeAndItsChanges)
{
    // Declared first and so destroyed last: the X connection and the program's process object go
    // away while the server and the bus still run.
    X11Session session;
    ASSERT_TRUE(session.start()) << session.failure.toStdString();
    QDBusConnection bus =
        QDBusConnection::connectToBus(session.busAddress, QStringLiteral("x11TitleBarPortal"));
    ASSERT_TRUE(bus.isConnected());
    FakeSettingsPortal portal;
    portal.scheme = 1; // dark
    ASSERT_TRUE(bus.registerObject(kPortalPath, &portal, QDBusConnection::ExportAllSlots));
    // The name is claimed after the object is registered, and both come before the program starts,
    // so its first Read already finds an answer.
    ASSERT_TRUE(bus.registerService(kPortalService));

    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString binFolder = root.filePath(QStringLiteral("bin"));
    layOutExecutableWithRecorder(binFolder);
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DISPLAY"), session.display);
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), session.busAddress);
    // Keeps the program away from the Wayland session the tests may have been started from.
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    program.setProcessEnvironment(env);
    program.start(binFolder + QStringLiteral("/brindlecourt"), {});

    XReader x(session.display);
    ASSERT_TRUE(x.ok());
    std::optional<xcb_window_t> window;
    ASSERT_TRUE(waitUntil([&] {
        window = x.viewableWindowTitled("Brindlecourt");
        // An early exit of the program ends the wait too, so a failed start is reported at once
        // with its error output and not after 30 seconds.
        return window.has_value() || program.state() == QProcess::NotRunning;
    }, std::chrono::seconds(30)));
    ASSERT_TRUE(window) << program.readAllStandardError().toStdString();
    // Set before the window was mapped, so a window manager sees it from the start.
    EXPECT_EQ(x.property(*window, "_GTK_THEME_VARIANT"), QByteArray("dark"));

    // The user switches the desktop to light while the program runs, then back to dark.
    for (const auto &[scheme, variant] : {std::pair{2u, "light"}, std::pair{1u, "dark"},
                                          std::pair{0u, "light"}}) {
        // The value is changed before the signal goes out, so a program that calls Read again and
        // one that trusts the signal both get the new scheme. The hint starts as dark and goes
        // light, dark, light, so every step differs from the one before and a stale value cannot
        // pass.
        portal.scheme = scheme;
        announceSchemeChange(bus, scheme);
        // A copy: clang 14 cannot capture a structured binding in a lambda.
        const QByteArray expected(variant);
        EXPECT_TRUE(waitUntil([&] {
            return x.property(*window, "_GTK_THEME_VARIANT") == expected;
        })) << "scheme " << scheme;
    }

    program.terminate();
    if (!program.waitForFinished(10000))
        program.kill();
    // Qt keeps named connections in a table for the whole process; this takes the name out again.
    QDBusConnection::disconnectFromBus(QStringLiteral("x11TitleBarPortal"));
}

TEST(X11TitleBar, WithoutAPortalTheWindowGetsNoHint)
{
    // A fresh private bus on which this test registers no portal, so a scheme set on the
    // developer's desktop cannot reach the program.
    X11Session session;
    ASSERT_TRUE(session.start()) << session.failure.toStdString();

    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString binFolder = root.filePath(QStringLiteral("bin"));
    layOutExecutableWithRecorder(binFolder);
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DISPLAY"), session.display);
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), session.busAddress);
    program.setProcessEnvironment(env);
    program.start(binFolder + QStringLiteral("/brindlecourt"), {});

    XReader x(session.display);
    ASSERT_TRUE(x.ok());
    std::optional<xcb_window_t> window;
    ASSERT_TRUE(waitUntil([&] {
        window = x.viewableWindowTitled("Brindlecourt");
        return window.has_value() || program.state() == QProcess::NotRunning;
    }, std::chrono::seconds(30)));
    ASSERT_TRUE(window) << program.readAllStandardError().toStdString();
    // The property has to be missing altogether; "light" would be wrong here. A single read is
    // enough because a hint is expected to be in place before the window is mapped.
    EXPECT_EQ(x.property(*window, "_GTK_THEME_VARIANT"), std::nullopt);

    program.terminate();
    if (!program.waitForFinished(10000))
        program.kill();
}

} // namespace

#include "X11TitleBarTest.moc"

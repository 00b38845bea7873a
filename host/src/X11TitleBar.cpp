/*
 * Writes the dark or light title-bar hint as a window property over Qt's own X11 connection, after
 * looking up the atoms it needs; each step that fails ends in false before the property is
 * touched.
 */
#include "X11TitleBar.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>

namespace host {

namespace {
xcb_atom_t internAtom(xcb_connection_t *connection, const QByteArray &name)
{
    // The 0 has the server create an atom that does not exist yet, so XCB_ATOM_NONE stands for a
    // failed request, not an unknown name.
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<uint16_t>(name.size()), name.constData());
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    if (!reply)
        return XCB_ATOM_NONE;
    const xcb_atom_t atom = reply->atom;
    // xcb allocates the reply with malloc and leaves freeing it to the caller.
    std::free(reply);
    return atom;
}
} // namespace

bool setGtkThemeVariant(QWidget *window, bool dark)
{
    if (!window || QGuiApplication::platformName() != QLatin1String("xcb"))
        return false;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return false;
    const auto id = static_cast<xcb_window_t>(window->winId());
    const xcb_atom_t variant = internAtom(connection, QByteArrayLiteral("_GTK_THEME_VARIANT"));
    const xcb_atom_t utf8 = internAtom(connection, QByteArrayLiteral("UTF8_STRING"));
    if (id == 0 || variant == XCB_ATOM_NONE || utf8 == XCB_ATOM_NONE)
        return false;
    const QByteArray value = dark ? QByteArrayLiteral("dark") : QByteArrayLiteral("light");
    // The format is 8 bits per element, so the length is in bytes: 4 for "dark", 5 for "light",
    // without a terminating zero.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, variant, utf8, 8,
                        static_cast<uint32_t>(value.size()), value.constData());
    // Requests wait in xcb's buffer until it is flushed.
    xcb_flush(connection);
    return true;
}

} // namespace host

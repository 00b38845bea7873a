#pragma once

class QWidget;

namespace host {

// On X11, sets the window's _GTK_THEME_VARIANT property to "dark" or "light": window managers
// that honour it (GNOME's, KWin, Xfwm and others) draw a title bar of that variant. Creates the
// native window when it does not exist yet, so the hint is there before the window is mapped.
// Returns false, changing nothing, on any other platform (Wayland, offscreen).
bool setGtkThemeVariant(QWidget *window, bool dark);

} // namespace host

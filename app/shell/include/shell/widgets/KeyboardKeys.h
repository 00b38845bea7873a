#pragma once

// The keys desktop users expect of every page and dialog, for the whole application at once
// (Qt's widgets give them only inside dialogs, or not at all):
// - Return or Enter on a focused push or tool button presses it;
// - Return or Enter that no widget took presses the default button (`QPushButton::setDefault`)
//   of the page it was typed on (dialogs keep their own default button);
// - Escape that no widget took presses the page's back or close control: the shown, enabled
//   button that reads, or is described as, "Back" or "Close", looked for from the focused widget
//   outwards and, at one level, the one nearest the top.
// Every Tab stop shows where it is: a page's scroll area, which draws no focus, is no stop.

class QAbstractButton;
class QCoreApplication;
class QWidget;

namespace shell {

// Installs the keys on the application once (later calls do nothing).
void installKeyboardKeys(QCoreApplication &app);

// The control Escape presses for a key typed at `from` (its focused widget or its window).
QAbstractButton *backControlFor(QWidget *from);

// The default button Return presses on the page of `from`, if any.
QAbstractButton *pageDefaultButtonFor(QWidget *from);

} // namespace shell

#pragma once

#include <QString>

class QLabel;
class QVBoxLayout;
class QWidget;

namespace shell {

class AppLogo;

// The plain page of the account screens: the page colour, a centred column of at most
// `maxWidth`, scrolling when the window is short. Returns the column to fill.
QVBoxLayout *centredPage(QWidget *page, int maxWidth = 440);

// The product mark at 88 wide, at its own size.
AppLogo *pageLogo(QWidget *parent);

// "Brindlecourt" in the headline style, centred.
QLabel *headline(const QString &text, QWidget *parent = nullptr);

} // namespace shell

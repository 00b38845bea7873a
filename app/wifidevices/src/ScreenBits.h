#pragma once

// Pieces the scanner and print screens share: the dark title bar with its back button, the
// error box and the section heading.

#include <QString>

class QHBoxLayout;
class QLabel;
class QToolButton;
class QWidget;

namespace wifidevices {

// The bar with "back" (object name "back") and the title; the caller adds actions to the row.
QWidget *titleBar(const QString &title, QToolButton **back, QHBoxLayout **row);
// Text on the theme's error colour, in a rounded box; hidden until given text.
QLabel *errorBox(const QString &objectName);
QLabel *sectionHeading(const QString &text);

} // namespace wifidevices

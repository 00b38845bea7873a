#pragma once

// The app bar the plain pages share: the bar colours, "Back" and the title, with room for the
// page's own actions after the title.

#include <QString>

class QHBoxLayout;
class QLabel;
class QToolButton;
class QWidget;

namespace shell {

struct PageAppBar
{
    QWidget *bar = nullptr;     // goes at the top of the page's column
    QHBoxLayout *row = nullptr; // actions added here follow the title
    QToolButton *back = nullptr; // object "back"; the page connects its click
    QLabel *title = nullptr;
};

// The title is bold at `titleScale` of the font, named `titleName`, and takes the free width.
PageAppBar buildPageAppBar(const QString &title, const QString &titleName,
                           double titleScale = 1.3);

} // namespace shell

/*
 * Builds a bar with a back button and a title, and returns the parts so that the caller can place
 * the bar and connect the button.
 */
#include "shell/screens/PageAppBar.h"

#include "shell/theme/AppTheme.h"
#include "shell/theme/Icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace shell {

PageAppBar buildPageAppBar(const QString &title, const QString &titleName, double titleScale)
{
    const AppTheme &theme = appTheme();
    PageAppBar parts;
    // The bar has no parent yet, so the caller must give it one or delete it.
    parts.bar = new QWidget;
    // Without this a plain child widget would not paint its Window colour.
    parts.bar->setAutoFillBackground(true);
    QPalette barPalette = parts.bar->palette();
    barPalette.setColor(QPalette::Window, theme.barSurface);
    barPalette.setColor(QPalette::WindowText, theme.barForeground);
    barPalette.setColor(QPalette::ButtonText, theme.barForeground);
    parts.bar->setPalette(barPalette);
    parts.row = new QHBoxLayout(parts.bar);
    parts.row->setContentsMargins(8, 10, 8, 10);
    parts.back = new QToolButton;
    parts.back->setObjectName(QStringLiteral("back"));
    parts.back->setToolTip(QStringLiteral("Back"));
    parts.back->setIcon(makeIcon(IconShape::ArrowLeft, theme.barForeground, 20));
    parts.back->setAutoRaise(true);
    // The row is already installed on the bar, so adding the button also makes the bar its parent.
    parts.row->addWidget(parts.back);
    parts.title = new QLabel(title);
    parts.title->setObjectName(titleName);
    parts.title->setFont(fontWithWeight(parts.title->font(), 700, titleScale));
    parts.row->addWidget(parts.title, 1);
    return parts;
}

} // namespace shell

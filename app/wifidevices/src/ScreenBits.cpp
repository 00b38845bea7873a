/*
 * Builds small widgets that the device screens have in common, with fonts and colours taken from
 * the shell's theme.
 */
#include "ScreenBits.h"

#include <shell/screens/PageAppBar.h>
#include <shell/theme/AppTheme.h>
#include <shell/theme/Icons.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace wifidevices {

// Both out-parameters may be null when the caller has no use for them: the print screen passes no
// row, as it adds no actions.
QWidget *titleBar(const QString &title, QToolButton **back, QHBoxLayout **row)
{
    const shell::PageAppBar appBar = shell::buildPageAppBar(title, QStringLiteral("title"), 1.3);
    if (back)
        *back = appBar.back;
    if (row)
        *row = appBar.row;
    return appBar.bar;
}

QLabel *errorBox(const QString &objectName)
{
    const shell::AppTheme &theme = shell::appTheme();
    auto *box = new QLabel;
    box->setObjectName(objectName);
    box->setWordWrap(true);
    box->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Background and text both derive from the theme's error colour: lighter(185) raises its
    // brightness to 185 %, darker(130) divides it by 1.3.
    box->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border-radius: 8px; "
                                      "padding: 12px; }")
                           .arg(theme.error.lighter(185).name(), theme.error.darker(130).name()));
    box->hide();
    return box;
}

QLabel *sectionHeading(const QString &text)
{
    auto *label = new QLabel(text);
    label->setFont(shell::fontWithWeight(label->font(), 600, 1.1));
    label->setContentsMargins(0, 12, 0, 4);
    return label;
}

} // namespace wifidevices

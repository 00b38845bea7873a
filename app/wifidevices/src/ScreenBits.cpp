#include "ScreenBits.h"

#include <shell/theme/AppTheme.h>
#include <shell/theme/Icons.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace wifidevices {

QWidget *titleBar(const QString &title, QToolButton **back, QHBoxLayout **row)
{
    const shell::AppTheme &theme = shell::appTheme();
    auto *bar = new QWidget;
    bar->setAutoFillBackground(true);
    QPalette palette = bar->palette();
    palette.setColor(QPalette::Window, theme.barSurface);
    palette.setColor(QPalette::WindowText, theme.barForeground);
    palette.setColor(QPalette::ButtonText, theme.barForeground);
    bar->setPalette(palette);
    auto *barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(8, 10, 8, 10);
    auto *backButton = new QToolButton;
    backButton->setObjectName(QStringLiteral("back"));
    backButton->setToolTip(QStringLiteral("Back"));
    backButton->setIcon(shell::makeIcon(shell::IconShape::ArrowLeft, theme.barForeground, 20));
    backButton->setAutoRaise(true);
    barRow->addWidget(backButton);
    auto *label = new QLabel(title);
    label->setObjectName(QStringLiteral("title"));
    label->setFont(shell::fontWithWeight(label->font(), 700, 1.3));
    barRow->addWidget(label, 1);
    if (back)
        *back = backButton;
    if (row)
        *row = barRow;
    return bar;
}

QLabel *errorBox(const QString &objectName)
{
    const shell::AppTheme &theme = shell::appTheme();
    auto *box = new QLabel;
    box->setObjectName(objectName);
    box->setWordWrap(true);
    box->setTextInteractionFlags(Qt::TextSelectableByMouse);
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

#include "approot/screens/ScreenLayout.h"

#include "shell/theme/AppLogo.h"
#include "shell/theme/AppTheme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace shell {

QVBoxLayout *centredPage(QWidget *page, int maxWidth)
{
    page->setAutoFillBackground(true);
    auto *outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(page);
    scroll->setObjectName(QStringLiteral("pageScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);

    auto *canvas = new QWidget;
    canvas->setAutoFillBackground(true);
    auto *centre = new QVBoxLayout(canvas);
    centre->setContentsMargins(24, 24, 24, 24);
    centre->addStretch(1);
    auto *columnWidget = new QWidget(canvas);
    // A fixed width: wrapped texts would otherwise ask for a narrow column.
    columnWidget->setFixedWidth(maxWidth);
    auto *column = new QVBoxLayout(columnWidget);
    // Room for the filled buttons' soft shadows.
    column->setContentsMargins(8, 8, 8, 16);
    column->setSpacing(0);
    // Centred between stretches, not by alignment: the page's height is then asked of the column
    // at its own width, so wrapped texts get all their lines.
    auto *middle = new QHBoxLayout;
    middle->addStretch(1);
    middle->addWidget(columnWidget);
    middle->addStretch(1);
    centre->addLayout(middle);
    centre->addStretch(1);
    scroll->setWidget(canvas);
    return column;
}

AppLogo *pageLogo(QWidget *parent)
{
    auto *logo = new AppLogo(88, parent);
    logo->setFixedSize(logo->sizeHint());
    return logo;
}

QLabel *headline(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    QFont font = fontWithWeight(label->font(), 800);
    font.setPixelSize(30);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, appTheme().onSurface);
    label->setPalette(palette);
    return label;
}

} // namespace shell

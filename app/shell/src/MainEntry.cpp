#include "shell/MainEntry.h"

#include <viewhost/Engine.h>

#include <QLabel>
#include <QLayout>
#include <QWidget>

namespace shell {

int mainEntry(viewhost::ModuleHost *host)
{
    QWidget *view = host->rootView();
    if (!view)
        return 1;
    // The root page until the router takes over the view.
    auto *title = new QLabel(QStringLiteral("Brindlecourt"), view);
    title->setObjectName(QStringLiteral("rootTitle"));
    title->setAlignment(Qt::AlignCenter);
    QFont font = title->font();
    font.setPointSize(28);
    font.setBold(true);
    title->setFont(font);
    view->layout()->addWidget(title);
    return 0;
}

} // namespace shell

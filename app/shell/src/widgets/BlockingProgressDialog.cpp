/*
 * Builds a modal, untitled dialog with a spinner beside a wrapping message. It has no buttons and
 * is not dismissible, so Escape and the window's close button leave it open and the code that
 * shows it must end it, for instance through done().
 */
#include "shell/widgets/BlockingProgressDialog.h"

#include "shell/widgets/ProgressSpinner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace shell {

AppDialog *buildBlockingProgressDialog(QWidget *context, const QString &message)
{
    auto *dialog = new AppDialog(context, QString(), false);
    dialog->setObjectName(QStringLiteral("blockingProgressDialog"));
    dialog->setModal(true);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    auto *spinner = new ProgressSpinner(20, 2);
    row->addWidget(spinner, 0, Qt::AlignVCenter);
    auto *text = new QLabel(message);
    text->setObjectName(QStringLiteral("blockingProgressMessage"));
    text->setWordWrap(true);
    row->addWidget(text, 1);
    dialog->body()->addLayout(row);
    return dialog;
}

} // namespace shell

// The logbook's questions before an action on the spreadsheet while trips wait on this device.
#include "Gallery.h"

#include <logbook/SyncPrompt.h>
#include <shell/theme/AppTheme.h>
#include <shell/widgets/BlockingProgressDialog.h>

#include <QDialog>
#include <QGridLayout>

namespace screenshot {

namespace {

QWidget *notSyncedPage()
{
    auto *w = new QWidget;
    w->setFixedSize(900, 460);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, shell::appTheme().surface);
    w->setPalette(p);
    w->setAutoFillBackground(true);
    auto *g = new QGridLayout(w);
    g->setContentsMargins(24, 24, 24, 24);
    g->setSpacing(24);
    const auto place = [g](QDialog *dialog, int row, int column) {
        // Shown inline (not as windows) so they can be laid out side by side.
        dialog->setWindowFlags(Qt::Widget);
        g->addWidget(dialog, row, column, Qt::AlignTop | Qt::AlignLeft);
    };
    place(logbook::buildNotSyncedDialog(nullptr, 1, QStringLiteral("download")), 0, 0);
    place(logbook::buildNotSyncedDialog(nullptr, 3, QStringLiteral("download")), 0, 1);
    place(shell::buildBlockingProgressDialog(nullptr, logbook::kSyncingMessage), 1, 0);
    g->setRowStretch(2, 1);
    return w;
}

} // namespace

std::vector<Shot> logbookShots()
{
    return {{QStringLiteral("logbook-not-synced"),
             QStringLiteral("the not-synced prompt for one and three trips, and \"Syncing…\""),
             notSyncedPage}};
}

} // namespace screenshot

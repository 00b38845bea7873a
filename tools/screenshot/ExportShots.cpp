// The cashbook export's dialog and the busy button beside it, until the dashboard that hosts
// them lands.

#include "Gallery.h"

#include "shell/screens/ScreenParts.h"
#include "shell/theme/Icons.h"
#include "shell/widgets/Dialogs.h"
#include "workspace/cashbook/CashbookExport.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace screenshot {

namespace {

// Places the confirmation dialog on the left and a column of buttons on the right. No export runs;
// the states are set by hand.
QWidget *cashbookExport()
{
    auto *w = new QWidget;
    w->setAutoFillBackground(true);
    w->setFixedSize(900, 240);
    auto *row = new QHBoxLayout(w);
    row->setContentsMargins(28, 24, 28, 24);
    row->setSpacing(28);

    shell::AppDialog *dialog =
        workspace::buildCashbookExportConfirmDialog(nullptr, QStringLiteral("FY2024-25"));
    // Clears the dialog window type so that the layout can hold it as a normal child.
    dialog->setWindowFlags(Qt::Widget);
    row->addWidget(dialog, 0, Qt::AlignTop);

    auto *buttons = new QVBoxLayout;
    buttons->setSpacing(12);
    buttons->addWidget(new shell::BusyButton(QStringLiteral("Share / Download Cashbook"),
                                             shell::IconShape::Share, true));
    auto *busy =
        new shell::BusyButton(QStringLiteral("Generating…"), shell::IconShape::Share, true);
    // Only this second button is switched to busy; the one above stays idle for comparison.
    busy->setBusy(true);
    buttons->addWidget(busy);
    // Filled in by hand as step 5 of 13 in the writing phase. The label then takes its wording
    // from the progress type's own text().
    workspace::CashbookExportProgress progress;
    progress.phase = workspace::CashbookExportProgress::Phase::writing;
    progress.step = 5;
    progress.steps = 13;
    buttons->addWidget(new QLabel(progress.text()));
    // Pushes the buttons and the label to the top of their column.
    buttons->addStretch(1);
    row->addLayout(buttons);
    return w;
}

} // namespace

std::vector<Shot> exportShots()
{
    return {{QStringLiteral("cashbook-export"),
             QStringLiteral("cashbook export: confirmation, button idle and generating"),
             cashbookExport}};
}

} // namespace screenshot

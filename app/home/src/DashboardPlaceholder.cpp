/*
 * Puts a button on the placeholder page that exports the cashbook of the financial year holding
 * today. A click starts a detached coroutine, which loads the workspace, region settings and
 * export options, then hands them to the exporter together with the page's export state. That
 * state is the link back to the widgets: its changed signal redraws the button and the progress
 * line. Page and state can be destroyed while the coroutine waits, so both reach it as QPointers.
 */
#include "DashboardPlaceholder.h"

#include <shell/Async.h>
#include <shell/Errors.h>
#include <shell/RegionConfigProvider.h>
#include <shell/screens/ScreenParts.h>
#include <shell/theme/Icons.h>
#include <shell/widgets/Dialogs.h>
#include <workspace/WorkspaceProviders.h>
#include <workspace/cashbook/CashbookExportProviders.h>
#include <workspace/cashbook/YearTabs.h>

#include <QDate>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace home {

namespace {

const QString kButtonText = QStringLiteral("Share / Download Cashbook");

// The export of the financial year holding today, read whole by the build.
QCoro::Task<void> exportCurrentYear(QPointer<QWidget> page,
                                    QPointer<workspace::CashbookExportState> state,
                                    state::ProviderContainer *container)
{
    const shell::ScreenGuard guard(page);
    std::optional<workspace::AppWorkspace> loaded;
    std::optional<shell::RegionConfig> config;
    workspace::CashbookExportOptions options;
    // The failure is kept as text because C++ allows no co_await inside a catch handler; the
    // dialog has to wait until the block is left.
    std::optional<QString> failure;
    try {
        loaded = co_await state::future(*container, workspace::workspaceProvider);
        config = co_await state::future(*container, shell::regionConfigProvider);
        options = co_await state::future(*container, workspace::cashbookExportOptionsProvider);
    } catch (...) {
        failure = shell::errorText(std::current_exception());
    }
    // Tested before the dialog and the export, since the page may have closed during the three
    // waits above and both calls use it.
    if (!guard || !state)
        co_return;
    if (failure) {
        co_await shell::showMessageDialog(page, QStringLiteral("Export failed"),
                                          QStringLiteral("Couldn't generate the cashbook: ") +
                                              *failure);
        co_return;
    }
    // Without region settings there is no year label to work out, and *config below would read an
    // empty optional.
    if (!config)
        co_return;
    const QString label = workspace::yearTabName(QDate::currentDate(), *config);
    const std::shared_ptr<workspace::CashbookExport> exporter =
        container->read(workspace::cashbookExportProvider);
    co_await exporter->generate(page, state, loaded, label, *config, std::nullopt, options);
}

} // namespace

QWidget *dashboardPlaceholder(const HomeContext &context, PageClose close)
{
    QWidget *page = buildPlaceholderPage(QStringLiteral("Dashboard and Cashbook"), close);
    // The page owns the state, so closing the page deletes it; the QPointers made below then turn
    // null.
    auto *state = new workspace::CashbookExportState(page);
    auto *button = new shell::BusyButton(kButtonText, shell::IconShape::Share, true, page);
    button->setObjectName(QStringLiteral("cashbookExportButton"));
    auto *progress = new QLabel(page);
    progress->setObjectName(QStringLiteral("cashbookExportProgress"));
    progress->setAlignment(Qt::AlignHCenter);
    QObject::connect(state, &workspace::CashbookExportState::changed, button,
                     [state, button, progress] {
                         button->setBusy(state->busy());
                         button->setText(state->busy() ? QStringLiteral("Generating…") : kButtonText);
                         progress->setText(state->progress() ? state->progress()->text()
                                                             : QString());
                     });
    state::ProviderContainer *container = context.container;
    QPointer<QWidget> guardedPage(page);
    QPointer<workspace::CashbookExportState> guardedState(state);
    QObject::connect(button, &QPushButton::clicked, page, [guardedPage, guardedState, container] {
        // A click while an export is running is dropped, so it starts no second one on the same
        // state.
        if (guardedState && !guardedState->busy())
            shell::launchDetached(exportCurrentYear(guardedPage, guardedState, container),
                                  QStringLiteral("Cashbook export"));
    });
    // The cast is unchecked: the placeholder page's layout must be a QVBoxLayout. The button goes
    // in at index 3 and the progress line at 4, directly beneath it.
    auto *column = static_cast<QVBoxLayout *>(page->layout());
    column->insertWidget(3, button, 0, Qt::AlignHCenter);
    column->insertWidget(4, progress, 0, Qt::AlignHCenter);
    return page;
}

} // namespace home

// Finish: builds or completes the project, records it as the account's, stores the two
// choices and hands over to the router (first run) or back to Settings.
//
// The router may drop the wizard part-way (the refreshed settings or workspace send it home):
// Finish still runs to its end, and touches the screen and its dialogs only while it is shown.

#include "onboarding/OnboardingState.h"
#include "onboarding/SetupFinish.h"

#include <shell/ActiveWorkspaceStore.h>
#include <shell/Async.h>
#include <shell/DiagnosticsReportingSetting.h>
#include <shell/ErrorCapture.h>
#include <shell/Errors.h>
#include <shell/UsedWorkspaceFolders.h>
#include <shell/auth/AuthErrors.h>
#include <shell/widgets/BlockingProgressDialog.h>
#include <workspace/SharingProviders.h>
#include <workspace/WorkspaceService.h>
#include <workspace/settings/DriveSettings.h>

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace onboarding {

shell::AppDialog *buildSetupFailedDialog(QWidget *context, const QString &errorText)
{
    auto *dialog = new shell::AppDialog(context, kSetupFailedTitle);
    dialog->setObjectName(QStringLiteral("setupFailedDialog"));
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setMaximumHeight(320);
    scroll->setMinimumWidth(360);
    auto *text = new QLabel(errorText);
    text->setObjectName(QStringLiteral("setupFailedText"));
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    scroll->setWidget(text);
    dialog->body()->addWidget(scroll);
    dialog->addButton(QStringLiteral("OK"), QDialog::Accepted, true);
    return dialog;
}

shell::RegionConfig OnboardingState::regionConfig() const
{
    shell::RegionConfig config;
    config.businessName = businessName.trimmed();
    config.dateFormatPreference = dateOrder;
    config.financialYearStartMonth = financialYearStartMonth;
    config.currencySymbol = currencySymbol;
    config.taxName = taxName;
    config.taxInclusive = taxInclusive;
    config.defaultTaxRatePercent = taxRatePercent;
    config.businessNumberLabel = QString();
    return config;
}

void OnboardingState::setLeave(std::function<void()> leave)
{
    m_leave = std::move(leave);
}

QCoro::Task<void> OnboardingState::applySetup(shell::RegionConfig config)
{
    std::shared_ptr<OnboardingState> self = shared_from_this();
    if (!existingWorkspace) {
        if (!chosenFolder)
            throw shell::StateError(QStringLiteral("No project folder chosen."));
        std::shared_ptr<workspace::WorkspaceService> service = m_services.workspaceService;
        if (!service)
            throw shell::StateError(QStringLiteral("The workspace service is not available."));
        const QString root = chosenFolder->id;
        const workspace::BusinessPercentages percentages = businessUsePercent;
        const QStringList list = columns;
        // A folder whose set-up an earlier Finish began already holds that project's cashbook
        // and Reference Lists: they are adopted and completed, never made a second time.
        if (m_setUpBegun.contains(root)) {
            co_await service->completeWorkspace(root, percentages, list, config);
            co_return;
        }
        m_setUpBegun.insert(root);
        co_await service->setUpWorkspace(root, percentages, list, config);
        co_return;
    }
    if (existingRegionConfig)
        co_return; // the stored settings stay as they are
    std::optional<QString> target = referenceListsSpreadsheetId;
    if (!target)
        target = rootSpreadsheetId;
    if (!target)
        throw shell::StateError(QStringLiteral("The project has no spreadsheet to store the "
                                               "settings in."));
    workspace::DriveSettings settings(m_services.properties, m_services.drive);
    co_await settings.writeRegionConfig(*target, config);
}

QCoro::Task<void> OnboardingState::runStorageWork(shell::RegionConfig config)
{
    std::shared_ptr<OnboardingState> self = shared_from_this();
    std::exception_ptr failure;
    try {
        co_await applySetup(std::move(config));
    } catch (...) {
        failure = std::current_exception();
    }
    --m_storageRunning;
    // After a time-out this is what turns Finish back on.
    update();
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<void> OnboardingState::applySharing(bool share)
{
    std::shared_ptr<OnboardingState> self = shared_from_this();
    std::optional<QString> failure;
    try {
        std::optional<workspace::AppWorkspace> loaded;
        if (m_services.loadedWorkspace)
            loaded = co_await m_services.loadedWorkspace();
        if (loaded && loaded->subfolderIds.contains(workspace::kProcessedReceiptsFolder)) {
            const QString folder = loaded->subfolderIds.value(workspace::kProcessedReceiptsFolder);
            std::shared_ptr<workspace::DriveGateway> drive = m_services.drive;
            if (share)
                co_await drive->shareWithAnyoneAsReader(folder);
            else
                co_await drive->revokeAnyoneAccess(folder);
            if (m_services.refreshLinkSharing)
                m_services.refreshLinkSharing();
        }
    } catch (...) {
        failure = shell::errorText(std::current_exception());
    }
    if (failure)
        log(QStringLiteral("Onboarding: could not apply the accountant-sharing choice — ") +
            *failure +
            QStringLiteral(" (harmless; the customer can turn sharing on/off anytime from "
                           "Settings)"));
}

QCoro::Task<void> OnboardingState::finishSteps()
{
    std::shared_ptr<OnboardingState> self = shared_from_this();
    // Who the project is for is settled before anything is written: without a signed-in user
    // no project is made that could then never be recorded.
    std::optional<QString> uid = m_services.userId ? m_services.userId() : std::nullopt;
    if (!uid)
        throw shell::auth::NotSignedInError();
    if (!chosenFolder)
        throw shell::StateError(QStringLiteral("No project folder chosen."));
    const QString folder = chosenFolder->id;

    ++m_storageRunning;
    QCoro::Task<void> storage = runStorageWork(regionConfig());
    QCoro::Task<void> bounded = shell::withTimeout(std::move(storage),
                                                   m_services.timings.setupLimit,
                                                   kSetupTimeoutMessage);
    co_await std::move(bounded);

    if (m_services.refreshSettings)
        m_services.refreshSettings();

    uid = m_services.userId ? m_services.userId() : std::nullopt;
    if (!uid)
        throw shell::auth::NotSignedInError();
    const QString user = *uid;
    if (std::shared_ptr<shell::ActiveWorkspaceStore> active = m_services.activeWorkspace)
        co_await active->write(user, folder);
    if (std::shared_ptr<shell::UsedWorkspaceFolders> used = m_services.usedFolders)
        co_await used->add(user, folder);
    if (QPointer<shell::DiagnosticsReportingSetting> reporting = m_services.reporting)
        co_await reporting->setEnabled(reportCrashes);

    if (m_services.refreshWorkspace)
        m_services.refreshWorkspace();

    if (applySharingChoice)
        co_await applySharing(shareWithAccountant);
}

QCoro::Task<void> OnboardingState::finish()
{
    std::shared_ptr<OnboardingState> self = shared_from_this();
    if (busy || storageWorkRunning())
        co_return;
    busy = true;
    setupError = nullptr;
    setupErrorStack.clear();
    update();

    QPointer<shell::AppDialog> progress;
    if (m_screen) {
        progress = shell::buildBlockingProgressDialog(screen(), kSetupProgressMessage);
        shell::AppDialog *dialog = progress.data();
        // The dialog belongs to the window, not the page: it goes when the page goes.
        QObject::connect(screen(), &QObject::destroyed, dialog, [dialog] {
            dialog->done(QDialog::Accepted);
            dialog->deleteLater();
        });
        dialog->open();
    }
    const auto closeProgress = [&progress] {
        if (progress) {
            progress->done(QDialog::Accepted);
            progress->deleteLater();
        }
    };

    std::exception_ptr failure;
    QString stack;
    try {
        co_await finishSteps();
    } catch (...) {
        failure = std::current_exception();
        stack = shell::currentStackText();
    }

    if (!failure) {
        if (m_screen)
            closeProgress();
        // From Settings the wizard's own page closes too; on first run the refreshed workspace
        // lets the router move on by itself.
        if (m_openedFromSettings && m_screen && m_leave)
            m_leave();
    } else {
        if (m_screen)
            closeProgress();
        setupError = failure;
        setupErrorStack = stack;
        update();
        if (m_screen) {
            shell::AppDialog *dialog = buildSetupFailedDialog(screen(), shell::errorText(failure));
            shell::launchDetached(shell::runDialog(dialog), QStringLiteral("Onboarding: setup failed"));
        }
    }
    if (m_screen) {
        busy = false;
        update();
    }
}

} // namespace onboarding

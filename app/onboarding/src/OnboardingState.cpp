/*
 * Holds the state behind the onboarding flow and moves it from the choice of a Drive folder to the
 * final review. The container is turned into a bundle of services, the constructor sets defaults
 * from the region, and start() either resumes a given workspace or opens the flow in its asking
 * mode. Which pages exist follows from two facts, whether a project was found and whether it has
 * region settings, so the folder check reshapes the step list. Slow work runs in coroutines that
 * hold the state alive through shared_from_this(), so the object must be owned by a shared_ptr.
 * After waiting they check that the screen or page still exists before touching it, and update()
 * tells the attached screen to redraw.
 */
#include "onboarding/OnboardingState.h"

#include <intake/ocr/OcrCacheProviders.h>

#include "onboarding/RegionDefaults.h"

#include <intake/email/EmailImportScreen.h>
#include <shell/AppProviders.h>
#include <shell/DiagnosticsLog.h>
#include <shell/DiagnosticsReportingSetting.h>
#include <shell/Errors.h>
#include <shell/RegionConfigProvider.h>
#include <shell/UsedWorkspaceFolders.h>
#include <shell/diagnostics/DiagnosticsServices.h>
#include <shell/widgets/Dialogs.h>
#include <workspace/SharingProviders.h>
#include <workspace/WorkspaceProviders.h>
#include <workspace/WorkspaceService.h>
#include <workspace/cashbook/BusinessUseService.h>
#include <workspace/cashbook/CategoryService.h>
#include <workspace/settings/DriveSettings.h>

#include <state/Container.h>

namespace onboarding {

QString pageTitle(OnboardingPage page)
{
    switch (page) {
    case OnboardingPage::driveFolder:
        return QStringLiteral("Choose your Drive folder");
    case OnboardingPage::currencyAndDateFormat:
        return QStringLiteral("Currency & date format");
    case OnboardingPage::categories:
        return QStringLiteral("Categories");
    case OnboardingPage::businessUse:
        return QStringLiteral("Business %");
    case OnboardingPage::tax:
        return QStringLiteral("Tax");
    case OnboardingPage::emailImport:
        return QStringLiteral("Import Receipts by Email");
    case OnboardingPage::review:
        return QStringLiteral("Review");
    }
    // Reached only for a value outside the enumerators above. Leaving out a default case lets
    // compilers warn when a new page has no title.
    return QString();
}

// Picks the shortest list that still gathers what is unknown. A new project gets all seven pages,
// a project without region settings gets three, and one with settings gets only the review. The
// region flag is ignored for a new project. The result is never empty, which currentPage() relies
// on when it indexes the list.
QList<OnboardingPage> stepPages(bool existingWorkspace, bool hasExistingRegionConfig)
{
    using P = OnboardingPage;
    if (!existingWorkspace)
        return {P::driveFolder, P::currencyAndDateFormat, P::categories, P::businessUse, P::tax,
                P::emailImport, P::review};
    if (!hasExistingRegionConfig)
        return {P::currencyAndDateFormat, P::tax, P::review};
    return {P::review};
}

shell::ConfirmOptions usedFolderWarning(const QString &folderName)
{
    shell::ConfirmOptions ask;
    ask.title = QStringLiteral("You've used this folder before");
    ask.text = QStringLiteral("This device already set up a Brindlecourt project in \"") +
               folderName +
               QStringLiteral("\" before. Continuing will likely create duplicate files rather "
                              "than reopening it — go back and use \"Switch Project\" from "
                              "Settings if you meant to reopen it, or continue only if this is "
                              "meant to be a genuinely new project.");
    ask.cancelLabel = QStringLiteral("Choose a different folder");
    ask.confirmLabel = QStringLiteral("Continue anyway");
    return ask;
}

// Confirming makes onFolderChosen() adopt the found project as the existing workspace, while
// cancelling clears the folder choice. The wording has to match those two outcomes.
shell::ConfirmOptions projectExistsWarning(const QString &folderName)
{
    shell::ConfirmOptions ask;
    ask.title = QStringLiteral("Project already exists here");
    ask.text = QLatin1Char('"') + folderName +
               QStringLiteral("\" already has a project set up in it. Switch to that project "
                              "instead, or go back and choose a different (empty) folder for "
                              "your new project?");
    ask.cancelLabel = QStringLiteral("Choose a different folder");
    ask.confirmLabel = QStringLiteral("Switch to it");
    return ask;
}

OnboardingServices OnboardingServices::fromContainer(state::ProviderContainer &container)
{
    OnboardingServices s;
    s.drive = container.read(workspace::driveGatewayProvider);
    s.sheets = container.read(workspace::spreadsheetGatewayProvider);
    s.properties = container.read(workspace::filePropertyStoreProvider);
    s.usedFolders = container.read(workspace::usedWorkspaceFoldersProvider);
    // The closures below keep this raw pointer and look things up when called, so they see the
    // current user, address or workspace rather than the one at construction. The container must
    // therefore outlive these services and each copy of them.
    state::ProviderContainer *c = &container;
    s.userId = [c] { return c->read(shell::signedInUserId); };
    s.linkSharing = [c]() -> QCoro::Task<bool> {
        const bool shared = co_await state::future(*c, workspace::processedReceiptsSharedProvider);
        co_return shared;
    };
    s.reporting = shell::DiagnosticsServices::program().reportingSetting;
    s.regionCode = systemRegionCode();
    const workspace::FolderPickerServices picker =
        workspace::FolderPickerServices::fromContainer(container);
    s.freshToken = picker.freshToken;
    s.currentRootFolderId = picker.currentRootFolderId;
    s.emailAddress = [c]() { return intake::emailImportServicesOf(*c).getAddress(); };
    s.container = c;
    s.demoOcr = container.read(intake::ocrEngineSetupProvider);
    s.workspaceService = container.read(workspace::workspaceServiceProvider);
    s.activeWorkspace = container.read(workspace::activeWorkspaceStoreProvider);
    // The refresh callbacks only invalidate a provider. They return nothing, so a caller that
    // needs the new workspace has to await loadedWorkspace afterwards.
    s.refreshSettings = [c] { c->invalidate(shell::regionConfigProvider); };
    s.refreshWorkspace = [c] { c->invalidate(workspace::workspaceProvider); };
    s.loadedWorkspace = [c]() -> QCoro::Task<std::optional<workspace::AppWorkspace>> {
        const std::optional<workspace::AppWorkspace> loaded =
            co_await state::future(*c, workspace::workspaceProvider);
        co_return loaded;
    };
    s.refreshLinkSharing = [c] { c->invalidate(workspace::processedReceiptsSharedProvider); };
    return s;
}

OnboardingState::OnboardingState(OnboardingServices services, bool openedFromSettings,
                                 bool creatingNewProject)
    : m_services(std::move(services)), m_openedFromSettings(openedFromSettings),
      m_creatingNewProject(creatingNewProject)
{
    // A fallback is installed here because log() calls the function without checking it. Services
    // that bring their own logger keep it.
    if (!m_services.log)
        m_services.log = [](const QString &line) { shell::DiagnosticsLog::instance().append(line); };
    currencySymbol = initialCurrencySymbol(m_services.regionCode);
    columns = defaultColumnNames();
}

void OnboardingState::attachScreen(QWidget *screen, std::function<void()> update)
{
    // The guard, the widget and the callback belong together: update() tests the guard before
    // calling back, and dialogs take the widget as their parent. Attach before start(), because
    // loadExistingSetup() drops its results when no screen is present.
    m_screen = shell::ScreenGuard(screen);
    m_screenWidget = screen;
    m_update = std::move(update);
}

QWidget *OnboardingState::screen() const
{
    return m_screenWidget.data();
}

void OnboardingState::update()
{
    if (m_screen && m_update)
        m_update();
}

void OnboardingState::log(const QString &line) const
{
    m_services.log(line);
}

// Runs once, and later calls return without effect. A workspace is resumed only when the flow was
// not opened from the settings. The resume sets no region config, so steps() then yields the
// currency, tax and review pages.
void OnboardingState::start(const std::optional<workspace::AppWorkspace> &workspace)
{
    if (m_started)
        return;
    m_started = true;
    if (!m_openedFromSettings && workspace) {
        existingWorkspace = true;
        rootSpreadsheetId = workspace->spreadsheetId;
        referenceListsSpreadsheetId = workspace->referenceListsSpreadsheetId;
        // A failed load must never change the folder's sharing at Finish.
        applySharingChoice = false;
        chosenFolder = workspace::PickedFolder{workspace->rootFolderId,
                                               QStringLiteral("Your existing Drive folder")};
        // Launched after the fields above are set, because the coroutine can run before this call
        // returns. On success it sets applySharingChoice to true, which a later assignment here
        // would undo.
        shell::launchDetached(loadExistingSetup(*workspace),
                              QStringLiteral("Onboarding: resume"));
    }
    reportCrashes = m_services.reporting ? m_services.reporting->state() : false;
    // Only a first run without a workspace gets the asking mode. In the other cases mode keeps the
    // value it already had.
    if (!m_openedFromSettings && !existingWorkspace)
        mode = OnboardingMode::asking;
}

// ---- the steps ----

QList<OnboardingPage> OnboardingState::steps() const
{
    return stepPages(existingWorkspace, existingRegionConfig.has_value());
}

OnboardingPage OnboardingState::currentPage() const
{
    const QList<OnboardingPage> list = steps();
    // The list can shrink while stepIndex stays put, so the index is clamped. With stepIndex 2 and
    // a list that is now just the review page, the bounds are 0 and 0 and the review is returned.
    return list.at(qBound(0, stepIndex, int(list.size()) - 1));
}

QString OnboardingState::currentTitle() const
{
    return pageTitle(currentPage());
}

bool OnboardingState::isLastStep() const
{
    // Uses >= rather than == so that an index left beyond a shortened list still counts as the
    // last step, which also stops next() from moving further.
    return stepIndex >= stepCount() - 1;
}

bool OnboardingState::businessNameMissing() const
{
    // The name is required only while its own page is showing, and a name made of spaces counts as
    // missing.
    return currentPage() == OnboardingPage::currencyAndDateFormat &&
           businessName.trimmed().isEmpty();
}

bool OnboardingState::canProceed() const
{
    // An existing workspace already has its folder, and its first step is a different page, so the
    // folder is demanded only for a new project at step 0.
    if (!existingWorkspace && stepIndex == 0 && !chosenFolder)
        return false;
    if (businessNameMissing())
        return false;
    // A retry waits until the storage work of the Finish that timed out has ended.
    if (isLastStep() && storageWorkRunning())
        return false;
    return stepReady;
}

void OnboardingState::next()
{
    if (isLastStep())
        return;
    ++stepIndex;
    // Readiness belongs to a single page. It is dropped on each move, so canProceed() stays false
    // until the new page calls markStepReady().
    stepReady = false;
    update();
}

void OnboardingState::back()
{
    if (stepIndex <= 0)
        return;
    --stepIndex;
    stepReady = false;
    update();
}

void OnboardingState::markStepReady()
{
    if (!m_screen)
        return;
    stepReady = true;
    update();
}

// ---- what the pages report ----

void OnboardingState::setRegionAnswers(QString name, QString symbol,
                                       shell::DateFormatPreference order, int startMonth)
{
    // Stores the answers without calling update(), as setTaxAnswer() does too, so saving them does
    // not trigger a redraw by itself.
    businessName = std::move(name);
    currencySymbol = std::move(symbol);
    dateOrder = order;
    financialYearStartMonth = startMonth;
}

void OnboardingState::setTaxAnswer(const TaxAnswer &answer)
{
    taxInclusive = answer.taxInclusive;
    taxName = answer.taxName;
    taxRatePercent = answer.taxRatePercent;
}

TaxAnswer OnboardingState::taxAnswer() const
{
    return TaxAnswer{taxInclusive, taxName, taxRatePercent};
}

void OnboardingState::setReportCrashes(bool value)
{
    reportCrashes = value;
    // Records that the user decided, after which reportingSettingChanged() no longer overwrites
    // the value. The sharing flag below protects its answer from loadExistingSetup() in the same
    // way.
    reportCrashesTouched = true;
    update();
}

void OnboardingState::setShareWithAccountant(bool value)
{
    shareWithAccountant = value;
    shareWithAccountantTouched = true;
    update();
}

void OnboardingState::reportingSettingChanged(bool value)
{
    // Follows an outside change of the setting only until the user has answered here, and skips
    // the redraw when nothing differs.
    if (reportCrashesTouched || reportCrashes == value)
        return;
    reportCrashes = value;
    update();
}

// ---- the phases ----

void OnboardingState::setMode(OnboardingMode value)
{
    mode = value;
    update();
}

QCoro::Task<void> OnboardingState::applyDemoResult(BuildDemoResult build)
{
    std::shared_ptr<OnboardingState> self = shared_from_this();
    buildingDemoResult = true;
    update();
    std::optional<QString> failure;
    DemoResult result;
    try {
        // A missing builder is thrown as an error so that it takes the same path as a failed
        // build: log the reason and go on to the real setup.
        if (!build)
            throw shell::StateError(QStringLiteral("the example Dashboard is not available"));
        result = co_await build();
    } catch (...) {
        failure = shell::errorText(std::current_exception());
    }
    if (failure) {
        log(QStringLiteral("Onboarding demo: could not build the example Dashboard — ") +
            *failure + QStringLiteral(" (skipping straight to real setup instead)"));
        // A failed demo must not block onboarding, so the mode becomes done even when the screen
        // has gone. A successful result is kept only while there is a screen to show it.
        mode = OnboardingMode::done;
    } else if (m_screen) {
        demoResult = result;
        mode = OnboardingMode::viewingCashbook;
    }
    buildingDemoResult = false;
    update();
}

// ---- the folder ----

void OnboardingState::clearFolderChoice()
{
    // The folder and what was learned from it are reset together. Leaving existingWorkspace or the
    // region config behind would make steps() build the short list for a project that is no longer
    // chosen.
    chosenFolder.reset();
    existingWorkspace = false;
    rootSpreadsheetId.reset();
    referenceListsSpreadsheetId.reset();
    existingRegionConfig.reset();
    update();
}

QCoro::Task<void> OnboardingState::onFolderChosen(workspace::PickedFolder folder,
                                                  std::optional<workspace::DriveFileInfo> project,
                                                  std::optional<shell::RegionConfig> regionConfig,
                                                  std::optional<QString> referenceListsId)
{
    std::shared_ptr<OnboardingState> self = shared_from_this();
    // A project with an empty id counts as no project, so the folder is then treated as one for a
    // new setup.
    const bool hasProject = project && !project->id.isEmpty();
    if (!hasProject) {
        const std::optional<QString> uid =
            m_services.userId ? m_services.userId() : std::optional<QString>();
        // Without a signed-in user or a store of used folders the check is skipped and the folder
        // is accepted without a warning.
        if (uid && m_services.usedFolders) {
            const QStringList used = co_await m_services.usedFolders->read(*uid);
            if (used.contains(folder.id) && m_screen) {
                const shell::ConfirmOptions ask = usedFolderWarning(folder.name);
                const bool go = co_await shell::showConfirmDialog(screen(), ask);
                if (!go) {
                    clearFolderChoice();
                    co_return;
                }
            }
        }
    } else if (m_creatingNewProject) {
        const shell::ConfirmOptions ask = projectExistsWarning(folder.name);
        // Starts as a refusal: if the screen has gone and nobody can be asked, the choice is
        // cleared and the project is not adopted.
        bool go = false;
        if (m_screen)
            go = co_await shell::showConfirmDialog(screen(), ask);
        if (!go) {
            clearFolderChoice();
            co_return;
        }
    }
    // The waits above may have outlasted the screen. Nothing has been assigned yet at this point,
    // so leaving here cannot store a half-filled choice.
    if (!m_screen)
        co_return;
    chosenFolder = folder;
    existingWorkspace = hasProject;
    rootSpreadsheetId = hasProject ? std::optional<QString>(project->id) : std::nullopt;
    // Falls back to the root spreadsheet when no separate lists spreadsheet was found. For a new
    // project both ids end up empty.
    referenceListsSpreadsheetId = referenceListsId ? referenceListsId : rootSpreadsheetId;
    existingRegionConfig = regionConfig;
    // Sharing is the folder's own business when the project was already there.
    applySharingChoice = !hasProject;
    // Found settings replace the current answers, so the review shows the project's own values.
    // Without them the answers stay as they are.
    if (regionConfig) {
        businessName = regionConfig->businessName;
        currencySymbol = regionConfig->currencySymbol;
        dateOrder = regionConfig->dateFormatPreference;
        financialYearStartMonth = regionConfig->financialYearStartMonth;
        taxName = regionConfig->taxName;
        taxInclusive = regionConfig->taxInclusive;
        taxRatePercent = regionConfig->defaultTaxRatePercent;
    }
    update();
}

QCoro::Task<void> OnboardingState::checkPickedFolder(workspace::ProjectFolderPicker &picker,
                                                     workspace::PickedFolder folder)
{
    std::shared_ptr<OnboardingState> self = shared_from_this();
    // The page can be destroyed during any of the waits below, so after this line it is reached
    // only through the QPointer, which turns null then, and never through the reference.
    QPointer<workspace::ProjectFolderPicker> page(&picker);
    // Clears the old choice before the lookup starts, so a slow or failed check cannot leave the
    // previous folder in force. It also calls update(), which is why the page is tested right
    // after it.
    clearFolderChoice();
    if (page) {
        page->setSelected(folder);
        page->setError(std::nullopt);
        page->setChecking(true);
    }
    std::shared_ptr<workspace::DriveGateway> drive = m_services.drive;
    std::optional<QString> failure;
    try {
        const std::optional<workspace::DriveFileInfo> project =
            co_await drive->findRootSpreadsheetIn(folder.id);
        std::optional<shell::RegionConfig> config;
        std::optional<QString> referenceLists;
        // The lists folder is looked up or created only when a project exists, so checking a
        // folder without one does not add a folder to it.
        if (project && !project->id.isEmpty()) {
            const QString listsFolder =
                co_await drive->findOrCreateFolder(workspace::workspacenames::kReferenceLists, folder.id);
            // Only this folder's files: with several projects in one Drive the check never
            // reads, or copies settings onto, another project's spreadsheets.
            workspace::DriveSettings settings(
                m_services.properties, drive,
                workspace::WorkspaceScope{folder.id, QStringList{folder.id, listsFolder}});
            referenceLists = co_await settings.findReferenceListsSpreadsheet(listsFolder);
            std::optional<QString> legacy;
            // With a lists spreadsheet L and a root spreadsheet R, the settings are read with L as
            // primary and R as legacy. Without L, R is primary and there is no legacy id.
            if (referenceLists)
                legacy = project->id;
            const QString primary = referenceLists ? *referenceLists : project->id;
            config = co_await settings.readRegionConfig(legacy, primary);
        }
        if (page) {
            co_await onFolderChosen(folder, project, config, referenceLists);
            // A declined warning drops the folder: the page no longer shows it as selected.
            if (page && !chosenFolder)
                page->setSelected(std::nullopt);
        }
    } catch (...) {
        failure = shell::errorText(std::current_exception());
    }
    if (!page)
        co_return;
    if (failure)
        page->setError(failure);
    // The catch block stores the error instead of returning, so the checking state ends after a
    // failure as well as after a success.
    page->setChecking(false);
}

// ---- the resume ----

QCoro::Task<void> OnboardingState::loadExistingSetup(workspace::AppWorkspace ws)
{
    std::shared_ptr<OnboardingState> self = shared_from_this();
    std::shared_ptr<workspace::SpreadsheetGateway> sheets = m_services.sheets;
    std::optional<QString> failure;
    QStringList loadedColumns;
    QList<QPair<QString, double>> percentages;
    bool shared = false;
    // The reads fill local variables and share one try block, so a failure in any of them discards
    // all three results and the fields keep their defaults.
    try {
        workspace::CategoryService categories(*sheets);
        loadedColumns = co_await categories.readCategories(ws.referenceListsSpreadsheetId);
        workspace::BusinessUseService businessUse(*sheets);
        percentages = co_await businessUse.readPercentages(ws.referenceListsSpreadsheetId);
        if (m_services.linkSharing)
            shared = co_await m_services.linkSharing();
    } catch (...) {
        failure = shell::errorText(std::current_exception());
    }
    if (failure) {
        log(QStringLiteral("Onboarding: could not load existing category/business-%/sharing info "
                           "while resuming a workspace — ") +
            *failure +
            QStringLiteral(" (cosmetic only; Review will show defaults instead of the real "
                           "current setup)"));
        co_return;
    }
    if (!m_screen)
        co_return;
    // An empty category list keeps the default columns, whereas the percentages below are taken
    // over even when empty.
    if (!loadedColumns.isEmpty())
        columns = loadedColumns;
    businessUsePercent = percentages;
    if (!shareWithAccountantTouched)
        shareWithAccountant = shared;
    // The folder's real sharing state is known only from here on, so the choice may now be
    // applied. The early returns above leave it off.
    applySharingChoice = true;
    update();
}

} // namespace onboarding

#pragma once

// Everything the set-up wizard's pages edit, the step lists, the gating of Next and Finish, the
// folder choice and the resume of an existing project. Nothing is written to Drive before
// Finish. The state belongs to the wizard screen but is shared: work it starts (the resume's
// load, a folder's examination, Finish) keeps it alive after the router dropped the screen,
// and touches the screen only while it is still shown.

#include <intake/email/InboundReceipts.h>
#include <intake/ocr/OcrPageLoop.h>
#include <workspace/AppWorkspace.h>
#include <workspace/DriveGateway.h>
#include <workspace/SpreadsheetGateway.h>
#include <workspace/picker/ProjectFolderPicker.h>

#include <shell/Async.h>
#include <shell/Enums.h>
#include <shell/RegionConfig.h>
#include <shell/widgets/Dialogs.h>

#include <QCoro/QCoroTask>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QSet>
#include <QWidget>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace state {
class ProviderContainer;
}
namespace shell {
class ActiveWorkspaceStore;
class DiagnosticsReportingSetting;
class UsedWorkspaceFolders;
} // namespace shell
namespace workspace {
class FilePropertyStore;
class WorkspaceService;
} // namespace workspace

namespace onboarding {

// The wizard's phase: the demo offer, the demo, the example Dashboard, then the steps.
enum class OnboardingMode { asking, entering, viewingCashbook, done };

// The pages, in the order of the full step list.
enum class OnboardingPage {
    driveFolder = 0,
    currencyAndDateFormat = 1,
    categories = 2,
    businessUse = 3,
    tax = 4,
    emailImport = 5,
    review = 6,
};
inline constexpr int kOnboardingPageCount = 7;

// The app-bar title of a page ("Choose your Drive folder", …, "Review").
QString pageTitle(OnboardingPage page);

// The pages of the steps, in order: all seven for a new project; "Currency & date format",
// "Tax", "Review" for an existing project without stored settings; "Review" alone with them.
QList<OnboardingPage> stepPages(bool existingWorkspace, bool hasExistingRegionConfig);

// The folder step's two warnings for a folder of that display name: "You've used this folder
// before" (an empty folder this device set a project up in) and "Project already exists here"
// (creating a new project over one). Confirming takes the folder.
shell::ConfirmOptions usedFolderWarning(const QString &folderName);
shell::ConfirmOptions projectExistsWarning(const QString &folderName);

// How long Finish waits for the project to be built in Drive and Sheets before it gives up
// (the work itself runs on).
struct OnboardingTimings
{
    std::chrono::milliseconds setupLimit = std::chrono::seconds(180);
};

// What the wizard works with; fromContainer takes the app-wide ones.
struct OnboardingServices
{
    std::shared_ptr<workspace::DriveGateway> drive;
    std::shared_ptr<workspace::SpreadsheetGateway> sheets;
    std::shared_ptr<workspace::FilePropertyStore> properties;
    std::shared_ptr<shell::UsedWorkspaceFolders> usedFolders;
    // The signed-in account's id, read when asked; none when nobody is signed in.
    std::function<std::optional<QString>()> userId;
    // Whether the workspace's "Processed Receipts" folder is shared by link (waits for it).
    std::function<QCoro::Task<bool>()> linkSharing;
    // The program's one crash-report opt-in; none: the wizard starts with it off.
    QPointer<shell::DiagnosticsReportingSetting> reporting;
    // The locale's region code, for the starting currency.
    QString regionCode;
    // Makes sure a fresh access token exists before the folder browser opens (empty: nothing).
    std::function<QCoro::Task<void>()> freshToken;
    // The loaded workspace's root: Switch Project never offers it.
    std::optional<QString> currentRootFolderId;
    // The user's address for receipts by e-mail (the e-mail page); empty: none to show.
    std::function<QCoro::Task<intake::InboundReceiptAddress>()> emailAddress;
    std::function<void(const QString &)> log; // default: the diagnostics log
    // The app-wide providers the example Dashboard's nested scope falls through to (none: the
    // scope above the wizard).
    state::ProviderContainer *container = nullptr;
    // The OCR engines that read a visitor's own photo in the demo.
    intake::OcrEngineSetup demoOcr;

    // ---- what Finish uses ----
    // Builds a new project, or completes one (shares the workspace loads' per-folder turns).
    std::shared_ptr<workspace::WorkspaceService> workspaceService;
    std::shared_ptr<shell::ActiveWorkspaceStore> activeWorkspace;
    // The settings and the workspace are read again (each may be empty: nothing to refresh).
    std::function<void()> refreshSettings;
    std::function<void()> refreshWorkspace;
    // The workspace as loaded after the refresh; none when the account has none.
    std::function<QCoro::Task<std::optional<workspace::AppWorkspace>>()> loadedWorkspace;
    // The sharing state is read again after Finish changed it.
    std::function<void()> refreshLinkSharing;
    OnboardingTimings timings;

    static OnboardingServices fromContainer(state::ProviderContainer &container);
};

// One answer of the tax page.
struct TaxAnswer
{
    bool taxInclusive = true;
    QString taxName;
    double taxRatePercent = 0;
    bool operator==(const TaxAnswer &) const = default;
};

// What the onboarding demo hands back, built into the example workspace the example Dashboard
// shows. Its content is the demo's own.
using DemoResult = std::shared_ptr<void>;
using BuildDemoResult = std::function<QCoro::Task<DemoResult>()>;

class OnboardingState : public std::enable_shared_from_this<OnboardingState>
{
public:
    OnboardingState(OnboardingServices services, bool openedFromSettings, bool creatingNewProject);

    const OnboardingServices &services() const { return m_services; }
    bool openedFromSettings() const { return m_openedFromSettings; }
    bool creatingNewProject() const { return m_creatingNewProject; }

    // The screen that shows the state, and what a state update does to it (a redraw). Work
    // that waits checks the guard before it touches either again.
    void attachScreen(QWidget *screen, std::function<void()> update);
    bool isShown() const { return m_screen.isShown(); }
    // What a successful Finish does while the screen is still shown when the wizard was
    // opened from Settings: back to the page it came from.
    void setLeave(std::function<void()> leave);
    QWidget *screen() const;

    // The start rules, run once when the screen first shows the state: resume a loaded
    // workspace (first run only), take the reporting setting, choose the phase. `workspace` is
    // the workspace provider's current value, read without waiting.
    void start(const std::optional<workspace::AppWorkspace> &workspace);

    // ---- the fields ----
    int stepIndex = 0;
    bool stepReady = false;
    std::optional<workspace::PickedFolder> chosenFolder;
    QString currencySymbol = QStringLiteral("$");
    shell::DateFormatPreference dateOrder = shell::DateFormatPreference::dayMonthYear;
    int financialYearStartMonth = 1;
    QString businessName;
    QStringList columns;
    QList<QPair<QString, double>> businessUsePercent;
    QString taxName;
    bool taxInclusive = true;
    double taxRatePercent = 0;
    bool reportCrashes = false;
    bool reportCrashesTouched = false;
    bool shareWithAccountant = false;
    // Set once the user has made the sharing choice, so the resume's late load keeps it.
    bool shareWithAccountantTouched = false;
    bool applySharingChoice = true;
    bool busy = false;
    std::exception_ptr setupError;
    QString setupErrorStack;
    OnboardingMode mode = OnboardingMode::done;
    DemoResult demoResult;
    bool buildingDemoResult = false;
    bool existingWorkspace = false;
    std::optional<QString> rootSpreadsheetId;
    std::optional<QString> referenceListsSpreadsheetId;
    std::optional<shell::RegionConfig> existingRegionConfig;

    // ---- the steps ----
    QList<OnboardingPage> steps() const;
    int stepCount() const { return int(steps().size()); }
    OnboardingPage currentPage() const;
    QString currentTitle() const;
    bool isLastStep() const;
    // The business-name page is shown and its trimmed answer is empty: Next waits for it.
    bool businessNameMissing() const;
    bool canProceed() const;
    // Next (not on the last step) and Back; each clears stepReady.
    void next();
    void back();
    // The scroll frame reached the end of the current page.
    void markStepReady();

    // ---- what the pages report ----
    void setRegionAnswers(QString name, QString symbol, shell::DateFormatPreference order,
                          int startMonth);
    void setTaxAnswer(const TaxAnswer &answer);
    TaxAnswer taxAnswer() const;
    void setReportCrashes(bool value);
    void setShareWithAccountant(bool value);
    // The reporting setting changed: followed until the user has touched the choice.
    void reportingSettingChanged(bool value);

    // ---- the phases ----
    void setMode(OnboardingMode mode);
    // Builds the example workspace from the demo; shows it while the screen is still there,
    // else, on failure, logs and goes on to the real set-up.
    QCoro::Task<void> applyDemoResult(BuildDemoResult build);

    // ---- the folder ----
    void clearFolderChoice();
    // Takes the examined folder or drops it after a declined warning.
    QCoro::Task<void> onFolderChosen(workspace::PickedFolder folder,
                                     std::optional<workspace::DriveFileInfo> project,
                                     std::optional<shell::RegionConfig> regionConfig,
                                     std::optional<QString> referenceListsSpreadsheetId);
    // The folder step's check of a picked folder (the picker's FolderCheck): examines the
    // folder, staying inside it and its "Reference Lists", then hands it to onFolderChosen.
    QCoro::Task<void> checkPickedFolder(workspace::ProjectFolderPicker &picker,
                                        workspace::PickedFolder folder);

    // ---- the resume ----
    // Loads the project's columns, business-use percentages and sharing state; never fails.
    QCoro::Task<void> loadExistingSetup(workspace::AppWorkspace workspace);

    // ---- Finish ----
    // The settings Finish stores, from the answers.
    shell::RegionConfig regionConfig() const;
    // Builds the project (a new folder), writes the settings (a project without them) or
    // leaves it as it is, records it as the account's, stores the two choices and hands over.
    // A failure shows as "Setup failed" and in the error panel.
    QCoro::Task<void> finish();
    // The storage work of Finish: a new project, the settings of an existing one, or nothing.
    // A folder whose set-up was already begun by an earlier Finish is completed instead of
    // being set up a second time.
    QCoro::Task<void> applySetup(shell::RegionConfig config);
    // An earlier Finish's storage work is still running (after its time-out): Finish waits.
    bool storageWorkRunning() const { return m_storageRunning > 0; }
    // The folders whose set-up some Finish has begun.
    const QSet<QString> &setUpBegun() const { return m_setUpBegun; }

private:
    void update();
    void log(const QString &line) const;
    QCoro::Task<void> finishSteps();
    QCoro::Task<void> runStorageWork(shell::RegionConfig config);
    QCoro::Task<void> applySharing(bool share);

    OnboardingServices m_services;
    bool m_openedFromSettings;
    bool m_creatingNewProject;
    shell::ScreenGuard m_screen{nullptr};
    QPointer<QWidget> m_screenWidget;
    std::function<void()> m_update;
    std::function<void()> m_leave;
    bool m_started = false;
    int m_storageRunning = 0;
    QSet<QString> m_setUpBegun;
};

} // namespace onboarding

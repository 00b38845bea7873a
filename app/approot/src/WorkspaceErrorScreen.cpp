/*
 * Shows why the workspace or its settings could not be loaded and offers the ways out: retry, set
 * up a new project, or sign out. A failure of the page's own sign-in attempt, kept in m_state,
 * takes precedence over the providers' errors. Provider changes and the steps of a retry lead to
 * refreshView(), which picks the error to show and derives the heading, the visible controls and
 * the busy look from it. The actions are coroutines, so code after an await must allow for the
 * page being gone.
 */
#include "approot/screens/WorkspaceErrorScreen.h"

#include "approot/screens/ScreenLayout.h"
#include "shell/AppProviders.h"
#include "shell/Async.h"
#include "shell/Errors.h"
#include "shell/RegionConfigProvider.h"
#include "shell/auth/StackText.h"
#include "shell/screens/ErrorPanel.h"
#include "shell/screens/ScreenParts.h"
#include "shell/theme/AppTheme.h"
#include "shell/theme/Icons.h"
#include "shell/widgets/Dialogs.h"

#include <state/ProviderScope.h>
#include <workspace/WorkspaceProviders.h>

#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace shell {

namespace {

// Shared by setUpNewProject() and buildNewProjectConfirmDialog(), so both show the same wording.
ConfirmOptions newProjectOptions()
{
    ConfirmOptions options;
    options.title = QStringLiteral("Set up a new project?");
    options.text = QStringLiteral(
        "Only do this if you're sure your old project folder is really gone from Google Drive. "
        "If you're not sure, try \"Try Again\" instead — this can't be undone from here, and "
        "setting up a new project while the old one still exists in Drive will leave you with "
        "two separate projects.");
    options.cancelLabel = QStringLiteral("Cancel");
    options.confirmLabel = QStringLiteral("Set Up New Project");
    return options;
}

// The type behind an exception_ptr can be tested only by rethrowing it. Null must be ruled out
// first, since rethrowing null is undefined; it counts as "not missing".
bool isFolderMissingError(const std::exception_ptr &error)
{
    if (!error)
        return false;
    try {
        std::rethrow_exception(error);
    } catch (const ProjectFolderMissingError &) {
        return true;
    } catch (...) {
        return false;
    }
}

// The failing source's error and stack: the workspace's when it failed, else the settings'.
struct SourceFailure
{
    std::exception_ptr error;
    QString stack;
};

// When both sources failed, the workspace's error wins. The settings' error is returned without a
// check, so callers must cope with a null error when neither source has failed.
SourceFailure sourceFailure(state::ProviderContainer &container)
{
    const auto workspace = container.read(workspace::workspaceProvider);
    if (workspace.hasError())
        return {workspace.error(), workspace.stackTrace()};
    const auto settings = container.read(regionConfigProvider);
    return {settings.error(), settings.stackTrace()};
}

class CloudOffIcon : public QWidget
{
public:
    explicit CloudOffIcon(QWidget *parent) : QWidget(parent) { setFixedSize(64, 64); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        paintIcon(painter, IconShape::CloudOff, QRectF(0, 0, 64, 64),
                  appTheme().onSurfaceVariant);
    }
};

} // namespace

AppDialog *buildNewProjectConfirmDialog(QWidget *context)
{
    return buildConfirmDialog(context, newProjectOptions());
}

WorkspaceErrorScreen::WorkspaceErrorScreen(state::ProviderContainer &container, QWidget *parent)
    : QWidget(parent), m_container(container)
{
    setObjectName(QStringLiteral("workspaceErrorScreen"));
    QVBoxLayout *column = centredPage(this, 480);
    column->addWidget(new CloudOffIcon(this), 0, Qt::AlignHCenter);
    column->addSpacing(16);
    m_heading = new QLabel(this);
    m_heading->setObjectName(QStringLiteral("workspaceErrorHeading"));
    m_heading->setAlignment(Qt::AlignCenter);
    m_heading->setWordWrap(true);
    QFont headingFont = fontWithWeight(m_heading->font(), 700);
    headingFont.setPixelSize(22);
    m_heading->setFont(headingFont);
    column->addWidget(m_heading);
    column->addSpacing(8);
    m_explanation = centredText(
        QStringLiteral("It may have been deleted or moved in Google Drive — or this could just "
                       "be a temporary connection problem. If you haven't deleted it, try again "
                       "below."),
        this);
    m_explanation->setObjectName(QStringLiteral("folderMissingExplanation"));
    column->addWidget(m_explanation);
    column->addSpacing(8);
    m_errorSlot = new ErrorSlot(QStringLiteral("Workspace load"), this);
    column->addWidget(m_errorSlot);
    column->addSpacing(16);

    m_retry = new BusyButton(QStringLiteral("Try Again"), IconShape::Refresh, true, this);
    m_retry->setObjectName(QStringLiteral("tryAgain"));
    connect(m_retry, &QPushButton::clicked, this, [this] {
        launchDetached(retry(), QStringLiteral("WorkspaceErrorScreen.retry"));
    });
    column->addWidget(m_retry);
    column->addSpacing(8);
    m_popUpHint = centredText(popUpBlockedHint(), this);
    m_popUpHint->setObjectName(QStringLiteral("popUpHint"));
    column->addWidget(m_popUpHint);

    m_newProject = new QPushButton(QStringLiteral("Set Up New Project Instead"), this);
    m_newProject->setObjectName(QStringLiteral("setUpNewProject"));
    connect(m_newProject, &QPushButton::clicked, this, [this] {
        launchDetached(setUpNewProject(), QStringLiteral("WorkspaceErrorScreen.setUpNewProject"));
    });
    column->addWidget(m_newProject);
    column->addSpacing(8);
    m_signOut = textButton(QStringLiteral("Sign Out"), std::nullopt, this);
    m_signOut->setObjectName(QStringLiteral("signOut"));
    connect(m_signOut, &QToolButton::clicked, this, [this] {
        launchDetached(signOut(), QStringLiteral("WorkspaceErrorScreen.signOut"));
    });
    column->addWidget(m_signOut, 0, Qt::AlignHCenter);

    auto onChange = [this](const auto &, const auto &) { refreshView(); };
    state::listenWhileAlive(this, m_container, workspace::workspaceProvider, onChange);
    state::listenWhileAlive(this, m_container, regionConfigProvider, onChange);
    refreshView();
}

// Uses the same precedence as refreshView(): the page's own failure, then the source's, then a
// general message. The result is never null, but the general message is a new exception object on
// each call, so don't compare such results by pointer.
std::exception_ptr WorkspaceErrorScreen::shownError() const
{
    if (m_state.error)
        return m_state.error;
    const SourceFailure source = sourceFailure(m_container);
    if (source.error)
        return source.error;
    return std::make_exception_ptr(StateError(QStringLiteral("Something went wrong.")));
}

// Covers the sign-in step through m_state.busy and the reload after it through the providers, so a
// retry looks like one continuous operation.
bool WorkspaceErrorScreen::isBusy() const
{
    return m_state.busy || m_container.read(workspace::workspaceProvider).isLoading() ||
           m_container.read(regionConfigProvider).isLoading();
}

bool WorkspaceErrorScreen::isFolderMissing() const
{
    if (m_state.error)
        return isFolderMissingError(m_state.error);
    return isFolderMissingError(sourceFailure(m_container).error);
}

void WorkspaceErrorScreen::refreshView()
{
    // Error and stack are taken as a pair from the same source, so the stack shown belongs to the
    // error shown.
    std::exception_ptr error = m_state.error;
    QString stack = m_state.errorStack;
    if (!error) {
        const SourceFailure source = sourceFailure(m_container);
        error = source.error;
        stack = source.stack;
    }
    if (!error) {
        // Kept on the panel so a rebuild shows the same one.
        static const std::exception_ptr fallback =
            std::make_exception_ptr(StateError(QStringLiteral("Something went wrong.")));
        error = fallback;
    }
    // A source may bring no stack, and the fallback error has none; the panel then gets the stack
    // text of this call.
    if (stack.isEmpty())
        stack = auth::currentStackText();
    // Decided from the error on show, not from the workspace alone. With a
    // ProjectFolderMissingError from the workspace and no page failure, the explanation and the
    // new-project button appear. If a retry then records a sign-in failure of another type, that
    // one is tested instead: the heading becomes "Couldn't load your workspace" and both are
    // hidden until the failure is cleared.
    const bool folderMissing = isFolderMissingError(error);
    const bool busy = isBusy();

    m_heading->setText(folderMissing ? QStringLiteral("Couldn't find your project folder")
                                     : QStringLiteral("Couldn't load your workspace"));
    m_explanation->setVisible(folderMissing);
    m_errorSlot->showError(error, stack);
    m_retry->setText(busy ? QStringLiteral("Retrying…") : QStringLiteral("Try Again"));
    m_retry->setBusy(busy);
    m_popUpHint->setVisible(m_state.popUpBlocked);
    m_newProject->setVisible(folderMissing);
    // Disabled during a retry, whose outcome may make a new project needless.
    m_newProject->setEnabled(!busy);
}

// Signs in again before reloading. The providers are invalidated only after a sign-in without
// failure; a failed or superseded one leaves them as they were.
QCoro::Task<void> WorkspaceErrorScreen::retry()
{
    if (m_state.busy)
        co_return;
    m_state.busy = true;
    clearSignInFailure(m_state);
    refreshView();
    QPointer<WorkspaceErrorScreen> guard(this);
    const SignInAttempt attempt = co_await attemptSignIn(m_container.read(authServiceProvider));
    const std::exception_ptr failure = attempt.failure;
    const QString stack = attempt.stack;
    // Checked before anything else after the await, as even m_container is reached through the
    // page.
    if (!guard)
        co_return;
    if (failure) {
        recordSignInFailure(m_state, failure, stack);
    } else {
        // Either source may be the one that failed, so both are reloaded. This comes before the
        // busy flag is dropped, so the refreshView() below sees the reload and can keep the button
        // on "Retrying…".
        m_container.invalidate(workspace::workspaceProvider);
        m_container.invalidate(regionConfigProvider);
    }
    m_state.busy = false;
    refreshView();
}

QCoro::Task<void> WorkspaceErrorScreen::setUpNewProject()
{
    // Read before the dialog opens, so the clearing applies to the account that was signed in when
    // the user was asked. With nobody signed in there is nothing to clear, and no dialog is shown.
    const std::optional<QString> account = m_container.read(signedInUserId);
    if (!account)
        co_return;
    QPointer<WorkspaceErrorScreen> guard(this);
    const bool yes = co_await showConfirmDialog(this, newProjectOptions());
    // The page may have gone while the dialog was open. Even a "yes" is then dropped, because the
    // next lines read members.
    if (!yes || !guard)
        co_return;
    workspace::ClearActiveWorkspace clear = m_container.read(workspace::clearActiveWorkspaceProvider);
    // Copied into the coroutine's own frame, because m_container can no longer be reached through
    // the page if the page is destroyed during the next await.
    state::ProviderContainer *container = &m_container;
    // If this throws, the invalidations below are skipped and the error passes to whoever runs the
    // task. Invalidating earlier could let the reload find the old workspace still recorded.
    co_await clear(*account);
    // The container is app-wide and outlives every page; the refresh happens even if this page
    // has gone meanwhile, since the recorded workspace is already forgotten.
    container->invalidate(workspace::workspaceProvider);
    container->invalidate(regionConfigProvider);
}

QCoro::Task<void> WorkspaceErrorScreen::signOut()
{
    // Nothing in this function runs after the await, hence no guard as in the other actions.
    co_await confirmAndSignOut(this, m_container.read(authServiceProvider));
}

} // namespace shell

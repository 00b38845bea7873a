/*
 * Builds the application in a provider scope whose services are fakes, and drives it as a user
 * would by finding and clicking widgets. The fixture's overrides either script the workspace and
 * settings through WorkspaceScript or, when live is set, run the real providers over the gateways
 * given. Anything that shapes the overrides must be set before startApp, which reads them once
 * while it builds the scope. The free helpers wait on the event loop until a widget can be used
 * and report failure as false or null.
 */
#include "AppTestSupport.h"

#include <approot/routing/AppRoutes.h>
#include <approot/screens/IntroTimeline.h>
#include <home/screen/UpdateNotice.h>
#include <shell/AppProviders.h>
#include <shell/RegionConfigProvider.h>
#include <shell/widgets/Dialogs.h>
#include <workspace/WorkspaceProviders.h>

#include <testsupport/RunTask.h>

#include <QCoroSignal>
#include <QTest>

namespace apptest {

namespace {

QCoro::Task<std::optional<workspace::AppWorkspace>> scriptedWorkspace(state::Ref ref,
                                                                      WorkspaceScript *script)
{
    // Both values are watched before the early return, so a change of either one runs the load
    // again, even from the state where there is nothing to load.
    const bool demo = ref.watch(shell::demoModeProvider);
    const std::optional<QString> account = ref.watch(shell::signedInUserId);
    if (demo || !account)
        co_return std::nullopt;
    // Counts only loads for a signed-in account outside the demo.
    ++script->loads;
    if (script->hold)
        co_await qCoro(&script->gate, &Gate::opened);
    // The mode is read after the gate opens, so a test can still change the outcome of a load that
    // is being held.
    switch (script->mode) {
    case WorkspaceScript::Mode::none:
        co_return std::nullopt;
    case WorkspaceScript::Mode::fail:
        throw shell::TransportError(QStringLiteral("Connection reset by peer"));
    case WorkspaceScript::Mode::folderMissing:
        throw shell::ProjectFolderMissingError();
    case WorkspaceScript::Mode::value:
        break;
    }
    workspace::AppWorkspace found;
    found.rootFolderId = QStringLiteral("root-") + *account;
    found.spreadsheetId = QStringLiteral("sheet-1");
    co_return found;
}

// Settings exist exactly when the workspace does; a failed workspace leaves none.
QCoro::Task<std::optional<shell::RegionConfig>> scriptedSettings(state::Ref ref)
{
    bool exists = false;
    try {
        // watchFuture rethrows the failure of a failed workspace load. It is caught here so that
        // the settings end as absent rather than as a second error.
        const auto found = co_await state::watchFuture(ref, workspace::workspaceProvider);
        exists = found.has_value();
    } catch (...) {
        exists = false;
    }
    if (!exists)
        co_return std::nullopt;
    co_return shell::RegionConfig{};
}

QCoro::Task<void> forget(WorkspaceScript *script, QString account)
{
    script->cleared.append(account);
    // After forgetting, the next load must find nothing, as it would for an account whose record
    // is gone.
    script->mode = WorkspaceScript::Mode::none;
    co_return;
}

} // namespace

AppFixture::AppFixture()
{
    // The timings are global to the process, so the destructor puts the defaults back for the
    // tests that follow.
    shell::startupTimings().introMs = 40;
    service = std::shared_ptr<shell::auth::AuthService>(makeService().release());
}

AppFixture::~AppFixture()
{
    // The scope goes first: its overrides hold plain pointers into this fixture, such as the one
    // to script.
    m_scope.reset();
    shell::startupTimings() = shell::StartupTimings{};
}

state::ContainerOptions AppFixture::options()
{
    state::ContainerOptions o;
    o.scheduler = retryClock.scheduler();
    return o;
}

std::vector<state::Override> AppFixture::overrides()
{
    WorkspaceScript *s = &script;
    std::vector<state::Override> list;
    list.push_back(shell::cloudAuthProvider.overrideWithValue(
        std::shared_ptr<shell::auth::CloudAuth>(cloud.get(), [](shell::auth::CloudAuth *) {})));
    list.push_back(shell::authServiceProvider.overrideWithValue(service));
    // Home's update check and app-open record have tests of their own; here they stay off the
    // network.
    list.push_back(home::updateServiceProvider.overrideWithValue(nullptr));
    list.push_back(shell::cloudFunctionClientProvider.overrideWithValue(nullptr));
    // With live set, the scripted overrides below are left out and the real workspace and settings
    // providers run.
    if (live) {
        list.push_back(workspace::liveGatewaysProvider.overrideWithValue(live->gateways));
        list.push_back(workspace::activeWorkspaceStoreProvider.overrideWithValue(live->active));
        list.push_back(
            workspace::usedWorkspaceFoldersProvider.overrideWithValue(live->usedFolders));
        return list;
    }
    list.push_back(workspace::workspaceProvider.overrideWith(
        [s](state::Ref ref) { return scriptedWorkspace(ref, s); }));
    list.push_back(shell::regionConfigProvider.overrideWith(
        [](state::Ref ref) { return scriptedSettings(ref); }));
    list.push_back(workspace::clearActiveWorkspaceProvider.overrideWithValue(
        [s](QString account) { return forget(s, account); }));
    return list;
}

void AppFixture::startApp(std::optional<QString> link)
{
    links = std::make_unique<fakes::FakeAppLinks>(link, &messenger);
    m_scope = std::make_unique<state::ProviderScope>(options(), overrides());
    m_scope->setContent(shell::buildAppRoot(m_scope.get()));
    // A plain pointer to a child of the scope, valid only as long as m_scope is. A test that
    // resets the scope must null it as well.
    root = m_scope->findChild<shell::AppRoot *>();
    m_scope->resize(900, 700);
    m_scope->show();
}

QString AppFixture::location() const
{
    // Before startApp there is no root, and the empty string matches no route a test waits for.
    return root ? root->router().location() : QString();
}

QWidget *AppFixture::currentPage() const
{
    return root ? root->router().view()->currentWidget() : nullptr;
}

bool AppFixture::waitForLocation(const QString &wanted)
{
    return testsupport::waitUntil([&] { return location() == wanted; });
}

void AppFixture::signInThroughTheBrowser()
{
    QPushButton *button = pushButtonNamed(currentPage(), QStringLiteral("signInButton"));
    ASSERT_TRUE(button);
    ASSERT_TRUE(clickWhenShown(button));
}

bool answerDialog(QWidget *window, const QString &text)
{
    shell::AppDialog *open = nullptr;
    // If several dialogs are visible, the last one found is answered.
    const bool shown = testsupport::waitUntil([&] {
        for (auto *d : window->findChildren<shell::AppDialog *>())
            if (d->isVisible())
                open = d;
        return open != nullptr;
    });
    if (!shown)
        return false;
    QTest::qWait(20); // laid out first
    for (QPushButton *b : open->findChildren<QPushButton *>())
        if (b->text() == text) {
            QTest::mouseClick(b, Qt::LeftButton);
            return true;
        }
    // The dialog is open but has no button with exactly this text.
    return false;
}

bool clickWhenShown(QWidget *control)
{
    if (!control)
        return false;
    // A page the router has just shown is laid out on the next turns of the event loop; a click
    // before that lands wherever the control happened to be.
    if (!testsupport::waitUntil([&] { return control->isVisible() && control->isEnabled(); }))
        return false;
    QTest::qWait(20);
    QTest::mouseClick(control, Qt::LeftButton);
    return true;
}

QPushButton *pushButtonNamed(QWidget *in, const QString &objectName)
{
    return in ? in->findChild<QPushButton *>(objectName) : nullptr;
}

} // namespace apptest

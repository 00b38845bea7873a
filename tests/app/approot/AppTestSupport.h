#pragma once

// The application over the real sign-in on loopback (fake OAuth, identity and a browser that
// follows the consent page), with the workspace and its settings either scripted or loaded by the
// real providers over gateways the test gives (pointed at the fake Google server).

#include "AuthFixture.h"

#include <approot/routing/AppRoot.h>
#include <fakes/PlatformFakes.h>
#include <shell/ActiveWorkspaceStore.h>
#include <shell/UsedWorkspaceFolders.h>
#include <state/ProviderScope.h>
#include <state/Providers.h>
#include <workspace/GatewayPair.h>

#include <QObject>
#include <QPushButton>
#include <QStringList>

#include <memory>
#include <optional>

namespace apptest {

// Releases scripted loads that wait.
class Gate : public QObject
{
    Q_OBJECT
public:
    void open() { Q_EMIT opened(); }
Q_SIGNALS:
    void opened();
};

struct WorkspaceScript
{
    enum class Mode { none, value, fail, folderMissing };
    Mode mode = Mode::value;
    bool hold = false; // loads wait for the gate
    int loads = 0;
    QStringList cleared; // accounts whose recorded workspace was forgotten
    Gate gate;
};

// What the real workspace and settings providers run over in place of the account's live ones.
struct LiveWorkspace
{
    workspace::GatewayPair gateways;
    std::shared_ptr<shell::ActiveWorkspaceStore> active;
    std::shared_ptr<shell::UsedWorkspaceFolders> usedFolders;
};

class AppFixture : public authtest::AuthFixture
{
protected:
    AppFixture();
    ~AppFixture() override;

    // The services over the fakes, the workspace and settings (scripted, or the real ones over
    // `live` when it is set), and the retry clock.
    std::vector<state::Override> overrides();
    state::ContainerOptions options();

    // The root view in the app-wide scope, shown.
    void startApp(std::optional<QString> link = std::nullopt);
    state::ProviderContainer &container() { return m_scope->container(); }
    QString location() const;
    QWidget *currentPage() const;
    bool waitForLocation(const QString &location);
    void signInThroughTheBrowser();

    std::shared_ptr<shell::auth::AuthService> service;
    WorkspaceScript script;
    std::optional<LiveWorkspace> live; // set before startApp
    state::ManualScheduler retryClock;
    std::unique_ptr<fakes::FakeAppLinks> links;
    std::unique_ptr<state::ProviderScope> m_scope;
    shell::AppRoot *root = nullptr;
};

// Clicks the button of that text on the dialog open over `window` (waits for it).
bool answerDialog(QWidget *window, const QString &button);

// Clicks the control once it is shown, enabled and laid out.
bool clickWhenShown(QWidget *control);

QPushButton *pushButtonNamed(QWidget *in, const QString &objectName);

} // namespace apptest

#pragma once

// The signed-in account's workspace as the screens read it, and the app-wide services it is
// loaded with.

#include "workspace/AppWorkspace.h"
#include "workspace/GatewayPair.h"
#include "workspace/demo/DemoGateways.h"

#include <shell/ActiveWorkspaceStore.h>
#include <shell/UsedWorkspaceFolders.h>

#include <QCoro/QCoroTask>
#include <QString>

#include <state/Providers.h>

#include <functional>
#include <memory>
#include <optional>

namespace workspace {

class WorkspaceService;

// The live gateways and property store over the authorised client, built at first use and
// kept for the run.
extern const state::Provider<GatewayPair> liveGatewaysProvider;

// The in-memory stores of the current demo run: a fresh pair each time demo mode turns on,
// none while it is off (which drops everything the run kept).
extern const state::Provider<std::optional<DemoGateways>> demoGatewaysProvider;

// What every service uses: the demo pair while demo mode is on, otherwise the live one.
extern const state::Provider<GatewayPair> gatewaysProvider;
extern const state::Provider<std::shared_ptr<DriveGateway>> driveGatewayProvider;
extern const state::Provider<std::shared_ptr<SpreadsheetGateway>> spreadsheetGatewayProvider;
extern const state::Provider<std::shared_ptr<FilePropertyStore>> filePropertyStoreProvider;

// The account's active-workspace record in the cloud document store, and this device's list
// of used project folders; one of each for the run.
extern const state::Provider<std::shared_ptr<shell::ActiveWorkspaceStore>>
    activeWorkspaceStoreProvider;
extern const state::Provider<std::shared_ptr<shell::UsedWorkspaceFolders>>
    usedWorkspaceFoldersProvider;

// The one live workspace service (over the live gateways; demo runs build their own).
extern const state::Provider<std::shared_ptr<WorkspaceService>> workspaceServiceProvider;

// The signed-in account's workspace: none in demo mode, none when nobody is signed in,
// otherwise the workspace the account recorded or discovered (none when it has none yet); a
// failed load is its error state and is not retried by itself. It reloads when the signed-in
// user's id changes, when the service changes, and when invalidated.
extern const state::FutureProvider<std::optional<AppWorkspace>> workspaceProvider;

// Forgets the workspace an account recorded as its active one, so that the next load discovers
// the workspace anew or, finding none, leads to onboarding.
using ClearActiveWorkspace = std::function<QCoro::Task<void>(QString accountId)>;
extern const state::Provider<ClearActiveWorkspace> clearActiveWorkspaceProvider;

} // namespace workspace

#pragma once

// The signed-in account's workspace as the screens read it.

#include <QCoro/QCoroTask>
#include <QMap>
#include <QString>

#include <state/Providers.h>

#include <functional>
#include <optional>

namespace workspace {

// The pieces of one workspace in the user's Drive.
struct AppWorkspace
{
    QString rootFolderId;
    QString spreadsheetId;               // the root spreadsheet (the cashbook)
    QString referenceListsSpreadsheetId; // "Reference Lists"
    QMap<QString, QString> subfolderIds; // Drive folder id by folder name
    QString ocrCacheFolderId;

    bool operator==(const AppWorkspace &) const = default;
};

// The signed-in account's workspace: none in demo mode, none when nobody is signed in,
// otherwise the workspace the account recorded or discovered (none when it has none yet); a
// failed load is its error state.
//
// The workspace service fills this in (it loads the recorded or discovered workspace); until
// then a signed-in account has none, which leads to onboarding.
extern const state::FutureProvider<std::optional<AppWorkspace>> workspaceProvider;

// Forgets the workspace an account recorded as its active one, so that the next load discovers
// the workspace anew or, finding none, leads to onboarding.
using ClearActiveWorkspace = std::function<QCoro::Task<void>(QString accountId)>;

// The workspace service fills this in (its active-workspace store); until then nothing is
// recorded, so there is nothing to forget.
extern const state::Provider<ClearActiveWorkspace> clearActiveWorkspaceProvider;

} // namespace workspace

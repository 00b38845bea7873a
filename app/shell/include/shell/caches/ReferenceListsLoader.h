#pragma once

#include "shell/caches/ReferenceListsCache.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <set>

#include <state/Providers.h>

namespace shell {

// Reads the lists afresh from the workspace's spreadsheet.
using ReferenceListsRefresh = std::function<QCoro::Task<ReferenceLists>(QString spreadsheetId)>;

// The load routine of the reference-lists provider: cached lists at once, with one background
// refresh per spreadsheet per run; later loads read the spreadsheet. Lives for the run.
class ReferenceListsLoader
{
public:
    explicit ReferenceListsLoader(std::shared_ptr<ReferenceListsCache> cache);

    // No spreadsheet (no workspace): the empty lists, nothing read. A cached entry for a
    // spreadsheet not yet refreshed this run: the entry at once, while a refresh runs in the
    // background; when it has written the cache, the provider behind `ref` is invalidated if
    // that build is still its current one, so it loads again. Otherwise the lists are read with
    // `refresh`, written to the cache and returned; a failed read reaches the caller.
    QCoro::Task<ReferenceLists> load(state::Ref ref, std::optional<QString> spreadsheetId,
                                     ReferenceListsRefresh refresh);

    bool refreshedThisRun(const QString &spreadsheetId) const;
    ReferenceListsCache &cache() const { return *m_cache; }

private:
    static QCoro::Task<void> refreshInBackground(std::shared_ptr<ReferenceListsCache> cache,
                                                 state::Ref ref, QString spreadsheetId,
                                                 ReferenceListsRefresh refresh);

    std::shared_ptr<ReferenceListsCache> m_cache;
    std::set<QString> m_refreshed;
};

// The program's loader, made on first use and kept for the run (with it the set of spreadsheets
// refreshed in the background).
inline const state::Provider<std::shared_ptr<ReferenceListsLoader>> referenceListsLoaderProvider(
    [](state::Ref &ref) {
        return std::make_shared<ReferenceListsLoader>(ref.watch(referenceListsCacheProvider));
    },
    QStringLiteral("referenceListsLoaderProvider"));

} // namespace shell

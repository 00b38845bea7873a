#include "shell/caches/ReferenceListsLoader.h"

#include "shell/Async.h"

#include <QCoro/QCoroTimer>

#include <chrono>

namespace shell {

ReferenceListsLoader::ReferenceListsLoader(std::shared_ptr<ReferenceListsCache> cache)
    : m_cache(std::move(cache))
{
}

bool ReferenceListsLoader::refreshedThisRun(const QString &spreadsheetId) const
{
    return m_refreshed.count(spreadsheetId) > 0;
}

QCoro::Task<ReferenceLists> ReferenceListsLoader::load(state::Ref ref,
                                                       std::optional<QString> spreadsheetId,
                                                       ReferenceListsRefresh refresh)
{
    if (!spreadsheetId)
        co_return ReferenceLists();
    const QString id = *spreadsheetId;
    if (!refreshedThisRun(id)) {
        if (std::optional<ReferenceLists> cached = m_cache->readEntry(id)) {
            m_refreshed.insert(id);
            launchDetached(refreshInBackground(m_cache, ref, id, refresh),
                           QStringLiteral("reference lists refresh"));
            co_return std::move(*cached);
        }
    }
    ReferenceLists lists = co_await refresh(id);
    m_cache->writeEntry(id, lists);
    co_return lists;
}

QCoro::Task<void>
ReferenceListsLoader::refreshInBackground(std::shared_ptr<ReferenceListsCache> cache,
                                          state::Ref ref, QString spreadsheetId,
                                          ReferenceListsRefresh refresh)
{
    // Begin once the build that started this has handed out the cached lists: a refresh that
    // finished inside that build would invalidate it before its value was ever seen.
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    try {
        ReferenceLists lists = co_await refresh(spreadsheetId);
        cache->writeEntry(spreadsheetId, lists);
    } catch (...) {
        // The cached lists stay; the next load reads the spreadsheet anyway.
        co_return;
    }
    // A build replaced meanwhile (another workspace, an invalidation) or a provider no longer
    // in use must not be disturbed by this older load.
    if (ref.isCurrent())
        ref.invalidateSelf();
}

} // namespace shell

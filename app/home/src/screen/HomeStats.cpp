/*
 * Computes three file counts from a drive workspace, Remaining, Processed and Deleted, and exposes
 * each as a future provider. A provider's lambda calls buildCount, which obtains the gateway and
 * the workspace and hands them, with a log sink, to the matching fetch coroutine. Remaining and
 * Deleted share a single-folder path, while Processed adds up the counts of the subfolders it
 * lists. A folder that can't be resolved counts as 0, whereas a failed drive call is logged and
 * rethrown, so callers can tell the two apart.
 */
#include "home/screen/HomeStats.h"

#include <shell/DiagnosticsLog.h>
#include <shell/Errors.h>
#include <workspace/WorkspaceProviders.h>

#include <QElapsedTimer>

#include <exception>
#include <vector>

namespace home {

namespace {

// These are lookup keys into the workspace's subfolderIds, so they must match its keys exactly. A
// mismatch raises no error: the count just becomes 0.
const QString kInbox = QStringLiteral("Receipts To Be Processed");
const QString kProcessed = QStringLiteral("Processed Receipts");
const QString kRubbish = QStringLiteral("Rubbish");

// Gives nullopt in three cases: no workspace, no entry for the name, or an entry with an empty id.
// Callers therefore never send an empty folder id to the drive.
std::optional<QString> folderOf(const std::optional<workspace::AppWorkspace> &workspace,
                                const QString &name)
{
    if (!workspace)
        return std::nullopt;
    const auto it = workspace->subfolderIds.constFind(name);
    if (it == workspace->subfolderIds.constEnd() || it->isEmpty())
        return std::nullopt;
    return *it;
}

// The clock must already be started, since elapsed() is undefined on a QElapsedTimer that isn't.
QString ms(const QElapsedTimer &clock)
{
    return QString::number(clock.elapsed()) + QStringLiteral("ms");
}

// Remaining and Deleted: one folder's files.
QCoro::Task<int> fetchFolderCount(workspace::DriveGateway &drive,
                                  std::optional<workspace::AppWorkspace> workspace,
                                  QString folderName, QString countName, StatsLog log)
{
    QElapsedTimer clock;
    clock.start();
    log(QStringLiteral("HomeStats: fetching %1 count").arg(countName));
    const std::optional<QString> folder = folderOf(workspace, folderName);
    if (!folder)
        co_return 0;
    try {
        const int n = co_await drive.countFilesInFolder(*folder);
        log(QStringLiteral("HomeStats: %1 count = %2 (%3)").arg(countName).arg(n).arg(ms(clock)));
        co_return n;
    } catch (...) {
        // The multi-argument arg() substitutes all values in one pass, so a "%1" inside the error
        // text is left as it is.
        log(QStringLiteral("HomeStats: %1 count fetch failed after %2 — %3")
                .arg(countName, ms(clock), shell::errorText(std::current_exception())));
        throw;
    }
}

// Awaits the fetch here rather than passing its task on: the fetch holds the gateway by reference,
// and the shared_ptr in this coroutine's frame keeps it alive until the count is done.
template <typename Fetch> QCoro::Task<int> buildCount(state::Ref ref, Fetch fetch)
{
    std::shared_ptr<workspace::DriveGateway> drive = ref.watch(workspace::driveGatewayProvider);
    const std::optional<workspace::AppWorkspace> ws =
        co_await state::watchFuture(ref, workspace::workspaceProvider);
    co_return co_await fetch(*drive, ws, diagnosticsStatsLog());
}

} // namespace

StatsLog diagnosticsStatsLog()
{
    return [](const QString &line) { shell::DiagnosticsLog::instance().append(line); };
}

QCoro::Task<int> fetchRemainingCount(workspace::DriveGateway &drive,
                                     std::optional<workspace::AppWorkspace> workspace, StatsLog log)
{
    co_return co_await fetchFolderCount(drive, std::move(workspace), kInbox,
                                        QStringLiteral("Remaining"), std::move(log));
}

QCoro::Task<int> fetchDeletedCount(workspace::DriveGateway &drive,
                                   std::optional<workspace::AppWorkspace> workspace, StatsLog log)
{
    co_return co_await fetchFolderCount(drive, std::move(workspace), kRubbish,
                                        QStringLiteral("Deleted"), std::move(log));
}

// Only the listed subfolders are counted; no count is requested for the parent folder itself.
QCoro::Task<int> fetchProcessedCount(workspace::DriveGateway &drive,
                                     std::optional<workspace::AppWorkspace> workspace, StatsLog log)
{
    QElapsedTimer clock;
    clock.start();
    log(QStringLiteral("HomeStats: fetching Processed count"));
    const std::optional<QString> folder = folderOf(workspace, kProcessed);
    if (!folder)
        co_return 0;
    try {
        const QList<workspace::DriveItem> years = co_await drive.listFolders(*folder);
        // Every year folder is counted at once; each task is awaited, so none is left running
        // unobserved when one fails.
        std::vector<QCoro::Task<int>> pending;
        pending.reserve(static_cast<size_t>(years.size()));
        for (const workspace::DriveItem &year : years)
            pending.push_back(drive.countFilesInFolder(year.id));
        int total = 0;
        std::exception_ptr failure;
        // A failure is stored so that the loop can go on to the remaining tasks. The one kept is
        // the first in list order, not necessarily the first to happen. If three folders give 4,
        // an error and 6, total reaches 10 but is dropped and the error is rethrown.
        for (auto &task : pending) {
            try {
                total += co_await std::move(task);
            } catch (...) {
                if (!failure)
                    failure = std::current_exception();
            }
        }
        if (failure)
            std::rethrow_exception(failure);
        const auto k = years.size();
        // With 12 files in 3 folders this reads "12 across 3 year folders"; only k == 1 drops the
        // "s", so zero folders also takes the plural.
        log(QStringLiteral("HomeStats: Processed count = %1 across %2 year folder%3 (%4)")
                .arg(total)
                .arg(k)
                .arg(k == 1 ? QString() : QStringLiteral("s"), ms(clock)));
        co_return total;
    } catch (...) {
        // Handles a failed listing as well as the failure rethrown above, so either one logs a
        // single line.
        log(QStringLiteral("HomeStats: Processed count fetch failed after %1 — %2")
                .arg(ms(clock), shell::errorText(std::current_exception())));
        throw;
    }
}

const state::FutureProvider<int> homeRemainingCountProvider(
    [](state::Ref ref) -> QCoro::Task<int> {
        // Not a coroutine itself: it moves its arguments into the by-value parameters of the fetch
        // and returns that task, so nothing refers to the lambda's own locals after it returns.
        auto fetch = [](auto &d, auto ws, auto log) {
            return fetchRemainingCount(d, std::move(ws), std::move(log));
        };
        co_return co_await buildCount(ref, fetch);
    },
    QStringLiteral("homeRemainingCount"));

const state::FutureProvider<int> homeProcessedCountProvider(
    [](state::Ref ref) -> QCoro::Task<int> {
        auto fetch = [](auto &d, auto ws, auto log) {
            return fetchProcessedCount(d, std::move(ws), std::move(log));
        };
        co_return co_await buildCount(ref, fetch);
    },
    QStringLiteral("homeProcessedCount"));

const state::FutureProvider<int> homeDeletedCountProvider(
    [](state::Ref ref) -> QCoro::Task<int> {
        auto fetch = [](auto &d, auto ws, auto log) {
            return fetchDeletedCount(d, std::move(ws), std::move(log));
        };
        co_return co_await buildCount(ref, fetch);
    },
    QStringLiteral("homeDeletedCount"));

// The flags are independent, and with none set this does nothing. Setting remaining and deleted,
// for example, leaves the Processed provider untouched.
void invalidateHomeCounts(state::ProviderContainer &container, HomeCounts counts)
{
    if (counts.remaining)
        container.invalidate(homeRemainingCountProvider);
    if (counts.processed)
        container.invalidate(homeProcessedCountProvider);
    if (counts.deleted)
        container.invalidate(homeDeletedCountProvider);
}

} // namespace home

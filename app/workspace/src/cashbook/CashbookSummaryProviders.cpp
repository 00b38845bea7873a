#include "workspace/cashbook/CashbookSummaryProviders.h"

#include "workspace/WorkspaceProviders.h"
#include "workspace/cashbook/CashbookProviders.h"

#include <shell/Async.h>
#include <shell/RegionConfigProvider.h>
#include <shell/WriteRefresh.h>

#include <memory>
#include <vector>

namespace workspace {

const state::FutureProvider<QStringList> yearTabListProvider(
    [](state::Ref ref) -> QCoro::Task<QStringList> {
        std::shared_ptr<CashbookService> cashbook = ref.watch(cashbookServiceProvider);
        shell::readAgainAfter(ref, shell::Shown::cashbookYears);
        const std::optional<AppWorkspace> workspace =
            co_await state::watchFuture(ref, workspaceProvider);
        if (!workspace)
            co_return QStringList();
        co_return co_await cashbook->listYearTabs(workspace->spreadsheetId);
    },
    QStringLiteral("yearTabListProvider"), state::Lifetime::whileWatched);

namespace {

template <typename T>
QCoro::Task<void> readInto(QCoro::Task<T> read, std::shared_ptr<T> into)
{
    *into = co_await std::move(read);
}

QCoro::Task<CashbookSummary> loadSummary(state::Ref ref, QString yearName)
{
    std::shared_ptr<CashbookService> cashbook = ref.watch(cashbookServiceProvider);
    std::shared_ptr<CategoryService> categories = ref.watch(categoryServiceProvider);
    std::shared_ptr<BusinessUseService> businessUse = ref.watch(businessUseServiceProvider);
    shell::readAgainAfter(ref, shell::Shown::cashbookYear, yearName);
    shell::readAgainAfter(ref, shell::Shown::cashbookLayout);
    const std::optional<AppWorkspace> workspace =
        co_await state::watchFuture(ref, workspaceProvider);
    const std::optional<shell::RegionConfig> config =
        co_await state::watchFuture(ref, shell::regionConfigProvider);
    if (!workspace || !config)
        co_return CashbookSummary();
    // The screen holds the settings and the year tabs already: the read asks for neither. The
    // list is read, not watched: a write to one year reads the list again, and that must not
    // read every other year with it (a write names the years it changed).
    const QStringList yearTabs = co_await state::future(ref.container(), yearTabListProvider);
    const QString referenceLists = workspace->referenceListsSpreadsheetId;
    const QList<ReceiptEntry> rows = co_await cashbook->readEntries(
        yearName, referenceLists, *config, workspace->spreadsheetId, yearTabs);
    // The three reads run together; all are waited for before any failure fails the load.
    auto names = std::make_shared<QStringList>();
    auto order = std::make_shared<QStringList>();
    auto percent = std::make_shared<BusinessPercentages>();
    std::vector<QCoro::Task<void>> reads;
    reads.push_back(readInto(categories->readCategoryList(referenceLists), names));
    reads.push_back(readInto(categories->ensureBuiltInColumns(referenceLists), order));
    reads.push_back(readInto(businessUse->readPercentages(referenceLists), percent));
    co_await shell::awaitAll(std::move(reads));
    const QStringList categoryNames = *names;
    const QStringList columnOrder = *order;
    const BusinessPercentages percentages = *percent;
    co_return buildCashbookSummary(rows, categoryNames, columnOrder, percentages, yearName, *config);
}

} // namespace

const state::Family<state::FutureProvider<CashbookSummary>, QString> cashbookSummaryProvider(
    [](state::Ref ref, QString yearName) { return loadSummary(std::move(ref), std::move(yearName)); },
    QStringLiteral("cashbookSummaryProvider"), state::Lifetime::whileWatched);

} // namespace workspace

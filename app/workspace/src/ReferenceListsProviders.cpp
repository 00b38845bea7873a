/*
 * Loads the saved merchants, categories and units for the open workspace and shares them with the
 * app through state holders. One holder fetches all three lists, through a loader that is given
 * the spreadsheet's id and a refresh function; the name holders wait for it and pick their part,
 * so they make no reads of their own. Saved items of a merchant are read by the service instead. A
 * watched gateway or workspace that changes makes the dependent holders load again.
 */
#include "workspace/ReferenceListsProviders.h"

#include "workspace/ReferenceListsReader.h"
#include "workspace/WorkspaceProviders.h"
#include "workspace/cashbook/CashbookLayout.h"

#include <shell/caches/ReferenceListsLoader.h>

namespace workspace {

namespace {

// Holds the gateway for as long as the read runs (a background refresh outlives the build).
QCoro::Task<shell::ReferenceLists> readLists(std::shared_ptr<SpreadsheetGateway> gateway,
                                             QString spreadsheetId)
{
    // Categories that bear a reserved cashbook column name are left out of the result.
    co_return co_await readReferenceListsFromSpreadsheet(*gateway, std::move(spreadsheetId),
                                                         &CashbookLayout::isReservedColumnName);
}

QCoro::Task<shell::ReferenceLists> loadReferenceLists(state::Ref ref)
{
    // Watched before the wait, so that a change of gateway (live or demo) reloads the lists.
    std::shared_ptr<SpreadsheetGateway> gateway = ref.watch(spreadsheetGatewayProvider);
    std::shared_ptr<shell::ReferenceListsLoader> loader =
        ref.watch(shell::referenceListsLoaderProvider);
    const std::optional<AppWorkspace> workspace =
        co_await state::watchFuture(ref, workspaceProvider);
    // Stays empty without a workspace; the loader is still called, but gets no id.
    std::optional<QString> spreadsheetId;
    if (workspace)
        spreadsheetId = workspace->referenceListsSpreadsheetId;
    // Captures the gateway by value, since the loader may run this after the build has ended.
    shell::ReferenceListsRefresh refresh = [gateway](QString id) {
        return readLists(gateway, std::move(id));
    };
    co_return co_await loader->load(ref, std::move(spreadsheetId), std::move(refresh));
}

QCoro::Task<QStringList> loadUnitNames(state::Ref ref)
{
    const shell::ReferenceLists lists = co_await state::watchFuture(ref, referenceListsProvider);
    QStringList units = lists.units();
    co_return units;
}

QCoro::Task<QStringList> loadMerchantNames(state::Ref ref)
{
    const shell::ReferenceLists lists = co_await state::watchFuture(ref, referenceListsProvider);
    QStringList merchants = lists.merchants();
    co_return merchants;
}

QCoro::Task<QStringList> loadCategoryNames(state::Ref ref)
{
    const shell::ReferenceLists lists = co_await state::watchFuture(ref, referenceListsProvider);
    QStringList categories = lists.categories();
    co_return categories;
}

QCoro::Task<QStringList> loadSavedItems(state::Ref ref, QString merchant)
{
    std::shared_ptr<ReferenceListsService> service = ref.watch(referenceListsServiceProvider);
    const std::optional<AppWorkspace> workspace =
        co_await state::watchFuture(ref, workspaceProvider);
    // Without a workspace or a merchant name the answer is an empty list, and the service is not
    // asked.
    if (!workspace || merchant.trimmed().isEmpty())
        co_return QStringList();
    co_return co_await service->savedItemsOf(workspace->referenceListsSpreadsheetId, merchant);
}

} // namespace

const state::Provider<std::shared_ptr<ReferenceListsService>> referenceListsServiceProvider(
    [](state::Ref &ref) {
        // A new gateway brings a new service, which also forgets any blank row the old one
        // remembered.
        return std::make_shared<ReferenceListsService>(ref.watch(spreadsheetGatewayProvider));
    },
    QStringLiteral("referenceListsService"));

const state::FutureProvider<QStringList> categoryNamesProvider(loadCategoryNames,
                                                               QStringLiteral("categoryNames"));

// One holder for each merchant text as given: "Acme" and "acme" load apart, though they find the
// same row.
const state::Family<state::FutureProvider<QStringList>, QString>
    savedItemsProvider(loadSavedItems, QStringLiteral("savedItems"));

const state::Provider<std::shared_ptr<UnitsService>> unitsServiceProvider(
    [](state::Ref &ref) {
        std::shared_ptr<SpreadsheetGateway> gateway = ref.watch(spreadsheetGatewayProvider);
        // The service keeps a reference to the gateway, so the holder keeps the gateway.
        auto *service = new UnitsService(*gateway);
        // The deleter's copy of the gateway is released only after the service is deleted.
        return std::shared_ptr<UnitsService>(service, [gateway](UnitsService *s) { delete s; });
    },
    QStringLiteral("unitsService"));

const state::FutureProvider<shell::ReferenceLists>
    referenceListsProvider(loadReferenceLists, QStringLiteral("referenceLists"));

const state::FutureProvider<QStringList> unitNamesProvider(loadUnitNames,
                                                           QStringLiteral("unitNames"));

const state::FutureProvider<QStringList>
    knownMerchantNamesProvider(loadMerchantNames, QStringLiteral("knownMerchantNames"));

} // namespace workspace

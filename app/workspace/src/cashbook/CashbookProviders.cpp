/*
 * Provides the cashbook, category and business-use services, and two reads of the reference lists
 * that go through them. Each service is created by holding(), which ties the life of its gateways
 * to the returned pointer. Both loaders follow one path: watch the service, wait for the
 * workspace, then read from its reference lists, with an empty result when there is no workspace
 * or no list id.
 */
#include "workspace/cashbook/CashbookProviders.h"

#include "workspace/WorkspaceProviders.h"

#include <shell/WriteRefresh.h>

namespace workspace {

namespace {

// A service that holds its gateway by reference, kept together with the gateways it uses, so
// that the service never outlives them.
template <typename Service> struct Held
{
    template <typename... Args>
    explicit Held(GatewayPair pair, Args &&...args)
        : gateways(std::move(pair)), service(*gateways.spreadsheets, std::forward<Args>(args)...)
    {
    }

    // Must stay declared above service: members are built in this order and destroyed in reverse,
    // so the gateway exists before the service binds to it and is still there while the service is
    // destroyed.
    GatewayPair gateways;
    Service service;
};

template <typename Service, typename... Args>
std::shared_ptr<Service> holding(GatewayPair gateways, Args &&...args)
{
    auto held = std::make_shared<Held<Service>>(std::move(gateways), std::forward<Args>(args)...);
    // The aliasing constructor shares ownership of the whole Held object but points at its
    // service. Callers see a plain shared_ptr, and the last copy to go destroys the service and
    // then releases the gateways.
    return std::shared_ptr<Service>(held, &held->service);
}

QCoro::Task<BusinessPercentages> loadBusinessUsePercentages(state::Ref ref)
{
    std::shared_ptr<BusinessUseService> service = ref.watch(businessUseServiceProvider);
    shell::readAgainAfter(ref, shell::Shown::cashbookLayout);
    const std::optional<AppWorkspace> workspace =
        co_await state::watchFuture(ref, workspaceProvider);
    if (!workspace || workspace->referenceListsSpreadsheetId.isEmpty())
        co_return BusinessPercentages();
    co_return co_await service->readPercentages(workspace->referenceListsSpreadsheetId);
}

QCoro::Task<QStringList> loadCategoryColumnOrder(state::Ref ref)
{
    std::shared_ptr<CategoryService> service = ref.watch(categoryServiceProvider);
    shell::readAgainAfter(ref, shell::Shown::cashbookLayout);
    const std::optional<AppWorkspace> workspace =
        co_await state::watchFuture(ref, workspaceProvider);
    if (!workspace || workspace->referenceListsSpreadsheetId.isEmpty())
        co_return QStringList();
    co_return co_await service->ensureBuiltInColumns(workspace->referenceListsSpreadsheetId);
}

} // namespace

const state::Provider<std::shared_ptr<CashbookService>> cashbookServiceProvider(
    [](state::Ref &ref) -> std::shared_ptr<CashbookService> {
        GatewayPair gateways = ref.watch(gatewaysProvider);
        // The reader gets its own copies of the two pointers, and is made first because the
        // gateways are moved away right after it.
        CashbookService::RegionConfigReader reader =
            CashbookService::regionConfigReaderOver(gateways.properties, gateways.drive);
        return holding<CashbookService>(std::move(gateways), std::move(reader));
    },
    QStringLiteral("cashbookService"));

const state::Provider<std::shared_ptr<CategoryService>> categoryServiceProvider(
    [](state::Ref &ref) { return holding<CategoryService>(ref.watch(gatewaysProvider)); },
    QStringLiteral("categoryService"));

const state::Provider<std::shared_ptr<BusinessUseService>> businessUseServiceProvider(
    [](state::Ref &ref) { return holding<BusinessUseService>(ref.watch(gatewaysProvider)); },
    QStringLiteral("businessUseService"));

const state::FutureProvider<BusinessPercentages> businessUsePercentagesProvider(
    loadBusinessUsePercentages, QStringLiteral("businessUsePercentages"),
    state::Lifetime::whileWatched);

const state::FutureProvider<QStringList> categoryColumnOrderProvider(
    loadCategoryColumnOrder, QStringLiteral("categoryColumnOrder"), state::Lifetime::whileWatched);

} // namespace workspace

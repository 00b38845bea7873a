/*
 * Exposes the remembered item categories and merchant defaults as reactive lookups over the
 * reference lists spreadsheet. The loaders watch their service and the assistant switch, wait for
 * the workspace, and give an empty result without reading the sheet when there is no workspace or
 * the switch is off. Merchant entries are kept per normalized name and all depend on one revision
 * counter. refreshAfterSave renews one merchant and the item lookup, while raising the counter
 * renews every merchant entry.
 */
#include "intake/assistant/ReceiptAssistantProviders.h"

#include <shell/ReceiptAssistantSetting.h>
#include <workspace/WorkspaceProviders.h>

namespace intake {

namespace {

QCoro::Task<ItemCategoryDefaultsMap> loadItemCategories(state::Ref ref)
{
    // Watched before the wait, so that a change of gateway or of the switch reloads.
    std::shared_ptr<ItemCategoryDefaultsService> service =
        ref.watch(itemCategoryDefaultsServiceProvider);
    const bool enabled = ref.watch(shell::receiptAssistantEnabledProvider);
    const std::optional<workspace::AppWorkspace> workspace =
        co_await state::watchFuture(ref, workspace::workspaceProvider);
    if (!workspace || !enabled)
        co_return ItemCategoryDefaultsMap();
    const workspace::CellRows rows =
        co_await service->readRows(workspace->referenceListsSpreadsheetId);
    // Rows without an item name are skipped. Keys are lower case, so items must be looked up in
    // lower case.
    ItemCategoryDefaultsMap map;
    for (const workspace::CellRow &row : rows)
        if (const std::optional<ItemCategoryDefault> record = parseItemCategoryRow(row))
            map.insert(record->item.toLower(), *record);
    co_return map;
}

QCoro::Task<std::optional<MerchantDefaults>> loadMerchantDefaults(state::Ref ref, QString key)
{
    // All dependencies are watched before the first wait. The revision's value is ignored: it is
    // watched so that raising it reloads this entry.
    std::shared_ptr<MerchantDefaultsService> service = ref.watch(merchantDefaultsServiceProvider);
    const bool enabled = ref.watch(shell::receiptAssistantEnabledProvider);
    (void)ref.watch(merchantDefaultsRevisionProvider);
    const std::optional<workspace::AppWorkspace> workspace =
        co_await state::watchFuture(ref, workspace::workspaceProvider);
    if (!workspace || !enabled || key.isEmpty())
        co_return std::nullopt;
    // The key is already lower case and findForMerchant copies it into the record, so the record's
    // merchant name is not the sheet's spelling.
    co_return co_await service->findForMerchant(workspace->referenceListsSpreadsheetId, key);
}

const state::Family<MerchantDefaultsLookup::Entry, QString>
    merchantDefaultsEntries(loadMerchantDefaults, QStringLiteral("merchantDefaultsLookup"));

} // namespace

const state::Provider<std::shared_ptr<ItemCategoryDefaultsService>>
    itemCategoryDefaultsServiceProvider(
        [](state::Ref &ref) {
            return std::make_shared<ItemCategoryDefaultsService>(
                ref.watch(workspace::spreadsheetGatewayProvider));
        },
        QStringLiteral("itemCategoryDefaultsService"));

const state::Provider<std::shared_ptr<MerchantDefaultsService>> merchantDefaultsServiceProvider(
    [](state::Ref &ref) {
        return std::make_shared<MerchantDefaultsService>(
            ref.watch(workspace::spreadsheetGatewayProvider));
    },
    QStringLiteral("merchantDefaultsService"));

const state::FutureProvider<ItemCategoryDefaultsMap>
    itemCategoryDefaultsLookup(loadItemCategories, QStringLiteral("itemCategoryDefaultsLookup"),
                               state::noRetry);

const state::StateProvider<int> merchantDefaultsRevisionProvider(
    [](state::Ref &) { return 0; }, QStringLiteral("merchantDefaultsRevision"));

const MerchantDefaultsLookup merchantDefaultsLookup;

QString MerchantDefaultsLookup::keyOf(const QString &merchant)
{
    // Spellings that differ in case or outer spaces share one entry, as " Acme " and "acme" do;
    // the row search ignores the same differences.
    return merchant.trimmed().toLower();
}

const MerchantDefaultsLookup::Entry &MerchantDefaultsLookup::operator()(const QString &merchant) const
{
    return merchantDefaultsEntries(keyOf(merchant));
}

void refreshAfterSave(state::ProviderContainer &container, const QString &merchant)
{
    // Call this once the save has finished, or the reload may still read the old rows.
    container.invalidate(merchantDefaultsLookup(merchant));
    container.invalidate(itemCategoryDefaultsLookup);
}

void refreshAllMerchantDefaults(state::ProviderContainer &container)
{
    state::updateState(container, merchantDefaultsRevisionProvider,
                       [](int revision) { return revision + 1; });
}

} // namespace intake

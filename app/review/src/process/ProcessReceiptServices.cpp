/*
 * Builds the bundle of callbacks through which the process-receipt screen reaches OCR, reference
 * lists, deletion, the assistant form and saving. The intake services are taken once, up front;
 * the lambdas hold a pointer to the container and read their providers when called, so a later
 * call sees the provider's current value. The container must therefore outlive the bundle and the
 * work started from it. Asynchronous steps with arguments run in small coroutines that take them
 * by value, which keeps stores and entries alive across suspension.
 */
#include "review/process/ProcessReceiptScreen.h"

#include "review/form/ReceiptAssistantForm.h"

#include <intake/assistant/MerchantDetectionProviders.h>
#include <intake/ocr/OcrCacheProviders.h>
#include <intake/assistant/ReceiptAssistantProviders.h>
#include <intake/assistant/ReceiptAssistantStores.h>
#include <intake/ReceiptRefreshTicks.h>
#include <shell/Async.h>
#include <shell/ReceiptAssistantSetting.h>
#include <state/Container.h>
#include <workspace/DriveGateway.h>
#include <workspace/ReferenceListsProviders.h>
#include <workspace/WorkspaceProviders.h>
#include <workspace/cashbook/CashbookProviders.h>

// The process-receipt screen's services from the app's providers.

namespace review {

namespace {

// Waits for the workspace before picking the cache folder, so a receipt opened while the workspace
// is loading does not miss its folder. With no workspace, or an empty folder id, the folder stays
// unset and the OCR call is still made. The container is used again after the wait, so it must
// still exist then.
QCoro::Task<intake::DocumentOcrResult> appReceiptOcr(state::ProviderContainer *c, QString fileId,
                                                     intake::OcrDocumentRun run)
{
    const std::optional<workspace::AppWorkspace> ws =
        co_await state::future(*c, workspace::workspaceProvider);
    std::optional<QString> folder;
    if (ws && !ws->ocrCacheFolderId.isEmpty())
        folder = ws->ocrCacheFolderId;
    intake::OcrEngineSetup setup = c->read(intake::ocrEngineSetupProvider);
    std::shared_ptr<intake::OcrCacheService> cache = c->read(intake::ocrCacheServiceProvider);
    co_return co_await intake::loadOcrForReceipt(std::move(setup), folder, std::move(cache),
                                                 std::move(fileId), std::move(run));
}

// saveOcrCache starts this detached and returns at once, so the coroutine frame is what keeps the
// cache service and the entry alive until the save ends.
QCoro::Task<void> saveRescanEntry(std::shared_ptr<intake::OcrCacheService> cache,
                                  std::optional<QString> folder, intake::OcrCacheEntry entry,
                                  QString fileId)
{
    co_await cache->save(std::move(folder), std::move(entry), std::move(fileId));
}

} // namespace

namespace {

// The learning calls own their store while they run (the lambdas that start them may go).
QCoro::Task<void> recordMerchantSave(std::shared_ptr<intake::MerchantDefaultsService> store,
                                     AssistantLearning learning, std::optional<QString> text)
{
    co_await store->recordSave(learning.referenceListsId, learning.category,
                               learning.suggestedLabels, learning.items, learning.merchant,
                               std::move(text));
}

QCoro::Task<void> recordItemCategorySave(std::shared_ptr<intake::ItemCategoryDefaultsService> store,
                                         AssistantLearning learning)
{
    co_await store->recordSave(learning.referenceListsId, learning.category, learning.items);
}

} // namespace

ProcessReceiptServices processReceiptServicesOf(state::ProviderContainer &container)
{
    ProcessReceiptServices services;
    services.intake = intake::preScanServicesOf(container);
    state::ProviderContainer *c = &container;
    // The step's coroutine takes its values as parameters: the lambda may go before it ends.
    services.ocr = [c](QString fileId, intake::OcrDocumentRun run) {
        return appReceiptOcr(c, std::move(fileId), std::move(run));
    };
    services.referenceLists = [c]() -> QCoro::Task<shell::ReferenceLists> {
        co_return co_await state::future(*c, workspace::referenceListsProvider);
    };
    // Passes neither the cache nor a folder, unlike the ocr step; storing a rescan's result is
    // left to saveOcrCache.
    services.rescan = [c](intake::OcrDocumentRun run) {
        return intake::ocrDocumentPages(c->read(intake::ocrEngineSetupProvider), std::move(run));
    };
    services.saveOcrCache = [c](QString fileId, intake::OcrCacheEntry entry) {
        std::shared_ptr<intake::OcrCacheService> cache = c->read(intake::ocrCacheServiceProvider);
        // Takes the workspace as it stands now, without waiting. A provider with no value and a
        // value of "no workspace" both collapse to an empty optional, and the entry is then saved
        // without a folder.
        const std::optional<workspace::AppWorkspace> ws =
            c->read(workspace::workspaceProvider).valueOrNone().value_or(std::nullopt);
        std::optional<QString> folder;
        if (ws && !ws->ocrCacheFolderId.isEmpty())
            folder = ws->ocrCacheFolderId;
        shell::launchDetached(saveRescanEntry(std::move(cache), std::move(folder),
                                              std::move(entry), std::move(fileId)),
                              QStringLiteral("Rescan: OCR cache"));
    };
    services.deleteServices = [c] { return intake::receiptDeleteServicesOf(*c); };
    // Returned as a raw pointer with no parent given here, so the caller has to take ownership of
    // the form.
    services.makeAssistant = [c] { return new ReceiptAssistantForm(*c); };
    // The intake services are captured as a copy because the local bundle is gone once this
    // function returns. Each call builds a new set of save services.
    services.save = [c, intakeServices = services.intake] {
        ReceiptSaveServices save;
        save.workspace = intakeServices.workspace;
        save.regionConfig = intakeServices.regionConfig;
        save.cashbook = c->read(workspace::cashbookServiceProvider);
        save.lists = c->read(workspace::referenceListsServiceProvider);
        save.drive = c->read(workspace::driveGatewayProvider);
        save.container = c;
        // Read at each call, so switching the setting after the save services were built still
        // takes effect.
        save.assistantOn = [c] { return c->read(shell::receiptAssistantSettingProvider)->state(); };
        save.recordMerchantDefaults = [c](AssistantLearning learning) {
            std::shared_ptr<intake::MerchantDefaultsService> store =
                c->read(intake::merchantDefaultsServiceProvider);
            // Blank text counts as no text: "  \n" leaves the optional empty, while other text is
            // passed on untrimmed. The copy has to be made before learning is moved from below.
            std::optional<QString> text;
            if (!learning.receiptText.trimmed().isEmpty())
                text = learning.receiptText;
            return recordMerchantSave(std::move(store), std::move(learning), std::move(text));
        };
        save.refreshMerchantDefaults = [c](const QString &merchant) {
            intake::refreshAfterSave(*c, merchant);
        };
        save.recordItemCategoryDefaults = [c](AssistantLearning learning) {
            return recordItemCategorySave(c->read(intake::itemCategoryDefaultsServiceProvider),
                                          std::move(learning));
        };
        save.refreshItemCategoryDefaults = [c] { c->invalidate(intake::itemCategoryDefaultsLookup); };
        // Saved items are kept per merchant, so the shared lists and this merchant's entry are
        // invalidated separately; other merchants' entries are not touched here.
        save.refreshLists = [c](const QString &merchant) {
            c->invalidate(workspace::referenceListsProvider);
            c->invalidate(workspace::savedItemsProvider(merchant));
        };
        return save;
    };
    services.bumpSkipped = [c] {
        // Raises one counter and hands back the rest of the ticks unchanged, so watchers of the
        // other counts see the same values.
        state::updateState(*c, intake::receiptRefreshTicksProvider,
                           [](intake::ReceiptRefreshTicks t) {
            ++t.skipped;
            return t;
        });
    };
    return services;
}

} // namespace review

// The providers the receipt form reads, over the demo gateways.
#include <intake/assistant/MerchantDetectionProviders.h>
#include <shell/AppProviders.h>
#include <testsupport/RunTask.h>
#include <workspace/ReferenceListsProviders.h>
#include <workspace/WorkspaceProviders.h>

#include <state/Providers.h>

#include <gtest/gtest.h>

#include <optional>

using testsupport::runTask;

TEST(ReceiptFormProviders, MerchantDetectionSettingsOverTheDemoGateways)
{
    // The workspace override below captures this by reference, so it is declared before the
    // container and outlives it. Assigning to it changes nothing for readers until the workspace
    // provider is invalidated.
    std::optional<workspace::AppWorkspace> current;
    std::vector<state::Override> overrides;
    overrides.push_back(
        workspace::liveGatewaysProvider.overrideWithValue(workspace::GatewayPair{}));
    overrides.push_back(workspace::workspaceProvider.overrideWith(
        [&current](state::Ref) -> QCoro::Task<std::optional<workspace::AppWorkspace>> {
            co_return current;
        }));
    state::ProviderContainer container({}, std::move(overrides));
    // Set before the first gateway is read; the live pair above is empty, so the gateways used
    // here have to be the demo ones.
    state::setState(container, shell::demoModeProvider, true);

    // Without a workspace: the defaults, and no merchants.
    EXPECT_EQ(runTask(state::future(container, intake::merchantDetectionSettingsProvider)),
              intake::defaultMerchantDetectionSettings());
    EXPECT_TRUE(runTask(state::future(container, workspace::knownMerchantNamesProvider)).isEmpty());

    // With one: the tab is made with the defaults, then what is saved comes back.
    std::shared_ptr<workspace::SpreadsheetGateway> sheets =
        container.read(workspace::spreadsheetGatewayProvider);
    workspace::AppWorkspace loaded;
    // The new spreadsheet has only the merchant tab, so the first settings read with a workspace
    // meets a file where no settings were ever saved.
    loaded.referenceListsSpreadsheetId = runTask(sheets->createSpreadsheet(
        {QStringLiteral("MerchantList")}, QStringLiteral("Reference Lists")));
    current = loaded;
    // Drops the cached answer of no workspace, so the next read runs the override again and gets
    // the loaded one.
    container.invalidate(workspace::workspaceProvider);
    EXPECT_EQ(runTask(state::future(container, intake::merchantDetectionSettingsProvider)),
              intake::defaultMerchantDetectionSettings());
    const intake::MerchantDetectionSettings saved{{QStringLiteral("TAX INVOICE")}, true, 2};
    runTask(container.read(intake::merchantDetectionSettingsServiceProvider)
                ->writeTab(loaded.referenceListsSpreadsheetId, saved));
    // The service wrote straight to the sheet, which the settings provider doesn't notice. Without
    // this the read below could still return the cached defaults.
    container.invalidate(intake::merchantDetectionSettingsProvider);
    EXPECT_EQ(runTask(state::future(container, intake::merchantDetectionSettingsProvider)), saved);
}

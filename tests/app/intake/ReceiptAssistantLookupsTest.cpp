// The lookups the receipt form reads: empty without a workspace and while the assistant is off,
// rebuilt when the switch changes, refreshed after a save has learned and after a reset.

#include "intake/assistant/ReceiptAssistantProviders.h"

#include "QtPrinters.h"

#include <shell/ReceiptAssistantSetting.h>
#include <testsupport/RunTask.h>
#include <workspace/WorkspaceProviders.h>
#include <workspace/demo/DemoGateways.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace intake;
using testsupport::runTask;

namespace {

// A home, and so a documents folder, of the test's own: the switch's file is never shared.
class OwnHome
{
public:
    // XDG_CONFIG_HOME is unset because it would take precedence over HOME for the config folder.
    // The Documents folder has to be made, as a new temporary folder is empty.
    OwnHome()
    {
        m_old = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(m_home.path()));
        qunsetenv("XDG_CONFIG_HOME");
        QDir().mkpath(m_home.path() + QStringLiteral("/Documents"));
    }
    // The body runs before the members are destroyed, so HOME points back before the temporary
    // folder is deleted.
    ~OwnHome() { qputenv("HOME", m_old); }

private:
    QTemporaryDir m_home;
    QByteArray m_old;
};

class AssistantLookups : public ::testing::Test
{
protected:
    // Declared first so that HOME is changed before the setting is created and loaded.
    OwnHome home;
    workspace::DemoGateways gateways = workspace::DemoGateways::create();
    QString refs = runTask(gateways.spreadsheets->createSpreadsheet(
        {QStringLiteral("MerchantList")}, QStringLiteral("Reference Lists")));
    // The overridden workspace provider reads this when it is built, so a new value is not seen
    // until the provider is invalidated.
    std::optional<workspace::AppWorkspace> current;
    std::shared_ptr<shell::ReceiptAssistantSetting> setting =
        std::make_shared<shell::ReceiptAssistantSetting>();
    std::unique_ptr<state::ProviderContainer> container;
    // These services write to the same sheets as the lookups read but stand outside the container,
    // so a save through them doesn't refresh what the container has cached.
    MerchantDefaultsService merchants{gateways.spreadsheets};
    ItemCategoryDefaultsService items{gateways.spreadsheets};

    void SetUp() override
    {
        runTask(setting->load());
        // The tests start with the switch on, whatever load() found.
        runTask(setting->set(true));
        std::vector<state::Override> overrides;
        overrides.push_back(workspace::spreadsheetGatewayProvider.overrideWithValue(
            std::shared_ptr<workspace::SpreadsheetGateway>(gateways.spreadsheets)));
        overrides.push_back(workspace::workspaceProvider.overrideWith(
            [this](state::Ref) -> QCoro::Task<std::optional<workspace::AppWorkspace>> {
                co_return current;
            }));
        overrides.push_back(shell::receiptAssistantSettingProvider.overrideWithValue(setting));
        container = std::make_unique<state::ProviderContainer>(state::ContainerOptions{},
                                                               std::move(overrides));
    }

    void useWorkspace()
    {
        workspace::AppWorkspace loaded;
        loaded.referenceListsSpreadsheetId = refs;
        current = loaded;
        container->invalidate(workspace::workspaceProvider);
    }
    std::optional<MerchantDefaults> defaultsOf(const QString &merchant)
    {
        return runTask(state::future(*container, merchantDefaultsLookup(merchant)));
    }
    ItemCategoryDefaultsMap categories()
    {
        return runTask(state::future(*container, itemCategoryDefaultsLookup));
    }
};

TEST_F(AssistantLookups, FollowTheWorkspaceTheSwitchAndTheSaves)
{
    // Saved before there is a workspace, so the empty answers that follow come from the missing
    // workspace and not from missing data.
    runTask(merchants.recordSave(refs, "Fuel", std::nullopt, {"Diesel"}, "Ampol", std::nullopt));
    runTask(items.recordSave(refs, "Fuel", {"Diesel"}));

    EXPECT_FALSE(defaultsOf("Ampol"));
    EXPECT_TRUE(categories().isEmpty());

    useWorkspace();
    // Merchants match without regard to case or outer spaces, and a blank name finds nothing.
    ASSERT_TRUE(defaultsOf(" AMPOL "));
    EXPECT_EQ(defaultsOf("ampol")->consistencyCount, 1);
    EXPECT_FALSE(defaultsOf("  "));
    // The key is in lower case while the value keeps "Diesel" as it was written.
    EXPECT_EQ(categories().value("diesel"), (ItemCategoryDefault{"Diesel", "Fuel", 1}));

    // Cached until the save flow refreshes the entry.
    runTask(merchants.recordSave(refs, "Fuel", std::nullopt, {"Diesel"}, "Ampol", std::nullopt));
    runTask(items.recordSave(refs, "Fuel", {"Diesel"}));
    // The sheet now holds a count of 2; still reading 1 shows that the answer comes from the
    // cache.
    EXPECT_EQ(defaultsOf("Ampol")->consistencyCount, 1);
    // Spelled differently on purpose: the refresh must reach the entry that was read as "Ampol",
    // and the categories with it.
    refreshAfterSave(*container, " ampol");
    EXPECT_EQ(defaultsOf("Ampol")->consistencyCount, 2);
    EXPECT_EQ(categories().value("diesel").count, 2);

    // Off: nothing; on again: reloaded.
    runTask(setting->set(false));
    EXPECT_FALSE(defaultsOf("Ampol"));
    EXPECT_TRUE(categories().isEmpty());
    // Nothing is invalidated by hand here, so the lookups must follow the switch themselves.
    runTask(setting->set(true));
    EXPECT_TRUE(defaultsOf("Ampol"));
    EXPECT_FALSE(categories().isEmpty());

    // A reset refreshes every merchant's entry.
    runTask(merchants.recordSave(refs, "Food", std::nullopt, {"Pie"}, "Bakery", std::nullopt));
    // Read before the reset so that an entry is cached; without it the empty answer below would
    // not show that the refresh reached Bakery.
    EXPECT_TRUE(defaultsOf("Bakery"));
    runTask(merchants.clearAll(refs));
    refreshAllMerchantDefaults(*container);
    EXPECT_FALSE(defaultsOf("Ampol"));
    EXPECT_FALSE(defaultsOf("Bakery"));
    // Clearing the merchants leaves the item categories, which have their own service, in place.
    EXPECT_FALSE(categories().isEmpty());
}

} // namespace

// A write refreshes what it changed: over the fake Google server with the app's own providers,
// each write of the rule reads again exactly the shown data it names, while screens watch it.
#include "ShareFixture.h"

#include <invoicing/records/InvoiceProviders.h>
#include <logbook/LogbookProviders.h>
#include <logbook/PendingTripStore.h>
#include <shell/WriteRefresh.h>
#include <workspace/cashbook/CashbookSummaryProviders.h>

#include <cstdint>
#include <map>
#include <set>

using namespace sharetest;
using shell::Write;
using testsupport::waitUntil;

namespace {

// Checks that a write rebuilds exactly the providers its rule names, no more and no fewer. watch()
// subscribes to a provider and files two probes under a short name: whether it is loading, and its
// build generation. A test lets all loads settle, takes a snapshot with generations(), calls
// shell::wrote, waits again and compares the generations by name. The last test covers the
// opposite situation, a write made while nothing is subscribed.
class WriteRefreshTest : public ShareFixture
{
protected:
    std::vector<state::Subscription> watching;
    std::map<std::string, std::function<bool()>> loading;
    // A build's generation moves on each time it is built again (also when its load settles
    // within the build, as a local file's does).
    std::map<std::string, std::function<std::uint64_t()>> generation;

    template <typename P> void watch(const std::string &name, const P &provider)
    {
        // The empty listener is there only to keep the provider watched, as an open screen would,
        // so that a refresh rebuilds it right away.
        watching.push_back(container->listen(provider, [](const auto &, const auto &) {}));
        state::ProviderContainer *c = container.get();
        // The probes hold the provider by reference, so it has to outlive these maps.
        loading[name] = [c, &provider] { return c->read(provider).isLoading(); };
        generation[name] = [c, &provider] { return c->element(provider).generation(); };
    }
    std::map<std::string, std::uint64_t> generations() const
    {
        std::map<std::string, std::uint64_t> out;
        for (const auto &[name, of] : generation)
            out[name] = of();
        return out;
    }
    std::set<std::string> nowLoading() const
    {
        std::set<std::string> names;
        for (const auto &[name, isLoading] : loading)
            if (isLoading())
                names.insert(name);
        return names;
    }
    void TearDown() override
    {
        // Loads still running are awaited first, then the subscriptions go, and only then does the
        // base class tear down what they read from.
        EXPECT_TRUE(waitUntil([&] { return nowLoading().empty(); }));
        watching.clear();
        ShareFixture::TearDown();
    }
};

TEST_F(WriteRefreshTest, EachWriteReadsAgainWhatItChanged)
{
    std::vector<state::Override> o;
    // The settings read from the project's own properties, so they follow the rule too.
    o.push_back(state::scoped(shell::regionConfigProvider));
    o.push_back(shell::cloudAuthProvider.overrideWithValue(nullptr));
    // The logbook shares the cashbook's spreadsheet, so its providers read from the same fake
    // document.
    o.push_back(logbook::logbookSpreadsheetIdProvider.overrideWithValue(
        std::optional<QString>(cashbookId)));
    o.push_back(logbook::pendingTripStoreProvider.overrideWithValue(
        std::make_shared<logbook::PendingTripStore>(home.path() + QStringLiteral("/queue.json"))));
    makeContainer(std::move(o));
    addReceipt(QDate(2024, 5, 1), QStringLiteral("Bakers Delight"), 12.5);
    addReceipt(QDate(2025, 2, 3), QStringLiteral("Ampol"), 40);

    watch("region", shell::regionConfigProvider);
    watch("years", workspace::yearTabListProvider);
    watch("2024", workspace::cashbookSummaryProvider(QStringLiteral("2024")));
    watch("2025", workspace::cashbookSummaryProvider(QStringLiteral("2025")));
    watch("businessUse", workspace::businessUsePercentagesProvider);
    watch("columns", workspace::categoryColumnOrderProvider);
    watch("options", workspace::cashbookExportOptionsProvider);
    watch("invoices", invoicing::invoiceListProvider);
    watch("synced", logbook::syncedTripsProvider);
    watch("queued", logbook::pendingTripsProvider);
    watch("sync", logbook::logbookAutoSyncProvider);
    // A first load that settled after the snapshot could pass for a rebuild caused by the write,
    // so nothing may be pending here.
    ASSERT_TRUE(waitUntil([&] { return nowLoading().empty(); }));

    struct Case
    {
        Write write;
        QStringList years;
        std::set<std::string> reads;
    };
    // For example, a receipt saved for 2025 rebuilds the list of years and the 2025 summary, while
    // 2024 keeps its generation. A trip that is only queued touches the queue and nothing else.
    const QList<Case> cases = {
        {Write::receiptSaved, {QStringLiteral("2025")}, {"years", "2025"}},
        {Write::receiptReprocessed, {QStringLiteral("2024")}, {"years", "2024"}},
        {Write::receiptSaved, {}, {"years", "2024", "2025"}}, // no year named: every year
        {Write::spreadsheetCleared, {QStringLiteral("2024")}, {"years", "2024", "invoices"}},
        {Write::categoriesChanged, {}, {"2024", "2025", "businessUse", "columns"}},
        {Write::businessUseChanged, {}, {"2024", "2025", "businessUse", "columns"}},
        // The summaries watch the settings: a new tax or currency shows in every year.
        {Write::regionSettingsSaved, {}, {"region", "2024", "2025"}},
        {Write::invoiceSaved, {}, {"invoices"}},
        {Write::invoiceAction, {}, {"invoices"}},
        {Write::tripSaved, {}, {"synced", "sync"}},
        {Write::tripQueued, {}, {"queued"}},
        {Write::queuedTripDeleted, {}, {"queued", "synced"}},
        {Write::logbookReset, {}, {"synced", "queued"}},
        {Write::exportOptionsSaved, {}, {"options"}},
    };
    std::set<Write> covered;
    for (const Case &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.write));
        covered.insert(c.write);
        // Generations are compared, not loading states: a rebuild that is over by the time of the
        // check has left no loading state to see, but its number has moved.
        const auto before = generations();
        shell::wrote(*container, c.write, c.years);
        ASSERT_TRUE(waitUntil([&] { return nowLoading().empty(); }));
        std::set<std::string> rebuilt;
        for (const auto &[name, g] : generations())
            if (g != before.at(name))
                rebuilt.insert(name);
        // Equal sets catch both mistakes, a provider left stale and one read again for nothing.
        EXPECT_EQ(rebuilt, c.reads);
    }
    // Every write of the rule is in the table above.
    for (const shell::WriteRule &rule : shell::writeRules())
        EXPECT_TRUE(covered.count(rule.write)) << static_cast<int>(rule.write);
}

TEST_F(WriteRefreshTest, AWriteWhileNothingWatchesIsReadOnTheNextVisit)
{
    makeContainer();
    addReceipt(QDate(2025, 2, 3), QStringLiteral("Ampol"), 40);
    const auto &provider = workspace::cashbookSummaryProvider(QStringLiteral("2025"));
    EXPECT_EQ(testsupport::runTask(state::future(*container, provider)).entries.size(), 1);
    // This goes straight to the fake server, so the one entry read before is now out of date. Only
    // the write reported next makes the second read return 2.
    addReceipt(QDate(2025, 3, 3), QStringLiteral("Coles"), 4);
    shell::wrote(*container, Write::receiptSaved, {QStringLiteral("2025")});
    EXPECT_EQ(testsupport::runTask(state::future(*container, provider)).entries.size(), 2);
}

} // namespace

// The invoicing settings provider over a workspace: none without a user or workspace, the
// settings of the Reference Lists file otherwise, moved over from the ledger once.
#include <invoicing/settings/InvoiceSettingsProvider.h>

#include <shell/AppProviders.h>
#include <testsupport/RunTask.h>
#include <workspace/WorkspaceProviders.h>

#include <gtest/gtest.h>

using namespace invoicing;
using testsupport::runTask;

namespace {

// Keeps the properties of each file in memory, so the test can set up the ledger file beforehand
// and look into the lists file afterwards.
class MemoryStore : public workspace::FilePropertyStore
{
public:
    // An absent id or an unknown file gives no value, which is different from a file with an empty
    // set of properties.
    QCoro::Task<std::optional<AppProperties>> read(std::optional<QString> fileId) override
    {
        std::optional<AppProperties> found;
        if (fileId && files.contains(*fileId))
            found = files.value(*fileId);
        co_return found;
    }
    // Merges the changes: a key with a value is set, a key without one is removed, and keys not
    // mentioned stay. Writing to an unknown file creates its entry.
    QCoro::Task<void> update(QString fileId, AppProperties changes) override
    {
        AppProperties &file = files[fileId];
        for (auto it = changes.begin(); it != changes.end(); ++it) {
            if (it.value())
                file.insert(it.key(), it.value());
            else
                file.remove(it.key());
        }
        co_return;
    }
    QCoro::Task<std::optional<QString>> findSpreadsheet(QString, QString, QStringList) override
    {
        co_return std::nullopt;
    }
    QMap<QString, AppProperties> files;
};

// Stands in for sign-in. It starts without a user, and the test sets it by hand.
const state::StateProvider<std::optional<QString>> testUid(
    [](state::Ref &) { return std::optional<QString>(); }, QStringLiteral("testUid"));

TEST(InvoiceSettingsProvider, FollowsTheUserAndTheWorkspace)
{
    auto store = std::make_shared<MemoryStore>();
    // The ledger holds a setting under an old key while the lists file is still empty, so the
    // first load has something to move.
    store->files[QStringLiteral("ledger")].insert(QStringLiteral("kqivBizName"),
                                                  QStringLiteral("Hillside Hay"));
    workspace::AppWorkspace ws;
    ws.spreadsheetId = QStringLiteral("ledger");
    ws.referenceListsSpreadsheetId = QStringLiteral("lists");

    std::vector<state::Override> overrides;
    // Converted to a pointer to the interface, the type the provider deals in.
    overrides.push_back(workspace::filePropertyStoreProvider.overrideWithValue(
        std::shared_ptr<workspace::FilePropertyStore>(store)));
    overrides.push_back(shell::signedInUserId.overrideWith(
        [](state::Ref &ref) { return ref.watch(testUid); }));
    overrides.push_back(workspace::workspaceProvider.overrideWith(
        [ws](state::Ref ref) -> QCoro::Task<std::optional<workspace::AppWorkspace>> {
            // Watching the user id makes the workspace depend on it, so one setState call switches
            // both the user and the workspace.
            const bool signedIn = ref.watch(testUid).has_value();
            std::optional<workspace::AppWorkspace> result;
            if (signedIn)
                result = ws;
            co_return result;
        }));
    state::ProviderContainer container(state::ContainerOptions{}, std::move(overrides));

    EXPECT_EQ(runTask(state::future(container, invoiceSettingsProvider)), std::nullopt);

    state::setState(container, testUid, std::optional<QString>(QStringLiteral("u1")));
    const auto settings = runTask(state::future(container, invoiceSettingsProvider));
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->businessName, QStringLiteral("Hillside Hay"));
    // The chunk key in the lists file shows that the load also wrote the settings there and did
    // not just read them from the ledger.
    EXPECT_TRUE(store->files.value(QStringLiteral("lists")).contains(QStringLiteral("kqivJson0")));

    // After signing out the settings must go away again; a value kept from the earlier load would
    // fail here.
    state::setState(container, testUid, std::optional<QString>());
    EXPECT_EQ(runTask(state::future(container, invoiceSettingsProvider)), std::nullopt);
}

} // namespace

/*
 * Follows the reference lists from their JSON form, through the cache file, to the provider that
 * serves them. The provider watches the spreadsheet id and hands it to the loader together with a
 * refresh function. With a cached entry the loader answers from it and refreshes in the
 * background; without one it waits for the spreadsheet. The harness counts those reads and can
 * hold them back, so tests can tell the paths apart by read counts, emitted values and cache
 * entries. The provider reaches the harness through a global pointer, which must be set before the
 * first load.
 */
#include "shell/caches/ReferenceListsCache.h"
#include "shell/caches/ReferenceListsLoader.h"

#include <fakes/FakeGateways.h>
#include <workspace/ReferenceListsReader.h>
#include <workspace/UnitsService.h>

#include <state/Container.h>
#include <state/Providers.h>

#include "testsupport/RunTask.h"

#include <gtest/gtest.h>

#include <QCoro/QCoroTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

using namespace shell;
using testsupport::runTask;
using testsupport::waitUntil;
using workspace::CellRows;
using workspace::textRow;

namespace {

// Each text becomes a row with a single cell, the shape of a one-column tab.
CellRows column(const QStringList &texts)
{
    CellRows rows;
    for (const QString &t : texts)
        rows.append(textRow({t}));
    return rows;
}

QByteArray fileText(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    // Truncating matters when the new content is shorter, since the tail of the old file would
    // otherwise stay behind it.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

TEST(ReferenceListsJson, OnlyAnObjectWithThreeListsOfTextsIsRead)
{
    const ReferenceLists lists({QStringLiteral("Acme")}, {QStringLiteral("Fuel")},
                               {QStringLiteral("kg")});
    EXPECT_EQ(ReferenceLists::fromJson(lists.toJson()), lists);

    // In turn: a list instead of an object, a bare text, a missing list, a text where a list
    // belongs, and a number inside a list. One wrong part rejects the whole value.
    const char *bad[] = {
        R"([["Acme"], ["Fuel"], ["kg"]])",
        R"("text")",
        R"({"merchants": [], "categories": []})",
        R"({"merchants": [], "categories": [], "units": "kg"})",
        R"({"merchants": [1], "categories": [], "units": []})",
    };
    for (const char *json : bad) {
        // Wrapped in an object under "v" because a bare text is not accepted as a whole document
        // by every Qt version; the value is then taken out again.
        const QJsonValue value = QJsonDocument::fromJson(QByteArray("{\"v\":") + json + "}")
                                     .object()
                                     .value(QStringLiteral("v"));
        EXPECT_FALSE(ReferenceLists::fromJson(value)) << json;
    }
}

class ReferenceListsCacheTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(documents.isValid()); }
    // The path is copied into the function, so the cache does not depend on this local variable.
    std::shared_ptr<ReferenceListsCache> makeCache()
    {
        const QString base = documents.path();
        return std::make_shared<ReferenceListsCache>(
            [base]() -> std::optional<QString> { return base; });
    }
    // Must match the file name that the cache uses, as tests read and overwrite this file
    // directly.
    QString path() const
    {
        return documents.filePath(QStringLiteral("reference_lists_cache.json"));
    }

    QTemporaryDir documents;
};

TEST_F(ReferenceListsCacheTest, AMissingOrDamagedFileIsNoEntryAndTheNextWriteReplacesIt)
{
    auto cache = makeCache();
    EXPECT_FALSE(cache->readEntry(QStringLiteral("s1")));
    EXPECT_TRUE(QFile::exists(path())); // created on first use

    // Empty, not JSON, JSON of the wrong kind, and an entry that lacks two of its lists. None may
    // throw, and none may keep the next write from succeeding.
    const QByteArray contents[] = {"", "{not json", R"(["a list", "not an object"])",
                                   R"({"s1": {"merchants": ["x"]}})"};
    const ReferenceLists lists({QStringLiteral("Acme")}, {}, {QStringLiteral("kg")});
    for (const QByteArray &content : contents) {
        writeFile(path(), content);
        EXPECT_FALSE(cache->readEntry(QStringLiteral("s1"))) << content.constData();
        cache->writeEntry(QStringLiteral("s1"), lists);
        EXPECT_EQ(cache->readEntry(QStringLiteral("s1")), lists) << content.constData();
    }

    // A file nested past the readers' bound is damaged as a whole, even beside a good entry.
    cache->writeEntry(QStringLiteral("s1"), lists);
    // Reopens the saved object. Trimming makes the closing brace the last character, chop(1)
    // removes it, and a member with 100 nested lists and a new brace are added. The text stays
    // valid JSON, so only the depth can be the reason for the miss.
    QByteArray deep = fileText(path()).trimmed();
    deep.chop(1);
    deep += ",\"s0\":" + QByteArray(100, '[') + QByteArray(100, ']') + "}";
    writeFile(path(), deep);
    EXPECT_FALSE(cache->readEntry(QStringLiteral("s1")));
    cache->writeEntry(QStringLiteral("s1"), lists);
    EXPECT_EQ(cache->readEntry(QStringLiteral("s1")), lists);

    // Entries of other spreadsheets stay; an entry is replaced whole.
    cache->writeEntry(QStringLiteral("s2"), ReferenceLists());
    // Shares nothing with the earlier entry, so merged lists would show up as a difference.
    const ReferenceLists newer({QStringLiteral("Bolt")}, {}, {});
    cache->writeEntry(QStringLiteral("s1"), newer);
    EXPECT_EQ(cache->readEntry(QStringLiteral("s1")), newer);
    EXPECT_EQ(cache->readEntry(QStringLiteral("s2")), ReferenceLists());
    EXPECT_TRUE(QJsonDocument::fromJson(fileText(path())).isObject());
}

// The reference-lists provider as the app builds it: the spreadsheet id from the workspace
// (here a state provider), the loader and a spreadsheet read that can be held back.
struct Harness
{
    std::shared_ptr<ReferenceListsLoader> loader;
    fakes::FakeSpreadsheetGateway sheets;
    int reads = 0;
    bool hold = false; // a read waits while this is set

    // The id is taken by value and the harness by pointer, so the coroutine keeps both while it is
    // suspended. The harness has to outlive the read.
    static QCoro::Task<ReferenceLists> read(Harness *h, QString id)
    {
        // Counted before the wait, so a test can see that a held read has started.
        ++h->reads;
        // Sleeping between checks lets the event loop run, and with it the test that will clear
        // the flag.
        while (h->hold)
            co_await QCoro::sleepFor(std::chrono::milliseconds(5));
        // Ignores case and surrounding spaces, which is why the category " notes " set up below is
        // missing from the expected lists.
        auto reserved = [](const QString &n) {
            return n.trimmed().compare(QStringLiteral("Notes"), Qt::CaseInsensitive) == 0;
        };
        co_return co_await workspace::readReferenceListsFromSpreadsheet(h->sheets, id, reserved);
    }
};

// The providers are created at namespace scope and cannot capture a fixture, so they find the
// current harness here.
Harness *harness = nullptr;

// Starts with no spreadsheet; a test opens or changes the workspace by setting this state.
inline const state::StateProvider<std::optional<QString>> spreadsheetIdProvider([](state::Ref &) {
    return std::optional<QString>();
});

inline const state::FutureProvider<ReferenceLists>
    listsProvider([](state::Ref ref) -> QCoro::Task<ReferenceLists> {
        // Watching, rather than reading once, makes the provider load again when the id changes.
        const std::optional<QString> id = ref.watch(spreadsheetIdProvider);
        // Copied now, so a refresh that runs later keeps this harness and does not look at the
        // global pointer again.
        Harness *h = harness;
        ReferenceListsRefresh refresh = [h](QString sid) { return Harness::read(h, sid); };
        co_return co_await h->loader->load(ref, id, refresh);
    });

class ReferenceListsLoaderTest : public ReferenceListsCacheTest
{
protected:
    void SetUp() override
    {
        // Comes first because makeCache() needs the temporary folder to be valid.
        ReferenceListsCacheTest::SetUp();
        h.loader = std::make_shared<ReferenceListsLoader>(makeCache());
        harness = &h;
        // Both spreadsheets get the same content, so tests tell them apart by read counts and
        // cache entries, not by the lists.
        for (const char *id : {"s1", "s2"}) {
            const QString sid = QString::fromLatin1(id);
            h.sheets.setTab(sid, QStringLiteral("MerchantList"),
                            column({QStringLiteral("Merchant Name"), QStringLiteral("zeta"),
                                    QStringLiteral(" "), QStringLiteral("Alpha")}));
            h.sheets.setTab(sid, QStringLiteral("Categories"),
                            column({QStringLiteral("Category Name"), QStringLiteral("Fuel"),
                                    QStringLiteral(" notes "), QStringLiteral("Meals")}));
            // The names are out of order, one has spaces around it and the last is blank. The
            // second cell varies between a number, a text and nothing, and must not affect which
            // names are returned.
            CellRows units = {workspace::UnitsService::header(),
                              textRow({QStringLiteral("kg"), QStringLiteral("3")}),
                              textRow({QStringLiteral(" Box "), QStringLiteral("x")}),
                              textRow({QStringLiteral("each")}), textRow({QStringLiteral("  ")})};
            h.sheets.setTab(sid, QStringLiteral("Units"), units);
        }
    }
    // The harness is a member of the fixture, so the pointer would dangle once the fixture is
    // destroyed.
    void TearDown() override { harness = nullptr; }

    // What the rows from SetUp should become: headers, blanks and the reserved category dropped,
    // names trimmed and sorted without regard to case.
    ReferenceLists fresh() const
    {
        return ReferenceLists(
            {QStringLiteral("Alpha"), QStringLiteral("zeta")},
            {QStringLiteral("Fuel"), QStringLiteral("Meals")},
            {QStringLiteral("Box"), QStringLiteral("each"), QStringLiteral("kg")});
    }

    // Declared before the container and therefore destroyed after it, as providers held there may
    // still point to the harness.
    Harness h;
    state::ProviderContainer container;
};

TEST_F(ReferenceListsLoaderTest, WithoutAWorkspaceTheListsAreEmptyAndNothingIsRead)
{
    EXPECT_EQ(runTask(state::future(container, listsProvider)), ReferenceLists());
    EXPECT_EQ(h.reads, 0);
}

TEST_F(ReferenceListsLoaderTest, WithoutACacheEntryTheSpreadsheetIsReadAndCached)
{
    state::setState(container, spreadsheetIdProvider, std::optional<QString>(QStringLiteral("s1")));
    EXPECT_EQ(runTask(state::future(container, listsProvider)), fresh());
    EXPECT_EQ(h.reads, 1);
    // The tabs are fetched with one batch request rather than one request per list.
    EXPECT_EQ(h.sheets.batchReads, 1);
    EXPECT_EQ(h.loader->cache().readEntry(QStringLiteral("s1")), fresh());
}

TEST_F(ReferenceListsLoaderTest, ACachedEntryShowsAtOnceThenTheBackgroundRefreshReloads)
{
    const ReferenceLists stale({QStringLiteral("Old")}, {}, {});
    // Written before the id is set, so the first load already finds the entry.
    h.loader->cache().writeEntry(QStringLiteral("s1"), stale);
    state::setState(container, spreadsheetIdProvider, std::optional<QString>(QStringLiteral("s1")));

    std::vector<ReferenceLists> seen;
    auto sub = container.listen(
        listsProvider,
        [&](const auto &, const state::AsyncValue<ReferenceLists> &next) {
            // Only settled values are collected; loading states in between are passed over.
            if (auto v = next.settledValue())
                seen.push_back(*v);
        },
        false);
    // The first answer has to be the cached one, which shows that the load does not wait for the
    // spreadsheet.
    EXPECT_EQ(runTask(state::future(container, listsProvider)), stale);
    ASSERT_TRUE(waitUntil([&] { return !seen.empty() && seen.back() == fresh(); }));
    // The background refresh and the reload after it; from now on every load reads the sheet.
    EXPECT_EQ(h.reads, 2);
    EXPECT_TRUE(h.loader->refreshedThisRun(QStringLiteral("s1")));
    // Once the refresh of this run is done, a new load must not take the cached shortcut, so the
    // read count rises from 2 to 3.
    container.invalidate(listsProvider);
    EXPECT_EQ(runTask(state::future(container, listsProvider)), fresh());
    EXPECT_EQ(h.reads, 3);
}

TEST_F(ReferenceListsLoaderTest, ARefreshFinishingAfterTheWorkspaceChangedDoesNotReload)
{
    h.loader->cache().writeEntry(QStringLiteral("s1"),
                                 ReferenceLists({QStringLiteral("Old")}, {}, {}));
    state::setState(container, spreadsheetIdProvider, std::optional<QString>(QStringLiteral("s1")));
    auto sub = container.listen(
        listsProvider, [](const auto &, const auto &) {}, false);
    // Set before the load so that the background refresh starts and then stays waiting.
    h.hold = true;
    runTask(state::future(container, listsProvider)); // cached; the refresh is held
    ASSERT_TRUE(waitUntil([&] { return h.reads == 1; }));

    // The held read looks at the flag again only when the event loop runs, so the id has already
    // changed to s2 by the time the refresh of s1 finishes.
    h.hold = false;
    state::setState(container, spreadsheetIdProvider, std::optional<QString>(QStringLiteral("s2")));
    EXPECT_EQ(runTask(state::future(container, listsProvider)), fresh());
    // The condition never holds, so this simply runs the event loop for 100 ms and gives an
    // unwanted reload time to show up in the count.
    waitUntil([&] { return false; }, std::chrono::milliseconds(100));
    EXPECT_EQ(h.reads, 2); // the s1 refresh and the s2 read; no reload of s2 after the s1 refresh
    // The late result is still stored under its own id, even though nothing is reloaded for it.
    EXPECT_EQ(h.loader->cache().readEntry(QStringLiteral("s1")), fresh());
}

TEST_F(ReferenceListsLoaderTest, AFailedBatchReadsEachListAndAMissingUnitsTabIsCreated)
{
    // Only the batch request fails here, so the lists have to come from single reads. The
    // spreadsheet s3 is not set up by the fixture and has no units tab.
    h.sheets.failBatch = true;
    h.sheets.setTab(QStringLiteral("s3"), QStringLiteral("MerchantList"),
                    column({QStringLiteral("Merchant Name"), QStringLiteral("Bolt")}));
    h.sheets.setTab(QStringLiteral("s3"), QStringLiteral("Categories"),
                    column({QStringLiteral("Category Name")}));
    const ReferenceLists lists =
        runTask(workspace::readReferenceListsFromSpreadsheet(h.sheets, QStringLiteral("s3"), {}));
    EXPECT_EQ(lists, ReferenceLists({QStringLiteral("Bolt")}, {}, {}));
    // The created tab holds just the header row, which is why the units come back empty.
    EXPECT_EQ(h.sheets.tab(QStringLiteral("s3"), QStringLiteral("Units")),
              CellRows{workspace::UnitsService::header()});

    // With single reads failing as well, the error must reach the caller instead of passing for
    // empty lists.
    h.sheets.failReads = true;
    EXPECT_THROW(
        runTask(workspace::readReferenceListsFromSpreadsheet(h.sheets, QStringLiteral("s3"), {})),
        std::runtime_error);
}

TEST(UnitNames, SortIgnoringCase)
{
    EXPECT_TRUE(workspace::compareUnitNames(QStringLiteral("Box"), QStringLiteral("each")));
    EXPECT_TRUE(workspace::compareUnitNames(QStringLiteral("each"), QStringLiteral("kg")));
    // Names that differ only in case count as equal, and a sort comparison must return false for
    // equal items.
    EXPECT_FALSE(workspace::compareUnitNames(QStringLiteral("kg"), QStringLiteral("KG")));
}

} // namespace

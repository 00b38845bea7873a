// The home screen: both layouts, the tiles and their refreshes, the import runs' progress and
// banner, the queue button, the placeholders, and the e-mail nudge.

#include "HomeFixture.h"

#include <fakes/FakeGateways.h>
#include <review/process/ProcessReceiptScreen.h>

#include <home/HomeDestinations.h>
#include <home/screen/HomeStatsStrip.h>
#include <home/entries/ImportHistoryScreen.h>
#include <home/screen/ReceiptCountersStrip.h>
#include <intake/ReceiptRefreshTicks.h>
#include <shell/screens/ErrorPanel.h>
#include <shell/theme/Icons.h>
#include <shell/widgets/SnackMessage.h>

#include <QAbstractButton>
#include <QLabel>
#include <QToolButton>

using namespace home;
using namespace hometest;

namespace {

class Home : public HomeFixture
{
};

// The search goes through all levels below the widget and counts hidden tiles too. The compact
// test relies on the closed "More" section having no tile objects at all.
QStringList tileLabels(QWidget *in)
{
    QStringList labels;
    for (HomeTile *t : in->findChildren<HomeTile *>())
        labels.append(t->label());
    return labels;
}

} // namespace

// Checks both sides of the width limit: 760 is wide, 759 is compact.
TEST_F(Home, SevenSixtyIsWideAndSevenFiftyNineCompact)
{
    start(760);
    ASSERT_TRUE(home());
    EXPECT_TRUE(
        testsupport::waitUntil([&] { return home()->findChild<QWidget *>("homeWideMenu"); }));
    EXPECT_TRUE(home()->isWide());
    EXPECT_EQ(tileLabels(home()).size(), 11);

    // The same screen is resized, not started again, so this also covers switching layouts while
    // home is open.
    scope->resize(759, 800);
    QApplication::processEvents();
    EXPECT_FALSE(home()->isWide());
    ASSERT_TRUE(
        testsupport::waitUntil([&] { return home()->findChild<QWidget *>("homeCompactMenu"); }));
    auto *more = home()->findChild<QToolButton *>("moreHeader");
    ASSERT_TRUE(more);
    EXPECT_EQ(more->text(), QStringLiteral("More (7)"));
    // Closed: only the four "Get Started" entries.
    EXPECT_EQ(tileLabels(home()), (QStringList{QStringLiteral("Scan Receipt With WiFi Scanner"),
                                               QStringLiteral("Import Receipts From Device"),
                                               QStringLiteral("Edit Previously Entered Receipts"),
                                               QStringLiteral("Dashboard and Cashbook")}));
    // Four entries plus the seven under "More" make the eleven of the wide layout. The heading
    // counts seven whether open or closed.
    home()->toggleMore();
    EXPECT_EQ(tileLabels(home()).size(), 11);
    EXPECT_EQ(home()->findChild<QToolButton *>("moreHeader")->text(), QStringLiteral("More (7)"));
}

TEST(HomeRules, RefreshAfterClosingFollowsTheTable)
{
    // One row per destination, with the counts to fetch again once its screen closes. An empty
    // HomeCounts asks for none, as for the vehicle logbook. The row for restoreDeleted leaves the
    // middle count, processed, alone.
    struct Case
    {
        Destination destination;
        HomeCounts refreshed;
    };
    const Case cases[] = {
        {Destination::settings, HomeCounts::all()},
        {Destination::restoreDeleted, {true, false, true}},
        {Destination::editReceipts, {false, true, true}},
        {Destination::processReceipts, HomeCounts::all()},
        {Destination::dashboardAndCashbook, {}},
        {Destination::invoicesAndQuotes, {}},
        {Destination::vehicleLogbook, {}},
        {Destination::shareAndDownload, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(countsRefreshedAfter(c.destination), c.refreshed)
            << destinationEntry(c.destination).title;
}

TEST(HomeRules, EveryDestinationHasOneEntryATitleAndAPageOrAnAction)
{
    std::set<int> seen;
    for (const DestinationEntry &e : destinationTable()) {
        // insert() reports false in second for a destination that is already in the set, so a
        // duplicate entry fails with its title.
        EXPECT_TRUE(seen.insert(int(e.destination)).second) << e.title;
        EXPECT_STRNE(e.title, "");
        // An entry either builds a page or has an action; one with neither would be a tile that
        // does nothing.
        EXPECT_TRUE(e.build || homeActionFor(e.destination)) << e.title;
    }
    // Takes importHistory as the last enumerator, with values running from 0 without gaps.
    // Together with the check for duplicates, an equal size means no destination is missing. An
    // enumerator added after importHistory has to replace it here.
    EXPECT_EQ(seen.size(), size_t(int(Destination::importHistory) + 1));
}

TEST(HomeRules, TheDeviceTileShowsTheFilesRunEvenWhenAFolderRunsToo)
{
    HomeState state;
    // The two flags are enabled, then busy: an idle tile is {true, false}, a running one {false,
    // true}.
    EXPECT_EQ(deviceImportTile(state),
              (TileView{QStringLiteral("Import Receipts From Device"), true, false}));
    state.folder = {true, 2, 9};
    EXPECT_EQ(deviceImportTile(state), (TileView{QStringLiteral("Importing 2/9…"), false, true}));
    // Both runs are active now, folder at 2/9 and files at 1/4, and the tile shows 1/4.
    state.files = {true, 1, 4};
    EXPECT_EQ(deviceImportTile(state), (TileView{QStringLiteral("Importing 1/4…"), false, true}));
    EXPECT_EQ(wifiScanTile(state).label, QStringLiteral("Scan Receipt With WiFi Scanner"));
    // The Wi-Fi run has a tile of its own, and a run with nothing finished yet shows 0/3 instead
    // of the idle label.
    state.wifi = {true, 0, 3};
    EXPECT_EQ(wifiScanTile(state), (TileView{QStringLiteral("Importing 0/3…"), false, true}));
}

TEST_F(Home, EveryTileLabelFitsWholeInTheWideLayoutWrappingWhereItMust)
{
    start(1000);
    ASSERT_TRUE(
        testsupport::waitUntil([&] { return home()->findChild<QWidget *>("homeWideMenu"); }));
    QApplication::processEvents();
    int wrapped = 0;
    for (HomeTile *tile : home()->findChildren<HomeTile *>()) {
        // Tiles that aren't shown may not have been laid out, so their label rectangles prove
        // nothing.
        if (!tile->isVisible())
            continue;
        const QRect room = tile->labelRect();
        // The room's width is fixed and the height practically unlimited, so the result is the
        // size the wrapped text really needs. A single word too long for the line shows up as
        // excess width, too many lines as excess height.
        const QRect needed = tile->fontMetrics().boundingRect(
            QRect(0, 0, room.width(), 100000), Qt::AlignLeft | Qt::TextWordWrap, tile->label());
        EXPECT_TRUE(tile->rect().contains(room)) << tile->label().toStdString();
        EXPECT_LE(needed.width(), room.width()) << tile->label().toStdString();
        EXPECT_LE(needed.height(), room.height()) << tile->label().toStdString();
        // Taller than one line of the font means that the label wrapped.
        if (needed.height() > tile->fontMetrics().height())
            ++wrapped;
    }
    // The long labels ("Edit Previously Entered Receipts", …) take two lines in a 260 card.
    EXPECT_GT(wrapped, 0);
}

TEST_F(Home, TilesDrawTheIconSetsGlyphOfTheirNames)
{
    // Without the icon font there is no glyph to compare with, so the test is skipped instead of
    // failing on such a machine.
    if (!shell::hasNamedIcon(QStringLiteral("directions_car")))
        GTEST_SKIP() << "the icon font is not installed here";
    start(1000);
    ASSERT_TRUE(
        testsupport::waitUntil([&] { return home()->findChild<QWidget *>("homeWideMenu"); }));
    // QIcon has no comparison of its own, so both icons are drawn at the same size and compared
    // pixel by pixel.
    const auto image = [](const QIcon &icon) { return icon.pixmap(22, 22).toImage(); };
    const struct
    {
        const char *label;
        const char *icon;
    } cases[] = {{"Vehicle Logbook", "directions_car"},
                 {"Dashboard and Cashbook", "dashboard"},
                 {"Settings", "settings"},
                 {"Sign Out", "logout"}};
    for (const auto &c : cases) {
        HomeTile *tile = home()->tile(QString::fromUtf8(c.label));
        ASSERT_TRUE(tile) << c.label;
        // The expected glyph is drawn in the tile's own text colour; any other ink would give
        // different pixels for the same shape.
        const QColor ink = tile->palette().color(QPalette::Active, QPalette::ButtonText);
        EXPECT_EQ(image(tile->icon()), image(shell::namedIcon(QString::fromLatin1(c.icon), ink)))
            << c.label;
    }
}

TEST_F(Home, RunsCountAndTheBannerShowsOnlyTheFirstFailureUntilDismissedOrANewRun)
{
    start();
    HomeScreen *h = home();
    // Two kinds run at once and each keeps its own position and total.
    h->onImportStarting(ImportKind::files, 3);
    h->onImportStarting(ImportKind::wifi, 2);
    // stepRun() returns the position before the step. The files run gives 0 and then 1, so its
    // tile now reads 2/3; the Wi-Fi run has made one step and reads 1/2.
    EXPECT_EQ(h->stepRun(ImportKind::files), 0);
    EXPECT_EQ(h->stepRun(ImportKind::files), 1);
    EXPECT_EQ(h->stepRun(ImportKind::wifi), 0);
    ASSERT_TRUE(h->tile(QStringLiteral("Importing 2/3…")));
    EXPECT_TRUE(h->tile(QStringLiteral("Importing 2/3…"))->isBusy());
    EXPECT_FALSE(h->tile(QStringLiteral("Importing 2/3…"))->isEnabled());
    EXPECT_TRUE(h->tile(QStringLiteral("Importing 1/2…")));

    h->recordImportFailure(QStringLiteral("a.pdf"),
                           std::make_exception_ptr(shell::StateError(QStringLiteral("bad"))),
                           QStringLiteral("#0"));
    // The second failure must not replace the first: the panel below still names a.pdf.
    h->recordImportFailure(QStringLiteral("b.pdf"),
                           std::make_exception_ptr(shell::StateError(QStringLiteral("worse"))), {});
    auto *panel = h->findChild<shell::ErrorPanel *>();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->contextLabel(), QStringLiteral("Import \"a.pdf\""));

    // Ending the run brings back the idle label but leaves the banner, whose dismiss button is
    // pressed next.
    h->finishRun(ImportKind::files);
    EXPECT_TRUE(h->tile(QStringLiteral("Import Receipts From Device")));
    h->findChild<QToolButton *>("dismissImportError")->click();
    EXPECT_FALSE(h->state().importError);
    // The state is cleared by the click itself; the panel is looked for after pending events have
    // been handled.
    QApplication::processEvents();
    EXPECT_FALSE(h->findChild<shell::ErrorPanel *>());

    h->recordImportFailure(QStringLiteral("c.pdf"),
                           std::make_exception_ptr(shell::StateError(QStringLiteral("x"))), {});
    // Starting a run of a different kind is enough to clear the failure left by the earlier one.
    h->onImportStarting(ImportKind::folder, 5);
    EXPECT_FALSE(h->state().importErrorName);
    EXPECT_EQ(h->state().folder.total, 5);
}

TEST_F(Home, TheDashboardTileOpensTheDashboardScreen)
{
    start();
    home()->tile(QStringLiteral("Dashboard and Cashbook"))->click();
    // Home itself is depth 1, so 2 means exactly one screen has opened over it.
    ASSERT_TRUE(testsupport::waitUntil([&] { return router->depth() == 2; }));
    EXPECT_EQ(top()->objectName(), QStringLiteral("dashboardScreen"));
    EXPECT_EQ(top()->findChild<QLabel *>("pageTitle")->text(),
              QStringLiteral("Dashboard and Cashbook"));
}

TEST_F(Home, TheInvoicesTileOpensInvoicesAndQuotesAndItsBackClosesIt)
{
    start();
    home()->tile(QStringLiteral("Invoices and Quotes"))->click();
    ASSERT_TRUE(testsupport::waitUntil([&] { return router->depth() == 2; }));
    EXPECT_EQ(top()->objectName(), QStringLiteral("invoicesQuotesScreen"));
    top()->findChild<QToolButton *>("back")->click();
    ASSERT_TRUE(testsupport::waitUntil([&] { return router->depth() == 1; }));
    // The title is a C string, so it is wrapped to compare the text and not the address.
    EXPECT_EQ(std::string(destinationEntry(Destination::invoicing).title), "Invoicing");
    EXPECT_NE(destinationEntry(Destination::invoicing).build, nullptr);
}

TEST_F(Home, ATileOpensItsScreenAndClosingSettingsRefreshesAllCounts)
{
    start();
    (void)container().read(homeRemainingCountProvider);
    (void)container().read(homeProcessedCountProvider);
    (void)container().read(homeDeletedCountProvider);
    // Starting point for the numbers below: the first reads have fetched each count once, giving
    // 1, 1, 1.
    ASSERT_TRUE(testsupport::waitUntil([&] { return fetches[2] == 1; }));

    home()->tile(QStringLiteral("Vehicle Logbook"))->click();
    ASSERT_TRUE(testsupport::waitUntil([&] { return router->depth() == 2; }));
    EXPECT_EQ(top()->objectName(), QStringLiteral("vehicleLogbook"));
    top()->findChild<QToolButton *>("back")->click();
    ASSERT_TRUE(testsupport::waitUntil([&] { return router->depth() == 1; }));
    (void)container().read(homeRemainingCountProvider);
    EXPECT_EQ(fetches[0], 1); // the logbook refreshes nothing

    home()->tile(QStringLiteral("Restore Deleted Receipts"))->click();
    ASSERT_TRUE(testsupport::waitUntil([&] { return router->depth() == 2; }));
    EXPECT_EQ(top()->objectName(), QStringLiteral("rubbishRestoreScreen"));
    router->pop();
    // The counts are read again on every pass, so the check doesn't depend on a widget asking for
    // them after the refresh.
    ASSERT_TRUE(testsupport::waitUntil([&] {
        (void)container().read(homeRemainingCountProvider);
        (void)container().read(homeProcessedCountProvider);
        (void)container().read(homeDeletedCountProvider);
        return fetches[0] == 2 && fetches[2] == 2;
    }));
    // Restoring changes what remains and what is deleted, so the fetches stand at 2, 1, 2.
    EXPECT_EQ(fetches[1], 1);

    home()->tile(QStringLiteral("Settings"))->click();
    ASSERT_TRUE(testsupport::waitUntil([&] { return router->depth() == 2; }));
    EXPECT_EQ(top()->objectName(), QStringLiteral("settingsScreen"));
    top()->findChild<QToolButton *>("backButton")->click();
    ASSERT_TRUE(testsupport::waitUntil([&] {
        (void)container().read(homeRemainingCountProvider);
        (void)container().read(homeProcessedCountProvider);
        (void)container().read(homeDeletedCountProvider);
        // Settings refreshes all three, which takes 2, 1, 2 to 3, 2, 3.
        return fetches[0] == 3 && fetches[1] == 2 && fetches[2] == 3;
    }));
}

TEST_F(Home, TheNudgeHidesWhileLoadingAndSignedOutAndADismissalReachesASecondListener)
{
    // Of the four possible states, the card shows for just one: a loaded value of false. Loading
    // and failure both hide it, so it doesn't flash up before the answer is known.
    EXPECT_FALSE(emailNudgeShown(state::AsyncValue<bool>::loading()));
    EXPECT_FALSE(emailNudgeShown(state::AsyncValue<bool>::data(true)));
    EXPECT_FALSE(emailNudgeShown(
        state::AsyncValue<bool>::failure(std::make_exception_ptr(std::runtime_error("x")))));
    EXPECT_TRUE(emailNudgeShown(state::AsyncValue<bool>::data(false)));

    start();
    ASSERT_TRUE(
        testsupport::waitUntil([&] { return home()->findChild<QWidget *>("emailNudgeCard"); }));

    // A second container over the same store watches the same document.
    std::vector<state::Override> o;
    o.push_back(shell::signedInUserId.overrideWithValue(QStringLiteral("u1")));
    o.push_back(emailNudgeStoreProvider.overrideWithValue(nudges));
    // The containers share nothing but the store, so a change made through one can reach the other
    // only by the store's written signal.
    state::ProviderContainer other(state::ContainerOptions{}, std::move(o));
    std::optional<bool> seen;
    auto sub = other.listen(
        emailNudgeDismissedProvider,
        [&](const auto &, const auto &next) { seen = next.valueOrNone(); }, true);
    // An empty optional is not equal to false, so this waits for a real answer and isn't met while
    // the value is still loading.
    ASSERT_TRUE(testsupport::waitUntil([&] { return seen == false; }));

    // The write throws before the document changes, so the nudge still counts as not dismissed.
    nudges->failWrites = true;
    testsupport::runTask(dismissEmailNudge(container()));
    QApplication::processEvents();
    EXPECT_TRUE(home()->findChild<QWidget *>("emailNudgeCard")); // a failed write leaves it

    nudges->failWrites = false;
    // Now the write succeeds, and the signal reaches both containers: the card goes away here and
    // seen turns true in the other one.
    home()->findChild<QToolButton *>("nudgeDismiss")->click();
    ASSERT_TRUE(
        testsupport::waitUntil([&] { return !home()->findChild<QWidget *>("emailNudgeCard"); }));
    EXPECT_EQ(nudges->documents.value(emailNudgePath("u1")).value("emailReceiptsIn"), true);
    ASSERT_TRUE(testsupport::waitUntil([&] { return seen == true; }));
}

TEST_F(Home, SignedOutShowsNoNudge)
{
    // Has to come before start(), which copies the account.
    uid.reset();
    start();
    // A card that must not appear gives nothing to wait for, so a short fixed pause lets a late
    // one show itself.
    QTest::qWait(50);
    // Without an account the value is true, as if dismissed, and that is what hides the card. No
    // document is read to find this out.
    EXPECT_EQ(container().read(emailNudgeDismissedProvider).valueOrNone(), true);
    EXPECT_FALSE(home()->findChild<QWidget *>("emailNudgeCard"));
    EXPECT_EQ(nudges->reads, 0);
}

TEST(NudgeDocument, MissingFieldsReadAsNotDismissed)
{
    shell::DocumentSnapshot s;
    EXPECT_FALSE(emailNudgeDismissedFrom(s));
    s.exists = true;
    EXPECT_FALSE(emailNudgeDismissedFrom(s));
    s.data.insert(QStringLiteral("other"), 1);
    EXPECT_FALSE(emailNudgeDismissedFrom(s));
    // A field that is present but holds an empty QVariant counts the same as a missing one. The
    // next insert() replaces it under the same key.
    s.data.insert(QStringLiteral("emailReceiptsIn"), QVariant());
    EXPECT_FALSE(emailNudgeDismissedFrom(s));
    s.data.insert(QStringLiteral("emailReceiptsIn"), true);
    EXPECT_TRUE(emailNudgeDismissedFrom(s));
}

// Gives home a workspace with an inbox on a fake drive. Setting workspace inside extraOverrides()
// works because start() calls that before it copies the member.
struct HomeWithInbox : Home
{
    std::shared_ptr<fakes::FakeDriveGateway> drive = std::make_shared<fakes::FakeDriveGateway>();
    std::vector<state::Override> extraOverrides() override
    {
        workspace::AppWorkspace ws;
        ws.subfolderIds.insert(QStringLiteral("Receipts To Be Processed"), QStringLiteral("inbox"));
        workspace = ws;
        return {workspace::driveGatewayProvider.overrideWithValue(
            std::shared_ptr<workspace::DriveGateway>(drive))};
    }
};

TEST_F(Home, InputReceiptsWithoutAnInboxDoesNothingAndIsReadyAgain)
{
    start();
    auto *button = home()->findChild<QPushButton *>("inputReceiptsButton");
    ASSERT_TRUE(button);
    button->click();
    // The condition can't come true: this just runs the event loop for 100 ms, so that whatever
    // the click set off can finish before the state is checked. The result is ignored on purpose.
    testsupport::waitUntil([] { return false; }, std::chrono::milliseconds(100));
    EXPECT_FALSE(home()->state().openingQueue);
    EXPECT_EQ(router->depth(), 1);
    // No workspace means no message either, while an empty inbox does bring one up.
    EXPECT_EQ(shell::SnackMessage::current(home()->window()), nullptr);
}

TEST_F(HomeWithInbox, InputReceiptsOpensTheQueueOverTheListedInbox)
{
    // Added in reverse order, so that finding a.jpg first proves the queue was sorted and didn't
    // just keep the drive's order.
    drive->addFile(QStringLiteral("b.jpg"), QStringLiteral("inbox"));
    drive->addFile(QStringLiteral("a.jpg"), QStringLiteral("inbox"));
    start();
    home()->findChild<QPushButton *>("inputReceiptsButton")->click();
    ASSERT_TRUE(testsupport::waitUntil([&] { return router->depth() == 2; }));
    EXPECT_EQ(top()->objectName(), QStringLiteral("processReceiptScreen"));
    // The flag stays set while the queue is open, well after the page has appeared.
    EXPECT_TRUE(home()->state().openingQueue); // until the screen closes
    auto *screen = qobject_cast<review::ProcessReceiptScreen *>(top());
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->queue().files().first().name, QStringLiteral("a.jpg")); // by name
    // The receipt counters above the body: Remaining is the queue still ahead.
    auto *strip = qobject_cast<HomeReceiptCountersStrip *>(screen->countersStrip());
    ASSERT_TRUE(strip);
    ASSERT_TRUE(strip->cell(QStringLiteral("Remaining Receipts")));
    // The receipt on screen is counted too: both files are still unprocessed.
    EXPECT_EQ(strip->cell(QStringLiteral("Remaining Receipts"))->view().count, 2);
    // The number is kept because the strip has already been built by now; only a further rebuild
    // proves that it follows the ticks. The check comes straight after the update, without a wait,
    // so the rebuild has to happen within it.
    const int rebuilds = strip->rebuilds();
    state::updateState(container(), intake::receiptRefreshTicksProvider,
                       [](intake::ReceiptRefreshTicks t) {
                           ++t.skipped;
                           return t;
                       });
    EXPECT_GT(strip->rebuilds(), rebuilds);
    top()->findChild<QAbstractButton *>("homeButton")->click();
    ASSERT_TRUE(testsupport::waitUntil([&] { return router->depth() == 1; }));
    // The flag is cleared as a result of the screen closing, possibly a little after the depth
    // drops, so it is awaited.
    EXPECT_TRUE(testsupport::waitUntil([&] { return !home()->state().openingQueue; }));
}

TEST_F(HomeWithInbox, InputReceiptsWithNothingWaitingSaysSoAndIsReadyAgain)
{
    start();
    auto *button = home()->findChild<QPushButton *>("inputReceiptsButton");
    ASSERT_TRUE(button);
    button->click();
    // The message appears some time after the click and current() may give null until then, hence
    // the test of the pointer first.
    ASSERT_TRUE(testsupport::waitUntil([&] {
        auto *snack = shell::SnackMessage::current(home()->window());
        return snack && snack->text() == QStringLiteral("Nothing waiting to be processed.");
    }));
    // Checked without a wait: by the time the message is visible, the button must be ready again.
    EXPECT_FALSE(home()->state().openingQueue);
    EXPECT_EQ(router->depth(), 1);
}

TEST_F(Home, TheNudgesSetUpLeadsToTheEmailImportScreenAndItsHistory)
{
    start();
    QPushButton *setUp = nullptr;
    // The card appears once the nudge document has loaded. The condition stores the button it
    // finds, so no second search is needed.
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return (setUp = home()->findChild<QPushButton *>("nudgeSetUp")) != nullptr; }));
    setUp->click();
    ASSERT_TRUE(testsupport::waitUntil([&] { return router->depth() == 2; }));
    // The page carries its destination as an int property, which shows that the nudge leads to the
    // same entry as the destination table.
    EXPECT_EQ(top()->property("destination").toInt(), int(Destination::emailImport));
    EXPECT_EQ(top()->objectName(), QStringLiteral("emailImportScreen"));
    top()->findChild<QToolButton *>("importHistoryButton")->click();
    // The history lies over the e-mail import screen, which makes three pages with home.
    ASSERT_TRUE(testsupport::waitUntil([&] { return router->depth() == 3; }));
    EXPECT_EQ(top()->objectName(), QStringLiteral("importHistoryScreen"));
    // The fixture's stream of imported receipts delivers an empty list, so the screen shows its
    // empty text instead of rows.
    auto *empty = top()->findChild<QLabel *>("historyEmpty");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->text(), QString::fromUtf8(kImportHistoryEmptyText));
}

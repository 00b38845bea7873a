// Manage Merchants, the saved items page, Manage Units and Merchant Detection over the live
// spreadsheet gateway against the fake Google server, with the real dialogs answered.

#include <fakegoogle/FakeGoogleServer.h>
#include <home/settings/MerchantDetectionScreen.h>
#include <home/settings/ReferenceListScreens.h>
#include <http/SocketHttpTransport.h>
#include <intake/assistant/MerchantDetectionProviders.h>
#include <shell/Async.h>
#include <shell/caches/ReferenceListsCache.h>
#include <shell/screens/ErrorPanel.h>
#include <shell/theme/AppStyle.h>
#include <shell/widgets/Dialogs.h>
#include <testsupport/RunTask.h>
#include <testsupport/TestPaths.h>
#include <workspace/ReferenceListsProviders.h>
#include <workspace/RestSpreadsheetGateway.h>
#include <workspace/WorkspaceProviders.h>
#include <workspace/cashbook/TextColumns.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

using namespace workspace;
using testsupport::runTask;
using testsupport::waitUntil;

// GoogleTest finds PrintTo through the namespace of the printed type, so the overloads must sit in
// Qt's, which these macros open even when Qt is built with a namespace of its own. They make
// failed comparisons readable as text.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &value, std::ostream *os)
{
    *os << '"' << value.toStdString() << '"';
}
// The items are joined without quotes: Bags and Boxes print as [Bags, Boxes].
inline void PrintTo(const QStringList &value, std::ostream *os)
{
    *os << '[' << value.join(QStringLiteral(", ")).toStdString() << ']';
}
QT_END_NAMESPACE

namespace {

const QString kMerchants = QStringLiteral("MerchantList");
const QString kUnits = QStringLiteral("Units");

// Returns a visible top-level dialog or null. The tests wait for both results: non-null before
// answering, null to know that the dialog has gone.
QDialog *openDialog()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<QDialog *>(w); d && d->isVisible())
            return d;
    return nullptr;
}

// Matches the whole button text and returns null when the dialog has no such button.
QPushButton *dialogButton(QDialog *dialog, const QString &text)
{
    for (auto *b : dialog->findChildren<QPushButton *>())
        if (b->text() == text)
            return b;
    return nullptr;
}

// Runs the screens over a real socket to a server that belongs to the test. A test seeds tabs,
// calls makeContainer(), puts up a screen with show(), then acts on it and compares both what the
// screen shows and what the server holds. The server is declared first because the gateway needs
// its address and refs needs its spreadsheet store.
class ScreensFixture : public ::testing::Test
{
protected:
    fakegoogle::FakeGoogleServer server{testsupport::apiDescriptionsDir()};
    std::shared_ptr<RestSpreadsheetGateway> sheets = std::make_shared<RestSpreadsheetGateway>(
        std::make_shared<http::SocketHttpTransport>(std::chrono::seconds(10)), server.rootUrl());
    QString refs = server.sheets().addSpreadsheet(QStringLiteral("Reference Lists"),
                                                  {kMerchants, QStringLiteral("Categories"), kUnits});
    // Gives the lists cache an empty folder for each test, so no entries carry over from another
    // one.
    QTemporaryDir docs;
    std::unique_ptr<state::ProviderContainer> container;
    // Built on a reference to the container, so it has to be destroyed before it; TearDown does so
    // explicitly.
    std::unique_ptr<QWidget> screen;

    // Call it after seed() and after any change to refs. With withWorkspace false the workspace
    // loads as empty, and extra adds overrides for a single test.
    void makeContainer(bool withWorkspace = true,
                       std::vector<state::Override> extra = {})
    {
        std::vector<state::Override> o = std::move(extra);
        o.push_back(spreadsheetGatewayProvider.overrideWithValue(
            std::static_pointer_cast<SpreadsheetGateway>(sheets)));
        // A copy, so changing refs later doesn't reach the workspace.
        const QString id = refs;
        o.push_back(workspaceProvider.overrideWith(
            [id, withWorkspace](state::Ref) -> QCoro::Task<std::optional<AppWorkspace>> {
                if (!withWorkspace)
                    co_return std::nullopt;
                AppWorkspace w;
                w.referenceListsSpreadsheetId = id;
                co_return w;
            }));
        o.push_back(shell::referenceListsCacheProvider.overrideWithValue(
            std::make_shared<shell::ReferenceListsCache>(
                [path = docs.path()]() -> std::optional<QString> { return path; })));
        state::ContainerOptions options;
        // A failed load then shows its error at once instead of being tried again in the
        // background, which the load error test relies on.
        options.retry = state::noRetry;
        container = std::make_unique<state::ProviderContainer>(options, std::move(o));
        // The workspace is known before a screen acts, as in the running program.
        runTask(state::future(*container, workspaceProvider));
    }

    // The screen goes before the container it refers to. Each test also fails here if the server
    // recorded a violation, even when its own checks passed.
    void TearDown() override
    {
        screen.reset();
        container.reset();
        EXPECT_THAT(server.violations(), ::testing::IsEmpty());
    }

    // Writes from the first row and column, so the rows given must start with the header. The
    // write goes through the gateway to the server and is therefore counted by writesSoFar().
    void seed(const QString &tab, const QList<QStringList> &rows)
    {
        CellRows cells;
        for (const QStringList &row : rows)
            cells.append(textRow(row));
        runTask(sheets->writeBlock(refs, 1, 1, tab, cells));
    }
    // Reads from row 2, leaving the header out, and asks the server rather than the screen or its
    // cache.
    QList<QStringList> tabRows(const QString &tab)
    {
        QList<QStringList> out;
        for (const CellRow &row : runTask(sheets->readRange(QStringLiteral("A2:Z"), refs, tab)))
            out.append(rowTexts(row));
        return out;
    }

    // The cast is unchecked, so this, shows() and settled() may be used only while the screen on
    // show is a ReferenceListScreen.
    home::ReferenceListScreen *list() const
    {
        return static_cast<home::ReferenceListScreen *>(screen.get());
    }
    // Passes the container first and the given arguments after it. The fixture owns the new screen
    // and destroys the previous one; the returned pointer is valid until the next show() or
    // TearDown. The screen is really shown because some tests check isVisible() on its children.
    template <typename S, typename... A> S *show(A &&...args)
    {
        auto *made = new S(*container, std::forward<A>(args)...);
        screen.reset(made);
        made->resize(600, 700);
        made->show();
        return made;
    }
    // Waits for exactly these entries in this order and for the running change to end, so the next
    // change can be started right after it.
    bool shows(const QStringList &entries)
    {
        return waitUntil([&] { return list()->shownEntries() == entries && !list()->isBusy(); });
    }
    // For changes that leave the entries as they are, where there is no new list to wait for.
    bool settled()
    {
        return waitUntil([&] { return !list()->isBusy(); });
    }
    // An empty string means that no change error is on show.
    QString panelText() const
    {
        auto *panel = screen->findChild<shell::ErrorPanel *>(QStringLiteral("changeError"));
        return panel ? panel->message() : QString();
    }
    // Waits for the dialog, types into its field (when given) and presses the button; an empty
    // button text dismisses it with Escape.
    bool answer(const QString &button, std::optional<QString> typed = std::nullopt)
    {
        if (!waitUntil([] { return openDialog() != nullptr; }))
            return false;
        QDialog *dialog = openDialog();
        if (typed) {
            // Only rename dialogs have this field; asking to type into another dialog makes the
            // answer fail.
            auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("renameField"));
            if (!field)
                return false;
            field->setText(*typed);
        }
        if (button.isEmpty()) {
            // The same call that QDialog makes for the Escape key.
            dialog->reject();
            return true;
        }
        QPushButton *b = dialogButton(dialog, button);
        if (!b)
            return false;
        b->click();
        return true;
    }
    // Counts every request other than GET since the server started, the seeding included, so only
    // the difference between two readings says something.
    int writesSoFar() const
    {
        int writes = 0;
        for (const auto &request : server.requests())
            if (request.method != QByteArray("GET"))
                ++writes;
        return writes;
    }
};

TEST_F(ScreensFixture, MerchantsAreListedAddedOnceAndFieldEmptied)
{
    // The cells after the name are that merchant's saved items, so "nails" isn't listed as a
    // merchant.
    seed(kMerchants, {{"Merchant Name"}, {"zed fuel"}, {"Ace Hardware", "nails"}});
    makeContainer();
    auto *merchants = show<home::ManageMerchantsScreen>([] {}, nullptr);
    ASSERT_TRUE(shows({"Ace Hardware", "zed fuel"}));

    // A double Add starts one change: the second finds the screen busy.
    merchants->addField()->setText(QStringLiteral("  Metro "));
    // The screen turns busy inside this call, before the event loop runs again. That is what shuts
    // out a second press.
    merchants->submitAdd();
    EXPECT_TRUE(merchants->isBusy());
    EXPECT_FALSE(merchants->addButton()->isEnabled());
    merchants->addField()->setText(QStringLiteral("Other"));
    merchants->submitAdd();
    // "Other" isn't in the list because its submit came while the screen was busy, and "Metro" has
    // lost the blanks around it.
    ASSERT_TRUE(shows({"Ace Hardware", "Metro", "zed fuel"}));
    EXPECT_TRUE(merchants->addField()->text().isEmpty());

    // Listed in other capitals: nothing changes, and the field still empties.
    merchants->addField()->setText(QStringLiteral("METRO"));
    merchants->submitAdd();
    ASSERT_TRUE(settled());
    EXPECT_TRUE(merchants->addField()->text().isEmpty());
    // In at its sorted place: before the first name that sorts after it.
    EXPECT_EQ(tabRows(kMerchants),
              (QList<QStringList>{{"Metro"}, {"zed fuel"}, {"Ace Hardware", "nails"}}));
}

// Covers three outcomes of one rename: the same name after trimming writes nothing, another
// merchant's name is refused, and the merchant's own name in other capitals is written.
TEST_F(ScreensFixture, RenamingAMerchantFollowsTheNoChangeAndClashRules)
{
    seed(kMerchants, {{"Merchant Name"}, {"Bunnings", "screws"}, {"Coles", "milk"}});
    makeContainer();
    auto *merchants = show<home::ManageMerchantsScreen>([] {}, nullptr);
    ASSERT_TRUE(shows({"Bunnings", "Coles"}));

    // The same text with blanks around it: no change runs.
    const int before = writesSoFar();
    // The rename waits for its dialog, so it is started detached and the test goes on to answer
    // it.
    shell::launchDetached(merchants->renameEntry(QStringLiteral("Bunnings")));
    ASSERT_TRUE(answer(QStringLiteral("Rename"), QStringLiteral("  Bunnings  ")));
    ASSERT_TRUE(waitUntil([] { return openDialog() == nullptr; }));
    ASSERT_TRUE(settled());
    EXPECT_EQ(writesSoFar(), before);

    // Another merchant's name: the panel shows the clash message itself.
    shell::launchDetached(merchants->renameEntry(QStringLiteral("Bunnings")));
    // The clash is found although the capitals differ from the stored "Coles".
    ASSERT_TRUE(answer(QStringLiteral("Rename"), QStringLiteral("coles")));
    ASSERT_TRUE(waitUntil([&] { return !panelText().isEmpty(); }));
    EXPECT_EQ(panelText(), QStringLiteral("\"coles\" is already a saved merchant."));

    // Other capitals: a change, which succeeds and clears the panel.
    shell::launchDetached(merchants->renameEntry(QStringLiteral("Bunnings")));
    ASSERT_TRUE(answer(QStringLiteral("Rename"), QStringLiteral("BUNNINGS")));
    ASSERT_TRUE(shows({"BUNNINGS", "Coles"}));
    EXPECT_TRUE(panelText().isEmpty());
    // Only the name cell changed; the saved item stays with its merchant.
    EXPECT_EQ(tabRows(kMerchants), (QList<QStringList>{{"BUNNINGS", "screws"}, {"Coles", "milk"}}));
}

TEST_F(ScreensFixture, DeletingAMerchantAsksFirstInTheErrorColours)
{
    seed(kMerchants, {{"Merchant Name"}, {"Bunnings", "screws"}, {"Coles", "milk"}});
    makeContainer();
    auto *merchants = show<home::ManageMerchantsScreen>([] {}, nullptr);
    ASSERT_TRUE(shows({"Bunnings", "Coles"}));

    // Two ways of saying no: the Cancel button, and an empty text, which answer() turns into a
    // dismissal.
    for (const QString &answerText : {QStringLiteral("Cancel"), QString()}) {
        shell::launchDetached(merchants->deleteEntry(QStringLiteral("Coles")));
        ASSERT_TRUE(answer(answerText));
        ASSERT_TRUE(waitUntil([] { return openDialog() == nullptr; }));
    }
    ASSERT_TRUE(settled());
    EXPECT_EQ(tabRows(kMerchants).size(), 2);

    shell::launchDetached(merchants->deleteEntry(QStringLiteral("Coles")));
    ASSERT_TRUE(waitUntil([] { return openDialog() != nullptr; }));
    QDialog *question = openDialog();
    EXPECT_EQ(question->findChild<QLabel *>(QStringLiteral("dialogTitle"))->text(),
              QStringLiteral("Delete \"Coles\"?"));
    QPushButton *confirm = dialogButton(question, QStringLiteral("Delete"));
    ASSERT_TRUE(confirm);
    // Deleting a merchant is marked with the error tone, while deleting a saved item uses the
    // primary one.
    EXPECT_EQ(shell::buttonTone(confirm), shell::ButtonTone::Error);
    confirm->click();
    ASSERT_TRUE(shows({"Bunnings"}));
    EXPECT_EQ(tabRows(kMerchants), (QList<QStringList>{{"Bunnings", "screws"}}));
}

// The items are the cells after the name in the merchant's row, so every change here rewrites part
// of one row and leaves the name alone.
TEST_F(ScreensFixture, SavedItemsAreAddedRenamedAndDeletedThroughConfirmDelete)
{
    seed(kMerchants, {{"Merchant Name"}, {"Bunnings", "screws", "bolts", "nails"}});
    makeContainer();
    auto *items = show<home::SavedItemsScreen>(QStringLiteral("Bunnings"), [] {});
    ASSERT_TRUE(shows({"bolts", "nails", "screws"}));

    items->addField()->setText(QStringLiteral("Anchors"));
    items->submitAdd();
    ASSERT_TRUE(shows({"Anchors", "bolts", "nails", "screws"}));

    // Renaming onto an item already saved merges the two.
    shell::launchDetached(items->renameEntry(QStringLiteral("nails")));
    // "BOLTS" matches the saved "bolts": nails disappears, the spelling already saved stays, and
    // four entries become three. Merchants and units refuse such a rename instead.
    ASSERT_TRUE(answer(QStringLiteral("Rename"), QStringLiteral("BOLTS")));
    ASSERT_TRUE(shows({"Anchors", "bolts", "screws"}));

    // The shared question: normal colours; dismissing it deletes nothing.
    shell::launchDetached(items->deleteEntry(QStringLiteral("screws")));
    ASSERT_TRUE(waitUntil([] { return openDialog() != nullptr; }));
    EXPECT_EQ(shell::buttonTone(dialogButton(openDialog(), QStringLiteral("Delete"))),
              shell::ButtonTone::Primary);
    ASSERT_TRUE(answer(QString()));
    ASSERT_TRUE(waitUntil([] { return openDialog() == nullptr; }));
    shell::launchDetached(items->deleteEntry(QStringLiteral("screws")));
    ASSERT_TRUE(answer(QStringLiteral("Delete")));
    ASSERT_TRUE(shows({"Anchors", "bolts"}));
    // The two items left follow the name directly, with no empty cell where the merged and deleted
    // ones were.
    EXPECT_EQ(tabRows(kMerchants), (QList<QStringList>{{"Bunnings", "Anchors", "bolts"}}));
}

// Adding a unit that is already listed, in any capitals, counts as a use: "boxes" raises Boxes
// from 2 to 3, keeps its spelling and adds no row. A count of 0 doesn't hide a unit, so Bags is
// listed too.
TEST_F(ScreensFixture, UnitsAreCountedOnAddAndRenamedWithTheirOwnDialog)
{
    seed(kUnits, {{"Unit", "Use Count"}, {"Boxes", "2"}, {"Bags", "0"}});
    makeContainer();
    auto *units = show<home::ManageUnitsScreen>([] {});
    ASSERT_TRUE(shows({"Bags", "Boxes"}));

    units->addField()->setText(QStringLiteral("boxes"));
    units->submitAdd();
    ASSERT_TRUE(settled());
    EXPECT_TRUE(units->addField()->text().isEmpty());
    EXPECT_EQ(tabRows(kUnits), (QList<QStringList>{{"Boxes", "3"}, {"Bags", "0"}}));

    shell::launchDetached(units->renameEntry(QStringLiteral("Bags")));
    ASSERT_TRUE(waitUntil([] { return openDialog() != nullptr; }));
    EXPECT_EQ(openDialog()->findChild<QLabel *>(QStringLiteral("dialogTitle"))->text(),
              QStringLiteral("Rename unit"));
    ASSERT_TRUE(answer(QStringLiteral("Rename"), QStringLiteral("boxes")));
    ASSERT_TRUE(waitUntil([&] { return !panelText().isEmpty(); }));
    // Unlike saved items, units aren't merged by a rename, so Bags stays and can be deleted next.
    EXPECT_EQ(panelText(), QStringLiteral("\"boxes\" is already a saved unit."));

    shell::launchDetached(units->deleteEntry(QStringLiteral("Bags")));
    ASSERT_TRUE(answer(QStringLiteral("Delete")));
    ASSERT_TRUE(shows({"Boxes"}));
}

// Nothing is seeded, because seeding would itself send requests and the test ends by expecting
// none. The add returns without turning busy and leaves the typed text in place, whereas a
// completed add empties the field.
TEST_F(ScreensFixture, WithoutAWorkspaceNothingIsWrittenAndTheListIsEmpty)
{
    makeContainer(false);
    auto *merchants = show<home::ManageMerchantsScreen>([] {}, nullptr);
    ASSERT_TRUE(shows({}));
    EXPECT_TRUE(screen->findChild<QLabel *>(QStringLiteral("listEmpty")));
    merchants->addField()->setText(QStringLiteral("Coles"));
    merchants->submitAdd();
    EXPECT_FALSE(merchants->isBusy());
    EXPECT_EQ(merchants->addField()->text(), QStringLiteral("Coles"));
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(ScreensFixture, ALoadErrorReplacesTheBodyAndRetryLoadsAgain)
{
    seed(kUnits, {{"Unit", "Use Count"}, {"Bags", "0"}});
    // Added after seeding, so only the screen's own reads fail. The count is far above what one
    // load needs, which keeps the reads failing until clearFaults().
    fakegoogle::Fault fault;
    fault.method = "GET";
    fault.status = 403;
    fault.count = 100;
    server.addFault(fault);
    makeContainer();
    show<home::ManageUnitsScreen>([] {});
    // Searches again on each call, since the panel is gone after a successful retry and a kept
    // pointer would dangle.
    const auto panel = [&] { return screen->findChild<shell::ErrorPanel *>("loadError"); };
    ASSERT_TRUE(waitUntil([&] { return panel() != nullptr; }));
    EXPECT_TRUE(panel()->message().startsWith(QStringLiteral("Could not load units: ")));
    EXPECT_FALSE(list()->addField()->isVisible());
    EXPECT_TRUE(list()->shownEntries().isEmpty());
    auto *retry = screen->findChild<QPushButton *>(QStringLiteral("retryButton"));
    ASSERT_TRUE(retry);
    EXPECT_EQ(retry->text(), QStringLiteral("Retry"));
    // Must come before the click, or the retry would meet the same fault.
    server.clearFaults();
    retry->click();
    ASSERT_TRUE(shows({"Bags"}));
    EXPECT_FALSE(panel());
    EXPECT_TRUE(list()->addField()->isVisible());
}

// ---- Merchant Detection ----

class MerchantDetectionFixture : public ScreensFixture
{
protected:
    // Returns once the settings have loaded into the working copy, which the tests then read
    // without checking. Extra overrides can replace the way the settings are loaded.
    home::MerchantDetectionScreen *open(std::vector<state::Override> extra = {})
    {
        makeContainer(true, std::move(extra));
        auto *made = show<home::MerchantDetectionScreen>([] {});
        EXPECT_TRUE(waitUntil([made] { return made->workingCopy().has_value(); }));
        return made;
    }
    // True as soon as no save is running. It says nothing about success: a failed save ends the
    // wait as well, and so does a change that never started one.
    bool saved(home::MerchantDetectionScreen *s)
    {
        return waitUntil([s] { return !s->isSaving(); });
    }
    // Loads through a new service from the spreadsheet, so it shows what was really saved and not
    // the working copy.
    intake::MerchantDetectionSettings stored()
    {
        intake::MerchantDetectionSettingsService service(sheets);
        return runTask(service.load(refs));
    }
    // Returns null for an unknown name, and the callers use the result unchecked, so the names
    // must match the screen's object names.
    QLineEdit *field(const char *name) const
    {
        return screen->findChild<QLineEdit *>(QString::fromLatin1(name));
    }
};

// The typed "  order total " is stored as "ORDER TOTAL". Typing it again in small letters finds
// that entry, so no save starts, the text stays in the field and the list is one word longer than
// at the start.
TEST_F(MerchantDetectionFixture, AWordIsAddedInCapitalsUnlessListed)
{
    auto *s = open();
    const int words = int(s->workingCopy()->stopWords.size());
    field("wordField")->setText(QStringLiteral("  order total "));
    s->addWord();
    EXPECT_TRUE(field("wordField")->text().isEmpty());
    // A second change while the first is saved is ignored (the controls are disabled).
    EXPECT_FALSE(field("minimumLengthField")->isEnabled());
    field("minimumLengthField")->setText(QStringLiteral("5"));
    s->commitMinimumLength();
    ASSERT_TRUE(saved(s));
    EXPECT_EQ(stored().stopWords.last(), QStringLiteral("ORDER TOTAL"));
    // Still the initial 2: the 5 was committed during the save of the word and was dropped.
    EXPECT_EQ(stored().minimumWordLength, 2);

    field("wordField")->setText(QStringLiteral("order total"));
    s->addWord();
    EXPECT_FALSE(s->isSaving());
    EXPECT_EQ(field("wordField")->text(), QStringLiteral("order total"));
    EXPECT_EQ(s->workingCopy()->stopWords.size(), words + 1);
}

TEST_F(MerchantDetectionFixture, TheMinimumLengthIsCommittedOnlyWhenItIsAWholeNumberFromOne)
{
    auto *s = open();
    struct Case
    {
        QString typed;
        QString shownAfter;
        int stored;
    };
    // The refused inputs come first because they fall back to the current value, 2. The last case
    // trims " 1 " to the lowest length allowed and changes that value, so it has to stay last.
    const QList<Case> cases{{"0", "2", 2}, {"-1", "2", 2}, {"x", "2", 2}, {" 1 ", "1", 1}};
    for (const Case &c : cases) {
        field("minimumLengthField")->setText(c.typed);
        s->commitMinimumLength();
        ASSERT_TRUE(saved(s));
        EXPECT_EQ(field("minimumLengthField")->text(), c.shownAfter) << c.typed.toStdString();
        EXPECT_EQ(stored().minimumWordLength, c.stored) << c.typed.toStdString();
    }
}

TEST_F(MerchantDetectionFixture, AFiftyFirstWordIsRefusedWithAMessage)
{
    auto *s = open();
    // Fills the list up to 50 from whatever number of words it starts with; a start of 20 would
    // add word20 to word49. Each save is awaited because a change made during a save is ignored.
    for (int i = int(s->workingCopy()->stopWords.size()); i < 50; ++i) {
        field("wordField")->setText(QStringLiteral("word%1").arg(i));
        s->addWord();
        ASSERT_TRUE(saved(s));
    }
    ASSERT_EQ(stored().stopWords.size(), 50);
    auto *limit = screen->findChild<QLabel *>(QStringLiteral("wordLimit"));
    // The label exists from the start and is only hidden, so it can be looked up before the limit
    // is hit.
    EXPECT_FALSE(limit->isVisible());
    field("wordField")->setText(QStringLiteral("one more"));
    s->addWord();
    // The refused word starts no save and stays in the field, so the user can remove another word
    // and try again.
    EXPECT_FALSE(s->isSaving());
    EXPECT_TRUE(limit->isVisible());
    EXPECT_EQ(field("wordField")->text(), QStringLiteral("one more"));
    EXPECT_EQ(s->workingCopy()->stopWords.size(), 50);

    // Removing a chip makes room again.
    s->removeWord(s->workingCopy()->stopWords.first());
    ASSERT_TRUE(saved(s));
    EXPECT_FALSE(limit->isVisible());
    // 50 less the removed one: the refused word isn't added by itself once there is room.
    EXPECT_EQ(stored().stopWords.size(), 49);
}

TEST_F(MerchantDetectionFixture, AFailedSaveKeepsTheWorkingCopyAndShowsThePanel)
{
    // The settings as loaded, but the spreadsheet they are saved to is gone.
    std::vector<state::Override> extra;
    // Loading must succeed for the screen to open at all, so the settings come from the defaults
    // here and only the save meets the missing spreadsheet.
    extra.push_back(intake::merchantDetectionSettingsProvider.overrideWith(
        [](state::Ref) -> QCoro::Task<intake::MerchantDetectionSettings> {
            co_return intake::defaultMerchantDetectionSettings();
        }));
    // Set before open(), because makeContainer() copies the id into the workspace.
    refs = QStringLiteral("missing-spreadsheet");
    auto *s = open(std::move(extra));
    s->setRequireWholeMatch(true);
    ASSERT_TRUE(saved(s));
    EXPECT_TRUE(s->lastError());
    // The change isn't rolled back: the working copy and the switch both keep what the user chose,
    // next to the error.
    EXPECT_TRUE(s->workingCopy()->requireWholeMatch);
    EXPECT_TRUE(screen->findChild<QCheckBox *>(QStringLiteral("wholeMatchSwitch"))->isChecked());
    auto *panel = screen->findChild<shell::ErrorPanel *>(QStringLiteral("saveError"));
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->contextLabel(), QStringLiteral("Merchant detection settings"));
}

// ---- the shared delete question ----

TEST(ConfirmDelete, AnswersYesOnlyForDelete)
{
    QWidget context;
    context.show();
    struct Case
    {
        QString press; // empty: dismissed
        bool expected;
    };
    for (const Case &c : {Case{"Cancel", false}, Case{"Delete", true}, Case{"", false}}) {
        // Empty until the question has been answered, which keeps "not answered yet" apart from an
        // answer of false.
        std::optional<bool> answer;
        // The coroutine reaches its captures through this lambda object, so the lambda and answer
        // must both outlive it. Waiting for the answer before the round ends sees to that.
        auto ask = [&]() -> QCoro::Task<void> {
            answer = co_await shell::confirmDelete(&context, QStringLiteral("Gone for good."),
                                                   QStringLiteral("Delete \"x\"?"));
        };
        // Runs up to the open dialog and then returns here, so the loop can press the button while
        // the question is pending.
        QCoro::Task<void> running = ask();
        ASSERT_TRUE(waitUntil([] { return openDialog() != nullptr; }));
        QDialog *dialog = openDialog();
        if (c.press.isEmpty())
            dialog->reject();
        else
            dialogButton(dialog, c.press)->click();
        ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }));
        EXPECT_EQ(*answer, c.expected) << c.press.toStdString();
    }
}

} // namespace

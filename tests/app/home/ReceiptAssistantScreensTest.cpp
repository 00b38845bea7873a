// The Receipt Assistant's settings screens over the demo spreadsheet gateway, with the real
// dialogs answered: the switch from the stored file, the learned words (hidden count-1 rules,
// sorted cards, empty and failed loads), removing a word and the reset.

#include <home/settings/ReceiptAssistantScreens.h>

#include <intake/assistant/ReceiptAssistantProviders.h>
#include <shell/PreferenceFiles.h>
#include <shell/ReceiptAssistantSetting.h>
#include <shell/widgets/TwoOptionToggle.h>
#include <testsupport/RunTask.h>
#include <workspace/WorkspaceProviders.h>
#include <workspace/demo/DemoGateways.h>

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace home;
using testsupport::runTask;

namespace {

// Returns the first visible dialog among the application's top-level widgets, or null when none is
// up. Hidden dialogs are skipped, so one that was closed but still exists doesn't count as open.
QDialog *openDialog()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<QDialog *>(w); d && d->isVisible())
            return d;
    return nullptr;
}

// Waits up to five seconds for a dialog, then clicks the first button whose text matches exactly.
// The wait runs the event loop, which lets a pending coroutine get as far as opening its dialog.
// False means that no dialog came or it has no such button.
bool answer(const QString &button)
{
    if (!QTest::qWaitFor([] { return openDialog() != nullptr; }, 5000))
        return false;
    QDialog *dialog = openDialog();
    for (auto *b : dialog->findChildren<QPushButton *>())
        if (b->text() == button) {
            b->click();
            return true;
        }
    return false;
}

// A home, and so a documents folder, of the test's own: the switch's file is never shared.
class OwnHome
{
public:
    // The old HOME is read before it is overwritten, so the destructor can put it back.
    // XDG_CONFIG_HOME is dropped because Qt prefers it to HOME when it looks up the user's
    // folders, and a value set outside could lead away from the temporary home.
    OwnHome()
    {
        m_old = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(m_home.path()));
        qunsetenv("XDG_CONFIG_HOME");
        QDir().mkpath(m_home.path() + QStringLiteral("/Documents"));
    }
    // Runs before the members are destroyed, so HOME no longer names the temporary folder when
    // that folder is removed.
    ~OwnHome() { qputenv("HOME", m_old); }

private:
    QTemporaryDir m_home;
    QByteArray m_old;
};

// The members are built in the order declared, and the order matters: refs and merchants both need
// sheets. A test seeds rows or rewrites the preference file first, then calls start(), then builds
// its screens on the container.
class AssistantScreens : public ::testing::Test
{
protected:
    // Declared first, so HOME already points at the temporary folder while the other members are
    // made, and is restored only after they are gone.
    OwnHome home;
    workspace::DemoGateways gateways = workspace::DemoGateways::create();
    std::shared_ptr<workspace::SpreadsheetGateway> sheets = gateways.spreadsheets;
    QString refs = runTask(sheets->createSpreadsheet({QStringLiteral("MerchantList")},
                                                     QStringLiteral("Reference Lists")));
    // The workspace override reads this each time it runs. Changing it has no effect on a result
    // already loaded until the test invalidates workspaceProvider.
    enum class Workspace { loaded, none, failing } workspaceState = Workspace::loaded;
    std::shared_ptr<shell::ReceiptAssistantSetting> setting;
    std::unique_ptr<state::ProviderContainer> container;
    intake::MerchantDefaultsService merchants{sheets};

    void SetUp() override
    {
        runTask(merchants.ensureHeader(refs));
        runTask(shell::writeReceiptAssistantPreference(true));
    }
    // Screens are locals of the tests and already gone here. The container goes before the
    // fixture's members because the workspace override holds a pointer to this fixture.
    void TearDown() override
    {
        QTest::qWait(50); // the screens' loads end first
        container.reset();
        QCoreApplication::processEvents();
    }
    // Loads the setting from its file before the container exists, so the file must hold the
    // wanted content by then. A second call replaces both the setting and the container.
    void start()
    {
        setting = std::make_shared<shell::ReceiptAssistantSetting>();
        runTask(setting->load());
        std::vector<state::Override> o;
        o.push_back(workspace::spreadsheetGatewayProvider.overrideWithValue(sheets));
        o.push_back(workspace::workspaceProvider.overrideWith(
            [this](state::Ref) -> QCoro::Task<std::optional<workspace::AppWorkspace>> {
                // Thrown inside a coroutine, so the exception reaches whoever awaits the provider
                // and the list ends with an error.
                if (workspaceState == Workspace::failing)
                    throw std::runtime_error("Sheets unavailable");
                if (workspaceState == Workspace::none)
                    co_return std::nullopt;
                workspace::AppWorkspace loaded;
                loaded.referenceListsSpreadsheetId = refs;
                co_return loaded;
            }));
        o.push_back(shell::receiptAssistantSettingProvider.overrideWithValue(setting));
        container = std::make_unique<state::ProviderContainer>(state::ContainerOptions{},
                                                               std::move(o));
    }
    // Appends straight through the gateway, so it can be used before start() has made a container.
    void seed(const intake::MerchantDefaults &record)
    {
        runTask(sheets->appendRow(intake::merchantRow(record), refs,
                                  intake::assistantTabs::kMerchantTab));
    }
};

// Kitten has count 1 and drops out, and no empty "Cat food" group stays behind. Pedigree (2) and
// adult (5) share "Dog food", dentastix (3) gives "Treats". Adult comes second in its group: the
// rules are neither put in alphabetical order nor sorted highest count first.
TEST(LearnedWordsCardGroups, CountOneRulesAreNotShown)
{
    const intake::MerchantDefaults record{
        "Petstop", "Pets", {}, 1,
        {{"item", "pedigree", "Dog food", 2}, {"item", "kitten", "Cat food", 1},
         {"item", "dentastix", "Treats", 3}, {"item", "adult", "Dog food", 5}},
        {}};
    const auto groups = LearnedWordsCard::groupsOf(record);
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups.at(0).first, QStringLiteral("Dog food"));
    EXPECT_EQ(groups.at(0).second.size(), 2);
    EXPECT_EQ(groups.at(0).second.at(1).phrase, QStringLiteral("adult"));
    EXPECT_EQ(groups.at(1).first, QStringLiteral("Treats"));
    EXPECT_TRUE(LearnedWordsCard::groupsOf({"X", "", {}, 0, {{"item", "a", "B", 1}}, {}}).isEmpty());
}

// Only the exact text "true" or a blank file turns the switch on here; "TRUE" in capitals reads as
// off. Each round writes its content over what SetUp stored.
TEST_F(AssistantScreens, TheSwitchFollowsTheStoredChoice)
{
    for (const QByteArray &content : {QByteArray("TRUE"), QByteArray("   "), QByteArray("true")}) {
        QFile file(runTask(shell::receiptAssistantPreferenceFile()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        // Closed before start(), so the bytes are in the file when the setting is loaded.
        file.close();
        start();
        HomeContext context;
        context.container = container.get();
        ReceiptAssistantScreen screen(context, [] {});
        auto *toggle = screen.findChild<shell::TwoOptionToggle *>(QStringLiteral("assistantSwitch"));
        ASSERT_TRUE(toggle);
        EXPECT_EQ(toggle->value().toBool(), content != "TRUE") << content.constData();
        container.reset();
    }
}

TEST_F(AssistantScreens, LearnedWordsListsCardsAndRemovesAWord)
{
    seed({"zebra feeds", "Feed", {}, 1, {{"item", "lucerne", "Hay", 2}}, {}});
    // Its one rule has count 1, so this merchant gets no card.
    seed({"Once Only", "Pets", {}, 1, {{"item", "kitten", "Cat food", 1}}, {}});
    seed({"Petstop", "Pets", {}, 1,
          {{"item", "pedigree", "Dog food", 2}, {"item", "kitten", "Cat food", 1}}, {}});
    start();
    LearnedWordsScreen screen(*container, [] {});
    screen.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !screen.list().isLoading(); }, 5000));
    ASSERT_TRUE(screen.list().hasValue());
    QStringList names;
    for (const auto &record : screen.list().value())
        names.append(record.merchant);
    // Petstop was seeded last but is listed first, so the order comes from sorting and not from
    // the rows.
    EXPECT_EQ(names, (QStringList{"Petstop", "zebra feeds"}));
    QCoreApplication::processEvents();

    // Cancel writes nothing; Remove takes the word out and the list no longer shows it.
    auto removeButtons = [&] {
        // Looks the buttons up afresh on each call, since a reload may replace them, and leaves
        // out hidden ones.
        QList<QToolButton *> buttons;
        for (auto *b : screen.findChildren<QToolButton *>(QStringLiteral("removeLearnedWord")))
            if (b->isVisible())
                buttons.append(b);
        return buttons;
    };
    // One for pedigree and one for lucerne; both kitten rules have count 1 and get no button.
    ASSERT_EQ(removeButtons().size(), 2);
    removeButtons().first()->click();
    ASSERT_TRUE(answer(QStringLiteral("Cancel")));
    // Gives a removal started by mistake the time to reach the sheet before the check.
    QTest::qWait(50);
    EXPECT_EQ(runTask(merchants.findForMerchant(refs, "Petstop"))->fieldPhraseRules.size(), 2);

    removeButtons().first()->click();
    QDialog *dialog = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (dialog = openDialog()) != nullptr; }, 5000));
    bool saysWhat = false;
    for (auto *label : dialog->findChildren<QLabel *>())
        saysWhat |= label->text() == removeLearnedWordQuestion("Petstop", {"item", "pedigree", "Dog food", 2}).text;
    EXPECT_TRUE(saysWhat);
    EXPECT_TRUE(removeLearnedWordQuestion("Petstop", {"item", "pedigree", "Dog food", 2})
                    .text.startsWith(QStringLiteral("\"pedigree\" will no longer be able to "
                                                    "auto-select \"Dog food\" for Petstop. ")));
    ASSERT_TRUE(answer(QStringLiteral("Remove")));
    // isLoading() is tested first, so value() isn't asked for during a reload. One card is left
    // because Petstop now has only its count-1 rule.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !screen.list().isLoading() && screen.list().value().size() == 1; }, 5000));
    EXPECT_EQ(screen.list().value().first().merchant, QStringLiteral("zebra feeds"));
    // The hidden kitten rule survives: removing a word takes out that rule alone, not the
    // merchant's row.
    EXPECT_EQ(runTask(merchants.findForMerchant(refs, "Petstop"))->fieldPhraseRules,
              (QList<intake::FieldPhraseRule>{{"item", "kitten", "Cat food", 1}}));
}

// No workspace gives an empty list with its own label, while a workspace that fails to load gives
// an error. The two must not look alike to the user.
TEST_F(AssistantScreens, LearnedWordsEmptyAndFailed)
{
    workspaceState = Workspace::none;
    start();
    {
        LearnedWordsScreen screen(*container, [] {});
        ASSERT_TRUE(QTest::qWaitFor([&] { return !screen.list().isLoading(); }, 5000));
        EXPECT_TRUE(screen.list().value().isEmpty());
        QCoreApplication::processEvents();
        EXPECT_TRUE(screen.findChild<QLabel *>(QStringLiteral("learnedWordsEmpty")));
    }
    workspaceState = Workspace::failing;
    // The provider still holds the "none" result, so it has to be invalidated before the new state
    // is seen.
    container->invalidate(workspace::workspaceProvider);
    LearnedWordsScreen screen(*container, [] {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !screen.list().isLoading(); }, 5000));
    EXPECT_TRUE(screen.list().hasError());
    QCoreApplication::processEvents();
    auto *error = screen.findChild<QLabel *>(QStringLiteral("learnedWordsError"));
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->text().startsWith(QStringLiteral("Couldn't load what's been learned: ")));
}

TEST_F(AssistantScreens, ResetEmptiesTheMerchantsAndRefreshesTheLookups)
{
    seed({"Petstop", "Pets", {"Dog food"}, 3, {{"item", "pedigree", "Dog food", 2}}, {}});
    start();
    HomeContext context;
    context.container = container.get();
    // Fills the lookup before the reset. Without this the last check would load it for the first
    // time and couldn't show that a stale record was dropped.
    ASSERT_TRUE(runTask(state::future(*container, intake::merchantDefaultsLookup("Petstop"))));

    // Without a workspace: asked, then nothing.
    workspaceState = Workspace::none;
    container->invalidate(workspace::workspaceProvider);
    {
        ReceiptAssistantScreen screen(context, [] {});
        screen.show();
        // The coroutine runs up to its dialog and is kept here unfinished; answer() then presses
        // the button, and runTask waits for the rest.
        auto reset = screen.resetReceiptAssistant();
        ASSERT_TRUE(answer(QStringLiteral("Reset")));
        runTask(std::move(reset));
        EXPECT_FALSE(openDialog());
    }
    EXPECT_TRUE(runTask(merchants.findForMerchant(refs, "Petstop")));

    workspaceState = Workspace::loaded;
    container->invalidate(workspace::workspaceProvider);
    ReceiptAssistantScreen screen(context, [] {});
    screen.show();
    auto cancelled = screen.resetReceiptAssistant();
    ASSERT_TRUE(answer(QStringLiteral("Cancel")));
    runTask(std::move(cancelled));
    EXPECT_TRUE(runTask(merchants.findForMerchant(refs, "Petstop")));
    auto reset = screen.resetReceiptAssistant();
    ASSERT_TRUE(answer(QStringLiteral("Reset")));
    runTask(std::move(reset));
    EXPECT_FALSE(openDialog());
    // Checks the sheet itself; the next line checks the lookup, which had the record cached.
    EXPECT_FALSE(runTask(merchants.findForMerchant(refs, "Petstop")));
    EXPECT_FALSE(runTask(state::future(*container, intake::merchantDefaultsLookup("Petstop"))));
}

} // namespace

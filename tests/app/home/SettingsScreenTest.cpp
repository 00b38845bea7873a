// The Settings list: its entry texts over the settings, the version line, the confirmed project
// flows and the Diagnostics page.

#include "HomeFixture.h"

#include <shell/theme/Icons.h>

#include <home/settings/SettingsScreen.h>
#include <onboarding/OnboardingScreen.h>
#include <workspace/picker/ProjectFolderPicker.h>

#include <gmock/gmock.h>

#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>

using namespace home;
using namespace hometest;

TEST(SettingsEntries, TextsFollowTheSettings)
{
    // Returns an optional, so that the table can tell settings that are loaded but empty from
    // settings not loaded at all.
    auto config = [](QString name, QString currency, QString tax) {
        shell::RegionConfig c;
        c.businessName = std::move(name);
        c.currencySymbol = std::move(currency);
        c.taxName = std::move(tax);
        return std::optional<shell::RegionConfig>(c);
    };
    struct Case
    {
        const char *what;
        std::optional<shell::RegionConfig> config;
        QString entry1Subtitle, entry8Title, entry9Title;
    };
    // Settings that are not loaded show "$", but a loaded empty symbol is shown as it is,
    // "Currency ()". A name of spaces is kept as the subtitle, because only an empty one counts as
    // not set.
    const Case cases[] = {
        {"not loaded", std::nullopt, "Not set yet", "Currency ($)", "Tax"},
        {"empty currency", config("Oak", "", "GST"), "Oak", "Currency ()", "GST"},
        {"VAT", config("Oak", "£", "VAT"), "Oak", "Currency (£)", "VAT"},
        {"no name, no tax", config("", "$", ""), "Not set yet", "Currency ($)", "Tax"},
        {"blank name kept", config("   ", "€", ""), "   ", "Currency (€)", "Tax"},
    };
    for (const Case &c : cases) {
        const auto entries = settingsEntries(c.config);
        // Asserted, because the checks below index up to 16. The vector counts from 0, so entry 8
        // of the list is entries[7].
        ASSERT_EQ(entries.size(), 17u) << c.what;
        EXPECT_EQ(entries[0].title, QStringLiteral("Business Name")) << c.what;
        EXPECT_EQ(entries[0].subtitle, c.entry1Subtitle) << c.what;
        EXPECT_EQ(entries[7].title, c.entry8Title) << c.what;
        EXPECT_EQ(entries[8].title, c.entry9Title) << c.what;
    }
    const auto entries = settingsEntries(std::nullopt);
    EXPECT_EQ(entries[12].title, QStringLiteral("Switch to Existing Project"));
    EXPECT_EQ(entries[15].title, QStringLiteral("Share Processed Receipts folder"));
    EXPECT_EQ(entries[16].title, QStringLiteral("Diagnostics"));
    EXPECT_EQ(entries[16].destination, Destination::diagnostics);
}

TEST(SettingsEntries, TheVersionLineShowsSevenCharactersOfTheCommit)
{
    // The 40 characters of the commit are cut to the first seven, while the version keeps its
    // build number.
    EXPECT_EQ(settingsVersionLine(QStringLiteral("1.0.0+2"),
                                  QStringLiteral("0123456789abcdef0123456789abcdef01234567")),
              QStringLiteral("Version 1.0.0+2 (0123456)"));
}

namespace {

// Fixture that reaches Settings the way a user does, from the home screen. With home at the
// bottom, Settings is at depth 2 and a page opened from it at depth 3, which is what the tests
// wait for.
class Settings : public HomeFixture
{
protected:
    // Returns null when the page does not open, or when the top page is of another type. Google
    // Test's ASSERT macros work only in functions returning void, so each caller asserts on the
    // pointer.
    SettingsScreen *openSettings()
    {
        start();
        home()->tile(QStringLiteral("Settings"))->click();
        if (!testsupport::waitUntil([&] { return router->depth() == 2; }))
            return nullptr;
        return qobject_cast<SettingsScreen *>(top());
    }
    // Sends a real press and release to the row, so its own mouse handling is tested and not just
    // the action behind it.
    void tap(QWidget *row) { QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(10, 10)); }
};

} // namespace

TEST_F(Settings, SwitchAndCreateConfirmFirstThenOpenTheWizardInTheirModes)
{
    // The builder is set for the whole program and not for this test, so the last line takes it
    // back.
    home::setProjectWizardBuilder(&onboarding::settingsWizardPage);
    SettingsScreen *settings = openSettings();
    ASSERT_TRUE(settings);
    // entryRow() counts from 1, so 13 is "Switch to Existing Project", which is entries[12] in the
    // list of entries.
    tap(settings->entryRow(13));
    ASSERT_TRUE(answerDialog(QStringLiteral("Cancel")));
    // Gives a page opened by mistake time to appear; checked at once, the depth could still be 2
    // for the wrong reason.
    QTest::qWait(30);
    EXPECT_EQ(router->depth(), 2);

    tap(settings->entryRow(14));
    ASSERT_TRUE(answerDialog(QStringLiteral("Continue")));
    ASSERT_TRUE(testsupport::waitUntil([&] { return router->depth() == 3; }));
    EXPECT_EQ(top()->objectName(), QStringLiteral("onboardingScreen"));
    // The wizard page carries the destination it was opened for as a property, which tells
    // creating a project from switching to one.
    EXPECT_EQ(top()->property("destination").toInt(), int(Destination::createProject));
    // Opened from Settings: no demo offer, no resume of the current project, the folder first.
    auto *title = top()->findChild<QLabel *>(QStringLiteral("stepTitle"));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(), QStringLiteral("Choose your Drive folder"));
    auto *picker = top()->findChild<workspace::ProjectFolderPicker *>();
    ASSERT_TRUE(picker);
    // Both flows use the same folder picker. It is out of switch mode when creating and in switch
    // mode after entry 13 below.
    EXPECT_FALSE(picker->switchMode());
    // Its Back returns to Settings.
    auto *back = top()->findChild<QToolButton *>(QStringLiteral("wizardClose"));
    ASSERT_TRUE(back);
    back->click();
    ASSERT_TRUE(testsupport::waitUntil([&] { return router->depth() == 2; }));

    tap(settings->entryRow(13));
    ASSERT_TRUE(answerDialog(QStringLiteral("Continue")));
    ASSERT_TRUE(testsupport::waitUntil([&] { return router->depth() == 3; }));
    picker = top()->findChild<workspace::ProjectFolderPicker *>();
    ASSERT_TRUE(picker);
    EXPECT_TRUE(picker->switchMode());
    router->pop();
    ASSERT_TRUE(testsupport::waitUntil([&] { return router->depth() == 2; }));
    home::setProjectWizardBuilder(nullptr);
}

TEST_F(Settings, EveryEntryHasTheIconItsNameMeansAndNoTwoShareOne)
{
    // Without the icon font there are no named icons to compare, so the test is skipped instead of
    // failing.
    if (!shell::hasNamedIcon(QStringLiteral("bug_report")))
        GTEST_SKIP() << "the icon font is not installed here";
    SettingsScreen *settings = openSettings();
    ASSERT_TRUE(settings);
    const QStringList expected = {
        "business",      "category",         "storefront",   "travel_explore", "auto_awesome",
        "contacts",      "straighten",       "attach_money", "receipt_long",   "request_quote",
        "forward_to_inbox", "percent",       "swap_horiz",   "create_new_folder", "delete_sweep",
        "link",          "bug_report"};
    QStringList drawn;
    for (int i = 1; i <= 17; ++i) {
        QString name;
        // A row holds several labels, and the icon is the one that has the "namedIcon" property. A
        // row without one adds an empty text, so the list stays in step with the entry numbers.
        for (QLabel *label : settings->entryRow(i)->findChildren<QLabel *>())
            if (label->property("namedIcon").isValid())
                name = label->property("namedIcon").toString();
        drawn.append(name);
    }
    // The 17 expected names all differ, so equality also proves that no two entries share an icon.
    EXPECT_EQ(drawn, expected);
}

TEST_F(Settings, DiagnosticsAssistantAndClientsOpenTheirScreens)
{
    SettingsScreen *settings = openSettings();
    ASSERT_TRUE(settings);
    tap(settings->entryRow(17));
    ASSERT_TRUE(testsupport::waitUntil([&] { return router->depth() == 3; }));
    EXPECT_EQ(top()->objectName(), QStringLiteral("diagnosticsPage"));
    router->pop();
    // The return to depth 2 has to be complete before the next tap, or the wait for depth 3 could
    // be met by the page that is just closing.
    ASSERT_TRUE(testsupport::waitUntil([&] { return router->depth() == 2; }));

    tap(settings->entryRow(5));
    ASSERT_TRUE(testsupport::waitUntil([&] { return router->depth() == 3; }));
    EXPECT_EQ(top()->objectName(), QStringLiteral("receiptAssistantScreen"));
    router->pop();
    ASSERT_TRUE(testsupport::waitUntil([&] { return router->depth() == 2; }));

    // Clients opens Manage Clients; its back action closes it.
    tap(settings->entryRow(6));
    ASSERT_TRUE(testsupport::waitUntil([&] { return router->depth() == 3; }));
    EXPECT_EQ(top()->objectName(), QStringLiteral("manageClients"));
    // Uses the page's own button instead of router->pop(), to prove that the button is connected.
    top()->findChild<QToolButton *>(QStringLiteral("back"))->click();
    ASSERT_TRUE(testsupport::waitUntil([&] { return router->depth() == 2; }));
}

TEST_F(Settings, TheSettingsPagesOpenFromTheirEntries)
{
    SettingsScreen *settings = openSettings();
    ASSERT_TRUE(settings);
    // Pairs of entry number, counted from 1, and the object name of the page that should open.
    const QList<QPair<int, QString>> entries{{3, QStringLiteral("manageMerchantsScreen")},
                                             {4, QStringLiteral("merchantDetectionScreen")},
                                             {7, QStringLiteral("manageUnitsScreen")},
                                             {1, QStringLiteral("businessNameScreen")},
                                             {2, QStringLiteral("categoriesColumnsScreen")},
                                             {8, QStringLiteral("currencySettingsScreen")},
                                             {9, QStringLiteral("taxSettingsScreen")},
                                             {12, QStringLiteral("businessUseScreen")},
                                             {15, QStringLiteral("clearSpreadsheetScreen")}};
    // The same Settings page serves each pass, since it stays on the router below the page that is
    // opened and popped.
    for (const auto &[entry, page] : entries) {
        tap(settings->entryRow(entry));
        ASSERT_TRUE(testsupport::waitUntil([&] { return router->depth() == 3; }));
        EXPECT_EQ(top()->objectName(), page);
        router->pop();
        ASSERT_TRUE(testsupport::waitUntil([&] { return router->depth() == 2; }));
    }
}

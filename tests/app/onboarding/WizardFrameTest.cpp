// The wizard's frame and state: how each entry starts, the step lists and titles, the gating
// of Next, Back keeping answers, the reporting choice, the demo's failure path and the resume.

#include "WizardFixture.h"

#include <onboarding/CurrencyAndDateFormatStep.h>
#include <home/dashboard/CashbookViews.h>
#include <home/dashboard/DashboardScreen.h>
#include <onboarding/DemoScreen.h>
#include <onboarding/ExampleDashboardPage.h>
#include <shell/AppAssets.h>
#include <shell/theme/AppLogo.h>
#include <state/ProviderScope.h>
#include <testsupport/TestPaths.h>
#include <workspace/cashbook/CashbookSummaryProviders.h>
#include <onboarding/RegionDefaults.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QToolButton>

#include <memory>

using namespace wizardtest;
using testsupport::runTask;
using testsupport::waitUntil;

namespace {

// The Wizard tests open the set-up screen over the fixture's fake server, act through its widgets
// or directly on the shared OnboardingState, and check both. A resume goes on loading after open()
// returns; its success is seen by applySharingChoice turning true and its failure by a log line,
// so the tests wait for one of these before they look at loaded values. open() replaces the
// fixture's screen and state, which is why a test that opens twice deletes the earlier screen
// first.
class Wizard : public WizardFixture
{
};

} // namespace

TEST_F(Wizard, EachEntryStartsInItsOwnWay)
{
    // One way into the wizard: the first three flags are the input to open(), and the rest is what
    // the state must hold before anything is pressed.
    struct Case
    {
        const char *name;
        bool fromSettings;
        bool creating;
        bool withWorkspace;
        OnboardingMode mode;
        QStringList steps;
        bool existing;
    };
    const QStringList full = {"Choose your Drive folder", "Currency & date format", "Categories",
                              "Business %", "Tax", "Import Receipts by Email", "Review"};
    // A resume leaves out the folder, category, business percentage and email steps, so three of
    // the seven remain.
    const QStringList resumed = {"Currency & date format", "Tax", "Review"};
    // A workspace alone does not make a resume: the two entries from settings pass one as well,
    // yet get the full list and existingWorkspace stays false.
    const Case cases[] = {
        {"first run, nothing yet", false, false, false, OnboardingMode::asking, full, false},
        {"first run over a workspace", false, false, true, OnboardingMode::done, resumed, true},
        {"switch project", true, false, true, OnboardingMode::done, full, false},
        {"create a project", true, true, true, OnboardingMode::done, full, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        open(c.fromSettings, c.creating, c.withWorkspace ? ws : std::nullopt);
        EXPECT_EQ(state->mode, c.mode);
        EXPECT_EQ(stepTitles(), c.steps);
        EXPECT_EQ(state->existingWorkspace, c.existing);
        EXPECT_EQ(state->currencySymbol, "A$");
        EXPECT_EQ(state->columns, onboarding::defaultColumnNames());
        if (c.mode == OnboardingMode::asking)
            skipDemo();
        EXPECT_EQ(title(), c.steps.front());
        EXPECT_FALSE(screen->backButton()->isEnabled());
        // The page is scrolled to its end first, so that Next being off below can only come from
        // the missing folder or name.
        ASSERT_TRUE(reachEnd());
        // Nothing is chosen on a new project's folder step, and no name is typed on a resume.
        EXPECT_FALSE(nextEnabled());
        if (c.existing) {
            EXPECT_EQ(state->chosenFolder,
                      (workspace::PickedFolder{root, "Your existing Drive folder"}));
            EXPECT_EQ(state->rootSpreadsheetId, cashbookId);
            EXPECT_EQ(state->referenceListsSpreadsheetId, referenceLists);
        } else {
            EXPECT_FALSE(state->chosenFolder);
            EXPECT_EQ(picker()->switchMode(), c.fromSettings && !c.creating);
        }
        EXPECT_EQ(screen->findChild<QToolButton *>(QStringLiteral("wizardClose")) != nullptr,
                  c.fromSettings);
        // On a resume the load must end before the screen is deleted, so that it cannot run on
        // into the next case. The other entries pass whatever the wait returns.
        ASSERT_TRUE(waitUntil([&] { return state->applySharingChoice; }) || !c.existing);
        delete screen.data();
        QTest::qWait(20);
    }
}

TEST_F(Wizard, NextWaitsForTheFolderTheEndOfThePageAndTheBusinessNameAndBackKeepsAnswers)
{
    const QString folder = emptyFolder(QStringLiteral("Books"));
    open(false, false);
    // Short enough that "Currency & date format" has to be scrolled.
    screen->setGeometry(0, 0, 900, 460);
    skipDemo();
    ASSERT_TRUE(waitReady());
    EXPECT_FALSE(nextEnabled());
    // The bar counts in thousandths: the first of seven steps gives 1000 / 7 = 142.86, rounded to
    // 143.
    EXPECT_EQ(screen->progress()->value(), qRound(1000.0 / 7));
    pick(folder, QStringLiteral("Books"));
    EXPECT_EQ(state->chosenFolder, (workspace::PickedFolder{folder, "Books"}));
    EXPECT_FALSE(state->existingWorkspace);
    EXPECT_TRUE(state->applySharingChoice);
    ASSERT_TRUE(nextEnabled());
    EXPECT_EQ(screen->nextButton()->text(), "Next");
    screen->nextButton()->click();

    EXPECT_EQ(title(), "Currency & date format");
    // Moving to another step clears stepReady, so the end of the last page does not count for this
    // one.
    EXPECT_FALSE(state->stepReady);
    auto *step = qobject_cast<onboarding::CurrencyAndDateFormatStep *>(screen->currentPageWidget());
    ASSERT_TRUE(step);
    EXPECT_TRUE(waitUntil([&] { return screen->stepFrame()->showDown(); }));
    QScrollBar *bar = screen->stepFrame()->controller();
    bar->setValue(bar->maximum());
    ASSERT_TRUE(waitReady());
    // A name of blanks keeps Next off; a real one turns it on as it is typed.
    EXPECT_FALSE(nextEnabled());
    QTest::keyClicks(step->nameField(), QStringLiteral("   "));
    EXPECT_FALSE(nextEnabled());
    // The state keeps the name as typed, blanks included; only the check for Next disregards them.
    // The next keys are added after the three blanks, which gives "   Oak Books".
    EXPECT_EQ(state->businessName, "   ");
    QTest::keyClicks(step->nameField(), QStringLiteral("Oak Books"));
    EXPECT_TRUE(nextEnabled());
    EXPECT_EQ(state->businessName, "   Oak Books");
    screen->nextButton()->click();
    EXPECT_EQ(title(), "Categories");
    EXPECT_TRUE(screen->backButton()->isEnabled());

    // Back and forward again: every answer stays, every page is scrolled to its end again.
    screen->backButton()->click();
    EXPECT_EQ(title(), "Currency & date format");
    EXPECT_FALSE(state->stepReady);
    // Fetched again because going back may have replaced the page widget that the earlier pointer
    // refers to.
    step = qobject_cast<onboarding::CurrencyAndDateFormatStep *>(screen->currentPageWidget());
    ASSERT_TRUE(step);
    EXPECT_EQ(step->nameField()->text(), "   Oak Books");
    screen->backButton()->click();
    EXPECT_EQ(title(), "Choose your Drive folder");
    // No scrolling is needed here even in the low window: the folder page fits and becomes ready
    // by itself.
    ASSERT_TRUE(waitReady());
    EXPECT_EQ(picker()->selected(), (workspace::PickedFolder{folder, "Books"}));
    EXPECT_TRUE(nextEnabled());
}

TEST_F(Wizard, TheReportingChoiceFollowsTheSettingUntilTouched)
{
    open(false, false);
    EXPECT_FALSE(state->reportCrashes);
    runTask(reporting->setEnabled(true));
    EXPECT_TRUE(state->reportCrashes);
    // From here on the choice counts as touched, and the setting no longer overwrites it.
    state->setReportCrashes(false);
    // Switched off and on again so that the setting really changes to true; a state still
    // following it would end up true as well.
    runTask(reporting->setEnabled(false));
    runTask(reporting->setEnabled(true));
    EXPECT_FALSE(state->reportCrashes);
    EXPECT_TRUE(state->reportCrashesTouched);
    runTask(reporting->setEnabled(false));
}

TEST_F(Wizard, TheDemoGoesOnToTheRealSetUpWhenItsDashboardCannotBeBuilt)
{
    open(false, false);
    screen->findChild<QPushButton *>(QStringLiteral("demoYes"))->click();
    EXPECT_EQ(state->mode, OnboardingMode::entering);
    // The co_return is not reached, but it makes the lambda a coroutine: the exception is kept in
    // the task and comes out where that is awaited, not at the call.
    runTask(state->applyDemoResult([]() -> QCoro::Task<onboarding::DemoResult> {
        throw shell::StateError(QStringLiteral("no sample receipts"));
        co_return onboarding::DemoResult();
    }));
    EXPECT_EQ(state->mode, OnboardingMode::done);
    EXPECT_FALSE(state->buildingDemoResult);
    // The failure must leave a single line that carries the text of the exception, and the user
    // still lands on the first real step.
    ASSERT_EQ(logLines.size(), 1);
    EXPECT_EQ(logLines.front(), "Onboarding demo: could not build the example Dashboard — Bad "
                                "state: no sample receipts (skipping straight to real setup "
                                "instead)");
    EXPECT_EQ(title(), "Choose your Drive folder");

    // A built one is shown while the screen is there; its page goes on with Continue.
    delete screen.data();
    open(false, false);
    runTask(state->applyDemoResult(onboarding::exampleDemoResult({})));
    EXPECT_EQ(state->mode, OnboardingMode::viewingCashbook);
    screen->findChild<QPushButton *>(QStringLiteral("continueToSetup"))->click();
    EXPECT_EQ(state->mode, OnboardingMode::done);
}

TEST_F(Wizard, TheDemoStepSkipsOrBuildsTheExampleAndShowsItsDashboard)
{
    shell::setAppAssetFolder(testsupport::sourceDir() + QStringLiteral("/assets"));
    open(false, false);
    screen->findChild<QPushButton *>(QStringLiteral("demoYes"))->click();
    auto *demo = screen->findChild<onboarding::OnboardingDemoStep *>();
    ASSERT_TRUE(demo);
    // Leaving from the demo's bar with no receipt entered goes straight to done, without building
    // an example Dashboard.
    demo->findChild<QToolButton *>(QStringLiteral("demoBarAction"))->click();
    EXPECT_EQ(state->mode, OnboardingMode::done);

    // Inside the app's scope: the entered receipt is built into the example, shown by the
    // example Dashboard, and Continue goes on to the steps.
    delete screen.data();
    auto *scope = new state::ProviderScope(state::ContainerOptions{}, window.get());
    // Built by hand because open() would make the window the parent, while this screen has to sit
    // inside the scope. The screen and state members are still set, as the fixture's helpers and
    // TearDown use them.
    screen = new OnboardingScreen(services(), navigation(false), false, false, std::nullopt, scope);
    scope->setContent(screen);
    scope->resize(900, 700);
    scope->show();
    state = screen->state();
    screen->findChild<QPushButton *>(QStringLiteral("demoYes"))->click();
    demo = screen->findChild<onboarding::OnboardingDemoStep *>();
    ASSERT_TRUE(demo && demo->step());
    onboarding::DemoReceiptResult fuel;
    fuel.merchant = QStringLiteral("Fuel Stop");
    fuel.date = QDate::currentDate();
    fuel.amount = 44.35;
    fuel.category = QStringLiteral("Fuel");
    // Calls the step's save callback directly, in place of filling in the receipt form.
    demo->step()->inputs().onSaved(fuel);
    demo->finishButton()->click();
    // Both are accepted because the build may already have ended by the time click() returns.
    EXPECT_TRUE(state->buildingDemoResult || state->mode == OnboardingMode::viewingCashbook);
    ASSERT_TRUE(waitUntil([&] { return state->mode == OnboardingMode::viewingCashbook; }));
    onboarding::ExampleDashboardPage *page = nullptr;
    // The mode changes before the Dashboard has necessarily drawn its content, so the wait goes on
    // until the sheet tabs exist.
    ASSERT_TRUE(waitUntil([&] {
        page = screen->findChild<onboarding::ExampleDashboardPage *>();
        return page && page->dashboard()->findChild<home::SheetTabStrip *>();
    }));
    // Read from the example page's own container, not the outer scope. The receipt is dated today,
    // so it should fall in the year the Dashboard shows.
    const auto summary = page->scope()->container().read(
        workspace::cashbookSummaryProvider(page->dashboard()->shownYear()));
    ASSERT_TRUE(summary.hasValue());
    // One entry means that the example holds the entered receipt and nothing else.
    ASSERT_EQ(summary.value().entries.size(), 1);
    EXPECT_EQ(summary.value().entries.front().merchant, "Fuel Stop");
    page->continueButton()->click();
    EXPECT_EQ(state->mode, OnboardingMode::done);
    // The scope is the screen's parent and deletes it too; the fixture's QPointer then becomes
    // null, so the delete in TearDown does nothing.
    delete scope;
}

// ---- the resume ----

TEST_F(Wizard, AResumeShowsTheProjectAsItIsAndAppliesSharingOnlyAfterAFullLoad)
{
    open(false, false, ws);
    // Still false right after open(), since the load has only begun; it turns true once everything
    // has been read.
    EXPECT_FALSE(state->applySharingChoice);
    ASSERT_TRUE(waitUntil([&] { return state->applySharingChoice; }));
    // These two come from the project's own lists and replace the defaults that the state starts
    // with.
    EXPECT_EQ(state->columns, (QStringList{"Food", "Fuel"}));
    EXPECT_TRUE(logLines.isEmpty());
    EXPECT_EQ(title(), "Currency & date format");
}

TEST_F(Wizard, AResumeOfAnEmptyCategoriesTabKeepsTheDefaultColumns)
{
    auto *categories = server.sheets().sheet(referenceLists, QStringLiteral("Categories"));
    // Keeps only the first row, the header, so the tab exists but lists no category.
    categories->rows = categories->rows.mid(0, 1);
    open(false, false, ws);
    ASSERT_TRUE(waitUntil([&] { return state->applySharingChoice; }));
    EXPECT_EQ(state->columns, onboarding::defaultColumnNames());
}

TEST_F(Wizard, AFailedResumeLoadIsLoggedAndLeavesSharingAlone)
{
    // Makes reads of cell values answer with status 500, so that the resume load fails.
    server.addFault(fakegoogle::Fault{"GET", QStringLiteral("/values/"), 5,
                                      std::chrono::milliseconds(0), 500});
    open(false, false, ws);
    // The log line is the sign to wait for, because applySharingChoice stays false after a
    // failure.
    ASSERT_TRUE(waitUntil([&] { return !logLines.isEmpty(); }));
    EXPECT_THAT(logLines.front().toStdString(),
                ::testing::StartsWith("Onboarding: could not load existing "
                                      "category/business-%/sharing info while resuming a "
                                      "workspace — "));
    // Only the start and the end of the line are compared; the error text between them is left
    // open.
    EXPECT_THAT(logLines.front().toStdString(),
                ::testing::EndsWith("(cosmetic only; Review will show defaults instead of the "
                                    "real current setup)"));
    EXPECT_FALSE(state->applySharingChoice);
    EXPECT_EQ(state->columns, onboarding::defaultColumnNames());
}

TEST_F(Wizard, ASharingChoiceMadeBeforeTheLoadEndsIsKept)
{
    // The processed folder is open to anyone with the link, so the load finds sharing on, the
    // opposite of the choice made below.
    server.drive().file(processed)->permissions.append(fakegoogle::FakePermission{
        QStringLiteral("anyoneWithLink"), QStringLiteral("anyone"), QStringLiteral("reader")});
    // The delay of 300 ms holds the load back, so that the choice is made while it is still
    // running.
    server.addFault(fakegoogle::Fault{"GET", QStringLiteral("/values/"), 1,
                                      std::chrono::milliseconds(300), 0});
    open(false, false, ws);
    state->setShareWithAccountant(false);
    ASSERT_TRUE(waitUntil([&] { return state->applySharingChoice; }));
    EXPECT_FALSE(state->shareWithAccountant);

    // Untouched, the stored state shows.
    delete screen.data();
    // The same stored permission with no choice made: now the loaded value is taken over, which
    // shows that it was the choice that held it back before.
    open(false, false, ws);
    ASSERT_TRUE(waitUntil([&] { return state->applySharingChoice; }));
    EXPECT_TRUE(state->shareWithAccountant);
}

TEST_F(Wizard, LeavingBeforeTheResumeLoadEndsDiscardsIt)
{
    server.addFault(fakegoogle::Fault{"GET", QStringLiteral("/values/"), 1,
                                      std::chrono::milliseconds(300), 0});
    open(false, false, ws);
    // A second owner keeps the state alive after the screen is gone, so that a late write by the
    // load would be seen.
    std::shared_ptr<OnboardingState> kept = state;
    delete screen.data();
    // Well past the 300 ms delay, so the held reply has had time to arrive and would have changed
    // the state if it were still used.
    QTest::qWait(700);
    EXPECT_EQ(kept->columns, onboarding::defaultColumnNames());
    EXPECT_FALSE(kept->applySharingChoice);
    EXPECT_TRUE(logLines.isEmpty());
}

TEST(DemoOffer, TheLogoAndEveryTextFitWholeInAWindowOfAnySize)
{
    for (const QSize size : {QSize(760, 620), QSize(1280, 720), QSize(420, 900)}) {
        // Built without a parent, so the unique_ptr is its only owner.
        std::unique_ptr<QWidget> offer(onboarding::buildDemoOffer({}, {}, nullptr));
        offer->resize(size);
        offer->show();
        // Lets the layout run for the new size before any widget is measured.
        QApplication::processEvents();
        auto *logo = offer->findChild<shell::AppLogo *>();
        ASSERT_TRUE(logo);
        // Equal to its size hint, the logo is neither squeezed nor stretched by the window.
        EXPECT_EQ(logo->size(), logo->sizeHint()) << size.width();
        for (QLabel *label : offer->findChildren<QLabel *>()) {
            if (label->wordWrap() && label->isVisible()) {
                // heightForWidth gives the height the wrapped text needs at the label's present
                // width; a lower label would cut off lines.
                EXPECT_GE(label->height(), label->heightForWidth(label->width()))
                    << size.width() << " " << label->text().toStdString();
            }
        }
    }
}

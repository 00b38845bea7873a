// The two hosts of the practice receipt step with QtTest input: the layout toggle by width and
// after a choice, the camera check before the camera button and the welcome, finishing with
// none entered, the limit of four on both hosts, "Start Over", and the wizard's finish button.
#include <onboarding/DemoCashbookCard.h>
#include <onboarding/DemoPracticeFormView.h>
#include <onboarding/DemoScreen.h>
#include <onboarding/ExampleSpreadsheet.h>
#include <shell/theme/AppLogo.h>
#include <shell/widgets/Dialogs.h>
#include <shell/widgets/KeyboardKeys.h>
#include <shell/widgets/ProgressSpinner.h>
#include <testsupport/RunTask.h>
#include <testsupport/TestPaths.h>

#include <QCoro/QCoroTimer>
#include <QApplication>
#include <QAbstractButton>
#include <QLabel>
#include <QPointer>
#include <QLineEdit>
#include <QLayout>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace onboarding;
using namespace std::chrono_literals;
using review::ReceiptLayoutMode;
using testsupport::waitUntil;

namespace {

// Keeps the table's rule that an expense has a category and an income has none. The date is
// today's, so results do not depend on a fixed day.
DemoReceiptResult result(DemoReceiptType type, const QString &merchant, double amount)
{
    DemoReceiptResult r;
    r.type = type;
    r.merchant = merchant;
    r.date = QDate::currentDate();
    r.amount = amount;
    if (type == DemoReceiptType::expense)
        r.category = QStringLiteral("Fuel");
    return r;
}

// Reduces rows to their photo paths so that two lists can be compared in order. A path is enough
// to tell rows apart because no two rows of the table share one.
QStringList pathsOf(const QList<DemoReceipt> &rows)
{
    QStringList out;
    for (const DemoReceipt &r : rows)
        out.append(r.imageAssetPath);
    return out;
}

// Null counts as not shown, so a control that a host has not made, or has dropped, can be asked
// about directly. Qt reports a widget as visible only when its parents are shown too, which is why
// the window is shown as well.
bool shown(const QWidget *w)
{
    return w && w->isVisible();
}

class DemoHosts : public ::testing::Test
{
protected:
    // Parent and owner of each host opened below. A test may delete a host earlier, as Qt then
    // takes it off the parent's list.
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QStringList visited;
    // The camera check completes when told to.
    std::optional<bool> camera;
    // One entry for each time the wizard finishes, holding the receipts it handed over.
    QList<QList<DemoReceiptResult>> finished;
    int skipped = 0;

    void TearDown() override
    {
        // Pending camera checks end before the fixture goes.
        camera = false;
        // Gives the polling loops, which wake every 2 ms, time to see the answer and return. They
        // read a member of the fixture, as the callbacks do, so the window is destroyed by hand
        // while those members still exist.
        QTest::qWait(20);
        window.reset();
        QTest::qWait(20);
    }

    DemoHostServices services()
    {
        DemoHostServices s;
        s.assets = assetFolderLoader(testsupport::sourceDir() + QStringLiteral("/assets"));
        // Waits for an answer to be set, not for a yes: camera = false ends the loop as well. If a
        // test sets it before opening a host, the check returns on its first pass without
        // sleeping.
        s.hasCamera = [this]() -> QCoro::Task<bool> {
            while (!camera)
                co_await QCoro::sleepFor(2ms);
            co_return *camera;
        };
        // Short timings keep the waits in these tests brief, and a cross-fade of zero leaves no
        // animation to wait out.
        s.timings.minimumLoad = 10ms;
        s.timings.crossFade = 0ms;
        s.seed = 3;
        return s;
    }

    // The default of 900 lies above the 664 at which the layout changes, so a demo opened without
    // a width starts side by side. The window has no layout of its own, so resizing it does not
    // resize the screen; tests that change the width resize the screen itself.
    DemoScreen *openDemo(int width = 900)
    {
        auto *screen = new DemoScreen(
            services(), [this](const QString &to) { visited.append(to); }, window.get());
        screen->resize(width, 800);
        window->resize(width, 800);
        window->show();
        screen->show();
        return screen;
    }

    // The finish callback is a coroutine that records the list and completes at once, so a test
    // sees the wizard's state without a build running behind it.
    OnboardingDemoStep *openStep(bool building = false)
    {
        auto *step = new OnboardingDemoStep(
            services(), building, [this] { ++skipped; },
            [this](QList<DemoReceiptResult> list) -> QCoro::Task<void> {
                finished.append(list);
                co_return;
            },
            window.get());
        step->resize(900, 800);
        window->show();
        step->show();
        return step;
    }

    // Enters a receipt the way the step hands it over.
    static void save(DemoHost *host, const DemoReceiptResult &r)
    {
        // A failed ASSERT leaves only this helper and the calling test goes on, so callers still
        // check the host's state afterwards. The receipt goes straight to the step's callback,
        // without filling in the form.
        ASSERT_TRUE(host->step());
        host->step()->inputs().onSaved(r);
    }
};

} // namespace

TEST_F(DemoHosts, TheToggleFollowsTheWidthFrom664UntilTheVisitorChooses)
{
    struct Case
    {
        int width;
        ReceiptLayoutMode shown;
        const char *tooltip;
    };
    // The two widths sit on either side of the limit: 663 still scrolls and 664 is side by side.
    // The tooltip names the layout a press would switch to, so it is the opposite of the one
    // shown.
    for (const Case &c : {Case{663, ReceiptLayoutMode::fullScroll, "Switch to side by side"},
                          Case{664, ReceiptLayoutMode::sideBySide, "Switch to full receipt (scroll)"}}) {
        DemoScreen *screen = openDemo(c.width);
        EXPECT_EQ(screen->shownLayout(), c.shown) << c.width;
        EXPECT_EQ(screen->layoutToggle()->toolTip(), QString::fromUtf8(c.tooltip)) << c.width;
        EXPECT_FALSE(screen->layoutChoice());
        EXPECT_EQ(screen->step()->effectiveLayout(), c.shown) << c.width; // the step follows
        delete screen;
    }
    // Wider and narrower again, then a choice that the width no longer changes.
    DemoScreen *screen = openDemo(663);
    // Crossing 664 with no choice made changes both the toggle and the step already on screen.
    screen->resize(700, 800);
    EXPECT_EQ(screen->shownLayout(), ReceiptLayoutMode::sideBySide);
    EXPECT_EQ(screen->step()->effectiveLayout(), ReceiptLayoutMode::sideBySide);
    // At 700 the side by side layout is showing, so the press chooses the other one, the full
    // scroll.
    QTest::mouseClick(screen->layoutToggle(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return screen->layoutChoice().has_value(); }));
    EXPECT_EQ(*screen->layoutChoice(), ReceiptLayoutMode::fullScroll);
    ASSERT_TRUE(waitUntil([&] {
        return screen->step()->effectiveLayout() == ReceiptLayoutMode::fullScroll;
    }));
    // By width alone 1200 would be side by side, so this is the case that shows the choice
    // holding.
    for (int width : {663, 1200}) {
        screen->resize(width, 800);
        EXPECT_EQ(screen->shownLayout(), ReceiptLayoutMode::fullScroll) << width;
        EXPECT_EQ(screen->step()->effectiveLayout(), ReceiptLayoutMode::fullScroll) << width;
        EXPECT_EQ(screen->layoutToggle()->toolTip(), "Switch to side by side");
    }

    // The wizard's demo, unset, shows the layout its step has chosen by its own width; the step
    // keeps getting unset.
    OnboardingDemoStep *step = openStep();
    for (const auto &[width, layout] : {std::pair{1200, ReceiptLayoutMode::sideBySide},
                                        std::pair{400, ReceiptLayoutMode::fullScroll}}) {
        step->resize(width, 800);
        // A plain copy for the lambdas, since not every compiler lets them capture a structured
        // binding.
        const ReceiptLayoutMode wanted = layout;
        ASSERT_TRUE(waitUntil([&] { return step->step()->effectiveLayout() == wanted; })) << width;
        ASSERT_TRUE(waitUntil([&] {
            return step->layoutToggle()->toolTip() ==
                   (wanted == ReceiptLayoutMode::sideBySide ? "Switch to full receipt (scroll)"
                                                            : "Switch to side by side");
        })) << width;
        EXPECT_EQ(step->shownLayout(), wanted);
        // The wizard reads the layout back from its step and does not impose one, so the step's
        // input must still be empty after the toggle has caught up.
        EXPECT_FALSE(step->step()->inputs().layoutMode);
    }
    EXPECT_TRUE(shown(step->strip()));
}

TEST_F(DemoHosts, TabReachesTheFirstFieldInAFewPressesEachStopShown)
{
    shell::installKeyboardKeys(*QCoreApplication::instance());
    DemoScreen *screen = openDemo(1280);
    window->resize(1280, 720);
    screen->resize(1280, 720);
    // Key focus belongs to the active window; without this focusWidget() could be null and the key
    // presses would have no target.
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // The welcome first, closed from the keyboard.
    QPointer<shell::AppDialog> welcome;
    // Connected before the camera answer is given, because the welcome appears only after the
    // check and its signal would otherwise be missed.
    QObject::connect(screen, &DemoScreen::welcomeShown, screen,
                     [&](shell::AppDialog *d) { welcome = d; });
    camera = false;
    ASSERT_TRUE(waitUntil([&] { return welcome && welcome->isVisible(); }));
    QTest::qWait(30);
    ASSERT_TRUE(QApplication::focusWidget());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !welcome || !welcome->isVisible(); }));
    QApplication::setActiveWindow(window.get()); // as the desktop gives the window back
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // The form arrives with a loaded sample, some time after the step, so both pointers are tested
    // before the field is asked for.
    ASSERT_TRUE(waitUntil([&] {
        return screen->step() && screen->step()->form() &&
               screen->step()->form()->merchantField()->isVisible();
    }));
    QTest::qWait(30);
    QLineEdit *first = screen->step()->form()->merchantField();
    QStringList stops;
    // Twelve presses only keep the loop from running on when the field is never reached; the real
    // limit is checked after it.
    for (int presses = 0; presses < 12 && QApplication::focusWidget() != first; ++presses) {
        // When nothing has focus the window takes the Tab, so the first press works from there.
        QWidget *target = QApplication::focusWidget();
        QTest::keyClick(target ? target : window.get(), Qt::Key_Tab);
        QWidget *now = QApplication::focusWidget();
        ASSERT_TRUE(now);
        const auto *button = qobject_cast<QAbstractButton *>(now);
        stops.append(now->objectName() + "/" + QString::fromLatin1(now->metaObject()->className()) +
                     (button ? "/" + button->text() : QString()));
        // Every stop is something the visitor sees, inside the window.
        EXPECT_TRUE(now->isVisible() && !now->visibleRegion().isEmpty()) << qPrintable(stops.last());
    }
    EXPECT_EQ(QApplication::focusWidget(), first) << qPrintable(stops.join(", "));
    // The step's four controls in the order they are seen, the type toggle, then the merchant.
    EXPECT_LE(stops.size(), 7) << qPrintable(stops.join(", "));
}

TEST_F(DemoHosts, TheCameraButtonAndTheWelcomeComeOnlyAfterTheCheck)
{
    for (const bool hasCamera : {true, false}) {
        DemoScreen *screen = openDemo();
        shell::AppDialog *welcome = nullptr;
        QObject::connect(screen, &DemoScreen::welcomeShown, screen,
                         [&](shell::AppDialog *d) { welcome = d; });
        // Long enough for several polls while the answer is still open. The import button does not
        // depend on the check, but the camera button and the welcome must hold back.
        QTest::qWait(20);
        EXPECT_TRUE(shown(screen->importButton()));
        EXPECT_FALSE(shown(screen->cameraButton()));
        EXPECT_FALSE(welcome);
        camera = hasCamera;
        ASSERT_TRUE(waitUntil([&] { return welcome != nullptr; }));
        // Tested without a further wait: by the time the welcome is announced, the camera button
        // has to be settled.
        EXPECT_EQ(shown(screen->cameraButton()), hasCamera);
        ASSERT_TRUE(waitUntil([&] { return welcome->isVisible(); }));
        EXPECT_EQ(welcome->findChild<QLabel *>(QStringLiteral("welcomeTitle"))->text(),
                  "Welcome to Brindlecourt!");
        EXPECT_TRUE(welcome->findChild<shell::AppLogo *>());
        const QString text = welcome->findChild<QLabel *>(QStringLiteral("welcomeText"))->text();
        EXPECT_EQ(text, demoWelcomeText(hasCamera));
        EXPECT_EQ(text.contains("since we can see your device has a camera"), hasCamera);
        EXPECT_TRUE(text.endsWith(hasCamera ? "try that instead.\n\nFree to try, no sign-up, and "
                                              "nothing you enter here is saved."
                                            : "in action.\n\nFree to try, no sign-up, and nothing "
                                              "you enter here is saved."));
        // The dialog may be deleted when it closes. The guarded pointer then turns null, and the
        // wait below takes that as closed.
        QPointer<shell::AppDialog> open = welcome;
        for (QPushButton *b : welcome->findChildren<QPushButton *>())
            if (b->text() == "Let's go")
                QTest::mouseClick(b, Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return !open || !open->isVisible(); }));
        delete screen;
        // Leaves the check open again, so that the next round starts with an undecided screen.
        camera.reset();
    }
    // A screen that is gone when the check ends shows nothing.
    DemoScreen *gone = openDemo();
    bool greeted = false;
    // No context object is given, because the screen is about to be deleted. The connection ends
    // with its sender, and greeted outlives both.
    QObject::connect(gone, &DemoScreen::welcomeShown, [&] { greeted = true; });
    // Deleted while its check is still waiting; the answer that follows lets that check run to its
    // end with no screen left to greet.
    delete gone;
    camera = true;
    QTest::qWait(30);
    EXPECT_FALSE(greeted);
}

TEST_F(DemoHosts, FinishingWithNoneEnteredShowsEmptyPreviewsAndSignUpLeaves)
{
    camera = false;
    DemoScreen *screen = openDemo();
    // Unlike the wizard, this host lets a visitor finish with nothing entered.
    ASSERT_TRUE(screen->finishButton()->isEnabled());
    EXPECT_EQ(screen->finishButton()->text(),
              "Finish entering receipts - progress to completed spreadsheet");
    QTest::mouseClick(screen->finishButton(), Qt::LeftButton);
    ASSERT_TRUE(screen->finished());
    DemoResultsPage *results = screen->resultsPage();
    ASSERT_TRUE(results);
    ASSERT_TRUE(waitUntil([&] { return results->isVisible(); }));
    EXPECT_FALSE(shown(screen->strip()));
    // Finishing removes the step, so step() is null from here on and the results page takes its
    // place.
    EXPECT_FALSE(screen->step());
    auto *sheet = results->findChild<ExampleSpreadsheetCard *>();
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(results->cashbookCard()->isVisible());
    EXPECT_EQ(results->findChild<QLabel *>(QStringLiteral("resultsHeading"))->text(),
              "Here's what you get");
    QTest::mouseClick(results->getStartedButton(), Qt::LeftButton);
    QTest::mouseClick(screen->findChild<QToolButton *>(QStringLiteral("demoBarAction")),
                      Qt::LeftButton);
    // Two entries, one from the results page's button and one from the action in the bar; both
    // lead to sign-in.
    EXPECT_EQ(visited, (QStringList{"/sign-in", "/sign-in"}));
}

TEST_F(DemoHosts, FourEnteredReplaceTheStepTheSkipAndThePhotoButtonsOnBothHosts)
{
    // Set before the hosts open, so neither check has to wait.
    camera = true;
    DemoScreen *screen = openDemo();
    OnboardingDemoStep *wizard = openStep();
    // The element type is spelled out because the two pointers differ in type and share only their
    // base class.
    for (DemoHost *host : std::initializer_list<DemoHost *>{screen, wizard}) {
        ASSERT_TRUE(waitUntil([&] { return shown(host->cameraButton()); }));
        // The type asked for alternates, beginning with an expense.
        const DemoReceiptType kinds[] = {DemoReceiptType::expense, DemoReceiptType::income,
                                         DemoReceiptType::expense, DemoReceiptType::income};
        for (int i = 0; i < 4; ++i) {
            ASSERT_TRUE(shown(host->skipButton())) << i;
            // Fetched again in each round, since the step may change after a save. The receipt
            // number counts from one: with i at 0 it is 1, and the fourth save is the last one
            // taken.
            ASSERT_TRUE(host->step());
            EXPECT_EQ(host->step()->inputs().receiptNumber, i + 1);
            EXPECT_EQ(host->step()->inputs().nextType(), kinds[i]);
            save(host, result(kinds[i], QStringLiteral("R") + QString::number(i), 10 + i));
        }
        EXPECT_EQ(host->entered().size(), 4);
        EXPECT_FALSE(host->step());
        EXPECT_FALSE(shown(host->skipButton()));
        EXPECT_FALSE(shown(host->importButton()));
        EXPECT_FALSE(shown(host->cameraButton()));
        ASSERT_TRUE(shown(host->limitCard()));
        EXPECT_TRUE(shown(host->finishButton()));
        EXPECT_TRUE(host->finishButton()->isEnabled());
        // The page keeps its fixed gaps: nothing above the finish grows into the room the step
        // left.
        QApplication::processEvents();
        auto *heading = host->findChild<QLabel *>(QStringLiteral("entryHeading"));
        ASSERT_TRUE(heading);
        // Compares the height with what the text needs at its present width; the extra pixel
        // allows for rounding. A label stretched into the free room would be taller.
        EXPECT_LE(heading->height(), heading->heightForWidth(heading->width()) + 1);
        QWidget *card = host->limitCard();
        EXPECT_LE(card->height(), card->layout()->totalHeightForWidth(card->width()) + 1);
        host->skipReceipt(); // no step: nothing happens
    }
    EXPECT_EQ(screen->limitCard()->findChild<QLabel *>()->text(),
              "You've added the maximum of 4 example receipts — finish below to see the result.");
    EXPECT_EQ(wizard->limitCard()->findChild<QLabel *>()->text(),
              "You've added the maximum of 4 example receipts — finish below to see your "
              "example Dashboard.");
}

TEST_F(DemoHosts, StartOverBringsBackAllSeventeenRowsInTableOrder)
{
    camera = false;
    DemoScreen *screen = openDemo(500);
    // The first pick takes one row out, 17 less 1. The skip below uses up that sample and draws
    // another, which leaves 15.
    ASSERT_TRUE(waitUntil([&] { return screen->remaining().size() == 16; })); // the first pick
    QTest::mouseClick(screen->skipButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return screen->remaining().size() == 15; }));
    save(screen, result(DemoReceiptType::expense, QStringLiteral("Fuel Stop"), 44.35));
    // At 500 the width alone gives the full scroll, so this press chooses side by side. That is
    // what lets the check after the restart tell a kept choice from the width's default.
    QTest::mouseClick(screen->layoutToggle(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return screen->layoutChoice().has_value(); }));
    QTest::mouseClick(screen->finishButton(), Qt::LeftButton);
    ASSERT_TRUE(screen->resultsPage());
    EXPECT_EQ(screen->resultsPage()->findChild<ExampleSpreadsheetCard *>()->table()->rowCount(),
              1 + 1); // the heading and the one receipt

    QTest::mouseClick(screen->resultsPage()->startOverButton(), Qt::LeftButton);
    // Delivers what is already queued without running the event loop. A longer wait could let the
    // new step take its first sample, and the full table would no longer be there to compare.
    QCoreApplication::sendPostedEvents(); // the queued press, before the new step's first pick
    EXPECT_FALSE(screen->finished());
    EXPECT_TRUE(screen->entered().isEmpty());
    EXPECT_EQ(pathsOf(screen->remaining()), pathsOf(demoReceipts()));
    ASSERT_TRUE(screen->step());
    // The step must be given the restored rows as well; checking the host's list alone would not
    // show that.
    EXPECT_EQ(pathsOf(screen->step()->inputs().pool), pathsOf(demoReceipts()));
    EXPECT_EQ(screen->layoutChoice(), ReceiptLayoutMode::sideBySide); // kept
    EXPECT_TRUE(shown(screen->skipButton()));
}

TEST_F(DemoHosts, TheWizardsFinishWaitsForAReceiptAndForTheBuild)
{
    camera = false;
    OnboardingDemoStep *step = openStep();
    QPushButton *finish = step->finishButton();
    EXPECT_EQ(finish->text(), "See your example Dashboard");
    EXPECT_FALSE(finish->isEnabled());
    // A press on a disabled button does nothing, so the list must stay empty.
    QTest::mouseClick(finish, Qt::LeftButton);
    EXPECT_TRUE(finished.isEmpty());
    save(step, result(DemoReceiptType::expense, QStringLiteral("Fuel Stop"), 44.35));
    EXPECT_TRUE(finish->isEnabled());

    // A receipt is already entered, so it is the build alone that disables the button here. The
    // spinner takes the place of its text.
    step->setBuilding(true);
    EXPECT_FALSE(finish->isEnabled());
    EXPECT_TRUE(finish->text().isEmpty());
    auto *spinner = finish->findChild<shell::ProgressSpinner *>();
    ASSERT_TRUE(spinner);
    EXPECT_TRUE(spinner->isVisible());
    EXPECT_EQ(spinner->side(), 20);
    QTest::mouseClick(finish, Qt::LeftButton);
    EXPECT_TRUE(finished.isEmpty());

    step->setBuilding(false);
    EXPECT_FALSE(spinner->isVisible());
    QTest::mouseClick(finish, Qt::LeftButton);
    // The list is handed over through a coroutine, so the test waits for it and does not expect it
    // straight after the press.
    ASSERT_TRUE(waitUntil([&] { return !finished.isEmpty(); }));
    ASSERT_EQ(finished.front().size(), 1);
    EXPECT_EQ(finished.front().front().merchant, "Fuel Stop");

    QTest::mouseClick(step->findChild<QToolButton *>(QStringLiteral("demoBarAction")),
                      Qt::LeftButton);
    // The same bar action that leads to sign-in on the other host calls the skip callback here.
    EXPECT_EQ(skipped, 1);
    EXPECT_EQ(step->findChild<QLabel *>(QStringLiteral("demoTitle"))->text(),
              "Try a 2 minute demo");
}

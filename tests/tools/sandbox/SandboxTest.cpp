// The sandbox as a newcomer meets it: sign in with the test account, set up a project through the
// wizard, save one of the waiting receipts, see it on the dashboard; then the next start shows
// the same row, and a start with --reset begins again.

#include <Sandbox.h>

#include <approot/routing/AppRoot.h>
#include <fakegoogle/FakeGoogleServer.h>
#include <home/dashboard/DashboardScreen.h>
#include <home/screen/HomeScreen.h>
#include <onboarding/OnboardingScreen.h>
#include <onboarding/ScrollEdgeArrows.h>
#include <onboarding/SetupAnswerSteps.h>
#include <review/form/ReceiptForm.h>
#include <review/form/ReceiptFormControllers.h>
#include <review/form/ReceiptFormModel.h>
#include <review/process/ProcessReceiptScreen.h>
#include <shell/RegionConfigProvider.h>
#include <shell/ReceiptDateText.h>
#include <shell/widgets/Dialogs.h>
#include <testsupport/RunTask.h>

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QJsonObject>
#include <QComboBox>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <chrono>

using testsupport::waitUntil;

namespace {

// For steps that may outlast waitUntil's default of 10 seconds; at() uses it unless told
// otherwise.
constexpr std::chrono::seconds kLong{60};

// Drives a Sandbox through its own window with synthetic clicks and keys. The temporary folder
// lives as long as the fixture, so a second start() within one test finds the state the first one
// saved there.
class SandboxFlow : public ::testing::Test
{
protected:
    SandboxFlow()
    {
        // Read before keepDeviceFilesIn runs, so the destructor has the values from before that
        // call to put back.
        for (const char *name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                                 "XDG_STATE_HOME"})
            saved.append({name, qgetenv(name)});
        sandbox::keepDeviceFilesIn(folder.path());
    }
    ~SandboxFlow() override
    {
        // The sandbox goes first, while the environment it was started in still holds and its
        // folder still exists.
        box.reset();
        for (const auto &[name, value] : saved)
            qputenv(name, value);
    }

    void start(bool reset = false)
    {
        // Destroys the old sandbox before the new one is built. The assignment below would
        // otherwise construct the second while the first was still alive, both on the same state
        // folder.
        box.reset();
        sandbox::Options options;
        options.stateFolder = folder.path() + QStringLiteral("/state");
        options.reset = reset;
        // Two photos, because the test saves one receipt and then expects the screen to move on to
        // another.
        options.samplePhotos = sandbox::defaultSamplePhotos(2);
        box = std::make_unique<sandbox::Sandbox>(options);
        box->window()->resize(1280, 800);
        box->window()->show();
    }
    QString location() const { return box->root()->router().location(); }
    // Looked up at each call, since navigation changes the router's current widget; a pointer kept
    // from before a route change may be stale.
    QWidget *page() const { return box->root()->router().view()->currentWidget(); }
    // Waits for the route, as navigation ends some event-loop turns after the click that caused
    // it. False means the limit passed on another route.
    bool at(const QString &where, std::chrono::milliseconds limit = kLong)
    {
        return waitUntil([&] { return location() == where; }, limit);
    }
    static bool click(QWidget *widget)
    {
        // Waiting runs the event loop, in which a page may rebuild itself and delete the widget.
        // The QPointer then turns null, which ends the wait early and makes the click fail instead
        // of touching a deleted object.
        QPointer<QWidget> control(widget);
        if (!control || !waitUntil([&] { return !control || (control->isVisible() && control->isEnabled()); }))
            return false;
        // Gives pending events 20 ms to run before the click. The widget can vanish here as well,
        // hence the second check. A true result says that the click was sent, not that it had its
        // effect.
        QTest::qWait(20);
        if (!control)
            return false;
        QTest::mouseClick(control, Qt::LeftButton);
        return true;
    }
    // The page's button of that name, found again when the page rebuilds itself meanwhile.
    bool clickNamed(const char *objectName)
    {
        // Each try searches the current page afresh, so a button deleted while click() waited is
        // replaced by its successor. A button that isn't found fails its try at once, without
        // waiting.
        for (int tries = 0; tries < 5; ++tries)
            if (click(page()->findChild<QPushButton *>(QString::fromLatin1(objectName))))
                return true;
        return false;
    }
    // Waits for a visible dialog and presses the button with exactly this text. An empty
    // objectName accepts any visible dialog; if several match, the last one in allWidgets() is
    // taken.
    bool answer(const QString &objectName, const QString &button)
    {
        QDialog *open = nullptr;
        if (!waitUntil([&] {
                for (QWidget *w : QApplication::allWidgets())
                    if (auto *d = qobject_cast<QDialog *>(w))
                        if (d->isVisible() && (objectName.isEmpty() || d->objectName() == objectName))
                            open = d;
                return open != nullptr;
            })) {
            // On a time-out, reports the name and texts of the dialogs that are open instead, so
            // an unexpected message can be read in the test's output.
            for (QWidget *w : QApplication::allWidgets())
                if (auto *d = qobject_cast<QDialog *>(w); d && d->isVisible())
                    ADD_FAILURE() << "open: " << qPrintable(d->objectName()) << " "
                                  << qPrintable(textsOn(d).join(" | "));
            return false;
        }
        QTest::qWait(20);
        for (QPushButton *b : open->findChildren<QPushButton *>())
            if (b->text() == button)
                return click(b);
        return false;
    }
    // Moves the wizard on by one step and waits for the title of the step that follows. An empty
    // title skips that last wait, which Finish needs because it leaves the wizard.
    static bool nextStep(onboarding::OnboardingScreen *wizard, const QString &title)
    {
        // A shared_ptr copy, so the state stays valid for the waits below whatever happens to the
        // wizard.
        const std::shared_ptr<onboarding::OnboardingState> state = wizard->state();
        // Ends as soon as the step is ready or its frame shows the down arrow, which means there
        // is more to scroll to. The result is not used; the wait for stepReady below decides.
        waitUntil([&] {
            return state->stepReady || (wizard->stepFrame() && wizard->stepFrame()->showDown());
        });
        // A step that is not ready yet is scrolled to its end, as a user would do to read it, and
        // is then expected to become ready.
        if (!state->stepReady)
            wizard->stepFrame()->controller()->setValue(wizard->stepFrame()->controller()->maximum());
        if (!waitUntil([&] { return state->stepReady; }) || !click(wizard->nextButton()))
            return false;
        return title.isEmpty() || waitUntil([&] { return wizard->title()->text() == title; });
    }
    // Returns null while no visible tile has this label; click() takes null as a failure, so the
    // result can be passed straight on.
    home::HomeTile *tile(const QString &label) const
    {
        for (auto *t : page()->findChildren<home::HomeTile *>())
            if (t->label() == label && t->isVisible())
                return t;
        return nullptr;
    }
    // Every text the page shows: its labels and the cells of its tables.
    static QStringList textsOn(QWidget *page)
    {
        QStringList texts;
        for (QLabel *label : page->findChildren<QLabel *>())
            if (label->isVisible())
                texts.append(label->text());
        for (QAbstractItemView *view : page->findChildren<QAbstractItemView *>()) {
            // Cells are read from the model and not from the screen, so rows scrolled out of view
            // count too. A view without a model adds nothing.
            const QAbstractItemModel *model = view->model();
            for (int r = 0; model && r < model->rowCount(); ++r)
                for (int c = 0; c < model->columnCount(); ++c)
                    texts.append(model->index(r, c).data().toString());
        }
        return texts;
    }
    // Opens the dashboard from the home page and waits until the text appears on the current
    // month's tab. Call it with the home page showing, as the tile is looked for there.
    bool dashboardShows(const QString &text)
    {
        bool opened = false;
        // The tile is looked up again for each try, in case the home page rebuilds itself during
        // the click.
        for (int tries = 0; tries < 5 && !opened; ++tries)
            opened = click(tile(QStringLiteral("Dashboard and Cashbook")));
        if (!opened)
            return false;
        home::DashboardScreen *dashboard = nullptr;
        // The dashboard may be the page itself or lie somewhere inside it. The predicate stores
        // what it finds, so the pointer is set once the wait succeeds.
        if (!waitUntil([&] { return (dashboard = page()->findChild<home::DashboardScreen *>()) ||
                                    (dashboard = qobject_cast<home::DashboardScreen *>(page())); }))
            return false;
        // This month's tab, chosen again whenever the dashboard rebuilds itself as its loads end.
        const QString month = QLocale(QLocale::English).monthName(QDate::currentDate().month());
        return waitUntil(
            [&] {
                // The predicate acts as well as tests: at each poll it goes back to the month's
                // tab if a rebuild has left it, then reads the texts. The receipt is dated today,
                // so its row belongs on that tab.
                if (dashboard->selectedTab() != month)
                    dashboard->selectTab(month);
                return textsOn(dashboard).join('\n').contains(text);
            },
            kLong);
    }

    // Declared before box, so it is destroyed after it and the sandbox never outlives its folder.
    QTemporaryDir folder;
    // The names point to string literals, so keeping bare pointers is enough.
    QList<QPair<const char *, QByteArray>> saved;
    std::unique_ptr<sandbox::Sandbox> box;
};

// One long test, because each stage builds on the state the previous one left: the receipt saved
// in the first run is what the second must show and what the reset must remove. The ASSERT checks
// stop it at the first stage that fails.
TEST_F(SandboxFlow, SignInSetUpSaveAReceiptAndFindItAgainAfterARestart)
{
    start();
    EXPECT_TRUE(box->window()->windowTitle().contains("Sandbox"));
    auto *banner = box->window()->findChild<QLabel *>("sandboxBanner");
    ASSERT_TRUE(banner);
    EXPECT_TRUE(banner->text().contains("Sandbox")) << qPrintable(banner->text());
    EXPECT_TRUE(banner->text().contains("nothing reaches Google")) << qPrintable(banner->text());

    // Sign in: the test account's consent page answers by itself.
    ASSERT_TRUE(at("/sign-in")) << qPrintable(location());
    ASSERT_TRUE(click(page()->findChild<QPushButton *>("signInButton")));
    ASSERT_TRUE(at("/onboarding")) << qPrintable(location());

    // The wizard, to Finish, in a new folder of the test account's Drive.
    auto *wizard = qobject_cast<onboarding::OnboardingScreen *>(page());
    ASSERT_TRUE(wizard);
    ASSERT_TRUE(click(wizard->findChild<QPushButton *>("demoSkip")));
    ASSERT_TRUE(waitUntil([&] { return wizard->title() != nullptr; }));
    ASSERT_TRUE(click(wizard->findChild<QPushButton *>("createFolderButton")));
    QLineEdit *name = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (name = box->window()->findChild<QLineEdit *>("folderName")) &&
                                       name->isVisible(); }));
    QTest::keyClicks(name, QStringLiteral("Sandbox Books"));
    ASSERT_TRUE(answer("newFolderDialog", "Create"));
    // The folder is created asynchronously after the dialog is answered, so the choice is awaited
    // before moving on.
    ASSERT_TRUE(waitUntil([&] { return wizard->state()->chosenFolder.has_value(); }));
    ASSERT_TRUE(nextStep(wizard, "Currency & date format"));
    QTest::keyClicks(wizard->findChild<QLineEdit *>("businessNameField"), QStringLiteral("Sam's Shop"));
    ASSERT_TRUE(nextStep(wizard, "Categories"));
    ASSERT_TRUE(nextStep(wizard, "Business %"));
    ASSERT_TRUE(nextStep(wizard, "Tax"));
    auto *tax = wizard->findChild<onboarding::TaxStep *>();
    // The Down key moves the selection one entry along, and the rate is typed after that choice.
    tax->choice()->setFocus();
    QTest::keyClick(tax->choice(), Qt::Key_Down);
    QTest::keyClicks(tax->rateField(), QStringLiteral("10 %"));
    ASSERT_TRUE(nextStep(wizard, "Import Receipts by Email"));
    ASSERT_TRUE(nextStep(wizard, "Review"));
    ASSERT_EQ(wizard->nextButton()->text(), "Finish");
    // No title follows Finish; the route check after it shows that the wizard has ended.
    ASSERT_TRUE(nextStep(wizard, QString()));
    ASSERT_TRUE(at("/")) << qPrintable(location());

    // The sample receipts wait in the new project's inbox; the first is read and saved.
    ASSERT_TRUE(clickNamed("inputReceiptsButton"));
    review::ProcessReceiptScreen *screen = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (screen = qobject_cast<review::ProcessReceiptScreen *>(page())); },
                          kLong));
    ASSERT_TRUE(waitUntil([&] { return screen->form() && screen->form()->saveButton()->isVisible(); },
                          kLong));
    // The date must be typed in the format the project was set up with, so the format is read from
    // the running app instead of being fixed here.
    const shell::RegionConfig region =
        box->container().read(shell::regionConfigProvider).value().value();
    review::ReceiptFormControllers *c = screen->state().controllers();
    c->date()->setText(shell::formatDateCellText(QDate::currentDate(), region.dateFormatPreference));
    c->merchant()->setText(QStringLiteral("Riverside Fuel"));
    c->items()->setText(QStringLiteral("Sandbox test fuel"));
    c->total()->setText(QStringLiteral("12.34"));
    c->setCategory(QStringLiteral("Fuel"));
    // Checked before the click, so a field the form rejects fails here and not later as a missing
    // dialog.
    ASSERT_FALSE(screen->form()->model()->errorText());
    ASSERT_TRUE(click(screen->form()->saveButton()));
    ASSERT_TRUE(answer("savedDialog", "Continue"));
    // One left: the screen moves on to it; back home from there.
    ASSERT_TRUE(waitUntil([&] { return box->google().drive().filesNamed("receipt_02.png").size() == 1; }));
    ASSERT_TRUE(click(screen->findChild<QToolButton *>("homeButton")));
    ASSERT_TRUE(at("/")) << qPrintable(location());
    // dashboardShows() does not wait for the tile: with none there, its five tries would fail at
    // once. So the tile is awaited first.
    ASSERT_TRUE(waitUntil([&] { return tile(QStringLiteral("Dashboard and Cashbook")) != nullptr; }));
    EXPECT_TRUE(dashboardShows("Sandbox test fuel"));

    // The next start goes on: still signed in, the same project, the same row.
    box->save();
    // Builds a new sandbox on the same folder, so what it shows has come from the saved state and
    // not from memory.
    start();
    ASSERT_TRUE(at("/")) << qPrintable(location());
    ASSERT_TRUE(waitUntil([&] { return tile(QStringLiteral("Dashboard and Cashbook")) != nullptr; }));
    EXPECT_TRUE(dashboardShows("Sandbox test fuel"));

    // And --reset starts clean.
    start(true);
    ASSERT_TRUE(at("/sign-in")) << qPrintable(location());
    // The folder made in the wizard is gone from the fake Drive too, so the reset reaches further
    // than the sign-in.
    EXPECT_TRUE(box->google().drive().filesNamed("Sandbox Books").isEmpty());
}

// What the sandbox keeps between runs: the fake Drive and Sheets as JSON, every field put back.
TEST(SandboxState, TheFakeGoogleStoresComeBackWholeFromTheirJson)
{
    fakegoogle::FakeGoogleServer first;
    fakegoogle::FakeDrive &drive = first.drive();
    const QString folder = drive.addFolder(QStringLiteral("Books"), drive.rootFolderId());
    fakegoogle::FakeDriveFile photo;
    photo.name = QStringLiteral("receipt.png");
    photo.mimeType = QStringLiteral("image/png");
    photo.parents = {folder};
    photo.content = QByteArray::fromHex("89504e470d0a1a0a0000ff01"); // binary, with NULs
    photo.appProperties.insert(QStringLiteral("kqrpRoot"), QStringLiteral("true"));
    photo.trashed = true;
    photo.modifiedTime = QDateTime(QDate(2025, 3, 1), QTime(9, 30, 0, 250), Qt::UTC);
    photo.permissions.append({QStringLiteral("anyoneWithLink"), QStringLiteral("anyone"),
                              QStringLiteral("reader")});
    const QString photoId = drive.addFile(photo);
    const QString book = first.sheets().addSpreadsheet(QStringLiteral("Cashbook"), {"2025", "Invoices"});
    fakegoogle::FakeSheet *tab = first.sheets().sheet(book, QStringLiteral("2025"));
    // The cells cover different kinds of input: plain text, a date, a number, a formula and a
    // boolean.
    tab->setCell(0, 0, fakegoogle::parseUserEntered(QStringLiteral("Date")));
    tab->setCell(1, 0, fakegoogle::parseUserEntered(QStringLiteral("1/3/2025")));
    tab->setCell(1, 1, fakegoogle::parseUserEntered(12.5));
    tab->setCell(1, 2, fakegoogle::parseUserEntered(QStringLiteral("=SUM(B2:B9)")));
    tab->setCell(1, 3, fakegoogle::parseUserEntered(true));
    tab->protectedRanges.append({7, QStringLiteral("header"), 0, 1, -1, -1, true});
    tab->hiddenColumns.insert(29);
    tab->columnWidths.insert(0, 120);
    tab->rowHeights.insert(0, 30);
    tab->hideGridlines = true;
    tab->rowCount = 1200;
    first.sheets().spreadsheet(book)->formatting.append(
        QJsonObject{{QStringLiteral("repeatCell"), QJsonObject{}}});

    const QJsonObject saved = first.saveState();
    fakegoogle::FakeGoogleServer second;
    second.loadState(saved);
    // Saving the loaded copy again compares the whole state at once: a field that was saved but
    // not loaded back shows as a difference.
    EXPECT_EQ(second.saveState(), saved);
    ASSERT_TRUE(second.drive().file(photoId));
    EXPECT_EQ(second.drive().file(photoId)->content, photo.content);
    // cell() counts rows and columns from 1 and setCell() from 0, so (2, 2) here is the 12.5
    // written at (1, 1).
    EXPECT_EQ(second.sheets().cell(book, QStringLiteral("2025"), 2, 2).number, 12.5);
    // New ids go on from where the first run stopped.
    EXPECT_EQ(second.drive().newId(), first.drive().newId());
}

} // namespace

// The folder step over the fake Google server with the real dialogs: an empty folder, a folder
// used before, a project with and without stored settings, "Create a new project?" over a
// project, a failing search, nobody signed in, two projects in one Drive, and the new-folder
// dialog.

#include "WizardFixture.h"

#include <QLineEdit>

using namespace wizardtest;
using testsupport::runTask;
using testsupport::waitUntil;

namespace {

// Drives the wizard's folder step from the outside and checks what a pick leaves behind. A test
// opens the wizard, picks a folder, then reads the shared `state`, the picker widget and the fake
// server's files. When no question is expected, `pick` does the whole job. When a dialog has to be
// answered, `startPick` returns a task, the test answers the dialog, and only then does `runTask`
// carry the task to its end. An accepted project shortens the step list, while a declined or
// failed pick leaves `chosenFolder` empty.
class FolderStep : public WizardFixture
{
protected:
    void SetUp() override
    {
        WizardFixture::SetUp();
        // `empty` holds the folder's id, not its name. The tests compare it with `PickedFolder`
        // and with the parents of files on the server.
        empty = emptyFolder(QStringLiteral("Fresh"));
    }
    // The new-project wizard on its folder step.
    void openFirstRun()
    {
        // With both flags false a demo stands before the folder step and has to be skipped. The
        // tests that pass true first pick a folder straight away.
        open(false, false);
        skipDemo();
    }
    // Looks at direct parents only, and counts instead of answering yes or no, so that a second
    // folder of the same name would show up as 2.
    int referenceListFoldersIn(const QString &parent)
    {
        int n = 0;
        for (const fakegoogle::FakeDriveFile &f : server.drive().files())
            n += f.name == QLatin1String("Reference Lists") && f.parents.contains(parent);
        return n;
    }
    QString empty;
};

} // namespace

TEST_F(FolderStep, AnEmptyFolderIsTakenWithoutAQuestion)
{
    openFirstRun();
    pick(empty, QStringLiteral("Fresh"));
    EXPECT_EQ(openDialog(), nullptr);
    EXPECT_EQ(state->chosenFolder, (workspace::PickedFolder{empty, "Fresh"}));
    EXPECT_FALSE(state->existingWorkspace);
    EXPECT_FALSE(state->rootSpreadsheetId);
    // Seven is the full step list of a new project. An adopted project cuts it down to the steps
    // it still needs.
    EXPECT_EQ(stepTitles().size(), 7);
    EXPECT_FALSE(picker()->checking());
    EXPECT_EQ(picker()->selected(), (workspace::PickedFolder{empty, "Fresh"}));
    // Nothing was made in it.
    EXPECT_EQ(referenceListFoldersIn(empty), 0);
}

TEST_F(FolderStep, AFolderUsedBeforeAsksAndTakesItOnlyWhenContinued)
{
    // The question comes from this record of used folders, not from what the folder holds: it is
    // still empty on the server.
    used->folders = {empty};
    openFirstRun();
    // The pick cannot end before its dialog is answered, so the task is kept here and finished
    // with `runTask` after the button press.
    auto declined = startPick(empty, QStringLiteral("Fresh"));
    ASSERT_TRUE(waitForDialog());
    EXPECT_EQ(openDialog()->windowTitle(), "You've used this folder before");
    EXPECT_THAT(dialogText().toStdString(),
                ::testing::HasSubstr("This device already set up a Brindlecourt project in "
                                     "\"Fresh\" before."));
    press(QStringLiteral("Choose a different folder"));
    runTask(std::move(declined));
    // Declining must clear both places that hold a choice, the wizard's state and the picker's own
    // selection, or the page and the Next button would disagree.
    EXPECT_FALSE(state->chosenFolder);
    EXPECT_FALSE(picker()->selected());
    ASSERT_TRUE(waitReady());
    EXPECT_FALSE(nextEnabled());

    auto taken = startPick(empty, QStringLiteral("Fresh"));
    press(QStringLiteral("Continue anyway"));
    runTask(std::move(taken));
    EXPECT_EQ(state->chosenFolder, (workspace::PickedFolder{empty, "Fresh"}));
    EXPECT_TRUE(nextEnabled());

    // Closing it any other way declines.
    auto dismissed = startPick(empty, QStringLiteral("Fresh"));
    ASSERT_TRUE(waitForDialog());
    openDialog()->reject();
    runTask(std::move(dismissed));
    // The folder accepted a moment ago is gone too: a declined pick does not fall back to the
    // earlier choice, even when both are the same folder.
    EXPECT_FALSE(state->chosenFolder);
}

TEST_F(FolderStep, NobodySignedInSkipsTheUsedFolderQuestion)
{
    used->folders = {empty};
    // The folder stays in the used list, so the only thing that differs from the test above is the
    // missing user id.
    uid.reset();
    openFirstRun();
    pick(empty, QStringLiteral("Fresh"));
    EXPECT_EQ(openDialog(), nullptr);
    EXPECT_EQ(state->chosenFolder, (workspace::PickedFolder{empty, "Fresh"}));
}

TEST_F(FolderStep, AProjectWithSettingsIsAdoptedOnFirstRunAndPrefillsTheAnswers)
{
    config.currencySymbol = QStringLiteral("NZ$");
    config.dateFormatPreference = shell::DateFormatPreference::yearMonthDay;
    config.financialYearStartMonth = 4;
    config.taxName = QStringLiteral("GST");
    config.defaultTaxRatePercent = 15;
    config.taxInclusive = false;
    const QString project = makeProject(QStringLiteral("Kiwi"), config);
    // `makeProject` points `cashbookId` and `referenceLists` at the project it has just made, so
    // these are Kiwi's ids and no longer those of the fixture's "Oak".
    const QString kiwiCashbook = cashbookId;
    const QString kiwiLists = referenceLists;
    openFirstRun();
    pick(project, QStringLiteral("Kiwi"));
    EXPECT_EQ(openDialog(), nullptr);
    EXPECT_TRUE(state->existingWorkspace);
    EXPECT_EQ(state->rootSpreadsheetId, kiwiCashbook);
    EXPECT_EQ(state->referenceListsSpreadsheetId, kiwiLists);
    ASSERT_TRUE(state->existingRegionConfig);
    EXPECT_EQ(*state->existingRegionConfig, config);
    // Adopting a project leaves its sharing alone, so Finish must not apply the choice on the
    // review page.
    EXPECT_FALSE(state->applySharingChoice);
    // The name comes from the stored settings, not from the folder, which is called "Kiwi".
    EXPECT_EQ(state->businessName, "Oak Bakery");
    EXPECT_EQ(state->currencySymbol, "NZ$");
    EXPECT_EQ(state->dateOrder, shell::DateFormatPreference::yearMonthDay);
    EXPECT_EQ(state->financialYearStartMonth, 4);
    EXPECT_EQ(state->taxName, "GST");
    EXPECT_FALSE(state->taxInclusive);
    EXPECT_EQ(state->taxRatePercent, 15);
    // The steps shrink at once to the review, whose button finishes.
    EXPECT_EQ(stepTitles(), QStringList{"Review"});
    EXPECT_EQ(title(), "Review");
    ASSERT_TRUE(waitReady());
    EXPECT_EQ(screen->nextButton()->text(), "Finish");
    EXPECT_TRUE(nextEnabled());
}

TEST_F(FolderStep, AProjectWithoutSettingsOrReferenceListsAsksTheRest)
{
    const QString project = makeProject(QStringLiteral("Bare"), shell::RegionConfig{});
    const QString bareCashbook = cashbookId;
    // No settings anywhere, and no "Reference Lists" folder: the check makes the folder.
    QStringList gone{referenceLists};
    // The ids are gathered first and removed afterwards, so that nothing is deleted while the file
    // list is being walked.
    for (const fakegoogle::FakeDriveFile &f : server.drive().files())
        if (f.name == QLatin1String("Reference Lists") && f.parents.contains(project))
            gone.append(f.id);
    for (const QString &id : gone)
        server.drive().remove(id);
    openFirstRun();
    pick(project, QStringLiteral("Bare"));
    EXPECT_TRUE(state->existingWorkspace);
    EXPECT_FALSE(state->existingRegionConfig);
    EXPECT_EQ(state->rootSpreadsheetId, bareCashbook);
    // Without a spreadsheet of its own for the reference lists, the project uses the cashbook for
    // them, so both fields carry the same id.
    EXPECT_EQ(state->referenceListsSpreadsheetId, bareCashbook);
    EXPECT_EQ(referenceListFoldersIn(project), 1);
    // Only the questions that stored settings would have answered come back, in front of the
    // review. With settings present the list is just "Review".
    EXPECT_EQ(stepTitles(), (QStringList{"Currency & date format", "Tax", "Review"}));
    EXPECT_EQ(state->businessName, "");
}

TEST_F(FolderStep, TheCheckReadsOnlyTheChosenProjectsSettings)
{
    // "Oak" (the fixture's) has settings; "Twin" has its own Reference Lists without any.
    shell::RegionConfig none;
    const QString twin = makeProject(QStringLiteral("Twin"), none);
    // `referenceLists` is Twin's spreadsheet by now. The keys are taken off by hand so that Twin
    // surely has no settings, whatever `makeProject` stored for a default config.
    server.drive().file(referenceLists)->appProperties.remove(QStringLiteral("kqrpBizName"));
    server.drive().file(referenceLists)->appProperties.remove(QStringLiteral("kqrpDateFormat"));
    server.drive().file(referenceLists)->appProperties.remove(QStringLiteral("kqrpFyStartMonth"));
    const QString twinLists = referenceLists;
    openFirstRun();
    pick(twin, QStringLiteral("Twin"));
    EXPECT_EQ(state->referenceListsSpreadsheetId, twinLists);
    // The other project's settings were neither read into the wizard nor copied over.
    EXPECT_FALSE(state->existingRegionConfig);
    // The key was removed above, so finding it again would mean that the pick had written a
    // business name into Twin.
    EXPECT_FALSE(server.drive().file(twinLists)->appProperties.contains(
        QStringLiteral("kqrpBizName")));
}

TEST_F(FolderStep, CreatingANewProjectOverOneAsksFirst)
{
    // The second flag decides whether an existing project raises a question: here it is true and
    // the dialog opens, while `open(true, false)` on the same folder adopts it silently.
    open(true, true);
    auto declined = startPick(root, QStringLiteral("Oak"));
    ASSERT_TRUE(waitForDialog());
    EXPECT_EQ(openDialog()->windowTitle(), "Project already exists here");
    EXPECT_THAT(dialogText().toStdString(),
                ::testing::HasSubstr("\"Oak\" already has a project set up in it."));
    press(QStringLiteral("Choose a different folder"));
    runTask(std::move(declined));
    EXPECT_FALSE(state->chosenFolder);
    EXPECT_FALSE(state->existingWorkspace);
    // A declined project must not shrink the steps, as the user is still setting up a new one.
    EXPECT_EQ(stepTitles().size(), 7);

    auto taken = startPick(root, QStringLiteral("Oak"));
    press(QStringLiteral("Switch to it"));
    runTask(std::move(taken));
    EXPECT_TRUE(state->existingWorkspace);
    EXPECT_EQ(state->chosenFolder, (workspace::PickedFolder{root, "Oak"}));
    EXPECT_EQ(stepTitles(), QStringList{"Review"});
}

TEST_F(FolderStep, SwitchingToAProjectAsksNothing)
{
    open(true, false);
    pick(root, QStringLiteral("Oak"));
    EXPECT_EQ(openDialog(), nullptr);
    EXPECT_TRUE(state->existingWorkspace);
}

TEST_F(FolderStep, AFailingSearchShowsOnThePageAndLeavesNoChoice)
{
    openFirstRun();
    pick(empty, QStringLiteral("Fresh"));
    // A good pick comes first, so that the empty choice after the fault proves that a failing
    // search clears the old folder and does not merely fail to set a new one.
    ASSERT_TRUE(state->chosenFolder);
    // The fault is spent by the failing pick: the last pick of this test succeeds without
    // `clearFaults`.
    server.addFault(fakegoogle::Fault{"GET", QStringLiteral("/files"), 1,
                                      std::chrono::milliseconds(0), 500});
    pick(empty, QStringLiteral("Fresh"));
    EXPECT_FALSE(state->chosenFolder);
    ASSERT_TRUE(picker()->error());
    EXPECT_FALSE(picker()->checking());
    auto *shown = picker()->findChild<QLabel *>(QStringLiteral("pickerError"));
    ASSERT_TRUE(shown);
    EXPECT_FALSE(nextEnabled());
    // The user may pick again.
    pick(empty, QStringLiteral("Fresh"));
    EXPECT_TRUE(state->chosenFolder);
    EXPECT_FALSE(picker()->error());
}

TEST_F(FolderStep, TheBrowserPageIsTitledAndItsNewFolderDialogReturnsTextAsTyped)
{
    openFirstRun();
    // This task stays open while the browser page is shown. It is finished only after `useFolder`
    // at the end of the test.
    auto browsing = picker()->browse();
    ASSERT_TRUE(waitUntil([&] { return pushed && pushed->findChild<workspace::DriveFolderBrowser *>(); }));
    auto *pageTitle = pushed->findChild<QLabel *>(QStringLiteral("pageTitle"));
    ASSERT_TRUE(pageTitle);
    EXPECT_EQ(pageTitle->text(), "Choose a Drive folder");
    auto *browser = pushed->findChild<workspace::DriveFolderBrowser *>();
    ASSERT_TRUE(waitUntil([&] { return !browser->loading(); }));

    // The dialog is called directly here, past the browser, to show that it hands back the raw
    // text. Trimming is the browser's work, tested further down.
    auto typed = workspace::showNewFolderDialog(window.get());
    ASSERT_TRUE(waitForDialog());
    EXPECT_EQ(openDialog()->windowTitle(), "New folder");
    auto *field = openDialog()->findChild<QLineEdit *>(QStringLiteral("folderName"));
    EXPECT_EQ(field->text(), "");
    QTest::keyClicks(field, QStringLiteral("  Receipts 2026 "));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(runTask(std::move(typed)), std::optional<QString>("  Receipts 2026 "));

    auto blank = workspace::showNewFolderDialog(window.get());
    press(QStringLiteral("Create"));
    // Create on a blank field gives an empty string, while Escape gives no value at all. Callers
    // can therefore tell a blank name from a cancelled dialog.
    EXPECT_EQ(runTask(std::move(blank)), std::optional<QString>(""));
    auto escaped = workspace::showNewFolderDialog(window.get());
    ASSERT_TRUE(waitForDialog());
    QTest::keyClick(openDialog(), Qt::Key_Escape);
    EXPECT_EQ(runTask(std::move(escaped)), std::nullopt);

    // The browser trims the name and makes nothing for a blank one.
    const int before = server.countOf(QStringLiteral("drive.files.create"));
    auto none = browser->createFolder();
    press(QStringLiteral("Create"));
    runTask(std::move(none));
    EXPECT_EQ(server.countOf(QStringLiteral("drive.files.create")), before);
    auto made = browser->createFolder();
    ASSERT_TRUE(waitForDialog());
    openDialog()->findChild<QLineEdit *>(QStringLiteral("folderName"))->setText(" Jobs ");
    press(QStringLiteral("Create"));
    runTask(std::move(made));
    // After making a folder the browser steps into it, so the last crumb is the new folder and
    // `useFolder` takes that one, under its trimmed name.
    EXPECT_EQ(browser->crumbs().back().name, "Jobs");
    browser->useFolder();
    runTask(std::move(browsing));
    ASSERT_TRUE(waitUntil([&] { return state->chosenFolder.has_value(); }));
    EXPECT_EQ(state->chosenFolder->name, "Jobs");
}

TEST_F(FolderStep, ALostAnswerToCreateNewFolderMakesOneFolder)
{
    openFirstRun();
    fakegoogle::Fault lost;
    lost.method = "POST";
    lost.pathContains = QStringLiteral("drive/v3/files");
    // The server makes the folder but its answer is lost, so the client sees a failure although
    // the folder exists. Simply sending the request again would make a second "Shop Books".
    lost.applyThenDrop = true;
    server.addFault(lost);
    // Pressed again after a failure, as the user would.
    for (int attempt = 0; attempt < 2 && !state->chosenFolder; ++attempt) {
        auto creating = picker()->createNewFolder();
        ASSERT_TRUE(waitForDialog());
        QTest::keyClicks(openDialog()->findChild<QLineEdit *>(QStringLiteral("folderName")),
                         QStringLiteral("Shop Books"));
        press(QStringLiteral("Create"));
        runTask(std::move(creating));
    }
    ASSERT_TRUE(state->chosenFolder.has_value());
    // Counts over the whole Drive instead of one parent, so a stray copy anywhere is caught.
    int made = 0;
    for (const fakegoogle::FakeDriveFile &f : server.drive().files())
        made += f.name == QLatin1String("Shop Books");
    EXPECT_EQ(made, 1);
    EXPECT_EQ(server.drive().file(state->chosenFolder->id)->name, "Shop Books");
}

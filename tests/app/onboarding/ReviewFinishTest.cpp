// The review page (its rows, the example cashbook's months and tabs, the two choices) and
// Finish over the live gateways against the fake Google server: a new project, a write that
// fails and its retry, storage work that outlasts the bound, nobody signed in, a failing share,
// an adopted project and a resume whose load failed, from Settings, and the router leaving.

#include "WizardFixture.h"

#include <onboarding/ExampleCashbook.h>
#include <onboarding/ReviewStep.h>
#include <onboarding/SetupFinish.h>
#include <shell/screens/ErrorPanel.h>
#include <shell/widgets/PressableCard.h>
#include <shell/widgets/TwoOptionToggle.h>

#include <QTableWidget>

using namespace wizardtest;
using onboarding::ExampleRow;
using testsupport::runTask;
using testsupport::waitUntil;

// ---- tables ----

TEST(ReviewRows, OneRowPerCategoryThenTheIncomeRow)
{
    // With no categories only the income row is left, and its merchant carries no "for ..."
    // ending.
    EXPECT_EQ(onboarding::exampleReviewRows({}),
              (QList<ExampleRow>{{{"Merchant", "Example Merchant"},
                                  {"Items", "Example Item"},
                                  {"Income", "640.00"},
                                  {"Quantity", "8 boxes"}}}));
    const QList<ExampleRow> rows = onboarding::exampleReviewRows({"Fuel", "Tools", "Rates"});
    ASSERT_EQ(rows.size(), 4);
    // The example amounts rise by 45 from row to row: 60, 105, 150. Each category row fills only
    // its own category's column.
    EXPECT_EQ(rows[0], (ExampleRow{{"Merchant", "Example Merchant for Fuel"},
                                   {"Items", "Example Item"},
                                   {"Fuel", "60.00"}}));
    EXPECT_EQ(rows[1].value("Tools"), "105.00");
    EXPECT_EQ(rows[2].value("Rates"), "150.00");
    EXPECT_FALSE(rows[2].contains("Fuel"));
    EXPECT_EQ(rows[3].value("Income"), "640.00");
}

TEST(ReviewRows, MonthLabelsFollowTheStartMonth)
{
    const struct
    {
        // The start month counts from 1, and the labels wrap round after December: with 7, "Jul"
        // comes first and "Jan" is seventh.
        int start;
        QStringList labels;
    } cases[] = {
        {1, {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"}},
        {7, {"Jul", "Aug", "Sep", "Oct", "Nov", "Dec", "Jan", "Feb", "Mar", "Apr", "May", "Jun"}},
        {12, {"Dec", "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(onboarding::exampleCashbookMonthLabels(c.start), c.labels) << c.start;
}

TEST(ReviewRows, TheSevenSummaryTexts)
{
    onboarding::ReviewStepInputs in;
    in.businessName = QStringLiteral("  Oak Joinery");
    in.folderName = QStringLiteral("Joinery Books");
    in.currencySymbol = QStringLiteral("A$");
    in.dateOrder = shell::DateFormatPreference::monthDayYear;
    in.categories = {"Fuel"};
    // The order of the texts is name, folder, currency, date order, categories, business use, tax.
    // The name keeps its leading spaces here; it is trimmed only when it is stored.
    EXPECT_EQ(onboarding::reviewSummaryTexts(in),
              (QStringList{"  Oak Joinery", "Joinery Books", "Australian Dollar (A$)",
                           "monthDayYear", "1 category", "No business % set yet",
                           "No tax tracking"}));

    const struct
    {
        QStringList categories;
        onboarding::BusinessUseMap percent;
        // An empty tax name means no tax tracking, whatever the rate says: the last case has a
        // rate of 10 and still shows "No tax tracking".
        QString taxName;
        // Whole rates print without decimals and others with two, so 10 becomes "10%" and 12.5
        // becomes "12.50%".
        double rate;
        bool inclusive;
        // A symbol that the table does not know shows as the default, "US Dollar ($)".
        QString symbol;
        QStringList expected; // currency, categories, business %, tax
    } cases[] = {
        {{}, {}, "GST", 10, true, "$",
         {"US Dollar ($)", "0 categories", "No business % set yet", "GST • 10% • inclusive"}},
        {{"Fuel", "Tools"}, {{"Fuel", 50}}, "VAT", 12.5, false, "no such symbol",
         {"US Dollar ($)", "2 categories", "1 category with a business % set",
          "VAT • 12.50% • exclusive"}},
        {{"Fuel", "Tools"}, {{"Fuel", 50}, {"Tools", 100}}, "", 10, true, "€",
         {"Euro (€)", "2 categories", "2 categories with a business % set", "No tax tracking"}},
    };
    for (const auto &c : cases) {
        in.categories = c.categories;
        in.businessUsePercent = c.percent;
        in.taxName = c.taxName;
        in.taxRatePercent = c.rate;
        in.taxInclusive = c.inclusive;
        in.currencySymbol = c.symbol;
        const QStringList texts = onboarding::reviewSummaryTexts(in);
        // `in` is reused between cases, and the name, folder and date order stay as set above, so
        // only the four texts that change are compared.
        EXPECT_EQ((QStringList{texts[2], texts[4], texts[5], texts[6]}), c.expected)
            << c.taxName.toStdString();
    }
}

TEST(ReviewPage, TheExampleCashbookOpensOnSummaryAndKeepsItsTab)
{
    onboarding::ExampleCashbookCard card(7, {"Fuel", "Tools"});
    EXPECT_EQ(card.selected(), "Summary");
    EXPECT_EQ(card.strip()->chipLabels().first(), "Jul");
    EXPECT_EQ(card.strip()->chipLabels().last(), "Summary");
    // Looks the table up anew at each call, because the card may show another table after a tap.
    // Row 0 is the heading and is skipped; with no table the result is empty.
    auto firstColumn = [&] {
        QStringList cells;
        auto *table = card.tables()->findChild<QTableWidget *>();
        for (int r = 1; table && r < table->rowCount(); ++r)
            if (table->item(r, 0))
                cells.append(table->item(r, 0)->text());
        return cells;
    };
    EXPECT_EQ(firstColumn().mid(0, 3), (QStringList{"Jul", "Aug", "Sep"}));

    card.strip()->tap(QStringLiteral("Mar"));
    EXPECT_EQ(card.selected(), "Mar");
    EXPECT_EQ(card.strip()->selected(), "Mar");
    EXPECT_EQ(firstColumn().mid(0, 4), (QStringList{"3 Mar", "9 Mar", "15 Mar", "22 Mar"}));
    // New answers keep the tab; with no categories the tables say so.
    card.setInputs(1, {});
    // The start month moved from July to January, so the strip is relabelled, yet the tab chosen
    // by its label stays selected.
    EXPECT_EQ(card.selected(), "Mar");
    EXPECT_EQ(card.strip()->chipLabels().first(), "Jan");
    bool message = false;
    for (QLabel *l : card.tables()->findChildren<QLabel *>())
        message |= l->text() == onboarding::kNoCategoryYet;
    EXPECT_TRUE(message);
    card.strip()->tap(QStringLiteral("Summary"));
    EXPECT_EQ(card.selected(), "Summary");
}

// ---- Finish ----

namespace {

// Fixture for the runs of Finish. `openNewProject` answers the wizard up to its review step,
// `pressFinish` runs the setup, and `expectOneWholeProject` then reads the result from the fake
// server and not from the wizard's state. That last check counts on `referenceLists` still being
// Oak's, so a test that uses it must not make another project through `makeProject`.
class Finish : public WizardFixture
{
protected:
    void SetUp() override
    {
        WizardFixture::SetUp();
        folder = emptyFolder(QStringLiteral("Fresh"));
    }

    // A new project in "Fresh", on its review step.
    void openNewProject(bool fromSettings = false)
    {
        // Both flags follow `fromSettings`; the demo only has to be skipped on a first run.
        open(fromSettings, fromSettings);
        if (!fromSettings)
            skipDemo();
        pick(folder, QStringLiteral("Fresh"));
        // The spaces are deliberate: the review page shows them, while the stored business name
        // must come out trimmed.
        state->businessName = QStringLiteral(" Fresh Bakery ");
        // Only "Fuel" and "Travel" are categories in this list, which is why the review page says
        // "2 categories". The others are built-in columns.
        state->columns = {"Merchant", "Items", "Fuel", "Travel", "Income", "Quantity", "Notes"};
        state->businessUsePercent = {{"Fuel", 50}};
        state->taxName = QStringLiteral("GST");
        state->taxRatePercent = 10;
        ASSERT_TRUE(onReview());
    }

    // Finish with the answer to the creation of the spreadsheet of that title lost (made
    // through Sheets, or through Drive), then Finish again if it failed.
    void loseTheCreationOf(const QByteArray &title)
    {
        openNewProject();
        // The spreadsheet may be created through Sheets or through Drive, so one fault is laid for
        // each way. Either way the file is made but the answer is lost.
        fakegoogle::Fault lost;
        lost.method = "POST";
        lost.applyThenDrop = true;
        lost.pathContains = QStringLiteral("v4/spreadsheets");
        lost.bodyContains = "\"title\":\"" + title + '"';
        server.addFault(lost);
        lost.pathContains = QStringLiteral("drive/v3/files");
        // This is matched as plain text against the request body, so it relies on compact JSON
        // with `mimeType` directly before `name`.
        lost.bodyContains = "\"mimeType\":\"" + kSpreadsheetMime + "\",\"name\":\"" + title + '"';
        server.addFault(lost);
        ASSERT_TRUE(pressFinish());
        // Finish may recover by itself, in which case no error shows and there is nothing to
        // press. The second press is needed only after a failure.
        if (state->setupError) {
            press(QStringLiteral("OK"));
            ASSERT_TRUE(pressFinish());
        }
        EXPECT_FALSE(state->setupError);
        // A fault whose way was not used would still be armed and could hit a later creation, such
        // as one in the next round.
        server.clearFaults();
    }
    static inline const QByteArray kSpreadsheetMime = "application/vnd.google-apps.spreadsheet";
    // Spreadsheets made, through Sheets or through Drive.
    int spreadsheetCreates() const
    {
        // Counts requests as they reached the server, whatever was answered, so repeated attempts
        // count too. The Sheets path is compared whole, which leaves out posts to an existing
        // spreadsheet, whose paths are longer.
        int n = 0;
        for (const fakegoogle::FakeRequest &r : server.requests())
            n += r.method == "POST" &&
                 (r.path == QLatin1String("v4/spreadsheets") || r.body.contains(kSpreadsheetMime));
        return n;
    }
    // Searches all of Drive, not just the project folder, so a copy left elsewhere is found as
    // well. Trashed files do not count.
    QList<fakegoogle::FakeDriveFile> spreadsheetsNamed(const QString &name)
    {
        QList<fakegoogle::FakeDriveFile> found;
        for (const fakegoogle::FakeDriveFile &f : server.drive().files())
            if (f.name == name && f.mimeType == QLatin1String("application/vnd.google-apps.spreadsheet") &&
                !f.trashed)
                found.append(f);
        return found;
    }
    // Empty cells are skipped, so a position in the result is not always a row number. A missing
    // spreadsheet or tab gives an empty list, which then fails the caller's comparison.
    QStringList columnA(const QString &spreadsheet, const QString &tab)
    {
        QStringList cells;
        if (fakegoogle::FakeSheet *s = server.sheets().sheet(spreadsheet, tab))
            for (int r = 0; r < s->rows.size(); ++r)
                if (!s->cell(r, 0).isEmpty())
                    cells.append(s->cell(r, 0).text);
        return cells;
    }
    QString dialogTitle() const { return openDialog() ? openDialog()->windowTitle() : QString(); }
    QString failedText() const
    {
        auto *label = openDialog() ? openDialog()->findChild<QLabel *>("setupFailedText") : nullptr;
        return label ? label->text() : QString();
    }
    // The project in "Fresh" is whole: one of each, the wizard's answers in it, recorded.
    void expectOneWholeProject(const QStringList &columns = {"Merchant", "Items", "Fuel", "Travel",
                                                            "Income", "Quantity", "Notes"})
    {
        const QList<fakegoogle::FakeDriveFile> cashbooks = spreadsheetsNamed("Brindlecourt");
        const QList<fakegoogle::FakeDriveFile> lists = spreadsheetsNamed("Reference Lists");
        QStringList inFresh;
        // "Oak" has a cashbook of the same name, so only those lying directly in the new folder
        // are counted.
        for (const auto &f : cashbooks)
            if (f.parents.contains(folder))
                inFresh.append(f.id);
        ASSERT_EQ(inFresh.size(), 1);
        EXPECT_TRUE(server.sheets().sheet(inFresh[0], "Invoices"));
        EXPECT_FALSE(server.sheets().sheet(inFresh[0], "Sheet1"));
        ASSERT_EQ(lists.size(), 2); // the fixture's "Oak" has one too
        QString freshLists;
        // Of exactly two spreadsheets, the one that is not Oak's must be the new one. The size
        // check above has to pass first for this to hold.
        for (const auto &f : lists)
            if (f.id != referenceLists)
                freshLists = f.id;
        // The first cell is the heading, and below it come all columns in the wizard's order, the
        // built-in ones included.
        EXPECT_EQ(columnA(freshLists, "Categories"), QStringList{"Category Name"} + columns);
        EXPECT_EQ(columnA(freshLists, "Units").size(), 12);
        // Index 1 is the first row under the heading. `value` gives an empty string when the row
        // is missing, so the check fails instead of reading past the end.
        EXPECT_EQ(columnA(freshLists, "Business %").value(1), "Fuel");
        const auto props = server.drive().file(freshLists)->appProperties;
        EXPECT_EQ(props.value("kqrpBizName"), "Fresh Bakery");
        EXPECT_EQ(props.value("kqrpTaxName"), "GST");
        // The record maps the user's id to the project folder's id. It is what a later
        // `loadWorkspace` for "u1" goes by.
        EXPECT_EQ(active->records.value("u1"), folder);
        EXPECT_TRUE(used->folders.contains(folder));
    }

    QString folder;
};

} // namespace

TEST_F(Finish, ANewProjectIsBuiltRecordedAndTheChoicesStored)
{
    openNewProject();
    EXPECT_EQ(screen->nextButton()->text(), "Finish");
    // Both toggles mark themselves as the user's choice.
    auto *review = screen->findChild<onboarding::ReviewStepPage *>();
    ASSERT_TRUE(review);
    EXPECT_EQ(review->summaryLabels().at(0)->text(), " Fresh Bakery ");
    EXPECT_EQ(review->summaryLabels().at(1)->text(), "Fresh");
    EXPECT_EQ(review->summaryLabels().at(4)->text(), "2 categories");
    // Clicking the card, instead of setting the state, tests the page's wiring: the choice and the
    // mark that the user made it must both arrive in the state.
    QTest::mouseClick(static_cast<QWidget *>(review->reportToggle()->optionCard(1)), Qt::LeftButton);
    EXPECT_TRUE(state->reportCrashes);
    EXPECT_TRUE(state->reportCrashesTouched);
    QTest::mouseClick(static_cast<QWidget *>(review->shareToggle()->optionCard(1)), Qt::LeftButton);
    EXPECT_TRUE(state->shareWithAccountant);
    EXPECT_TRUE(review->shareToggle()->secondSelected());

    screen->nextButton()->click();
    // `busy` is set within the click itself, before any event is processed, so there is no gap in
    // which a second click could start another run.
    EXPECT_TRUE(state->busy);
    ASSERT_TRUE(waitUntil([&] { return openDialog() != nullptr; }));
    EXPECT_EQ(openDialog()->objectName(), "blockingProgressDialog");
    ASSERT_TRUE(waitUntil([&] { return !state->busy; }, std::chrono::seconds(30)));
    EXPECT_EQ(openDialog(), nullptr);
    EXPECT_FALSE(state->setupError);
    expectOneWholeProject();
    EXPECT_TRUE(reporting->state());
    // Exactly one refresh of each kind: none would leave the rest of the program with old data,
    // and more would mean repeated work.
    EXPECT_EQ(settingsRefreshes, 1);
    EXPECT_EQ(workspaceRefreshes, 1);
    EXPECT_EQ(sharingRefreshes, 1);
    // The new project's Processed Receipts folder is shared by link.
    const auto loaded = runTask(workspaceService->loadWorkspace("u1"));
    ASSERT_TRUE(loaded);
    // The link sharing is asked of Drive itself, on the folder id from the reloaded project, so
    // the check does not rest on what the wizard believes.
    EXPECT_TRUE(runTask(drive->isSharedWithAnyone(loaded->subfolderIds.value("Processed Receipts"))));
    // On first run the wizard stays until the router moves on.
    EXPECT_FALSE(wizardClosed);
    EXPECT_TRUE(screen);
}

TEST_F(Finish, AFailedTabWriteShowsTheErrorAndARetryCompletesTheSameProject)
{
    openNewProject();
    // One write to the "Units" tab is refused. By then part of the project may exist, so the retry
    // has to complete it instead of starting a new one.
    server.addFault(fakegoogle::Fault{"PUT", QStringLiteral("Units"), 1, {}, 503});
    ASSERT_TRUE(pressFinish());
    ASSERT_TRUE(waitForDialog());
    EXPECT_EQ(dialogTitle(), "Setup failed");
    EXPECT_THAT(failedText().toStdString(), ::testing::HasSubstr("503"));
    ASSERT_TRUE(state->setupError);
    EXPECT_TRUE(screen->findChild<shell::ErrorPanel *>(QStringLiteral("setupError")));
    // Nothing was recorded for a project that is not whole.
    EXPECT_TRUE(active->records.isEmpty());
    press(QStringLiteral("OK"));
    EXPECT_TRUE(nextEnabled());

    // Meanwhile the user dropped a category: the retry's list replaces the longer one.
    state->columns.removeAll(QStringLiteral("Travel"));
    ASSERT_TRUE(pressFinish());
    EXPECT_FALSE(state->setupError);
    EXPECT_FALSE(screen->findChild<shell::ErrorPanel *>(QStringLiteral("setupError")));
    EXPECT_EQ(openDialog(), nullptr);
    // The old list took eight cells with its heading, the new one takes seven. Writing the new
    // list over the old without clearing the rest would leave "Notes" twice.
    expectOneWholeProject({"Merchant", "Items", "Fuel", "Income", "Quantity", "Notes"});
}

TEST_F(Finish, StorageWorkPastTheBoundFailsKeepsFinishOffUntilItEndsAndIsNotRepeated)
{
    // The bound of 200 ms is far below the stall of 3000 ms, so the time limit is sure to pass
    // while the creation is still under way.
    timings.setupLimit = std::chrono::milliseconds(200);
    openNewProject();
    // The cashbook's creation stalls well past the bound, then goes through.
    fakegoogle::Fault stall;
    stall.method = "POST";
    stall.bodyContains = kSpreadsheetMime;
    stall.latency = std::chrono::milliseconds(3000);
    server.addFault(stall);
    ASSERT_TRUE(pressFinish());
    ASSERT_TRUE(waitForDialog());
    EXPECT_EQ(dialogTitle(), "Setup failed");
    EXPECT_THAT(failedText().toStdString(),
                ::testing::HasSubstr(onboarding::kSetupTimeoutMessage.toStdString()));
    // The limit ends only the waiting, not the work. Finish stays disabled until the work has
    // ended, as a second run beside it could create the same files again.
    EXPECT_TRUE(state->storageWorkRunning());
    EXPECT_FALSE(nextEnabled());
    press(QStringLiteral("OK"));
    ASSERT_TRUE(waitUntil([&] { return !state->storageWorkRunning(); }, std::chrono::seconds(20)));
    EXPECT_TRUE(nextEnabled());

    ASSERT_TRUE(pressFinish());
    EXPECT_FALSE(state->setupError);
    expectOneWholeProject();
    // One cashbook and one reference-lists spreadsheet over both runs. Repeating the stalled
    // creation would make it three.
    EXPECT_EQ(spreadsheetCreates(), 2);
}

TEST_F(Finish, ALostAnswerToASpreadsheetsCreationMakesItOnceInTheProject)
{
    for (const char *title : {"Brindlecourt", "Reference Lists"}) {
        SCOPED_TRACE(title);
        loseTheCreationOf(QByteArray(title));
        // One of each in all of Drive ("Oak" has its own): nothing left behind in My Drive.
        EXPECT_EQ(spreadsheetsNamed("Brindlecourt").size(), 2);
        EXPECT_EQ(spreadsheetsNamed("Reference Lists").size(), 2);
        // A file created without its project folder would lie in the root of My Drive, so each
        // copy is checked for that parent.
        for (const auto &f : spreadsheetsNamed(QString::fromUtf8(title)))
            EXPECT_FALSE(f.parents.contains(server.drive().rootFolderId()));
        expectOneWholeProject();
        // The next round starts from an empty folder again.
        delete screen.data();
        // The second round again expects two spreadsheets of each name, which holds only when
        // those of the first round disappear with their folder.
        server.drive().remove(folder);
        folder = emptyFolder(QStringLiteral("Fresh"));
        active->records.clear();
    }
}

TEST_F(Finish, WithNobodySignedInNothingIsWritten)
{
    openNewProject();
    // The user id goes only after the review step is reached, so it is Finish itself that meets
    // the missing sign-in.
    uid.reset();
    // Preparing the test may already have created files in Drive, so the count is compared with
    // its value just before Finish and not with zero.
    const int creates = server.countOf(QStringLiteral("drive.files.create"));
    ASSERT_TRUE(pressFinish());
    ASSERT_TRUE(waitForDialog());
    EXPECT_EQ(dialogTitle(), "Setup failed");
    EXPECT_THAT(failedText().toStdString(), ::testing::HasSubstr("Not signed in."));
    EXPECT_EQ(server.countOf(QStringLiteral("drive.files.create")), creates);
    EXPECT_EQ(server.countOf(QStringLiteral("sheets.spreadsheets.create")), 0);
    EXPECT_EQ(settingsRefreshes, 0);
    EXPECT_TRUE(active->records.isEmpty());
    press(QStringLiteral("OK"));
}

TEST_F(Finish, AFailingShareIsLoggedAndFinishCompletes)
{
    openNewProject();
    state->setShareWithAccountant(true);
    // Only the request that shares the folder fails. Sharing is an extra, so its failure must
    // neither show a dialog nor keep the project from being recorded.
    server.addFault(fakegoogle::Fault{"POST", QStringLiteral("/permissions"), 1, {}, 500});
    ASSERT_TRUE(pressFinish());
    EXPECT_FALSE(state->setupError);
    EXPECT_EQ(openDialog(), nullptr);
    ASSERT_EQ(logLines.size(), 1);
    EXPECT_TRUE(logLines[0].startsWith(
        "Onboarding: could not apply the accountant-sharing choice — "));
    EXPECT_TRUE(logLines[0].endsWith("(harmless; the customer can turn sharing on/off anytime "
                                     "from Settings)"));
    EXPECT_EQ(active->records.value("u1"), folder);
}

TEST_F(Finish, AnAdoptedProjectAndAFailedResumeKeepTheirSharing)
{
    // A project chosen on the folder step: its settings stay, its sharing is not touched.
    open(false, false);
    skipDemo();
    pick(root, QStringLiteral("Oak"));
    ASSERT_EQ(stepTitles(), QStringList{"Review"});
    ASSERT_TRUE(onReview());
    // The wish to share is set on purpose: that no permission is created afterwards shows that
    // Finish ignores it for an adopted project.
    state->setShareWithAccountant(true);
    // All properties are kept for comparison, so a change to any stored setting would be noticed,
    // not only one to the business name.
    const auto before = server.drive().file(referenceLists)->appProperties;
    ASSERT_TRUE(pressFinish());
    EXPECT_FALSE(state->setupError);
    EXPECT_EQ(server.countOf(QStringLiteral("drive.permissions.create")), 0);
    EXPECT_EQ(server.drive().file(referenceLists)->appProperties, before);
    EXPECT_EQ(server.countOf(QStringLiteral("sheets.spreadsheets.create")), 0);
    EXPECT_EQ(active->records.value("u1"), root);
    delete screen.data();

    // A resume whose load failed writes the settings and leaves sharing alone.
    server.addFault(fakegoogle::Fault{"GET", QStringLiteral("Categories"), 1, {}, 500});
    open(false, false, ws);
    // The log line is the sign that the load has failed. Answers are filled in only after it, so
    // the load cannot interfere with them.
    ASSERT_TRUE(waitUntil([&] { return !logLines.isEmpty(); }));
    // After a failed load the wizard holds no knowledge of the project's present sharing, so the
    // choice on its page must not be applied.
    EXPECT_FALSE(state->applySharingChoice);
    state->businessName = QStringLiteral("Oak Again");
    state->setShareWithAccountant(true);
    ASSERT_TRUE(onReview());
    ASSERT_TRUE(pressFinish());
    EXPECT_FALSE(state->setupError);
    EXPECT_EQ(server.drive().file(referenceLists)->appProperties.value("kqrpBizName"), "Oak Again");
    // The count runs over the whole test, so zero covers the adopted project as well as the
    // resume.
    EXPECT_EQ(server.countOf(QStringLiteral("drive.permissions.create")), 0);
    EXPECT_EQ(server.countOf(QStringLiteral("sheets.spreadsheets.create")), 0);
}

TEST_F(Finish, FromSettingsItGoesBackThere)
{
    openNewProject(true);
    ASSERT_TRUE(pressFinish());
    EXPECT_FALSE(state->setupError);
    // From Settings the wizard closes itself at the end. On a first run it stays open until the
    // router moves on.
    EXPECT_TRUE(wizardClosed);
    expectOneWholeProject();
}

TEST_F(Finish, TheRouterLeavingMidWayLetsItRunToItsEnd)
{
    openNewProject();
    state->setShareWithAccountant(true);
    // The refreshed workspace sends the router home: the wizard goes while Finish runs on.
    onWorkspaceRefresh = [this] { delete screen.data(); };
    // The screen is deleted in the middle of the run, so the test holds its own reference to the
    // state to read the outcome afterwards.
    std::shared_ptr<OnboardingState> kept = state;
    screen->nextButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !screen; }, std::chrono::seconds(30)));
    // The sharing refresh comes after the workspace refresh that deleted the screen, so reaching
    // it proves that Finish went on without its page.
    ASSERT_TRUE(waitUntil([&] { return sharingRefreshes == 1; }));
    EXPECT_EQ(openDialog(), nullptr);
    EXPECT_FALSE(kept->setupError);
    EXPECT_EQ(active->records.value("u1"), folder);
}

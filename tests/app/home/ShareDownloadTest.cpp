// Share & Download over the live gateways against the fake Google server, with the real dialogs,
// the clipboard and the fake URL launcher: the cashbook card, the Processed Receipts card and
// the bulk download.

#include "ShareFixture.h"

#include <home/sharing/BulkDownload.h>
#include <home/sharing/ShareDownloadScreen.h>
#include <workspace/cashbook/YearTabs.h>

#include <shell/screens/ErrorPanel.h>

#include <signalwait/SignalWait.h>

#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTest>

using namespace home;
using namespace sharetest;
using testsupport::runTask;
using testsupport::waitUntil;

namespace {

// Drives the real screen through its buttons' object names, then reads the outcome from the card,
// the fake server, the clipboard and the Downloads folder. The order in a test is: change `ws` if
// needed, call open(), then add receipts, because addReceipt() takes its service from the
// container that open() makes.
class ShareDownload : public ShareFixture
{
protected:
    // Owned by `window`, its parent, so TearDown deletes it with the window. It is null until
    // open() runs, and the button helpers need it.
    ShareDownloadScreen *screen = nullptr;

    void SetUp() override
    {
        ShareFixture::SetUp();
        shareDownloadTimings().exportSettle = std::chrono::milliseconds(1);
    }

    ShareDownloadScreen *open()
    {
        makeContainer();
        screen = new ShareDownloadScreen(*container, [] {}, window.get());
        screen->resize(800, 600);
        screen->show();
        QApplication::processEvents();
        return screen;
    }
    QPushButton *button(const char *name) const
    {
        return screen->findChild<QPushButton *>(QString::fromLatin1(name));
    }
    // Clicks a card's button and waits until its card is idle again.
    void click(const char *name, ShareCard *card)
    {
        button(name)->click();
        // A card that is waiting for an answer stays busy, so an open dialog ends the wait too.
        // ASSERT_TRUE leaves this helper but not the calling test, which is why tests check idle()
        // or waitForDialog() themselves afterwards.
        ASSERT_TRUE(waitUntil([&] { return !card->busy() || openDialog() != nullptr; }));
    }
    bool idle(ShareCard *card) { return waitUntil([&] { return !card->busy(); }); }
    QStringList savedFiles(const QString &sub = {}) const
    {
        // Hidden files are listed too, so a leftover part file with a dot name would break an
        // exact comparison. A folder that does not exist gives an empty list, the same as an empty
        // one.
        QDir d(downloads() + (sub.isEmpty() ? QString() : QLatin1Char('/') + sub));
        return d.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    QStringList exportsOf(const QString &year)
    {
        // Exports are recognised by their financial year property, not by name. Trashed files are
        // left out, so one id after a second build means the earlier export is gone from view.
        QStringList ids;
        for (const FakeDriveFile &f : server.drive().files())
            if (!f.trashed && f.appProperties.value(QStringLiteral("kqrpCashbookExportFy")) == year)
                ids.append(f.id);
        return ids;
    }
    void addYearTab(const QString &year)
    {
        // Puts an empty tab straight into the fake cashbook: the year then exists but has no
        // receipts, unlike one made through addReceipt().
        fakegoogle::FakeSheet tab;
        tab.title = year;
        tab.sheetId = 5000 + qHash(year) % 1000;
        server.sheets().spreadsheet(cashbookId)->sheets.append(tab);
    }
};

} // namespace

TEST_F(ShareDownload, ShowsAProgressCircleUntilTheWorkspaceLoads)
{
    makeContainer();
    ws.reset();
    // A workspace that does not come until the test lets it: the body stays a progress circle.
    QTimer release;
    release.setSingleShot(true);
    // The timer is declared ahead of `o` and `pending`, so it is destroyed after them and the
    // pointer held by the override stays valid.
    QTimer *gate = &release;
    std::vector<state::Override> o;
    o.push_back(workspace::workspaceProvider.overrideWith(
        [gate](state::Ref) -> QCoro::Task<std::optional<workspace::AppWorkspace>> {
            signalwait::SignalWait released(gate, &QTimer::timeout);
            co_await released.emitted();
            // An empty workspace still counts as a finished load: settledValue() then holds a
            // value, and that value is itself an empty optional.
            co_return std::nullopt;
        }));
    state::ProviderContainer pending(state::ContainerOptions{}, std::move(o));
    ShareDownloadScreen s(pending, [] {});
    EXPECT_TRUE(s.showsProgress());
    // makeContainer() already ran the workspace provider to its end, so this screen finds a
    // settled value when it is built.
    ShareDownloadScreen loaded(*container, [] {});
    EXPECT_FALSE(loaded.showsProgress());

    // The load ends before the test does.
    release.start(0);
    // The timer can fire once the event loop runs, which happens inside this wait. Without it the
    // coroutine would still be suspended on `release` when `pending` is destroyed.
    EXPECT_TRUE(waitUntil(
        [&] { return pending.read(workspace::workspaceProvider).settledValue().has_value(); }));
}

TEST_F(ShareDownload, CashbookDownloadOfTheOnlyYearSavesTwiceEachFromANewExport)
{
    open();
    // The append creates the 2025 tab. The fixture's cashbook starts with `Invoices` alone, so
    // 2025 is the single year on offer.
    addReceipt(QDate(2025, 3, 4), QStringLiteral("Baker"), 12.5);
    click("cashbookDownload", screen->cashbookCard());
    ASSERT_TRUE(idle(screen->cashbookCard()));
    EXPECT_EQ(openDialog(), nullptr) << "one year needs no chooser";
    EXPECT_FALSE(screen->cashbookCard()->lastError());
    EXPECT_EQ(snack(), QStringLiteral("Saved to Downloads."));
    const QStringList first = exportsOf(QStringLiteral("2025"));
    ASSERT_EQ(first.size(), 1);

    click("cashbookDownload", screen->cashbookCard());
    ASSERT_TRUE(idle(screen->cashbookCard()));
    const QStringList second = exportsOf(QStringLiteral("2025"));
    // Still one live export after two downloads: the second took the place of the first, and the
    // differing ids show that it was not reused.
    ASSERT_EQ(second.size(), 1);
    EXPECT_NE(first, second) << "each download builds a new export";
    // The second file gets ` (2)` because the first is still in Downloads. It leads the sorted
    // list because a space sorts before a full stop.
    EXPECT_EQ(savedFiles(), (QStringList{QStringLiteral("2025 Cashbook (2).xlsx"),
                                         QStringLiteral("2025 Cashbook.xlsx")}));
}

TEST_F(ShareDownload, EachBuildUsesTheOptionsStoredSinceTheLastOne)
{
    open();
    addReceipt(QDate(2025, 3, 4), QStringLiteral("Baker"), 12.5);
    // The receipt is dated March, so its export has a March tab. This cell holds the heading that
    // tells the two shapes apart: `Merchant - Items` for combined, `Merchant` for separate.
    const auto headerOf = [&](const QString &exportId) {
        return server.sheets().cell(exportId, QStringLiteral("March"), 10, 2).text;
    };
    // Read once (nothing stored: the defaults, combined), as an earlier screen would have.
    EXPECT_EQ(runTask(state::future(*container, workspace::cashbookExportOptionsProvider)).shape,
              shell::MerchantItemsShape::combined);
    click("cashbookDownload", screen->cashbookCard());
    ASSERT_TRUE(idle(screen->cashbookCard()));
    ASSERT_EQ(exportsOf(QStringLiteral("2025")).size(), 1);
    EXPECT_EQ(headerOf(exportsOf(QStringLiteral("2025")).first()),
              QStringLiteral("Merchant - Items"));

    // Stored as the dashboard's export stores them.
    workspace::CashbookExportOptions separate;
    separate.shape = shell::MerchantItemsShape::separate;
    // Writes through a separate DriveSettings over the same gateways. Nothing tells the container
    // of the change, so a build that reused the options read at the start would still come out
    // combined.
    workspace::DriveSettings settings(properties, drive);
    runTask(settings.writeCashbookExportOptions(referenceLists, separate));
    click("cashbookDownload", screen->cashbookCard());
    ASSERT_TRUE(idle(screen->cashbookCard()));
    EXPECT_FALSE(screen->cashbookCard()->lastError());
    const QStringList exports = exportsOf(QStringLiteral("2025"));
    ASSERT_EQ(exports.size(), 1);
    EXPECT_EQ(headerOf(exports.first()), QStringLiteral("Merchant"));
}

TEST_F(ShareDownload, NoYearsOrAYearWithoutReceiptsSaysSoAndSavesNothing)
{
    open();
    click("cashbookDownload", screen->cashbookCard());
    ASSERT_TRUE(waitForDialog());
    EXPECT_THAT(dialogText().toStdString(), ::testing::HasSubstr("Nothing to share yet"));
    EXPECT_THAT(dialogText().toStdString(),
                ::testing::HasSubstr("No financial years yet — add a receipt first."));
    press(QStringLiteral("OK"));
    ASSERT_TRUE(idle(screen->cashbookCard()));

    // The year now exists, so the refusal has a different cause and comes as a snack message.
    addYearTab(QStringLiteral("2024"));
    click("cashbookDownload", screen->cashbookCard());
    // A passing message, not a dialog to dismiss.
    ASSERT_TRUE(idle(screen->cashbookCard()));
    EXPECT_EQ(snack(), QStringLiteral("No receipts found for 2024 — nothing to export."));
    EXPECT_EQ(openDialog(), nullptr);
    EXPECT_TRUE(savedFiles().isEmpty());
    EXPECT_FALSE(screen->cashbookCard()->lastError());
}

TEST_F(ShareDownload, CopyLinkAsksThenSharesTheNewExportAndCopiesItsLink)
{
    open();
    addReceipt(QDate(2025, 3, 4), QStringLiteral("Baker"), 12.5);
    // A second year makes the chooser appear; with one year the question would be skipped.
    addReceipt(QDate(2024, 3, 4), QStringLiteral("Miller"), 7);
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));

    click("cashbookCopyLink", screen->cashbookCard());
    ASSERT_TRUE(waitForDialog());
    EXPECT_THAT(dialogText().toStdString(), ::testing::HasSubstr("Which financial year?"));
    press(QStringLiteral("2024"));
    // press() returned after the year chooser had gone, so the dialog found here is the next
    // question.
    ASSERT_TRUE(waitForDialog());
    EXPECT_THAT(dialogText().toStdString(), ::testing::HasSubstr("Share this cashbook?"));
    press(QStringLiteral("Cancel"));
    ASSERT_TRUE(idle(screen->cashbookCard()));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));

    click("cashbookCopyLink", screen->cashbookCard());
    press(QStringLiteral("2025"));
    press(QStringLiteral("Share"));
    ASSERT_TRUE(idle(screen->cashbookCard()));
    const QStringList ids = exportsOf(QStringLiteral("2025"));
    ASSERT_EQ(ids.size(), 1);
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QStringLiteral("https://docs.google.com/spreadsheets/d/") + ids.front() +
                  QStringLiteral("/edit?usp=sharing"));
    const auto perms = server.drive().file(ids.front())->permissions;
    ASSERT_EQ(perms.size(), 1);
    EXPECT_EQ(perms.front().type, QStringLiteral("anyone"));
    EXPECT_EQ(perms.front().role, QStringLiteral("reader"));
    EXPECT_EQ(snack(), QStringLiteral("Link copied."));
}

TEST_F(ShareDownload, OpenInSheetsOpensOnlyExportsMadeEarlier)
{
    open();
    addYearTab(QStringLiteral("2025"));
    addYearTab(QStringLiteral("2024"));
    click("cashbookOpen", screen->cashbookCard());
    ASSERT_TRUE(waitForDialog());
    EXPECT_THAT(dialogText().toStdString(), ::testing::HasSubstr("No cashbook yet"));
    press(QStringLiteral("OK"));
    ASSERT_TRUE(idle(screen->cashbookCard()));

    // Builds what an earlier export leaves behind: a spreadsheet in the project folder with the
    // year in the property that exportsOf() looks for too.
    auto addExport = [&](const QString &year) {
        const QString id = server.sheets().addSpreadsheet(QStringLiteral("Cashbook ") + year,
                                                          {QStringLiteral("Summary")});
        server.drive().file(id)->parents = {root};
        server.drive().file(id)->appProperties.insert(QStringLiteral("kqrpCashbookExportFy"),
                                                      year);
        return id;
    };
    const QString y2024 = addExport(QStringLiteral("2024"));
    // Two years have tabs but just 2024 has an export, so it opens without a question.
    click("cashbookOpen", screen->cashbookCard());
    ASSERT_TRUE(idle(screen->cashbookCard()));
    ASSERT_TRUE(waitUntil([&] { return launcher.launched.size() == 1; }));
    EXPECT_EQ(launcher.launched.back().toString(),
              QStringLiteral("https://docs.google.com/spreadsheets/d/") + y2024 +
                  QStringLiteral("/edit"));

    const QString y2025 = addExport(QStringLiteral("2025"));
    click("cashbookOpen", screen->cashbookCard());
    ASSERT_TRUE(waitForDialog());
    EXPECT_THAT(dialogText().toStdString(), ::testing::HasSubstr("Which cashbook?"));
    press(QStringLiteral("2025"));
    ASSERT_TRUE(idle(screen->cashbookCard()));
    ASSERT_TRUE(waitUntil([&] { return launcher.launched.size() == 2; }));
    EXPECT_TRUE(launcher.launched.back().toString().contains(y2025));
}

TEST_F(ShareDownload, FolderLinksCopyAtOnceWhenSharedAndAskFirstWhenNot)
{
    open();
    const QString address = QStringLiteral("https://drive.google.com/drive/folders/") + processed;
    click("receiptsCopyLink", screen->receiptsCard());
    ASSERT_TRUE(waitForDialog());
    EXPECT_THAT(dialogText().toStdString(), ::testing::HasSubstr("Share Processed Receipts?"));
    press(QStringLiteral("Cancel"));
    ASSERT_TRUE(idle(screen->receiptsCard()));
    EXPECT_TRUE(server.drive().file(processed)->permissions.isEmpty());
    EXPECT_FALSE(screen->receiptsCard()->lastError());

    click("receiptsCopyLink", screen->receiptsCard());
    press(QStringLiteral("Share folder"));
    ASSERT_TRUE(idle(screen->receiptsCard()));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), address);
    ASSERT_EQ(server.drive().file(processed)->permissions.size(), 1);

    // Shared now: no question, and no second permission.
    QGuiApplication::clipboard()->clear();
    click("receiptsCopyLink", screen->receiptsCard());
    ASSERT_TRUE(idle(screen->receiptsCard()));
    EXPECT_EQ(openDialog(), nullptr);
    // The clipboard was cleared just before, so the address must come from this click and not from
    // the one that shared the folder.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), address);
    EXPECT_EQ(server.drive().file(processed)->permissions.size(), 1);

    QGuiApplication::clipboard()->clear();
    click("receiptsEmailLink", screen->receiptsCard());
    ASSERT_TRUE(idle(screen->receiptsCard()));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), address);
    EXPECT_EQ(snack(), QStringLiteral("Link copied — paste it into your email."));

    click("receiptsOpen", screen->receiptsCard());
    ASSERT_TRUE(idle(screen->receiptsCard()));
    ASSERT_TRUE(waitUntil([&] { return launcher.launched.size() == 1; }));
    EXPECT_EQ(launcher.launched.back().toString(), address);
}

TEST_F(ShareDownload, WithoutAProcessedReceiptsFolderAllFourAreOff)
{
    // Must come before open(), because makeContainer() copies the workspace. The folder still
    // exists in the fake Drive; what is missing is its id in the workspace.
    ws->subfolderIds.clear();
    open();
    for (const char *name :
         {"receiptsDownload", "receiptsCopyLink", "receiptsEmailLink", "receiptsOpen"})
        EXPECT_FALSE(button(name)->isEnabled()) << name;
    EXPECT_TRUE(button("cashbookDownload")->isEnabled());
}

TEST_F(ShareDownload, AFailureShowsInTheCardsTitledPanelAndTheCardIsUsableAgain)
{
    open();
    // Makes the read of the folder's permissions fail with a 500. That read decides whether to ask
    // about sharing, so the action ends before a question or a link.
    server.addFault(fakegoogle::Fault{"GET", QStringLiteral("/permissions"), 1,
                                      std::chrono::milliseconds(0), 500});
    click("receiptsCopyLink", screen->receiptsCard());
    ASSERT_TRUE(idle(screen->receiptsCard()));
    ASSERT_TRUE(screen->receiptsCard()->lastError());
    auto *panel = screen->receiptsCard()->findChild<shell::ErrorPanel *>();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->contextLabel(), QStringLiteral("Processed Receipts"));
    EXPECT_TRUE(button("receiptsCopyLink")->isEnabled());
}

// ---- the bulk download ----

namespace {

// One row of the table in Cases. The rows are filled by position, so a field that is added or
// moved here changes what the table's values mean.
struct BulkCase
{
    const char *what;
    QStringList years;   // the year tabs
    QStringList chosen;  // ticked in the chooser (all others unticked)
    QMap<QString, QStringList> files; // year -> file names ("!" first: fails to download;
                                      // "~" first: the answer is cut off mid-body;
                                      // "#" first: a Google spreadsheet)
    bool missingFolder;  // the first chosen year has no folder in Drive yet
    // Expected in the dialog title and as the sub-folder name: the year itself when one is chosen,
    // `Processed Receipts` when there are several.
    QString label;
    QString finalText;
    QStringList saved; // under Downloads/<label>, sorted
};

} // namespace

// Plays a BulkCase through the screen, from the card's button to the Done button. The cases share
// one fixture object, and with it the server and the temporary home.
class BulkDownload : public ShareDownload
{
protected:
    void run(const BulkCase &c)
    {
        SCOPED_TRACE(c.what);
        for (const QString &y : c.years)
            addYearTab(y);
        // A year with a tab but no entry in `files` gets no folder in Drive, which is how the 2023
        // case comes about.
        for (auto it = c.files.begin(); it != c.files.end(); ++it) {
            const QString folder = server.drive().addFolder(it.key(), processed);
            for (const QString &name : it.value()) {
                if (name.startsWith(QLatin1Char('#'))) {
                    const QString id =
                        server.sheets().addSpreadsheet(name.mid(1), {QStringLiteral("Sheet1")});
                    server.drive().file(id)->parents = {folder};
                } else if (name.startsWith(QLatin1Char('~'))) {
                    // The body is longer than the cut: 1000 of the 4096 bytes arrive and then the
                    // answer stops. The started file must not remain in the folder.
                    const QString id = fileIn(folder, name.mid(1), QByteArray(4096, 'x'));
                    fakegoogle::Fault cut{"GET", QStringLiteral("/files/") + id};
                    cut.cutBodyAfter = 1000;
                    server.addFault(cut);
                } else if (name.startsWith(QLatin1Char('!'))) {
                    const QString id = fileIn(folder, name.mid(1));
                    server.addFault(fakegoogle::Fault{"GET", QStringLiteral("/files/") + id, 1,
                                                      std::chrono::milliseconds(0), 500});
                } else {
                    fileIn(folder, name, name.toUtf8());
                }
            }
        }
        open();
        click("receiptsDownload", screen->receiptsCard());
        ASSERT_TRUE(waitForDialog());
        // The chooser does not have to appear: with a single year the download dialog may come
        // straight away, and the wait above accepts either.
        if (auto *chooser = qobject_cast<YearChooserDialog *>(openDialog())) {
            for (QCheckBox *box : chooser->findChildren<QCheckBox *>()) {
                const QString year = box->property("year").toString();
                // The chooser opens with everything ticked, so the unwanted years are unticked.
                // The box for all years has no `year` property and is left alone.
                if (!year.isEmpty() && !c.chosen.contains(year))
                    box->click();
            }
            press(QStringLiteral("Download"));
        }
        ASSERT_TRUE(waitUntil([&] { return qobject_cast<BulkDownloadDialog *>(openDialog()); }));
        auto *dialog = qobject_cast<BulkDownloadDialog *>(openDialog());
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Downloading ") + c.label);
        ASSERT_TRUE(waitUntil([&] { return dialog->state().finished; }));
        EXPECT_EQ(dialog->statusText(), c.finalText);
        press(QStringLiteral("Done"));
        ASSERT_TRUE(idle(screen->receiptsCard()));
        EXPECT_EQ(savedFiles(c.label), c.saved);
    }
};

TEST_F(BulkDownload, Cases)
{
    // The total counts failed files too: three files with one failure read `3 of 3 downloaded, 1
    // failed` and leave two on disk. Two chosen years share one folder, so the second `a.jpg` is
    // saved as `a (2).jpg`. The name `../x` must come out as `_x` inside the year's folder.
    const BulkCase cases[] = {
        {"one year", {"2025", "2024"}, {"2025"}, {{"2025", {"a.jpg", "b.pdf"}}, {"2024", {"c.jpg"}}},
         false, "2025", "Done — 2 files downloaded to Downloads/2025.", {"a.jpg", "b.pdf"}},
        {"two years, one name in both", {"2025", "2024"}, {"2025", "2024"},
         {{"2025", {"a.jpg"}}, {"2024", {"a.jpg"}}}, false, "Processed Receipts",
         "Done — 2 files downloaded to Downloads/Processed Receipts.", {"a (2).jpg", "a.jpg"}},
        {"one of three fails", {"2025"}, {"2025"}, {{"2025", {"a.jpg", "!b.jpg", "c.jpg"}}}, false,
         "2025",
         "Done — 3 of 3 downloaded, 1 failed to Downloads/2025.\nNot downloaded: b.jpg",
         {"a.jpg", "c.jpg"}},
        {"one cut off mid-body leaves nothing, not even a part", {"2025"}, {"2025"},
         {{"2025", {"a.jpg", "~b.jpg"}}}, false, "2025",
         "Done — 2 of 2 downloaded, 1 failed to Downloads/2025.\nNot downloaded: b.jpg",
         {"a.jpg"}},
        {"a spreadsheet", {"2025"}, {"2025"}, {{"2025", {"#Mileage"}}}, false, "2025",
         "Done — 1 file downloaded to Downloads/2025.", {"Mileage.xlsx"}},
        {"a name from Drive stays in the sub-folder", {"2025"}, {"2025"}, {{"2025", {"../x"}}},
         false, "2025", "Done — 1 file downloaded to Downloads/2025.", {"_x"}},
        {"no files, a missing year folder", {"2023"}, {"2023"}, {}, true, "2023",
         "Done — 0 files downloaded to Downloads/2023.", {}},
    };
    for (const BulkCase &c : cases) {
        run(c);
        // A failed ASSERT leaves just run(), so the loop has to stop itself.
        if (HasFatalFailure())
            return;
        // Starts the next case on a new project in the same server. The calls stay paired with
        // GoogleTest's own: its SetUp() precedes the first case, and its TearDown() closes the one
        // opened after the last.
        TearDown();
        // `home` lives as long as the fixture, so files would carry over: the `a.jpg` from the
        // first case would turn the `a.jpg` of the third into `a (2).jpg`.
        QDir(downloads()).removeRecursively();
        SetUp();
    }
}

// Builds the dialogs directly, without the share screen. These tests do not call open(), so
// `screen` is null and the card helpers cannot be used.
class BulkDialog : public ShareDownload
{
};

TEST_F(BulkDialog, CancelDuringTheSecondOfFiveFetchesNoMore)
{
    makeContainer();
    const QString folder = server.drive().addFolder(QStringLiteral("2025"), processed);
    QStringList ids;
    for (int i = 1; i <= 5; ++i)
        ids.append(fileIn(folder, QStringLiteral("r%1.jpg").arg(i)));
    // Newest first: the listing order is by modified time, so find the second one fetched.
    const QList<workspace::DriveItem> order =
        runTask(drive->listFilesInFolder(folder, workspace::DriveListOrder::modifiedTime, true));
    // The delay holds the second download open for 400 ms, which leaves time to press Cancel while
    // the file is still on its way.
    server.addFault(fakegoogle::Fault{"GET", QStringLiteral("/files/") + order[1].id, 1,
                                      std::chrono::milliseconds(400)});
    auto *dialog = new BulkDownloadDialog(window.get(), drive, {folder}, QStringLiteral("2025"));
    dialog->open();
    ASSERT_TRUE(waitUntil([&] { return dialog->state().processed == 1; }));
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(dialog, &escape);
    dialog->reject();
    EXPECT_TRUE(dialog->isVisible()) << "only Done closes it";
    QPushButton *cancel = dialogButton(QStringLiteral("Cancel"));
    ASSERT_TRUE(cancel);
    cancel->click();
    EXPECT_FALSE(cancel->isEnabled()) << "Cancel works once";
    ASSERT_TRUE(waitUntil([&] { return dialog->state().finished; }));
    // Cancel lets the running file finish: the count was 1 before the click and ends at 2, and
    // both files are kept.
    EXPECT_EQ(dialog->state().processed, 2);
    EXPECT_EQ(dialog->statusText(), QStringLiteral("Done — 2 files downloaded to Downloads/2025."));
    // Indices 2 to 4 are the third to fifth files. Their ids must be absent from the request
    // paths, so they were not even asked for.
    for (int i = 2; i < 5; ++i)
        for (const auto &r : server.requests())
            EXPECT_FALSE(r.path.contains(order[i].id)) << "file " << i + 1 << " was fetched";
    EXPECT_EQ(savedFiles(QStringLiteral("2025")).size(), 2);
    press(QStringLiteral("Done"));
}

TEST_F(BulkDialog, AFailedListingEndsWithTheReasonNotADoneText)
{
    makeContainer();
    const QString folder = server.drive().addFolder(QStringLiteral("2025"), processed);
    fileIn(folder, QStringLiteral("a.jpg"));
    // The listing is the first GET on that path, so it takes the 503 and no file is reached.
    server.addFault(fakegoogle::Fault{"GET", QStringLiteral("/files"), 1,
                                      std::chrono::milliseconds(0), 503});
    auto *dialog = new BulkDownloadDialog(window.get(), drive, {folder}, QStringLiteral("2025"));
    dialog->open();
    ASSERT_TRUE(waitUntil([&] { return dialog->state().finished; }));
    // Compares the beginning alone, because the reason that follows comes from the error.
    EXPECT_THAT(dialog->statusText().toStdString(),
                ::testing::StartsWith("Couldn't list the files to download, so nothing was "
                                      "downloaded: "));
    EXPECT_FALSE(dialog->statusText().startsWith(QStringLiteral("Done")));
    EXPECT_TRUE(savedFiles(QStringLiteral("2025")).isEmpty());
    press(QStringLiteral("Done"));
}

TEST_F(BulkDialog, TheYearChooserStartsWithAllAndRefusesAnEmptyChoice)
{
    // Lives on the stack and is not shown. Clicks still change the boxes, and chosen() can be read
    // without closing it.
    YearChooserDialog chooser(window.get(), {QStringLiteral("2025"), QStringLiteral("2024")});
    auto *all = chooser.findChild<QCheckBox *>(QStringLiteral("allYears"));
    auto *download = chooser.findChild<QPushButton *>(QStringLiteral("downloadYears"));
    EXPECT_TRUE(all->isChecked());
    all->click();
    EXPECT_TRUE(chooser.chosen().isEmpty());
    EXPECT_FALSE(download->isEnabled());
    for (QCheckBox *box : chooser.findChildren<QCheckBox *>())
        if (box->property("year").toString() == QLatin1String("2024"))
            box->click();
    EXPECT_EQ(chooser.chosen(), QStringList{QStringLiteral("2024")});
    EXPECT_TRUE(download->isEnabled());
    EXPECT_FALSE(all->isChecked());
    for (QCheckBox *box : chooser.findChildren<QCheckBox *>())
        if (box->property("year").toString() == QLatin1String("2025"))
            box->click();
    // The years were handed over as 2025, 2024 but are expected as 2024, 2025, so chosen() does
    // not keep the constructor's order.
    EXPECT_EQ(chooser.chosen(), (QStringList{QStringLiteral("2024"), QStringLiteral("2025")}));
    // Ticking the last missing year ticks the box for all years again without a click on it.
    EXPECT_TRUE(all->isChecked());
}

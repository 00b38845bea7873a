// Settings' link-sharing card and the project folder picker over the live gateways against the
// fake Google server, with the real dialogs.

#include "ShareFixture.h"

#include <fakegoogle/FaultSweep.h>
#include <home/settings/SettingsScreen.h>
#include <shell/screens/ErrorPanel.h>
#include <workspace/SharingProviders.h>
#include <workspace/picker/ProjectFolderPicker.h>

#include <QCoro/QCoroTimer>

#include <QCheckBox>
#include <QLineEdit>
#include <QProgressBar>

#include <iostream>

using namespace sharetest;
using testsupport::runTask;
using testsupport::waitUntil;
using workspace::DriveFolderBrowser;
using workspace::FolderPickerServices;
using workspace::KnownProject;
using workspace::PickedFolder;
using workspace::ProjectFolderPicker;

namespace {

// Drives the card through setLinkSharing() and checks both sides: what the screen shows, and the
// permissions the fake server holds for the Processed Receipts folder.
class LinkSharing : public ShareFixture
{
protected:
    home::SettingsScreen *settings = nullptr;

    // Server and workspace have to be prepared before this call, because the screen reads the
    // sharing state as it opens. The window owns the screen.
    home::SettingsScreen *open()
    {
        makeContainer();
        home::HomeContext context;
        context.container = container.get();
        context.router = [] { return static_cast<router::Router *>(nullptr); };
        settings = new home::SettingsScreen(context, [] {}, window.get());
        settings->show();
        // The switch is enabled once the state has been read. The outcome of the wait is not
        // asserted here; a test that depends on it checks the switch itself.
        waitUntil([&] { return sharingSwitch()->isEnabled(); });
        return settings;
    }
    QCheckBox *sharingSwitch() const
    {
        return settings->findChild<QCheckBox *>(QStringLiteral("sharingSwitch"));
    }
    // Counts by type and not by id, so entries with the ids "anyone" and "anyoneWithLink" are both
    // included.
    int anyonePermissions()
    {
        int n = 0;
        for (const auto &p : server.drive().file(processed)->permissions)
            n += p.type == QLatin1String("anyone") ? 1 : 0;
        return n;
    }
};

} // namespace

TEST_F(LinkSharing, TurningOnAsksFirstAndCancelChangesNothing)
{
    open();
    ASSERT_TRUE(sharingSwitch()->isEnabled());
    EXPECT_FALSE(sharingSwitch()->isChecked());
    // The task is kept and not run to its end yet: it is waiting for the dialog, which the test
    // must answer first.
    auto task = settings->setLinkSharing(true);
    ASSERT_TRUE(waitForDialog());
    EXPECT_THAT(dialogText().toStdString(),
                ::testing::HasSubstr("Share Processed Receipts folder?"));
    press(QStringLiteral("Cancel"));
    runTask(std::move(task));
    // Cancel leaves no trace: no permission, no message, and the switch stays off.
    EXPECT_EQ(anyonePermissions(), 0);
    EXPECT_EQ(snack(), QString());
    EXPECT_FALSE(sharingSwitch()->isChecked());

    auto on = settings->setLinkSharing(true);
    press(QStringLiteral("Share folder"));
    runTask(std::move(on));
    EXPECT_EQ(anyonePermissions(), 1);
    EXPECT_EQ(snack(), QStringLiteral("Done — anyone with the link can now view Processed Receipts."));
    // The switch is polled because it may follow a moment after the task has ended.
    EXPECT_TRUE(waitUntil([&] { return sharingSwitch()->isChecked(); }));
    EXPECT_TRUE(sharingSwitch()->isEnabled());
}

TEST_F(LinkSharing, TurningOffRemovesEveryAnyonePermissionWithoutAsking)
{
    // Two link permissions with different ids, set before the screen opens. Removing just one of
    // them would leave the folder open to anyone with the link.
    auto &perms = server.drive().file(processed)->permissions;
    perms.append(fakegoogle::FakePermission{QStringLiteral("anyoneWithLink"),
                                            QStringLiteral("anyone"), QStringLiteral("reader")});
    perms.append(fakegoogle::FakePermission{QStringLiteral("anyone"), QStringLiteral("anyone"),
                                            QStringLiteral("reader")});
    open();
    ASSERT_TRUE(waitUntil([&] { return sharingSwitch()->isChecked(); }));
    // No button is pressed here, so the change has to finish without a question.
    runTask(settings->setLinkSharing(false));
    EXPECT_EQ(openDialog(), nullptr);
    EXPECT_EQ(anyonePermissions(), 0);
    EXPECT_EQ(snack(), QStringLiteral("Done — the link no longer grants access."));
    EXPECT_TRUE(waitUntil([&] { return !sharingSwitch()->isChecked(); }));
    EXPECT_FALSE(settings->sharingError());
}

TEST_F(LinkSharing, AFailedChangeShowsThePanelAndLeavesTheSwitchUsable)
{
    open();
    // Added after open(), so that the single 500 meets the change itself: the POST that creates
    // the permission.
    server.addFault(fakegoogle::Fault{"POST", QStringLiteral("/permissions"), 1,
                                      std::chrono::milliseconds(0), 500});
    auto task = settings->setLinkSharing(true);
    press(QStringLiteral("Share folder"));
    runTask(std::move(task));
    ASSERT_TRUE(settings->sharingError());
    auto *panel = settings->findChild<shell::ErrorPanel *>(QStringLiteral("sharingError"));
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->contextLabel(), QStringLiteral("Share Processed Receipts folder"));
    // The switch shows what Drive holds, not what was asked for. It must also become usable again,
    // since that is how the user retries.
    EXPECT_FALSE(sharingSwitch()->isChecked());
    EXPECT_TRUE(waitUntil([&] { return sharingSwitch()->isEnabled(); }));
    EXPECT_FALSE(settings->sharingBusy());
    EXPECT_EQ(snack(), QString());
}

// The switch turned on (or off) from Settings with every write faulted in turn; a change that
// failed is tried again from the switch, as the panel asks.
class SharingRun : public LinkSharing, public fakegoogle::SweptFlow
{
public:
    explicit SharingRun(bool on) : m_on(on) {}
    // The sweep creates this object itself, outside the test runner, so nobody else calls
    // TearDown(). The fixture's members still exist at this point.
    ~SharingRun() override { TearDown(); }
    // testing::Test leaves TestBody() pure virtual; the empty body only makes the class possible
    // to create.
    void TestBody() override {}

    fakegoogle::FakeGoogleServer &fakeServer() override { return server; }
    // setUp() belongs to the sweep and SetUp() to the test framework; the names differ only in
    // case, and this one calls the other.
    void setUp() override
    {
        ShareFixture::SetUp();
        // A run that turns sharing off needs a shared folder to start from.
        if (!m_on)
            server.drive().file(processed)->permissions.append(fakegoogle::FakePermission{
                QStringLiteral("anyoneWithLink"), QStringLiteral("anyone"),
                QStringLiteral("reader")});
        open();
        // Waits for the opposite of the target, so that act() has a real change to make.
        ASSERT_TRUE(waitUntil([&] { return sharingSwitch()->isChecked() == !m_on; }));
    }
    void act() override
    {
        // If the fault makes the first attempt fail, the second one should go through. A third is
        // allowed before the run counts as failed.
        for (int attempt = 0; attempt < 3; ++attempt) {
            auto task = settings->setLinkSharing(m_on);
            // Only turning on asks for confirmation; waiting for that button when turning off
            // would be in vain.
            if (m_on)
                press(QStringLiteral("Share folder"));
            runTask(std::move(task));
            if (!settings->sharingError()) {
                EXPECT_TRUE(waitUntil([&] { return sharingSwitch()->isChecked() == m_on; }));
                return;
            }
        }
        ADD_FAILURE() << "the sharing change failed three times";
    }

private:
    bool m_on;
};

TEST(LinkSharingSweep, OnAndOffSurviveALostAnswerOrARefusal)
{
    for (const bool on : {true, false}) {
        // The sweep is given a factory, not a run, so each call builds a new fixture with a fresh
        // starting state.
        const fakegoogle::SweepResult result =
            fakegoogle::sweep(on ? QStringLiteral("link sharing on") : QStringLiteral("link sharing off"),
                              [on] { return std::make_unique<SharingRun>(on); });
        std::cout << result.summary().toStdString() << std::endl;
        // With no writes there would be nothing to fault, and the check for differences would pass
        // without proving anything.
        EXPECT_GT(result.writes, 0);
        EXPECT_EQ(result.differences, 0) << result.report.join('\n').toStdString();
    }
}

TEST_F(LinkSharing, WithoutAFolderIdTheSwitchDoesNothing)
{
    // Cleared before the screen opens, so it never sees an id for the folder.
    ws->subfolderIds.clear();
    open();
    EXPECT_FALSE(sharingSwitch()->isChecked());
    // The task ends although no button is pressed, so the call returns without asking or writing.
    runTask(settings->setLinkSharing(true));
    EXPECT_EQ(openDialog(), nullptr);
    EXPECT_EQ(anyonePermissions(), 0);
}

// ---- the picker ----

namespace {

class Picker : public ShareFixture
{
protected:
    // A QPointer turns null when the page is deleted, so browser() returns null after closing
    // instead of a dangling pointer.
    QPointer<QWidget> pushed;
    bool closed = false;
    QList<PickedFolder> checked;
    QStringList logLines;

    FolderPickerServices services()
    {
        FolderPickerServices s;
        s.drive = drive;
        s.properties = properties;
        s.usedFolders = used;
        s.uid = QStringLiteral("u1");
        s.currentRootFolderId = root;
        // Behaves like a navigation push: the task ends only when the page has been closed.
        // Sleeping in short steps keeps the event loop running, so the page can load and react to
        // clicks.
        s.pushPage = [this](QWidget *page) -> QCoro::Task<void> {
            // An earlier page leaves the flag set to true; without the reset the next page would
            // be deleted at once.
            closed = false;
            pushed = page;
            // Changing the parent hides a widget, so show() has to come after it. Qt::Window keeps
            // the page a window of its own.
            page->setParent(window.get(), Qt::Window);
            page->show();
            while (!closed)
                co_await QCoro::sleepFor(std::chrono::milliseconds(5));
            delete page;
        };
        s.popPage = [this] { closed = true; };
        s.log = [this](const QString &line) { logLines.append(line); };
        return s;
    }
    ProjectFolderPicker *picker(bool switchMode)
    {
        // Takes the place of the real check: it selects the folder and notes it, so tests can see
        // what the picker passed on.
        workspace::FolderCheck check = [this](ProjectFolderPicker &p,
                                              PickedFolder f) -> QCoro::Task<void> {
            p.setSelected(f);
            checked.append(f);
            co_return;
        };
        auto *p = new ProjectFolderPicker(services(), switchMode, check, std::nullopt, window.get());
        p->show();
        return p;
    }
    DriveFolderBrowser *browser() const
    {
        return pushed ? pushed->findChild<DriveFolderBrowser *>() : nullptr;
    }
};

} // namespace

TEST_F(Picker, KnownProjectsLeaveOutTheCurrentRootAndFoldersWithoutAProject)
{
    const QString plain = server.drive().addFolder(QStringLiteral("Holiday photos"),
                                                   server.drive().rootFolderId());
    shell::RegionConfig unnamed;
    // Kept aside and put back further down, so that the fixture's cashbookId is the first
    // project's again after the makeProject() calls.
    const QString saved = cashbookId;
    // This one lost its Reference Lists folder: it is made again while the list loads; without
    // settings it is labelled by its folder's name.
    const QString bare = makeProject(QStringLiteral("Second shop"), unnamed);
    const QString named = [&] {
        shell::RegionConfig c;
        // The spaces are there on purpose: the label must come out as "Corner Cafe".
        c.businessName = QStringLiteral("  Corner Cafe  ");
        return makeProject(QStringLiteral("Cafe folder"), c);
    }();
    for (const FakeDriveFile &f : server.drive().files())
        if (f.name == QLatin1String("Reference Lists") && f.parents.contains(bare) &&
            f.mimeType == QLatin1String("application/vnd.google-apps.folder"))
            server.drive().remove(f.id);
    cashbookId = saved;
    // Four used folders, of which two may remain: root is the current project, and plain holds no
    // project.
    used->folders = {root, plain, bare, named};

    ProjectFolderPicker *p = picker(true);
    ASSERT_TRUE(waitUntil([&] { return !p->knownProjectsLoading(); }));
    QStringList labels;
    QStringList ids;
    for (const KnownProject &k : p->knownProjects()) {
        labels.append(k.label);
        ids.append(k.folderId);
    }
    // The order of the used folders is kept. The first label is the folder's name, the second the
    // trimmed business name.
    EXPECT_EQ(labels.join(QLatin1Char('|')).toStdString(), "Second shop|Corner Cafe");
    EXPECT_EQ(ids, (QStringList{bare, named}));
    auto referenceFoldersIn = [&](const QString &parent) {
        int n = 0;
        for (const FakeDriveFile &f : server.drive().files())
            n += f.name == QLatin1String("Reference Lists") && f.parents.contains(parent) &&
                 f.mimeType == QLatin1String("application/vnd.google-apps.folder");
        return n;
    };
    // Looking into a folder that is not a project must not create anything in it. The bare project
    // gets its folder back, and the complete one gets no second copy.
    EXPECT_EQ(referenceFoldersIn(plain), 0);
    EXPECT_EQ(referenceFoldersIn(bare), 1);
    EXPECT_EQ(referenceFoldersIn(named), 1);
    // A known project's button goes to the check.
    for (QPushButton *b : p->findChildren<QPushButton *>(QStringLiteral("knownProject")))
        if (b->text() == QLatin1String("Corner Cafe"))
            b->click();
    ASSERT_TRUE(waitUntil([&] { return !checked.isEmpty(); }));
    // The name handed on is the label, not the Drive name "Cafe folder".
    EXPECT_EQ(checked.front(), (PickedFolder{named, QStringLiteral("Corner Cafe")}));
}

TEST_F(Picker, AnUnresolvableKnownFolderIsDroppedAndLogged)
{
    used->folders = {QStringLiteral("gone123")};
    // One failed lookup must cost only that entry: the list still finishes loading and the picker
    // stays usable.
    server.addFault(fakegoogle::Fault{"GET", QStringLiteral("/files"), 1,
                                      std::chrono::milliseconds(0), 500});
    ProjectFolderPicker *p = picker(true);
    ASSERT_TRUE(waitUntil([&] { return !p->knownProjectsLoading(); }));
    EXPECT_TRUE(p->knownProjects().isEmpty());
    ASSERT_EQ(logLines.size(), 1);
    // The start and the end are checked separately because the error text between them is not
    // pinned down.
    EXPECT_THAT(logLines.front().toStdString(),
                ::testing::StartsWith("Switch Project: could not resolve known folder gone123 — "));
    EXPECT_THAT(logLines.front().toStdString(),
                ::testing::EndsWith("(dropped from the quick-pick list; still reachable via "
                                    "\"Choose a different folder\")"));
}

TEST_F(Picker, CreateNewFolderTrimsTheNameAndMakesItInMyDrive)
{
    ProjectFolderPicker *p = picker(false);
    auto task = p->createNewFolder();
    ASSERT_TRUE(waitForDialog());
    EXPECT_EQ(openDialog()->windowTitle(), QStringLiteral("New Drive folder"));
    auto *field = openDialog()->findChild<QLineEdit *>(QStringLiteral("folderName"));
    EXPECT_EQ(field->text(), QStringLiteral("Brindlecourt"));
    // The suggested name is fully selected, so typing replaces it.
    EXPECT_EQ(field->selectedText(), QStringLiteral("Brindlecourt"));
    field->setText(QStringLiteral("  Books 2025  "));
    press(QStringLiteral("Create"));
    runTask(std::move(task));
    ASSERT_EQ(checked.size(), 1);
    // Both the pick and the folder in Drive carry the trimmed name.
    EXPECT_EQ(checked.front().name, QStringLiteral("Books 2025"));
    const FakeDriveFile *made = server.drive().file(checked.front().id);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->name, QStringLiteral("Books 2025"));
    EXPECT_EQ(made->parents, QStringList{server.drive().rootFolderId()});
    EXPECT_FALSE(p->opening());
}

TEST_F(Picker, TheBrowserFollowsEveryPageAndUseIsOffAtMyDrive)
{
    const QString parent = server.drive().addFolder(QStringLiteral("Work"),
                                                    server.drive().rootFolderId());
    // The names run from f000 to f249, padded to three digits; the count of 250 below shows
    // whether the listing was followed to its end.
    for (int i = 0; i < 250; ++i)
        server.drive().addFolder(QStringLiteral("f%1").arg(i, 3, 10, QLatin1Char('0')), parent);
    ProjectFolderPicker *p = picker(false);
    auto task = p->browse();
    ASSERT_TRUE(waitUntil([&] { return browser() && !browser()->loading(); }));
    DriveFolderBrowser *b = browser();
    auto *use = b->findChild<QPushButton *>(QStringLiteral("useFolderButton"));
    // My Drive itself cannot be picked as a project folder, so the button stays off until a folder
    // is opened.
    EXPECT_FALSE(use->isEnabled());
    EXPECT_TRUE(b->findChild<QLabel *>(QStringLiteral("myDriveNote"))->isVisible());
    bool found = false;
    for (const auto &f : b->folders())
        if (f.id == parent) {
            b->openFolder(f);
            found = true;
        }
    ASSERT_TRUE(found);
    // Two crumbs are My Drive and Work. Checking loading() alone could succeed on the old listing,
    // before the new one has begun.
    ASSERT_TRUE(waitUntil([&] { return !b->loading() && b->crumbs().size() == 2; }));
    EXPECT_EQ(b->folders().size(), 250);
    // One request for My Drive and at least two pages for Work.
    EXPECT_EQ(server.countOf(QStringLiteral("drive.files.list")) >= 3, true);
    EXPECT_TRUE(use->isEnabled());
    EXPECT_EQ(use->text(), QStringLiteral("Use \"Work\""));
    // The click closes the page through popPage, which lets the waiting browse() task finish.
    use->click();
    runTask(std::move(task));
    ASSERT_EQ(checked.size(), 1);
    EXPECT_EQ(checked.front(), (PickedFolder{parent, QStringLiteral("Work")}));
}

TEST_F(Picker, AFailedListingShowsInTheBrowserAndAFailedTokenInThePicker)
{
    server.addFault(fakegoogle::Fault{"GET", QStringLiteral("/files"), 1,
                                      std::chrono::milliseconds(0), 500});
    ProjectFolderPicker *p = picker(false);
    auto task = p->browse();
    ASSERT_TRUE(waitUntil([&] { return browser() && !browser()->loading(); }));
    ASSERT_TRUE(browser()->loadError());
    EXPECT_THAT(browser()->findChild<QLabel *>(QStringLiteral("foldersError"))->text().toStdString(),
                ::testing::StartsWith("Couldn't load folders: "));
    // Closes the page by hand without a choice. That counts as neither a pick nor an error in the
    // picker.
    closed = true;
    runTask(std::move(task));
    EXPECT_TRUE(checked.isEmpty());
    EXPECT_FALSE(p->error());

    FolderPickerServices s = services();
    s.freshToken = []() -> QCoro::Task<void> {
        // The co_return below is never reached, but it makes the lambda a coroutine, so the
        // exception travels in the task instead of leaving the call directly.
        throw shell::StateError(QStringLiteral("signed out"));
        co_return;
    };
    ProjectFolderPicker failing(s, false, {});
    // browse() catches the failure itself: runTask() returns normally and the message is found in
    // error(). The opening flag must be reset as well, or the picker would go on looking busy.
    runTask(failing.browse());
    ASSERT_TRUE(failing.error());
    EXPECT_THAT(failing.error()->toStdString(), ::testing::HasSubstr("signed out"));
    EXPECT_FALSE(failing.opening());
}

// Importing receipt files into the inbox: the type rules, the upload loop with its summary and
// pre-scan, picked files through the file dialog's fake, a folder on disk, a lost upload answer
// against the fake Google server, the choice screen and the processed-receipts flag.

#include "PreScanTestSupport.h"
#include "QtPrinters.h"

#include "intake/import/ImportReceipts.h"
#include "intake/import/ImportReceiptsScreen.h"

#include "testsupport/RunTask.h"
#include "testsupport/TestPaths.h"

#include <fakegoogle/FakeGoogleServer.h>
#include <fakegoogle/FaultSweep.h>
#include <fakes/PlatformFakes.h>
#include <http/SocketHttpTransport.h>
#include <shell/widgets/PressableCard.h>
#include <shell/widgets/SnackMessage.h>
#include <workspace/RestDriveGateway.h>
#include <workspace/demo/DemoGateways.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QToolButton>

#include <iostream>

using namespace intake;
using pretest::PreScanRig;
using ::testing::Contains;
using ::testing::ElementsAre;
using testsupport::runTask;
using testsupport::waitUntil;

namespace {

// The text after the last dot decides, in any case, so x.pdf.jpg is a JPEG and archive.tar.gz is
// no receipt. A trailing dot gives no extension at all rather than an empty one.
TEST(ImportRulesTest, ExtensionsMapToReceiptTypesAndPathsToTheirLastSegment)
{
    const std::pair<const char *, std::optional<QString>> types[] = {
        {"a.PDF", "application/pdf"},     {"b.jpg", "image/jpeg"},
        {"c.JPEG", "image/jpeg"},         {"d.png", "image/png"},
        {"e.heic", "image/heic"},         {"f.heif", "image/heif"},
        {"g.webp", "image/webp"},         {"notes.txt", std::nullopt},
        {"noextension", std::nullopt},    {"ends.", std::nullopt},
        {"archive.tar.gz", std::nullopt}, {"x.pdf.jpg", "image/jpeg"},
    };
    // A refused name gives nullopt, not an empty type, and the comparison tells the two apart.
    for (const auto &[name, type] : types)
        EXPECT_EQ(receiptMimeTypeOf(QString::fromUtf8(name)), type) << name;
    EXPECT_EQ(fileExtension("ends."), std::nullopt);
    EXPECT_EQ(fileExtension("Photo.JPG"), "jpg");

    EXPECT_EQ(fileNameOfPath("/home/sam/Receipts/a.pdf"), "a.pdf");
    // On Linux a backslash is part of a name, never a separator.
    EXPECT_EQ(fileNameOfPath("/home/sam/odd\\name.jpg"), "odd\\name.jpg");
}

// The failed names follow a semicolon within the first sentence, and the skipped count is a
// sentence of its own that appears only above zero. Each count picks its own singular or plural,
// so 0 files but 1 file.
TEST(ImportRulesTest, TheSummarySaysWhatWasImportedFailedAndSkipped)
{
    EXPECT_EQ(importSummaryText(3, {}, 0), "Imported 3 files.");
    EXPECT_EQ(importSummaryText(1, {}, 2), "Imported 1 file. Skipped 2 non-receipt files.");
    EXPECT_EQ(importSummaryText(2, {"a.pdf"}, 0), "Imported 2 files; couldn't import: a.pdf.");
    EXPECT_EQ(importSummaryText(0, {"a.pdf", "b.jpg"}, 1),
              "Imported 0 files; couldn't import: a.pdf, b.jpg. Skipped 1 non-receipt file.");
}

// Fails the upload of one name.
class FlakyDrive : public fakes::FakeDriveGateway
{
public:
    // Empty by default, so no named upload fails until a test sets it.
    QString failName;
    QCoro::Task<QString> uploadFile(QByteArray bytes, QString name, QString mimeType,
                                    QString parentId) override
    {
        // This override is not itself a coroutine, so the failure is thrown by the call, before
        // there is a task to await. The importer's handling therefore has to cover the call as
        // well as the await.
        if (name == failName)
            throw shell::TransportError(QStringLiteral("Connection reset by peer"));
        return FakeDriveGateway::uploadFile(std::move(bytes), std::move(name), std::move(mimeType),
                                            std::move(parentId));
    }
};

class ImportTest : public ::testing::Test
{
protected:
    // The OCR cache is built again on the flaky drive, so that uploads and cached scans go through
    // one and the same drive.
    void SetUp() override
    {
        flaky = std::make_shared<FlakyDrive>();
        rig.drive = flaky;
        rig.cache = std::make_shared<OcrCacheService>(*flaky, rig.local);
        window.resize(800, 600);
        window.show();
    }
    // Every callback writes to events except firstFailure, which keeps the failed item's label in
    // failures. A test can thus compare the exact order of start, step, refresh and done. The
    // callbacks point into the fixture, so the host must not be used after it.
    ImportHost host()
    {
        ImportHost h;
        h.screen = &window;
        h.start = [this](int total) { events.append(QStringLiteral("start %1").arg(total)); };
        h.step = [this] { events.append(QStringLiteral("step")); };
        h.done = [this] { events.append(QStringLiteral("done")); };
        h.firstFailure = [this](shell::FailedItem item) { failures.append(item.label); };
        h.refreshInboxCount = [this] { events.append(QStringLiteral("refresh")); };
        return h;
    }
    // Inbox files as name → MIME type.
    QMap<QString, QString> inbox() const
    {
        // The map sorts by name and folds equal names into one entry, so it shows neither the
        // upload order nor a file uploaded twice. Tests that care about those look at the drive's
        // own list.
        QMap<QString, QString> files;
        for (const QString &id : flaky->filesIn(rig.inboxId()))
            files.insert(flaky->file(id).name, flaky->file(id).mimeType);
        return files;
    }
    QString snack()
    {
        shell::SnackMessage *s = shell::SnackMessage::current(&window);
        return s ? s->text() : QString();
    }
    // A failed ASSERT leaves only this helper. The test is marked as failed but carries on after
    // the call.
    void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    static PickFolder answering(const QString &path)
    {
        return [path]() -> QCoro::Task<std::optional<QString>> {
            std::optional<QString> answer = path;
            co_return answer;
        };
    }
    // The bytes are derived from the name, so a test can tell whose content arrived where. When
    // reads is given, it counts how often the bytes are fetched and must outlive the job.
    static ImportFileJob job(const QString &name, int *reads = nullptr)
    {
        return {name, receiptMimeTypeOf(name).value_or("application/octet-stream"),
                [name, reads]() -> QCoro::Task<QByteArray> {
                    if (reads)
                        ++*reads;
                    co_return QByteArray("content of ") + name.toUtf8();
                }};
    }

    PreScanRig rig;
    std::shared_ptr<FlakyDrive> flaky;
    QWidget window;
    QStringList events;
    QStringList failures;
};

TEST_F(ImportTest, AFolderOfThreeImagesATextFileAndASubFolderUploadsTheImages)
{
    QTemporaryDir folder;
    // Written out of name order, and with one upper-case extension, so that sorting and case both
    // matter below.
    writeFile(folder.filePath("b.png"), "png");
    writeFile(folder.filePath("a.jpg"), "jpg");
    writeFile(folder.filePath("c.HEIC"), "heic");
    writeFile(folder.filePath("notes.txt"), "text");
    ASSERT_TRUE(QDir(folder.path()).mkdir("2024"));
    // The image in the sub-folder is neither uploaded nor counted: the message speaks of one
    // skipped file, notes.txt.
    writeFile(folder.filePath("2024/inner.jpg"), "inner");

    runTask(importFromFolder(rig.services(), host(), false, answering(folder.path())));

    EXPECT_EQ(inbox(),
              (QMap<QString, QString>{
                  {"a.jpg", "image/jpeg"}, {"b.png", "image/png"}, {"c.HEIC", "image/heic"}}));
    EXPECT_EQ(snack(), "Imported 3 files. Skipped 1 non-receipt file.");
    // The inbox count is refreshed once, after the last step and before done, not after each file.
    EXPECT_EQ(events, (QStringList{"start 3", "step", "step", "step", "refresh", "done"}));
    EXPECT_THAT(rig.log, Contains("Import (folder): 3 file(s)"));
    EXPECT_THAT(rig.log, Contains("Import (folder): 3 succeeded, 0 failed"));
    // In name order.
    QStringList order;
    // Read from the drive's list rather than inbox(), whose sorted map would give this order
    // whatever the uploads did. b.png was written to disk first, yet a.jpg goes up first.
    for (const QString &id : flaky->filesIn(rig.inboxId()))
        order.append(flaky->file(id).name);
    EXPECT_EQ(order, (QStringList{"a.jpg", "b.png", "c.HEIC"}));

    // A folder without receipts says so and uploads nothing; no folder chosen does nothing.
    QTemporaryDir empty;
    writeFile(empty.filePath("readme.md"), "x");
    // Cleared so that the empty list below speaks for the folder without receipts alone. Not even
    // start is reported when there is nothing to upload.
    events.clear();
    runTask(importFromFolder(rig.services(), host(), false, answering(empty.path())));
    EXPECT_EQ(snack(), "No receipt files found in that folder.");
    EXPECT_TRUE(events.isEmpty());
    PickFolder cancel = []() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; };
    runTask(importFromFolder(rig.services(), host(), false, cancel));
    EXPECT_TRUE(events.isEmpty());
    // Still the three images from the first import: neither of the later runs added a file.
    EXPECT_EQ(inbox().size(), 3);
}

TEST_F(ImportTest, OneFailedUploadOfFourIsNamedInTheProblemsDialogAndKeptAsTheFirstFailure)
{
    flaky->failName = "b.jpg";
    // Set up before the import, because the import ends in a dialog that has to be answered while
    // runTask is still waiting.
    pretest::DialogClicker clicker(&window, {"OK"});
    runTask(importReceiptFiles(rig.services(), host(), false,
                               {job("a.jpg"), job("b.jpg"), job("c.pdf"), job("d.png")},
                               rig.inboxId(), "Import (device)"));
    // The failure of the second file does not stop the third and fourth.
    EXPECT_EQ(inbox().keys(), (QStringList{"a.jpg", "c.pdf", "d.png"}));
    EXPECT_EQ(clicker.titles, QStringList{"Import finished with problems"});
    EXPECT_THAT(clicker.texts.join("\n").toStdString(),
                ::testing::HasSubstr("Imported 3 files; couldn't import: b.jpg."));
    EXPECT_EQ(failures, QStringList{"b.jpg"});
    // The log gives the cause along with the name, while the dialog's summary gives the name
    // alone.
    EXPECT_THAT(rig.log, Contains("Import (device): \"b.jpg\" failed — ClientException: "
                                  "Connection reset by peer"));
    EXPECT_THAT(rig.log, Contains("Import (device): 3 succeeded, 1 failed"));
    // A failed file counts as a step too, so progress reaches the announced total of 4.
    EXPECT_EQ(events.count("step"), 4);
    EXPECT_EQ(events.last(), "done");
}

TEST_F(ImportTest, PreScanReusesTheBytesReadForTheUploadAndItsFailureOnlyLogs)
{
    int reads = 0;
    rig.failOcrFor.clear();
    runTask(importReceiptFiles(rig.services(), host(), true, {job("a.jpg", &reads)}, rig.inboxId(),
                               "Import (device)"));
    const QString id = flaky->filesIn(rig.inboxId()).first();
    // One read serves both the upload and the scan. Fetching the bytes again for the scan would
    // make this 2.
    EXPECT_EQ(reads, 1);
    // The scan is keyed by the drive's id for the file, which exists only once the upload has
    // answered, so a file's scan follows its own upload.
    EXPECT_EQ(rig.ocrCalls, QStringList{id});
    EXPECT_EQ(rig.ocrBytes.first(), QByteArray("content of a.jpg"));
    // Polled, so the test does not rely on the cached result being written by the time the import
    // returns.
    EXPECT_TRUE(waitUntil([&] { return runTask(rig.files->read(id)).has_value(); }));
    EXPECT_THAT(rig.log,
                Contains("Import (device): 1 file(s) (also pre-scanning while uploading)"));
    EXPECT_EQ(snack(), "Imported 1 file.");

    // A failing pre-scan leaves the import a success.
    rig.duringOcr = [&](const QString &fileId) { rig.failOcrFor.insert(fileId); };
    runTask(importReceiptFiles(rig.services(), host(), true, {job("b.jpg")}, rig.inboxId(),
                               "Import (device)"));
    EXPECT_THAT(
        rig.log,
        Contains("Import (device): pre-scan for \"b.jpg\" failed — Could not read that image."));
    // The scan's failure goes to the log only. The user sees the plain success message, and
    // firstFailure is not called.
    EXPECT_EQ(snack(), "Imported 1 file.");
    EXPECT_TRUE(failures.isEmpty());
}

// The pre-scan is asked for here, but without a cache folder it is dropped for the whole import,
// with no message to the user and no effect on the uploads.
TEST_F(ImportTest, WithoutAnOcrCacheFolderThePreScanIsLeftOutAndTheUploadsGoOn)
{
    rig.workspace->ocrCacheFolderId.clear();
    runTask(importReceiptFiles(rig.services(), host(), true, {job("a.jpg"), job("b.jpg")},
                               rig.inboxId(), "Import (device)"));
    EXPECT_EQ(inbox().size(), 2);
    EXPECT_TRUE(rig.ocrCalls.isEmpty());
    EXPECT_EQ(snack(), "Imported 2 files.");
}

TEST_F(ImportTest, PickedFilesAreNamedByTheirLastSegmentAndTypedByExtension)
{
    // The messenger and its scope are declared before the picker so that they are in place when it
    // is built and are still there when it is destroyed.
    viewhost::BinaryMessenger messenger;
    viewhost::ScopedDefaultMessenger scope{&messenger};
    fakes::FakeFilePicker picker;
    QTemporaryDir folder;
    writeFile(folder.filePath("a.PDF"), "%PDF-1.4");
    // Unlike a folder import, which skips what is not a receipt, picked files are all uploaded. An
    // unknown extension just gets the general binary type.
    writeFile(folder.filePath("scan.xyz"), "odd");
    picker.answerFiles({folder.filePath("a.PDF"), folder.filePath("scan.xyz")});
    runTask(importPickedFiles(rig.services(), host(), false));
    EXPECT_EQ(inbox(), (QMap<QString, QString>{{"a.PDF", "application/pdf"},
                                               {"scan.xyz", "application/octet-stream"}}));
    ASSERT_EQ(picker.calls.size(), 1);
    const QVariantMap args = picker.calls[0].arguments.toMap();
    EXPECT_TRUE(args.value("allowMultiple").toBool());
    const QVariantMap group = args.value("groups").toList().value(0).toMap();
    EXPECT_EQ(group.value("label").toString(), "receipts");
    // The dialog's filter offers seven extensions, as many as the type rules accept: pdf, jpg,
    // jpeg, png, heic, heif and webp.
    EXPECT_EQ(group.value("extensions").toStringList().size(), 7);
    EXPECT_THAT(rig.log, Contains("Import (device): 2 file(s)"));

    // A cancelled dialog does nothing; a file gone before its turn fails alone.
    events.clear();
    picker.answerCancel();
    runTask(importPickedFiles(rig.services(), host(), false));
    EXPECT_TRUE(events.isEmpty());
    pretest::DialogClicker clicker(&window, {"OK"});
    // This file was never written, so picking it succeeds and only the later read fails. It ends
    // like a failed upload, named in failures and in the log.
    picker.answerFiles({folder.filePath("gone.jpg")});
    runTask(importPickedFiles(rig.services(), host(), false));
    EXPECT_EQ(failures, QStringList{"gone.jpg"});
    EXPECT_THAT(rig.log,
                Contains("Import (device): \"gone.jpg\" failed — Could not read gone.jpg."));
}

TEST_F(ImportTest, AnImportWithoutAWorkspaceOrInboxSaysWhy)
{
    // Fails the test if called at all: both conditions have to be checked before the user is asked
    // for a folder.
    PickFolder neverAsked = []() -> QCoro::Task<std::optional<QString>> {
        ADD_FAILURE() << "the folder dialog was opened";
        co_return std::nullopt;
    };
    rig.workspace.reset();
    runTask(importFromFolder(rig.services(), host(), false, neverAsked));
    EXPECT_EQ(snack(), kImportNeedsWorkspace);
    // A fresh workspace with only its inbox entry removed, so the second message can come from
    // nothing but the inbox check.
    rig.workspace = PreScanRig::sampleWorkspace();
    rig.workspace->subfolderIds.remove(kInboxFolderName);
    runTask(importFromFolder(rig.services(), host(), false, neverAsked));
    EXPECT_EQ(snack(), kImportNeedsInbox);
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(ImportTest, TheHostGoneMidImportGetsNoMoreCallsOrMessages)
{
    // A child of the window, so the screen can be deleted while the window stays to be searched
    // for messages.
    auto *screen = new QWidget(&window);
    ImportHost h = host();
    h.screen = screen;
    QList<ImportFileJob> jobs{job("a.jpg"), job("b.jpg")};
    // The screen goes away during the first file's read, when the import has already reported its
    // start and is in the middle of the loop.
    jobs[0].readBytes = [screen]() -> QCoro::Task<QByteArray> {
        delete screen;
        co_return QByteArray("a");
    };
    runTask(importReceiptFiles(rig.services(), h, false, jobs, rig.inboxId(), "Import (device)"));
    // Both files still arrive: closing the screen silences the import but does not stop it. No
    // step, refresh or done follows the start.
    EXPECT_EQ(inbox().size(), 2);
    EXPECT_EQ(events, QStringList{"start 2"});
    EXPECT_TRUE(snack().isEmpty());
}

// The upload's answer is lost after Drive made the file: the marker finds it, so the inbox
// holds it once and the import counts it as imported.
TEST(ImportOverDriveTest, ALostUploadAnswerGivesOneInboxFile)
{
    fakegoogle::FakeGoogleServer server{testsupport::apiDescriptionsDir()};
    auto transport = std::make_shared<http::SocketHttpTransport>(std::chrono::seconds(10));
    auto live = std::make_shared<workspace::RestDriveGateway>(transport, server.rootUrl());
    const QString inbox = server.drive().addFolder(kInboxFolderName, server.drive().rootFolderId());
    PreScanRig rig;
    // The rig's workspace must name the folder made on the server, or the import would look for
    // its inbox under an id that the server does not know.
    rig.workspace->subfolderIds.insert(kInboxFolderName, inbox);
    PreScanServices services = rig.services();
    // Only the drive is swapped for the REST gateway. The log and the other services stay with the
    // rig.
    services.drive = [live] { return std::shared_ptr<workspace::DriveGateway>(live); };
    QWidget window;
    window.show();
    ImportHost host;
    host.screen = &window;
    server.addFault({"POST", "upload", 1, std::chrono::milliseconds(0), 0, false, true});
    ImportFileJob one{"a.jpg", "image/jpeg",
                      []() -> QCoro::Task<QByteArray> { co_return QByteArray("jpeg bytes"); }};
    runTask(importReceiptFiles(services, host, false, {one}, inbox, "Import (device)"));

    // The server's files are counted one by one, because a map by name would hide a second copy,
    // the very thing a repeated upload would leave behind.
    int inInbox = 0;
    for (const auto &f : server.drive().files())
        if (f.parents.contains(inbox) && !f.trashed && f.name == "a.jpg")
            ++inInbox;
    EXPECT_EQ(inInbox, 1);
    EXPECT_THAT(rig.log, Contains("Import (device): 1 succeeded, 0 failed"));
    EXPECT_THAT(server.violations(), ::testing::IsEmpty());
}

// Three files imported into the inbox with each write faulted in turn. The problems dialog
// names the files that failed, and the user imports those again.
class ImportRun : public fakegoogle::SweptFlow
{
public:
    fakegoogle::FakeGoogleServer &fakeServer() override { return m_server; }
    void setUp() override
    {
        m_inbox = m_server.drive().addFolder(kInboxFolderName, m_server.drive().rootFolderId());
        m_rig.workspace->subfolderIds.insert(kInboxFolderName, m_inbox);
        m_window.show();
    }
    void act() override
    {
        PreScanServices services = m_rig.services();
        // The copy lets the closure below hold the gateway itself instead of reaching through this
        // object.
        auto live = m_live;
        services.drive = [live] { return std::shared_ptr<workspace::DriveGateway>(live); };
        ImportHost host;
        host.screen = &m_window;
        QStringList names{"a.jpg", "b.pdf", "c.png"};
        // Stops as soon as no name is left. If b.pdf is refused, the first attempt takes all three
        // files, the second only b.pdf, and there is no third.
        for (int attempt = 0; attempt < 3 && !names.isEmpty(); ++attempt) {
            QList<ImportFileJob> jobs;
            for (const QString &name : names)
                jobs.append({name, *receiptMimeTypeOf(name), [name]() -> QCoro::Task<QByteArray> {
                                 co_return QByteArray("bytes of ") + name.toUtf8();
                             }});
            // The log keeps growing across attempts. Reading only from this mark stops a failure
            // of an earlier attempt from sending a file up again after it has succeeded.
            const qsizetype seen = m_rig.log.size();
            pretest::DialogClicker clicker(&m_window, {"OK"});
            runTask(importReceiptFiles(services, host, false, jobs, m_inbox, "Import (device)"));
            QStringList failed;
            for (const QString &name : names)
                for (qsizetype i = seen; i < m_rig.log.size(); ++i)
                    if (m_rig.log.at(i).startsWith(
                            QStringLiteral("Import (device): \"%1\" failed").arg(name)))
                        failed.append(name);
            // Only the failed names go round again, since repeating the others would put second
            // copies in the inbox.
            names = failed;
        }
        EXPECT_TRUE(names.isEmpty()) << names.join(' ').toStdString();
    }

private:
    // Declared before the gateway, whose initialiser asks the server for its root address. Members
    // are built in this order.
    fakegoogle::FakeGoogleServer m_server{testsupport::apiDescriptionsDir()};
    std::shared_ptr<workspace::RestDriveGateway> m_live = std::make_shared<workspace::RestDriveGateway>(
        std::make_shared<http::SocketHttpTransport>(std::chrono::seconds(10)), m_server.rootUrl());
    PreScanRig m_rig;
    QWidget m_window;
    QString m_inbox;
};

TEST(ImportSweep, EveryWriteSurvivesALostAnswerOrARefusal)
{
    // The sweep gets a factory rather than an object, so it can start a run with its own server,
    // rig and inbox.
    const fakegoogle::SweepResult result = fakegoogle::sweep(
        QStringLiteral("import into the inbox"), [] { return std::make_unique<ImportRun>(); });
    std::cout << result.summary().toStdString() << std::endl;
    // Without this a sweep that met no write would pass with zero differences and prove nothing.
    EXPECT_GT(result.writes, 0);
    EXPECT_EQ(result.differences, 0) << result.report.join('\n').toStdString();
}

TEST(ImportChoiceTest, TheChoiceScreenRunsTheChosenImportAndBackRunsNothing)
{
    QWidget home;
    home.show();
    ImportHost host;
    host.screen = &home;
    QStringList ran;
    ImportActionRunners runners;
    runners.files = [&](bool preScan) -> QCoro::Task<void> {
        // The flag prints as 1 or 0, so "files 1" means a file import with the pre-scan on.
        ran.append(QStringLiteral("files %1").arg(preScan));
        co_return;
    };
    runners.folder = [&](bool preScan) -> QCoro::Task<void> {
        ran.append(QStringLiteral("folder %1").arg(preScan));
        co_return;
    };
    // The screen is "pushed" by handing it to the test, which answers as the user would.
    std::function<void(ImportReceiptsScreen *)> user;
    // Empty means that the page was left without an answer, which push turns into an invalid
    // QVariant.
    std::optional<QVariant> popped;
    // Plays the whole visit in one call: the user acts, the answer is picked up, and the page is
    // deleted before the action goes on with that answer.
    auto push = [&](QWidget *page) -> QCoro::Task<QVariant> {
        auto *screen = static_cast<ImportReceiptsScreen *>(page);
        user(screen);
        QVariant answer = popped.value_or(QVariant());
        delete screen;
        co_return answer;
    };
    // Only notes the result. Closing the page is left to push, so the screen is still there when
    // its own handler returns.
    auto pop = [&](QVariant result) { popped = result; };

    user = [](ImportReceiptsScreen *s) {
        EXPECT_EQ(s->findChild<QLabel *>("fileImportEntryTitle")->text(),
                  "Individual File Import (Max 100 Files)");
        // Ticked before the card is tapped, because the tap ends the visit and takes the option
        // along with the choice.
        s->findChild<QCheckBox *>("preScanOption")->setChecked(true);
        s->findChild<shell::PressableCard *>("fileImportEntry")->tap();
    };
    runTask(importFromDeviceAction(host, push, pop, runners));
    // Without the reset, the next visit would return this answer if its page popped nothing, and
    // going back would seem to run an import.
    popped.reset();
    user = [](ImportReceiptsScreen *s) {
        s->findChild<shell::PressableCard *>("folderImportEntry")->tap();
    };
    runTask(importFromDeviceAction(host, push, pop, runners));
    popped.reset();
    user = [](ImportReceiptsScreen *s) { s->findChild<QToolButton *>("back")->click(); };
    runTask(importFromDeviceAction(host, push, pop, runners));
    // Two entries for three visits: going back ran nothing. The 0 for the folder shows that a new
    // screen starts with the pre-scan off, whatever was ticked on the last one.
    EXPECT_EQ(ran, (QStringList{"files 1", "folder 0"}));
}

} // namespace

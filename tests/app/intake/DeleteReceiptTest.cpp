// Deleting the receipt on show: which file goes where, what is counted, what the user is told,
// and the busy dialog the move runs behind.

#include "ReceiptOpsRig.h"

#include <intake/delete/DeleteReceipt.h>
#include <intake/ocr/OcrCacheProviders.h>
#include <intake/ReceiptRefreshTicks.h>
#include <shell/AppProviders.h>
#include <shell/Errors.h>
#include <shell/widgets/BlockingProgressDialog.h>
#include <testsupport/RunTask.h>
#include <workspace/WorkspaceProviders.h>
#include <workspace/cashbook/CashbookProviders.h>
#include <workspace/demo/DemoDriveGateway.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoro/QCoroTimer>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

using namespace intake;
using receiptops::entryOf;
using testsupport::runTask;
using workspace::ReceiptEntry;

namespace {

// The demo Drive whose moves take a moment (so the busy dialog can be seen) or fail.
class ControlledDrive : public workspace::DemoDriveGateway
{
public:
    using DemoDriveGateway::DemoDriveGateway;
    bool failMoves = false;
    QCoro::Task<void> moveToFolder(QString fileId, QString folderId,
                                   std::optional<QString> newName) override
    {
        // The watcher polls every 10 ms, so a 60 ms wait leaves room for about six polls while the
        // move is under way. With no wait, the busy dialog could open and close between two polls
        // and busyMessages would stay empty.
        co_await QCoro::sleepFor(std::chrono::milliseconds(60));
        // Thrown before the base class is called, so the stored file has not moved and the failing
        // case can expect it still in the inbox.
        if (failMoves)
            throw shell::ApiError(503, QStringLiteral("Backend Error"));
        co_await DemoDriveGateway::moveToFolder(fileId, folderId, newName);
    }
};

class FakeScreen : public QWidget, public ReceiptDeleteScreen
{
public:
    workspace::DriveItem file;
    ReceiptDeleteServices services;
    int advances = 0;
    QWidget *screenWidget() override { return this; }
    workspace::DriveItem currentFile() const override { return file; }
    QCoro::Task<void> advanceOrFinish(bool skipCurrent) override
    {
        EXPECT_FALSE(skipCurrent);
        ++advances;
        co_return;
    }
    // Returned by value, so the caller works with its own copies of the callbacks and pointers and
    // does not lose them if the screen is destroyed midway.
    ReceiptDeleteServices deleteServices() override { return services; }
};

// Notes every dialog that shows and answers message dialogs with their only button.
class DialogWatcher
{
public:
    DialogWatcher()
    {
        // No context object is given, yet the captured this cannot dangle: the timer is a member,
        // so the connection ends with the watcher.
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start(10);
    }
    QStringList titles;
    QStringList busyMessages;
    QStringList messages;

private:
    // Runs from the event loop while runTask waits on the delete. Each dialog is handled once: a
    // busy dialog is only noted, while a message dialog is noted and then answered through its
    // button.
    void poll()
    {
        for (QWidget *w : QApplication::allWidgets()) {
            auto *dialog = qobject_cast<shell::AppDialog *>(w);
            if (!dialog || !dialog->isVisible() || m_seen.contains(dialog))
                continue;
            m_seen.append(dialog);
            // The label's object name is what tells the busy dialog from a message dialog. If that
            // name changes, the busy dialog falls through and is recorded under titles.
            if (auto *busy = dialog->findChild<QLabel *>("blockingProgressMessage")) {
                busyMessages.append(busy->text());
                EXPECT_TRUE(dialog->isModal());
                EXPECT_FALSE(dialog->isDismissible());
                continue;
            }
            titles.append(dialog->windowTitle());
            QStringList texts;
            for (QLabel *label : dialog->findChildren<QLabel *>())
                texts.append(label->text());
            messages.append(texts.join('\n'));
            if (QPushButton *ok = dialog->findChild<QPushButton *>())
                ok->click();
        }
    }
    QTimer m_timer;
    // QPointers turn null when a dialog is destroyed, so a later dialog created at the same
    // address is not taken for one already seen.
    QList<QPointer<shell::AppDialog>> m_seen;
};

// Which record the caller hands to deleteReceipt, judged by its sourceFileId: no record, the id of
// the file on show, or some other id.
enum class Given { none, namingTheFile, ofAnotherFile };

// One row of the table: the starting state first, then the expected outcome. The defaults of the
// outcome fields describe a file that stays put, with no counts and no dialog.
struct DeleteCase
{
    const char *name;
    const char *fileName;
    Given record;
    bool ownRowSaved = false;
    bool settingsLoaded = true;
    bool workspaceLoaded = true;
    bool failMove = false;
    bool closeScreenOnWorkspaceRead = false;
    // Where the file ends: "inbox", "Rubbish" or a year folder of "Processed Receipts".
    const char *endsIn = "inbox";
    const char *endName = nullptr; // none: its inbox name
    int saved = 0;
    int third = 0;
    int advances = 0;
    const char *dialogTitle = nullptr;
    const char *logged = nullptr; // a part of some log line
};

const QString kFlagged = kAlreadySavedPrefix + QStringLiteral("IMG_1.jpg");

class DeleteReceiptTest : public ::testing::Test
{
protected:
    std::unique_ptr<receiptops::Rig> rig = receiptops::makeDemoRig();
    QTemporaryDir documents;
};

TEST_F(DeleteReceiptTest, TheFlagIsEighteenUnitsLong)
{
    // size() counts UTF-16 units, so the constant has to match the text itself. Rewording the flag
    // to another length without changing the constant fails here.
    EXPECT_EQ(kAlreadySavedPrefix.size(), kAlreadySavedPrefixLength);
    EXPECT_TRUE(kAlreadySavedPrefix.startsWith(QChar(0x26A0)));
    EXPECT_TRUE(kAlreadySavedPrefix.endsWith(QStringLiteral(" \u2014 ")));
}

TEST_F(DeleteReceiptTest, EachBranchEndsWhereTheTableSays)
{
    // The rows settle which evidence wins. A record naming the file sends it to Processed even
    // without the flag, and with no settings loaded the file stays in the inbox. For a flagged
    // file, its own saved row beats a record of another file: "Own Merchant" and 33.00 make the
    // new name, not "Given Merchant" and 12.00. With neither row nor record, or with settings not
    // loaded, a flagged file goes to Rubbish. Values are matched by position, so a field added in
    // the middle of DeleteCase shifts the rest.
    const std::vector<DeleteCase> cases = {
        {"plain file, no record", "IMG_1.jpg", Given::none, false, true, true, false, false,
         "Rubbish", nullptr, 0, 1, 1, nullptr, nullptr},
        {"the record names the file", "IMG_1.jpg", Given::namingTheFile, false, true, true, false,
         false, "FY2024-25", "10-07-2024 - Named - 30.00.jpg", 1, 0, 1, nullptr,
         "already-saved flag recognized, filed into Processed instead of Rubbish"},
        {"the record names the file, settings not loaded", "IMG_1.jpg", Given::namingTheFile, false,
         false, true, false, false, "inbox", nullptr, 0, 0, 0, "Couldn't file this receipt",
         nullptr},
        {"flagged, no record, its own row saved", "flagged", Given::none, true, true, true, false,
         false, "FY2024-25", "02-08-2024 - Own Merchant - 33.00.jpg", 1, 0, 1, nullptr, nullptr},
        {"flagged, a record of another file, its own row saved", "flagged", Given::ofAnotherFile,
         true, true, true, false, false, "FY2024-25", "02-08-2024 - Own Merchant - 33.00.jpg", 1, 0,
         1, nullptr, nullptr},
        {"flagged, a record of another file, no row of its own", "flagged", Given::ofAnotherFile,
         false, true, true, false, false, "FY2024-25", "10-07-2024 - Given Merchant - 12.00.jpg", 1,
         0, 1, nullptr, nullptr},
        {"flagged, no record, no row", "flagged", Given::none, false, true, true, false, false,
         "Rubbish", nullptr, 0, 1, 1, nullptr, nullptr},
        {"flagged, a record, settings not loaded", "flagged", Given::ofAnotherFile, true, false,
         true, false, false, "Rubbish", nullptr, 0, 1, 1, nullptr, nullptr},
        {"no workspace", "IMG_1.jpg", Given::none, false, true, false, false, false, "inbox",
         nullptr, 0, 0, 0, "Couldn't delete this receipt", nullptr},
        {"the move fails", "IMG_1.jpg", Given::none, false, true, true, true, false, "inbox",
         nullptr, 0, 0, 0, "Couldn't delete this receipt", " — move to Rubbish failed: "},
        {"the screen closes while the workspace is read", "IMG_1.jpg", Given::none, false, true,
         true, false, true, "inbox", nullptr, 0, 0, 0, nullptr, nullptr},
    };

    for (const DeleteCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case may move files and add rows, so it starts from a new demo store and cannot see
        // what the case before left.
        rig = receiptops::makeDemoRig();
        // Shares its store with the rig. The delete goes through this slow or failing drive, while
        // the checks can look at the same files through rig->drive.
        auto drive = std::make_shared<ControlledDrive>(rig->demoDriveStore());
        drive->failMoves = c.failMove;
        const QString name =
            QString::fromUtf8(c.fileName) == "flagged" ? kFlagged : QString::fromUtf8(c.fileName);
        const QString fileId = rig->addFile("Receipts To Be Processed", name);
        const QString ocrCopy = runTask(drive->uploadFile(
            "{}", fileId + ".json", "application/json", rig->workspace.ocrCacheFolderId));
        if (c.ownRowSaved) {
            // Dated in the financial year before the "own" row, so the cashbook holds more than
            // the row being sought. The match has to come from sourceFileId, not from being the
            // sole row.
            rig->append(entryOf("older", QDate(2023, 9, 1), "Older", 1));
            ReceiptEntry own = entryOf("own", QDate(2024, 8, 2), "Own Merchant", 33);
            own.sourceFileId = fileId;
            rig->append(own);
        }
        std::optional<ReceiptEntry> record;
        if (c.record == Given::namingTheFile) {
            record = entryOf("named", QDate(2024, 7, 10), "Named", 30);
            record->sourceFileId = fileId;
        } else if (c.record == Given::ofAnotherFile) {
            record = entryOf("given", QDate(2024, 7, 10), "Given Merchant", 12);
            record->sourceFileId = QStringLiteral("someone-else");
        }

        auto fileCache = std::make_shared<shell::ReceiptFileCache>(shell::ReceiptFileCache::Options{
            [this]() -> std::optional<QString> { return documents.path(); }});
        runTask(fileCache->store(fileId, "bytes"));
        // Proves the cached copy exists first; otherwise the later check that it is gone would
        // pass without any removal.
        ASSERT_TRUE(runTask(fileCache->read(fileId)));

        // One case destroys the screen during the delete. The QPointer then reads null, which the
        // checks and the final delete depend on.
        QPointer<FakeScreen> screen = new FakeScreen;
        screen->resize(400, 300);
        screen->show();
        screen->file.id = fileId;
        screen->file.name = name;
        screen->file.mimeType = QStringLiteral("image/jpeg");
        int saved = 0, third = 0, processedCounts = 0, deletedCounts = 0;
        QStringList log;
        ReceiptDeleteServices &services = screen->services;
        services.drive = drive;
        services.cashbook = rig->cashbook;
        services.ocrCache = std::make_shared<OcrCacheService>(
            *drive, std::make_shared<LocalOcrCacheStore>(
                        [this]() -> std::optional<QString> { return documents.path(); }));
        services.fileCache = fileCache;
        const workspace::AppWorkspace ws = rig->workspace;
        // For the closing case the screen is destroyed here, in the middle of the delete, and a
        // valid workspace is still returned. What has to stop the move is therefore the missing
        // screen, not a missing workspace.
        services.workspace = [&c, &screen, ws]() -> std::optional<workspace::AppWorkspace> {
            if (c.closeScreenOnWorkspaceRead)
                delete screen.data();
            if (!c.workspaceLoaded)
                return std::nullopt;
            return ws;
        };
        services.regionConfig = [&c]() -> std::optional<shell::RegionConfig> {
            if (!c.settingsLoaded)
                return std::nullopt;
            return receiptops::julyConfig();
        };
        services.bumpSaved = [&saved] { ++saved; };
        services.bumpThird = [&third] { ++third; };
        services.refreshProcessedCount = [&processedCounts] { ++processedCounts; };
        services.refreshDeletedCount = [&deletedCounts] { ++deletedCounts; };
        services.log = [&log](const QString &line) { log.append(line); };

        DialogWatcher dialogs;
        FakeScreen *raw = screen.data();
        runTask(deleteReceipt(*raw, record));

        // Where the file is now.
        const QString endsIn = QString::fromUtf8(c.endsIn);
        // For a year folder, the lookup creates it when absent. A file that was not filed there
        // then fails the isInFolder check instead of stopping at the lookup.
        QString folder;
        if (endsIn == "inbox" || endsIn == "Rubbish")
            folder = rig->folder(endsIn == "inbox" ? "Receipts To Be Processed" : "Rubbish");
        else
            folder =
                runTask(rig->drive->findOrCreateFolder(endsIn, rig->folder("Processed Receipts")));
        EXPECT_TRUE(runTask(rig->drive->isInFolder(fileId, folder)));
        EXPECT_EQ(runTask(rig->drive->getFileName(fileId)),
                  c.endName ? QString::fromUtf8(c.endName) : name);

        EXPECT_EQ(saved, c.saved);
        EXPECT_EQ(third, c.third);
        EXPECT_EQ(processedCounts, c.saved);
        EXPECT_EQ(deletedCounts, c.third);
        if (screen) {
            EXPECT_EQ(screen->advances, c.advances);
        } else {
            EXPECT_TRUE(c.closeScreenOnWorkspaceRead);
        }
        EXPECT_EQ(dialogs.titles,
                  c.dialogTitle ? QStringList{QString::fromUtf8(c.dialogTitle)} : QStringList{});
        // The busy dialog belongs to the move to Rubbish alone: cases filed into Processed have
        // third at 0 and expect no busy message. A failed move had already shown it, so it is
        // expected there too.
        EXPECT_EQ(dialogs.busyMessages,
                  c.third || c.failMove ? QStringList{"Deleting receipt…"} : QStringList{});
        if (c.failMove) {
            EXPECT_EQ(dialogs.busyMessages, QStringList{"Deleting receipt…"});
            ASSERT_EQ(dialogs.messages.size(), 1);
            EXPECT_TRUE(dialogs.messages.first().contains("Backend Error"))
                << dialogs.messages.first().toStdString();
        }
        ASSERT_FALSE(log.isEmpty());
        EXPECT_EQ(log.first(), "Delete: file=" + fileId);
        if (c.logged) {
            const QString part = QString::fromUtf8(c.logged);
            EXPECT_TRUE(std::any_of(log.begin(), log.end(), [&](const QString &l) {
                return l.contains(part);
            })) << log.join('\n').toStdString();
        }

        // The caches go exactly when the file left the inbox; their removal is not awaited.
        const bool left = endsIn != "inbox";
        if (left) {
            EXPECT_TRUE(testsupport::waitUntil([&] {
                return !runTask(fileCache->read(fileId)) &&
                       !runTask(drive->findFileByName(fileId + ".json",
                                                      rig->workspace.ocrCacheFolderId));
            }));
        } else {
            EXPECT_TRUE(runTask(fileCache->read(fileId)));
            EXPECT_EQ(
                runTask(drive->findFileByName(fileId + ".json", rig->workspace.ocrCacheFolderId)),
                std::optional<QString>(ocrCopy));
        }
        delete screen.data();
    }
}

TEST_F(DeleteReceiptTest, RecoveryWithoutTheProcessedFolderIsRefused)
{
    const QString fileId = rig->addFile("Receipts To Be Processed", kFlagged);
    // The cashbook, caches and counters stay unset, so with a record in hand this recovery has to
    // manage on the drive, workspace and settings alone.
    ReceiptDeleteServices services;
    services.drive = rig->drive;
    workspace::AppWorkspace ws = rig->workspace;
    ws.subfolderIds.remove("Processed Receipts");
    services.workspace = [ws] { return std::optional<workspace::AppWorkspace>(ws); };
    services.regionConfig = [] {
        return std::optional<shell::RegionConfig>(receiptops::julyConfig());
    };
    QStringList log;
    services.log = [&log](const QString &line) { log.append(line); };
    auto record = entryOf("r", QDate(2024, 7, 10), "Ace", 1);
    // Refusal comes before any effect: the result is false, nothing is logged and the file keeps
    // its flagged name.
    EXPECT_FALSE(runTask(recoverAlreadySavedFile(services, record, fileId, kFlagged, false)));
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(runTask(rig->drive->getFileName(fileId)), kFlagged);

    services.workspace = [this] { return std::optional<workspace::AppWorkspace>(rig->workspace); };
    // With the folder known again, the same record renames the file: 10 July 2024, Ace and 1 give
    // "10-07-2024 - Ace - 1.00.jpg", with the amount at two decimals and the flag gone.
    EXPECT_TRUE(runTask(recoverAlreadySavedFile(services, record, fileId, kFlagged, true)));
    EXPECT_EQ(runTask(rig->drive->getFileName(fileId)),
              QStringLiteral("10-07-2024 - Ace - 1.00.jpg"));
}

} // namespace

namespace {

TEST(ReceiptDeleteServicesTest, TheAppsProvidersFillWhatTheDeleteWorksWith)
{
    std::vector<state::Override> overrides;
    overrides.push_back(
        workspace::liveGatewaysProvider.overrideWithValue(workspace::GatewayPair{}));
    state::ProviderContainer container({}, std::move(overrides));
    state::setState(container, shell::demoModeProvider, true);
    const ReceiptDeleteServices services = receiptDeleteServicesOf(container);
    EXPECT_EQ(services.drive, container.read(workspace::driveGatewayProvider));
    EXPECT_EQ(services.cashbook, container.read(workspace::cashbookServiceProvider));
    EXPECT_EQ(services.ocrCache, container.read(ocrCacheServiceProvider));
    EXPECT_EQ(services.fileCache, container.read(shell::receiptFileCacheProvider));
    // Demo mode has no signed-in workspace; current values are read, never awaited.
    EXPECT_EQ(services.workspace(), std::nullopt);
    ASSERT_TRUE(services.bumpSaved && services.bumpThird);
    services.bumpSaved();
    services.bumpThird();
    services.bumpThird();
    // One bumpSaved and two bumpThird calls give saved 1 and deleted 2, so bumpThird feeds the
    // deleted tick; the unequal counts would expose swapped callbacks.
    const ReceiptRefreshTicks ticks = container.read(receiptRefreshTicksProvider);
    EXPECT_EQ(ticks.saved, 1);
    EXPECT_EQ(ticks.deleted, 2);
    EXPECT_EQ(ticks.edited, 0);
    // The providers leave this callback empty, so code that uses the services must check it before
    // calling.
    EXPECT_FALSE(services.refreshDeletedCount);
}

} // namespace

// The diagnostics page the app builds: "Clear OCR cache" empties the workspace's OCR Cache folder
// in the Drive the app is using (the live one, or the demo Drive in demo mode) and this device's
// ocr_cache folder, and tells how many cached receipts went.

#include "AppTestSupport.h"

#include <approot/screens/DemoAndDiagnosticsPages.h>
#include <intake/ocr/OcrCacheProviders.h>
#include <shell/AppProviders.h>
#include <shell/diagnostics/DiagnosticsScreen.h>
#include <shell/widgets/SnackMessage.h>
#include <workspace/WorkspaceProviders.h>
#include <workspace/demo/DemoGateways.h>

#include <testsupport/RunTask.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using testsupport::runTask;
using testsupport::waitUntil;

namespace {

const QString kOcrFolderName = QStringLiteral("OCR Cache");

// The folder id is taken by value, so the coroutine's frame holds its own copy.
QCoro::Task<std::optional<workspace::AppWorkspace>> workspaceWith(QString ocrCacheFolderId)
{
    workspace::AppWorkspace ws;
    ws.rootFolderId = QStringLiteral("root");
    ws.ocrCacheFolderId = ocrCacheFolderId;
    co_return ws;
}

QStringList namesIn(workspace::DriveGateway &drive, const QString &folder)
{
    QStringList names;
    for (const workspace::DriveItem &item : runTask(drive.listFilesInFolder(folder)))
        names.append(item.name);
    return names;
}

// Runs the same clear twice, signed in with two cached receipts and in demo mode with one, which
// also covers the plural and singular forms of the message.
TEST(DiagnosticsPage, ClearOcrCacheEmptiesTheDriveInUseAndThisDevice)
{
    struct Case
    {
        const char *name;
        bool demo;
        int cached;
        QString message;
    };
    const Case cases[] = {
        {"signed in", false, 2, QStringLiteral("OCR cache cleared (2 cached receipts).")},
        {"demo mode", true, 1, QStringLiteral("OCR cache cleared (1 cached receipt).")},
    };
    for (const Case &c : cases) {
        // A fresh folder for each case stands for the device's documents, so nothing cached by the
        // first case is seen by the second.
        QTemporaryDir docs;
        ASSERT_TRUE(docs.isValid());
        workspace::DemoGateways live = workspace::DemoGateways::create();
        // Both Drives get a folder of the same id, so a clear of the wrong one would show.
        const QString folder = runTask(live.drive->findOrCreateFolder(kOcrFolderName, "root"));
        std::vector<state::Override> overrides;
        overrides.push_back(workspace::liveGatewaysProvider.overrideWithValue(live.pair()));
        overrides.push_back(workspace::workspaceProvider.overrideWith(
            [folder](state::Ref) { return workspaceWith(folder); }));
        // The store asks this function for its base folder, which keeps the test away from the
        // real documents folder.
        overrides.push_back(intake::localOcrCacheStoreProvider.overrideWithValue(
            std::make_shared<intake::LocalOcrCacheStore>(
                [path = docs.path()]() -> std::optional<QString> { return path; })));
        state::ProviderContainer container(state::ContainerOptions{}, std::move(overrides));
        if (c.demo) {
            // Demo mode is switched on before any gateway is read, so every provider read below
            // resolves to the demo Drive.
            state::setState(container, shell::demoModeProvider, true);
            std::shared_ptr<workspace::DriveGateway> demoDrive =
                container.read(workspace::driveGatewayProvider);
            // These two checks guard the premise of the case: two separate Drives that share one
            // folder id. Without them, a clear of the wrong Drive could go unnoticed.
            ASSERT_NE(demoDrive, live.drive) << c.name;
            ASSERT_EQ(runTask(demoDrive->findOrCreateFolder(kOcrFolderName, "root")), folder);
            // A file in the live Drive that the demo clear must leave alone; the last check of the
            // case looks for it.
            runTask(live.drive->uploadFile("{}", "live.json", "application/json", folder));
        }

        // Entries saved the way OCR saves them, through the app's service.
        std::shared_ptr<intake::OcrCacheService> service =
            container.read(intake::ocrCacheServiceProvider);
        for (int i = 0; i < c.cached; ++i)
            ASSERT_TRUE(runTask(
                service->save(folder, intake::OcrCacheEntry(), QStringLiteral("r%1").arg(i))));
        const QString local = docs.filePath(QStringLiteral("ocr_cache"));
        // The copy on the device is waited for, as it need not be there when save returns.
        // Otherwise the check that the folder is gone could pass because it was never made.
        ASSERT_TRUE(waitUntil([&] { return QFile::exists(local + QStringLiteral("/r0.json")); }))
            << c.name;
        // Taken from the service, so the counts before and after concern the very Drive that the
        // entries went to.
        workspace::DriveGateway &used = service->drive();
        ASSERT_EQ(namesIn(used, folder).size(), c.cached) << c.name;

        // Declared after the container, so the window and the page inside it are destroyed before
        // the container the page was built on.
        QWidget window;
        window.resize(900, 900);
        auto *page =
            qobject_cast<shell::DiagnosticsScreen *>(shell::buildDiagnosticsPage(container));
        ASSERT_TRUE(page);
        page->setParent(&window);
        page->resize(window.size());
        window.show();
        page->show();
        ASSERT_TRUE(apptest::clickWhenShown(page->findChild<QWidget *>("clearOcrCacheButton")));
        ASSERT_TRUE(apptest::answerDialog(&window, QStringLiteral("Clear"))) << c.name;
        // The message is waited for because the clear runs asynchronously; once it shows, the
        // files must already be gone.
        ASSERT_TRUE(waitUntil([&] {
            shell::SnackMessage *snack = shell::SnackMessage::current(&window);
            return snack && snack->text() == c.message;
        })) << c.name;
        EXPECT_FALSE(page->isClearingOcrCache());
        EXPECT_TRUE(namesIn(used, folder).isEmpty()) << c.name;
        // The folder itself must be gone, not just the entries in it.
        EXPECT_FALSE(QDir(local).exists()) << c.name;
        if (c.demo) {
            // Exactly the one file uploaded above remains, so the demo clear neither removed it
            // nor saved entries beside it.
            EXPECT_EQ(namesIn(*live.drive, folder), QStringList{QStringLiteral("live.json")});
        }
    }
}

} // namespace

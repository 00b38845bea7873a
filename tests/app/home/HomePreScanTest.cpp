// The pre-scan's tile on home follows the app-wide run, and opens the pre-scan screen.

#include "HomeFixture.h"

#include <fakes/FakeGateways.h>
#include <intake/prescan/BulkOcrController.h>
#include <intake/import/ImportReceipts.h>
#include <intake/ocr/LocalOcrCacheStore.h>
#include <intake/prescan/PreScanScreen.h>
#include <shell/widgets/PressableCard.h>
#include <shell/widgets/SnackMessage.h>

#include <QTemporaryDir>
#include <QToolButton>

using namespace home;
using namespace hometest;

namespace {

// Puts a real BulkOcrController behind home, with a fake drive and a cache in a temporary folder.
// The controller is made in extraOverrides(), so it is null until start() has run.
struct HomePreScan : HomeFixture
{
    QTemporaryDir documents;
    std::shared_ptr<fakes::FakeDriveGateway> drive = std::make_shared<fakes::FakeDriveGateway>();
    std::shared_ptr<intake::OcrCacheService> cache;
    std::shared_ptr<intake::BulkOcrController> controller;
    // Runs inside the OCR step of each file, which lets a test look at home in the middle of a
    // run. It is looked up at call time, so it can be set after start().
    std::function<void()> duringOcr;

    std::vector<state::Override> extraOverrides() override
    {
        const QString base = documents.path();
        auto local = std::make_shared<intake::LocalOcrCacheStore>(
            [base]() -> std::optional<QString> { return base; });
        cache = std::make_shared<intake::OcrCacheService>(*drive, local);
        intake::PreScanServices s;
        s.workspace = []() -> QCoro::Task<std::optional<workspace::AppWorkspace>> {
            workspace::AppWorkspace ws;
            // The id "inbox" is the parent that the tests give to addFile(), which is how their
            // files come to be listed.
            ws.subfolderIds.insert(intake::kInboxFolderName, QStringLiteral("inbox"));
            ws.ocrCacheFolderId = QStringLiteral("ocr");
            std::optional<workspace::AppWorkspace> result = ws;
            co_return result;
        };
        s.regionConfig = []() -> QCoro::Task<std::optional<shell::RegionConfig>> {
            std::optional<shell::RegionConfig> region = shell::RegionConfig{};
            co_return region;
        };
        s.knownMerchants = []() -> QCoro::Task<QStringList> { co_return QStringList(); };
        s.merchantSettings = []() -> QCoro::Task<intake::MerchantDetectionSettings> {
            co_return intake::defaultMerchantDetectionSettings();
        };
        s.drive = [this] { return std::shared_ptr<workspace::DriveGateway>(drive); };
        s.ocrCache = [this] { return cache; };
        // Nothing is recognised here: the step finishes at once, after the hook.
        s.ocrFile = [this](intake::OcrFileRequest) -> QCoro::Task<void> {
            if (duringOcr)
                duringOcr();
            co_return;
        };
        s.runSpeed = [] { return shell::OcrRunSpeed::fast; };
        s.log = [](const QString &) {};
        controller = std::make_shared<intake::BulkOcrController>(s);
        // Home and the test share this one controller, so a run the test starts directly also
        // shows on the tile.
        return {intake::bulkOcrControllerProvider.overrideWithValue(controller)};
    }
};

TEST_F(HomePreScan, TheTileShowsTheRunBusyAndOpensTheScreen)
{
    drive->addFile(QStringLiteral("a.jpg"), QStringLiteral("inbox"));
    drive->addFile(QStringLiteral("b.jpg"), QStringLiteral("inbox"));
    start();
    testsupport::runTask(controller->reloadInbox());
    const QString title = intake::kPreScanTitle;
    ASSERT_TRUE(home()->tile(title));
    EXPECT_FALSE(home()->tile(title)->isBusy());

    bool busy = false;
    bool enabled = false;
    // With two files the label ends in " 0/2…" until the first is counted. Once the count moves
    // on, the lookup gives null and the flags keep what they caught. If that label never appears,
    // both stay false and the checks below fail.
    duringOcr = [&] {
        if (HomeTile *t = home()->tile(title + QStringLiteral(" 0/2…"))) {
            busy = t->isBusy();
            enabled = t->isEnabled();
        }
    };
    testsupport::runTask(controller->startOverInbox());
    EXPECT_TRUE(busy);
    // A busy pre-scan tile can still be pressed, unlike the import tiles, which are disabled
    // during their run.
    EXPECT_TRUE(enabled);
    // The bare title is back once the run has ended.
    ASSERT_TRUE(home()->tile(title));

    home()->tile(title)->click();
    ASSERT_TRUE(testsupport::waitUntil([&] { return top()->objectName() == "preScanScreen"; }));
    top()->findChild<QToolButton *>("back")->click();
    EXPECT_TRUE(testsupport::waitUntil([&] { return top() == home(); }));
}

// The device import's tile opens the choice screen; a choice without a project says why.
TEST_F(HomePreScan, TheDeviceImportOpensTheChoiceAndSaysWhyWithoutAProject)
{
    // The fixture's workspace is empty by default, which is the missing project here.
    start();
    home()->tile(QStringLiteral("Import Receipts From Device"))->click();
    ASSERT_TRUE(
        testsupport::waitUntil([&] { return top()->objectName() == "importReceiptsScreen"; }));
    top()->findChild<shell::PressableCard *>("folderImportEntry")->tap();
    // The choice screen closes first; the message then belongs to home's window, so the two are
    // awaited in that order.
    ASSERT_TRUE(testsupport::waitUntil([&] { return top() == home(); }));
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return shell::SnackMessage::current(home()->window()) != nullptr; }));
    EXPECT_EQ(shell::SnackMessage::current(home()->window())->text(),
              intake::kImportNeedsWorkspace);

    // Back from the choice does nothing.
    home()->tile(QStringLiteral("Import Receipts From Device"))->click();
    ASSERT_TRUE(
        testsupport::waitUntil([&] { return top()->objectName() == "importReceiptsScreen"; }));
    top()->findChild<QToolButton *>("back")->click();
    EXPECT_TRUE(testsupport::waitUntil([&] { return top() == home(); }));
    // Leaving by the back button must not start either import, so both runs are still idle.
    EXPECT_FALSE(home()->state().files.running);
    EXPECT_FALSE(home()->state().folder.running);
}

} // namespace

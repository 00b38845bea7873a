// The pre-scan screen (idle, running with failures, a failed listing) and the import choice
// screen, over the demo Drive with a stand-in OCR step.

#include "Gallery.h"

#include "intake/prescan/BulkOcrController.h"
#include "intake/import/ImportReceiptsScreen.h"
#include "intake/ocr/LocalOcrCacheStore.h"
#include "intake/prescan/PreScanScreen.h"
#include "shell/Async.h"
#include "shell/Errors.h"
#include "workspace/demo/DemoGateways.h"

#include <QCoro/QCoroTimer>
#include <QTemporaryDir>

#include <chrono>
#include <memory>

namespace screenshot {

namespace {

// Holds what one pre-scan picture needs for as long as it exists. Members are destroyed in reverse
// order, so the scene lets go of the controller and the cache before the temporary folder and the
// demo gateways they were set up with. Keep that in mind when moving a member.
struct PreScanScene
{
    workspace::DemoGateways demo = workspace::DemoGateways::create();
    // The folder on disk is removed together with the scene. It serves as the base path of the
    // local OCR cache, so the pictures leave nothing behind in the user's own documents.
    QTemporaryDir documents;
    QString inbox;
    std::shared_ptr<intake::OcrCacheService> cache;
    std::shared_ptr<intake::BulkOcrController> controller;
    // Goes to the screen. The controller gets its speed from services.runSpeed, which answers fast
    // whatever this setting holds.
    std::shared_ptr<shell::OcrRunSpeedSetting> speed =
        std::make_shared<shell::OcrRunSpeedSetting>();
};

// Twelve names, the number that the description of the "prescan" picture states, so change both
// together. The running picture stops at its sixth file, so the list must stay longer than that.
const QStringList kNames = {
    "2025-03-02 Corner Shop.jpg", "2025-03-04 Fuel.jpg",       "2025-03-05 Hardware.pdf",
    "2025-03-09 Stationery.png",  "2025-03-11 Parking.jpg",    "2025-03-12 Lunch with client.jpg",
    "2025-03-15 Printer ink.pdf", "2025-03-18 Phone bill.pdf", "2025-03-21 Train ticket.jpg",
    "2025-03-22 Courier.jpg",     "2025-03-25 Software.pdf",   "2025-03-28 Coffee beans.jpg",
};

// The scene lives as long as the picture's widget.
PreScanScene *scene(QWidget *owner, bool failListing, int hangAt)
{
    auto *s = new PreScanScene;
    // The scene has no parent and is freed here, when the owner is destroyed. Calling scene()
    // twice for one owner gives two independent scenes.
    QObject::connect(owner, &QObject::destroyed, [s] { delete s; });
    s->inbox =
        s->demo.driveStore->findOrCreateFolder(intake::kInboxFolderName, QStringLiteral("root"));
    // The files get a one-letter content and the JPEG type, even those named .pdf or .png. That is
    // enough because the OCR step below never looks at the file it is given.
    for (const QString &name : kNames)
        shell::launchDetached(s->demo.drive->uploadFile("x", name, "image/jpeg", s->inbox));
    const QString base = s->documents.path();
    s->cache = std::make_shared<intake::OcrCacheService>(
        *s->demo.drive, std::make_shared<intake::LocalOcrCacheStore>(
                            [base]() -> std::optional<QString> { return base; }));

    intake::PreScanServices services;
    // The service callbacks capture copies and shared pointers, never s, so they do not depend on
    // the scene object itself still being there.
    const QString inbox = s->inbox;
    services.workspace = [inbox,
                          failListing]() -> QCoro::Task<std::optional<workspace::AppWorkspace>> {
        // The lambda is a coroutine, so this exception is kept in the task and comes out where the
        // task is awaited, just as a real listing failure would.
        if (failListing)
            throw shell::TimeoutError(QStringLiteral("Listing the inbox"),
                                      std::chrono::seconds(30));
        workspace::AppWorkspace ws;
        // Ties the workspace to the folder that received the uploads above. With another id here
        // the inbox would not be the one that was filled.
        ws.subfolderIds.insert(intake::kInboxFolderName, inbox);
        ws.ocrCacheFolderId = QStringLiteral("ocr-cache");
        std::optional<workspace::AppWorkspace> result = ws;
        co_return result;
    };
    services.regionConfig = []() -> QCoro::Task<std::optional<shell::RegionConfig>> {
        std::optional<shell::RegionConfig> region = shell::RegionConfig{};
        co_return region;
    };
    services.knownMerchants = []() -> QCoro::Task<QStringList> { co_return QStringList(); };
    services.merchantSettings = []() -> QCoro::Task<intake::MerchantDetectionSettings> {
        co_return intake::defaultMerchantDetectionSettings();
    };
    std::shared_ptr<workspace::DriveGateway> drive = s->demo.drive;
    services.drive = [drive] { return drive; };
    std::shared_ptr<intake::OcrCacheService> cache = s->cache;
    services.ocrCache = [cache] { return cache; };
    // The counter is shared so that copies of the callback go on counting together instead of each
    // starting from zero.
    auto calls = std::make_shared<int>(0);
    // The outcome depends on the order of the calls, not on the file. With hangAt 6, calls 1, 3
    // and 5 succeed, 2 and 4 fail with different messages, and 6 stays busy, which gives the two
    // failures the picture's description promises. With hangAt 0 no call hangs, because the count
    // starts at 1.
    services.ocrFile = [calls, hangAt](intake::OcrFileRequest) -> QCoro::Task<void> {
        const int n = ++*calls;
        if (n == hangAt)
            co_await QCoro::sleepFor(std::chrono::hours(1)); // still reading when pictured
        if (n == 2)
            throw intake::ReceiptReadError(QStringLiteral("Could not read that image."));
        if (n == 4)
            throw intake::ReceiptReadError(QStringLiteral("Page 2 of 3 took too long to read."));
    };
    services.runSpeed = [] { return shell::OcrRunSpeed::fast; };
    services.log = [](const QString &) {};
    s->controller = std::make_shared<intake::BulkOcrController>(services);
    return s;
}

// The holder owns the screen as its child and, through scene(), decides when the scene is freed.
// The running picture is 80 pixels taller than the idle one.
QWidget *preScanPicture(bool failListing, bool running)
{
    auto *holder = new QWidget;
    holder->resize(760, running ? 980 : 900);
    PreScanScene *s = scene(holder, failListing, running ? 6 : 0);
    auto *screen = new intake::PreScanScreen(s->controller, s->speed, holder);
    screen->resize(holder->size());
    std::shared_ptr<intake::BulkOcrController> controller = s->controller;
    auto start = [controller, running]() -> QCoro::Task<void> {
        co_await controller->reloadInbox();
        if (running)
            co_await controller->startOverInbox();
    };
    shell::launchDetached(start(), QStringLiteral("screenshot: pre-scan"));
    return holder;
}

// This screen takes no services, so it needs no scene.
QWidget *importChoicePicture()
{
    auto *screen = new intake::ImportReceiptsScreen;
    screen->resize(720, 560);
    return screen;
}

} // namespace

// A Shot's build takes no arguments, so small lambdas fix the two flags. No picture combines a
// failed listing with a run.
std::vector<Shot> intakeShots()
{
    return {
        {QStringLiteral("prescan"),
         QStringLiteral("the pre-scan screen with twelve receipts waiting"),
         [] { return preScanPicture(false, false); }},
        {QStringLiteral("prescan-running"),
         QStringLiteral("the pre-scan screen mid-run, with two failures"),
         [] { return preScanPicture(false, true); }},
        {QStringLiteral("prescan-error"),
         QStringLiteral("the pre-scan screen when the inbox could not be listed"),
         [] { return preScanPicture(true, false); }},
        {QStringLiteral("import-choice"), QStringLiteral("the Import Receipts choice screen"),
         importChoicePicture},
    };
}

} // namespace screenshot

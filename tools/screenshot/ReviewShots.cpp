// The review pieces: the duplicate comparison, the receipt file preview in each of its states,
// the full-screen view and the "Deleting receipt…" dialog.

#include "Gallery.h"

#include <intake/delete/DeleteReceipt.h>
#include <intake/photos/ReceiptPageImages.h>
#include <review/DuplicateComparisonView.h>
#include <review/ReceiptFilePreview.h>
#include <review/process/ProcessReceiptScreen.h>
#include <review/reprocess/EditReceiptsListScreen.h>
#include <review/reprocess/ReprocessReceiptScreen.h>
#include <intake/delete/RubbishRestoreScreen.h>
#include <review/save/SaveDialogs.h>
#include <shell/Errors.h>
#include <shell/theme/AppTheme.h>
#include <shell/widgets/BlockingProgressDialog.h>
#include <state/Container.h>
#include <state/Retry.h>
#include <workspace/WorkspaceProviders.h>
#include <workspace/demo/DemoDriveGateway.h>
#include <workspace/demo/DemoDriveStore.h>
#include <workspace/demo/DemoGateways.h>
#include <workspace/cashbook/TextColumns.h>
#include <workspace/cashbook/YearTabs.h>
#include <testsupport/RunTask.h>

#include <QBuffer>
#include <QCoro/QCoroTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace screenshot {

namespace {

// A till receipt drawn on white paper.
QByteArray receiptPicture(const QString &merchant, const QStringList &lines, const QString &total)
{
    // The boxes and line rectangles that processScreen hands out as OCR results are in the pixel
    // coordinates of this 360 by 640 picture. Moving text here or changing the size means changing
    // those numbers too, or the boxes drawn over the receipt no longer sit on its text.
    QImage image(360, 640, QImage::Format_RGB32);
    image.fill(QColor(0xFA, 0xFA, 0xF7));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont f = p.font();
    f.setPixelSize(26);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(0x22, 0x22, 0x22));
    p.drawText(QRect(0, 40, 360, 40), Qt::AlignCenter, merchant);
    f.setPixelSize(17);
    f.setBold(false);
    p.setFont(f);
    // Lines step down by 34 pixels. With three lines they are drawn at 120, 154 and 188 and y ends
    // at 222, so the rule lands at 230 and the total at 242. Nothing stops a long list from
    // running off the bottom of the picture.
    int y = 120;
    for (const QString &line : lines) {
        p.drawText(QRect(36, y, 290, 26), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += 34;
    }
    p.drawLine(36, y + 8, 324, y + 8);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(36, y + 20, 290, 30), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("TOTAL"));
    p.drawText(QRect(36, y + 20, 290, 30), Qt::AlignRight | Qt::AlignVCenter, total);
    // Painting is ended before the image is encoded, so the JPEG is made from a finished picture
    // with no painter still active on it.
    p.end();
    QByteArray bytes;
    // The buffer writes straight into bytes, which is why bytes is declared first and holds the
    // encoded picture once save returns.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return bytes;
}

// A container over a demo Drive with two receipt pictures and a text file; the id "loading"
// never finishes loading.
struct PreviewFixture
{
    // Kept under its concrete demo type so the fixture can upload to it, while the container and
    // the screens share the same object through the base gateway type.
    std::shared_ptr<workspace::DemoDriveGateway> drive;
    std::unique_ptr<state::ProviderContainer> container;
    // The three strings are the ids that the demo Drive gave the uploaded files, not file names or
    // contents.
    QString saved;
    QString fresh;
    QString text;
};

// Builds everything on the first call and returns the same object afterwards, so the ids stay the
// same from shot to shot. The object is never deleted: widgets keep using its container after the
// function that made them has returned. The code inside the initialiser must not call fixture()
// itself, because a static may not be re-entered while it is being set up.
PreviewFixture &fixture()
{
    static PreviewFixture *made = [] {
        auto *f = new PreviewFixture;
        f->drive = std::make_shared<workspace::DemoDriveGateway>(
            std::make_shared<workspace::DemoDriveStore>());
        std::vector<state::Override> overrides;
        // The container gets the same Drive object that the uploads below go to, so files added
        // after the container is built can still be found through its providers.
        overrides.push_back(workspace::driveGatewayProvider.overrideWithValue(
            std::shared_ptr<workspace::DriveGateway>(f->drive)));
        overrides.push_back(
            intake::receiptPreviewImageBytesProvider(QStringLiteral("loading"))
                .overrideWith([](state::Ref) -> QCoro::Task<std::optional<QByteArray>> {
                    // The wait is far longer than a picture takes to render, so the preview is
                    // caught in its loading state. The empty result after it is there to complete
                    // the coroutine.
                    co_await QCoro::sleepFor(std::chrono::hours(1));
                    co_return std::nullopt;
                }));
        state::ContainerOptions options;
        // With retries off, a provider that fails stays failed, so a picture of an error state
        // does not flip back to loading.
        options.retry = state::noRetry;
        f->container = std::make_unique<state::ProviderContainer>(options, std::move(overrides));
        // Returns the id directly although uploadFile is a coroutine. The inner lambda captures
        // the arguments and id by reference, which holds only while the whole upload runs inside
        // this call.
        auto upload = [f](const QByteArray &bytes, const QString &name, const QString &mime) {
            QString id;
            auto run = [&]() -> QCoro::Task<void> {
                id = co_await f->drive->uploadFile(bytes, name, mime, QStringLiteral("folder"));
            };
            // A QCoro task starts running as soon as it is called, so id is filled by the next
            // line provided that uploadFile finishes without suspending. With a gateway that
            // really waited, id would be returned empty and the coroutine would resume on locals
            // that no longer exist.
            run(); // the demo Drive answers at once
            return id;
        };
        f->saved = upload(receiptPicture(QStringLiteral("ACE HARDWARE"),
                                         {QStringLiteral("Hammer          18.50"),
                                          QStringLiteral("Nails 500g       6.00"),
                                          QStringLiteral("Sandpaper        4.00")},
                                         QStringLiteral("28.50")),
                          QStringLiteral("05-07-2024 - Ace Hardware - 28.50.jpg"),
                          QStringLiteral("image/jpeg"));
        // Same purchase as the saved picture, with the same three prices adding up to 28.50 (18.50
        // + 6.00 + 4.00), but with different wording and a camera-style name. The duplicate shots
        // set the two side by side.
        f->fresh = upload(receiptPicture(QStringLiteral("Ace Hardware"),
                                         {QStringLiteral("HAMMER 16OZ     18.50"),
                                          QStringLiteral("NAILS            6.00"),
                                          QStringLiteral("SANDPAPER        4.00")},
                                         QStringLiteral("28.50")),
                          QStringLiteral("IMG_0042.jpg"), QStringLiteral("image/jpeg"));
        // A file that downloads normally but cannot be decoded as an image. This gives the
        // unreadable state, which is a different case from a download that fails.
        f->text =
            upload("not a picture", QStringLiteral("notes.txt"), QStringLiteral("text/plain"));
        return f;
    }();
    return *made;
}

// How a process-receipt picture is taken.
struct ProcessShot
{
    // Only the width varies between shots; processScreen fixes the height at 720. The narrow shot
    // uses 520 to get the single-column layout.
    int width = 1100;
    bool highlights = false;       // items typed and their lines highlighted
    bool hangOnSecondPage = false; // OCR stops at "Reading Page 2"
    bool failDownload = false;     // the file cannot be fetched: the caught error
};

// A Drive whose downloads fail, as a dropped connection does.
class FailingDrive : public workspace::DemoDriveGateway
{
public:
    using DemoDriveGateway::DemoDriveGateway;
    QCoro::Task<QByteArray> downloadFile(QString fileId) override
    {
        // The short wait makes the failure arrive from the event loop, after the caller has its
        // task back, as a network error would, and not during the call itself.
        co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        // Thrown for whatever id is asked for, so the shots that use this Drive can pass the id of
        // a file that exists in the fixture.
        throw shell::ApiError(503, QStringLiteral("Backend Error while downloading ") + fileId);
    }
};

// The process-receipt screen over the fixture's Drive: the drawn receipt beside its form, or
// (text file) the unreadable state, or (an id Drive does not know) the caught error. The OCR
// step answers canned boxes and lines; nothing leaves the machine.
QWidget *processScreen(const QString &fileId, const QString &name, const QString &mime,
                       ProcessShot shot = {})
{
    PreviewFixture &f = fixture();
    review::ProcessReceiptServices s;
    workspace::AppWorkspace ws;
    // The inbox maps to the id "folder", the same parent that the fixture uploaded its files into.
    ws.subfolderIds.insert(intake::kInboxFolderName, QStringLiteral("folder"));
    // The workspace is captured by value because the screen calls this after processScreen has
    // returned, when the local is gone. The same goes for the drive pointer below.
    s.intake.workspace = [ws]() -> QCoro::Task<std::optional<workspace::AppWorkspace>> {
        co_return ws;
    };
    s.intake.regionConfig = []() -> QCoro::Task<std::optional<shell::RegionConfig>> {
        co_return shell::RegionConfig{};
    };
    s.intake.knownMerchants = []() -> QCoro::Task<QStringList> { co_return QStringList{}; };
    s.intake.merchantSettings = []() -> QCoro::Task<intake::MerchantDetectionSettings> {
        co_return intake::defaultMerchantDetectionSettings();
    };
    std::shared_ptr<workspace::DriveGateway> drive = f.drive;
    // The failing Drive stands on a new, empty store. The fixture's Drive is left untouched, so
    // shots taken afterwards still download normally.
    if (shot.failDownload)
        drive = std::make_shared<FailingDrive>(std::make_shared<workspace::DemoDriveStore>());
    s.intake.drive = [drive] { return drive; };
    s.intake.log = [](const QString &) {};
    const bool hang = shot.hangOnSecondPage;
    // The run is taken by value so that it lives in the coroutine's own frame. It is used again
    // after the hour-long wait, by which time a reference to the caller's object might be
    // dangling.
    s.ocr = [hang](QString,
                   intake::OcrDocumentRun run) -> QCoro::Task<intake::DocumentOcrResult> {
        // Page 2 is the last progress reported before the long wait, so the spinner text stays
        // there for as long as the picture needs.
        if (hang) {
            run.onPage(1);
            run.onPage(2);
            co_await QCoro::sleepFor(std::chrono::hours(1));
        }
        // Takes top before left, while the rectangle is filled as left, top, width, height. The
        // merchant's 46, 82, 196 therefore becomes a box at x 82, y 46, 196 wide and 28 high.
        // Swapping the two gives boxes that compile but sit in the wrong place.
        const auto candidate = [](intake::OcrCandidateKind kind, const char *text, double top,
                                  double left, double width) {
            intake::OcrCandidate c;
            c.kind = kind;
            c.text = QString::fromUtf8(text);
            c.box.rect = {left, top, width, 28};
            return c;
        };
        intake::DocumentOcrResult result;
        // The tops follow the rows of the drawn receipt: items drawn at 120, 154 and 188 have
        // boxes at 119, 153 and 187, and the total drawn at 242 has its box at 243.
        result.candidatesPerPage.append(
            {candidate(intake::OcrCandidateKind::merchant, "Ace Hardware", 46, 82, 196),
             candidate(intake::OcrCandidateKind::price, "18.50", 119, 178, 56),
             candidate(intake::OcrCandidateKind::price, "6.00", 153, 142, 46),
             candidate(intake::OcrCandidateKind::price, "4.00", 187, 168, 46),
             candidate(intake::OcrCandidateKind::price, "28.50", 243, 266, 62)});
        intake::OcrPageResult page;
        page.fullText = QStringLiteral("Ace Hardware\nHAMMER 16OZ 18.50\nNAILS 6.00");
        // These rectangles are in the order x, y, width, height and cover the full 290 pixel text
        // column, unlike the price boxes above, which cover just the figure.
        page.lines = {{QStringLiteral("HAMMER 16OZ 18.50"), {36, 117, 290, 30}},
                      {QStringLiteral("NAILS 6.00"), {36, 151, 290, 30}},
                      {QStringLiteral("SANDPAPER 4.00"), {36, 185, 290, 30}}};
        result.pageResults.append(page);
        result.priceCandidates = {28.50, 18.50, 6.00, 4.00};
        // The form is read, changed and written back whole, so fields other than merchant and
        // total keep what they held. It is written before the result is returned, so the form is
        // filled by the time the screen gets the boxes.
        intake::ExtractionFormFields fields = run.form->read();
        fields.merchant = QStringLiteral("Ace Hardware");
        fields.total = QStringLiteral("28.50");
        run.form->write(fields);
        co_return result;
    };
    workspace::DriveItem item;
    item.id = fileId;
    item.name = name;
    item.mimeType = mime;
    // A second entry for the list, so the screen is given two receipts to work through. It starts
    // as a copy of the first and takes its id and name from the saved picture.
    workspace::DriveItem other = item;
    other.id = f.saved;
    other.name = QStringLiteral("05-07-2024 - Ace Hardware - 28.50.jpg");
    auto *screen = new review::ProcessReceiptScreen(std::move(s), {item, other}, [] {});
    screen->resize(shot.width, 720);
    if (shot.highlights) {
        // Once the form is up: items typed, highlights on.
        QPointer<review::ProcessReceiptScreen> guard(screen);
        // The form appears only once the asynchronous loading is done, so a timer checks for it
        // every 10 ms. The timer is a child of the screen and goes away with it, even when the
        // form never appears.
        auto *timer = new QTimer(screen);
        QObject::connect(timer, &QTimer::timeout, screen, [guard, timer] {
            if (!guard || !guard->form())
                return;
            // Stopped before the form is touched, so the items are typed once and no later tick
            // repeats the work.
            timer->stop();
            // The typed items name two of the three lines in the canned OCR result, so there is
            // text to highlight before highlighting is switched on.
            guard->state().controllers()->items()->setText(QStringLiteral("Hammer, Nails"));
            guard->setShowItemHighlights(true);
        });
        timer->start(10);
    }
    return screen;
}

// The layout makes content a child of the frame, so the frame owns it and the caller has to keep
// only the returned widget. The margins take 24 pixels on each side: a 560 by 620 frame leaves 512
// by 572 for the content.
QWidget *framed(QWidget *content, int width, int height)
{
    auto *w = new QWidget;
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, shell::appTheme().cardSurface);
    w->setPalette(p);
    w->setFixedSize(width, height);
    auto *column = new QVBoxLayout(w);
    column->setContentsMargins(24, 24, 24, 24);
    column->addWidget(content);
    return w;
}

// The base entry that the other entries in the dialogs are copied from. Its date, merchant and
// amount agree with the name and total of the saved picture it points to. Calling this builds the
// fixture if that has not happened yet.
workspace::ReceiptEntry savedEntry()
{
    workspace::ReceiptEntry e;
    e.rowId = QStringLiteral("r1");
    e.date = QDate(2024, 7, 5);
    e.merchant = QStringLiteral("Ace Hardware");
    e.amount = 28.5;
    e.category = QStringLiteral("Tools");
    e.taxAmount = 2.59;
    e.items = {QStringLiteral("hammer"), QStringLiteral("nails"), QStringLiteral("sandpaper")};
    e.processedFileId = fixture().saved;
    return e;
}

shell::RegionConfig region()
{
    shell::RegionConfig config;
    config.taxName = QStringLiteral("GST");
    return config;
}

// The new entry begins as a copy of the saved one, so the two differ just in what is changed
// below: no row id, a source file in place of a processed one and, when not exact, a longer
// merchant name.
QWidget *comparison(bool exact, bool splits)
{
    workspace::ReceiptEntry saved = savedEntry();
    workspace::ReceiptEntry fresh = saved;
    fresh.rowId.clear();
    fresh.processedFileId.reset();
    fresh.sourceFileId = fixture().fresh;
    if (!exact)
        fresh.merchant = QStringLiteral("Ace Hardware Pty Ltd");
    if (splits) {
        // Both splits add up to the entry's amount of 28.5, as 22.5 + 6 and as 18.5 + 10, so the
        // receipts agree on the total and differ in how it is divided.
        saved.categorySplits = {{QStringLiteral("Tools"), 22.5}, {QStringLiteral("Office"), 6}};
        fresh.categorySplits = {{QStringLiteral("Tools"), 18.5}, {QStringLiteral("Office"), 10}};
    }
    // Split receipts are never shown as exact, even if the caller asks for both. The view is given
    // the container by reference, which is fine because the fixture lives until the program ends.
    auto *view = new review::DuplicateComparisonView(*fixture().container, exact && !splits, saved,
                                                     fresh, region());
    return framed(view, 560, 620);
}

QWidget *previewStates()
{
    auto *w = new QWidget;
    w->setAutoFillBackground(true);
    // Margins of 24 and three gaps of 16 leave 904 of the 1000 pixels, so the four equally
    // stretched cells get about 226 each.
    w->setFixedSize(1000, 250);
    auto *row = new QHBoxLayout(w);
    row->setContentsMargins(24, 24, 24, 24);
    row->setSpacing(16);
    // An empty optional means that the receipt has no file at all. The id "loading" must match the
    // one overridden in fixture(), otherwise it is looked up as an ordinary Drive file and the
    // cell shows another state.
    const std::pair<const char *, std::optional<QString>> states[] = {
        {"No file", std::nullopt},
        {"Loading", QStringLiteral("loading")},
        {"Not a picture", fixture().text},
        {"Picture", fixture().saved},
    };
    for (const auto &[caption, id] : states) {
        auto *cell = new QWidget;
        auto *column = new QVBoxLayout(cell);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(new QLabel(QString::fromLatin1(caption)));
        column->addWidget(new review::ReceiptFilePreview(*fixture().container, id));
        // The stretch takes up the spare height, so captions and previews line up at the top
        // although the states differ in height.
        column->addStretch(1);
        row->addWidget(cell, 1);
    }
    return w;
}

QWidget *fullScreen()
{
    auto *window = new QWidget;
    window->setFixedSize(900, 600);
    // On the heap because the callback below runs after this function has returned; the callback
    // deletes it once the view has been made. The receipt has two lines, 18.50 and 6.00, and so a
    // total of 24.50.
    auto *bytes = new QByteArray(receiptPicture(
        QStringLiteral("ACE HARDWARE"),
        {QStringLiteral("Hammer          18.50"), QStringLiteral("Nails 500g       6.00")},
        QStringLiteral("24.50")));
    // The view is its own window; the tool renders the widget it is given, so it is placed
    // inside the window for the picture.
    QTimer::singleShot(0, window, [window, bytes] {
        QDialog *view = review::showReceiptImageFullScreen(window, *bytes);
        // Changing window flags hides a widget, so show() has to come after this. The geometry is
        // set once the view is a child, because the rectangle is in the window's own coordinates.
        view->setWindowFlags(Qt::Widget);
        view->setParent(window);
        view->setGeometry(window->rect());
        view->show();
        delete bytes;
    });
    return window;
}

QWidget *deletingReceipt()
{
    auto *w = new QWidget;
    w->setAutoFillBackground(true);
    w->setFixedSize(460, 160);
    auto *column = new QVBoxLayout(w);
    column->setContentsMargins(24, 24, 24, 24);
    QDialog *dialog = shell::buildBlockingProgressDialog(nullptr, intake::kDeletingReceiptMessage);
    // Without the dialog flag the dialog can sit in the layout as an ordinary child. The top-left
    // alignment lets it keep its natural size instead of being stretched to fill the frame.
    dialog->setWindowFlags(Qt::Widget);
    column->addWidget(dialog, 0, Qt::AlignTop | Qt::AlignLeft);
    return w;
}

} // namespace

// A dialog of the save drawn as a plain widget in a frame of its size.
QWidget *dialogShot(QDialog *dialog, int width, int height)
{
    // Callers pass dialogs built without a parent; the frame becomes the parent and owner. The
    // dialog is not opened or executed, so it never becomes modal and does not block the tool.
    dialog->setWindowFlags(Qt::Widget);
    return framed(dialog, width, height);
}

// The saved entry with a deduction of 3.5 taken off, so the amount is 28.5 - 3.5 = 25; change one
// and the other must follow. This function and its neighbours up to the next unnamed namespace
// have external linkage, so their names must stay unique within screenshot.
workspace::ReceiptEntry newEntry()
{
    workspace::ReceiptEntry e = savedEntry();
    e.rowId = QStringLiteral("r2");
    e.deductions = {{QString(), 3.5}};
    e.amount = 25;
    return e;
}

QWidget *saveProgressShot()
{
    // The model outlives the picture: the gallery renders and then drops every widget.
    static review::ReceiptFormControllers *controllers = new review::ReceiptFormControllers;
    review::ReceiptFormInputs inputs;
    inputs.controllers = controllers;
    auto *model = new review::ReceiptFormModel(inputs);
    // Set before the dialog is built, so the dialog finds the save already part of the way through
    // when it first reads the model.
    model->setSaveStep(shell::SaveStep::updatingLists);
    review::PendingSave pending = review::pendingOfEntry(newEntry(), region());
    // Day first, for the entry's date of 5 July 2024. Writing it out keeps the text in the picture
    // independent of how the entry's date was formatted.
    pending.date = QStringLiteral("05/07/2024");
    auto *dialog = new review::SaveProgressDialog(nullptr, pending, model);
    // Ties the model's life to the dialog, which reads it. The controllers the model points to are
    // static, so they are still there whenever the two are deleted.
    model->setParent(dialog);
    return dialogShot(dialog, 460, 520);
}

QCoro::Task<review::FilePlacementResult> noPlacement()
{
    co_return review::FilePlacementResult{};
}

QWidget *moveFailedShot(bool retrying)
{
    // The dialog wants an action for its retry button. This one completes at once with an empty
    // result, and nothing here presses the button.
    review::MoveFailedDialog::RetryAction retry = [] { return noPlacement(); };
    auto *dialog = new review::MoveFailedDialog(
        nullptr, QStringLiteral("$"), newEntry(),
        QStringLiteral("ClientException: Connection closed before full header was received"),
        retry, QStringLiteral("IMG_0042.jpg"), QString(),
        std::make_exception_ptr(shell::TransportError(
            QStringLiteral("Connection closed before full header was received"))));
    // Puts the dialog straight into or out of its retrying look; no retry is started for the
    // picture.
    dialog->setRetrying(retrying);
    return dialogShot(dialog, 460, 420);
}

QWidget *stepErrorShot()
{
    shell::AppDialog *dialog = review::buildStepErrorDialog(
        nullptr,
        std::make_exception_ptr(std::runtime_error("ClientException: Connection reset by peer")),
        QStringLiteral("Save"), QString(), true);
    return dialogShot(dialog, 460, 340);
}

// Builds its pair much as comparison() does, but the new entry carries a row id of its own, r2,
// where that one has none.
QWidget *duplicatesDialogShot(bool exact)
{
    workspace::ReceiptEntry saved = savedEntry();
    workspace::ReceiptEntry fresh = saved;
    fresh.rowId = QStringLiteral("r2");
    fresh.processedFileId.reset();
    fresh.sourceFileId = fixture().fresh;
    if (!exact)
        fresh.merchant = QStringLiteral("Ace Hardware Pty Ltd");
    // The new entry goes before the saved one here, while DuplicateComparisonView takes the saved
    // one first. Both have the same type, so the compiler does not notice a swap. The container is
    // passed as a plain pointer and stays owned by the fixture.
    shell::AppDialog *dialog = review::buildDuplicatesDialog(
        nullptr, fixture().container.get(), fresh, saved, region(), exact);
    return dialogShot(dialog, 800, 720);
}

namespace {

// The reprocess screen over the fixture's Drive: the saved receipt beside its filled form, or
// the form alone without a file, or a download that failed.
QWidget *reprocessScreen(bool withFile, bool failDownload, int width = 1000)
{
    PreviewFixture &f = fixture();
    review::ReprocessScreenServices s;
    s.process.intake.workspace = []() -> QCoro::Task<std::optional<workspace::AppWorkspace>> {
        co_return workspace::AppWorkspace{};
    };
    s.process.intake.regionConfig = []() -> QCoro::Task<std::optional<shell::RegionConfig>> {
        co_return shell::RegionConfig{};
    };
    s.process.intake.knownMerchants = []() -> QCoro::Task<QStringList> { co_return QStringList{}; };
    s.process.intake.merchantSettings = []() -> QCoro::Task<intake::MerchantDetectionSettings> {
        co_return intake::defaultMerchantDetectionSettings();
    };
    std::shared_ptr<workspace::DriveGateway> drive = f.drive;
    if (failDownload)
        drive = std::make_shared<FailingDrive>(std::make_shared<workspace::DemoDriveStore>());
    s.process.intake.drive = [drive] { return drive; };
    s.process.intake.log = [](const QString &) {};
    workspace::ReceiptEntry e = savedEntry();
    // Dropping the file id is what turns this into the form-only shot; the rest of the entry still
    // fills the form.
    if (!withFile)
        e.processedFileId.reset();
    auto *screen = new review::ReprocessReceiptScreen(std::move(s), e, QStringLiteral("2024-2025"),
                                                      [](bool) {});
    screen->resize(width, 720);
    return screen;
}

QString rubbishFolder()
{
    PreviewFixture &f = fixture();
    // A static, so the three files are uploaded once however often the shot is taken; later calls
    // return the stored folder id. Uploading on each call would keep adding entries to the list.
    static const QString folder = [&f] {
        QString id;
        auto run = [&]() -> QCoro::Task<void> {
            // The folder id is needed first, as it is the parent for the uploads below.
            id = co_await f.drive->findOrCreateFolder(QStringLiteral("Rubbish"),
                                                      QStringLiteral("root"));
            const QStringList names{QStringLiteral("05-07-2024 - Ace Hardware - 28.50.jpg"),
                                    QStringLiteral("IMG_0042.jpg"),
                                    QStringLiteral("Quote Q-0007.pdf")};
            // The content is the single byte "x". The mime type follows the name: the .pdf file is
            // sent as application/pdf and the two .jpg files as image/jpeg.
            for (const QString &name : names)
                co_await f.drive->uploadFile("x", name,
                                             name.endsWith(QStringLiteral(".pdf"))
                                                 ? QStringLiteral("application/pdf")
                                                 : QStringLiteral("image/jpeg"),
                                             id);
        };
        // As in fixture(), this relies on each awaited Drive call finishing without suspending,
        // since id is read on the next line.
        run(); // the demo Drive answers at once
        return id;
    }();
    return folder;
}

QWidget *rubbishShot()
{
    PreviewFixture &f = fixture();
    const QString folder = rubbishFolder();
    intake::RubbishRestoreServices s;
    s.workspace = [folder]() -> QCoro::Task<std::optional<workspace::AppWorkspace>> {
        workspace::AppWorkspace ws;
        ws.subfolderIds.insert(QStringLiteral("Rubbish"), folder);
        ws.subfolderIds.insert(QStringLiteral("Receipts To Be Processed"), QStringLiteral("folder"));
        co_return ws;
    };
    std::shared_ptr<workspace::DriveGateway> drive = f.drive;
    s.drive = [drive] { return drive; };
    auto *screen = new intake::RubbishRestoreScreen(std::move(s), {});
    screen->resize(520, 520);
    QPointer<intake::RubbishRestoreScreen> guard(screen);
    // Gives the screen 50 ms to list the folder, then ticks the first two files. It tries once: if
    // the list is not there by then, nothing is ticked. The size check keeps both indexes valid.
    QTimer::singleShot(50, screen, [guard] {
        if (guard && guard->files() && guard->files()->size() > 1) {
            guard->setSelected(guard->files()->at(1).id, true);
            guard->setSelected(guard->files()->at(0).id, true);
        }
    });
    return screen;
}


// A cashbook on the demo gateways: two years, the later one with five saved receipts.
struct YearListFixture
{
    // Declared before the cashbook, which is built on the spreadsheet gateway held here. Members
    // are destroyed in reverse order, so the gateway outlasts the service.
    workspace::DemoGateways gateways = workspace::DemoGateways::create();
    std::shared_ptr<workspace::CashbookService> cashbook;
    workspace::AppWorkspace ws;
    QString tab;
};

QCoro::Task<std::optional<shell::RegionConfig>> regionNow()
{
    co_return std::optional<shell::RegionConfig>(region());
}

// Filled on first use and never deleted, so the chooser and the year view share one cashbook. The
// steps run through runTask, which hands back each result before the next line needs it: the
// spreadsheet ids must be known before anything is written.
YearListFixture &yearList()
{
    static YearListFixture *made = [] {
        using testsupport::runTask;
        auto *f = new YearListFixture;
        workspace::SpreadsheetGateway &sheets = *f->gateways.spreadsheets;
        f->ws.referenceListsSpreadsheetId = runTask(sheets.createSpreadsheet(
            {QStringLiteral("Categories"), QStringLiteral("MerchantList"), QStringLiteral("Units")},
            QStringLiteral("Reference Lists")));
        // A header row and then the two categories that the receipts below use. A receipt with a
        // new category needs a row here as well.
        runTask(sheets.writeBlock(f->ws.referenceListsSpreadsheetId, 1, 1,
                                  QStringLiteral("Categories"),
                                  {workspace::textRow({QStringLiteral("Category Name")}),
                                   workspace::textRow({QStringLiteral("Tools")}),
                                   workspace::textRow({QStringLiteral("Fuel")})}));
        f->ws.spreadsheetId = runTask(sheets.createSpreadsheet({}, QStringLiteral("Brindlecourt")));
        // Although no tab names were asked for, the new spreadsheet must have at least one tab,
        // because first() may not be called on an empty list.
        runTask(sheets.renameTabToInvoices(runTask(sheets.listTabs(f->ws.spreadsheetId)).first().second,
                                           f->ws.spreadsheetId));
        f->cashbook = std::make_shared<workspace::CashbookService>(
            sheets, [](QString, QString) { return regionNow(); });
        struct Row
        {
            const char *merchant;
            QDate date;
            double amount;
            const char *category;
        };
        int n = 0;
        // The November 2023 row falls in the earlier year and the other five, from July to
        // September 2024, in the later one. One row has no merchant, so the list also shows how a
        // nameless receipt looks.
        for (const Row &r : {Row{"Ace Hardware", QDate(2023, 11, 20), 41.9, "Tools"},
                             Row{"Ace Hardware", QDate(2024, 7, 5), 28.5, "Tools"},
                             Row{"Harbourside Fuel", QDate(2024, 7, 19), 64.2, "Fuel"},
                             Row{"Bolt & Nut Supplies", QDate(2024, 8, 2), 112.4, "Tools"},
                             Row{"", QDate(2024, 8, 14), 7, "Tools"},
                             Row{"Harbourside Fuel", QDate(2024, 9, 3), 58.75, "Fuel"}}) {
            workspace::ReceiptEntry e;
            e.rowId = QStringLiteral("row-%1").arg(++n);
            e.merchant = QString::fromUtf8(r.merchant);
            e.date = r.date;
            e.amount = r.amount;
            e.category = QString::fromUtf8(r.category);
            // 3600 * 10 is 36000 seconds, ten hours after the start of the receipt's day. Creation
            // times therefore run in the same order as the dates.
            e.createdAt = r.date.startOfDay().addSecs(3600 * 10);
            runTask(f->cashbook->appendEntry(e, f->ws.referenceListsSpreadsheetId, region(),
                                             f->ws.spreadsheetId));
        }
        // Worked out with the same region the entries were stored under, so the name follows the
        // year rule and is not written out by hand.
        f->tab = workspace::yearTabName(QDate(2024, 7, 5), region());
        return f;
    }();
    return *made;
}

// The year view with its sort menu open over the cards (the menu drawn inside the picture).
QWidget *editListYearWithSortMenu()
{
    YearListFixture &f = yearList();
    review::EditReceiptsListServices s;
    s.cashbook = f.cashbook;
    const workspace::AppWorkspace ws = f.ws;
    s.workspace = [ws]() -> QCoro::Task<std::optional<workspace::AppWorkspace>> {
        co_return std::optional<workspace::AppWorkspace>(ws);
    };
    s.regionConfig = [] { return regionNow(); };
    auto *host = new QWidget;
    host->resize(520, 600);
    auto *column = new QVBoxLayout(host);
    column->setContentsMargins(0, 0, 0, 0);
    auto *screen = new review::EditReceiptsListScreen(std::move(s), {}, host);
    column->addWidget(screen);
    // Runs the load to its end before going on, so the cards are in place underneath when the menu
    // is laid over them.
    testsupport::runTask(screen->loadYear(f.tab));
    QMenu *menu = screen->sortButton()->menu();
    // The menu is not opened through popup(), so this signal is sent by hand for the benefit of
    // any slot that prepares the menu before it appears. It has to come before the size is worked
    // out.
    emit menu->aboutToShow();
    // As a plain child the menu is painted as part of the host; as a popup it would be a window of
    // its own and missing from the picture. Reparenting hides it, hence the show() below.
    menu->setParent(host, Qt::Widget);
    menu->adjustSize();
    // Leaves 12 pixels to the right of the menu. In the 520 wide host, a menu 200 wide would start
    // at 520 - 200 - 12 = 308.
    menu->move(host->width() - menu->width() - 12, 48);
    menu->show();
    menu->raise();
    return host;
}

// The chooser over the same cashbook: one card per year tab.
QWidget *editListChooser()
{
    YearListFixture &f = yearList();
    review::EditReceiptsListServices s;
    s.cashbook = f.cashbook;
    const workspace::AppWorkspace ws = f.ws;
    s.workspace = [ws]() -> QCoro::Task<std::optional<workspace::AppWorkspace>> {
        co_return std::optional<workspace::AppWorkspace>(ws);
    };
    s.regionConfig = [] { return regionNow(); };
    // No year is loaded here, so the screen stays on its opening list of years.
    auto *screen = new review::EditReceiptsListScreen(std::move(s), {});
    screen->resize(520, 420);
    return screen;
}

// The question before a delete, without and with two linked expenses.
QWidget *deleteConfirmShot(bool linked)
{
    // Left empty for the plain question. The linked case adds two entries, Fuel 40 and Tools 15.5,
    // and gets a taller frame to make room for them.
    QList<workspace::ReceiptEntry> entries;
    if (linked) {
        for (const auto &[category, amount] :
             {std::pair<const char *, double>{"Fuel", 40}, {"Tools", 15.5}}) {
            workspace::ReceiptEntry e = savedEntry();
            e.category = QString::fromUtf8(category);
            e.amount = amount;
            entries.append(e);
        }
    }
    shell::AppDialog *dialog =
        shell::buildConfirmDialog(nullptr, review::deleteReceiptConfirmOptions(entries, region()));
    return dialogShot(dialog, 480, linked ? 340 : 260);
}

} // namespace

// Each entry holds a name, a description and a function that builds the widget. Nothing is built
// while the list is made: the fixtures are set up when the first shot that needs them is drawn, so
// the list itself is cheap to ask for.
std::vector<Shot> reviewShots()
{
    return {
        {QStringLiteral("duplicate-exact"),
         QStringLiteral("duplicate comparison: an exact duplicate with both pictures"),
         [] { return comparison(true, false); }},
        {QStringLiteral("duplicate-possible"),
         QStringLiteral("duplicate comparison: same date and amount, another merchant"),
         [] { return comparison(false, false); }},
        {QStringLiteral("duplicate-splits"),
         QStringLiteral("duplicate comparison: two receipts split across categories"),
         [] { return comparison(false, true); }},
        {QStringLiteral("receipt-preview"),
         QStringLiteral("receipt file preview: no file, loading, unavailable, picture"),
         previewStates},
        {QStringLiteral("receipt-fullscreen"),
         QStringLiteral("the receipt picture full screen with its Close button"), fullScreen},
        {QStringLiteral("deleting-receipt"),
         QStringLiteral("the blocking \"Deleting receipt…\" dialog"), deletingReceipt},
        {QStringLiteral("process-receipt"),
         QStringLiteral("process receipt: the drawn receipt with its OCR boxes beside the form"),
         [] {
             return processScreen(fixture().fresh, QStringLiteral("IMG_0042.jpg"),
                                  QStringLiteral("image/jpeg"));
         }},
        {QStringLiteral("process-receipt-unreadable"),
         QStringLiteral("process receipt: a file that is not a picture"),
         [] {
             return processScreen(fixture().text, QStringLiteral("notes.txt"),
                                  QStringLiteral("text/plain"));
         }},
        {QStringLiteral("save-progress"),
         QStringLiteral("\"Saving receipt\": the summary and the steps, mid-way"),
         saveProgressShot},
        {QStringLiteral("save-saved"),
         QStringLiteral("\"Saved\" with its countdown"),
         [] {
             return dialogShot(new review::SavedDialog(nullptr, newEntry(), region()), 460, 380);
         }},
        {QStringLiteral("save-not-filed"),
         QStringLiteral("\"Saved, but not filed\" after the moves failed"),
         [] { return moveFailedShot(false); }},
        {QStringLiteral("save-not-filed-retrying"),
         QStringLiteral("\"Saved, but not filed\" while a retry runs"),
         [] { return moveFailedShot(true); }},
        {QStringLiteral("save-step-error"),
         QStringLiteral("\"Save failed\" after the rows were written"), stepErrorShot},
        {QStringLiteral("save-duplicate-exact"),
         QStringLiteral("the duplicate warning of an exact duplicate, with its four choices"),
         [] { return duplicatesDialogShot(true); }},
        {QStringLiteral("save-duplicate-possible"),
         QStringLiteral("the duplicate warning of a possible duplicate"),
         [] { return duplicatesDialogShot(false); }},
        {QStringLiteral("process-receipt-highlights"),
         QStringLiteral("process receipt: side by side with OCR boxes and item highlights"),
         [] {
             ProcessShot shot;
             shot.highlights = true;
             return processScreen(fixture().fresh, QStringLiteral("IMG_0042.jpg"),
                                  QStringLiteral("image/jpeg"), shot);
         }},
        {QStringLiteral("process-receipt-narrow"),
         QStringLiteral("process receipt: the full-scroll column of a narrow window"),
         [] {
             ProcessShot shot;
             shot.width = 520;
             return processScreen(fixture().fresh, QStringLiteral("IMG_0042.jpg"),
                                  QStringLiteral("image/jpeg"), shot);
         }},
        {QStringLiteral("process-receipt-reading"),
         QStringLiteral("process receipt: \"Reading Page 2\" under the spinner"),
         [] {
             ProcessShot shot;
             shot.hangOnSecondPage = true;
             return processScreen(fixture().fresh, QStringLiteral("IMG_0042.jpg"),
                                  QStringLiteral("image/jpeg"), shot);
         }},
        {QStringLiteral("process-receipt-error"),
         QStringLiteral("process receipt: a download that failed, with Retry"),
         [] {
             // The id belongs to a file that exists in the fixture; the error comes from the Drive
             // that is swapped in, not from an unknown id.
             ProcessShot shot;
             shot.failDownload = true;
             return processScreen(fixture().fresh, QStringLiteral("IMG_0043.jpg"),
                                  QStringLiteral("image/jpeg"), shot);
         }},
        {QStringLiteral("reprocess-receipt"),
         QStringLiteral("reprocess receipt: the saved receipt beside its filled form"),
         [] { return reprocessScreen(true, false); }},
        {QStringLiteral("reprocess-receipt-narrow"),
         QStringLiteral("reprocess receipt: the single column of a window under 600 wide"),
         [] { return reprocessScreen(true, false, 520); }},
        {QStringLiteral("reprocess-receipt-no-file"),
         QStringLiteral("reprocess receipt: a saved row without a file, the form alone"),
         [] { return reprocessScreen(false, false); }},
        {QStringLiteral("reprocess-receipt-error"),
         QStringLiteral("reprocess receipt: the file could not be downloaded"),
         [] { return reprocessScreen(true, true); }},
        {QStringLiteral("edit-receipts-chooser"),
         QStringLiteral("edit previously entered receipts: the year chooser"), editListChooser},
        {QStringLiteral("edit-receipts-year-sort"),
         QStringLiteral("edit previously entered receipts: a year's cards with the sort menu open"),
         editListYearWithSortMenu},
        {QStringLiteral("reprocess-delete-confirm"),
         QStringLiteral("reprocess receipt: \"Delete this receipt?\""),
         [] { return deleteConfirmShot(false); }},
        {QStringLiteral("reprocess-delete-confirm-linked"),
         QStringLiteral("reprocess receipt: deleting an income with two linked expenses"),
         [] { return deleteConfirmShot(true); }},
        {QStringLiteral("rubbish-restore"),
         QStringLiteral("Rubbish: three files, two ticked for restoring"), rubbishShot},
        {QStringLiteral("rubbish-restore-problems"),
         QStringLiteral("Rubbish: \"Restore finished with problems\" after one of three failed"),
         [] { return dialogShot(intake::buildRestoreProblemsDialog(nullptr, 2, 1), 420, 220); }},
        {QStringLiteral("process-rescan"),
         QStringLiteral("the \"Rescanning receipt\" dialog of a three-page file"),
         [] {
             // The host serves as the parent while the dialog is built. The dialog must be
             // detached before the host is deleted, since deleting a widget deletes its children
             // too. After that the caller holds the dialog alone.
             auto *host = new QWidget;
             host->resize(420, 200);
             shell::AppDialog *dialog = review::buildRescanDialog(host, 3, 2);
             dialog->setParent(nullptr);
             dialog->setWindowFlags(Qt::Widget);
             dialog->resize(380, 160);
             delete host;
             return static_cast<QWidget *>(dialog);
         }},
    };
}

} // namespace screenshot

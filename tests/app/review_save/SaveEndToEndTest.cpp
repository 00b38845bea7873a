// Saving a receipt on the real process-receipt screen over the live gateways against the fake
// Google server: each write of the save answered and then cut off, and the save still ends
// with one cashbook row, one filed file and the lists updated once.

#include <fakegoogle/FakeGoogleServer.h>
#include <fakegoogle/FaultSweep.h>
#include <http/SocketHttpTransport.h>
#include <intake/delete/DeleteReceipt.h>
#include <intake/ocr/LocalOcrCacheStore.h>
#include <intake/ocr/OcrCacheService.h>
#include <review/process/ProcessReceiptScreen.h>
#include <review/form/ReceiptFormRules.h>
#include <review/save/SaveDialogs.h>
#include <shell/caches/ReceiptFileCache.h>
#include <shell/theme/Motion.h>
#include <testsupport/RunTask.h>
#include <testsupport/TestPaths.h>
#include <workspace/ReferenceListsService.h>
#include <workspace/RestDriveGateway.h>
#include <workspace/RestSpreadsheetGateway.h>
#include <workspace/cashbook/TextColumns.h>
#include <workspace/cashbook/YearTabs.h>

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <memory>

using namespace review;
using testsupport::runTask;
using testsupport::waitUntil;
using workspace::CellRows;

namespace {

// A blank page encoded as a real PNG, so that whatever opens the uploaded receipt finds a valid
// image.
QByteArray receiptPng()
{
    QImage image(QSize(120, 200), QImage::Format_RGB32);
    image.fill(Qt::white);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The financial year starts in July, so 10 July 2024 and the earlier receipt's 2 July 2024 fall in
// the same year and share a tab. The tests get that tab's name from yearTabName with this config
// instead of writing it out.
shell::RegionConfig region()
{
    shell::RegionConfig config;
    config.financialYearStartMonth = 7;
    config.currencySymbol = QStringLiteral("£");
    return config;
}

// The same region as a coroutine, for the callbacks that must be awaited.
QCoro::Task<std::optional<shell::RegionConfig>> fixedRegion()
{
    co_return std::optional<shell::RegionConfig>(region());
}

// The OCR of the screen: the merchant found, and (with a cache) the result stored in the
// workspace's OCR cache as the page loop does.
QCoro::Task<intake::DocumentOcrResult> fakeOcr(std::shared_ptr<intake::OcrCacheService> cache,
                                               std::optional<QString> folder, QString fileId,
                                               intake::OcrDocumentRun run)
{
    intake::DocumentOcrResult result;
    // One empty candidate list and one empty result per page keep both lists as long as the
    // document.
    for (qsizetype i = 0; i < run.pages.size(); ++i) {
        result.candidatesPerPage.append(QList<intake::OcrCandidate>{});
        result.pageResults.append(intake::OcrPageResult{});
    }
    // Read, changed and written back whole, so the other form fields keep what they held.
    intake::ExtractionFormFields fields = run.form->read();
    fields.merchant = "Corner Shop";
    run.form->write(fields);
    // Awaited before the OCR result is returned, so the cache entry is already in Drive when the
    // screen becomes ready. The cache test counts the files at that moment.
    if (cache && folder) {
        const intake::OcrCacheEntry entry(2, {{{"Corner Shop", {0.25, 0.5, 0.125, 0.0625}}}},
                                          {{{"Corner Shop", {0, 0, 1, 1}}}},
                                          QDateTime(QDate(2024, 7, 10), QTime(9, 15)), false);
        co_await cache->save(folder, entry, fileId);
    }
    co_return result;
}

// Searches by object name and skips hidden dialogs, so one that has closed but not yet been
// deleted is not answered again. Null when none is showing.
QDialog *visibleDialog(const QString &name)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<QDialog *>(w))
            if (d->objectName() == name && d->isVisible())
                return d;
    return nullptr;
}

// A button shows a plain ampersand when its text holds two, so "Delete Existing && Save New" is
// matched by "Delete Existing & Save New". The text is a copy; the button itself is unchanged.
// Null when no button matches.
QPushButton *button(QDialog *dialog, const QString &text)
{
    for (QPushButton *b : dialog->findChildren<QPushButton *>())
        if (b->text().replace("&&", "&") == text)
            return b;
    return nullptr;
}


// Which button is pressed when the file could not be moved.
enum class OnMoveFailed { retry, cancel };

// One run of the parameterised test: the faults armed once the form is filled, and the end state
// to expect. The defaults describe a save that files its receipt without a step error.
struct DropCase
{
    const char *name;
    std::vector<fakegoogle::Fault> faults;
    // Turned off where the cut is aimed at ":append", which the write to the Units list could
    // otherwise use up.
    bool withUnit = true;
    OnMoveFailed onMoveFailed = OnMoveFailed::retry;
    // How many times the step error dialog must come up, and so how many times Retry is pressed.
    int stepErrors = 0;
    // Chooses which of the two notes the step error dialog must show. It has no effect when no
    // step error is expected.
    bool rowsWrittenAtError = true;
    bool filed = true; // else flagged in the inbox
    // This upload and the OCR cache's happen before the faults of the case are armed, so they have
    // flags of their own.
    bool dropTheInboxUpload = false;
    bool dropTheOcrCacheUpload = false;
    // An empty text is found in any log, which is what a case without a fault needs.
    const char *proof = ""; // a log line that shows the cut really happened
};

// Joins the real screen, services and REST gateways over sockets to a fake server held in the same
// object. SetUp builds the workspace through these gateways, the tests drive the screen, and the
// results are read back from the server through the gateways too. What is checked is therefore
// what was stored, not what the screen believes.
class SaveEndToEnd : public ::testing::TestWithParam<DropCase>
{
protected:
    // Declared first because the gateways below take its address in their own initialisers.
    // Members are built in this order and destroyed in reverse, so the server also outlives them.
    fakegoogle::FakeGoogleServer server{testsupport::apiDescriptionsDir()};
    std::shared_ptr<http::SocketHttpTransport> transport =
        std::make_shared<http::SocketHttpTransport>(std::chrono::seconds(10));
    std::shared_ptr<workspace::RestDriveGateway> drive =
        std::make_shared<workspace::RestDriveGateway>(transport, server.rootUrl());
    std::shared_ptr<workspace::RestSpreadsheetGateway> sheets =
        std::make_shared<workspace::RestSpreadsheetGateway>(transport, server.rootUrl());
    // Built in SetUp, where the retry delay is shortened first.
    std::shared_ptr<workspace::CashbookService> cashbook;
    std::shared_ptr<workspace::ReferenceListsService> lists =
        std::make_shared<workspace::ReferenceListsService>(sheets);
    workspace::AppWorkspace ws;
    QTemporaryDir documents;
    std::shared_ptr<shell::ReceiptFileCache> files;
    QStringList log;
    QWidget window;
    // Set by the screen's close callback, and the normal end of saveThrough(). A test that saves
    // several receipts must reset it before each one.
    bool closed = false;
    std::shared_ptr<intake::OcrCacheService> ocrCache; // none: the OCR is not cached
    // Read through the fixture when the save asks for it, so it can be changed without making new
    // services.
    bool assistantOn = true;
    // Counts how often a save taught the assistant the merchant's defaults.
    int learned = 0;
    int stepErrors = 0;
    int moveFailedDialogs = 0;
    // The note of each step error dialog, taken before Retry is pressed.
    QStringList stepErrorNotes;

    // The message handler is a plain function and cannot capture the fixture, so it reaches the
    // log through this pointer. There is one for the class, and the latest SetUp takes it over.
    static inline QStringList *s_log = nullptr;
    QtMessageHandler m_previousHandler = nullptr;

    // The order matters: the message handler goes in first so that the workspace's own requests
    // are logged, and the workspace must exist before services() copies it.
    void SetUp() override
    {
        // The diagnostics lines of the gateways and the cashbook join the screen's.
        s_log = &log;
        m_previousHandler = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext &, const QString &text) {
                // Null once TearDown has run, when there is no log left to write to.
                if (s_log)
                    s_log->append(text);
            });
        shell::setReducedMotion(true);
        const QString root = server.drive().rootFolderId();
        ws.rootFolderId = runTask(drive->findOrCreateFolder("Brindlecourt", root));
        // These names are the keys under which the folders are looked up later, both here and by
        // the code being tested.
        for (const char *name : {"Receipts To Be Processed", "Processed Receipts", "Rubbish"})
            ws.subfolderIds.insert(QString::fromUtf8(name),
                                   runTask(drive->findOrCreateFolder(QString::fromUtf8(name),
                                                                     ws.rootFolderId)));
        // The three lists get their header rows and the single category Food. Merchants and units
        // start empty, so the rows found there at the end come from the save.
        ws.referenceListsSpreadsheetId = runTask(sheets->createSpreadsheet(
            {"Categories", "MerchantList", "Units"}, "Reference Lists"));
        runTask(sheets->writeBlock(ws.referenceListsSpreadsheetId, 1, 1, "Categories",
                                   {workspace::textRow({"Category Name"}),
                                    workspace::textRow({"Food"})}));
        runTask(sheets->writeBlock(ws.referenceListsSpreadsheetId, 1, 1, "MerchantList",
                                   {workspace::textRow({"Merchant"})}));
        runTask(sheets->writeBlock(ws.referenceListsSpreadsheetId, 1, 1, "Units",
                                   {workspace::textRow({"Unit", "Use Count"})}));
        ws.spreadsheetId = runTask(sheets->createSpreadsheet({}, "Brindlecourt"));
        // A spreadsheet created without tab names still has one tab, and that one is renamed.
        runTask(sheets->renameTabToInvoices(
            runTask(sheets->listTabs(ws.spreadsheetId)).first().second, ws.spreadsheetId));
        workspace::CashbookTimings timings;
        // The pause before an append with a lost answer is tried again; 1 ms keeps those cases
        // quick.
        timings.lostResponseRetryDelay = std::chrono::milliseconds(1);
        cashbook = std::make_shared<workspace::CashbookService>(
            *sheets, [](QString, QString) { return fixedRegion(); }, timings);

        shell::ReceiptFileCache::Options options;
        const QString folder = documents.path();
        // The receipt files are cached under the temporary folder, which is removed with the
        // fixture. The path is copied into the callback.
        options.documentsFolder = [folder] { return std::optional<QString>(folder); };
        files = std::make_shared<shell::ReceiptFileCache>(options);
        window.resize(1100, 760);
        window.show();
    }

    // Also called from the destructors of the sweep runs below, so it must work outside the test
    // runner.
    void TearDown() override
    {
        // The old handler goes back before the log pointer is cleared, so messages that follow no
        // longer come here.
        qInstallMessageHandler(m_previousHandler);
        s_log = nullptr;
        shell::setReducedMotion(false);
        // A request that the server counts as a violation fails the test even when the save ended
        // well.
        EXPECT_TRUE(server.violations().isEmpty())
            << server.violations().join('\n').toStdString();
    }

    QString inbox() const { return ws.subfolderIds.value("Receipts To Be Processed"); }
    QString processed() const { return ws.subfolderIds.value("Processed Receipts"); }

    // Takes the workspace and the OCR cache as they are now. A test that sets the cache folder or
    // the cache must do so before it opens the screen.
    ProcessReceiptServices services()
    {
        ProcessReceiptServices s;
        const workspace::AppWorkspace w = ws;
        s.intake.workspace = [w]() -> QCoro::Task<std::optional<workspace::AppWorkspace>> {
            co_return w;
        };
        s.intake.regionConfig = [] { return fixedRegion(); };
        s.intake.knownMerchants = []() -> QCoro::Task<QStringList> { co_return QStringList{}; };
        s.intake.merchantSettings = []() -> QCoro::Task<intake::MerchantDetectionSettings> {
            co_return intake::defaultMerchantDetectionSettings();
        };
        std::shared_ptr<workspace::DriveGateway> d = drive;
        s.intake.drive = [d] { return d; };
        s.intake.receiptFiles = files;
        s.intake.log = [this](const QString &line) { log.append(line); };
        std::shared_ptr<intake::OcrCacheService> ocr = ocrCache;
        // An empty folder id becomes no folder, and fakeOcr then stores nothing.
        const std::optional<QString> cacheFolder =
            ws.ocrCacheFolderId.isEmpty() ? std::nullopt : std::optional<QString>(ws.ocrCacheFolderId);
        s.ocr = [ocr, cacheFolder](QString fileId, intake::OcrDocumentRun run) {
            return fakeOcr(ocr, cacheFolder, std::move(fileId), std::move(run));
        };
        std::shared_ptr<workspace::CashbookService> book = cashbook;
        std::shared_ptr<shell::ReceiptFileCache> cache = files;
        // Returns a new set of services each time it is asked, all over the gateways and caches of
        // this fixture, so a delete started from the screen meets the same server as a save.
        s.deleteServices = [this, d, book, w, cache, ocr] {
            intake::ReceiptDeleteServices r;
            r.drive = d;
            r.cashbook = book;
            r.fileCache = cache;
            r.ocrCache = ocr;
            r.workspace = [w] { return std::optional<workspace::AppWorkspace>(w); };
            r.regionConfig = [] { return std::optional<shell::RegionConfig>(region()); };
            r.log = [this](const QString &line) { log.append(line); };
            return r;
        };
        std::shared_ptr<workspace::ReferenceListsService> l = lists;
        // The save shares the Drive, cashbook and lists with the checks, while the assistant is
        // replaced by a counter.
        s.save = [this, w, d, book, l] {
            ReceiptSaveServices save;
            save.workspace = [w]() -> QCoro::Task<std::optional<workspace::AppWorkspace>> {
                co_return w;
            };
            save.regionConfig = [] { return fixedRegion(); };
            save.cashbook = book;
            save.lists = l;
            save.drive = d;
            save.assistantOn = [this] { return assistantOn; };
            save.recordMerchantDefaults = [this](AssistantLearning) -> QCoro::Task<void> {
                ++learned;
                co_return;
            };
            save.log = [this](const QString &line) { log.append(line); };
            // With a tick of one minute the saved dialog cannot close itself during a test, so
            // saveThrough() has to press Continue.
            save.dialogs.countdownTickMs = 60000;
            return save;
        };
        // The pauses between move attempts are skipped, while the number of attempts stays the
        // same.
        s.placement.sleep = [](std::chrono::milliseconds) -> QCoro::Task<void> { co_return; };
        return s;
    }

    // The queue is read from the inbox at this moment, so the receipt must be uploaded first. The
    // tests delete the screen themselves when they are done with it.
    ProcessReceiptScreen *openScreen()
    {
        const QList<workspace::DriveItem> queue =
            runTask(drive->listFilesInFolder(inbox(), workspace::DriveListOrder::name, false));
        auto *screen = new ProcessReceiptScreen(services(), queue, [this] { closed = true; },
                                                &window);
        screen->resize(window.size());
        screen->show();
        return screen;
    }

    // Returns the Drive id. A move keeps the id, so the tests use it to follow the file from the
    // inbox to its year folder.
    QString addReceipt() { return runTask(drive->uploadFile(receiptPng(), "scan.png", "image/png", inbox())); }

    // Fills the form as a user would: an expense of £45.00 for Food, with a tracked unit.
    void fill(ProcessReceiptScreen *screen, bool withUnit = true)
    {
        // The merchant is not typed here: it comes from fakeOcr, so the screen must be ready
        // before the form can be saved.
        ReceiptFormControllers *c = screen->state().controllers();
        c->date()->setText("10/07/2024");
        c->items()->setText("bolts, nuts");
        c->total()->setText("45.00");
        c->setCategory(QStringLiteral("Food"));
        if (withUnit) {
            c->setTrackQuantity(true);
            c->quantityLines().first()->quantity()->setText("2");
            c->quantityLines().first()->unit()->setText("box");
        }
    }

    // Button texts to press in the duplicate warnings, in order; the move-failed answers.
    QStringList duplicateChoices;
    // Counts the warnings answered. Together with the texts below it shows how many rows were
    // asked about and in which order.
    int duplicateDialogs = 0;
    QStringList duplicateTexts; // what each warning showed, in order
    // Answers used up from the front. When the list is empty, the answer passed to saveThrough()
    // is used instead.
    QList<OnMoveFailed> moveFailedScript;

    // Answers every dialog of the save until the screen closes (or `until` holds).
    void saveThrough(ProcessReceiptScreen *screen, OnMoveFailed onMoveFailed,
                     std::function<bool()> until = {})
    {
        // A form that cannot be saved would show no dialog and run into the time limit, so its
        // errors are reported here first. A failed ASSERT leaves this helper but not the test that
        // called it.
        QStringList errors;
        for (const FieldError &e : screen->form()->model()->fieldErrors())
            errors.append(sectionLabel(e.section, shell::ReceiptType::expense) + ": " + e.message);
        ASSERT_TRUE(errors.isEmpty()) << errors.join("; ").toStdString();
        ASSERT_FALSE(screen->form()->model()->errorText())
            << screen->form()->model()->errorText()->toStdString();
        screen->form()->saveButton()->click();
        // Looked at again because pressing Save may itself turn the form down.
        ASSERT_FALSE(screen->form()->model()->errorText())
            << screen->form()->model()->errorText()->toStdString();
        // Names the windows on screen for the failure message, to show which dialog the save was
        // stuck on.
        const auto shown = [] {
            QStringList names;
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->isVisible())
                    names.append(w->objectName() + "/" + w->windowTitle());
            return names.join(", ");
        };
        // The condition is also what does the work: each poll answers at most one dialog and
        // returns false, which gives the event loop time to carry out the click before the next
        // look.
        ASSERT_TRUE(waitUntil(
            [&] {
                // Tested before the dialogs, so that nothing more is pressed once the screen has
                // closed or the caller's own condition holds.
                if (closed || (until && until()))
                    return true;
                if (QDialog *d = visibleDialog("savedDialog")) {
                    button(d, "Continue")->click();
                } else if (QDialog *e = visibleDialog("stepErrorDialog")) {
                    ++stepErrors;
                    // The dialog goes away with the click, so its note is copied first.
                    if (auto *note = e->findChild<QLabel *>("stepErrorNote"))
                        stepErrorNotes.append(note->text());
                    button(e, "Retry")->click();
                } else if (QDialog *dup = visibleDialog("duplicatesDialog")) {
                    ++duplicateDialogs;
                    QStringList texts;
                    for (QLabel *label : dup->findChildren<QLabel *>())
                        texts.append(label->text());
                    duplicateTexts.append(texts.join('\n'));
                    // When no choice is left the warning is cancelled, which saves nothing, so an
                    // unexpected warning shows up as a missing row.
                    const QString choice = duplicateChoices.isEmpty()
                                               ? QStringLiteral("Skip / Cancel")
                                               : duplicateChoices.takeFirst();
                    button(dup, choice)->click();
                } else if (auto *m = qobject_cast<MoveFailedDialog *>(
                               visibleDialog("moveFailedDialog"))) {
                    // The dialog stays visible while it retries. Without this check one failure
                    // would be counted and answered again at each poll.
                    if (!m->isRetrying()) {
                        ++moveFailedDialogs;
                        const OnMoveFailed answer = moveFailedScript.isEmpty()
                                                        ? onMoveFailed
                                                        : moveFailedScript.takeFirst();
                        if (answer == OnMoveFailed::retry)
                            m->retryButton()->click();
                        else
                            m->cancelButton()->click();
                    }
                }
                return false;
            },
            std::chrono::seconds(60)))
            << "shown: " << shown().toStdString() << "\n"
            << log.join('\n').toStdString();
    }

    // Waits until the receipt is loaded and the OCR has filled the form. It uses EXPECT because
    // ASSERT can only be used in a function that returns nothing.
    ProcessReceiptScreen *openReady()
    {
        ProcessReceiptScreen *screen = openScreen();
        EXPECT_TRUE(waitUntil([&] { return screen->body() == ProcessReceiptScreen::Body::ready; }));
        return screen;
    }

    // An income of £200.00 with one included expense of £30.00 for Fuel.
    void fillIncomeWithExpense(ProcessReceiptScreen *screen)
    {
        ReceiptFormControllers *c = screen->state().controllers();
        c->setType(shell::ReceiptType::income);
        c->date()->setText("10/07/2024");
        c->items()->setText("hay");
        c->total()->setText("200");
        c->quantityLines().first()->quantity()->setText("3");
        c->quantityLines().first()->unit()->setText("bales");
        ReceiptFormModel *model = screen->form()->model();
        // Must come before expenseRows() is read, as the row filled in below belongs to this mode.
        model->setIncomeHasExpenses(true);
        CategoryPriceRow *row = model->expenseRows().first();
        model->setRowCategory(row, QStringLiteral("Food"));
        // The row may or may not start with a price field, so one is added only when there is
        // none.
        ReceiptPriceField *field =
            row->priceFields.isEmpty() ? model->addPriceField(row) : row->priceFields.first();
        // The custom option is chosen before the 30 is typed, since the amount goes into the
        // field's custom price text.
        model->choosePriceOption(row, field, kCustomPriceOption);
        field->customPriceText->setText("30");
        model->expenseItemsText()->setText("diesel");
    }

    // The next case starts from an empty cashbook and inbox.
    void startAfresh()
    {
        // The rows are read into a list before the first delete, so deleting does not disturb the
        // reading. The tab of a row is worked out from its date. Files in Processed and Rubbish
        // and the reference lists are left as they are, so later cases must look for their own
        // file by id.
        for (const workspace::ReceiptEntry &row : cashbookRows())
            runTask(cashbook->deleteRowByRowId(ws.referenceListsSpreadsheetId, ws.spreadsheetId,
                                               row.rowId,
                                               workspace::yearTabName(row.date, region())));
        for (const workspace::DriveItem &item : filesIn(inbox()))
            runTask(drive->trashFile(item.id));
    }

    // The default range starts at row 2 and so leaves out the header.
    QList<QStringList> rowsOf(const QString &spreadsheetId, const QString &tab,
                              const QString &range = "A2:Z")
    {
        QList<QStringList> out;
        for (const workspace::CellRow &row : runTask(sheets->readRange(range, spreadsheetId, tab)))
            out.append(workspace::rowTexts(row));
        return out;
    }
    // Reads every year tab, so a row written to the wrong year is still counted and a second copy
    // cannot hide there.
    QList<workspace::ReceiptEntry> cashbookRows()
    {
        const QStringList tabs = runTask(cashbook->listYearTabs(ws.spreadsheetId));
        QList<workspace::ReceiptEntry> all;
        for (const QString &tab : tabs)
            all += runTask(cashbook->readEntries(tab, ws.referenceListsSpreadsheetId, region(),
                                                 ws.spreadsheetId));
        return all;
    }
    QList<workspace::DriveItem> filesIn(const QString &folder)
    {
        return runTask(drive->listFilesInFolder(folder, workspace::DriveListOrder::name, false));
    }
    // The folders directly under Processed. Files lying beside them, such as the old receipts of
    // the duplicate tests, are not included.
    QList<workspace::DriveItem> yearFolders() { return runTask(drive->listFolders(processed())); }
};

// The server carries the request out and then cuts the connection. The client sees a failure for a
// write that has happened, and a plain second try would do it twice.
fakegoogle::Fault drop(const char *method, const QString &path)
{
    fakegoogle::Fault f;
    f.method = method;
    f.pathContains = path;
    f.applyThenDrop = true;
    return f;
}

// Answers the next matching requests with status 500, as many times as count says.
fakegoogle::Fault failing(const char *method, const QString &path, int count)
{
    fakegoogle::Fault f;
    f.method = method;
    f.pathContains = path;
    f.status = 500;
    f.count = count;
    return f;
}

} // namespace

// The end state is the same whichever write was cut: one cashbook row, one file with the original
// id, and one count in each list. The case decides only how the save gets there and whether the
// file is filed or flagged.
TEST_P(SaveEndToEnd, LandsOnceWhenTheConnectionDropsAfterAWrite)
{
    const DropCase &c = GetParam();
    if (c.dropTheInboxUpload)
        server.addFault(drop("POST", "upload/drive/v3/files"));
    const QString fileId = addReceipt();
    // Cleared at once, so the fault can touch nothing but the upload.
    server.clearFaults();
    // A second try that did not notice the first upload would leave two files here.
    ASSERT_EQ(filesIn(inbox()).size(), 1);
    if (c.dropTheOcrCacheUpload) {
        // Set before the screen opens, because services() copies the folder id and the cache.
        ws.ocrCacheFolderId = runTask(drive->findOrCreateFolder("OCR Cache", ws.rootFolderId));
        ocrCache = std::make_shared<intake::OcrCacheService>(
            *drive, std::make_shared<intake::LocalOcrCacheStore>(
                        [path = documents.path()] { return std::optional<QString>(path); }));
        server.addFault(drop("POST", "upload/drive/v3/files"));
    }

    ProcessReceiptScreen *screen = openScreen();
    ASSERT_TRUE(waitUntil([&] { return screen->body() == ProcessReceiptScreen::Body::ready; }));
    if (c.dropTheOcrCacheUpload) {
        // One entry, although the answer to its upload was cut off.
        EXPECT_EQ(filesIn(ws.ocrCacheFolderId).size(), 1);
    }
    fill(screen, c.withUnit);
    // Armed after the form is filled, so the requests of opening and reading the receipt cannot
    // use the faults up.
    for (const fakegoogle::Fault &fault : c.faults)
        server.addFault(fault);
    saveThrough(screen, c.onMoveFailed);
    // A fault still waiting would otherwise hit the requests that read the results back.
    server.clearFaults();
    delete screen;
    QString logText = log.join('\n');
    // With this variable set, the failure messages also list the requests the server received, in
    // order.
    if (qEnvironmentVariableIsSet("SAVE_E2E_REQUESTS"))
        for (const auto &r : server.requests())
            logText += "\n" + QString::fromLatin1(r.method) + " " + r.path;

    EXPECT_EQ(stepErrors, c.stepErrors) << logText.toStdString();
    // Without this a case could pass because its fault matched no request.
    EXPECT_TRUE(logText.contains(QString::fromUtf8(c.proof))) << logText.toStdString();
    for (const QString &note : stepErrorNotes)
        EXPECT_EQ(note, c.rowsWrittenAtError ? kRowsKeptNote : kNothingLostNote);
    const QList<workspace::ReceiptEntry> rows = cashbookRows();
    ASSERT_EQ(rows.size(), 1) << logText.toStdString();
    EXPECT_EQ(rows.first().merchant, "Corner Shop");
    EXPECT_DOUBLE_EQ(rows.first().amount, 45.0);
    // The row must point at the uploaded file itself, which keeps its id when it is moved.
    EXPECT_EQ(rows.first().processedFileId, fileId);
    // The amount is logged as the sheet's real text, never in exponent form or bare.
    EXPECT_TRUE(logText.contains(QStringLiteral("Save: file=%1 merchant=\"Corner Shop\" amount=45.0")
                                     .arg(fileId)))
        << logText.toStdString();

    const QList<workspace::DriveItem> years = yearFolders();
    const QList<workspace::DriveItem> inboxFiles = filesIn(inbox());
    if (c.filed) {
        ASSERT_EQ(years.size(), 1);
        // The year folder in Drive carries the same name as the cashbook's year tab.
        EXPECT_EQ(years.first().name, workspace::yearTabName(QDate(2024, 7, 10), region()));
        const QList<workspace::DriveItem> filed = filesIn(years.first().id);
        ASSERT_EQ(filed.size(), 1);
        EXPECT_EQ(filed.first().id, fileId);
        EXPECT_EQ(filed.first().name, "10-07-2024 - Corner Shop - 45.00.png");
        EXPECT_TRUE(inboxFiles.isEmpty());
    } else {
        // With the move given up, the receipt is still in the inbox under a name that says it is
        // saved.
        ASSERT_EQ(inboxFiles.size(), 1) << logText.toStdString();
        EXPECT_EQ(inboxFiles.first().name, "⚠ ALREADY SAVED — scan.png");
        EXPECT_EQ(moveFailedDialogs, 1);
    }

    const QList<QStringList> merchants =
        rowsOf(ws.referenceListsSpreadsheetId, "MerchantList");
    ASSERT_EQ(merchants.size(), 1) << logText.toStdString();
    // The merchant comes first and its items follow in the same row, one to a cell.
    EXPECT_EQ(merchants.first().mid(0, 3), QStringList({"Corner Shop", "bolts", "nuts"}));
    if (c.withUnit) {
        const QList<QStringList> units = rowsOf(ws.referenceListsSpreadsheetId, "Units");
        ASSERT_EQ(units.size(), 1);
        // The use count must be 1 even when the write was cut and the step was run again.
        EXPECT_EQ(units.first(), QStringList({"box", "1"}));
    }
    // Counted over the whole save, so a retried step may not teach the assistant a second time.
    EXPECT_EQ(learned, 1);
    if (c.dropTheOcrCacheUpload) {
        // The entry was stored once, and goes with the filed receipt.
        EXPECT_TRUE(waitUntil([&] { return filesIn(ws.ocrCacheFolderId).isEmpty(); }))
            << logText.toStdString();
    }
}

// Sets what most cases share and leaves the rest at the defaults, which the functions below then
// change.
DropCase dropCase(const char *name, std::vector<fakegoogle::Fault> faults, const char *proof,
                  int stepErrors = 0, bool rowsWritten = true)
{
    DropCase c;
    c.name = name;
    c.faults = std::move(faults);
    c.proof = proof;
    c.stepErrors = stepErrors;
    c.rowsWrittenAtError = rowsWritten;
    return c;
}

// No fault is passed, because the test arms this one itself around the upload.
DropCase inboxUpload()
{
    DropCase c = dropCase("InboxUpload", {}, "upload had actually");
    c.dropTheInboxUpload = true;
    return c;
}

DropCase ocrCacheUpload()
{
    DropCase c = dropCase("OcrCacheUpload", {}, "upload had actually");
    c.dropTheOcrCacheUpload = true;
    return c;
}

// Without a unit the first ":append" request is the cashbook's, so the cut falls on the row
// itself.
DropCase append()
{
    DropCase c = dropCase("Append", {drop("POST", ":append")}, "append had actually succeeded");
    c.withUnit = false;
    return c;
}

// The three 500 answers use up the three move attempts. Cancel then leads to the flagging rename,
// the fourth PATCH, which is carried out but loses its answer. The log therefore reports a failure
// while the file does have its new name.
DropCase flagRename()
{
    DropCase c = dropCase("FlagRenameAfterThreeFailedMoves",
                          {failing("PATCH", "drive/v3/files/", 3), drop("PATCH", "drive/v3/files/")},
                          "for manual review failed");
    c.onMoveFailed = OnMoveFailed::cancel;
    c.filed = false;
    return c;
}

// The unit is counted before the cashbook row is written, so a cut there must say that nothing is
// lost; a cut in the merchant list comes after the row and must say that the rows are kept. The
// case names become test names, so they must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Drops, SaveEndToEnd,
    ::testing::Values(
        dropCase("NothingDropped", {}, ""), inboxUpload(), ocrCacheUpload(),
        dropCase("UnitCount", {drop("POST", "Units")}, "Save: failed", 1, false), append(),
        dropCase("MerchantList", {drop("POST", "MerchantList")}, "Save: failed", 1),
        dropCase("MerchantItems", {drop("PUT", "MerchantList")}, "Save: failed", 1),
        dropCase("YearFolderCreation", {drop("POST", "drive/v3/files")},
                 "create had actually succeeded"),
        dropCase("MoveAndRename", {drop("PATCH", "drive/v3/files/")}, "move answer lost"),
        flagRename()),
    [](const ::testing::TestParamInfo<DropCase> &info) { return std::string(info.param.name); });

// ---- the save's own paths over the same rig ----

class SaveFlowPaths : public SaveEndToEnd
{
};

// An income with an expense is two appends. The first attempt writes the income and fails on the
// expense; the retry must add the expense alone, ending with 2 rows and not 3.
TEST_F(SaveFlowPaths, AnIncomePairWhoseSecondAppendFailsRetriesOnlyThatRow)
{
    const QString fileId = addReceipt();
    ProcessReceiptScreen *screen = openReady();
    fillIncomeWithExpense(screen);
    // The cashbook's appends, not the unit's.
    fakegoogle::Fault second = failing(
        "POST", workspace::yearTabName(QDate(2024, 7, 10), region()) + "%27%21A1:append", 1);
    // Lets the first matching append, the income's, through and fails the next one.
    second.skip = 1;
    server.addFault(second);
    saveThrough(screen, OnMoveFailed::retry);
    delete screen;
    EXPECT_EQ(stepErrors, 1);
    ASSERT_EQ(stepErrorNotes.size(), 1);
    EXPECT_EQ(stepErrorNotes.first(), kRowsKeptNote);
    const QList<workspace::ReceiptEntry> rows = cashbookRows();
    ASSERT_EQ(rows.size(), 2) << log.join('\n').toStdString();
    EXPECT_EQ(rows.at(0).type, shell::ReceiptType::income);
    EXPECT_EQ(rows.at(1).type, shell::ReceiptType::expense);
    // The retried row must still belong to the pair, with the shared group id and a row id of its
    // own.
    EXPECT_EQ(rows.at(0).linkedReceiptGroupId, rows.at(1).linkedReceiptGroupId);
    EXPECT_NE(rows.at(0).rowId, rows.at(1).rowId);
    EXPECT_DOUBLE_EQ(rows.at(1).amount, 30.0);
    // Both halves of the pair come from one receipt, so the expense row names the same file.
    EXPECT_EQ(rows.at(1).processedFileId, fileId);
    // The unit of the first attempt is not counted again.
    EXPECT_EQ(rowsOf(ws.referenceListsSpreadsheetId, "Units"),
              QList<QStringList>({{"bales", "1"}}));
    EXPECT_EQ(learned, 0); // an income teaches the assistant nothing
}

// Each case begins with a saved pair of rows that the new pair duplicates. Skipping leaves those
// 2, saving twice gives 4, and replacing the old pair gives 2 again. A choice that ends the save
// at the first row means the second is not asked about.
TEST_F(SaveFlowPaths, TwoDuplicatesAskTwiceInRowOrderAndEachChoiceDoesItsPart)
{
    struct Case
    {
        const char *name;
        QStringList choices;
        int dialogs;
        int rowsAfter;
        bool formKept;   // the form still holds the receipt
        bool fileFiled;  // into its year folder
        bool fileInRubbish;
    };
    const std::vector<Case> cases = {
        {"Skip / Cancel", {"Skip / Cancel"}, 1, 2, true, false, false},
        {"Save New Anyway twice", {"Save New Anyway", "Save New Anyway"}, 2, 4, false, true, false},
        {"Delete Existing & Save New", {"Delete Existing & Save New", "Save New Anyway"}, 2, 2,
         false, true, false},
        {"Delete New", {"Delete New"}, 1, 2, false, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The saved pair this receipt duplicates, on another file.
        const QString oldFile = runTask(drive->uploadFile(receiptPng(), "old.png", "image/png",
                                                          processed()));
        workspace::ReceiptEntry income;
        // The case name goes into the row and group ids, so pairs of different cases cannot be
        // mixed up.
        income.rowId = QStringLiteral("old-income-%1").arg(c.name);
        income.date = QDate(2024, 7, 10);
        income.merchant = "Corner Shop";
        income.amount = 200;
        income.type = shell::ReceiptType::income;
        income.linkedReceiptGroupId = QStringLiteral("old-group-%1").arg(c.name);
        income.processedFileId = oldFile;
        income.createdAt = QDateTime(income.date, QTime(9, 0));
        // Copied from the income to share its date, merchant, group and file; only the values set
        // below differ.
        workspace::ReceiptEntry expense = income;
        expense.rowId = QStringLiteral("old-expense-%1").arg(c.name);
        expense.type = shell::ReceiptType::expense;
        expense.amount = 30;
        expense.categorySplits = {{"Food", 30}};
        for (const auto &row : {income, expense})
            runTask(cashbook->appendEntry(row, ws.referenceListsSpreadsheetId, region(),
                                          ws.spreadsheetId));
        const int before = int(cashbookRows().size());

        // The fixture lives through all the cases, so what the last one left behind is cleared
        // here.
        closed = false;
        duplicateDialogs = 0;
        duplicateChoices = c.choices;
        const QString fileId = addReceipt();
        ProcessReceiptScreen *screen = openReady();
        fillIncomeWithExpense(screen);
        // Becomes null if the form is destroyed during the save, which the condition below must
        // test before it uses the form.
        QPointer<ReceiptForm> form = screen->form();
        // Cancelling leaves the screen open, so waiting for it to close would not end. The save
        // counts as finished when the expected warnings are answered, the model has stopped saving
        // and no dialog of the save is showing.
        saveThrough(screen, OnMoveFailed::retry, [&] {
            return duplicateDialogs == int(c.choices.size()) &&
                   (!form || !form->model()->isSaving()) &&
                   !visibleDialog("duplicatesDialog") && !visibleDialog("savedDialog") &&
                   !visibleDialog("saveProgressDialog");
        });
        EXPECT_EQ(duplicateDialogs, c.dialogs);
        // The income row is asked about first, then its expense row.
        ASSERT_EQ(duplicateTexts.size(), c.dialogs);
        // The amounts tell the two rows apart: 200.00 is the income and 30.00 its expense.
        EXPECT_TRUE(duplicateTexts.first().contains("200.00"));
        EXPECT_FALSE(duplicateTexts.first().contains("30.00"));
        if (c.dialogs == 2) {
            EXPECT_TRUE(duplicateTexts.at(1).contains("30.00"));
        }
        duplicateTexts.clear();
        // Measured against the 2 rows of the saved pair: with 2 rows before and 4 now, the result
        // is 4 - 2 + 2 = 4.
        EXPECT_EQ(int(cashbookRows().size()) - before + 2, c.rowsAfter);
        if (c.formKept) {
            ASSERT_FALSE(closed);
            EXPECT_EQ(screen->state().controllers()->total()->text(), "200");
        }
        // Looks for the file by id, because files of earlier cases are still in these folders.
        const auto holds = [&fileId](const QList<workspace::DriveItem> &items) {
            return std::any_of(items.begin(), items.end(),
                               [&fileId](const workspace::DriveItem &i) { return i.id == fileId; });
        };
        EXPECT_EQ(holds(filesIn(ws.subfolderIds.value("Rubbish"))), c.fileInRubbish);
        const QList<workspace::DriveItem> years = yearFolders();
        EXPECT_EQ(!years.isEmpty() && holds(filesIn(years.first().id)), c.fileFiled);
        delete screen;
        startAfresh();
    }
}

// Only a plain expense with the assistant on may teach it anything; the other three cases each
// break one of those conditions.
TEST_F(SaveFlowPaths, NoLearningWhenTheAssistantIsOffOrForAnIncomeOrASplit)
{
    struct Case
    {
        const char *name;
        bool assistant;
        std::function<void(ProcessReceiptScreen *)> fill;
        int learned;
    };
    const std::vector<Case> cases = {
        {"expense, assistant on", true, [this](ProcessReceiptScreen *s) { fill(s, false); }, 1},
        {"assistant off", false, [this](ProcessReceiptScreen *s) { fill(s, false); }, 0},
        {"income", true,
         [](ProcessReceiptScreen *s) {
             ReceiptFormControllers *c = s->state().controllers();
             c->setType(shell::ReceiptType::income);
             c->date()->setText("10/07/2024");
             c->items()->setText("hay");
             c->total()->setText("200");
             c->quantityLines().first()->quantity()->setText("3");
             c->quantityLines().first()->unit()->setText("bales");
         },
         0},
        {"split expense", true,
         [](ProcessReceiptScreen *s) {
             ReceiptFormControllers *c = s->state().controllers();
             c->date()->setText("10/07/2024");
             c->items()->setText("bolts");
             ReceiptFormModel *model = s->form()->model();
             model->setSplitMode(true);
             // Two shares, 10 for Food and 20 for Fuel. The total is not typed in this mode.
             for (int i = 0; i < 2; ++i) {
                 CategoryPriceRow *row = model->splitRows().at(i);
                 model->setRowCategory(row, i ? QStringLiteral("Fuel") : QStringLiteral("Food"));
                 ReceiptPriceField *field = row->priceFields.isEmpty()
                                                ? model->addPriceField(row)
                                                : row->priceFields.first();
                 model->choosePriceOption(row, field, kCustomPriceOption);
                 field->customPriceText->setText(i ? "20" : "10");
             }
         },
         0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        closed = false;
        // Reset because the counter belongs to the fixture and would add up over the cases.
        learned = 0;
        assistantOn = c.assistant;
        addReceipt();
        ProcessReceiptScreen *screen = openReady();
        c.fill(screen);
        saveThrough(screen, OnMoveFailed::retry);
        delete screen;
        EXPECT_EQ(learned, c.learned);
        startAfresh();
    }
}

// A placement makes three attempts, so six failures cover the first placement and the one retry.
// The seventh PATCH is the rename that flags the file, and it goes through.
TEST_F(SaveFlowPaths, ThreeFailedMovesThenAFailedRetryThenCancelFlagsOnce)
{
    const QString fileId = addReceipt();
    ProcessReceiptScreen *screen = openReady();
    fill(screen, false);
    // Three moves of the first placement and three of the retry fail.
    server.addFault(failing("PATCH", "drive/v3/files/" + fileId, 6));
    // The dialog comes up once per failed placement: Retry answers the first and Cancel the
    // second.
    moveFailedScript = {OnMoveFailed::retry, OnMoveFailed::cancel};
    saveThrough(screen, OnMoveFailed::cancel);
    delete screen;
    EXPECT_EQ(moveFailedDialogs, 2);
    EXPECT_EQ(cashbookRows().size(), 1);
    const QList<workspace::DriveItem> inboxFiles = filesIn(inbox());
    ASSERT_EQ(inboxFiles.size(), 1);
    EXPECT_EQ(inboxFiles.first().name, "⚠ ALREADY SAVED — scan.png");
    // The year folder may have been made before the moves failed, but two placements must not
    // leave two of them.
    EXPECT_TRUE(yearFolders().size() <= 1);
}

// The old row is already gone when the save goes on after the lost answer, so the old file can no
// longer be found through it. The file must be moved to Rubbish all the same.
TEST_F(SaveFlowPaths, DeleteExistingWhoseRowDeleteLostItsAnswerStillRubbishesTheOldFileOnRetry)
{
    const QString oldFile =
        runTask(drive->uploadFile(receiptPng(), "old.png", "image/png", processed()));
    workspace::ReceiptEntry old;
    old.rowId = QStringLiteral("old-expense");
    old.date = QDate(2024, 7, 10);
    old.merchant = "Corner Shop";
    old.amount = 45;
    old.type = shell::ReceiptType::expense;
    old.category = QStringLiteral("Food");
    old.processedFileId = oldFile;
    old.createdAt = QDateTime(old.date, QTime(9, 0));
    runTask(cashbook->appendEntry(old, ws.referenceListsSpreadsheetId, region(), ws.spreadsheetId));

    const QString fileId = addReceipt();
    ProcessReceiptScreen *screen = openReady();
    fill(screen, false);
    duplicateChoices = {"Delete Existing & Save New"};
    // The old row's delete lands; its answer does not.
    server.addFault(drop("POST", ":batchUpdate"));
    saveThrough(screen, OnMoveFailed::retry);
    delete screen;
    // The choice made once holds for the rest of the save, so the warning is not shown a second
    // time.
    EXPECT_EQ(duplicateDialogs, 1);
    const QList<workspace::ReceiptEntry> rows = cashbookRows();
    ASSERT_EQ(rows.size(), 1) << log.join('\n').toStdString();
    EXPECT_EQ(rows.first().processedFileId, fileId);
    const QList<workspace::DriveItem> rubbish = filesIn(ws.subfolderIds.value("Rubbish"));
    ASSERT_EQ(rubbish.size(), 1) << log.join('\n').toStdString();
    EXPECT_EQ(rubbish.first().id, oldFile);
}

// ---- every write of each kind of save faulted in turn ----

namespace {

// Uses the fixture as an ordinary object that the sweep creates and runs, outside the test runner.
// setUp() and the destructor therefore do what the runner would do, and each run has its own
// server, workspace and window.
class SaveRun : public SaveEndToEnd, public fakegoogle::SweptFlow
{
public:
    using Step = std::function<void(SaveRun &, ProcessReceiptScreen *)>;
    SaveRun(Step fillForm, std::function<void(SaveRun &)> prepare)
        : m_fill(std::move(fillForm)), m_prepare(std::move(prepare))
    {
    }
    // Runs while the fixture's members still exist, which TearDown needs to read the server's
    // violations and put the message handler back.
    ~SaveRun() override { TearDown(); }
    // The test base class requires a body; the work is in act().
    void TestBody() override {}

    fakegoogle::FakeGoogleServer &fakeServer() override { return server; }
    void setUp() override
    {
        SetUp();
        // Seeds the cashbook after the workspace exists and before the receipt is put in the
        // inbox.
        if (m_prepare)
            m_prepare(*this);
        addReceipt();
    }
    // The save, answering its dialogs; each step error is answered with Retry.
    void act() override
    {
        ProcessReceiptScreen *screen = openReady();
        m_fill(*this, screen);
        // Retry answers a failed move as well, so a run goes on until its receipt is filed.
        saveThrough(screen, OnMoveFailed::retry);
        delete screen;
    }

    // The saved expense of £45.00 at Corner Shop on 10/07/2024, filed, that the new receipt
    // duplicates.
    void addSavedDuplicate()
    {
        // Put straight into Processed, outside any year folder, which is enough for the row to
        // have a file to point at.
        const QString oldFile =
            runTask(drive->uploadFile(receiptPng(), "old.png", "image/png", processed()));
        workspace::ReceiptEntry old;
        old.rowId = QStringLiteral("old-expense");
        old.date = QDate(2024, 7, 10);
        old.merchant = "Corner Shop";
        old.amount = 45;
        old.type = shell::ReceiptType::expense;
        old.category = QStringLiteral("Food");
        old.processedFileId = oldFile;
        old.createdAt = QDateTime(old.date, QTime(9, 0));
        runTask(cashbook->appendEntry(old, ws.referenceListsSpreadsheetId, region(),
                                      ws.spreadsheetId));
    }
    // An earlier receipt of the same year at another shop: the year's tab is there.
    void addEarlierReceipt()
    {
        // The date is after the year's start on 1 July, so the tab is the one the new receipt
        // needs. Merchant, date and amount all differ from the new receipt, so no duplicate
        // warning comes up.
        workspace::ReceiptEntry old;
        old.rowId = QStringLiteral("earlier");
        old.date = QDate(2024, 7, 2);
        old.merchant = "Fuel Stop";
        old.amount = 12;
        old.type = shell::ReceiptType::expense;
        old.category = QStringLiteral("Food");
        old.createdAt = QDateTime(old.date, QTime(9, 0));
        runTask(cashbook->appendEntry(old, ws.referenceListsSpreadsheetId, region(),
                                      ws.spreadsheetId));
    }

    using SaveEndToEnd::duplicateChoices;
    using SaveEndToEnd::fill;
    using SaveEndToEnd::fillIncomeWithExpense;

private:
    Step m_fill;
    std::function<void(SaveRun &)> m_prepare;
};

// The fixture is not needed here; the parameter is there to fit SaveRun::Step. This income has no
// included expenses, so it is saved as a single row.
void fillIncome(SaveRun &, ProcessReceiptScreen *s)
{
    ReceiptFormControllers *c = s->state().controllers();
    c->setType(shell::ReceiptType::income);
    c->date()->setText("10/07/2024");
    c->items()->setText("hay");
    c->total()->setText("200");
    c->quantityLines().first()->quantity()->setText("3");
    c->quantityLines().first()->unit()->setText("bales");
}

// Shares of 10 and 20 on two categories make one split expense of 30.
void fillSplit(SaveRun &, ProcessReceiptScreen *s)
{
    ReceiptFormControllers *c = s->state().controllers();
    c->date()->setText("10/07/2024");
    c->items()->setText("bolts");
    ReceiptFormModel *model = s->form()->model();
    model->setSplitMode(true);
    for (int i = 0; i < 2; ++i) {
        CategoryPriceRow *row = model->splitRows().at(i);
        model->setRowCategory(row, i ? QStringLiteral("Fuel") : QStringLiteral("Food"));
        ReceiptPriceField *field =
            row->priceFields.isEmpty() ? model->addPriceField(row) : row->priceFields.first();
        model->choosePriceOption(row, field, kCustomPriceOption);
        field->customPriceText->setText(i ? "20" : "10");
    }
}

// The factory gives each run its own copy of the two functions, so a run can be repeated from the
// same start. It captures by reference, which holds because the sweep has finished before this
// function returns.
void sweepSave(const char *flow, SaveRun::Step fillForm,
               std::function<void(SaveRun &)> prepare = {})
{
    const fakegoogle::SweepResult result = fakegoogle::sweep(QString::fromUtf8(flow), [&] {
        return std::make_unique<SaveRun>(fillForm, prepare);
    });
    std::cout << result.summary().toStdString() << std::endl;
    // A sweep that met no writes would find no differences either, so it must not count as a pass.
    EXPECT_GT(result.writes, 0);
    EXPECT_EQ(result.differences, 0) << result.report.join('\n').toStdString();
}

} // namespace

// Nothing is prepared, so the year's tab does not exist yet and creating it is among the writes
// that are swept.
TEST(SaveSweep, AnExpenseFirstOfItsYear)
{
    sweepSave("receipt save, expense (first of a new year)",
              [](SaveRun &r, ProcessReceiptScreen *s) { r.fill(s, true); });
}

// The earlier receipt has already made the tab, which leaves the writes of an ordinary save.
TEST(SaveSweep, AnExpense)
{
    sweepSave("receipt save, expense",
              [](SaveRun &r, ProcessReceiptScreen *s) { r.fill(s, true); },
              [](SaveRun &r) { r.addEarlierReceipt(); });
}

TEST(SaveSweep, ASplitExpense)
{
    sweepSave("receipt save, split", fillSplit, [](SaveRun &r) { r.addEarlierReceipt(); });
}

TEST(SaveSweep, AnIncome)
{
    sweepSave("receipt save, income", fillIncome, [](SaveRun &r) { r.addEarlierReceipt(); });
}

// Sweeps a save that writes two linked rows, where a failure can fall between them.
TEST(SaveSweep, AnIncomeWithExpenses)
{
    sweepSave("receipt save, income with expenses",
              [](SaveRun &r, ProcessReceiptScreen *s) { r.fillIncomeWithExpense(s); },
              [](SaveRun &r) { r.addEarlierReceipt(); });
}

TEST(SaveSweep, DeleteExistingAndSaveNew)
{
    sweepSave("receipt save, Delete Existing & Save New",
              [](SaveRun &r, ProcessReceiptScreen *s) {
                  r.fill(s, false);
                  // The choice is set for each run, because saveThrough() takes it off the list
                  // when it presses the button.
                  r.duplicateChoices = {"Delete Existing & Save New"};
              },
              [](SaveRun &r) { r.addSavedDuplicate(); });
}

// ---- deleting the receipt on show, every write faulted in turn ----

namespace {

// The receipt on show deleted from the process-receipt screen; a failure ("Couldn't delete
// this receipt", the receipt still in the inbox) is answered by pressing Delete again.
class DeleteRun : public SaveEndToEnd, public fakegoogle::SweptFlow
{
public:
    // Decides whether the inbox holds a plain receipt or one whose row is already in the cashbook.
    explicit DeleteRun(bool alreadySaved) : m_alreadySaved(alreadySaved) {}
    ~DeleteRun() override { TearDown(); }
    void TestBody() override {}

    fakegoogle::FakeGoogleServer &fakeServer() override { return server; }
    void setUp() override
    {
        SetUp();
        const QString id = addReceipt();
        // A receipt that was not saved has no row and keeps its own name.
        if (!m_alreadySaved)
            return;
        // An earlier save wrote its row and then failed to file the receipt: the file is
        // flagged in the inbox and the row names it.
        runTask(drive->renameFile(id, intake::kAlreadySavedPrefix + QStringLiteral("scan.png")));
        workspace::ReceiptEntry row;
        row.rowId = QStringLiteral("saved-row");
        row.date = QDate(2024, 7, 10);
        row.merchant = "Corner Shop";
        row.amount = 45;
        row.type = shell::ReceiptType::expense;
        row.category = QStringLiteral("Food");
        // Source and processed id are the same file, since filing moves a file and does not copy
        // it. This is how the row and the flagged receipt belong together.
        row.sourceFileId = id;
        row.processedFileId = id;
        row.createdAt = QDateTime(row.date, QTime(9, 0));
        runTask(cashbook->appendEntry(row, ws.referenceListsSpreadsheetId, region(),
                                      ws.spreadsheetId));
    }
    void act() override
    {
        ProcessReceiptScreen *screen = openReady();
        // Three tries at most; the loop ends early once the screen closes, which is the sign that
        // the delete went through.
        for (int attempt = 1; attempt <= 3 && !closed; ++attempt) {
            screen->deleteButton()->click();
            // As in saveThrough(), the condition presses buttons while it waits: Delete in the
            // question and OK in a message. The break leaves the list of texts, so one button per
            // dialog is pressed at each poll.
            ASSERT_TRUE(waitUntil([&] {
                for (QWidget *w : QApplication::topLevelWidgets())
                    if (auto *d = qobject_cast<QDialog *>(w); d && d->isVisible())
                        for (const char *text : {"Delete", "OK"})
                            if (QPushButton *b = button(d, QString::fromUtf8(text))) {
                                b->click();
                                break;
                            }
                // The count of finished deletes must reach the number of this attempt, so a delete
                // from an earlier round cannot end the wait.
                return screen->deletesFinished() == attempt;
            })) << log.join('\n').toStdString();
        }
        // Fails when three attempts were not enough to get rid of the receipt.
        EXPECT_TRUE(closed) << log.join('\n').toStdString();
        delete screen;
    }

private:
    bool m_alreadySaved;
};

// As with the saves, each run starts from a new fixture, and a sweep without writes is a failure.
void sweepDelete(const char *flow, bool alreadySaved)
{
    const fakegoogle::SweepResult result = fakegoogle::sweep(
        QString::fromUtf8(flow), [&] { return std::make_unique<DeleteRun>(alreadySaved); });
    std::cout << result.summary().toStdString() << std::endl;
    EXPECT_GT(result.writes, 0);
    EXPECT_EQ(result.differences, 0) << result.report.join('\n').toStdString();
}

} // namespace

TEST(DeleteSweep, AReceiptInTheInbox) { sweepDelete("delete receipt", false); }

// Here the cashbook holds a row for the receipt, so the delete has a saved entry to take into
// account as well as the file.
TEST(DeleteSweep, AReceiptAlreadySaved)
{
    sweepDelete("delete receipt, already saved (filed into Processed)", true);
}

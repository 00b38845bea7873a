/*
 * Carries a save from the press of the button to the confirmation dialog. One run at a time passes
 * save(); saveOnce() checks the input and the settings and turns a failure into the error shown on
 * the screen; runSave() renders the PDF, has the user confirm a preview, then uploads the file,
 * advances the counter, writes the row and updates the lists. A step that fails doesn't undo the
 * ones before it. Instead SaveMemory notes what earlier attempts achieved, and a retry continues
 * from there. The screen can go away during an await, so a QPointer is tested before members are
 * used again.
 */
#include "invoicing/editor/CreateInvoiceScreen.h"

#include "CreateInvoiceParts.h"

#include "invoicing/settings/AppearanceScreen.h"
#include "invoicing/settings/InvoicingSettingsScreen.h"

#include "invoicing/clients/ClientsScreen.h"
#include "invoicing/documents/DocumentActions.h"
#include "invoicing/documents/InvoicePdf.h"
#include "invoicing/records/InvoiceProviders.h"
#include "invoicing/settings/InvoiceSettingsProvider.h"
#include "invoicing/documents/PdfFileSaver.h"

#include <shell/Async.h>
#include <shell/DiagnosticsLog.h>
#include <shell/ErrorCapture.h>
#include <shell/Errors.h>
#include <shell/RegionConfigProvider.h>
#include <shell/TextForms.h>
#include <shell/auth/ExternalUrl.h>
#include <shell/screens/ErrorPanel.h>
#include <shell/screens/ScreenParts.h>
#include <shell/theme/AppStyle.h>
#include <shell/theme/AppTheme.h>
#include <shell/widgets/Dialogs.h>
#include <shell/widgets/FormParts.h>
#include <shell/widgets/SelectableChip.h>
#include <shell/widgets/SnackMessage.h>
#include <shell/widgets/TwoOptionToggle.h>
#include <shell/WriteRefresh.h>
#include <workspace/ReferenceListsProviders.h>
#include <workspace/ReferenceListsService.h>
#include <workspace/WorkspaceProviders.h>

#include <state/ProviderScope.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QUrl>
#include <QUuid>
#include <QVBoxLayout>

#include <algorithm>

namespace invoicing {

namespace {

void log(const QString &line)
{
    shell::DiagnosticsLog::instance().append(line);
}

// An id stored as an empty string counts as missing, just like an unknown name, so the caller has
// a single case to report.
std::optional<QString> folderOf(const workspace::AppWorkspace &ws, const QString &name)
{
    const auto it = ws.subfolderIds.constFind(name);
    if (it == ws.subfolderIds.constEnd() || it->isEmpty())
        return std::nullopt;
    return *it;
}

// True when the file is in the trash now.
QCoro::Task<bool> trashQuietly(std::shared_ptr<workspace::DriveGateway> drive, QString fileId)
{
    // A failure is logged and answered with false instead of thrown: the row is already written
    // when this runs, and a leftover file must not turn that save into a failed one.
    try {
        co_await drive->trashFile(fileId);
        co_return true;
    } catch (...) {
        log(QStringLiteral("CreateInvoiceScreen: could not trash ") + fileId +
            QStringLiteral(": ") + shell::errorText(std::current_exception()));
    }
    co_return false;
}

// The client as the editor has it, with a stored field kept where the editor's is empty (a
// typed name that matches a saved client must not blank that client's details).
ClientRecord mergedClient(ClientRecord typed, const QList<ClientRecord> &saved)
{
    for (const ClientRecord &c : saved) {
        // Names match without regard to case, and the first match ends the search. With two saved
        // clients of the same name, the first one's details fill the gaps.
        if (c.name.toLower() != typed.name.toLower())
            continue;
        // An empty city with Leeds stored becomes Leeds, while a typed city wins over the stored
        // one. It follows that clearing a field in the editor doesn't clear the stored detail.
        auto keep = [](QString &mine, const QString &stored) {
            if (mine.isEmpty())
                mine = stored;
        };
        keep(typed.addressLine1, c.addressLine1);
        keep(typed.addressLine2, c.addressLine2);
        keep(typed.city, c.city);
        keep(typed.state, c.state);
        keep(typed.postcode, c.postcode);
        keep(typed.email, c.email);
        keep(typed.businessNumber, c.businessNumber);
        break;
    }
    return typed;
}

} // namespace

// ---- the save ----

QCoro::Task<void> CreateInvoiceScreen::save()
{
    // One save at a time, from the press on: the checks and the settings are awaited before
    // the save shows itself as generating, and a second press meanwhile must not start another.
    if (m_saveRunning)
        co_return;
    QPointer<CreateInvoiceScreen> self(this);
    m_saveRunning = true;
    refresh();
    // The exception is held until m_saveRunning is down again. Thrown straight through, it would
    // leave the flag up and block later saves from this screen.
    std::exception_ptr failure;
    try {
        co_await saveOnce();
    } catch (...) {
        failure = std::current_exception();
    }
    if (self) {
        m_saveRunning = false;
        refresh();
    }
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<void> CreateInvoiceScreen::saveOnce()
{
    QPointer<CreateInvoiceScreen> self(this);
    // 1. Nothing without a workspace or regional settings, while a save runs, or while a switch
    // of kind waits for the stored counters.
    const auto workspaceValue = m_container.read(workspace::workspaceProvider).settledValue();
    if (m_generating || m_pendingKind || !m_editor.region || !workspaceValue || !*workspaceValue)
        co_return;
    // The value can be settled and still hold no workspace, hence the two dereferences. Workspace
    // and region are copied, so the run keeps the same ones across its awaits.
    const workspace::AppWorkspace ws = **workspaceValue;
    const shell::RegionConfig region = *m_editor.region;

    // 2–3. A customer and one line at least.
    if (m_editor.clientName.trimmed().isEmpty() || m_editor.collectLineItems().empty()) {
        co_await shell::showMessageDialog(
            this, QStringLiteral("Missing details"),
            QStringLiteral("Add a customer and at least one line item first."));
        co_return;
    }

    // The stored settings, settled: a failed load must not stand in for them.
    std::optional<InvoiceSettings> stored;
    // Carried out of the handler, so that the check for a closed screen comes before either
    // outcome touches a member.
    std::exception_ptr settingsFailure;
    try {
        stored = co_await state::future(m_container, invoiceSettingsProvider);
    } catch (...) {
        settingsFailure = std::current_exception();
    }
    if (!self)
        co_return;
    if (settingsFailure) {
        m_error = settingsFailure;
        m_stack = shell::currentStackText();
        refresh();
        co_return;
    }
    const InvoiceSettings settings = stored.value_or(InvoiceSettings{});

    // 4. A tax invoice without the business's number.
    const QString label = region.businessNumberLabel;
    // Asked only for an invoice, with tax on, in a region that has a name for the number, when the
    // settings hold nothing but blanks for it. Quotes pass without the question.
    if (m_editor.kind == InvoiceKind::invoice && taxIsOn(region) && !label.isEmpty() &&
        settings.businessNumber.trimmed().isEmpty()) {
        // A copy of the function, so it stays alive during the await even if the screen and its
        // m_dialogs go away.
        auto ask = m_dialogs.confirmMissingBusinessNumber;
        const bool goOn = co_await ask(this, label);
        if (!self || !goOn)
            co_return;
    }

    // 5–6.
    m_generating = true;
    // The error of the previous attempt goes before the redraw, so its panel isn't shown beside
    // the new progress.
    m_error = nullptr;
    m_stack.clear();
    refresh();
    // The step is set first because the dialog takes m_step when it is created.
    setStep(DocumentGenerationStep::rendering);
    showProgressDialog();

    // 7. One failure handler around the rest.
    std::exception_ptr failure;
    QString stack;
    // A return from runSave() without an exception isn't always a finished save: it also returns
    // when the preview is declined or the screen has closed. The lines after the handler serve all
    // of these outcomes.
    try {
        co_await runSave(ws, region, settings);
    } catch (...) {
        failure = std::current_exception();
        stack = shell::currentStackText();
    }
    // Logged before the check for the screen, so a failure leaves a trace even when nobody is
    // there to see the panel.
    if (failure)
        log(QStringLiteral("CreateInvoiceScreen: save failed: ") + shell::errorText(failure));
    // 23.
    if (!self)
        co_return;
    // Does nothing when runSave() has closed the dialog already; after a failure during rendering
    // or upload this is what closes it.
    dismissProgressDialog();
    m_error = failure;
    m_stack = stack;
    m_generating = false;
    setStep(std::nullopt);
    refresh();
}

QCoro::Task<void> CreateInvoiceScreen::runSave(workspace::AppWorkspace ws,
                                               shell::RegionConfig region, InvoiceSettings settings)
{
    QPointer<CreateInvoiceScreen> self(this);
    // Shares ownership, so the notes on uploads and rows stay valid to the end of the run even if
    // the screen closes midway.
    std::shared_ptr<SaveMemory> memory = m_memory;
    state::ProviderContainer &container = m_container;
    const std::optional<InvoiceRecord> edited = m_record;
    const bool isQuote = m_editor.kind == InvoiceKind::quote;
    const InvoiceKind kind = m_editor.kind;
    const bool taxOn = taxIsOn(region);

    // 8. Everything the document is made of, read now: the fields may change while it runs.
    const InvoiceTotals totals = m_editor.computeTotals();
    const QString number = m_editor.number.trimmed();
    const QString customer = m_editor.clientName.trimmed();
    const std::vector<InvoiceLineItem> items = m_editor.collectLineItems();
    const InvoiceTemplate layout = m_editor.layout;
    const QString notes = m_editor.notes.trimmed();
    const QDateTime issueDate = m_editor.issueDate;
    const std::optional<QDateTime> dueDate = m_editor.dueDate;
    // Trimmed here, so a field holding only blanks counts as empty when mergedClient() looks for
    // gaps to fill.
    ClientRecord client;
    client.name = customer;
    client.addressLine1 = m_editor.clientAddressLine1.trimmed();
    client.addressLine2 = m_editor.clientAddressLine2.trimmed();
    client.city = m_editor.clientCity.trimmed();
    client.state = m_editor.clientState.trimmed();
    client.postcode = m_editor.clientPostcode.trimmed();
    client.email = m_editor.clientEmail.trimmed();
    client.businessNumber = m_editor.clientBusinessNumber.trimmed();
    const QString address = m_editor.composeClientAddress();
    const bool inclusive = m_editor.pricesIncludeTax;
    const InvoiceEditorDialogs dialogs = m_dialogs;
    const PageStack pages = m_pages;
    const PrintContext print = printContext();

    // The services are fetched before the first await, so the later writes don't have to go back
    // to the screen for them.
    const DocumentServices services = documentServicesOf(container);
    std::shared_ptr<workspace::DriveGateway> drive = services.drive;
    std::shared_ptr<workspace::ReferenceListsService> referenceLists =
        container.read(workspace::referenceListsServiceProvider);
    std::shared_ptr<ClientStore> clients = container.read(clientStoreProvider);

    // 9. The logo; a missing one is not a failure.
    std::optional<QByteArray> logo;
    // Stays false when no logo is set at all. Only a failed download raises it, and the saved
    // dialog then adds a hint.
    bool logoMissing = false;
    if (!settings.logoFileId.isEmpty()) {
        std::exception_ptr logoFailure;
        try {
            logo = co_await drive->downloadFile(settings.logoFileId);
        } catch (...) {
            logoFailure = std::current_exception();
        }
        if (logoFailure) {
            logoMissing = true;
            logo.reset();
            log(QStringLiteral("CreateInvoiceScreen: logo download failed for fileId=") +
                settings.logoFileId + QStringLiteral(", generating without it \u2014 ") +
                shell::errorText(logoFailure));
        }
    }

    // 10. The PDF.
    InvoicePdfRequest request;
    request.settings = settings;
    request.layout = layout;
    if (isQuote)
        request.title = settings.quoteHeading;
    request.taxLabel = region.taxName;
    request.taxEnabled = taxOn;
    request.taxInclusive = inclusive;
    // Taken from the computed totals and not from the text field, so the PDF request and the
    // record below carry the same figure.
    request.requestedDiscount = totals.discount;
    request.currencySymbol = region.currencySymbol;
    request.businessNumberLabel = region.businessNumberLabel;
    const InvoiceStyle &style = settings.style;
    // A style without an accent of its own uses the theme's primary colour.
    request.accentColour = style.accentOverride.value_or(services.themePrimaryColour);
    request.backgroundColour = style.background;
    request.headingColour = style.heading;
    request.bodyTextColour = style.bodyText;
    request.tableLineColour = style.tableLine;
    request.logoScale = style.logoScale;
    request.logoPosition = style.logoPosition;
    request.logoBytes = logo;
    // A quote is sent without a user name for the payment link, whatever the settings hold.
    request.paymentLinkUserName = isQuote ? QString() : settings.paypalMeUsername;
    request.paymentInstructions = settings.paymentInstructions;
    request.notes = notes;
    request.lineItems = items;
    request.number = number;
    request.date = issueDate.date();
    request.clientName = customer;
    request.clientEmail = client.email;
    request.clientBusinessNumber = client.businessNumber;
    request.clientAddress = address;
    const QByteArray pdf = co_await buildInvoicePdf(std::move(request));

    // 11.
    if (!self)
        co_return;
    self->dismissProgressDialog();

    // 12. The preview decides.
    PdfPreviewScreen::Options preview;
    preview.pdf = pdf;
    preview.viewOnly = false;
    preview.title = QStringLiteral("Preview");
    preview.label = (isQuote ? QStringLiteral("quote") : QStringLiteral("invoice")) +
                    QStringLiteral(", template=") + storedName(layout) + QStringLiteral(", logo=") +
                    (logo ? QStringLiteral("true") : QStringLiteral("false")) +
                    QStringLiteral(", discount=") + QString::number(totals.discount);
    auto showPreview = dialogs.preview;
    const std::optional<bool> confirmed = co_await showPreview(pages, preview, print);
    // No answer and a plain no both end the save here. Nothing has been uploaded, counted or
    // written by this attempt yet, so declining costs no number and leaves no file behind.
    if (!confirmed || !*confirmed)
        co_return;

    // 13–14.
    if (!self)
        co_return;
    // Up to this point a closed screen stops the run. From here on the writes go through without
    // it, and self is tested only for showing progress and for the closing dialog.
    self->setStep(DocumentGenerationStep::uploading);
    self->showProgressDialog();

    // 15–16.
    const QString folderName =
        isQuote ? documentfolders::kQuotes : documentfolders::kInvoicesToBeProcessed;
    const std::optional<QString> folder = folderOf(ws, folderName);
    // Thrown before the upload, so no file is left without a place; saveOnce() shows the message.
    if (!folder)
        throw shell::StateError(folderName + QStringLiteral(" folder not found."));
    // For an invoice numbered INV-0012 to Smith this gives "Invoice INV-0012 - Smith.pdf".
    const QString fileName = kindWord(kind) + QLatin1Char(' ') + number + QStringLiteral(" - ") +
                             customer + QStringLiteral(".pdf");
    const std::optional<SaveMemory::Upload> last = memory->lastUpload;
    QString fileId;
    // The earlier file is used again only when name, folder and rendering all match. Changing the
    // number or the customer changes the name, which is enough to cause a new upload.
    if (last && last->name == fileName && last->folderId == *folder && sameRendering(last->pdf, pdf)) {
        fileId = last->fileId;
    } else {
        fileId =
            co_await drive->uploadFile(pdf, fileName, QStringLiteral("application/pdf"), *folder);
        // Known from here on: whatever fails next, a later attempt trashes it once its own row
        // is in.
        memory->earlierFiles.append(fileId);
        memory->lastUpload = SaveMemory::Upload{fileId, fileName, *folder, pdf};
    }

    // 17. The record; a retry keeps the id and creation time of the first attempt.
    if (memory->documentId.isEmpty())
        memory->documentId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (!memory->createdAt.isValid())
        memory->createdAt = edited ? edited->createdAt : QDateTime::currentDateTime();
    InvoiceRecord record;
    record.id = memory->documentId;
    record.kind = kind;
    record.number = number;
    record.status = edited ? edited->status : InvoiceStatus::sent;
    record.clientName = customer;
    record.clientAddressLine1 = client.addressLine1;
    record.clientAddressLine2 = client.addressLine2;
    record.clientCity = client.city;
    record.clientState = client.state;
    record.clientPostcode = client.postcode;
    record.clientEmail = client.email;
    record.clientBusinessNumber = client.businessNumber;
    record.issueDate = issueDate;
    if (!isQuote)
        record.dueDate = dueDate;
    record.subtotal = totals.subtotal;
    record.discountAmount = totals.discount;
    record.taxAmount = totals.tax;
    record.total = totals.total;
    record.notes = notes;
    record.lineItems = items;
    record.templateId = storedName(layout);
    record.processedFileId = fileId;
    record.createdAt = memory->createdAt;
    // Neither value comes from the editor. Without this copy an edit would write a row that has
    // lost its payment date and its link.
    if (edited) {
        record.paymentDate = edited->paymentDate;
        record.linkedRowId = edited->linkedRowId;
    }

    // 18. The row. A new document's number is used up first, once: a later failure leaves a
    // gap, never the same number twice.
    if (self)
        self->setStep(DocumentGenerationStep::savingRecord);
    // An empty counterKind differs from every kind, so the first attempt comes through here too.
    // With 7 stored, counterFrom becomes 7 and counterTo 8.
    if (!edited && memory->counterKind != kind) {
        // The first attempt of this kind (a switch of kind after a failure starts afresh).
        const int stored = isQuote ? settings.nextQuoteNumber : settings.nextInvoiceNumber;
        memory->counterKind = kind;
        memory->counterFrom = stored;
        memory->counterTo = stored + 1;
        memory->counterAdvanced = false;
    }
    if (!edited && !memory->counterAdvanced) {
        // The settings were read by this attempt, the memory may be from an earlier one. With 7
        // and 8 remembered, reading 7 sends 8 again; reading 8, or 20 set elsewhere, sends
        // nothing.
        const int stored = isQuote ? settings.nextQuoteNumber : settings.nextInvoiceNumber;
        // Still the value this document read: send the one decided then. Anything else is
        // either that write landed (its answer lost) or the counter was set elsewhere since;
        // both are left as they are.
        if (stored == memory->counterFrom) {
            // The settings are saved as a whole, so the copy starts from those just read and
            // changes one counter only.
            InvoiceSettings advanced = settings;
            if (isQuote)
                advanced.nextQuoteNumber = memory->counterTo;
            else
                advanced.nextInvoiceNumber = memory->counterTo;
            // If this throws, counterAdvanced stays false and the next attempt comes back to the
            // comparison above.
            co_await saveInvoiceSettings(*services.properties, ws.referenceListsSpreadsheetId,
                                         advanced);
            container.invalidate(invoiceSettingsProvider);
        }
        // Raised also when nothing was sent, so further attempts for this kind leave the counter
        // alone.
        memory->counterAdvanced = true;
    }
    // The row this write expects to replace: the one this editor last wrote, else the one the
    // edited record came with. If neither exists, the document is appended.
    std::optional<QStringList> opened = memory->storedRow;
    if (!opened && edited)
        opened = edited->storedRow();
    // Still set only when the previous attempt threw after noting its row and before clearing it
    // below.
    if (memory->triedRow) {
        // An earlier write may have landed although its answer never came back: the row as it
        // is now is what this one replaces when it holds that write.
        const QList<InvoiceRecord> rows = co_await services.repository->readAll(ws.spreadsheetId);
        for (const InvoiceRecord &row : rows)
            if (row.id == record.id) {
                // With a known base, the sheet's row takes over only if it equals the row that was
                // tried. Without one, a row with this id is taken as it is, which turns the append
                // into an update and keeps the document from appearing twice.
                if (!opened || row.storedRow() == *memory->triedRow)
                    opened = row.storedRow();
                break;
            }
    }
    // Noted before the await, because a write that throws may still have reached the sheet.
    memory->triedRow = record.toRow();
    if (opened)
        co_await services.repository->updateById(ws.spreadsheetId, record, *opened);
    else
        co_await services.repository->append(ws.spreadsheetId, record);
    // Reached only when the write came back without an exception, so this row is the base for the
    // next attempt and no doubt is left to clear up.
    memory->storedRow = record.toRow();
    memory->triedRow.reset();
    // The row holds the new PDF: the ones before it go. One that could not be trashed stays
    // remembered, for the next attempt (if there is one) to try again.
    QStringList replaced = memory->earlierFiles;
    replaced.removeAll(fileId);
    // The current file stays listed on purpose. If A and B were uploaded and the row names B, then
    // A is trashed now, and a later save that uploads C will find B here and trash it.
    memory->earlierFiles = {fileId};
    // The file the edited record named on opening goes too, unless it is still in use or already
    // on the list.
    if (edited && edited->processedFileId && *edited->processedFileId != fileId &&
        !replaced.contains(*edited->processedFileId))
        replaced.append(*edited->processedFileId);
    for (const QString &old : replaced) {
        const bool trashed = co_await trashQuietly(drive, old);
        if (!trashed)
            memory->earlierFiles.append(old);
    }
    // Reported ahead of the merchant and client steps, so that an exception from those can't hold
    // it back.
    shell::wrote(container, shell::Write::invoiceSaved);

    // 19. The customer joins the merchant list.
    co_await referenceLists->addMerchant(ws.referenceListsSpreadsheetId, customer);

    // 20. The client, keeping what is stored where the editor has nothing.
    QList<ClientRecord> saved;
    // The list is read from the sheet when it isn't loaded. Merging against an empty list instead
    // would find no stored details to keep.
    if (const auto listed = container.read(clientListProvider).settledValue())
        saved = *listed;
    else
        saved = co_await clients->readAll(ws.referenceListsSpreadsheetId);
    co_await clients->upsert(ws.referenceListsSpreadsheetId, mergedClient(client, saved));
    container.invalidate(clientListProvider);

    // 21. The counter was stored with the row.
    if (self)
        self->setStep(DocumentGenerationStep::updatingSettings);

    // 22.
    if (!self)
        co_return;
    // Closed before the saved dialog opens, so the two don't lie on top of each other.
    self->dismissProgressDialog();
    const QString viewUrl =
        QStringLiteral("https://drive.google.com/file/d/") + fileId + QStringLiteral("/view");
    co_await self->savedDialog(pdf, number, viewUrl, logoMissing);
    // The screen may have closed while the dialog was up, so it is tested once more before the
    // signal.
    if (self)
        Q_EMIT self->closeRequested();
}

// ---- dialogs ----

shell::AppDialog *CreateInvoiceScreen::buildSavedDialog(QWidget *context, InvoiceKind kind,
                                                        bool edit, bool logoMissing,
                                                        std::function<void(SavedDialogAction)> act)
{
    const QString title =
        kindWord(kind) + (edit ? QStringLiteral(" updated") : QStringLiteral(" saved"));
    QString message;
    if (edit)
        message = QStringLiteral("Changes saved and the PDF regenerated.");
    else if (kind == InvoiceKind::invoice)
        message = QStringLiteral("Saved to Invoices To Be Processed. It'll show up in your "
                                 "spreadsheet once you mark it as paid \u2014 track it from the "
                                 "Invoices screen until then.");
    else
        message = QStringLiteral("Saved to Quotes. Track it from the Invoices screen, where you "
                                 "can turn it into an invoice once it's accepted.");
    if (logoMissing)
        message += QStringLiteral("\n\nYour logo couldn't be found in Drive, so this one was "
                                  "generated without it \u2014 check Invoicing settings.");
    shell::AppDialog *dialog = shell::buildMessageDialog(context, title, message);
    dialog->setObjectName(QStringLiteral("invoiceSavedDialog"));
    // buildMessageDialog brings an "OK"; this dialog has its own four buttons. A hidden one would
    // come back when the button box lays itself out again, so it goes.
    for (QPushButton *b : dialog->findChildren<QPushButton *>())
        if (b->text() == QStringLiteral("OK"))
            delete b;
    // Whatever addButton() connected from the button to the dialog is cut again, so a click only
    // calls act and the dialog stays open. That lets the user view, print and share in turn; Done
    // keeps its connection.
    auto keepOpen = [dialog, act](const QString &text, SavedDialogAction a) {
        QPushButton *b = dialog->addButton(text, QDialog::Accepted);
        QObject::disconnect(b, &QPushButton::clicked, dialog, nullptr);
        QObject::connect(b, &QPushButton::clicked, b, [act, a] { act(a); });
    };
    keepOpen(QStringLiteral("View PDF"), SavedDialogAction::viewPdf);
    keepOpen(QStringLiteral("Print"), SavedDialogAction::print);
    keepOpen(QStringLiteral("Share"), SavedDialogAction::share);
    dialog->addButton(QStringLiteral("Done"), QDialog::Accepted, true);
    return dialog;
}

QCoro::Task<void> CreateInvoiceScreen::savedDialog(QByteArray pdf, QString number, QString viewUrl,
                                                   bool logoMissing)
{
    QPointer<CreateInvoiceScreen> self(this);
    const QString kind = kindWord(m_editor.kind);
    // The name for sharing and printing leaves out the customer, unlike the uploaded file:
    // "Invoice INV-0012.pdf".
    const QString fileName = kind + QLatin1Char(' ') + number + QStringLiteral(".pdf");
    const QString subject = kind + QLatin1Char(' ') + number;
    const InvoiceEditorDialogs dialogs = m_dialogs;
    const PrintContext print = printContext();
    shell::AppDialog *dialog = nullptr;
    QPointer<shell::AppDialog> guard;
    // The handlers are made before the dialog exists, so they refer to guard and find the dialog
    // once it is assigned below. The reference holds because guard lives in this coroutine's
    // frame, which waits in runDialog() while the buttons are in use. The rest is captured by
    // copy.
    std::function<void(SavedDialogAction)> act = [&guard, dialogs, print, pdf, fileName, subject,
                                                  viewUrl](SavedDialogAction a) {
        // Null once the dialog is gone; a failed share is then only logged.
        QWidget *over = guard.data();
        if (a == SavedDialogAction::viewPdf) {
            dialogs.openUrl(viewUrl);
        } else if (a == SavedDialogAction::share) {
            // This runs inside a click handler, and an exception must not escape from there into
            // Qt's event loop.
            try {
                PdfFileSaver::savePdf(pdf, fileName, subject);
            } catch (...) {
                const QString text = QStringLiteral("Could not save the PDF: ") +
                                     shell::errorText(std::current_exception());
                log(QStringLiteral("CreateInvoiceScreen: ") + text);
                if (over)
                    dialogs.showFailure(over, text);
            }
        } else if (a == SavedDialogAction::print) {
            // Printing and its failure message belong over the saved dialog, not over the screen
            // behind it.
            PrintContext context = print;
            if (over)
                context.screen = over;
            // A click handler can't await, so printing runs detached. The inner lambda captures
            // nothing and takes its data as parameters, which are copied into the coroutine's
            // frame. Captures would live in the temporary lambda object, which is gone while the
            // printing is still suspended.
            shell::launchDetached(
                [](PrintContext c, QByteArray bytes, QString name,
                   InvoiceEditorDialogs d) -> QCoro::Task<void> {
                    std::exception_ptr failure;
                    try {
                        co_await printGeneratedPdf(c, bytes, name);
                    } catch (...) {
                        failure = std::current_exception();
                    }
                    if (failure) {
                        const QString text =
                            QStringLiteral("Could not print: ") + shell::errorText(failure);
                        log(QStringLiteral("CreateInvoiceScreen: ") + text);
                        if (c.screen)
                            d.showFailure(c.screen, text);
                    }
                }(context, pdf, fileName, dialogs),
                QStringLiteral("Editor: print"));
        }
    };
    dialog = buildSavedDialog(this, m_editor.kind, m_record.has_value(), logoMissing, act);
    // Assigned before the dialog runs, so the first click already finds it.
    guard = dialog;
    co_await shell::runDialog(dialog);
}

shell::AppDialog *CreateInvoiceScreen::buildMissingBusinessNumberDialog(QWidget *context,
                                                                        const QString &label)
{
    shell::AppDialog *dialog =
        new shell::AppDialog(context, QStringLiteral("No ") + label + QStringLiteral(" set"));
    dialog->setObjectName(QStringLiteral("missingBusinessNumberDialog"));
    auto *text = new QLabel(QStringLiteral("Your ") + label +
                                QStringLiteral(" isn't set in Invoicing settings. A tax invoice "
                                               "without one may not meet your tax office's "
                                               "requirements. Add it now, or continue anyway?"),
                            dialog);
    text->setWordWrap(true);
    dialog->body()->addWidget(text);
    dialog->addButton(QStringLiteral("Cancel"), QDialog::Rejected);
    dialog->addButton(QStringLiteral("Continue anyway"), QDialog::Accepted, true);
    return dialog;
}

QCoro::Task<bool> CreateInvoiceScreen::confirmMissingBusinessNumber(QWidget *context, QString label)
{
    const int result = co_await shell::runDialog(buildMissingBusinessNumberDialog(context, label));
    // Any result other than Accepted counts as a no, including closing the dialog without pressing
    // a button.
    co_return result == QDialog::Accepted;
}

} // namespace invoicing

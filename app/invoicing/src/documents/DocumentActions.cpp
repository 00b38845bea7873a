#include "invoicing/documents/DocumentActions.h"

#include "invoicing/documents/InvoicePdf.h"
#include "invoicing/records/InvoiceProviders.h"
#include "invoicing/settings/InvoiceSettingsProvider.h"
#include "invoicing/editor/LineItems.h"

#include <shell/DiagnosticsLog.h>
#include <shell/Errors.h>
#include <shell/RegionConfigProvider.h>
#include <shell/TextForms.h>
#include <shell/theme/AppTheme.h>
#include <shell/widgets/Dialogs.h>
#include <shell/widgets/SnackMessage.h>
#include <shell/WriteRefresh.h>
#include <workspace/WorkspaceProviders.h>
#include <workspace/cashbook/CashbookProviders.h>
#include <workspace/cashbook/YearTabs.h>

#include <QCoro/QCoroTimer>
#include <QUuid>

#include <chrono>

namespace invoicing {

namespace {

using workspace::AppWorkspace;

std::optional<QString> folderOf(const AppWorkspace &ws, const QString &name)
{
    const auto it = ws.subfolderIds.constFind(name);
    if (it == ws.subfolderIds.constEnd() || it->isEmpty())
        return std::nullopt;
    return *it;
}

DocumentRegion documentRegion(const shell::RegionConfig &region)
{
    return {region.businessNumberLabel, region.currencySymbol, region.taxName};
}

LogoDownloader logoDownloader(std::shared_ptr<workspace::DriveGateway> drive)
{
    return [drive](QString fileId) { return drive->downloadFile(std::move(fileId)); };
}

QCoro::Task<QByteArray> buildPdf(DocumentServices services, InvoiceRecord record,
                                 shell::RegionConfig region, bool paid,
                                 std::optional<QString> heading,
                                 std::optional<InvoiceSettings> settings)
{
    LogoDownloader logo = logoDownloader(services.drive);
    co_return co_await buildInvoicePdfFromRecord(std::move(record), documentRegion(region), paid,
                                                 std::move(heading), std::move(settings),
                                                 std::move(logo), services.themePrimaryColour);
}

// The values an action starts from, each settled (never a default standing in while loading).
struct Settled
{
    std::optional<AppWorkspace> workspace;
    std::optional<shell::RegionConfig> region;
    std::optional<InvoiceSettings> settings;
};

QCoro::Task<Settled> settledValues(state::ProviderContainer &container, bool withSettings)
{
    Settled s;
    s.workspace = co_await state::future(container, workspace::workspaceProvider);
    s.region = co_await state::future(container, shell::regionConfigProvider);
    if (withSettings)
        s.settings = co_await state::future(container, invoiceSettingsProvider);
    co_return s;
}

void log(const QString &line)
{
    shell::DiagnosticsLog::instance().append(QStringLiteral("Invoices: ") + line);
}

// A tidying-up step (a move or a trash whose failure the action passes over) tried up to three
// times: each is safe to repeat, and one refused or unanswered request must not leave a file
// where it no longer belongs. False when the last try failed too (logged).
QCoro::Task<bool> tidyUp(std::function<QCoro::Task<void>()> step, QString what)
{
    using namespace std::chrono_literals;
    for (int attempt = 1;; ++attempt) {
        std::exception_ptr failure;
        try {
            co_await step();
            co_return true;
        } catch (...) {
            failure = std::current_exception();
        }
        if (attempt == 3) {
            log(QStringLiteral("could not ") + what + QStringLiteral(": ") +
                shell::errorText(failure));
            co_return false;
        }
        co_await QCoro::sleepFor(attempt == 1 ? 250ms : 1000ms);
    }
}

// Trashing a replaced file is tidying up: a failure leaves the file behind and nothing else.
QCoro::Task<bool> trashQuietly(std::shared_ptr<workspace::DriveGateway> drive, QString fileId)
{
    std::function<QCoro::Task<void>()> trash = [drive, fileId] { return drive->trashFile(fileId); };
    co_return co_await tidyUp(std::move(trash), QStringLiteral("trash ") + fileId);
}

// The document's record as the sheet holds it now; none when no row has the id.
QCoro::Task<std::optional<InvoiceRecord>> currentRecord(DocumentServices services,
                                                        QString spreadsheetId, QString id)
{
    const QList<InvoiceRecord> rows = co_await services.repository->readAll(spreadsheetId);
    for (const InvoiceRecord &row : rows)
        if (row.id == id)
            co_return row;
    co_return std::nullopt;
}

// Whether the stored row is still `record`. When it differs, `explained` may accept what it
// shows instead (what an earlier attempt whose answer was lost wrote): that row is returned.
// Any other difference is the change-conflict error, thrown as the check threw it.
QCoro::Task<std::optional<InvoiceRecord>>
unchangedOrExplained(DocumentServices services, QString spreadsheetId, InvoiceRecord record,
                     std::function<bool(const InvoiceRecord &)> explained)
{
    std::exception_ptr conflict;
    try {
        co_await services.repository->checkUnchanged(spreadsheetId, record);
    } catch (const shell::ChangeConflictError &) {
        conflict = std::current_exception();
    }
    if (!conflict)
        co_return std::nullopt;
    std::optional<InvoiceRecord> now = co_await currentRecord(services, spreadsheetId, record.id);
    if (!now || !explained(*now))
        std::rethrow_exception(conflict);
    co_return now;
}

// After a failure, a file this attempt uploaded goes to the trash only when the document's row
// does not name it: a row write whose answer was lost may have linked it. When the row cannot be
// read the file stays (a stray file is better than a row naming a trashed one).
QCoro::Task<void> trashUnlinked(DocumentServices services, QString spreadsheetId, QString id,
                                QString fileId)
{
    std::optional<InvoiceRecord> now;
    try {
        now = co_await currentRecord(services, spreadsheetId, id);
    } catch (...) {
        log(QStringLiteral("kept ") + fileId + QStringLiteral(", the row could not be read: ") +
            shell::errorText(std::current_exception()));
        co_return;
    }
    if (now && (now->processedFileId == fileId || now->receiptFileId == fileId)) {
        log(QStringLiteral("kept ") + fileId + QStringLiteral(", the row names it"));
        co_return;
    }
    co_await trashQuietly(services.drive, fileId);
}

// The PDF in the folder under that name: the file an earlier attempt at the same document
// uploaded when it is this very rendering (out of the trash again when its clean-up put it
// there), else a new upload, and the earlier file, which no row names, goes.
QCoro::Task<QString> placePdf(DocumentServices services, QString key, QString folderId,
                              QString name, QByteArray pdf)
{
    if (services.kept) {
        if (const std::optional<KeptUploads::Upload> earlier = services.kept->take(key)) {
            bool usable = false;
            if (earlier->name == name && earlier->folderId == folderId &&
                sameRendering(earlier->pdf, pdf)) {
                usable = !earlier->trashed;
                if (!usable) {
                    try {
                        usable = co_await services.drive->restoreFromTrash(earlier->fileId);
                    } catch (...) {
                        log(QStringLiteral("could not restore ") + earlier->fileId +
                            QStringLiteral(": ") + shell::errorText(std::current_exception()));
                    }
                }
            } else if (!earlier->trashed) {
                co_await trashQuietly(services.drive, earlier->fileId);
            }
            if (usable) {
                log(QStringLiteral("using ") + earlier->fileId + QStringLiteral(" (") + name +
                    QStringLiteral(") again"));
                services.kept->keep(key, *earlier);
                co_return earlier->fileId;
            }
        }
    }
    const QString id =
        co_await services.drive->uploadFile(pdf, name, QStringLiteral("application/pdf"), folderId);
    if (services.kept)
        services.kept->keep(key, {id, name, folderId, pdf, false});
    co_return id;
}

// Whether the two records differ at most by their receipt.
bool sameButReceipt(const InvoiceRecord &a, const InvoiceRecord &b)
{
    constexpr int kReceiptCell = 21; // V
    QStringList left = a.storedRow();
    QStringList right = b.storedRow();
    left[kReceiptCell].clear();
    right[kReceiptCell].clear();
    return left == right;
}

// After a conversion that wrote no row: the invoice counter goes back to `number` when it still
// stands at the next one (the failed attempt's advance). Failures are logged; the number is
// then skipped, never used twice.
QCoro::Task<void> giveNumberBack(DocumentServices services, AppWorkspace ws, int number)
{
    try {
        std::optional<InvoiceSettings> stored = co_await loadInvoiceSettings(
            *services.properties, ws.spreadsheetId, ws.referenceListsSpreadsheetId);
        if (!stored || stored->nextInvoiceNumber != number + 1)
            co_return;
        stored->nextInvoiceNumber = number;
        co_await saveInvoiceSettings(*services.properties, ws.referenceListsSpreadsheetId,
                                     *stored);
        log(documentNumber(InvoiceKind::invoice, number) + QStringLiteral(" is free again"));
    } catch (...) {
        log(QStringLiteral("could not give back ") +
            documentNumber(InvoiceKind::invoice, number) + QStringLiteral(": ") +
            shell::errorText(std::current_exception()));
    }
}

// Whether the row is the quote turned into an invoice: the same but for the kind, the number,
// the due date and the PDF.
bool convertedFrom(const InvoiceRecord &row, const InvoiceRecord &quote)
{
    if (quote.kind != InvoiceKind::quote || row.kind != InvoiceKind::invoice)
        return false;
    constexpr int kKindCell = 1, kNumberCell = 2, kDueDateCell = 9, kFileCell = 17;
    QStringList left = row.storedRow();
    QStringList right = quote.storedRow();
    for (int cell : {kKindCell, kNumberCell, kDueDateCell, kFileCell}) {
        left[cell].clear();
        right[cell].clear();
    }
    return left == right;
}

// The receipt an earlier attempt booked with the payment: the file its income row names, when
// that is not the invoice's own PDF.
QCoro::Task<std::optional<QString>> bookedReceipt(DocumentServices services, AppWorkspace ws,
                                                  shell::RegionConfig region, QString tab,
                                                  InvoiceRecord invoice)
{
    const QList<workspace::ReceiptEntry> entries = co_await services.cashbook->readEntries(
        tab, ws.referenceListsSpreadsheetId, region, ws.spreadsheetId);
    const QString rowId = paymentRowIdFor(invoice);
    for (const workspace::ReceiptEntry &entry : entries)
        if (entry.rowId == rowId && entry.processedFileId &&
            entry.processedFileId != invoice.processedFileId)
            co_return entry.processedFileId;
    co_return std::nullopt;
}

void reportFailure(const DocumentActionContext &context, const QString &prefix,
                   std::exception_ptr error)
{
    log(prefix + shell::errorText(error));
    if (context.screenShown() && context.prompts)
        context.prompts->showFailure(prefix + shell::errorText(error));
}

} // namespace

// ---- prompts over the shared dialogs ----

DialogDocumentPrompts::DialogDocumentPrompts(QWidget *screen) : m_screen(screen) {}

QCoro::Task<bool> DialogDocumentPrompts::confirmDeleteDocument(InvoiceKind kind)
{
    shell::ConfirmOptions options;
    options.title =
        QStringLiteral("Delete this ") +
        (kind == InvoiceKind::quote ? QStringLiteral("quote") : QStringLiteral("invoice")) +
        QStringLiteral("?");
    options.text = QStringLiteral("This removes it from Invoices and moves its PDF to Rubbish. "
                                  "This can't be undone from here.");
    options.confirmLabel = QStringLiteral("Delete");
    if (!m_screen)
        co_return false;
    co_return co_await shell::showConfirmDialog(m_screen, options);
}

QCoro::Task<std::optional<QDate>> DialogDocumentPrompts::askPaymentDate()
{
    if (!m_screen)
        co_return std::nullopt;
    co_return co_await shell::showDatePickerDialog(m_screen, QDate(2000, 1, 1),
                                                   QDate::currentDate(), QDate(2100, 1, 1),
                                                   QStringLiteral("Payment date"));
}

void DialogDocumentPrompts::showFailure(QString text)
{
    if (m_screen)
        shell::showSnackMessage(m_screen, text);
}

QCoro::Task<void> DialogDocumentPrompts::showMessage(QString title, QString message)
{
    if (m_screen)
        co_await shell::showMessageDialog(m_screen, title, message);
}

// ---- building blocks ----

QString KeptUploads::key(const QString &label, const QString &documentId)
{
    return label + QLatin1Char(':') + documentId;
}

std::optional<KeptUploads::Upload> KeptUploads::take(const QString &key)
{
    const auto it = m_uploads.constFind(key);
    if (it == m_uploads.constEnd())
        return std::nullopt;
    Upload upload = *it;
    m_uploads.erase(it);
    return upload;
}

void KeptUploads::keep(const QString &key, Upload upload)
{
    upload.trashed = false;
    m_uploads.insert(key, std::move(upload));
}

void KeptUploads::forget(const QString &key)
{
    m_uploads.remove(key);
}

void KeptUploads::markTrashed(const QString &key, const QString &fileId)
{
    const auto it = m_uploads.find(key);
    if (it != m_uploads.end() && it->fileId == fileId)
        it->trashed = true;
}

const state::Provider<std::shared_ptr<KeptUploads>> keptUploadsProvider(
    [](state::Ref &) { return std::make_shared<KeptUploads>(); }, QStringLiteral("keptUploads"));

DocumentServices documentServicesOf(state::ProviderContainer &container)
{
    DocumentServices s;
    s.repository = container.read(invoiceRepositoryProvider);
    s.drive = container.read(workspace::driveGatewayProvider);
    s.properties = container.read(workspace::filePropertyStoreProvider);
    s.cashbook = container.read(workspace::cashbookServiceProvider);
    s.kept = container.read(keptUploadsProvider);
    s.themePrimaryColour = shell::appTheme().primary;
    return s;
}

QCoro::Task<QString> generateAndUploadDocument(DocumentServices services, QString folderId,
                                               QString label, InvoiceRecord record,
                                               shell::RegionConfig region,
                                               std::optional<InvoiceSettings> settings, bool paid,
                                               std::optional<QString> heading)
{
    const QByteArray pdf =
        co_await buildPdf(services, record, region, paid, std::move(heading), std::move(settings));
    const QString name = label + QLatin1Char(' ') + record.number + QStringLiteral(" - ") +
                         record.clientName + QStringLiteral(".pdf");
    const QString key = KeptUploads::key(label, record.id);
    co_return co_await placePdf(std::move(services), key, std::move(folderId), name, pdf);
}

QCoro::Task<void> moveToProcessedInvoices(std::shared_ptr<workspace::DriveGateway> drive,
                                          InvoiceRecord record, AppWorkspace workspace)
{
    if (record.kind == InvoiceKind::quote || !record.processedFileId)
        co_return;
    const std::optional<QString> folder = folderOf(workspace, documentfolders::kProcessedInvoices);
    if (!folder)
        co_return;
    const QString fileId = *record.processedFileId;
    const QString target = *folder;
    std::function<QCoro::Task<void>()> move = [drive, fileId, target] {
        return drive->moveFile(fileId, target);
    };
    (void)co_await tidyUp(std::move(move),
                          QStringLiteral("move ") + fileId + QStringLiteral(" into Processed Invoices"));
}

QString receiptFileName(const InvoiceRecord &invoice)
{
    return QStringLiteral("Receipt ") + invoice.number + QStringLiteral(" - ") +
           invoice.clientName + QStringLiteral(".pdf");
}

QCoro::Task<std::optional<QString>> generateCustomerReceipt(DocumentServices services,
                                                            InvoiceRecord invoice,
                                                            shell::RegionConfig region,
                                                            AppWorkspace workspace,
                                                            std::optional<InvoiceSettings> settings)
{
    const std::optional<QString> folder = folderOf(workspace, documentfolders::kCustomerReceipts);
    if (!folder)
        co_return std::nullopt;
    const QString heading = settings.value_or(InvoiceSettings{}).receiptHeading;
    co_return co_await generateAndUploadDocument(
        std::move(services), *folder, QStringLiteral("Receipt"), std::move(invoice),
        std::move(region), std::move(settings), true, heading);
}

QString paymentRowIdFor(const InvoiceRecord &invoice)
{
    // A name-based UUID in the cashbook's usual form; the namespace is this program's own.
    static const QUuid kPaymentNamespace(QStringLiteral("6f1c2d9e-4b7a-4e55-9a3e-0c8d7b1f2a64"));
    return QUuid::createUuidV5(kPaymentNamespace, invoice.id).toString(QUuid::WithoutBraces);
}

QString lineSummary(const std::vector<InvoiceLineItem> &lines)
{
    QList<QPair<QString, QString>> pairs;
    for (const InvoiceLineItem &line : lines)
        pairs.append({shell::textforms::realText(line.quantity), line.unit});
    return workspace::itemsSummary(pairs);
}

workspace::ReceiptEntry paymentEntry(const InvoiceRecord &invoice, QDate paymentDate,
                                     std::optional<QString> receiptFileId)
{
    workspace::ReceiptEntry e;
    e.rowId = paymentRowIdFor(invoice);
    e.date = paymentDate;
    e.merchant = invoice.clientName;
    e.amount = invoice.total;
    e.type = shell::ReceiptType::income;
    for (const InvoiceLineItem &line : invoice.lineItems)
        e.items.append(line.description);
    e.processedFileId = receiptFileId ? receiptFileId : invoice.processedFileId;
    if (!invoice.notes.isEmpty())
        e.notes = invoice.notes;
    e.createdAt = QDateTime::currentDateTime();
    e.taxAmount = invoice.taxAmount;
    const QString summary = lineSummary(invoice.lineItems);
    if (!summary.isEmpty())
        e.quantity = summary;
    return e;
}

// ---- the actions ----

QCoro::Task<void> convertQuoteToInvoice(DocumentActionContext context, InvoiceRecord quote)
{
    const QString prefix = QStringLiteral("Could not convert this to an invoice: ");
    DocumentServices services = documentServicesOf(*context.container);
    std::optional<QString> newPdf;
    std::optional<AppWorkspace> started;
    std::optional<int> takenNumber; // the counter this attempt sent (or may have sent) on from
    try {
        const Settled s = co_await settledValues(*context.container, true);
        if (!s.workspace || !s.region)
            co_return;
        // Nothing stored yet means the defaults: the first invoice is INV-0001.
        const InvoiceSettings settings = s.settings.value_or(InvoiceSettings{});
        const AppWorkspace ws = *s.workspace;
        started = ws;

        // A quote changed elsewhere fails before anything is made or written. A row that this
        // quote already became (an earlier attempt whose answer was lost) is no conflict: what
        // is left of that conversion is done.
        const auto becameInvoice = [&quote](const InvoiceRecord &row) {
            return convertedFrom(row, quote);
        };
        const std::optional<InvoiceRecord> now =
            co_await unchangedOrExplained(services, ws.spreadsheetId, quote, becameInvoice);
        if (now) {
            log(quote.number + QStringLiteral(" is already ") + now->number);
            services.kept->forget(KeptUploads::key(QStringLiteral("Invoice"), quote.id));
            if (quote.processedFileId && now->processedFileId != quote.processedFileId)
                co_await trashQuietly(services.drive, *quote.processedFileId);
            context.container->invalidate(invoiceSettingsProvider);
            shell::wrote(*context.container, shell::Write::invoiceAction);
            co_return;
        }

        InvoiceRecord::Changes changes;
        changes.kind = InvoiceKind::invoice;
        changes.number = documentNumber(InvoiceKind::invoice, settings.nextInvoiceNumber);
        changes.dueDate = QDateTime::currentDateTime().addDays(settings.defaultPaymentTermDays);
        InvoiceRecord invoice = quote.copyWith(changes);

        if (const auto folder = folderOf(ws, documentfolders::kInvoicesToBeProcessed)) {
            newPdf = co_await generateAndUploadDocument(
                services, *folder, QStringLiteral("Invoice"), invoice, *s.region, settings);
            InvoiceRecord::Changes file;
            file.processedFileId = newPdf;
            invoice = invoice.copyWith(file);
        }

        // The counter moves first: if a later step fails the number is never reused (it is
        // given back only once the row is known to be still the quote).
        InvoiceSettings advanced = settings;
        advanced.nextInvoiceNumber = settings.nextInvoiceNumber + 1;
        takenNumber = settings.nextInvoiceNumber;
        co_await saveInvoiceSettings(*services.properties, ws.referenceListsSpreadsheetId,
                                     advanced);

        co_await services.repository->updateById(ws.spreadsheetId, invoice, quote);
        newPdf.reset(); // linked now
        services.kept->forget(KeptUploads::key(QStringLiteral("Invoice"), quote.id));
        takenNumber.reset();
        if (invoice.processedFileId != quote.processedFileId && quote.processedFileId)
            co_await trashQuietly(services.drive, *quote.processedFileId);
        context.container->invalidate(invoiceSettingsProvider);
        shell::wrote(*context.container, shell::Write::invoiceAction);
        log(QStringLiteral("converted ") + quote.number + QStringLiteral(" into ") +
            invoice.number);
        co_return;
    } catch (...) {
        reportFailure(context, prefix, std::current_exception());
    }
    if (!started || (!newPdf && !takenNumber))
        co_return;
    // The row, read again, tells what the failed attempt left: converted after all (a write
    // whose answer was lost), still the quote as opened, or unknown.
    std::optional<InvoiceRecord> now;
    bool known = false;
    try {
        now = co_await currentRecord(services, started->spreadsheetId, quote.id);
        known = true;
    } catch (...) {
        log(QStringLiteral("after the failed conversion of ") + quote.number +
            QStringLiteral(" the row could not be read: ") +
            shell::errorText(std::current_exception()));
    }
    const bool stillTheQuote = known && now && now->storedRow() == quote.storedRow();
    // A PDF that no row links to would only clutter the folder (a retry takes it out of the
    // trash again when it renders the same).
    const QString keptKey = KeptUploads::key(QStringLiteral("Invoice"), quote.id);
    if (newPdf && known && (!now || now->processedFileId != newPdf)) {
        if (co_await trashQuietly(services.drive, *newPdf))
            services.kept->markTrashed(keptKey, *newPdf);
    } else if (newPdf && known) {
        services.kept->forget(keptKey);
    }
    if (takenNumber) {
        // No invoice has the number: it is given back unless a later one was taken since.
        if (stillTheQuote)
            co_await giveNumberBack(services, *started, *takenNumber);
        context.container->invalidate(invoiceSettingsProvider);
    }
}

QCoro::Task<void> deleteDocument(DocumentActionContext context, InvoiceRecord record)
{
    const QString prefix = QStringLiteral("Could not delete this: ");
    DocumentServices services = documentServicesOf(*context.container);
    try {
        const std::optional<AppWorkspace> ws =
            co_await state::future(*context.container, workspace::workspaceProvider);
        if (!ws || !context.screenShown())
            co_return;
        const bool yes = co_await context.prompts->confirmDeleteDocument(record.kind);
        if (!yes)
            co_return;
        // The PDF goes first: a failure then leaves the row, so the document can be deleted
        // again; a removed row with its PDF left behind could not be.
        const std::optional<QString> rubbish = folderOf(*ws, documentfolders::kRubbish);
        if (record.processedFileId && rubbish)
            co_await services.drive->moveFile(*record.processedFileId, *rubbish);
        co_await services.repository->deleteById(ws->spreadsheetId, record.id);
        shell::wrote(*context.container, shell::Write::invoiceAction);
    } catch (...) {
        shell::wrote(*context.container, shell::Write::invoiceAction);
        reportFailure(context, prefix, std::current_exception());
    }
}

QCoro::Task<void> voidInvoice(DocumentActionContext context, InvoiceRecord record)
{
    const QString prefix = QStringLiteral("Could not void this: ");
    DocumentServices services = documentServicesOf(*context.container);
    try {
        const std::optional<AppWorkspace> ws =
            co_await state::future(*context.container, workspace::workspaceProvider);
        if (!ws || !context.screenShown())
            co_return;
        const std::optional<bool> answer = co_await context.prompts->confirmVoid(record.kind);
        if (answer != true)
            co_return;
        InvoiceRecord::Changes changes;
        changes.status = InvoiceStatus::voided;
        co_await services.repository->updateById(ws->spreadsheetId, record.copyWith(changes),
                                                 record);
        co_await moveToProcessedInvoices(services.drive, record, *ws);
        shell::wrote(*context.container, shell::Write::invoiceAction);
    } catch (...) {
        reportFailure(context, prefix, std::current_exception());
    }
}

QCoro::Task<void> markInvoicePaid(DocumentActionContext context, InvoiceRecord invoice)
{
    const QString prefix = QStringLiteral("Could not mark this as paid: ");
    DocumentServices services = documentServicesOf(*context.container);
    std::optional<QString> unbookedReceipt; // made now, named by no income row yet
    std::optional<AppWorkspace> booking;
    std::optional<workspace::CashbookLayout> bookingLayout;
    QString bookingTab;
    try {
        const Settled s = co_await settledValues(*context.container, true);
        if (!s.workspace || !s.region || !context.screenShown())
            co_return;
        const AppWorkspace ws = *s.workspace;
        const std::optional<QDate> date = co_await context.prompts->askPaymentDate();
        if (!date || !context.screenShown())
            co_return;
        const std::optional<bool> wantReceipt = co_await context.prompts->askPaidReceipt();
        if (!wantReceipt || !context.screenShown())
            co_return;

        // Nothing is made or booked for an invoice that changed elsewhere. A row that an
        // earlier attempt already marked paid (its answer lost) is no conflict: that payment
        // stands, and what is left of it is done.
        const auto alreadyPaid = [&invoice](const InvoiceRecord &row) {
            return row.status == InvoiceStatus::paid && row.linkedRowId == paymentRowIdFor(invoice);
        };
        const std::optional<InvoiceRecord> now =
            co_await unchangedOrExplained(services, ws.spreadsheetId, invoice, alreadyPaid);
        if (now) {
            log(QStringLiteral("the payment of ") + invoice.number +
                QStringLiteral(" is already recorded"));
            co_await moveToProcessedInvoices(services.drive, invoice, ws);
            shell::wrote(*context.container, shell::Write::invoiceAction);
            co_return;
        }

        const QString tab = workspace::yearTabName(*date, *s.region);
        const workspace::CashbookLayout layout = co_await services.cashbook->ensureYearTab(
            ws.referenceListsSpreadsheetId, ws.spreadsheetId, tab);
        booking = ws;
        bookingLayout = layout;
        bookingTab = tab;
        const std::optional<int> booked = co_await services.cashbook->findRowByRowId(
            layout, paymentRowIdFor(invoice), ws.spreadsheetId, tab);
        std::optional<QString> receipt;
        const QString receiptKey = KeptUploads::key(QStringLiteral("Receipt"), invoice.id);
        if (booked) {
            log(QStringLiteral("the payment of ") + invoice.number +
                QStringLiteral(" is already in ") + tab);
            services.kept->forget(receiptKey);
            // The receipt an earlier attempt made is the one its income row names.
            if (*wantReceipt)
                receipt = co_await bookedReceipt(services, ws, *s.region, tab, invoice);
        }
        if (*wantReceipt && !receipt) {
            receipt =
                co_await generateCustomerReceipt(services, invoice, *s.region, ws, s.settings);
            if (!booked)
                unbookedReceipt = receipt;
        }

        const workspace::ReceiptEntry entry = paymentEntry(invoice, *date, receipt);
        if (!booked) {
            co_await services.cashbook->appendEntry(entry, ws.referenceListsSpreadsheetId,
                                                    *s.region, ws.spreadsheetId, layout);
            unbookedReceipt.reset();
            services.kept->forget(receiptKey);
        }
        // The payment is a receipt of that year.
        shell::wrote(*context.container, shell::Write::receiptSaved, {tab});

        InvoiceRecord::Changes changes;
        changes.status = InvoiceStatus::paid;
        changes.paymentDate = date->startOfDay();
        changes.linkedRowId = entry.rowId;
        changes.receiptFileId = receipt;
        co_await services.repository->updateById(ws.spreadsheetId, invoice.copyWith(changes),
                                                 invoice);
        co_await moveToProcessedInvoices(services.drive, invoice, ws);
        shell::wrote(*context.container, shell::Write::invoiceAction);
    } catch (...) {
        reportFailure(context, prefix, std::current_exception());
    }
    // A receipt made for a payment that was not booked would only clutter its folder; the
    // income row is looked for first (an append whose answer was lost may have named it).
    if (unbookedReceipt && booking && bookingLayout) {
        std::optional<int> booked;
        bool known = false;
        try {
            booked = co_await services.cashbook->findRowByRowId(
                *bookingLayout, paymentRowIdFor(invoice), booking->spreadsheetId, bookingTab);
            known = true;
        } catch (...) {
            log(QStringLiteral("kept ") + *unbookedReceipt +
                QStringLiteral(", the cashbook could not be read: ") +
                shell::errorText(std::current_exception()));
        }
        const QString receiptKey = KeptUploads::key(QStringLiteral("Receipt"), invoice.id);
        if (known && !booked) {
            if (co_await trashQuietly(services.drive, *unbookedReceipt))
                services.kept->markTrashed(receiptKey, *unbookedReceipt);
        } else if (known) {
            services.kept->forget(receiptKey);
        }
    }
}

QCoro::Task<void> createPaidReceipt(DocumentActionContext context, InvoiceRecord invoice)
{
    DocumentServices services = documentServicesOf(*context.container);
    bool progressShown = false;
    std::optional<QString> failure;
    std::optional<QString> unlinked; // uploaded now, not yet named by the row
    QString ledger;
    try {
        const Settled s = co_await settledValues(*context.container, true);
        if (!s.workspace || !s.region || !context.screenShown())
            co_return;
        const AppWorkspace ws = *s.workspace;
        ledger = ws.spreadsheetId;
        const std::optional<QString> folder = folderOf(ws, documentfolders::kCustomerReceipts);
        if (!folder)
            co_return;
        const InvoiceSettings settings = s.settings.value_or(InvoiceSettings{});
        context.prompts->showReceiptProgress();
        progressShown = true;

        const QByteArray pdf = co_await buildPdf(services, invoice, *s.region, true,
                                                 settings.receiptHeading, settings);
        const QString id = co_await services.drive->uploadFile(
            pdf, receiptFileName(invoice), QStringLiteral("application/pdf"), *folder);
        unlinked = id;
        QStringList old;
        if (invoice.receiptFileId)
            old.append(*invoice.receiptFileId);
        InvoiceRecord::Changes changes;
        changes.receiptFileId = id;
        const InvoiceRecord linked = invoice.copyWith(changes);
        std::exception_ptr conflict;
        try {
            co_await services.repository->updateById(ws.spreadsheetId, linked, invoice);
        } catch (const shell::ChangeConflictError &) {
            conflict = std::current_exception();
        }
        if (conflict) {
            // A row that differs only by another receipt got it from an earlier attempt whose
            // answer was lost (or from another run of this): the new receipt replaces that one
            // as well.
            const std::optional<InvoiceRecord> now =
                co_await currentRecord(services, ws.spreadsheetId, invoice.id);
            if (!now || !sameButReceipt(*now, invoice))
                std::rethrow_exception(conflict);
            co_await services.repository->updateById(ws.spreadsheetId, linked, *now);
            if (now->receiptFileId)
                old.append(*now->receiptFileId);
        }
        unlinked.reset();
        old.removeDuplicates();
        old.removeAll(id);
        for (const QString &replaced : old)
            co_await trashQuietly(services.drive, replaced);
        shell::wrote(*context.container, shell::Write::invoiceAction);
        if (!context.screenShown())
            co_return;
        context.prompts->closeReceiptProgress();
        progressShown = false;
        co_await context.prompts->showPaidReceiptPreview(pdf, linked);
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        log(QStringLiteral("receipt failed: ") + shell::errorText(error));
        if (context.screenShown()) {
            if (progressShown)
                context.prompts->closeReceiptProgress();
            failure = QStringLiteral("Could not generate the receipt: ") + shell::errorText(error);
        }
    }
    // A receipt no row names would only clutter its folder.
    if (unlinked)
        co_await trashUnlinked(services, ledger, invoice.id, *unlinked);
    if (failure && context.screenShown()) // a handler cannot wait, so the dialog opens here
        co_await context.prompts->showMessage(QStringLiteral("Receipt failed"), *failure);
}

} // namespace invoicing

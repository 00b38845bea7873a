/*
 * Asks about voiding and paid receipts, shows progress, and opens invoice, quote and receipt PDFs
 * in the viewer. The yes/no questions share one builder and one runner, which have to agree on the
 * result codes. Waiting is done in coroutines, and the screen may close during a wait, so it is
 * tested again before it is used. ScreenDocumentPrompts offers the same questions and the receipt
 * preview for one fixed screen, page stack and save function.
 */
#include "invoicing/documents/DocumentActionDialogs.h"

#include "invoicing/editor/CreateInvoiceScreen.h"
#include "invoicing/documents/PdfFileSaver.h"
#include "invoicing/documents/PdfPreviewScreen.h"

#include <shell/Async.h>
#include <shell/DiagnosticsLog.h>
#include <shell/Errors.h>
#include <shell/widgets/ProgressSpinner.h>
#include <shell/widgets/SnackMessage.h>
#include <workspace/WorkspaceProviders.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace invoicing {

namespace {

QString kindWord(InvoiceKind kind)
{
    return kind == InvoiceKind::quote ? QStringLiteral("quote") : QStringLiteral("invoice");
}

void log(const QString &line)
{
    shell::DiagnosticsLog::instance().append(QStringLiteral("Invoices: ") + line);
}

// Accepted, rejected, or none when the dialog was closed without either button.
QCoro::Task<std::optional<bool>> runYesNo(shell::AppDialog *dialog)
{
    // The buttons close with 1 (yes) or 2 (no); anything else (Escape, closing) is 0.
    const int result = co_await shell::runDialog(dialog);
    if (result == 1)
        co_return true;
    if (result == 2)
        co_return false;
    co_return std::nullopt;
}

// The codes 2 and 1 given to the buttons are the ones runYesNo translates back, so the two
// functions have to change together.
shell::AppDialog *twoButtonDialog(QWidget *context, const QString &name, const QString &title,
                                  const QString &message, const QString &no, const QString &yes)
{
    auto *dialog = new shell::AppDialog(context, title);
    dialog->setObjectName(name);
    auto *text = new QLabel(message);
    text->setWordWrap(true);
    dialog->body()->addWidget(text);
    dialog->addButton(no, 2);
    dialog->addButton(yes, 1, true);
    return dialog;
}

// A centred spinner over the app while a download runs; no buttons, deaf to Escape.
shell::AppDialog *buildSpinnerDialog(QWidget *context)
{
    auto *dialog = new shell::AppDialog(context, QString(), false);
    dialog->setObjectName(QStringLiteral("loadingPdfDialog"));
    dialog->setModal(true);
    dialog->setMinimumWidth(96);
    dialog->body()->addWidget(new shell::ProgressSpinner(32, 3), 0, Qt::AlignCenter);
    return dialog;
}

// Replaces an empty function with PdfFileSaver, so the result can be called without a check;
// calling an empty std::function would throw.
PdfSaveFunction saverOr(PdfSaveFunction save)
{
    if (save)
        return save;
    return [](const QByteArray &pdf, const QString &fileName, const QString &subject) {
        return PdfFileSaver::savePdf(pdf, fileName, subject);
    };
}

} // namespace

// The kind changes the title alone: a quote is asked about as "Void this quote?", with the same
// message as for an invoice.
shell::AppDialog *buildVoidDialog(QWidget *context, InvoiceKind kind)
{
    return twoButtonDialog(context, QStringLiteral("voidDialog"),
                           QStringLiteral("Void this ") + kindWord(kind) + QStringLiteral("?"),
                           QStringLiteral("It stays visible for your records but is marked voided "
                                          "and can no longer be marked as paid."),
                           QStringLiteral("Cancel"), QStringLiteral("Void"));
}

// An empty result means the dialog was closed without an answer, which a caller can tell apart
// from Cancel, where the result is false.
QCoro::Task<std::optional<bool>> confirmVoid(QWidget *context, InvoiceKind kind)
{
    co_return co_await runYesNo(buildVoidDialog(context, kind));
}

shell::AppDialog *buildPaidReceiptDialog(QWidget *context)
{
    return twoButtonDialog(
        context, QStringLiteral("paidReceiptDialog"), QStringLiteral("Generate a paid receipt?"),
        QStringLiteral("Saves a receipt PDF confirming this payment to Customer Receipts Created "
                       "From Invoices \u2014 you can also generate or re-share this later from "
                       "the invoice's own card."),
        QStringLiteral("Skip"), QStringLiteral("Generate receipt"));
}

QCoro::Task<std::optional<bool>> askPaidReceipt(QWidget *context)
{
    co_return co_await runYesNo(buildPaidReceiptDialog(context));
}

// Has no buttons of its own, so it stays until code closes it, as closeReceiptProgress does.
ReceiptProgressDialog::ReceiptProgressDialog(QWidget *context)
    : shell::AppDialog(context, QString(), false)
{
    setObjectName(QStringLiteral("receiptProgressDialog"));
    setModal(true);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    row->addWidget(new shell::ProgressSpinner(24, 2), 0, Qt::AlignVCenter);
    auto *text = new QLabel(QStringLiteral("Generating receipt\u2026"));
    text->setObjectName(QStringLiteral("receiptProgressText"));
    row->addWidget(text, 1);
    body()->addLayout(row);
}

// The returned function keeps its own copies of the PDF and the names, so it can run long after
// the caller has finished. It catches whatever the saver throws: the text goes to the log in any
// case, and to the screen if that still exists.
std::function<void()> shareAction(QPointer<QWidget> screen, QByteArray pdf, QString fileName,
                                  QString subject, PdfSaveFunction save)
{
    PdfSaveFunction saver = saverOr(std::move(save));
    return [screen, pdf, fileName, subject, saver] {
        try {
            saver(pdf, fileName, subject);
        } catch (...) {
            const QString text = QStringLiteral("Could not save the PDF: ") +
                                 shell::errorText(std::current_exception());
            log(text);
            if (screen)
                shell::showSnackMessage(screen, text);
        }
    };
}

QCoro::Task<void> showPaidReceiptPreview(PageStack pages, PrintContext print, QByteArray pdf,
                                         InvoiceRecord invoice, PdfSaveFunction save)
{
    PdfPreviewScreen::Options options;
    options.pdf = pdf;
    options.viewOnly = true;
    options.title = QStringLiteral("Receipt ") + invoice.number;
    options.label = QStringLiteral("paid receipt, ") + invoice.number +
                    QStringLiteral(", template=") + invoice.templateId;
    // Reads the screen out of print, so it has to come before print is moved into the viewer on
    // the next statement.
    options.onShare = shareAction(print.screen, pdf, receiptFileName(invoice),
                                  QStringLiteral("Receipt ") + invoice.number, std::move(save));
    (void)co_await PdfPreviewScreen::open(std::move(pages), std::move(options), std::move(print));
}

// A record without a processed file has nothing to download and is ignored. The spinner covers the
// download alone and is closed before the viewer opens.
QCoro::Task<void> openDocumentPdf(DocumentScreenContext context, InvoiceRecord record)
{
    if (!record.processedFileId || record.processedFileId->isEmpty() || !context.screen)
        co_return;
    const QString fileId = *record.processedFileId;
    std::shared_ptr<workspace::DriveGateway> drive =
        context.container->read(workspace::driveGatewayProvider);
    // The spinner belongs to the screen's side and can be deleted during the download; the
    // QPointer then reads null. Since open() returns at once, the coroutine can go on to the
    // download while the spinner shows.
    QPointer<shell::AppDialog> spinner = buildSpinnerDialog(context.screen);
    spinner->open();
    // May run twice, as when the viewer throws after the download has already closed the spinner.
    // Once the dialog is deleted, the call does nothing.
    auto closeSpinner = [&spinner] {
        if (spinner) {
            spinner->done(QDialog::Accepted);
            spinner->deleteLater();
        }
    };
    std::optional<QString> failure;
    try {
        const QByteArray bytes = co_await drive->downloadFile(fileId);
        // The screen was closed during the download, so the bytes are dropped and no viewer opens.
        if (!context.screen) {
            closeSpinner();
            co_return;
        }
        closeSpinner();
        // Serves as heading, share subject and file name: a quote numbered 7 gives "Quote 7" and
        // "Quote 7.pdf".
        const QString title =
            (record.kind == InvoiceKind::quote ? QStringLiteral("Quote ")
                                               : QStringLiteral("Invoice ")) +
            record.number;
        PdfPreviewScreen::Options options;
        options.pdf = bytes;
        options.viewOnly = true;
        options.title = title;
        options.label = QStringLiteral("saved ") + storedName(record.kind) + QStringLiteral(", ") +
                        record.number + QStringLiteral(", template=") + record.templateId;
        options.onShare = shareAction(context.screen, bytes, title + QStringLiteral(".pdf"), title,
                                      context.save);
        PrintContext print;
        print.screen = context.screen;
        print.pages = context.pages;
        (void)co_await PdfPreviewScreen::open(context.pages, std::move(options), std::move(print));
    } catch (...) {
        // Reached by a failed download and also by an error while the viewer is opened or shown,
        // so the spinner may or may not still be there. The log gets the error even when the
        // screen is gone.
        const QString text = shell::errorText(std::current_exception());
        log(QStringLiteral("could not load the PDF of ") + record.number + QStringLiteral(": ") +
            text);
        closeSpinner();
        if (context.screen)
            failure = QStringLiteral("Could not load PDF: ") + text;
    }
    if (failure && context.screen) // a handler cannot wait, so the dialog opens here
        co_await shell::showMessageDialog(context.screen, QStringLiteral("Couldn't load"),
                                          *failure);
}

QCoro::Task<void> editDocument(DocumentScreenContext context, InvoiceRecord record)
{
    if (!context.screen)
        co_return;
    co_await openInvoiceEditor(*context.container, context.pages, std::move(record),
                               InvoiceKind::invoice);
}

// ---- the prompts ----

ScreenDocumentPrompts::ScreenDocumentPrompts(QWidget *screen, PageStack pages,
                                             PdfSaveFunction save)
    : DialogDocumentPrompts(screen), m_pages(std::move(pages)), m_save(std::move(save))
{
}

// A screen that no longer exists gives the same empty result as a dialog closed without an answer.
QCoro::Task<std::optional<bool>> ScreenDocumentPrompts::confirmVoid(InvoiceKind kind)
{
    if (!screen())
        co_return std::nullopt;
    // The namespace is needed: inside the class the plain name finds this method, which hides the
    // free function.
    co_return co_await invoicing::confirmVoid(screen(), kind);
}

QCoro::Task<std::optional<bool>> ScreenDocumentPrompts::askPaidReceipt()
{
    if (!screen())
        co_return std::nullopt;
    co_return co_await invoicing::askPaidReceipt(screen());
}

// A second call while the dialog is up does nothing, so there is one progress dialog at a time. It
// returns at once and leaves the dialog open while the caller works.
void ScreenDocumentPrompts::showReceiptProgress()
{
    if (m_progress || !screen())
        return;
    m_progress = new ReceiptProgressDialog(screen());
    m_progress->open();
}

// Does nothing when no progress dialog is up, so it can follow a showReceiptProgress that found no
// screen.
void ScreenDocumentPrompts::closeReceiptProgress()
{
    if (!m_progress)
        return;
    m_progress->done(QDialog::Accepted);
    m_progress->deleteLater();
    // deleteLater destroys the dialog only when the event loop runs again. Without clearing the
    // pointer here, a showReceiptProgress called straight away would find the old dialog and show
    // nothing.
    m_progress.clear();
}

QCoro::Task<void> ScreenDocumentPrompts::showPaidReceiptPreview(QByteArray pdf,
                                                                InvoiceRecord invoice)
{
    if (!screen())
        co_return;
    PrintContext print;
    print.screen = screen();
    print.pages = m_pages;
    // The page stack and the save function are passed on without being moved, because the next
    // preview from this object needs them again.
    co_await invoicing::showPaidReceiptPreview(m_pages, std::move(print), std::move(pdf),
                                               std::move(invoice), m_save);
}

} // namespace invoicing

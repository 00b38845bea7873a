#pragma once

// The dialogs the document actions ask with, the two card actions that live here (opening the
// saved PDF, editing) and the prompts that put all of them behind DocumentPrompts for a screen.

#include "invoicing/documents/DocumentActions.h"
#include "invoicing/documents/InvoicePrinting.h"
#include "invoicing/PageStack.h"

#include <shell/widgets/Dialogs.h>
#include <state/Container.h>

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace invoicing {

// "Void this quote?" / "Void this invoice?", built but not opened: "Cancel" closes rejected,
// "Void" accepted.
shell::AppDialog *buildVoidDialog(QWidget *context, InvoiceKind kind);
// true (void), false (cancel) or none (closed otherwise).
QCoro::Task<std::optional<bool>> confirmVoid(QWidget *context, InvoiceKind kind);

// "Generate a paid receipt?", built but not opened: "Skip" rejected, "Generate receipt" accepted.
shell::AppDialog *buildPaidReceiptDialog(QWidget *context);
// true (generate), false (skip) or none (closed otherwise).
QCoro::Task<std::optional<bool>> askPaidReceipt(QWidget *context);

// "Generating receipt…": a spinner, 16 pixels and the text; no buttons, deaf to Escape and to
// clicks outside. Whoever opened it closes it.
class ReceiptProgressDialog : public shell::AppDialog
{
    Q_OBJECT
public:
    explicit ReceiptProgressDialog(QWidget *context);
};

// How a shown document is handed over (the Downloads folder). Replaceable in tests.
using PdfSaveFunction =
    std::function<QString(const QByteArray &pdf, const QString &fileName, const QString &subject)>;

// The Share action of a preview: saves the bytes; a failure shows "Could not save the PDF: …"
// over the screen instead of going unnoticed.
std::function<void()> shareAction(QPointer<QWidget> screen, QByteArray pdf, QString fileName,
                                  QString subject, PdfSaveFunction save = {});

// The preview of a receipt just made, with its Share action; completes when it is closed.
QCoro::Task<void> showPaidReceiptPreview(PageStack pages, PrintContext print, QByteArray pdf,
                                         InvoiceRecord invoice, PdfSaveFunction save = {});

// Where the screen-level card actions run.
struct DocumentScreenContext
{
    state::ProviderContainer *container = nullptr;
    QPointer<QWidget> screen;
    PageStack pages;
    PdfSaveFunction save; // empty: PdfFileSaver
};

// The saved PDF of the record in the view-only preview, behind a modal spinner while it
// downloads; nothing without a file. A failure shows "Couldn't load" / "Could not load PDF: …".
QCoro::Task<void> openDocumentPdf(DocumentScreenContext context, InvoiceRecord record);

// The editor on the record (it takes the record's own kind).
QCoro::Task<void> editDocument(DocumentScreenContext context, InvoiceRecord record);

// The document actions' prompts as the real dialogs over a screen.
class ScreenDocumentPrompts : public DialogDocumentPrompts
{
public:
    ScreenDocumentPrompts(QWidget *screen, PageStack pages, PdfSaveFunction save = {});

    QCoro::Task<std::optional<bool>> confirmVoid(InvoiceKind kind) override;
    QCoro::Task<std::optional<bool>> askPaidReceipt() override;
    void showReceiptProgress() override;
    void closeReceiptProgress() override;
    QCoro::Task<void> showPaidReceiptPreview(QByteArray pdf, InvoiceRecord invoice) override;

    bool receiptProgressShown() const { return !m_progress.isNull(); }

private:
    PageStack m_pages;
    PdfSaveFunction m_save;
    QPointer<ReceiptProgressDialog> m_progress;
};

} // namespace invoicing

#pragma once

// What happens to a quote or invoice after it was saved: converting a quote into an invoice,
// voiding, deleting, marking an invoice paid (an income row in the cashbook and optionally a
// customer receipt) and making a receipt again later. The list screens start these; every
// question and display goes through DocumentPrompts, which those screens provide.
//
// Each action reads the settled workspace, regional settings and invoice settings (never the
// defaults of a value still loading), runs its storage steps and ends by invalidating what it
// changed. After each wait it checks that its screen is still shown and ends quietly when it is
// not; storage work already started is never cancelled.

#include "invoicing/records/InvoiceRecord.h"
#include "invoicing/records/InvoiceRepository.h"
#include "invoicing/settings/InvoiceSettings.h"

#include <shell/RegionConfig.h>
#include <state/Container.h>
#include <state/Providers.h>
#include <workspace/AppWorkspace.h>
#include <workspace/DriveGateway.h>
#include <workspace/cashbook/CashbookService.h>
#include <workspace/cashbook/ReceiptEntry.h>
#include <workspace/settings/FilePropertyStore.h>

#include <QByteArray>
#include <QColor>
#include <QCoro/QCoroTask>
#include <QDate>
#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

namespace invoicing {

// The Drive folders documents live in.
namespace documentfolders {
inline const QString kQuotes = QStringLiteral("Quotes");
inline const QString kInvoicesToBeProcessed = QStringLiteral("Invoices To Be Processed");
inline const QString kProcessedInvoices = QStringLiteral("Processed Invoices");
inline const QString kRubbish = QStringLiteral("Rubbish");
inline const QString kCustomerReceipts = QStringLiteral("Customer Receipts Created From Invoices");
} // namespace documentfolders

// The questions and displays of the document actions. The list screens implement it with their
// dialogs; DialogDocumentPrompts brings the ones that are plain shared dialogs.
class DocumentPrompts
{
public:
    virtual ~DocumentPrompts() = default;

    // "Delete this quote?" / "Delete this invoice?": yes only on "Delete".
    virtual QCoro::Task<bool> confirmDeleteDocument(InvoiceKind kind) = 0;
    // true (void), false (cancel) or none (closed otherwise).
    virtual QCoro::Task<std::optional<bool>> confirmVoid(InvoiceKind kind) = 0;
    // The payment date (today first, 1 January 2000 … 1 January 2100), none when cancelled.
    virtual QCoro::Task<std::optional<QDate>> askPaymentDate() = 0;
    // Whether to make a paid receipt: true, false, or none when dismissed.
    virtual QCoro::Task<std::optional<bool>> askPaidReceipt() = 0;
    // "Generating receipt…", shown without waiting and closed before the preview or a failure.
    virtual void showReceiptProgress() = 0;
    virtual void closeReceiptProgress() = 0;
    // The preview of a receipt just made; completes when it is closed.
    virtual QCoro::Task<void> showPaidReceiptPreview(QByteArray pdf, InvoiceRecord invoice) = 0;
    // A floating message ("Could not …: <error>").
    virtual void showFailure(QString text) = 0;
    // A dialog with one "OK" button; completes when it is closed.
    virtual QCoro::Task<void> showMessage(QString title, QString message) = 0;
};

// The prompts that are shared dialogs over a screen: the delete question, the payment-date
// picker, the floating message and the message dialog.
class DialogDocumentPrompts : public DocumentPrompts
{
public:
    explicit DialogDocumentPrompts(QWidget *screen);

    QCoro::Task<bool> confirmDeleteDocument(InvoiceKind kind) override;
    QCoro::Task<std::optional<QDate>> askPaymentDate() override;
    void showFailure(QString text) override;
    QCoro::Task<void> showMessage(QString title, QString message) override;

protected:
    QWidget *screen() const { return m_screen; }

private:
    QPointer<QWidget> m_screen;
};

// The PDFs that attempts of an action uploaded and no row names yet, by document and label
// ("Invoice", "Receipt"): the next attempt at the same document uses the file again when it
// renders the same, taking it out of the trash if the failed attempt's clean-up put it there, so
// a retry leaves what one clean run leaves. An entry lives until a row names its file or another
// file replaces it, at most for the life of the provider container (the session).
class KeptUploads
{
public:
    struct Upload
    {
        QString fileId;
        QString name;
        QString folderId;
        QByteArray pdf;
        bool trashed = false;
    };
    static QString key(const QString &label, const QString &documentId);

    std::optional<Upload> take(const QString &key);
    void keep(const QString &key, Upload upload);
    // The file is named by its row now, or is no longer this document's.
    void forget(const QString &key);
    void markTrashed(const QString &key, const QString &fileId);

private:
    QHash<QString, Upload> m_uploads;
};
extern const state::Provider<std::shared_ptr<KeptUploads>> keptUploadsProvider;

// The services the actions work with, from one provider container.
struct DocumentServices
{
    std::shared_ptr<InvoiceRepository> repository;
    std::shared_ptr<workspace::DriveGateway> drive;
    std::shared_ptr<workspace::FilePropertyStore> properties;
    std::shared_ptr<workspace::CashbookService> cashbook;
    std::shared_ptr<KeptUploads> kept;
    QColor themePrimaryColour;
};
DocumentServices documentServicesOf(state::ProviderContainer &container);

// Where an action runs: the container its values come from (it must outlive the action), the
// screen that started it (the action goes quiet once it is gone) and the screen's prompts.
struct DocumentActionContext
{
    state::ProviderContainer *container = nullptr;
    QPointer<QObject> screen;
    std::shared_ptr<DocumentPrompts> prompts;

    bool screenShown() const { return !screen.isNull(); }
};

// The PDF of a stored record uploaded into the folder as "<label> <number> - <client>.pdf";
// the new file's id. An earlier attempt's upload of the same rendering (KeptUploads) is used
// again instead; it stays kept until the caller forgets it. Failures of building or uploading
// reach the caller.
QCoro::Task<QString> generateAndUploadDocument(DocumentServices services, QString folderId,
                                               QString label, InvoiceRecord record,
                                               shell::RegionConfig region,
                                               std::optional<InvoiceSettings> settings,
                                               bool paid = false,
                                               std::optional<QString> heading = std::nullopt);

// An invoice's current PDF into "Processed Invoices" (quotes stay); never fails (a failed move
// is tried twice more, then logged).
QCoro::Task<void> moveToProcessedInvoices(std::shared_ptr<workspace::DriveGateway> drive,
                                          InvoiceRecord record, workspace::AppWorkspace workspace);

// The paid receipt of an invoice (as it was before being marked paid) uploaded into "Customer
// Receipts Created From Invoices" under the settings' receipt heading; none when the workspace
// has no such folder. Failures reach the caller.
QCoro::Task<std::optional<QString>>
generateCustomerReceipt(DocumentServices services, InvoiceRecord invoice,
                        shell::RegionConfig region, workspace::AppWorkspace workspace,
                        std::optional<InvoiceSettings> settings);

// "Receipt <number> - <client>.pdf".
QString receiptFileName(const InvoiceRecord &invoice);

// The cashbook RowId of an invoice's payment: the same for every attempt to mark it paid, so a
// retry finds the row an earlier attempt wrote instead of adding another.
QString paymentRowIdFor(const InvoiceRecord &invoice);

// The income entry of a payment.
workspace::ReceiptEntry paymentEntry(const InvoiceRecord &invoice, QDate paymentDate,
                                     std::optional<QString> receiptFileId);

// "2.0 hours, 1.5 bales": quantity and unit of the lines that have both.
QString lineSummary(const std::vector<InvoiceLineItem> &lines);

// The quote as an invoice: the next invoice number (advanced before the row is written, so a
// failure later never repeats a number; when the row, read again, is still the quote the number
// is given back unless a later one was taken since), due after the payment term, with a
// new PDF in "Invoices To Be Processed" whose quote PDF then goes to the trash. A failed PDF
// ends the conversion before anything is written; after a later failure the new PDF goes to the
// trash only when the row, read again, does not name it. A row this quote already became (an
// attempt whose answer was lost) is carried on from, not taken for a change made elsewhere.
// Failures: "Could not convert this to an invoice: …".
QCoro::Task<void> convertQuoteToInvoice(DocumentActionContext context, InvoiceRecord quote);

// After the confirmation: the PDF into "Rubbish", then the row removed. Failures: "Could not
// delete this: …".
QCoro::Task<void> deleteDocument(DocumentActionContext context, InvoiceRecord record);

// After the void confirmation: status voided, an invoice's PDF into "Processed Invoices".
// Failures: "Could not void this: …".
QCoro::Task<void> voidInvoice(DocumentActionContext context, InvoiceRecord record);

// Asks the payment date and whether to make a receipt, checks that the invoice row is still as
// opened, makes the receipt when asked, adds the income row to the payment date's year tab
// (unless an earlier attempt already did: its receipt, the one that income row names, is used
// again), then marks the row paid and moves the PDF into "Processed Invoices". A row an earlier
// attempt already marked paid is carried on from (the PDF moved); a receipt made for a payment
// that was not booked goes to the trash. Failures: "Could not mark this as paid: …".
QCoro::Task<void> markInvoicePaid(DocumentActionContext context, InvoiceRecord invoice);

// Makes (or makes again) the receipt of a paid invoice, links it and trashes the previous one,
// then shows it. A row that differs from the opened one only by another receipt (an earlier
// attempt whose answer was lost) has that receipt replaced too; after a failure the new receipt
// goes to the trash unless the row, read again, names it. Failures: the "Receipt failed"
// dialog.
QCoro::Task<void> createPaidReceipt(DocumentActionContext context, InvoiceRecord invoice);

} // namespace invoicing

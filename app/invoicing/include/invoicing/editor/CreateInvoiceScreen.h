#pragma once

// The quote and invoice editor: a new document of a kind, or a saved one changed; live totals;
// one button that previews the PDF and, once confirmed, saves it (Drive, the Invoices row, the
// client, the merchant list and the counter).
//
// Open it with openInvoiceEditor (below); it closes itself after a save, or on its back action
// without storing anything.

#include "invoicing/documents/DocumentGenerationDialog.h"
#include "invoicing/documents/InvoicePrinting.h"
#include "invoicing/editor/LineItems.h"
#include "invoicing/PageStack.h"
#include "invoicing/documents/PdfPreviewScreen.h"

#include <shell/RegionConfig.h>
#include <state/Container.h>
#include <workspace/AppWorkspace.h>

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QComboBox;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace shell {
class AppDialog;
class BusyButton;
class SelectableChip;
class TwoOptionToggle;
} // namespace shell

namespace invoicing {

class CreateInvoiceScreen;

// The closing dialog's buttons, in order; the first three leave it open.
enum class SavedDialogAction { viewPdf, print, share, done };

// The dialogs and pages of the save, which tests and pictures put in place of the real ones.
struct InvoiceEditorDialogs
{
    // "Continue anyway" answers true; anything else false.
    std::function<QCoro::Task<bool>(QWidget *, QString label)> confirmMissingBusinessNumber;
    // The preview of the rendered PDF: true saves, false or none goes back to editing.
    std::function<QCoro::Task<std::optional<bool>>(PageStack, PdfPreviewScreen::Options,
                                                   PrintContext)>
        preview = &PdfPreviewScreen::open;
    // A short failure message over the screen ("Could not print: …").
    std::function<void(QWidget *, QString)> showFailure;
    // Opens a link in the browser.
    std::function<void(QString)> openUrl;
};

// Where the save files its PDFs and writes its rows; read from the container.
class CreateInvoiceScreen : public QWidget
{
    Q_OBJECT
public:
    CreateInvoiceScreen(state::ProviderContainer &container, PageStack pages,
                        std::optional<InvoiceRecord> record, InvoiceKind initialKind,
                        InvoiceEditorDialogs dialogs = {}, QWidget *parent = nullptr);
    ~CreateInvoiceScreen() override;

    InvoiceEditor &editor() { return m_editor; }
    const std::optional<InvoiceRecord> &editedRecord() const { return m_record; }
    bool isEditing() const { return m_record.has_value(); }
    bool isGenerating() const { return m_generating; }
    std::exception_ptr lastError() const { return m_error; }
    QString lastStackTrace() const { return m_stack; }
    std::optional<DocumentGenerationStep> currentStep() const { return m_step; }
    bool progressDialogShown() const { return m_progress != nullptr; }
    PrintContext printContext();

    // The screen's actions.
    void switchKind(InvoiceKind kind);
    void selectClient(const QString &name);
    QCoro::Task<void> pickIssueDate();
    QCoro::Task<void> pickDueDate();
    void addLineItem();
    void removeLineItem(const LineItemRow *row);
    void chooseTemplate(InvoiceTemplate layout);
    // The save: checks, preview, then the storage steps; completes when it has ended.
    QCoro::Task<void> save();

    // The title ("New Invoice", "Edit Quote", …) and the save button's text.
    QString titleText() const;
    QString saveButtonText() const;

    // The closing dialog, built but not opened; its buttons run `act`.
    static shell::AppDialog *buildSavedDialog(QWidget *context, InvoiceKind kind, bool edit,
                                              bool logoMissing,
                                              std::function<void(SavedDialogAction)> act);
    // The question when the business number is missing, built but not opened.
    static shell::AppDialog *buildMissingBusinessNumberDialog(QWidget *context,
                                                              const QString &label);
    static QCoro::Task<bool> confirmMissingBusinessNumber(QWidget *context, QString label);

Q_SIGNALS:
    // The editor asks to be closed (back, or after a save).
    void closeRequested();

private:
    struct SaveMemory;
    struct RowView;
    void build();
    void buildRows();
    QWidget *rowCard(LineItemRow &row);
    void refresh();
    void tryFirstFill();
    void showFieldsFromEditor();
    void showSuggestions();
    void showProgressDialog();
    void dismissProgressDialog();
    void setStep(std::optional<DocumentGenerationStep> step);
    void applyPendingKind();
    QCoro::Task<void> saveOnce();
    QCoro::Task<void> runSave(workspace::AppWorkspace ws, shell::RegionConfig region,
                              InvoiceSettings settings);
    QCoro::Task<void> savedDialog(QByteArray pdf, QString number, QString viewUrl,
                                  bool logoMissing);
    QString currencySymbol() const;
    QString taxName() const;

    state::ProviderContainer &m_container;
    PageStack m_pages;
    std::optional<InvoiceRecord> m_record;
    InvoiceEditorDialogs m_dialogs;
    InvoiceEditor m_editor;
    bool m_generating = false;
    bool m_saveRunning = false;                // from the press until the save has ended
    std::optional<InvoiceKind> m_pendingKind; // a switch of kind waiting for the settings
    std::exception_ptr m_error;
    QString m_stack;
    std::optional<DocumentGenerationStep> m_step;
    QPointer<DocumentGenerationDialog> m_progress;

    // What an earlier attempt of this document already stored, so that pressing the button
    // again after a late failure finishes that document instead of making a second one. Shared
    // with a running save, which may outlive the screen.
    std::shared_ptr<SaveMemory> m_memory;
    std::vector<std::unique_ptr<RowView>> m_rowViews;

    // Widgets
    QLabel *m_title = nullptr;
    shell::TwoOptionToggle *m_kindToggle = nullptr;
    QLineEdit *m_clientName = nullptr;
    QListWidget *m_suggestions = nullptr;
    QLineEdit *m_line1 = nullptr;
    QLineEdit *m_line2 = nullptr;
    QLineEdit *m_city = nullptr;
    QLineEdit *m_state = nullptr;
    QLineEdit *m_postcode = nullptr;
    QLineEdit *m_email = nullptr;
    QLineEdit *m_businessNumber = nullptr;
    QLabel *m_businessNumberLabel = nullptr;
    QLineEdit *m_number = nullptr;
    QPushButton *m_issueDate = nullptr;
    QPushButton *m_dueDate = nullptr;
    QWidget *m_dueDateBox = nullptr;
    QVBoxLayout *m_rows = nullptr;
    QList<shell::SelectableChip *> m_chips;
    QWidget *m_taxPanel = nullptr;
    QLabel *m_taxHeading = nullptr;
    QLabel *m_rateLabel = nullptr;
    QLabel *m_rateHelp = nullptr;
    QLineEdit *m_rate = nullptr;
    QCheckBox *m_inclusive = nullptr;
    QLabel *m_discountLabel = nullptr;
    QLineEdit *m_discount = nullptr;
    QWidget *m_subtotalRow = nullptr;
    QLabel *m_subtotalValue = nullptr;
    QWidget *m_taxRow = nullptr;
    QLabel *m_taxRowLabel = nullptr;
    QLabel *m_taxValue = nullptr;
    QWidget *m_discountRow = nullptr;
    QLabel *m_discountValue = nullptr;
    QLabel *m_totalValue = nullptr;
    QPlainTextEdit *m_notes = nullptr;
    shell::BusyButton *m_save = nullptr;
    QVBoxLayout *m_errorBox = nullptr;
    bool m_refreshing = false;
    bool m_rowsDirty = true;
};

// Opens the editor as a full page and completes when it has closed: a new document of the kind
// (record none), or the saved record to change. The list screens and the home call this.
QCoro::Task<void> openInvoiceEditor(state::ProviderContainer &container, PageStack pages,
                                    std::optional<InvoiceRecord> record,
                                    InvoiceKind kind = InvoiceKind::invoice);

} // namespace invoicing

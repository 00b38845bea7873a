#pragma once

// The form beside a receipt where the user corrects what OCR found. It shows a
// ReceiptFormModel over the host's controllers: fixed fields are made once and only refreshed,
// rows are kept per row object, so a refresh never re-creates the field being typed into.

#include "review/form/ReceiptFormModel.h"

#include <shell/widgets/Dialogs.h>

#include <QHash>
#include <QPointer>
#include <QScrollArea>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace shell {
class BusyButton;
class TwoOptionToggle;
} // namespace shell

namespace review {

class SizeAnimatedSection;

class ReceiptForm : public QScrollArea
{
    Q_OBJECT
public:
    // Runs the save of a receipt that passed validation (the save flow plugs in here).
    using SaveFlow = std::function<void(ReceiptForm &form)>;

    explicit ReceiptForm(ReceiptFormInputs inputs, QWidget *parent = nullptr);
    ~ReceiptForm() override;

    ReceiptFormModel *model() const { return m_model; }
    void setSaveFlow(SaveFlow flow) { m_saveFlow = std::move(flow); }

    // Save pressed: the missing-fields dialog, a blocked save's error line, or the save flow.
    void pressSave();
    // The missing-fields dialog, built and not opened.
    static shell::AppDialog *buildMissingFieldsDialog(QWidget *context, const QStringList &labels);
    // Puts a widget under the items field (the Receipt Assistant's chips and button), or under
    // an income's expense items; the form takes it.
    void addItemsAccessory(QWidget *accessory);
    void addExpenseItemsAccessory(QWidget *accessory);
    // Scrolls the section into view, 0.08 of the height from the top.
    void scrollToSection(FormSection section);
    // After a save the form is empty again, with no field marked.
    void resetValidation();

    // For the hosting screen, tests and pictures.
    QLineEdit *merchantField() const { return m_merchant; }
    QLineEdit *dateField() const { return m_date; }
    QLineEdit *itemsField() const { return m_items; }
    QLineEdit *totalField() const { return m_total; }
    QLineEdit *taxField() const { return m_tax; }
    QLineEdit *notesField() const { return m_notes; }
    QPushButton *saveButton() const;
    QWidget *sectionWidget(FormSection section) const { return m_sections.value(section); }
    shell::AppDialog *openDialog() const { return m_dialog; }
    int refreshCount() const { return m_refreshes; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    void refresh();
    QWidget *card(QWidget *content);
    void refreshChips(QWidget *row, const QString &current, const QList<QString> &labels,
                      const QList<QString> &values, const std::function<void(QString)> &choose);
    void watchPriceFocus(QLineEdit *field, FormText *text);
    QString errorFor(FormSection section, const QObject *subject) const;
    void showError(QLabel *label, const QString &text);

    void refreshDeductions();
    template <typename Row, typename Make>
    void syncRows(QVBoxLayout *layout, const QList<Row *> &rows, Make make);
    QWidget *makeCategoryRow(CategoryPriceRow *row);
    void refreshCategoryRow(QWidget *widget, CategoryPriceRow *row, bool removable);
    QWidget *makeQuantityEditor(bool expenseLines);
    QWidget *makeQuantityLine(ReceiptFormLineControllers *line, bool expenseLines);
    void refreshQuantityEditor(QWidget *editor, const QList<ReceiptFormLineControllers *> &lines,
                               FormSection section);
    QWidget *makePriceField(CategoryPriceRow *row, ReceiptPriceField *field);
    QWidget *makeDeductionRow(DeductionRow *row);

    ReceiptFormModel *m_model;
    QPointer<ReceiptFormControllers> m_controllers;
    SaveFlow m_saveFlow;
    bool m_showErrors = false;
    QList<FieldError> m_errors;
    int m_refreshes = 0;
    QPointer<shell::AppDialog> m_dialog;

    QWidget *m_content = nullptr;
    QHash<FormSection, QWidget *> m_sections;
    shell::TwoOptionToggle *m_typeToggle = nullptr;
    QLineEdit *m_merchant = nullptr;
    QLabel *m_merchantError = nullptr;
    QLineEdit *m_date = nullptr;
    QLabel *m_dateError = nullptr;
    QWidget *m_dateChips = nullptr;
    QLineEdit *m_items = nullptr;
    QLabel *m_itemsError = nullptr;
    QVBoxLayout *m_itemsColumn = nullptr;
    QVBoxLayout *m_expenseItemsColumn = nullptr;
    QWidget *m_splitCard = nullptr;
    shell::TwoOptionToggle *m_splitToggle = nullptr;
    SizeAnimatedSection *m_splitPart = nullptr;
    QVBoxLayout *m_splitRows = nullptr;
    QLabel *m_splitTotal = nullptr;
    QWidget *m_totalCard = nullptr;
    QLabel *m_totalLabel = nullptr;
    QLabel *m_incomeLabel = nullptr;
    QLineEdit *m_total = nullptr;
    QLabel *m_totalError = nullptr;
    QWidget *m_totalChips = nullptr;
    QWidget *m_deductionCard = nullptr;
    QVBoxLayout *m_deductionRows = nullptr;
    QHash<const QObject *, QPointer<QWidget>> m_rowWidgets;
    QHash<QObject *, QPointer<FormText>> m_priceTexts;
    QWidget *m_taxCard = nullptr;
    QLabel *m_taxLabel = nullptr;
    QLabel *m_taxHelp = nullptr;
    QLineEdit *m_tax = nullptr;
    QWidget *m_taxChips = nullptr;
    QLabel *m_priceSummary = nullptr;
    QWidget *m_quantityCard = nullptr;
    shell::TwoOptionToggle *m_quantityToggle = nullptr;
    QLabel *m_quantityHint = nullptr;
    SizeAnimatedSection *m_quantityPart = nullptr;
    QWidget *m_quantityEditor = nullptr;
    QWidget *m_incomeExpenses = nullptr;
    shell::TwoOptionToggle *m_hasExpensesToggle = nullptr;
    SizeAnimatedSection *m_expensesPart = nullptr;
    shell::TwoOptionToggle *m_expensesSplitToggle = nullptr;
    QVBoxLayout *m_expenseRows = nullptr;
    QWidget *m_expenseSplitFooter = nullptr;
    QLabel *m_expenseSplitTotal = nullptr;
    QLineEdit *m_expenseItems = nullptr;
    QLabel *m_expenseItemsError = nullptr;
    QWidget *m_expenseQuantityCard = nullptr;
    shell::TwoOptionToggle *m_expenseQuantityToggle = nullptr;
    QWidget *m_expenseQuantityEditor = nullptr;
    QWidget *m_expenseTaxCard = nullptr;
    QLineEdit *m_expenseTax = nullptr;
    QLabel *m_expenseTaxSummary = nullptr;
    QLabel *m_netLine = nullptr;
    QWidget *m_categoryCard = nullptr;
    QLabel *m_categoryTitle = nullptr;
    QWidget *m_categoryChips = nullptr;
    QLabel *m_categoryError = nullptr;
    QLineEdit *m_notes = nullptr;
    QLabel *m_summary = nullptr;
    QLabel *m_errorLine = nullptr;
    QWidget *m_failurePanelHolder = nullptr;
    QWidget *m_failurePanel = nullptr;
    shell::BusyButton *m_save = nullptr;
};

} // namespace review

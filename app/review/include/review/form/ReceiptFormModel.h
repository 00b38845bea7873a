#pragma once

// The state of one receipt's form over the host's controllers: its own rows (deductions, split
// rows, an income's expenses), the listeners it attaches to the controllers (removed when the
// model goes), the automatic tax, validation and what the save flow reads. The widget
// (ReceiptForm) shows it and refreshes on rebuildRequested; the model needs no widget.

#include "review/form/ReceiptFormControllers.h"
#include "review/form/ReceiptFormRows.h"

#include <shell/Enums.h>
#include <shell/RegionConfig.h>
#include <workspace/cashbook/CashbookLayout.h>
#include <workspace/cashbook/ReceiptEntry.h>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <exception>
#include <functional>
#include <optional>

namespace review {

struct ReceiptFormTimings
{
    int lookupDebounceMs = 400;  // merchant and items lookups after the last change
    int sizeAnimationMs = 260;   // sections opening under a choice
    int scrollToSectionMs = 320; // to the first missing field
};

// What the form calls out to. Every hook may be empty.
struct ReceiptFormHooks
{
    // The Receipt Assistant's lookups (the assistant plugs in here).
    std::function<void(const QString &merchant)> merchantDefaultsLookup;
    std::function<void()> categoryLookup;
    // The items as a list, at start and after the items settle (item highlighting).
    std::function<void(const QStringList &items)> itemsChanged;
};

// What the host hands the form for one receipt.
struct ReceiptFormInputs
{
    ReceiptFormControllers *controllers = nullptr;
    std::optional<shell::RegionConfig> region; // none while not loaded
    QStringList categories;
    QStringList merchants;
    QStringList units;
    QList<double> candidateAmounts;
    QStringList candidateDates;
    QString receiptText;
    QList<workspace::DeductionLine> initialDeductions;
    QList<workspace::ReceiptEntry> linkedExpenses;
    QList<workspace::CategorySplit> initialSplits;
    std::optional<QString> existingRowId;
    ReceiptFormHooks hooks;
    ReceiptFormTimings timings;
};

// The sections, in the order the missing-fields list names them.
enum class FormSection {
    merchant,
    date,
    items,
    splits,
    total,
    deductions,
    quantity,
    category,
    expenseItems,
    expenseCategories,
    expenseQuantity,
};
QString sectionLabel(FormSection section, shell::ReceiptType type);

// One failing validator: where, and the text shown under the field.
struct FieldError
{
    FormSection section;
    const QObject *subject = nullptr; // the row, price field or line it belongs to; none for
                                      // the form's own fields
    QString message;
};

struct PendingSave
{
    QString merchant;
    QString date;
    double total = 0;
    QList<workspace::DeductionLine> deductions;
    double netAmount = 0;
    QStringList items;
    QString currencySymbol;
    std::optional<QString> categories;
    bool singleCategory = true;
};

// What a save that stopped half-way keeps for its Retry: this save's rows with their RowIds,
// which of them the sheet is known to hold, which were sent without a known outcome (looked up
// by RowId before they are sent again), the units already counted, and whether the duplicate
// choices were made. Kept until the save succeeds or the user cancels it.
struct KeptSave
{
    QList<workspace::ReceiptEntry> rows; // the main entry first
    QList<bool> written;
    QList<bool> sent;
    std::optional<workspace::CashbookLayout> layout;
    bool duplicatesCleared = false;
    // Saved duplicates whose removal ("Delete Existing & Save New") began and has not been seen
    // to end: a Retry finishes them first (their rows may be gone, their files not yet moved).
    QList<workspace::ReceiptEntry> removingDuplicates;
    QSet<QString> countedUnits;
    bool listsUpdated = false;
    bool learned = false;

    bool allWritten() const { return !written.isEmpty() && !written.contains(false); }
    bool anyWritten() const { return written.contains(true); }
};

class ReceiptFormModel : public QObject
{
    Q_OBJECT
public:
    explicit ReceiptFormModel(ReceiptFormInputs inputs, QObject *parent = nullptr);
    ~ReceiptFormModel() override;

    // Attaches the listeners and fills the rows from the host's values. The after-first-frame
    // work runs from the event loop, after the form's first paint, while the model lives.
    void start();

    const ReceiptFormInputs &inputs() const { return m_inputs; }
    // A new read of the same receipt (a rescan): its amounts, dates and text replace the old
    // ones; the rows and everything typed stay.
    void setOcrInputs(QList<double> amounts, QStringList dates, QString receiptText);
    ReceiptFormControllers *controllers() const { return m_controllers; }
    bool isExpense() const;

    // Merchant.
    const QString &lastLookedUpMerchant() const { return m_lastLookedUpMerchant; }
    QStringList merchantSuggestions(const QString &typed) const;
    void chooseMerchantSuggestion(const QString &name);
    void submitMerchant();
    // Date: on a focus change; a cleaned-up date replaces the text when the field lost focus.
    void normaliseDateField(bool hasFocus);
    // Category of a single-category expense, chosen by the user.
    void pickCategory(const QString &category);
    bool categoryPickedByUser() const { return m_categoryPickedByUser; }

    // Deductions.
    const QList<DeductionRow *> &deductionRows() const { return m_deductionRows; }
    DeductionRow *addDeduction(std::optional<double> amount = std::nullopt);
    void removeDeduction(DeductionRow *row);

    // Split of an expense.
    bool splitMode() const { return m_splitMode; }
    void setSplitMode(bool on);
    const QList<CategoryPriceRow *> &splitRows() const { return m_splitRows; }
    CategoryPriceRow *addSplitRow();
    void removeSplitRow(CategoryPriceRow *row);
    double splitTotal() const;

    // Any category row.
    void setRowCategory(CategoryPriceRow *row, std::optional<QString> category);
    ReceiptPriceField *addPriceField(CategoryPriceRow *row);
    void removePriceField(CategoryPriceRow *row, ReceiptPriceField *field);
    void choosePriceOption(CategoryPriceRow *row, ReceiptPriceField *field, QString option);
    void customPriceEdited(CategoryPriceRow *row);

    // An income's included expenses.
    bool incomeHasExpenses() const { return m_incomeHasExpenses; }
    void setIncomeHasExpenses(bool on);
    bool expensesSplit() const { return m_expensesSplit; }
    void setExpensesSplit(bool on);
    const QList<CategoryPriceRow *> &expenseRows() const { return m_expenseRows; }
    QList<CategoryPriceRow *> activeExpenseRows() const;
    CategoryPriceRow *addExpenseRow();
    void removeExpenseRow(CategoryPriceRow *row);
    double expenseTotal() const;
    FormText *expenseItemsText() const { return m_expenseItems; }
    FormText *expenseTaxText() const { return m_expenseTax; }
    bool expenseTaxEdited() const { return m_expenseTaxEdited; }
    bool expenseQuantityOn() const { return m_expenseQuantityOn; }
    void setExpenseQuantityOn(bool on);
    const QList<ReceiptFormLineControllers *> &expenseQuantityLines() const
    {
        return m_expenseLines;
    }
    ReceiptFormLineControllers *addExpenseQuantityLine();
    void removeExpenseQuantityLine(ReceiptFormLineControllers *line);

    // Quantity lines of the receipt itself (the controllers').
    void addQuantityLine();
    void removeQuantityLine(ReceiptFormLineControllers *line);
    void setLineUnitChoice(ReceiptFormLineControllers *line, const QString &choice);
    // "Custom..." when the line is custom or its unit is not listed; the unit when listed;
    // empty when there is none.
    QString shownUnitChoice(const ReceiptFormLineControllers *line) const;

    // The automatic taxes.
    void recomputeTax();
    void recomputeExpenseTax();
    // Writes of the automatic tax into the controllers' tax text so far (tests, benchmarks).
    int automaticTaxWrites() const { return m_taxWrites; }

    // The Receipt Assistant may pick the category only of a single-category expense.
    bool assistantCategoryApplies() const { return isExpense() && !m_splitMode; }

    // What the save flow reads.
    QStringList itemsList() const;
    // (quantity, unit) per line as typed; workspace::itemsSummary turns them into the
    // Quantity column's text.
    static QList<QPair<QString, QString>>
    quantityPairs(const QList<ReceiptFormLineControllers *> &lines);
    QList<workspace::DeductionLine> deductionLines() const;
    double netAmount() const;
    QString currencySymbol() const;
    PendingSave pendingSave() const;
    QList<FieldError> fieldErrors() const;
    QList<FormSection> missingFields() const;
    QStringList missingFieldLabels() const;

    // Save pressed: invalid fields, a blocked save (its text is the error line) or go.
    enum class SaveCheck { invalid, blocked, ready };
    SaveCheck checkSave();

    // State the save flow drives.
    bool isSaving() const { return m_saving; }
    void setSaving(bool saving);
    const std::optional<QString> &errorText() const { return m_errorText; }
    void setErrorText(std::optional<QString> text);
    std::exception_ptr lastFailure() const { return m_failure; }
    const QString &lastFailureTrace() const { return m_failureTrace; }
    void recordFailure(std::exception_ptr error, QString trace);
    // The step the save flow is at, for its progress dialog; none until a save runs.
    const std::optional<shell::SaveStep> &saveStep() const { return m_saveStep; }
    void setSaveStep(std::optional<shell::SaveStep> step);
    // The controllers' clearAfterSave, then the form's own rows.
    void clearAfterSave();
    // The rows of a save that stopped half-way (none when there is nothing to resume).
    std::optional<KeptSave> &keptSave() { return m_keptSave; }

signals:
    // Values or rows changed: the widget refreshes (it never re-creates a field being typed in).
    void rebuildRequested();
    void saveStepChanged();

private:
    // Inside a batch the rebuilds of one change are announced once, at its end.
    void rebuild();
    void totalOrDeductionChanged();
    void listenToDeduction(DeductionRow *row);
    void onTypeChanged();
    void writeTax(FormText *target, bool &guard, const QString &text);
    void fireMerchantTimer();
    void fireItemsTimer();
    void fillFromHost();
    void clearExpensePart();
    void afterFirstFrame();
    void categoryRowChanged(CategoryPriceRow *row);

    ReceiptFormInputs m_inputs;
    QPointer<ReceiptFormControllers> m_controllers;
    bool m_started = false;
    int m_batch = 0;
    bool m_rebuildPending = false;

    QString m_startingMerchant;
    QString m_lastLookedUpMerchant;
    bool m_categoryPickedByUser = false;
    QTimer m_merchantTimer;
    QTimer m_itemsTimer;

    QList<DeductionRow *> m_deductionRows;
    int m_nextDeductionId = 0;
    bool m_splitMode = false;
    QList<CategoryPriceRow *> m_splitRows;

    bool m_incomeHasExpenses = false;
    bool m_expensesSplit = false;
    QList<CategoryPriceRow *> m_expenseRows;
    FormText *m_expenseItems;
    FormText *m_expenseTax;
    bool m_expenseQuantityOn = false;
    QList<ReceiptFormLineControllers *> m_expenseLines;
    int m_nextExpenseQuantityId = 1;

    bool m_taxGuard = false;
    bool m_expenseTaxGuard = false;
    bool m_expenseTaxEdited = false;
    int m_taxWrites = 0;

    bool m_saving = false;
    std::optional<shell::SaveStep> m_saveStep;
    std::optional<QString> m_errorText;
    std::exception_ptr m_failure;
    QString m_failureTrace;
    std::optional<KeptSave> m_keptSave;
};

} // namespace review

#pragma once

// The practice form of the demo receipt step: entry type, merchant, date, items, category,
// amount, tax, notes, the summary and "Save Receipt", each section in its own card. It holds
// the six text fields; the step holds the rest of the state and tells the form to refresh.

#include "onboarding/DemoPracticeForm.h"

#include <review/form/ReceiptFormModel.h>

#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace shell {
class TwoOptionToggle;
class SelectableChip;
} // namespace shell

namespace onboarding {

class DemoPracticeFormView : public QWidget
{
    Q_OBJECT
public:
    enum class Section { merchant, date, items, category, amount };

    // What the form shows besides its fields, read from the step on every refresh.
    struct Shown
    {
        DemoReceiptType type = DemoReceiptType::expense;
        std::optional<QString> category;
        QStringList dateChips;
        QStringList priceChips; // values, shown after "$"
        QStringList itemChips;
    };
    using ShownSource = std::function<Shown()>;

    explicit DemoPracticeFormView(ShownSource shown, QWidget *parent = nullptr);

    QLineEdit *merchantField() const { return m_merchant; }
    QLineEdit *dateField() const { return m_date; }
    QLineEdit *itemsField() const { return m_items; }
    QLineEdit *amountField() const { return m_amount; }
    QLineEdit *taxField() const { return m_tax; }
    QLineEdit *notesField() const { return m_notes; }
    shell::TwoOptionToggle *typeToggle() const { return m_typeToggle; }
    QPushButton *saveButton() const { return m_save; }
    QWidget *section(Section section) const;
    QLabel *amountLabel() const { return m_amountLabel; }
    QLabel *errorLabel(Section section) const;
    QLabel *taxErrorLabel() const { return m_taxError; }
    QList<QLabel *> breakdownLines() const;
    QList<shell::SelectableChip *> chips(Section section) const;

    // Re-reads the step's state and the fields: chips, the type's sections, breakdown, summary.
    void refresh();
    // The checks' messages under their fields (after "Save Receipt"); none clears them.
    void showErrors(const DemoFormErrors &errors);
    void clearCategoryError();
    const DemoFormErrors &errorsShown() const { return m_errors; }

    // The summary the card and the save progress show.
    static review::PendingSave summaryOf(const DemoFormValues &values);
    DemoFormValues values(DemoReceiptType type, std::optional<QString> category) const;

signals:
    void typeChosen(DemoReceiptType type);
    void categoryChosen(const QString &category);
    void saveRequested();

private:
    QWidget *card(QWidget *content, QWidget *parent);
    QLineEdit *field(QVBoxLayout *column, const QString &label, const QColor &colour,
                     const QString &hint);
    void refreshChips(QWidget *row, const QStringList &labels, const QStringList &values,
                      const std::function<bool(const QString &)> &selected,
                      const std::function<void(const QString &, bool)> &choose);
    void refreshSummary();

    ShownSource m_shown;
    DemoFormErrors m_errors;
    shell::TwoOptionToggle *m_typeToggle = nullptr;
    QWidget *m_sections[5] = {};
    QLineEdit *m_merchant = nullptr;
    QLineEdit *m_date = nullptr;
    QLineEdit *m_items = nullptr;
    QLineEdit *m_amount = nullptr;
    QLineEdit *m_tax = nullptr;
    QLineEdit *m_notes = nullptr;
    QLabel *m_errorLabels[5] = {};
    QLabel *m_taxError = nullptr;
    QLabel *m_categoryTitle = nullptr;
    QLabel *m_amountLabel = nullptr;
    QWidget *m_dateChips = nullptr;
    QWidget *m_itemChips = nullptr;
    QWidget *m_categoryChips = nullptr;
    QWidget *m_priceChips = nullptr;
    QWidget *m_breakdown = nullptr;
    QLabel *m_beforeTax = nullptr;
    QLabel *m_afterTax = nullptr;
    QLabel *m_taxLine = nullptr;
    QWidget *m_summaryHolder = nullptr;
    QWidget *m_summaryTable = nullptr;
    QPushButton *m_save = nullptr;
};

} // namespace onboarding

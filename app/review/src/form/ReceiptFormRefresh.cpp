/*
 * Brings the form's widgets into line with the model in one pass. refresh first takes the field
 * errors into m_errors, then goes through the sections, and the helpers look up their messages
 * there through errorFor. Rows of varying number go through syncRows, which keeps one widget per
 * row object in m_rowWidgets; the make functions build and wire a widget once, and the refresh
 * functions find its parts again by object name. Input travels the other way: clicks and choices
 * call the model or set its form texts, and a later refresh shows the result.
 */
#include "review/form/ReceiptForm.h"

#include "FormWidgets.h"
#include "ReceiptFormParts.h"
#include "review/form/ReceiptFormRules.h"
#include "review/save/SaveDialogs.h"

#include <shell/TextForms.h>
#include <shell/screens/ErrorPanel.h>
#include <shell/screens/ScreenParts.h>
#include <shell/theme/AppTheme.h>
#include <shell/theme/Icons.h>
#include <shell/theme/Motion.h>
#include <shell/widgets/Dialogs.h>
#include <shell/widgets/FormParts.h>
#include <shell/widgets/SectionPanel.h>
#include <shell/widgets/SelectableChip.h>
#include <shell/widgets/TwoOptionToggle.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QStringListModel>
#include <QToolButton>
#include <QVBoxLayout>

// The form's refresh from its model, and the row widgets it keeps in step with the model's rows
// (made once per row object, so a refresh never re-creates the field being typed into).

namespace review {

using shell::ReceiptType;
using shell::textforms::moneyText;

using namespace formparts;

namespace {

// The unit editor offers this as an entry and compares it with shownUnitChoice, so its text has to
// stay equal to kCustomUnitChoice, which fieldErrors compares with the same result.
const QString kCustomChoice = QStringLiteral("Custom...");

// Sets a combo box's entries only when they changed (an open list stays open), then its
// current entry without notifying.
void setComboEntries(QComboBox *combo, const QStringList &entries, const QString &current)
{
    QSignalBlocker block(combo);
    QStringList now;
    for (int i = 0; i < combo->count(); ++i)
        now.append(combo->itemText(i));
    if (now != entries) {
        combo->clear();
        combo->addItems(entries);
    }
    // An empty or unknown text gives -1 and the box shows its placeholder: with Feed and Fuel as
    // entries, Fuel gives 1 and Seed gives -1. It comes last because refilling moves the index.
    combo->setCurrentIndex(current.isEmpty() ? -1 : static_cast<int>(entries.indexOf(current)));
}

} // namespace

// ---- rows ----

template <typename Row, typename Make>
void ReceiptForm::syncRows(QVBoxLayout *layout, const QList<Row *> &rows, Make make)
{
    // Afterwards the widget at each position belongs to the row at that position. Widgets of rows
    // outside the list are not touched: they go when their row is destroyed, or the caller hides
    // them.
    for (int i = 0; i < rows.size(); ++i) {
        Row *row = rows[i];
        QPointer<QWidget> widget = m_rowWidgets.value(row);
        // The pointer is null for a new row, and also when the widget was deleted before its row;
        // in both cases a new one is made.
        if (!widget) {
            widget = make(row);
            m_rowWidgets.insert(row, widget);
            // A released row takes its widget with it at once.
            connect(row, &QObject::destroyed, widget, [this, row, w = widget.data()] {
                // The row is already being destroyed here, so its pointer serves as a key only.
                // The widget is the connection's context, so Qt drops the connection if the widget
                // goes first and w cannot dangle.
                m_rowWidgets.remove(row);
                m_priceTexts.remove(w);
                // Deletion waits for the event loop; hiding closes the gap in the layout until
                // then.
                w->hide();
                w->deleteLater();
            });
        }
        // Inserting also moves a widget that is already in the layout. If B of A, B, C has just
        // gone, its hidden widget may still hold position 1, so C is found at 2 and moved to 1.
        if (layout->indexOf(widget) != i)
            layout->insertWidget(i, widget);
    }
}

// Runs once per row, so it only builds and wires. refresh later finds the error label and the chip
// holder by their object names, which have to match there.
QWidget *ReceiptForm::makeDeductionRow(DeductionRow *row)
{
    auto *widget = new QWidget;
    auto *layout = column(widget, 4);
    auto *line = new QHBoxLayout;
    auto *field = moneyField();
    field->setObjectName(QStringLiteral("deduction-%1").arg(row->id()));
    field->setPlaceholderText(QStringLiteral("Deduction amount"));
    bindLineEdit(field, row->amount);
    watchPriceFocus(field, row->amount);
    auto *remove = new QToolButton;
    remove->setText(QStringLiteral("✕"));
    remove->setToolTip(QStringLiteral("Remove deduction"));
    // The button can outlive the row until its deferred deletion. The guard turns null when the
    // row goes, so a late click does nothing.
    QPointer<DeductionRow> guard(row);
    connect(remove, &QToolButton::clicked, this, [this, guard] {
        if (guard)
            m_model->removeDeduction(guard);
    });
    line->addWidget(new QLabel(QStringLiteral("Deduction amount")));
    line->addWidget(field, 1);
    line->addWidget(remove);
    layout->addLayout(line);
    QLabel *error = errorLabel();
    error->setObjectName(QStringLiteral("error"));
    layout->addWidget(error);
    auto *chips = new QWidget;
    chips->setObjectName(QStringLiteral("chips"));
    // refreshChips adds its chips through this widget's layout, so one has to be there before the
    // first refresh.
    new FlowLayout(chips);
    layout->addWidget(chips);
    return widget;
}

// Holds both ways to give a price, the choice list and the typed amount; refreshCategoryRow shows
// one of them at a time. The row comes along because the model's calls take it together with the
// field.
QWidget *ReceiptForm::makePriceField(CategoryPriceRow *row, ReceiptPriceField *field)
{
    auto *widget = new QWidget;
    auto *layout = column(widget, 2);
    auto *line = new QHBoxLayout;
    auto *choice = new QComboBox;
    choice->setObjectName(QStringLiteral("price"));
    choice->setPlaceholderText(QStringLiteral("Price"));
    auto *currency = new QLabel(m_model->currencySymbol());
    currency->setObjectName(QStringLiteral("currency"));
    auto *custom = moneyField();
    custom->setObjectName(QStringLiteral("customPrice"));
    custom->setPlaceholderText(QStringLiteral("Custom price"));
    bindLineEdit(custom, field->customPriceText);
    watchPriceFocus(custom, field->customPriceText);
    QPointer<CategoryPriceRow> rowGuard(row);
    QPointer<ReceiptPriceField> fieldGuard(field);
    connect(field->customPriceText, &FormText::changed, this, [this, rowGuard] {
        if (rowGuard)
            m_model->customPriceEdited(rowGuard);
    });
    // activated comes only from the user's pick, so the index set during a refresh does not come
    // back as a choice.
    connect(choice, qOverload<int>(&QComboBox::activated), this,
            [this, rowGuard, fieldGuard, choice](int index) {
                if (!rowGuard || !fieldGuard || index < 0)
                    return;
                m_model->choosePriceOption(rowGuard, fieldGuard,
                                           choice->itemData(index).toString());
            });
    auto *remove = new QToolButton;
    remove->setObjectName(QStringLiteral("removePrice"));
    remove->setText(QStringLiteral("✕"));
    remove->setToolTip(QStringLiteral("Remove this price"));
    connect(remove, &QToolButton::clicked, this, [this, rowGuard, fieldGuard] {
        if (rowGuard && fieldGuard)
            m_model->removePriceField(rowGuard, fieldGuard);
    });
    line->addWidget(choice, 1);
    line->addWidget(currency);
    line->addWidget(custom, 1);
    line->addWidget(remove);
    layout->addLayout(line);
    QLabel *error = errorLabel();
    error->setObjectName(QStringLiteral("error"));
    layout->addWidget(error);
    return widget;
}

// Used for split rows and for an income's expense rows alike. Only removal differs between them,
// and the row's own kind decides that at the click.
QWidget *ReceiptForm::makeCategoryRow(CategoryPriceRow *row)
{
    auto *widget = new QWidget;
    auto *layout = column(widget, 6);
    auto *top = new QHBoxLayout;
    auto *category = new QComboBox;
    category->setObjectName(QStringLiteral("category"));
    category->setPlaceholderText(QStringLiteral("Category"));
    QPointer<CategoryPriceRow> guard(row);
    connect(category, qOverload<int>(&QComboBox::activated), this,
            [this, guard, category](int index) {
                if (guard && index >= 0)
                    m_model->setRowCategory(guard, category->itemText(index));
            });
    auto *remove = new QToolButton;
    remove->setObjectName(QStringLiteral("removeCategory"));
    remove->setText(QStringLiteral("✕"));
    remove->setToolTip(QStringLiteral("Remove this category"));
    connect(remove, &QToolButton::clicked, this, [this, guard] {
        if (!guard)
            return;
        if (guard->kind() == CategoryPriceRow::Kind::split)
            m_model->removeSplitRow(guard);
        else
            m_model->removeExpenseRow(guard);
    });
    top->addWidget(category, 1);
    top->addWidget(remove);
    layout->addLayout(top);
    QLabel *error = errorLabel();
    error->setObjectName(QStringLiteral("error"));
    layout->addWidget(error);
    auto *prices = new QWidget;
    prices->setObjectName(QStringLiteral("prices"));
    column(prices, 6);
    layout->addWidget(prices);
    QToolButton *addPrice = shell::textButton(QStringLiteral("Add another price"));
    addPrice->setObjectName(QStringLiteral("addPrice"));
    addPrice->setIconSize(QSize(18, 18));
    connect(addPrice, &QToolButton::clicked, this, [this, guard] {
        if (guard)
            m_model->addPriceField(guard);
    });
    layout->addWidget(addPrice, 0, Qt::AlignLeft);
    return widget;
}

// removable is true for split rows, and for expense rows only while the expenses are split, so a
// single expense offers no remove button.
void ReceiptForm::refreshCategoryRow(QWidget *widget, CategoryPriceRow *row, bool removable)
{
    auto *category = widget->findChild<QComboBox *>(QStringLiteral("category"));
    setComboEntries(category, m_model->inputs().categories, row->category.value_or(QString()));
    widget->findChild<QToolButton *>(QStringLiteral("removeCategory"))->setVisible(removable);
    // Each price field further down has a label of the same name, so the search stays with the
    // direct children to get the row's own.
    auto *error = widget->findChild<QLabel *>(QStringLiteral("error"), Qt::FindDirectChildrenOnly);
    // At most one of the two texts is filled: fieldErrors uses the splits section for an expense
    // and the expense section for an income, never both at once.
    showError(error,
              errorFor(FormSection::splits, row) + errorFor(FormSection::expenseCategories, row));

    auto *prices = widget->findChild<QWidget *>(QStringLiteral("prices"));
    auto *pricesLayout = static_cast<QVBoxLayout *>(prices->layout());
    syncRows(pricesLayout, row->priceFields,
             [this, row](ReceiptPriceField *field) { return makePriceField(row, field); });
    const QString currency = m_model->currencySymbol();
    QStringList entries;
    QStringList values;
    // Labels and values are built in step: entry i is shown, value i is stored as the option. Two
    // amounts give three entries, the last being the custom choice.
    for (double amount : m_model->inputs().candidateAmounts) {
        entries << currency + moneyText(amount);
        values << moneyText(amount);
    }
    entries << kCustomChoice;
    values << kCustomPriceOption;
    for (ReceiptPriceField *field : row->priceFields) {
        QWidget *fieldWidget = m_rowWidgets.value(field);
        if (!fieldWidget)
            continue;
        auto *choice = fieldWidget->findChild<QComboBox *>(QStringLiteral("price"));
        auto *custom = fieldWidget->findChild<QLineEdit *>(QStringLiteral("customPrice"));
        {
            QSignalBlocker block(choice);
            if (choice->count() != entries.size()) {
                choice->clear();
                for (qsizetype i = 0; i < entries.size(); ++i)
                    choice->addItem(entries[i], values[i]);
            }
            // The position is looked up among the values, not the labels, because the stored
            // option has no currency symbol. An option that is not on offer gives -1, the same as
            // no choice yet.
            choice->setCurrentIndex(field->selectedOption
                                        ? static_cast<int>(values.indexOf(*field->selectedOption))
                                        : -1);
        }
        choice->setVisible(!field->isCustom());
        custom->setVisible(field->isCustom());
        fieldWidget->findChild<QLabel *>(QStringLiteral("currency"))->setVisible(field->isCustom());
        // The button appears from two prices up, so it cannot take away a row's last one.
        fieldWidget->findChild<QToolButton *>(QStringLiteral("removePrice"))
            ->setVisible(row->priceFields.size() >= 2);
        showError(fieldWidget->findChild<QLabel *>(QStringLiteral("error")),
                  errorFor(FormSection::splits, field) +
                      errorFor(FormSection::expenseCategories, field));
    }
}

// Serves the receipt's own quantity lines and those of an income's expenses. Which list the add
// button extends is fixed here, when the editor is made.
QWidget *ReceiptForm::makeQuantityEditor(bool expenseLines)
{
    auto *editor = new QWidget;
    auto *layout = column(editor, 4);
    auto *lines = new QWidget;
    lines->setObjectName(QStringLiteral("lines"));
    column(lines, 8);
    layout->addWidget(lines);
    QLabel *error = errorLabel();
    // Named apart from the lines' own error labels: the search in refreshQuantityEditor goes into
    // nested widgets and could otherwise return one of theirs.
    error->setObjectName(QStringLiteral("editorError"));
    layout->addWidget(error);
    QToolButton *add = shell::textButton(QStringLiteral("Add another"));
    add->setObjectName(QStringLiteral("addQuantityLine"));
    connect(add, &QToolButton::clicked, this, [this, expenseLines] {
        if (expenseLines)
            m_model->addExpenseQuantityLine();
        else
            m_model->addQuantityLine();
    });
    layout->addWidget(add, 0, Qt::AlignLeft);
    return editor;
}

QWidget *ReceiptForm::makeQuantityLine(ReceiptFormLineControllers *line, bool expenseLines)
{
    auto *widget = new QWidget;
    auto *layout = column(widget, 2);
    auto *row = new QHBoxLayout;
    auto *quantity = moneyField();
    quantity->setObjectName(QStringLiteral("quantity-%1").arg(line->id()));
    quantity->setPlaceholderText(QStringLiteral("Quantity"));
    bindLineEdit(quantity, line->quantity());
    auto *unit = new QComboBox;
    unit->setObjectName(QStringLiteral("unit"));
    unit->setPlaceholderText(QStringLiteral("Unit"));
    auto *custom = new QLineEdit;
    custom->setObjectName(QStringLiteral("customUnit"));
    custom->setPlaceholderText(QStringLiteral("e.g. Bales"));
    custom->setToolTip(QStringLiteral("Custom unit"));
    bindLineEdit(custom, line->unit());
    QPointer<ReceiptFormLineControllers> guard(line);
    // A change in either text reruns the whole refresh, which updates the errors and the unit
    // shown. The line keeps its widget through that, so typing is not interrupted.
    connect(line->quantity(), &FormText::changed, this, &ReceiptForm::refresh);
    connect(line->unit(), &FormText::changed, this, &ReceiptForm::refresh);
    connect(unit, qOverload<int>(&QComboBox::activated), this, [this, guard, unit](int index) {
        if (guard && index >= 0)
            m_model->setLineUnitChoice(guard, unit->itemText(index));
    });
    auto *remove = new QToolButton;
    remove->setObjectName(QStringLiteral("removeLine"));
    remove->setText(QStringLiteral("✕"));
    remove->setToolTip(QStringLiteral("Remove this row"));
    connect(remove, &QToolButton::clicked, this, [this, guard, expenseLines] {
        if (!guard)
            return;
        if (expenseLines)
            m_model->removeExpenseQuantityLine(guard);
        else
            m_model->removeQuantityLine(guard);
    });
    row->addWidget(quantity, 1);
    row->addWidget(unit, 1);
    row->addWidget(custom, 1);
    row->addWidget(remove);
    layout->addLayout(row);
    QLabel *error = errorLabel();
    error->setObjectName(QStringLiteral("error"));
    layout->addWidget(error);
    return widget;
}

void ReceiptForm::refreshQuantityEditor(QWidget *editor,
                                        const QList<ReceiptFormLineControllers *> &lines,
                                        FormSection section)
{
    // A new line's remove button has to know which list it works on, and the editor tells, as each
    // list has its own.
    const bool expenseLines = editor == m_expenseQuantityEditor;
    auto *linesWidget = editor->findChild<QWidget *>(QStringLiteral("lines"));
    syncRows(static_cast<QVBoxLayout *>(linesWidget->layout()), lines,
             [this, expenseLines](ReceiptFormLineControllers *line) {
                 return makeQuantityLine(line, expenseLines);
             });
    QStringList entries = m_model->inputs().units;
    entries << kCustomChoice;
    for (ReceiptFormLineControllers *line : lines) {
        QWidget *widget = m_rowWidgets.value(line);
        if (!widget)
            continue;
        const QString shown = m_model->shownUnitChoice(line);
        setComboEntries(widget->findChild<QComboBox *>(QStringLiteral("unit")), entries, shown);
        widget->findChild<QLineEdit *>(QStringLiteral("customUnit"))
            ->setVisible(shown == kCustomChoice);
        widget->findChild<QToolButton *>(QStringLiteral("removeLine"))
            ->setVisible(lines.size() >= 2);
        showError(widget->findChild<QLabel *>(QStringLiteral("error")), errorFor(section, line));
    }
    // A null subject stands for the section as a whole, here that no line has both a quantity and
    // a unit.
    showError(editor->findChild<QLabel *>(QStringLiteral("editorError")),
              errorFor(section, nullptr));
}

// ---- refresh ----

QString ReceiptForm::errorFor(FormSection section, const QObject *subject) const
{
    // The subject has to be the very same object, and the first hit wins, so a subject with two
    // errors in one section shows only the earlier one.
    for (const FieldError &error : m_errors)
        if (error.section == section && error.subject == subject)
            return error.message;
    return {};
}

void ReceiptForm::showError(QLabel *label, const QString &text)
{
    if (!label)
        return;
    label->setText(text);
    label->setVisible(!text.isEmpty());
}

// labels and values run in parallel and must have the same length. A chip hands its value, not its
// label, to choose.
void ReceiptForm::refreshChips(QWidget *row, const QString &current, const QList<QString> &labels,
                               const QList<QString> &values,
                               const std::function<void(QString)> &choose)
{
    QList<shell::SelectableChip *> chips =
        row->findChildren<shell::SelectableChip *>(Qt::FindDirectChildrenOnly);
    if (chips.size() != labels.size()) {
        qDeleteAll(chips);
        chips.clear();
        for (qsizetype i = 0; i < labels.size(); ++i) {
            auto *chip = new shell::SelectableChip(labels[i], false, {}, row);
            row->layout()->addWidget(chip);
            chips.append(chip);
        }
    }
    for (qsizetype i = 0; i < chips.size(); ++i) {
        // Selection compares texts, so a typed amount lights a chip only when it is written
        // exactly like the chip's value, and equal values light together.
        chips[i]->setSelected(values[i] == current);
        // The handler ignores the chip's new state, so switching a chip off passes on its value
        // just as switching it on does.
        chips[i]->setOnChanged([choose, value = values[i]](bool) { choose(value); });
    }
    row->setVisible(!labels.isEmpty());
}

void ReceiptForm::addItemsAccessory(QWidget *accessory)
{
    // Nothing happens without a column or a widget; the accessory then stays with its owner.
    if (m_itemsColumn && accessory)
        m_itemsColumn->addWidget(accessory);
}

void ReceiptForm::addExpenseItemsAccessory(QWidget *accessory)
{
    if (m_expenseItemsColumn && accessory)
        m_expenseItemsColumn->addWidget(accessory);
}

// Sets the form from the model's present state instead of tracking what changed, so a second call
// in a row gives the same form. Row widgets are reused, which keeps the focus where it was.
void ReceiptForm::refresh()
{
    if (!m_model || !m_controllers || m_controllers->isDisposed())
        return;
    ++m_refreshes;
    ReceiptFormControllers *c = m_controllers;
    const ReceiptFormInputs &in = m_model->inputs();
    const bool expense = c->type() == ReceiptType::expense;
    const bool split = expense && m_model->splitMode();
    const QString currency = m_model->currencySymbol();
    const bool hasTax = in.region && !in.region->taxName.isEmpty();
    // This has to come before the first errorFor, since the helpers below read m_errors. Until
    // errors are to be shown the list is empty, which also hides labels left from an earlier
    // refresh.
    m_errors = m_showErrors ? m_model->fieldErrors() : QList<FieldError>();

    m_typeToggle->setValue(expense ? 0 : 1);
    showError(m_merchantError, errorFor(FormSection::merchant, nullptr));
    showError(m_dateError, errorFor(FormSection::date, nullptr));
    showError(m_itemsError, errorFor(FormSection::items, nullptr));
    refreshChips(m_dateChips, c->date()->text().trimmed(), in.candidateDates, in.candidateDates,
                 [this](const QString &date) {
                     if (m_controllers)
                         m_controllers->date()->setText(date);
                 });

    // One list serves the total, the deductions and the tax. The currency symbol is only on the
    // label; the value goes into the field as it is.
    QStringList amountLabels;
    QStringList amountValues;
    for (double amount : in.candidateAmounts) {
        amountLabels << currency + moneyText(amount);
        amountValues << moneyText(amount);
    }

    // Split.
    m_splitCard->setVisible(expense);
    // The toggle shows the model's own split choice even for an income, while the part below opens
    // only for an expense.
    m_splitToggle->setValue(m_model->splitMode());
    m_splitPart->setOpen(split);
    // Hidden rows wait: switching the split on refreshes them.
    if (split) {
        syncRows(m_splitRows, m_model->splitRows(),
                 [this](CategoryPriceRow *row) { return makeCategoryRow(row); });
        for (CategoryPriceRow *row : m_model->splitRows())
            if (QWidget *widget = m_rowWidgets.value(row))
                refreshCategoryRow(widget, row, true);
        m_splitTotal->setText(QStringLiteral("Split total: ") + currency +
                              moneyText(m_model->splitTotal()));
    }

    // Amount.
    m_totalCard->setVisible(!split);
    m_totalLabel->setVisible(expense);
    m_incomeLabel->setVisible(!expense);
    showError(m_totalError, errorFor(FormSection::total, nullptr));
    refreshChips(m_totalChips, c->total()->text().trimmed(), amountLabels, amountValues,
                 [this](const QString &amount) {
                     if (m_controllers)
                         m_controllers->total()->setText(amount);
                 });

    // Deductions.
    m_deductionCard->setVisible(expense && !split);
    syncRows(m_deductionRows, m_model->deductionRows(),
             [this](DeductionRow *row) { return makeDeductionRow(row); });
    for (DeductionRow *row : m_model->deductionRows()) {
        QWidget *widget = m_rowWidgets.value(row);
        if (!widget)
            continue;
        showError(widget->findChild<QLabel *>(QStringLiteral("error")),
                  errorFor(FormSection::deductions, row));
        // The handler sits in a chip that can briefly outlive the row, so it holds a guarded
        // pointer instead of the row itself.
        QPointer<DeductionRow> guard(row);
        refreshChips(widget->findChild<QWidget *>(QStringLiteral("chips")),
                     row->amount->text().trimmed(), amountLabels, amountValues,
                     [guard](const QString &amount) {
                         if (guard)
                             guard->amount->setText(amount);
                     });
    }

    // Tax.
    m_taxCard->setVisible(hasTax);
    if (hasTax) {
        m_taxLabel->setText(in.region->taxName + QStringLiteral(" value"));
        m_taxHelp->setText(QStringLiteral("Live at %1% of the price before tax — tap to type a "
                                          "different amount")
                               .arg(taxRateText(in.region->defaultTaxRatePercent)));
        QStringList labels = amountLabels;
        QStringList values = amountValues;
        labels << currency + QStringLiteral("0.00");
        values << QStringLiteral("0.00");
        // A tax text of 0 is compared as 0.00, so that the added zero chip lights up for it; other
        // texts are compared as typed.
        const QString taxNow = c->tax()->text() == QStringLiteral("0") ? QStringLiteral("0.00")
                                                                       : c->tax()->text().trimmed();
        refreshChips(m_taxChips, taxNow, labels, values, [this](const QString &amount) {
            if (m_controllers)
                m_controllers->tax()->setText(amount);
        });
        if (expense) {
            const double value =
                split ? m_model->splitTotal() : moneyValueOr0(c->total()->text().trimmed());
            // Stays unset for a split or without deduction rows, so the summary can tell no
            // deductions from deductions that add up to zero. A total of 100 with 10 and 5 taken
            // off gives 85.
            std::optional<double> afterDeductions;
            if (!split && !m_model->deductionRows().isEmpty()) {
                double deducted = 0;
                for (const workspace::DeductionLine &line : m_model->deductionLines())
                    deducted += line.amount;
                afterDeductions = value - deducted;
            }
            m_priceSummary->setText(priceSummaryLines(*in.region, value,
                                                      moneyValueOr0(c->tax()->text().trimmed()),
                                                      afterDeductions)
                                        .join(QLatin1Char('\n')));
        }
        m_priceSummary->setVisible(expense);
    }

    // Quantity.
    m_quantityToggle->setVisible(expense);
    m_quantityToggle->setValue(c->trackQuantity());
    m_quantityHint->setText(
        expense ? QStringLiteral("How much was bought — e.g. 6 bales, 20 litres. Add more than "
                                 "one if this receipt covers several different units.")
                : QStringLiteral("How much was sold — e.g. 18 head, 250 litres. Add more than "
                                 "one if this receipt covers several different units."));
    // An income has to state its quantity, so the part is open for it whatever the toggle says;
    // fieldErrors follows the same rule.
    m_quantityPart->setOpen(!expense || c->trackQuantity());
    refreshQuantityEditor(m_quantityEditor, c->quantityLines(), FormSection::quantity);

    // An income's expenses.
    m_incomeExpenses->setVisible(!expense);
    m_hasExpensesToggle->setValue(m_model->incomeHasExpenses());
    m_expensesPart->setOpen(!expense && m_model->incomeHasExpenses());
    if (!expense) {
        m_expensesSplitToggle->setValue(m_model->expensesSplit());
        const QList<CategoryPriceRow *> activeExpenses = m_model->activeExpenseRows();
        syncRows(m_expenseRows, activeExpenses,
                 [this](CategoryPriceRow *row) { return makeCategoryRow(row); });
        for (CategoryPriceRow *row : m_model->expenseRows())
            if (QWidget *widget = m_rowWidgets.value(row)) {
                // Rows outside the active list keep their widget but are hidden, so they come back
                // in the same widget when they are active again. A row that was never active has
                // no widget yet.
                widget->setVisible(activeExpenses.contains(row));
                refreshCategoryRow(widget, row, m_model->expensesSplit());
            }
        m_expenseSplitFooter->setVisible(m_model->expensesSplit());
        m_expenseSplitTotal->setText(QStringLiteral("Split total: ") + currency +
                                     moneyText(m_model->expenseTotal()));
        showError(m_expenseItemsError, errorFor(FormSection::expenseItems, nullptr));
        // The quantity card belongs to a single expense. With a split it is hidden, and
        // fieldErrors leaves its lines out as well.
        m_expenseQuantityCard->setVisible(!m_model->expensesSplit());
        m_expenseQuantityToggle->setValue(m_model->expenseQuantityOn());
        m_expenseQuantityEditor->setVisible(m_model->expenseQuantityOn());
        refreshQuantityEditor(m_expenseQuantityEditor, m_model->expenseQuantityLines(),
                              FormSection::expenseQuantity);
        m_expenseTaxCard->setVisible(hasTax);
        if (hasTax)
            m_expenseTaxSummary->setText(
                priceSummaryLines(*in.region, m_model->expenseTotal(),
                                  moneyValueOr0(m_model->expenseTaxText()->text().trimmed()),
                                  std::nullopt)
                    .join(QLatin1Char('\n')));
    }

    // Net line, category.
    m_netLine->setVisible(expense && !split);
    // The text is set even while hidden. netAmount does not look at split mode, so the visibility
    // rule above is what keeps this figure off a split receipt.
    m_netLine->setText(QStringLiteral("Total price: ") + currency +
                       moneyText(m_model->netAmount()));
    m_categoryCard->setVisible(expense && !split);
    const QString categoryError = errorFor(FormSection::category, nullptr);
    const QString titleStyle =
        categoryError.isEmpty() ? QString()
                                : QStringLiteral("color: %1;").arg(shell::appTheme().error.name());
    // Setting a style sheet makes Qt restyle the label, so it is done only on a change. An empty
    // sheet gives the title its normal colour back.
    if (m_categoryTitle->styleSheet() != titleStyle)
        m_categoryTitle->setStyleSheet(titleStyle);
    showError(m_categoryError, categoryError);
    refreshChips(m_categoryChips, c->category().value_or(QString()), in.categories, in.categories,
                 [this](const QString &category) { m_model->pickCategory(category); });

    // Summary: the rows the save dialogs show.
    QStringList summary;
    // pendingSave gathers without checking, so the summary can be built from a half-filled form
    // too.
    for (const auto &[label, value] : summaryRows(m_model->pendingSave()))
        summary << summaryRowText(label, value);
    const QString summaryText = summary.join(QStringLiteral("<br>"));
    if (m_summary->text() != summaryText)
        m_summary->setText(summaryText);

    // Error line, failure panel, Save.
    showError(m_errorLine, m_model->errorText().value_or(QString()));
    // A panel keeps the failure it was made with. A later failure gets its own only after a
    // refresh that saw none; setSaving(true) clears the failure at the start of the next attempt.
    if (m_model->lastFailure() && !m_failurePanel) {
        m_failurePanel = new shell::ErrorPanel(QStringLiteral("Save"), m_model->lastFailure(),
                                               m_model->lastFailureTrace());
        m_failurePanelHolder->layout()->addWidget(m_failurePanel);
    } else if (!m_model->lastFailure() && m_failurePanel) {
        // Deletion is deferred but the member is cleared at once, so the next failure makes a new
        // panel.
        m_failurePanel->deleteLater();
        m_failurePanel = nullptr;
    }
    m_save->setBusy(m_model->isSaving());
    m_save->setText(m_model->isSaving() ? QString() : QStringLiteral("Save receipt"));
}

} // namespace review

#include "review/form/ReceiptForm.h"

#include "FormWidgets.h"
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

namespace review {

using shell::ReceiptType;
using shell::textforms::moneyText;

namespace {

const QString kCustomChoice = QStringLiteral("Custom...");
const QColor kMerchantColour{0xFF, 0x98, 0x00};
const QColor kDateColour{0x21, 0x96, 0xF3};
const QColor kSummaryColour{0x4C, 0xAF, 0x50};

QString colouredFieldStyle(const QColor &colour)
{
    return QStringLiteral("QLineEdit { border: 2px solid %1; border-radius: 6px; padding: 6px; }"
                          "QLineEdit:focus { border: 3px solid %1; }")
        .arg(colour.name());
}

QLabel *wrapped(const QString &text, QWidget *parent = nullptr)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

QLabel *boldLine(QWidget *parent = nullptr)
{
    auto *label = new QLabel(parent);
    label->setFont(shell::fontWithWeight(label->font(), 700));
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLabel *errorLabel(QWidget *parent = nullptr)
{
    auto *label = wrapped(QString(), parent);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, shell::appTheme().error);
    label->setPalette(palette);
    label->hide();
    return label;
}

QLineEdit *moneyField(QWidget *parent = nullptr)
{
    auto *field = new QLineEdit(parent);
    field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    return field;
}

QVBoxLayout *column(QWidget *widget, int spacing = 8)
{
    auto *layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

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
    combo->setCurrentIndex(current.isEmpty() ? -1 : static_cast<int>(entries.indexOf(current)));
}

} // namespace

ReceiptForm::ReceiptForm(ReceiptFormInputs inputs, QWidget *parent)
    : QScrollArea(parent), m_model(new ReceiptFormModel(std::move(inputs), this)),
      m_controllers(m_model->controllers())
{
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    build();
    connect(m_model, &ReceiptFormModel::rebuildRequested, this, &ReceiptForm::refresh);
    m_model->start();
    refresh();
}

ReceiptForm::~ReceiptForm()
{
    if (m_controllers) {
        for (const QPointer<FormText> &text : std::as_const(m_priceTexts))
            m_controllers->clearActivePriceField(text);
    }
    // The model goes first, while this form's members still exist: its rows take their
    // widgets with them as they are released.
    disconnect(m_model, nullptr, this, nullptr);
    delete std::exchange(m_model, nullptr);
}

QPushButton *ReceiptForm::saveButton() const
{
    return m_save;
}

QWidget *ReceiptForm::card(QWidget *content)
{
    auto *inner = new QWidget;
    auto *layout = column(inner);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(content);
    return new shell::SectionPanel(inner);
}

void ReceiptForm::watchPriceFocus(QLineEdit *field, FormText *text)
{
    m_priceTexts.insert(field, text);
    field->installEventFilter(this);
}

bool ReceiptForm::eventFilter(QObject *watched, QEvent *event)
{
    const bool in = event->type() == QEvent::FocusIn;
    const bool out = event->type() == QEvent::FocusOut;
    if ((in || out) && m_model && m_controllers && !m_controllers->isDisposed()) {
        if (watched == m_date && out)
            m_model->normaliseDateField(false);
        const auto price = m_priceTexts.constFind(watched);
        if (price != m_priceTexts.constEnd() && *price) {
            if (in)
                m_controllers->setActivePriceField(*price);
            else
                m_controllers->clearActivePriceField(*price);
        }
    }
    return QScrollArea::eventFilter(watched, event);
}

void ReceiptForm::build()
{
    ReceiptFormControllers *c = m_controllers;
    const ReceiptFormInputs &in = m_model->inputs();
    const int animationMs = in.timings.sizeAnimationMs;
    m_content = new QWidget;
    auto *page = column(m_content, 12);
    page->setContentsMargins(12, 12, 12, 12);
    setWidget(m_content);

    // 1. Type.
    m_typeToggle = new shell::TwoOptionToggle(
        {QStringLiteral("Expense"), 0,
         shell::makeIcon(shell::IconShape::ArrowUp, shell::appTheme().primary)},
        {QStringLiteral("Income"), 1,
         shell::makeIcon(shell::IconShape::ArrowDown, shell::appTheme().primary)},
        c->type() == ReceiptType::income ? 1 : 0, [this](const QVariant &value) {
            if (m_controllers)
                m_controllers->setType(value.toInt() == 1 ? ReceiptType::income
                                                          : ReceiptType::expense);
        });
    page->addWidget(card(m_typeToggle));

    // 2. Merchant.
    {
        auto *box = new QWidget;
        auto *layout = column(box);
        QLabel *label = shell::requiredFieldLabel(QStringLiteral("Merchant *"));
        label->setStyleSheet(QStringLiteral("color: %1;").arg(kMerchantColour.name()));
        m_merchant = new QLineEdit;
        m_merchant->setObjectName(QStringLiteral("merchant"));
        m_merchant->setStyleSheet(colouredFieldStyle(kMerchantColour));
        bindLineEdit(m_merchant, c->merchant());
        auto *completer = new QCompleter(new QStringListModel(in.merchants, this), this);
        completer->setFilterMode(Qt::MatchContains);
        completer->setCaseSensitivity(Qt::CaseInsensitive);
        completer->setCompletionMode(QCompleter::PopupCompletion);
        completer->popup()->setMaximumHeight(200);
        m_merchant->setCompleter(completer);
        connect(completer, qOverload<const QString &>(&QCompleter::activated), this,
                [this](const QString &name) { m_model->chooseMerchantSuggestion(name); });
        connect(m_merchant, &QLineEdit::returnPressed, this, [this] { m_model->submitMerchant(); });
        m_merchantError = errorLabel();
        layout->addWidget(label);
        layout->addWidget(m_merchant);
        layout->addWidget(m_merchantError);
        m_sections.insert(FormSection::merchant, card(box));
        page->addWidget(m_sections[FormSection::merchant]);
    }

    // 3. Date.
    {
        auto *box = new QWidget;
        auto *layout = column(box);
        QLabel *label = shell::requiredFieldLabel(QStringLiteral("Date *"));
        label->setStyleSheet(QStringLiteral("color: %1;").arg(kDateColour.name()));
        m_date = new QLineEdit;
        m_date->setObjectName(QStringLiteral("date"));
        m_date->setPlaceholderText(QStringLiteral("e.g. 15.03.2026 or 15 Mar 2026"));
        m_date->setStyleSheet(colouredFieldStyle(kDateColour));
        m_date->installEventFilter(this);
        bindLineEdit(m_date, c->date());
        m_dateError = errorLabel();
        m_dateChips = new QWidget;
        new FlowLayout(m_dateChips);
        layout->addWidget(label);
        layout->addWidget(m_date);
        layout->addWidget(m_dateError);
        layout->addWidget(m_dateChips);
        m_sections.insert(FormSection::date, card(box));
        page->addWidget(m_sections[FormSection::date]);
    }

    // 4. Items.
    {
        auto *box = new QWidget;
        auto *layout = column(box);
        m_items = new QLineEdit;
        m_items->setObjectName(QStringLiteral("items"));
        bindLineEdit(m_items, c->items());
        m_itemsError = errorLabel();
        layout->addWidget(shell::requiredFieldLabel(QStringLiteral("Items (comma separated) *")));
        layout->addWidget(m_items);
        layout->addWidget(m_itemsError);
        m_itemsColumn = layout;
        m_sections.insert(FormSection::items, card(box));
        page->addWidget(m_sections[FormSection::items]);
    }

    // 5. Split of an expense.
    {
        auto *box = new QWidget;
        auto *layout = column(box);
        layout->addWidget(wrapped(QStringLiteral("Split this receipt into multiple categories?")));
        m_splitToggle = new shell::TwoOptionToggle(
            {QStringLiteral("Single Category"), false, {}},
            {QStringLiteral("Multi Category"), true, {}}, false,
            [this](const QVariant &on) { m_model->setSplitMode(on.toBool()); });
        layout->addWidget(m_splitToggle);
        auto *part = new QWidget;
        auto *partLayout = column(part);
        auto *rows = new QWidget;
        m_splitRows = column(rows, 12);
        partLayout->addWidget(rows);
        auto *footer = new QHBoxLayout;
        QToolButton *add = shell::textButton(QStringLiteral("Add category"));
        add->setObjectName(QStringLiteral("addSplitRow"));
        connect(add, &QToolButton::clicked, this, [this] { m_model->addSplitRow(); });
        m_splitTotal = boldLine();
        footer->addWidget(add);
        footer->addStretch();
        footer->addWidget(m_splitTotal);
        partLayout->addLayout(footer);
        m_splitPart = new SizeAnimatedSection(part, animationMs);
        layout->addWidget(m_splitPart);
        m_splitCard = card(box);
        m_sections.insert(FormSection::splits, m_splitCard);
        page->addWidget(m_splitCard);
    }

    // 6. The amount.
    {
        auto *box = new QWidget;
        auto *layout = column(box);
        m_totalLabel = shell::requiredFieldLabel(QStringLiteral("Total price *"));
        m_incomeLabel = shell::requiredFieldLabel(QStringLiteral("Income amount *"));
        m_total = moneyField();
        m_total->setObjectName(QStringLiteral("total"));
        bindLineEdit(m_total, c->total());
        watchPriceFocus(m_total, c->total());
        m_totalError = errorLabel();
        m_totalChips = new QWidget;
        new FlowLayout(m_totalChips);
        layout->addWidget(m_totalLabel);
        layout->addWidget(m_incomeLabel);
        layout->addWidget(m_total);
        layout->addWidget(m_totalError);
        layout->addWidget(m_totalChips);
        m_totalCard = card(box);
        m_sections.insert(FormSection::total, m_totalCard);
        page->addWidget(m_totalCard);
    }

    // 7. Deductions.
    {
        auto *box = new QWidget;
        auto *layout = column(box);
        auto *rows = new QWidget;
        m_deductionRows = column(rows, 8);
        layout->addWidget(rows);
        QToolButton *add = shell::textButton(QStringLiteral("Add deduction"));
        add->setObjectName(QStringLiteral("addDeduction"));
        connect(add, &QToolButton::clicked, this, [this] { m_model->addDeduction(); });
        layout->addWidget(add, 0, Qt::AlignLeft);
        m_deductionCard = card(box);
        m_sections.insert(FormSection::deductions, m_deductionCard);
        page->addWidget(m_deductionCard);
    }

    // 8. Tax.
    {
        auto *box = new QWidget;
        auto *layout = column(box);
        m_taxLabel = new QLabel;
        m_tax = moneyField();
        m_tax->setObjectName(QStringLiteral("tax"));
        bindLineEdit(m_tax, c->tax());
        m_taxHelp = wrapped(QString());
        m_taxChips = new QWidget;
        new FlowLayout(m_taxChips);
        m_priceSummary = boldLine();
        layout->addWidget(m_taxLabel);
        layout->addWidget(m_tax);
        layout->addWidget(m_taxHelp);
        layout->addWidget(m_taxChips);
        layout->addWidget(m_priceSummary);
        m_taxCard = card(box);
        m_taxCard->setObjectName(QStringLiteral("tax_section"));
        page->addWidget(m_taxCard);
    }

    // 9. Quantity.
    {
        auto *box = new QWidget;
        auto *layout = column(box);
        layout->addWidget(boldLine());
        static_cast<QLabel *>(layout->itemAt(0)->widget())->setText(QStringLiteral("Quantity"));
        m_quantityToggle = new shell::TwoOptionToggle(
            {QStringLiteral("Plain expense"), false, {}},
            {QStringLiteral("Track quantity"), true, {}}, false, [this](const QVariant &on) {
                if (m_controllers)
                    m_controllers->setTrackQuantity(on.toBool());
            });
        layout->addWidget(m_quantityToggle);
        auto *part = new QWidget;
        auto *partLayout = column(part);
        m_quantityHint = wrapped(QString());
        m_quantityEditor = makeQuantityEditor(false);
        partLayout->addWidget(m_quantityHint);
        partLayout->addWidget(m_quantityEditor);
        m_quantityPart = new SizeAnimatedSection(part, animationMs);
        layout->addWidget(m_quantityPart);
        m_quantityCard = card(box);
        m_sections.insert(FormSection::quantity, m_quantityCard);
        page->addWidget(m_quantityCard);
    }

    // 10. An income's expenses.
    {
        m_incomeExpenses = new QWidget;
        auto *layout = column(m_incomeExpenses, 12);
        auto *question = new QWidget;
        auto *questionLayout = column(question);
        questionLayout->addWidget(
            wrapped(QStringLiteral("Does this income receipt include any expenses?")));
        m_hasExpensesToggle =
            shell::TwoOptionToggle::boolean(QStringLiteral("No"), QStringLiteral("Yes"), false,
                                            [this](bool on) { m_model->setIncomeHasExpenses(on); });
        questionLayout->addWidget(m_hasExpensesToggle);
        layout->addWidget(card(question));

        auto *part = new QWidget;
        auto *partLayout = column(part, 12);
        // a. Their categories.
        auto *split = new QWidget;
        auto *splitLayout = column(split);
        splitLayout->addWidget(
            wrapped(QStringLiteral("Split the expenses into multiple categories?")));
        m_expensesSplitToggle = new shell::TwoOptionToggle(
            {QStringLiteral("Single Category"), false, {}},
            {QStringLiteral("Multi Category"), true, {}}, false,
            [this](const QVariant &on) { m_model->setExpensesSplit(on.toBool()); });
        splitLayout->addWidget(m_expensesSplitToggle);
        auto *rows = new QWidget;
        m_expenseRows = column(rows, 12);
        splitLayout->addWidget(rows);
        m_expenseSplitFooter = new QWidget;
        auto *footer = new QHBoxLayout(m_expenseSplitFooter);
        footer->setContentsMargins(0, 0, 0, 0);
        QToolButton *add = shell::textButton(QStringLiteral("Add category"));
        add->setObjectName(QStringLiteral("addExpenseRow"));
        connect(add, &QToolButton::clicked, this, [this] { m_model->addExpenseRow(); });
        m_expenseSplitTotal = boldLine();
        footer->addWidget(add);
        footer->addStretch();
        footer->addWidget(m_expenseSplitTotal);
        splitLayout->addWidget(m_expenseSplitFooter);
        QWidget *splitCard = card(split);
        m_sections.insert(FormSection::expenseCategories, splitCard);
        partLayout->addWidget(splitCard);
        // b. Their items.
        auto *items = new QWidget;
        auto *itemsLayout = column(items);
        QLabel *itemsTitle = boldLine();
        itemsTitle->setText(QStringLiteral("Items for expenses"));
        m_expenseItems = new QLineEdit;
        m_expenseItems->setObjectName(QStringLiteral("expenseItems"));
        bindLineEdit(m_expenseItems, m_model->expenseItemsText());
        connect(m_model->expenseItemsText(), &FormText::changed, this, &ReceiptForm::refresh);
        m_expenseItemsError = errorLabel();
        itemsLayout->addWidget(itemsTitle);
        itemsLayout->addWidget(
            shell::requiredFieldLabel(QStringLiteral("Items (comma separated) *")));
        itemsLayout->addWidget(m_expenseItems);
        itemsLayout->addWidget(m_expenseItemsError);
        m_expenseItemsColumn = itemsLayout;
        QWidget *itemsCard = card(items);
        m_sections.insert(FormSection::expenseItems, itemsCard);
        partLayout->addWidget(itemsCard);
        // c. Their quantities.
        auto *quantity = new QWidget;
        auto *quantityLayout = column(quantity);
        QLabel *quantityTitle = boldLine();
        quantityTitle->setText(QStringLiteral("Quantity for expenses"));
        m_expenseQuantityToggle = new shell::TwoOptionToggle(
            {QStringLiteral("Plain expense"), false, {}},
            {QStringLiteral("Track quantity"), true, {}}, false,
            [this](const QVariant &on) { m_model->setExpenseQuantityOn(on.toBool()); });
        m_expenseQuantityEditor = makeQuantityEditor(true);
        quantityLayout->addWidget(quantityTitle);
        quantityLayout->addWidget(m_expenseQuantityToggle);
        quantityLayout->addWidget(m_expenseQuantityEditor);
        m_expenseQuantityCard = card(quantity);
        m_sections.insert(FormSection::expenseQuantity, m_expenseQuantityCard);
        partLayout->addWidget(m_expenseQuantityCard);
        // d. Their tax.
        auto *tax = new QWidget;
        auto *taxLayout = column(tax);
        const QString taxName = in.region ? in.region->taxName : QString();
        const QString rate = in.region ? taxRateText(in.region->defaultTaxRatePercent) : QString();
        m_expenseTax = moneyField();
        m_expenseTax->setObjectName(QStringLiteral("expenseTax"));
        bindLineEdit(m_expenseTax, m_model->expenseTaxText());
        m_expenseTaxSummary = boldLine();
        taxLayout->addWidget(new QLabel(taxName + QStringLiteral(" for expenses")));
        taxLayout->addWidget(m_expenseTax);
        taxLayout->addWidget(wrapped(
            QStringLiteral("Live at %1% of these expenses' combined price before tax — "
                           "independent of the Income entry's own %2 — tap to type a different "
                           "amount")
                .arg(rate, taxName)));
        taxLayout->addWidget(m_expenseTaxSummary);
        m_expenseTaxCard = card(tax);
        partLayout->addWidget(m_expenseTaxCard);

        m_expensesPart = new SizeAnimatedSection(part, animationMs);
        layout->addWidget(m_expensesPart);
        page->addWidget(m_incomeExpenses);
    }

    // 11. The net amount of a single-category expense.
    m_netLine = boldLine();
    page->addWidget(m_netLine);

    // 12. Category.
    {
        auto *box = new QWidget;
        auto *layout = column(box);
        m_categoryTitle = new QLabel(QStringLiteral("Category *"));
        m_categoryChips = new QWidget;
        new FlowLayout(m_categoryChips);
        m_categoryError = errorLabel();
        layout->addWidget(m_categoryTitle);
        layout->addWidget(m_categoryChips);
        layout->addWidget(m_categoryError);
        m_categoryCard = card(box);
        m_sections.insert(FormSection::category, m_categoryCard);
        page->addWidget(m_categoryCard);
    }

    // 13. Notes.
    {
        auto *box = new QWidget;
        auto *layout = column(box);
        m_notes = new QLineEdit;
        m_notes->setObjectName(QStringLiteral("notes"));
        m_notes->setPlaceholderText(QStringLiteral("Optional"));
        bindLineEdit(m_notes, c->notes());
        layout->addWidget(new QLabel(QStringLiteral("Notes")));
        layout->addWidget(m_notes);
        page->addWidget(card(box));
    }

    // 14. Summary, framed in the colour of price candidates on the page.
    {
        auto *box = new QFrame;
        box->setObjectName(QStringLiteral("summary"));
        box->setStyleSheet(QStringLiteral("#summary { border: 2px solid %1; border-radius: 8px; }")
                               .arg(kSummaryColour.name()));
        auto *layout = column(box);
        layout->setContentsMargins(12, 12, 12, 12);
        QLabel *title = boldLine();
        title->setText(QStringLiteral("Summary"));
        m_summary = wrapped(QString());
        m_summary->setObjectName(QStringLiteral("summaryRows"));
        m_summary->setTextFormat(Qt::RichText);
        layout->addWidget(title);
        layout->addWidget(m_summary);
        page->addWidget(box);
    }

    // 15, 16, 17.
    m_errorLine = errorLabel();
    page->addWidget(m_errorLine);
    m_failurePanelHolder = new QWidget;
    column(m_failurePanelHolder);
    page->addWidget(m_failurePanelHolder);
    m_save = new shell::BusyButton(QStringLiteral("Save receipt"), shell::IconShape::Check, true);
    m_save->setObjectName(QStringLiteral("save"));
    connect(m_save, &QPushButton::clicked, this, &ReceiptForm::pressSave);
    page->addWidget(m_save);
    page->addStretch();
}

// ---- rows ----

template <typename Row, typename Make>
void ReceiptForm::syncRows(QVBoxLayout *layout, const QList<Row *> &rows, Make make)
{
    for (int i = 0; i < rows.size(); ++i) {
        Row *row = rows[i];
        QPointer<QWidget> widget = m_rowWidgets.value(row);
        if (!widget) {
            widget = make(row);
            m_rowWidgets.insert(row, widget);
            // A released row takes its widget with it at once.
            connect(row, &QObject::destroyed, widget, [this, row, w = widget.data()] {
                m_rowWidgets.remove(row);
                m_priceTexts.remove(w);
                w->hide();
                w->deleteLater();
            });
        }
        if (layout->indexOf(widget) != i)
            layout->insertWidget(i, widget);
    }
}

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
    new FlowLayout(chips);
    layout->addWidget(chips);
    return widget;
}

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

void ReceiptForm::refreshCategoryRow(QWidget *widget, CategoryPriceRow *row, bool removable)
{
    auto *category = widget->findChild<QComboBox *>(QStringLiteral("category"));
    setComboEntries(category, m_model->inputs().categories, row->category.value_or(QString()));
    widget->findChild<QToolButton *>(QStringLiteral("removeCategory"))->setVisible(removable);
    auto *error = widget->findChild<QLabel *>(QStringLiteral("error"), Qt::FindDirectChildrenOnly);
    showError(error,
              errorFor(FormSection::splits, row) + errorFor(FormSection::expenseCategories, row));

    auto *prices = widget->findChild<QWidget *>(QStringLiteral("prices"));
    auto *pricesLayout = static_cast<QVBoxLayout *>(prices->layout());
    syncRows(pricesLayout, row->priceFields,
             [this, row](ReceiptPriceField *field) { return makePriceField(row, field); });
    const QString currency = m_model->currencySymbol();
    QStringList entries;
    QStringList values;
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
            choice->setCurrentIndex(field->selectedOption
                                        ? static_cast<int>(values.indexOf(*field->selectedOption))
                                        : -1);
        }
        choice->setVisible(!field->isCustom());
        custom->setVisible(field->isCustom());
        fieldWidget->findChild<QLabel *>(QStringLiteral("currency"))->setVisible(field->isCustom());
        fieldWidget->findChild<QToolButton *>(QStringLiteral("removePrice"))
            ->setVisible(row->priceFields.size() >= 2);
        showError(fieldWidget->findChild<QLabel *>(QStringLiteral("error")),
                  errorFor(FormSection::splits, field) +
                      errorFor(FormSection::expenseCategories, field));
    }
}

QWidget *ReceiptForm::makeQuantityEditor(bool expenseLines)
{
    auto *editor = new QWidget;
    auto *layout = column(editor, 4);
    auto *lines = new QWidget;
    lines->setObjectName(QStringLiteral("lines"));
    column(lines, 8);
    layout->addWidget(lines);
    QLabel *error = errorLabel();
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
    showError(editor->findChild<QLabel *>(QStringLiteral("editorError")),
              errorFor(section, nullptr));
}

// ---- refresh ----

QString ReceiptForm::errorFor(FormSection section, const QObject *subject) const
{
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
        chips[i]->setSelected(values[i] == current);
        chips[i]->setOnChanged([choose, value = values[i]](bool) { choose(value); });
    }
    row->setVisible(!labels.isEmpty());
}

void ReceiptForm::addItemsAccessory(QWidget *accessory)
{
    if (m_itemsColumn && accessory)
        m_itemsColumn->addWidget(accessory);
}

void ReceiptForm::addExpenseItemsAccessory(QWidget *accessory)
{
    if (m_expenseItemsColumn && accessory)
        m_expenseItemsColumn->addWidget(accessory);
}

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

    QStringList amountLabels;
    QStringList amountValues;
    for (double amount : in.candidateAmounts) {
        amountLabels << currency + moneyText(amount);
        amountValues << moneyText(amount);
    }

    // Split.
    m_splitCard->setVisible(expense);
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
        const QString taxNow = c->tax()->text() == QStringLiteral("0") ? QStringLiteral("0.00")
                                                                       : c->tax()->text().trimmed();
        refreshChips(m_taxChips, taxNow, labels, values, [this](const QString &amount) {
            if (m_controllers)
                m_controllers->tax()->setText(amount);
        });
        if (expense) {
            const double value =
                split ? m_model->splitTotal() : moneyValueOr0(c->total()->text().trimmed());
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
                widget->setVisible(activeExpenses.contains(row));
                refreshCategoryRow(widget, row, m_model->expensesSplit());
            }
        m_expenseSplitFooter->setVisible(m_model->expensesSplit());
        m_expenseSplitTotal->setText(QStringLiteral("Split total: ") + currency +
                                     moneyText(m_model->expenseTotal()));
        showError(m_expenseItemsError, errorFor(FormSection::expenseItems, nullptr));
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
    m_netLine->setText(QStringLiteral("Total price: ") + currency +
                       moneyText(m_model->netAmount()));
    m_categoryCard->setVisible(expense && !split);
    const QString categoryError = errorFor(FormSection::category, nullptr);
    const QString titleStyle =
        categoryError.isEmpty() ? QString()
                                : QStringLiteral("color: %1;").arg(shell::appTheme().error.name());
    if (m_categoryTitle->styleSheet() != titleStyle)
        m_categoryTitle->setStyleSheet(titleStyle);
    showError(m_categoryError, categoryError);
    refreshChips(m_categoryChips, c->category().value_or(QString()), in.categories, in.categories,
                 [this](const QString &category) { m_model->pickCategory(category); });

    // Summary: the rows the save dialogs show.
    QStringList summary;
    for (const auto &[label, value] : summaryRows(m_model->pendingSave()))
        summary << summaryRowText(label, value);
    const QString summaryText = summary.join(QStringLiteral("<br>"));
    if (m_summary->text() != summaryText)
        m_summary->setText(summaryText);

    // Error line, failure panel, Save.
    showError(m_errorLine, m_model->errorText().value_or(QString()));
    if (m_model->lastFailure() && !m_failurePanel) {
        m_failurePanel = new shell::ErrorPanel(QStringLiteral("Save"), m_model->lastFailure(),
                                               m_model->lastFailureTrace());
        m_failurePanelHolder->layout()->addWidget(m_failurePanel);
    } else if (!m_model->lastFailure() && m_failurePanel) {
        m_failurePanel->deleteLater();
        m_failurePanel = nullptr;
    }
    m_save->setBusy(m_model->isSaving());
    m_save->setText(m_model->isSaving() ? QString() : QStringLiteral("Save receipt"));
}

// ---- Save ----

shell::AppDialog *ReceiptForm::buildMissingFieldsDialog(QWidget *context, const QStringList &labels)
{
    shell::AppDialog *dialog = shell::buildMessageDialog(
        context, QStringLiteral("Missing or invalid fields"),
        QStringLiteral("Please fix the fields highlighted in red before saving."));
    if (!labels.isEmpty()) {
        auto *missing = wrapped(QStringLiteral("Missing: ") + labels.join(QStringLiteral(", ")) +
                                QStringLiteral("."));
        missing->setObjectName(QStringLiteral("missing"));
        missing->setFont(shell::fontWithWeight(missing->font(), 600));
        QPalette palette = missing->palette();
        palette.setColor(QPalette::WindowText, shell::appTheme().error);
        missing->setPalette(palette);
        dialog->body()->addSpacing(12);
        dialog->body()->addWidget(missing);
    }
    return dialog;
}

void ReceiptForm::pressSave()
{
    if (m_model->isSaving() || !m_controllers)
        return;
    switch (m_model->checkSave()) {
    case ReceiptFormModel::SaveCheck::invalid: {
        m_showErrors = true;
        refresh();
        const QList<FormSection> missing = m_model->missingFields();
        shell::AppDialog *dialog = buildMissingFieldsDialog(this, m_model->missingFieldLabels());
        m_dialog = dialog;
        connect(dialog, &QDialog::finished, this, [this, missing] {
            if (!missing.isEmpty())
                scrollToSection(missing.first());
        });
        connect(dialog, &QDialog::finished, dialog, &QObject::deleteLater);
        dialog->open();
        return;
    }
    case ReceiptFormModel::SaveCheck::blocked:
        return; // the error line says why
    case ReceiptFormModel::SaveCheck::ready:
        if (m_saveFlow)
            m_saveFlow(*this);
        return;
    }
}

void ReceiptForm::resetValidation()
{
    m_showErrors = false;
    refresh();
}

void ReceiptForm::scrollToSection(FormSection section)
{
    QWidget *target = m_sections.value(section);
    if (!target || !target->isVisible())
        return;
    QScrollBar *bar = verticalScrollBar();
    const int top = target->mapTo(m_content, QPoint(0, 0)).y();
    const int value = std::clamp(top - static_cast<int>(0.08 * viewport()->height()),
                                 bar->minimum(), bar->maximum());
    const int duration = shell::animationDuration(m_model->inputs().timings.scrollToSectionMs);
    if (duration <= 0) {
        bar->setValue(value);
        return;
    }
    auto *animation = new QPropertyAnimation(bar, "value", this);
    animation->setDuration(duration);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    animation->setEndValue(value);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace review

/*
 * Builds the receipt entry page as one scrolling column of cards and ties them to the shared
 * controllers and the model. build() creates the fixed widgets once; later an edit reaches a
 * controller text or a model method, the model emits rebuildRequested, and refresh() brings the
 * page up to date. An event filter on focus tells the controllers which price field is active and
 * has the date rewritten when its field is left. Saving starts in pressSave(), which asks the
 * model for a verdict and then shows what is missing or hands over to the save flow.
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

namespace review {

using shell::ReceiptType;
using shell::textforms::moneyText;

using namespace formparts;

namespace {

const QColor kMerchantColour{0xFF, 0x98, 0x00};
const QColor kDateColour{0x21, 0x96, 0xF3};
const QColor kSummaryColour{0x4C, 0xAF, 0x50};

// %1 stands twice in the sheet and one arg() call fills both, so the border keeps its colour on
// focus and just grows from 2 to 3 pixels.
QString colouredFieldStyle(const QColor &colour)
{
    return QStringLiteral("QLineEdit { border: 2px solid %1; border-radius: 6px; padding: 6px; }"
                          "QLineEdit:focus { border: 3px solid %1; }")
        .arg(colour.name());
}

QLabel *boldLine(QWidget *parent = nullptr)
{
    auto *label = new QLabel(parent);
    label->setFont(shell::fontWithWeight(label->font(), 700));
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

// m_controllers is read out of m_model, so m_model has to be declared before it in the class:
// members are initialised in declaration order, whatever order this list has.
ReceiptForm::ReceiptForm(ReceiptFormInputs inputs, QWidget *parent)
    : QScrollArea(parent), m_model(new ReceiptFormModel(std::move(inputs), this)),
      m_controllers(m_model->controllers())
{
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    // The order matters: start() already emits rebuildRequested, so the widgets must exist and the
    // connection must stand before it runs. The last refresh() sets the page once more from the
    // state start() leaves behind, including what it filled in from the host's data.
    build();
    connect(m_model, &ReceiptFormModel::rebuildRequested, this, &ReceiptForm::refresh);
    m_model->start();
    refresh();
}

ReceiptForm::~ReceiptForm()
{
    // The controllers can outlive the form, so none of its price texts may stay behind as the
    // active one. clearActivePriceField() acts just on the current holder, so an active field that
    // belongs elsewhere is left alone.
    if (m_controllers) {
        for (const QPointer<FormText> &text : std::as_const(m_priceTexts))
            m_controllers->clearActivePriceField(text);
    }
    // The model goes first, while this form's members still exist: its rows take their
    // widgets with them as they are released.
    disconnect(m_model, nullptr, this, nullptr);
    // m_model is null before the delete begins, so a focus event raised while widgets go down
    // fails the m_model test in eventFilter(). The signal was cut one step earlier, which keeps
    // refresh() from running on a form that is coming apart.
    delete std::exchange(m_model, nullptr);
}

QPushButton *ReceiptForm::saveButton() const
{
    return m_save;
}

// Wraps content in a panel with 12 pixels of space on each side. Adding the result to a layout of
// the page gives it a parent, so a caller must not drop it.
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
    // The field is the key and its text the value: the filter sees just the widget that got or
    // lost focus and needs the text to hand to the controllers. The destructor walks the same
    // table to release the texts.
    m_priceTexts.insert(field, text);
    field->installEventFilter(this);
}

bool ReceiptForm::eventFilter(QObject *watched, QEvent *event)
{
    const bool in = event->type() == QEvent::FocusIn;
    const bool out = event->type() == QEvent::FocusOut;
    // After dispose() the controllers object can still exist while its texts are gone, hence the
    // isDisposed() test beside the null test.
    if ((in || out) && m_model && m_controllers && !m_controllers->isDisposed()) {
        if (watched == m_date && out)
            m_model->normaliseDateField(false);
        const auto price = m_priceTexts.constFind(watched);
        // The table keeps guarded pointers, so a text that was deleted with its row reads as null
        // here and is skipped.
        if (price != m_priceTexts.constEnd() && *price) {
            if (in)
                m_controllers->setActivePriceField(*price);
            else
                m_controllers->clearActivePriceField(*price);
        }
    }
    return QScrollArea::eventFilter(watched, event);
}

// Creates the fixed widgets in page order, under the numbers in the comments below. Apart from the
// type, the toggles start on their false side, because the model loads the host's splits and
// linked expenses in start(), which runs later. Cards that can be reported as missing or invalid
// go into m_sections, where scrollToSection() finds them.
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
    // The toggle carries 0 for expense and 1 for income. setType() ignores the value it already
    // has, so a repeated choice causes no rebuild and does not empty the rows that a real change
    // of type drops.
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
        // Suggestions match anywhere in the name and ignore case, the same rule as the model's
        // merchantSuggestions(): typing "ar" finds "Market" as well as "Arcade".
        auto *completer = new QCompleter(new QStringListModel(in.merchants, this), this);
        completer->setFilterMode(Qt::MatchContains);
        completer->setCaseSensitivity(Qt::CaseInsensitive);
        completer->setCompletionMode(QCompleter::PopupCompletion);
        completer->popup()->setMaximumHeight(200);
        m_merchant->setCompleter(completer);
        // A chosen suggestion goes through the model, which stops the pending lookup timer and
        // records the name as looked up; the bound text alone would be treated as ordinary typing.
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
        // The date field needs the filter just for the moment it is left, when its text is
        // normalised. It is no price field, so it is watched directly and stays out of
        // m_priceTexts.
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
        // Rows get a widget and a layout of their own, so one added later lands above the footer
        // with the button and the total, without any index arithmetic.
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
        // Expense and income share one amount text, so this card carries both labels over a single
        // field.
        m_totalLabel = shell::requiredFieldLabel(QStringLiteral("Total price *"));
        m_incomeLabel = shell::requiredFieldLabel(QStringLiteral("Income amount *"));
        m_total = moneyField();
        m_total->setObjectName(QStringLiteral("total"));
        bindLineEdit(m_total, c->total());
        // Binding carries the text, watching carries the focus: entering this field makes it the
        // active price field. The tax fields below are bound but not watched, so entering them
        // changes nothing there.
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
        // As with the splits, the rows live in their own layout, so the add button stays below
        // them.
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
        // The tax card has a name but no entry in m_sections, as sectionLabel() knows no section
        // for it; it is not a place to scroll to.
        m_taxCard->setObjectName(QStringLiteral("tax_section"));
        page->addWidget(m_taxCard);
    }

    // 9. Quantity.
    {
        auto *box = new QWidget;
        auto *layout = column(box);
        layout->addWidget(boldLine());
        // The title must remain the first item of this layout. It is fetched back with itemAt(0)
        // and cast to QLabel without a check, so another widget placed before it would be misread.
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
        // This group is a bare widget around several cards, not a card itself. The question sits
        // outside the animated part, so it does not fold together with the cards that depend on
        // its answer.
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
        // Here the footer is a widget, not a bare layout as for an expense's splits, so the button
        // and the total can be hidden together.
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
        // The model does not listen to this text, so no rebuildRequested would follow an edit. The
        // form listens itself and refreshes directly, which also means that a refresh can come in
        // the middle of the model's own clean-up when it clears the text.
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
        // arg() with two values fills %1 and %2 in one pass, so a percent sign in the tax name is
        // not taken for a placeholder. The percent sign right after %1 is plain text: a rate of 19
        // reads "Live at 19% of".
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
    // The net line goes straight on the page, without a card or a section entry: it takes no input
    // and so cannot be missing.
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
        // Notes are optional, so this card is neither stored nor entered in m_sections. The model
        // does not listen to their text either: typing a note requests no rebuild.
        page->addWidget(card(box));
    }

    // 14. Summary, framed in the colour of price candidates on the page.
    {
        auto *box = new QFrame;
        box->setObjectName(QStringLiteral("summary"));
        // The #summary selector limits the border to this frame. A sheet without it would pass the
        // border on to the labels inside.
        box->setStyleSheet(QStringLiteral("#summary { border: 2px solid %1; border-radius: 8px; }")
                               .arg(kSummaryColour.name()));
        auto *layout = column(box);
        layout->setContentsMargins(12, 12, 12, 12);
        QLabel *title = boldLine();
        title->setText(QStringLiteral("Summary"));
        m_summary = wrapped(QString());
        m_summary->setObjectName(QStringLiteral("summaryRows"));
        // This label reads its text as HTML, unlike the bold lines, so merchant or category names
        // put into it must be escaped first.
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
    // The page is stretched to the viewport when it is shorter, because the widget is resizable;
    // this stretch takes up the spare height so the cards do not.
    page->addStretch();
}

// ---- Save ----

shell::AppDialog *ReceiptForm::buildMissingFieldsDialog(QWidget *context, const QStringList &labels)
{
    // The dialog is built but not opened, so the caller decides when it shows and how it is
    // deleted. Labels add a second line: Merchant and Date give "Missing: Merchant, Date." With an
    // empty list the general sentence stands alone.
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

// Runs on the save button. While isSaving() holds, or once the controllers are gone, a click
// starts nothing.
void ReceiptForm::pressSave()
{
    if (m_model->isSaving() || !m_controllers)
        return;
    switch (m_model->checkSave()) {
    case ReceiptFormModel::SaveCheck::invalid: {
        // The flag must be set before refresh(), which then marks the fields the dialog speaks of.
        m_showErrors = true;
        refresh();
        const QList<FormSection> missing = m_model->missingFields();
        shell::AppDialog *dialog = buildMissingFieldsDialog(this, m_model->missingFieldLabels());
        m_dialog = dialog;
        // Two connections with different contexts: scrolling belongs to the form and lapses with
        // it, deletion belongs to the dialog and does not need the form. open() returns at once,
        // so the list is copied into the lambda, which scrolls to its first section after the
        // dialog closes.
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
        // Saving itself is left to m_saveFlow; when none is set, a ready form does nothing more
        // here.
        if (m_saveFlow)
            m_saveFlow(*this);
        return;
    }
}

// Takes the error marks away without touching what was typed; the next invalid save brings them
// back.
void ReceiptForm::resetValidation()
{
    m_showErrors = false;
    refresh();
}

// Brings a section's card near the top of the view. A section with no card or a hidden one is
// ignored, and since isVisible() also depends on the parents, a call before the form is shown does
// nothing.
void ReceiptForm::scrollToSection(FormSection section)
{
    QWidget *target = m_sections.value(section);
    if (!target || !target->isVisible())
        return;
    QScrollBar *bar = verticalScrollBar();
    // The position is taken relative to m_content, not to the viewport, so it does not depend on
    // how far the page is scrolled. mapTo() needs m_content to be an ancestor of the card.
    const int top = target->mapTo(m_content, QPoint(0, 0)).y();
    // Eight per cent of the view height stays free above the card. In a view of 600 pixels a card
    // at 900 gives 900 - 48 = 852; one at 30 gives -18 and is clamped to the bar's minimum, 0.
    const int value = std::clamp(top - static_cast<int>(0.08 * viewport()->height()),
                                 bar->minimum(), bar->maximum());
    const int duration = shell::animationDuration(m_model->inputs().timings.scrollToSectionMs);
    // A duration of zero or less means no animation, so the bar jumps.
    if (duration <= 0) {
        bar->setValue(value);
        return;
    }
    // No start value is set, so the animation begins at the bar's current value. It deletes itself
    // when it stops, and as a child of the form it goes with the form if that happens first.
    auto *animation = new QPropertyAnimation(bar, "value", this);
    animation->setDuration(duration);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    animation->setEndValue(value);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace review

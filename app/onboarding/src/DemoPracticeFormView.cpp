/*
 * Lays out the practice receipt form and keeps its chips, price breakdown and summary in step with
 * the text fields. The typed text lives in the line edits, while the entry type, the chosen
 * category and the chip lists come from the m_shown callback each time the form refreshes. Taps on
 * the type toggle and the category chips are sent out as signals and not stored here; the other
 * chips write into their text field, and that change triggers refresh(). Error messages arrive
 * from outside through showErrors() and stay until it is called again.
 */
#include "onboarding/DemoPracticeFormView.h"

#include "onboarding/ExampleSpreadsheet.h"

#include <review/form/FlowLayout.h>
#include <review/process/ReceiptPageViewer.h>
#include <review/save/SaveDialogs.h>

#include <shell/theme/AppTheme.h>
#include <shell/theme/Icons.h>
#include <shell/widgets/FormParts.h>
#include <shell/widgets/SectionPanel.h>
#include <shell/widgets/SelectableChip.h>
#include <shell/widgets/TwoOptionToggle.h>

#include <shell/theme/AppStyle.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace onboarding {

namespace {

// Items have a fixed colour here, while merchant, date and amount take theirs from
// review::candidateKindColour().
const QColor kItemsColour{0x60, 0x7D, 0x8B};

// Both %1 markers are filled by the single arg() call, so the normal and the focused border share
// one colour.
QString colouredFieldStyle(const QColor &colour)
{
    return QStringLiteral("QLineEdit { border: 2px solid %1; border-radius: 6px; padding: 6px; }"
                          "QLineEdit:focus { border: 3px solid %1; }")
        .arg(colour.name());
}

// Starts hidden; showText() makes it visible once there is a message.
QLabel *errorText(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setWordWrap(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, shell::appTheme().error);
    label->setPalette(palette);
    label->hide();
    return label;
}

// Visibility depends on whether a message is present, so passing an empty optional both clears and
// hides the label.
void showText(QLabel *label, const std::optional<QString> &text)
{
    label->setText(text.value_or(QString()));
    label->setVisible(text.has_value());
}

QVBoxLayout *column(QWidget *widget, int spacing = 6)
{
    auto *layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

QString money(double value)
{
    return QStringLiteral("$") + QString::number(value, 'f', 2);
}

} // namespace

// Builds the sections from top to bottom, each as a box that card() wraps in a panel. The closing
// refresh() calls the shown source, so the source must be ready to answer while the view is still
// being constructed.
DemoPracticeFormView::DemoPracticeFormView(ShownSource shown, QWidget *parent)
    : QWidget(parent), m_shown(std::move(shown))
{
    setObjectName(QStringLiteral("demoPracticeForm"));
    auto *page = column(this, 12);
    const shell::AppTheme &theme = shell::appTheme();

    // 1. Entry type.
    {
        auto *box = new QWidget;
        auto *layout = column(box);
        // The toggle carries the entry type as an int inside a QVariant, and the callback casts it
        // back. The callback emits the choice without storing it; refresh() later sets the toggle
        // to whatever type the source reports.
        m_typeToggle = new shell::TwoOptionToggle(
            {QStringLiteral("Expense"), QVariant::fromValue(static_cast<int>(DemoReceiptType::expense)),
             shell::makeIcon(shell::IconShape::ArrowUp, theme.primary)},
            {QStringLiteral("Income"), QVariant::fromValue(static_cast<int>(DemoReceiptType::income)),
             shell::makeIcon(shell::IconShape::ArrowDown, theme.primary)},
            QVariant::fromValue(static_cast<int>(DemoReceiptType::expense)),
            [this](const QVariant &value) {
                emit typeChosen(static_cast<DemoReceiptType>(value.toInt()));
            },
            box);
        m_typeToggle->setObjectName(QStringLiteral("demoTypeToggle"));
        layout->addWidget(m_typeToggle);
        page->addWidget(card(box, this));
    }
    // 2. Merchant.
    {
        auto *box = new QWidget;
        auto *layout = column(box);
        m_merchant = field(layout, QStringLiteral("Merchant"),
                           review::candidateKindColour(intake::OcrCandidateKind::merchant), {});
        m_merchant->setObjectName(QStringLiteral("demoMerchant"));
        // The slots in m_errorLabels and m_sections run merchant 0, date 1, items 2, category 3,
        // amount 4. section() and errorLabel() index them with the Section value, so that enum
        // must keep the same numbering.
        m_errorLabels[0] = errorText(box);
        layout->addWidget(m_errorLabels[0]);
        m_sections[0] = card(box, this);
        page->addWidget(m_sections[0]);
    }
    // 3. Date.
    {
        auto *box = new QWidget;
        auto *layout = column(box);
        m_date = field(layout, QStringLiteral("Date"),
                       review::candidateKindColour(intake::OcrCandidateKind::date),
                       QStringLiteral("e.g. 15/3/2026"));
        m_date->setObjectName(QStringLiteral("demoDate"));
        m_errorLabels[1] = errorText(box);
        layout->addWidget(m_errorLabels[1]);
        m_dateChips = new QWidget(box);
        m_dateChips->setObjectName(QStringLiteral("demoDateChips"));
        // The layout attaches itself to the row widget, and refreshChips() reaches it through
        // row->layout() when it adds chips.
        new review::FlowLayout(m_dateChips);
        layout->addWidget(m_dateChips);
        m_sections[1] = card(box, this);
        page->addWidget(m_sections[1]);
    }
    // 4. Items.
    {
        auto *box = new QWidget;
        auto *layout = column(box);
        m_items = field(layout, QStringLiteral("Items (comma separated)"), kItemsColour,
                        QStringLiteral("e.g. Hay, Dog Food"));
        m_items->setObjectName(QStringLiteral("demoItems"));
        m_errorLabels[2] = errorText(box);
        layout->addWidget(m_errorLabels[2]);
        m_itemChips = new QWidget(box);
        m_itemChips->setObjectName(QStringLiteral("demoItemChips"));
        new review::FlowLayout(m_itemChips);
        layout->addWidget(m_itemChips);
        m_sections[2] = card(box, this);
        page->addWidget(m_sections[2]);
    }
    // 5. Category, for an expense.
    {
        auto *box = new QWidget;
        auto *layout = column(box, 0);
        m_categoryTitle = shell::requiredFieldLabel(QStringLiteral("Category *"), std::nullopt, box);
        layout->addWidget(m_categoryTitle);
        layout->addSpacing(4);
        m_categoryChips = new QWidget(box);
        m_categoryChips->setObjectName(QStringLiteral("demoCategoryChips"));
        new review::FlowLayout(m_categoryChips);
        layout->addWidget(m_categoryChips);
        m_errorLabels[3] = errorText(box);
        layout->addWidget(m_errorLabels[3]);
        m_sections[3] = card(box, this);
        page->addWidget(m_sections[3]);
    }
    // 6. Amount.
    {
        auto *box = new QWidget;
        auto *layout = column(box);
        const QColor green = review::candidateKindColour(intake::OcrCandidateKind::price);
        m_amountLabel = new QLabel(demoAmountLabel(DemoReceiptType::expense), box);
        m_amountLabel->setStyleSheet(QStringLiteral("color: %1;").arg(green.name()));
        layout->addWidget(m_amountLabel);
        // This row is built by hand because of the "$" in front of the input. It therefore repeats
        // what field() does, including the fieldColour property that showErrors() reads.
        auto *row = new QHBoxLayout;
        row->setSpacing(6);
        row->addWidget(new QLabel(QStringLiteral("$"), box));
        m_amount = new QLineEdit(box);
        m_amount->setObjectName(QStringLiteral("demoAmount"));
        m_amount->setStyleSheet(colouredFieldStyle(green));
        m_amount->setProperty("fieldColour", green);
        m_amount->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        row->addWidget(m_amount, 1);
        layout->addLayout(row);
        m_errorLabels[4] = errorText(box);
        layout->addWidget(m_errorLabels[4]);
        m_priceChips = new QWidget(box);
        m_priceChips->setObjectName(QStringLiteral("demoPriceChips"));
        new review::FlowLayout(m_priceChips);
        layout->addWidget(m_priceChips);
        m_sections[4] = card(box, this);
        page->addWidget(m_sections[4]);
    }
    // 7. Tax.
    {
        auto *box = new QWidget;
        auto *layout = column(box);
        m_tax = field(layout, QStringLiteral("GST value"), theme.outline, {});
        m_tax->setObjectName(QStringLiteral("demoTax"));
        m_tax->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        auto *help = new QLabel(
            QStringLiteral("Live at 10% of the price before tax — tap to type a different amount"),
            box);
        help->setWordWrap(true);
        layout->addWidget(help);
        // Tax has no Section value, so its message label is kept apart from the m_errorLabels
        // slots.
        m_taxError = errorText(box);
        layout->addWidget(m_taxError);
        m_breakdown = new QWidget(box);
        auto *lines = column(m_breakdown, 2);
        // Creates the three labels in display order and stores each through the address of its
        // member.
        for (QLabel **line : {&m_beforeTax, &m_afterTax, &m_taxLine}) {
            *line = new QLabel(m_breakdown);
            (*line)->setFont(shell::fontWithWeight((*line)->font(), 700));
            lines->addWidget(*line);
        }
        layout->addWidget(m_breakdown);
        page->addWidget(card(box, this));
    }
    // 8. Notes.
    {
        auto *box = new QWidget;
        auto *layout = column(box);
        m_notes = field(layout, QStringLiteral("Notes"), theme.outline, QStringLiteral("Optional"));
        m_notes->setObjectName(QStringLiteral("demoNotes"));
        page->addWidget(card(box, this));
    }
    // 9. Summary.
    {
        auto *box = new QWidget;
        auto *layout = column(box, 0);
        layout->setContentsMargins(4, 4, 4, 4);
        auto *title = new QLabel(QStringLiteral("Summary"), box);
        title->setFont(shell::fontWithWeight(title->font(), 700, 1.1));
        layout->addWidget(title);
        layout->addSpacing(8);
        m_summaryHolder = new QWidget(box);
        column(m_summaryHolder, 0);
        layout->addWidget(m_summaryHolder);
        page->addWidget(card(box, this));
    }
    // 10. Save.
    page->addSpacing(16 - 12);
    m_save = new QPushButton(shell::makeIcon(shell::IconShape::Plus, theme.onPrimary, 18),
                             QStringLiteral("Save Receipt"), this);
    m_save->setObjectName(QStringLiteral("demoSaveReceipt"));
    shell::setButtonKind(m_save, shell::ButtonKind::Gradient);
    m_save->setMinimumHeight(44);
    m_save->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_save, &QPushButton::clicked, this, &DemoPracticeFormView::saveRequested);
    page->addWidget(m_save);

    // textChanged also fires when a chip sets the text from code, so taps and typing both lead to
    // refresh(). It is connected last because refresh() touches widgets from nearly every section.
    // Notes are left out, as neither the chips, the breakdown nor the summary uses them.
    for (QLineEdit *edit : {m_merchant, m_date, m_items, m_amount, m_tax})
        connect(edit, &QLineEdit::textChanged, this, &DemoPracticeFormView::refresh);
    refresh();
}

// Puts the content in a padded widget and hands that to a SectionPanel. The caller gets the panel
// back, so hiding it hides the whole section.
QWidget *DemoPracticeFormView::card(QWidget *content, QWidget *parent)
{
    auto *inner = new QWidget;
    auto *layout = column(inner, 0);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(content);
    auto *panel = new shell::SectionPanel(inner, parent);
    return panel;
}

// Adds a coloured title and a matching input to the layout. The layout must already be installed
// on a widget, because that widget becomes the parent of both.
QLineEdit *DemoPracticeFormView::field(QVBoxLayout *column, const QString &label,
                                       const QColor &colour, const QString &hint)
{
    QWidget *owner = column->parentWidget();
    auto *title = new QLabel(label, owner);
    title->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name()));
    column->addWidget(title);
    auto *edit = new QLineEdit(owner);
    edit->setPlaceholderText(hint);
    edit->setStyleSheet(colouredFieldStyle(colour));
    // Remembers the normal colour so that showErrors() can restore it after the error outline.
    edit->setProperty("fieldColour", colour);
    column->addWidget(edit);
    return edit;
}

QWidget *DemoPracticeFormView::section(Section s) const
{
    return m_sections[static_cast<int>(s)];
}

QLabel *DemoPracticeFormView::errorLabel(Section s) const
{
    return m_errorLabels[static_cast<int>(s)];
}

// isHidden() tells whether the breakdown itself was switched off, even if the window is not on
// screen yet. isVisible() would be false until then.
QList<QLabel *> DemoPracticeFormView::breakdownLines() const
{
    if (m_breakdown->isHidden())
        return {};
    return {m_beforeTax, m_afterTax, m_taxLine};
}

// Returns the chips of a section, or an empty list when its row is hidden. The merchant section
// has no chips.
QList<shell::SelectableChip *> DemoPracticeFormView::chips(Section s) const
{
    QWidget *row = nullptr;
    switch (s) {
    case Section::date:
        row = m_dateChips;
        break;
    case Section::items:
        row = m_itemChips;
        break;
    case Section::category:
        row = m_categoryChips;
        break;
    case Section::amount:
        row = m_priceChips;
        break;
    case Section::merchant:
        return {};
    }
    if (row->isHidden())
        return {};
    return row->findChildren<shell::SelectableChip *>(Qt::FindDirectChildrenOnly);
}

// Makes a row show the given labels, with labels and values running parallel: chip i displays
// labels[i] and passes on values[i]. Both lists must have the same length. An empty list hides the
// row.
void DemoPracticeFormView::refreshChips(QWidget *row, const QStringList &labels,
                                        const QStringList &values,
                                        const std::function<bool(const QString &)> &selected,
                                        const std::function<void(const QString &, bool)> &choose)
{
    QList<shell::SelectableChip *> chips =
        row->findChildren<shell::SelectableChip *>(Qt::FindDirectChildrenOnly);
    // Chips are kept when the labels have not changed. A tap that edits a field comes back here
    // through textChanged while the chip is still handling it, and rebuilding the row every time
    // would delete that chip in the middle of its own callback.
    bool same = chips.size() == labels.size();
    for (qsizetype i = 0; same && i < chips.size(); ++i)
        same = chips[i]->label() == labels[i];
    if (!same) {
        qDeleteAll(chips);
        chips.clear();
        for (const QString &label : labels) {
            auto *chip = new shell::SelectableChip(label, false, {}, row);
            row->layout()->addWidget(chip);
            chips.append(chip);
        }
    }
    for (qsizetype i = 0; i < chips.size(); ++i) {
        const QString value = values[i];
        chips[i]->setSelected(selected(value));
        // Both choose and value are captured by copy, because the callback runs long after this
        // call has returned.
        chips[i]->setOnChanged([choose, value](bool on) { choose(value, on); });
    }
    row->setVisible(!labels.isEmpty());
}

// Brings everything that depends on the fields or on the shown state up to date. It runs on each
// text change, and it has to run after the type, category or chip lists change in the source for
// that change to appear.
void DemoPracticeFormView::refresh()
{
    const Shown shown = m_shown ? m_shown() : Shown{};
    const bool expense = shown.type == DemoReceiptType::expense;
    m_typeToggle->setValue(QVariant::fromValue(static_cast<int>(shown.type)));

    // A chip is selected when the trimmed text equals its value, so typing the same date selects
    // it as well. A tap replaces the whole text.
    refreshChips(m_dateChips, shown.dateChips, shown.dateChips,
                 [this](const QString &v) { return m_date->text().trimmed() == v; },
                 [this](const QString &v, bool) { m_date->setText(v); });

    // Each tap adds or removes one item. With "Hay, Dog Food", tapping Hay leaves "Dog Food", and
    // tapping it again gives "Dog Food, Hay". Writing the list back also tidies spaces and empty
    // pieces.
    refreshChips(m_itemChips, shown.itemChips, shown.itemChips,
                 [this](const QString &v) { return demoItemsList(m_items->text()).contains(v); },
                 [this](const QString &v, bool) {
                     QStringList items = demoItemsList(m_items->text());
                     if (items.contains(v))
                         items.removeAt(items.indexOf(v));
                     else
                         items.append(v);
                     m_items->setText(items.join(QStringLiteral(", ")));
                 });

    m_sections[3]->setVisible(expense);
    // With no category chosen the optional is empty and equals none of the names, so no chip is
    // selected. A tap just emits the choice.
    refreshChips(m_categoryChips, exampleCategories, exampleCategories,
                 [category = shown.category](const QString &v) { return category == v; },
                 [this](const QString &v, bool) { emit categoryChosen(v); });

    m_amountLabel->setText(demoAmountLabel(shown.type));
    // The "$" belongs to the label alone. The chip writes the bare value into the field, since
    // parseDemoAmount() does not read a currency sign.
    QStringList priceLabels;
    for (const QString &value : shown.priceChips)
        priceLabels.append(QStringLiteral("$") + value);
    refreshChips(m_priceChips, priceLabels, shown.priceChips,
                 [this](const QString &v) { return m_amount->text().trimmed() == v; },
                 [this](const QString &v, bool) { m_amount->setText(v); });

    // Blank or unreadable text counts as 0. The tax is the number in its field, not one worked out
    // from the amount: 110 with a tax of 10 shows 100.00 before tax and 110.00 after.
    const double amount = parseDemoAmount(m_amount->text()).value_or(0);
    const double tax = parseDemoAmount(m_tax->text()).value_or(0);
    m_breakdown->setVisible(expense);
    m_beforeTax->setText(QStringLiteral("Price (before tax): ") + money(amount - tax));
    m_afterTax->setText(QStringLiteral("Price (after tax): ") + money(amount));
    m_taxLine->setText(QStringLiteral("GST") + QStringLiteral(" Price: ") + money(tax));

    refreshSummary();
}

// Builds the summary table anew from the current text and replaces the old one. The old table can
// be deleted at once because it is not what triggers a refresh; the inputs are.
void DemoPracticeFormView::refreshSummary()
{
    const Shown shown = m_shown ? m_shown() : Shown{};
    delete m_summaryTable;
    m_summaryTable = review::buildSummaryTable(summaryOf(values(shown.type, shown.category)));
    m_summaryTable->setParent(m_summaryHolder);
    m_summaryHolder->layout()->addWidget(m_summaryTable);
}

// Turns the form text into the structure the summary table is built from. It accepts an unfinished
// form: the date stays as typed apart from trimming, and an unreadable amount becomes 0. Total and
// net are both the typed amount, as the tax field is not used here.
review::PendingSave DemoPracticeFormView::summaryOf(const DemoFormValues &values)
{
    review::PendingSave pending;
    pending.merchant = values.merchant.trimmed();
    pending.date = values.date.trimmed();
    pending.total = parseDemoAmount(values.amount).value_or(0);
    pending.netAmount = pending.total;
    pending.items = demoItemsList(values.items);
    // An income entry leaves the category unset, even if one is still chosen in the shown state.
    if (values.type == DemoReceiptType::expense)
        pending.categories = values.category;
    pending.singleCategory = true;
    pending.currencySymbol = QStringLiteral("$");
    return pending;
}

// Collects the raw text without trimming, which is left to the functions that read it. Type and
// category are passed in because the view does not store them.
DemoFormValues DemoPracticeFormView::values(DemoReceiptType type,
                                            std::optional<QString> category) const
{
    DemoFormValues v;
    v.type = type;
    v.merchant = m_merchant->text();
    v.date = m_date->text();
    v.items = m_items->text();
    v.amount = m_amount->text();
    v.tax = m_tax->text();
    v.notes = m_notes->text();
    v.category = std::move(category);
    return v;
}

// Shows exactly the given set of messages: fields without one have their label hidden and their
// normal outline restored, so an empty DemoFormErrors clears the form.
void DemoPracticeFormView::showErrors(const DemoFormErrors &errors)
{
    // Kept so that clearCategoryError() can show the same set again without the category message.
    m_errors = errors;
    showText(m_errorLabels[0], errors.merchant);
    showText(m_errorLabels[1], errors.date);
    showText(m_errorLabels[2], errors.items);
    showText(m_errorLabels[3], errors.category);
    showText(m_errorLabels[4], errors.amount);
    showText(m_taxError, errors.tax);
    const shell::AppTheme &theme = shell::appTheme();
    // A field with a message is outlined in the error colour until the next check.
    const std::pair<QLineEdit *, bool> outlined[] = {
        {m_merchant, errors.merchant.has_value()}, {m_date, errors.date.has_value()},
        {m_items, errors.items.has_value()},       {m_amount, errors.amount.has_value()},
        {m_tax, errors.tax.has_value()}};
    for (const auto &[field, wrong] : outlined)
        field->setStyleSheet(
            colouredFieldStyle(wrong ? theme.error : field->property("fieldColour").value<QColor>()));
    // The category has chips instead of an input to outline, so its title takes the error colour.
    QPalette palette = m_categoryTitle->palette();
    palette.setColor(QPalette::WindowText, errors.category ? theme.error : theme.onSurface);
    m_categoryTitle->setPalette(palette);
}

// Removes the category message and leaves the others as they were. It works on the stored result
// and does not check the fields again.
void DemoPracticeFormView::clearCategoryError()
{
    DemoFormErrors errors = m_errors;
    errors.category.reset();
    showErrors(errors);
}

} // namespace onboarding

/*
 * Keeps the logic of the receipt form between the controllers' texts and the widgets: automatic
 * tax, rows for deductions and categories, delayed lookups, and the data a host hands in. start()
 * connects the listeners, fills in the host's data and queues a first tax calculation. After that,
 * changes end in rebuild(), which emits rebuildRequested or, within a batch, notes it for later. A
 * typed tax switches the automatic one off until, for instance, the type changes. Rows belong to
 * the model and are taken off their lists before they are deleted.
 */
#include "review/form/ReceiptFormModel.h"

#include "ReceiptFormParts.h"
#include "review/form/ReceiptFormRules.h"

#include <shell/TextForms.h>

#include <QSet>

namespace review {

using shell::ReceiptType;
using shell::textforms::moneyText;

using namespace formparts;

QString sectionLabel(FormSection section, ReceiptType type)
{
    // There is no default branch, so a compiler can point out a section added without a label; the
    // empty text at the end is for values outside the list. Just the amount's label depends on the
    // type.
    switch (section) {
    case FormSection::merchant:
        return QStringLiteral("Merchant");
    case FormSection::date:
        return QStringLiteral("Date");
    case FormSection::items:
        return QStringLiteral("Items");
    case FormSection::splits:
        return QStringLiteral("Multi Category splits");
    case FormSection::total:
        return type == ReceiptType::income ? QStringLiteral("Income amount")
                                           : QStringLiteral("Total price");
    case FormSection::deductions:
        return QStringLiteral("Deduction amount");
    case FormSection::quantity:
        return QStringLiteral("Quantity");
    case FormSection::category:
        return QStringLiteral("Category");
    case FormSection::expenseItems:
        return QStringLiteral("Items for expenses");
    case FormSection::expenseCategories:
        return QStringLiteral("Add Expense categories");
    case FormSection::expenseQuantity:
        return QStringLiteral("Quantity for expenses");
    }
    return {};
}

ReceiptFormModel::ReceiptFormModel(ReceiptFormInputs inputs, QObject *parent)
    : QObject(parent), m_inputs(std::move(inputs)), m_controllers(m_inputs.controllers),
      m_expenseItems(new FormText(this)), m_expenseTax(new FormText(this))
{
    // Each change restarts its timer, so a lookup goes out once typing has paused for the
    // interval, not for each letter.
    m_merchantTimer.setSingleShot(true);
    m_merchantTimer.setInterval(m_inputs.timings.lookupDebounceMs);
    m_itemsTimer.setSingleShot(true);
    m_itemsTimer.setInterval(m_inputs.timings.lookupDebounceMs);
    connect(&m_merchantTimer, &QTimer::timeout, this, &ReceiptFormModel::fireMerchantTimer);
    connect(&m_itemsTimer, &QTimer::timeout, this, &ReceiptFormModel::fireItemsTimer);
    // There is at least one expense line from here on: fillFromHost() and clearExpensePart() take
    // first() without asking.
    m_expenseLines.append(new ReceiptFormLineControllers(0, this));
}

// Listeners connected with this model as context go with it; the timers are members.
ReceiptFormModel::~ReceiptFormModel() = default;

bool ReceiptFormModel::isExpense() const
{
    return m_controllers && m_controllers->type() == ReceiptType::expense;
}

void ReceiptFormModel::start()
{
    if (m_started || !m_controllers || m_controllers->isDisposed())
        return;
    // A second call would connect each listener again and run the lookups twice, so the flag goes
    // up first.
    m_started = true;
    ReceiptFormControllers *c = m_controllers;
    // 1. The merchant as the form found it.
    m_startingMerchant = c->merchant()->text().trimmed();
    // Recorded as looked up already, because the lookup for it is made directly below. Adding a
    // space to the name later starts the timer but no second lookup, as both sides are trimmed.
    m_lastLookedUpMerchant = m_startingMerchant;
    // 2. The total: refresh, and the automatic tax.
    connect(c->total(), &FormText::changed, this, &ReceiptFormModel::totalOrDeductionChanged);
    // 3. The tax: typed by the user unless the automatic tax wrote it.
    connect(c->tax(), &FormText::changed, this, [this] {
        if (m_taxGuard || !m_controllers)
            return;
        m_controllers->setTaxEdited(true);
        rebuild();
    });
    // 4. The same for the tax of an income's expenses.
    connect(m_expenseTax, &FormText::changed, this, [this] {
        if (m_expenseTaxGuard)
            return;
        m_expenseTaxEdited = true;
        rebuild();
    });
    // 5 and 15 run after the first frame (afterFirstFrame). 6 is normaliseDateField.
    // 7. The merchant lookup, 400 ms after the last change.
    connect(c->merchant(), &FormText::changed, this, [this] { m_merchantTimer.start(); });
    // 8. A merchant already there is looked up at once.
    if (!m_startingMerchant.isEmpty()) {
        if (m_inputs.hooks.merchantDefaultsLookup)
            m_inputs.hooks.merchantDefaultsLookup(m_startingMerchant);
        rebuild();
    }
    // 9. The items: the category lookup and the items-changed callback after they settle.
    connect(c->items(), &FormText::changed, this, [this] {
        m_itemsTimer.start();
        rebuild();
    });
    // 10, 11.
    if (m_inputs.hooks.categoryLookup)
        m_inputs.hooks.categoryLookup();
    rebuild();
    if (m_inputs.hooks.itemsChanged)
        m_inputs.hooks.itemsChanged(itemsList());
    // 12, 13.
    connect(c, &ReceiptFormControllers::typeChanged, this, &ReceiptFormModel::onTypeChanged);
    connect(c, &ReceiptFormControllers::categoryChanged, this, [this] { rebuild(); });
    connect(c, &ReceiptFormControllers::trackQuantityChanged, this, [this] { rebuild(); });
    connect(c, &ReceiptFormControllers::quantityLinesChanged, this, [this] { rebuild(); });
    connect(c->merchant(), &FormText::changed, this, [this] { rebuild(); });
    connect(c->date(), &FormText::changed, this, [this] { rebuild(); });
    // 14.
    fillFromHost();
    // 5, 15: queued, so they run after the widget's first paint and never after the model.
    QMetaObject::invokeMethod(this, &ReceiptFormModel::afterFirstFrame, Qt::QueuedConnection);
}

void ReceiptFormModel::rebuild()
{
    // Within a batch the request is just noted, and the method that closes the batch emits it
    // once.
    if (m_batch > 0) {
        m_rebuildPending = true;
        return;
    }
    emit rebuildRequested();
}

// The two listeners of the total and of each deduction: a refresh and the automatic tax, with
// the tax's own refresh folded into the one refresh.
void ReceiptFormModel::totalOrDeductionChanged()
{
    // For a new total, rebuild() notes one request and the tax written by recomputeTax() notes
    // another; the count then falls back to 0 and one signal goes out for both. If the tax stays
    // as it was, the first request alone still yields that signal.
    ++m_batch;
    rebuild();
    recomputeTax();
    if (--m_batch == 0 && std::exchange(m_rebuildPending, false))
        emit rebuildRequested();
}

void ReceiptFormModel::afterFirstFrame()
{
    recomputeTax();
    recomputeExpenseTax();
}

void ReceiptFormModel::fillFromHost()
{
    for (const workspace::DeductionLine &line : m_inputs.initialDeductions) {
        DeductionRow *row = new DeductionRow(m_nextDeductionId++, this);
        // The amount goes in before the listener is attached, so loading the rows does not start a
        // tax calculation for each of them.
        row->amount->setText(moneyText(line.amount)); // "NaN" for a stored non-number
        listenToDeduction(row);
        m_deductionRows.append(row);
    }

    const QList<workspace::ReceiptEntry> &linked = m_inputs.linkedExpenses;
    m_incomeHasExpenses = !linked.isEmpty();
    QStringList items;
    QStringList quantities;
    double linkedTax = 0;
    // Linked entries are merged into one set of fields. Items keep their first position and appear
    // once: "milk, bread" and then "bread, tea" become "milk, bread, tea, ". The closing comma
    // leaves the field ready for the next item.
    for (const workspace::ReceiptEntry &entry : linked) {
        for (const QString &item : entry.items)
            if (!items.contains(item))
                items.append(item);
        if (entry.quantity)
            quantities.append(*entry.quantity);
        linkedTax += entry.taxAmount;
    }
    m_expenseItems->setText(
        items.isEmpty() ? QString() : items.join(QStringLiteral(", ")) + QStringLiteral(", "));
    const QList<QPair<QString, QString>> pairs = parseQuantityText(joinNonBlank(quantities));
    if (!pairs.isEmpty()) {
        m_expenseQuantityOn = true;
        // The first pair goes into the line that exists since construction, the others into new
        // lines: three pairs end in three lines.
        for (qsizetype i = 0; i < pairs.size(); ++i) {
            ReceiptFormLineControllers *line =
                i == 0 ? m_expenseLines.first()
                       : m_expenseLines.emplace_back(
                             new ReceiptFormLineControllers(m_nextExpenseQuantityId++, this));
            line->quantity()->setText(pairs[i].first);
            line->unit()->setText(pairs[i].second);
        }
    }
    // Makes a row whose first price field is set to custom with the stored amount, so the figure
    // needs no matching price option. It counts on a new row having a price field already.
    auto customRow = [this](CategoryPriceRow::Kind kind, const QString &category, double amount) {
        auto *row = new CategoryPriceRow(kind, this);
        row->category = category;
        row->priceFields.first()->selectedOption = kCustomPriceOption;
        row->priceFields.first()->customPriceText->setText(moneyText(amount));
        return row;
    };
    // An entry without splits gives one row, otherwise each split gives its own. One plain entry
    // and one with two splits make three rows, which turns the multi-category mode on below.
    for (const workspace::ReceiptEntry &entry : linked) {
        if (entry.categorySplits.isEmpty()) {
            m_expenseRows.append(
                customRow(CategoryPriceRow::Kind::linkedExpense, entry.category, entry.amount));
            continue;
        }
        for (const workspace::CategorySplit &split : entry.categorySplits)
            m_expenseRows.append(
                customRow(CategoryPriceRow::Kind::linkedExpense, split.category, split.amount));
    }
    if (m_expenseRows.size() > 1)
        m_expensesSplit = true;
    if (!linked.isEmpty()) {
        m_expenseTax->setText(moneyText(linkedTax));
        // Marked as typed, so the automatic tax does not replace the stored sum.
        m_expenseTaxEdited = true;
    }

    for (const workspace::CategorySplit &split : m_inputs.initialSplits)
        m_splitRows.append(customRow(CategoryPriceRow::Kind::split, split.category, split.amount));
    if (!m_splitRows.isEmpty())
        m_splitMode = true;
    rebuild();
}

// Drops what the new type does not use. exchange() empties a list before its rows are deleted, so
// code that reads the list meanwhile meets no dead row. The typed mark goes too, and the tax is
// worked out anew, because an income's base leaves deductions out.
void ReceiptFormModel::onTypeChanged()
{
    if (!m_controllers)
        return;
    if (m_controllers->type() == ReceiptType::income) {
        m_controllers->setCategory(std::nullopt);
        m_categoryPickedByUser = false;
        for (DeductionRow *row : std::exchange(m_deductionRows, {}))
            delete row;
        for (CategoryPriceRow *row : std::exchange(m_splitRows, {}))
            delete row;
        m_splitMode = false;
    } else {
        clearExpensePart();
    }
    m_controllers->setTaxEdited(false);
    recomputeTax();
    rebuild();
}

void ReceiptFormModel::clearExpensePart()
{
    // The rows go first, because clearing the items text below can make the form refresh at once,
    // and that refresh must not find deleted rows.
    for (CategoryPriceRow *row : std::exchange(m_expenseRows, {}))
        delete row;
    m_incomeHasExpenses = false;
    m_expensesSplit = false;
    m_expenseItems->clear();
    m_expenseQuantityOn = false;
    while (m_expenseLines.size() > 1)
        delete m_expenseLines.takeLast();
    m_expenseLines.first()->quantity()->clear();
    m_expenseLines.first()->unit()->clear();
    m_expenseLines.first()->setCustomUnit(false);
    m_expenseTaxEdited = false;
    // Without the guard, clearing a filled text would count as typing and set the flag again that
    // was reset one line above.
    m_expenseTaxGuard = true;
    m_expenseTax->clear();
    m_expenseTaxGuard = false;
}

// ---- merchant, date, category ----

QStringList ReceiptFormModel::merchantSuggestions(const QString &typed) const
{
    QStringList matches;
    // An empty text is contained in each name, so it is stopped here rather than listing all
    // merchants.
    if (typed.isEmpty())
        return matches;
    const QString needle = typed.toLower();
    for (const QString &name : m_inputs.merchants)
        if (name.toLower().contains(needle))
            matches.append(name);
    return matches;
}

void ReceiptFormModel::chooseMerchantSuggestion(const QString &name)
{
    if (!m_controllers)
        return;
    m_controllers->merchant()->setText(name);
    // Stopped after setText(), since the change it reports starts the timer again.
    m_merchantTimer.stop();
    m_lastLookedUpMerchant = name;
    rebuild();
}

void ReceiptFormModel::submitMerchant()
{
    if (!m_controllers)
        return;
    m_merchantTimer.stop();
    m_lastLookedUpMerchant = m_controllers->merchant()->text().trimmed();
    rebuild();
}

void ReceiptFormModel::fireMerchantTimer()
{
    if (!m_controllers)
        return;
    const QString merchant = m_controllers->merchant()->text().trimmed();
    // An emptied field differs from the last name as well, so the hook is then called with an
    // empty text and has to cope with it.
    if (merchant == m_lastLookedUpMerchant)
        return;
    m_lastLookedUpMerchant = merchant;
    rebuild();
    if (m_inputs.hooks.merchantDefaultsLookup)
        m_inputs.hooks.merchantDefaultsLookup(merchant);
}

void ReceiptFormModel::fireItemsTimer()
{
    // Unlike the merchant lookup, this compares nothing: an item typed and taken back still calls
    // both hooks.
    if (m_inputs.hooks.categoryLookup)
        m_inputs.hooks.categoryLookup();
    if (m_inputs.hooks.itemsChanged)
        m_inputs.hooks.itemsChanged(itemsList());
}

void ReceiptFormModel::normaliseDateField(bool hasFocus)
{
    if (hasFocus || !m_controllers)
        return;
    if (const std::optional<QString> text =
            normalisedDateText(m_controllers->date()->text(), m_inputs.region))
        m_controllers->date()->setText(*text);
}

void ReceiptFormModel::pickCategory(const QString &category)
{
    if (!m_controllers)
        return;
    // Set before setCategory(), whose signal triggers a rebuild at once. Picking the current
    // category again sets the mark without a signal.
    m_categoryPickedByUser = true;
    m_controllers->setCategory(category);
}

// ---- deductions ----

void ReceiptFormModel::listenToDeduction(DeductionRow *row)
{
    connect(row->amount, &FormText::changed, this, &ReceiptFormModel::totalOrDeductionChanged);
}

DeductionRow *ReceiptFormModel::addDeduction(std::optional<double> amount)
{
    auto *row = new DeductionRow(m_nextDeductionId++, this);
    if (amount)
        row->amount->setText(moneyText(*amount));
    // The listener comes after the text, so setText() above does not compute a tax that still
    // lacks this row.
    listenToDeduction(row);
    m_deductionRows.append(row);
    rebuild();
    // A row added with an amount changes the base at once, as typing it would.
    if (amount)
        recomputeTax();
    return row;
}

void ReceiptFormModel::removeDeduction(DeductionRow *row)
{
    if (!m_deductionRows.removeOne(row))
        return;
    // The controllers must let go of the amount before its row is deleted.
    if (m_controllers)
        m_controllers->clearActivePriceField(row->amount);
    delete row;
    rebuild();
    recomputeTax();
}

// ---- category rows ----

void ReceiptFormModel::setSplitMode(bool on)
{
    // Switching off keeps the rows, so switching on again brings them back. The tax base moves
    // between the total and the sum of the rows, so a typed tax gives way to a calculated one.
    m_splitMode = on;
    if (on)
        while (m_splitRows.size() < 2)
            m_splitRows.append(new CategoryPriceRow(CategoryPriceRow::Kind::split, this));
    if (m_controllers)
        m_controllers->setTaxEdited(false);
    rebuild();
    recomputeTax();
}

CategoryPriceRow *ReceiptFormModel::addSplitRow()
{
    auto *row = new CategoryPriceRow(CategoryPriceRow::Kind::split, this);
    m_splitRows.append(row);
    rebuild();
    recomputeTax();
    return row;
}

void ReceiptFormModel::removeSplitRow(CategoryPriceRow *row)
{
    if (!m_splitRows.removeOne(row))
        return;
    delete row;
    rebuild();
    recomputeTax();
}

double ReceiptFormModel::splitTotal() const
{
    double sum = 0;
    for (const CategoryPriceRow *row : m_splitRows)
        sum += row->total();
    return sum;
}

void ReceiptFormModel::setRowCategory(CategoryPriceRow *row, std::optional<QString> category)
{
    row->category = std::move(category);
    rebuild();
}

void ReceiptFormModel::categoryRowChanged(CategoryPriceRow *row)
{
    rebuild();
    // Split rows feed the receipt's own tax, linked expense rows the separate tax of an income's
    // expenses.
    if (row->kind() == CategoryPriceRow::Kind::split)
        recomputeTax();
    else
        recomputeExpenseTax();
}

ReceiptPriceField *ReceiptFormModel::addPriceField(CategoryPriceRow *row)
{
    auto *field = new ReceiptPriceField(row);
    row->priceFields.append(field);
    categoryRowChanged(row);
    return field;
}

void ReceiptFormModel::removePriceField(CategoryPriceRow *row, ReceiptPriceField *field)
{
    if (row->priceFields.size() < 2 || !row->priceFields.removeOne(field))
        return;
    if (m_controllers)
        m_controllers->clearActivePriceField(field->customPriceText);
    delete field;
    categoryRowChanged(row);
}

void ReceiptFormModel::choosePriceOption(CategoryPriceRow *row, ReceiptPriceField *field,
                                         QString option)
{
    field->selectedOption = std::move(option);
    categoryRowChanged(row);
}

void ReceiptFormModel::customPriceEdited(CategoryPriceRow *row)
{
    categoryRowChanged(row);
}

// ---- an income's expenses ----

void ReceiptFormModel::setIncomeHasExpenses(bool on)
{
    m_incomeHasExpenses = on;
    // One row has to exist, since single-category mode works on the first row. Switching off keeps
    // the rows.
    if (on && m_expenseRows.isEmpty())
        m_expenseRows.append(new CategoryPriceRow(CategoryPriceRow::Kind::linkedExpense, this));
    rebuild();
    recomputeExpenseTax();
}

void ReceiptFormModel::setExpensesSplit(bool on)
{
    m_expensesSplit = on;
    if (on)
        while (m_expenseRows.size() < 2)
            m_expenseRows.append(new CategoryPriceRow(CategoryPriceRow::Kind::linkedExpense, this));
    m_expenseTaxEdited = false;
    rebuild();
    recomputeExpenseTax();
}

QList<CategoryPriceRow *> ReceiptFormModel::activeExpenseRows() const
{
    // Rows beyond the first wait unused in single-category mode. With rows of 10 and 5 the total
    // is 15 when split and 10 when not. The empty test keeps first() off an empty list.
    if (m_expensesSplit || m_expenseRows.isEmpty())
        return m_expenseRows;
    return {m_expenseRows.first()};
}

CategoryPriceRow *ReceiptFormModel::addExpenseRow()
{
    auto *row = new CategoryPriceRow(CategoryPriceRow::Kind::linkedExpense, this);
    m_expenseRows.append(row);
    rebuild();
    recomputeExpenseTax();
    return row;
}

void ReceiptFormModel::removeExpenseRow(CategoryPriceRow *row)
{
    if (!m_expenseRows.removeOne(row))
        return;
    delete row;
    rebuild();
    recomputeExpenseTax();
}

double ReceiptFormModel::expenseTotal() const
{
    double sum = 0;
    for (const CategoryPriceRow *row : activeExpenseRows())
        sum += row->total();
    return sum;
}

void ReceiptFormModel::setExpenseQuantityOn(bool on)
{
    m_expenseQuantityOn = on;
    rebuild();
}

ReceiptFormLineControllers *ReceiptFormModel::addExpenseQuantityLine()
{
    auto *line = new ReceiptFormLineControllers(m_nextExpenseQuantityId++, this);
    m_expenseLines.append(line);
    rebuild();
    return line;
}

void ReceiptFormModel::removeExpenseQuantityLine(ReceiptFormLineControllers *line)
{
    if (m_expenseLines.size() < 2 || !m_expenseLines.removeOne(line))
        return;
    delete line;
    rebuild();
}

// ---- quantity lines ----

void ReceiptFormModel::addQuantityLine()
{
    // No rebuild is requested here: the quantityLinesChanged signal brings it about.
    if (m_controllers)
        m_controllers->addQuantityLine();
}

void ReceiptFormModel::removeQuantityLine(ReceiptFormLineControllers *line)
{
    if (m_controllers)
        m_controllers->removeQuantityLine(line);
}

void ReceiptFormModel::setLineUnitChoice(ReceiptFormLineControllers *line, const QString &choice)
{
    if (choice == kCustomUnitChoice) {
        // The unit is cleared so that a custom one starts from an empty text. The model does not
        // listen to the lines themselves, hence the explicit rebuild at the end.
        line->setCustomUnit(true);
        line->unit()->clear();
    } else {
        line->setCustomUnit(false);
        line->unit()->setText(choice);
    }
    rebuild();
}

QString ReceiptFormModel::shownUnitChoice(const ReceiptFormLineControllers *line) const
{
    if (line->customUnit())
        return kCustomUnitChoice;
    const QString unit = line->unit()->text().trimmed();
    if (unit.isEmpty())
        return {};
    // A stored unit that is not on the list, say "crate", shows as custom even though the custom
    // mark was never set.
    return m_inputs.units.contains(unit) ? unit : kCustomUnitChoice;
}

// ---- tax ----

void ReceiptFormModel::writeTax(FormText *target, bool &guard, const QString &text)
{
    // The guard spans setText() because the listeners run inside it; otherwise they would take the
    // change for typing and stop the automatic tax. Comparing first spares a rebuild when the text
    // is the same. m_taxWrites counts changes of the receipt's own tax, not of the expense tax.
    guard = true;
    const bool changed = target->text() != text;
    target->setText(text);
    guard = false;
    if (!changed)
        return;
    if (target != m_expenseTax)
        ++m_taxWrites;
    rebuild(); // the price summary reads the tax
}

// Fills the tax from the amounts unless the user typed one. A region without a tax name, or none
// at all, leaves the field untouched.
void ReceiptFormModel::recomputeTax()
{
    if (!m_controllers || m_controllers->isDisposed() || m_controllers->taxEdited())
        return;
    const std::optional<shell::RegionConfig> &region = m_inputs.region;
    if (!region || region->taxName.isEmpty())
        return;
    double base = 0;
    if (m_splitMode && isExpense()) {
        // A split expense is taxed on the sum of its rows; the total field and the deductions play
        // no part.
        base = splitTotal();
    } else {
        const std::optional<double> total =
            parseMoneyText(m_controllers->total()->text().trimmed());
        // A total that cannot be read blanks the tax instead of leaving one from an earlier
        // amount.
        if (!total) {
            writeTax(m_controllers->tax(), m_taxGuard, QString());
            return;
        }
        base = *total;
        // For an expense, a total of 100 with deductions of 20 and 5 gives a base of 75. An income
        // keeps its full amount.
        if (isExpense())
            for (const DeductionRow *row : m_deductionRows)
                base -= moneyValueOr0(row->amount->text().trimmed());
    }
    writeTax(m_controllers->tax(), m_taxGuard, moneyText(taxOfAmount(*region, base)));
}

// Works like recomputeTax() but has no blank case: without rows the sum is 0, and the tax on 0 is
// written.
void ReceiptFormModel::recomputeExpenseTax()
{
    if (m_expenseTaxEdited)
        return;
    const std::optional<shell::RegionConfig> &region = m_inputs.region;
    if (!region || region->taxName.isEmpty())
        return;
    writeTax(m_expenseTax, m_expenseTaxGuard, moneyText(taxOfAmount(*region, expenseTotal())));
}

} // namespace review

#include "review/form/ReceiptFormModel.h"

#include "review/form/ReceiptFormRules.h"

#include <shell/TextForms.h>

#include <QSet>

namespace review {

using shell::ReceiptType;
using shell::textforms::moneyText;

namespace {

const QString kCustomUnitChoice = QStringLiteral("Custom...");

bool hasQuantityAndUnit(const QList<ReceiptFormLineControllers *> &lines)
{
    for (const ReceiptFormLineControllers *line : lines)
        if (!line->quantity()->text().trimmed().isEmpty() &&
            !line->unit()->text().trimmed().isEmpty())
            return true;
    return false;
}

bool rowsIncomplete(const QList<CategoryPriceRow *> &rows)
{
    if (rows.isEmpty())
        return true;
    for (const CategoryPriceRow *row : rows)
        if (!row->category || row->total() <= 0)
            return true;
    return false;
}

} // namespace

QString sectionLabel(FormSection section, ReceiptType type)
{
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
    m_merchantTimer.setSingleShot(true);
    m_merchantTimer.setInterval(m_inputs.timings.lookupDebounceMs);
    m_itemsTimer.setSingleShot(true);
    m_itemsTimer.setInterval(m_inputs.timings.lookupDebounceMs);
    connect(&m_merchantTimer, &QTimer::timeout, this, &ReceiptFormModel::fireMerchantTimer);
    connect(&m_itemsTimer, &QTimer::timeout, this, &ReceiptFormModel::fireItemsTimer);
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
    m_started = true;
    ReceiptFormControllers *c = m_controllers;
    // 1. The merchant as the form found it.
    m_startingMerchant = c->merchant()->text().trimmed();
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
        row->amount->setText(moneyText(line.amount)); // "NaN" for a stored non-number
        listenToDeduction(row);
        m_deductionRows.append(row);
    }

    const QList<workspace::ReceiptEntry> &linked = m_inputs.linkedExpenses;
    m_incomeHasExpenses = !linked.isEmpty();
    QStringList items;
    QStringList quantities;
    double linkedTax = 0;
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
        for (qsizetype i = 0; i < pairs.size(); ++i) {
            ReceiptFormLineControllers *line =
                i == 0 ? m_expenseLines.first()
                       : m_expenseLines.emplace_back(
                             new ReceiptFormLineControllers(m_nextExpenseQuantityId++, this));
            line->quantity()->setText(pairs[i].first);
            line->unit()->setText(pairs[i].second);
        }
    }
    auto customRow = [this](CategoryPriceRow::Kind kind, const QString &category, double amount) {
        auto *row = new CategoryPriceRow(kind, this);
        row->category = category;
        row->priceFields.first()->selectedOption = kCustomPriceOption;
        row->priceFields.first()->customPriceText->setText(moneyText(amount));
        return row;
    };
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
        m_expenseTaxEdited = true;
    }

    for (const workspace::CategorySplit &split : m_inputs.initialSplits)
        m_splitRows.append(customRow(CategoryPriceRow::Kind::split, split.category, split.amount));
    if (!m_splitRows.isEmpty())
        m_splitMode = true;
    rebuild();
}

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
    m_expenseTaxGuard = true;
    m_expenseTax->clear();
    m_expenseTaxGuard = false;
}

// ---- merchant, date, category ----

QStringList ReceiptFormModel::merchantSuggestions(const QString &typed) const
{
    QStringList matches;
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
    if (merchant == m_lastLookedUpMerchant)
        return;
    m_lastLookedUpMerchant = merchant;
    rebuild();
    if (m_inputs.hooks.merchantDefaultsLookup)
        m_inputs.hooks.merchantDefaultsLookup(merchant);
}

void ReceiptFormModel::fireItemsTimer()
{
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
    if (m_controllers)
        m_controllers->clearActivePriceField(row->amount);
    delete row;
    rebuild();
    recomputeTax();
}

// ---- category rows ----

void ReceiptFormModel::setSplitMode(bool on)
{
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
    return m_inputs.units.contains(unit) ? unit : kCustomUnitChoice;
}

// ---- tax ----

void ReceiptFormModel::writeTax(FormText *target, bool &guard, const QString &text)
{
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

void ReceiptFormModel::recomputeTax()
{
    if (!m_controllers || m_controllers->isDisposed() || m_controllers->taxEdited())
        return;
    const std::optional<shell::RegionConfig> &region = m_inputs.region;
    if (!region || region->taxName.isEmpty())
        return;
    double base = 0;
    if (m_splitMode && isExpense()) {
        base = splitTotal();
    } else {
        const std::optional<double> total =
            parseMoneyText(m_controllers->total()->text().trimmed());
        if (!total) {
            writeTax(m_controllers->tax(), m_taxGuard, QString());
            return;
        }
        base = *total;
        if (isExpense())
            for (const DeductionRow *row : m_deductionRows)
                base -= moneyValueOr0(row->amount->text().trimmed());
    }
    writeTax(m_controllers->tax(), m_taxGuard, moneyText(taxOfAmount(*region, base)));
}

void ReceiptFormModel::recomputeExpenseTax()
{
    if (m_expenseTaxEdited)
        return;
    const std::optional<shell::RegionConfig> &region = m_inputs.region;
    if (!region || region->taxName.isEmpty())
        return;
    writeTax(m_expenseTax, m_expenseTaxGuard, moneyText(taxOfAmount(*region, expenseTotal())));
}

// ---- what the save flow reads ----

QStringList ReceiptFormModel::itemsList() const
{
    return m_controllers ? review::itemsList(m_controllers->items()->text()) : QStringList();
}

QList<QPair<QString, QString>>
ReceiptFormModel::quantityPairs(const QList<ReceiptFormLineControllers *> &lines)
{
    QList<QPair<QString, QString>> pairs;
    for (const ReceiptFormLineControllers *line : lines)
        pairs.append({line->quantity()->text(), line->unit()->text()});
    return pairs;
}

QList<workspace::DeductionLine> ReceiptFormModel::deductionLines() const
{
    QList<workspace::DeductionLine> lines;
    for (const DeductionRow *row : m_deductionRows)
        lines.append({QString(), moneyValueOr0(row->amount->text().trimmed())});
    return lines;
}

double ReceiptFormModel::netAmount() const
{
    double net = m_controllers ? moneyValueOr0(m_controllers->total()->text().trimmed()) : 0;
    for (const workspace::DeductionLine &line : deductionLines())
        net -= line.amount;
    return net;
}

QString ReceiptFormModel::currencySymbol() const
{
    return currencySymbolOf(m_inputs.region);
}

PendingSave ReceiptFormModel::pendingSave() const
{
    PendingSave pending;
    if (!m_controllers)
        return pending;
    const bool split = m_splitMode && isExpense();
    pending.merchant = m_controllers->merchant()->text().trimmed();
    pending.date = m_controllers->date()->text();
    pending.total = split ? splitTotal() : moneyValueOr0(m_controllers->total()->text().trimmed());
    if (!split && isExpense())
        pending.deductions = deductionLines();
    double deducted = 0;
    for (const workspace::DeductionLine &line : pending.deductions)
        deducted += line.amount;
    pending.netAmount = split ? pending.total : pending.total - deducted;
    pending.items = itemsList();
    pending.currencySymbol = currencySymbol();
    if (split) {
        QStringList names;
        for (const CategoryPriceRow *row : m_splitRows)
            if (row->category)
                names.append(*row->category);
        pending.categories = names.join(QStringLiteral(", "));
    } else if (isExpense()) {
        pending.categories = m_controllers->category();
    }
    pending.singleCategory = !split;
    return pending;
}

QList<FieldError> ReceiptFormModel::fieldErrors() const
{
    QList<FieldError> errors;
    if (!m_controllers)
        return errors;
    const ReceiptFormControllers *c = m_controllers;
    const bool expense = isExpense();
    const bool split = expense && m_splitMode;
    auto add = [&errors](FormSection section, const QObject *subject, const QString &message) {
        errors.append({section, subject, message});
    };
    auto amountError = [](const QString &text) -> std::optional<QString> {
        const QString trimmed = text.trimmed();
        if (trimmed.isEmpty())
            return QStringLiteral("Required");
        if (!parseMoneyText(trimmed))
            return QStringLiteral("Invalid amount");
        return std::nullopt;
    };
    auto rowErrors = [&](FormSection section, const QList<CategoryPriceRow *> &rows) {
        for (const CategoryPriceRow *row : rows) {
            if (!row->category)
                add(section, row, QStringLiteral("Required"));
            for (const ReceiptPriceField *field : row->priceFields) {
                if (!field->selectedOption) {
                    add(section, field, QStringLiteral("Required"));
                } else if (field->isCustom()) {
                    if (std::optional<QString> e = amountError(field->customPriceText->text()))
                        add(section, field, *e);
                    else if (field->value().value_or(0) <= 0)
                        add(section, field, QStringLiteral("Must be more than zero"));
                }
            }
        }
    };
    auto quantityErrors = [&](FormSection section,
                              const QList<ReceiptFormLineControllers *> &lines) {
        for (const ReceiptFormLineControllers *line : lines)
            if (shownUnitChoice(line) == kCustomUnitChoice &&
                line->unit()->text().trimmed().isEmpty())
                add(section, line, QStringLiteral("Required"));
        if (!hasQuantityAndUnit(lines))
            add(section, nullptr, QStringLiteral("Add at least one quantity and unit."));
    };

    if (c->merchant()->text().trimmed().isEmpty())
        add(FormSection::merchant, nullptr, QStringLiteral("Required"));
    const QString date = c->date()->text().trimmed();
    if (date.isEmpty())
        add(FormSection::date, nullptr, QStringLiteral("Required"));
    else if (m_inputs.region && !workspace::cashbookCells::parseDateCell(date, *m_inputs.region))
        add(FormSection::date, nullptr, QStringLiteral("Unrecognized date format."));
    if (itemsList().isEmpty())
        add(FormSection::items, nullptr, QStringLiteral("Add at least one item."));
    if (split) {
        rowErrors(FormSection::splits, m_splitRows);
    } else {
        if (std::optional<QString> e = amountError(c->total()->text()))
            add(FormSection::total, nullptr, *e);
    }
    if (expense && !split)
        for (const DeductionRow *row : m_deductionRows)
            if (std::optional<QString> e = amountError(row->amount->text()))
                add(FormSection::deductions, row, *e);
    if (!expense || c->trackQuantity())
        quantityErrors(FormSection::quantity, c->quantityLines());
    if (expense && !split && !c->category())
        add(FormSection::category, nullptr, QStringLiteral("Please select a category."));
    if (!expense && m_incomeHasExpenses) {
        if (review::itemsList(m_expenseItems->text()).isEmpty())
            add(FormSection::expenseItems, nullptr, QStringLiteral("Add at least one item."));
        rowErrors(FormSection::expenseCategories, activeExpenseRows());
        if (!m_expensesSplit && m_expenseQuantityOn)
            quantityErrors(FormSection::expenseQuantity, m_expenseLines);
    }
    return errors;
}

QList<FormSection> ReceiptFormModel::missingFields() const
{
    QList<FormSection> missing;
    if (!m_controllers)
        return missing;
    const ReceiptFormControllers *c = m_controllers;
    const bool expense = isExpense();
    const bool split = expense && m_splitMode;
    if (c->merchant()->text().trimmed().isEmpty())
        missing.append(FormSection::merchant);
    const QString date = c->date()->text().trimmed();
    if (date.isEmpty() ||
        (m_inputs.region && !workspace::cashbookCells::parseDateCell(date, *m_inputs.region)))
        missing.append(FormSection::date);
    if (itemsList().isEmpty())
        missing.append(FormSection::items);
    if (split) {
        if (rowsIncomplete(m_splitRows))
            missing.append(FormSection::splits);
    } else {
        const QString total = c->total()->text().trimmed();
        if (total.isEmpty() || !parseMoneyText(total))
            missing.append(FormSection::total);
    }
    if (expense && !split)
        for (const DeductionRow *row : m_deductionRows) {
            const QString text = row->amount->text().trimmed();
            if (text.isEmpty() || !parseMoneyText(text)) {
                missing.append(FormSection::deductions);
                break;
            }
        }
    if ((!expense || c->trackQuantity()) && !hasQuantityAndUnit(c->quantityLines()))
        missing.append(FormSection::quantity);
    if (expense && !split && !c->category())
        missing.append(FormSection::category);
    if (!expense && m_incomeHasExpenses) {
        if (review::itemsList(m_expenseItems->text()).isEmpty())
            missing.append(FormSection::expenseItems);
        if (rowsIncomplete(activeExpenseRows()))
            missing.append(FormSection::expenseCategories);
        if (m_expenseQuantityOn && !hasQuantityAndUnit(m_expenseLines))
            missing.append(FormSection::expenseQuantity);
    }
    return missing;
}

QStringList ReceiptFormModel::missingFieldLabels() const
{
    QStringList labels;
    const ReceiptType type = m_controllers ? m_controllers->type() : ReceiptType::expense;
    for (FormSection section : missingFields())
        labels.append(sectionLabel(section, type));
    return labels;
}

ReceiptFormModel::SaveCheck ReceiptFormModel::checkSave()
{
    if (!fieldErrors().isEmpty())
        return SaveCheck::invalid;
    if (isExpense() && m_splitMode && m_splitRows.isEmpty()) {
        setErrorText(QStringLiteral("Add at least one category to split this receipt into, or "
                                    "switch back to Single Category."));
        return SaveCheck::blocked;
    }
    if (!isExpense() && m_incomeHasExpenses && m_expenseRows.isEmpty()) {
        setErrorText(QStringLiteral("Add at least one expense, or switch back to No above."));
        return SaveCheck::blocked;
    }
    if (m_controllers && m_inputs.region &&
        !workspace::cashbookCells::parseDateCell(m_controllers->date()->text().trimmed(),
                                                 *m_inputs.region)) {
        setErrorText(QStringLiteral("Could not understand that date."));
        return SaveCheck::blocked;
    }
    return SaveCheck::ready;
}

// ---- save state ----

void ReceiptFormModel::setSaving(bool saving)
{
    m_saving = saving;
    if (saving) {
        m_errorText.reset();
        m_failure = nullptr;
        m_failureTrace.clear();
    }
    rebuild();
}

void ReceiptFormModel::setSaveStep(std::optional<shell::SaveStep> step)
{
    if (step == m_saveStep)
        return;
    m_saveStep = step;
    emit saveStepChanged();
}

void ReceiptFormModel::setErrorText(std::optional<QString> text)
{
    m_errorText = std::move(text);
    rebuild();
}

void ReceiptFormModel::recordFailure(std::exception_ptr error, QString trace)
{
    m_failure = std::move(error);
    m_failureTrace = std::move(trace);
    m_saving = false;
    rebuild();
}

void ReceiptFormModel::clearAfterSave()
{
    if (m_controllers)
        m_controllers->clearAfterSave();
    for (DeductionRow *row : std::exchange(m_deductionRows, {}))
        delete row;
    for (CategoryPriceRow *row : std::exchange(m_splitRows, {}))
        delete row;
    clearExpensePart();
    m_splitMode = false;
    rebuild();
}

void ReceiptFormModel::setOcrInputs(QList<double> amounts, QStringList dates, QString receiptText)
{
    m_inputs.candidateAmounts = std::move(amounts);
    m_inputs.candidateDates = std::move(dates);
    m_inputs.receiptText = std::move(receiptText);
    emit rebuildRequested();
}

} // namespace review

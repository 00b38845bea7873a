/*
 * Turns the form's texts and rows into the values of a save and decides whether that save may
 * start. checkSave asks fieldErrors first, then makes the checks that belong to no single field;
 * pendingSave gathers values without judging them, so it also works on a half-filled form.
 * fieldErrors and missingFields walk the same sections, one giving messages tied to rows and
 * fields, the other bare sections. The setters at the end store the save's state first and
 * announce it afterwards.
 */
#include "review/form/ReceiptFormModel.h"

#include "ReceiptFormParts.h"
#include "review/form/ReceiptFormRules.h"

#include <shell/TextForms.h>

#include <QSet>

// What the save reads off the form and checks first, and the save's own state on the form.

namespace review {

using shell::ReceiptType;
using shell::textforms::moneyText;

using namespace formparts;

namespace {

// One line has to hold both texts: a quantity on one line and a unit on another do not count. Only
// blankness is tested, so the quantity need not be a number.
bool hasQuantityAndUnit(const QList<ReceiptFormLineControllers *> &lines)
{
    for (const ReceiptFormLineControllers *line : lines)
        if (!line->quantity()->text().trimmed().isEmpty() &&
            !line->unit()->text().trimmed().isEmpty())
            return true;
    return false;
}

// An empty list counts as incomplete, and so does a row whose total is zero or less even when its
// category is chosen.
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

// ---- what the save flow reads ----

QStringList ReceiptFormModel::itemsList() const
{
    // The qualifier is needed: inside the class the plain name finds this member, not the free
    // function that takes the text.
    return m_controllers ? review::itemsList(m_controllers->items()->text()) : QStringList();
}

QList<QPair<QString, QString>>
ReceiptFormModel::quantityPairs(const QList<ReceiptFormLineControllers *> &lines)
{
    // One pair per line in the same order, texts untrimmed; blank and half-filled lines are kept.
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
    // Type and split mode are not looked at: each deduction row is taken off the total text, so
    // 100 with deductions of 10 and 5 gives 85. refresh shows the result only for an expense that
    // is not split.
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
    // The split flag counts only for an expense; an income takes its total from the total field
    // whatever the flag says.
    const bool split = m_splitMode && isExpense();
    pending.merchant = m_controllers->merchant()->text().trimmed();
    pending.date = m_controllers->date()->text();
    pending.total = split ? splitTotal() : moneyValueOr0(m_controllers->total()->text().trimmed());
    if (!split && isExpense())
        pending.deductions = deductionLines();
    // For a split or an income pending.deductions is still empty here, so the net equals the
    // total.
    double deducted = 0;
    for (const workspace::DeductionLine &line : pending.deductions)
        deducted += line.amount;
    pending.netAmount = split ? pending.total : pending.total - deducted;
    pending.items = itemsList();
    pending.currencySymbol = currencySymbol();
    if (split) {
        QStringList names;
        // Rows without a category are skipped, so Feed, an undecided row and Fuel give "Feed,
        // Fuel" with no empty part.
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

// Each entry names a section and a subject: null for the section as a whole, otherwise the row,
// price field or quantity line concerned. errorFor matches on both, the subject by pointer.
// Without controllers the list is empty.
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
    // nullopt means that the text parses. Zero is not refused here, so a caller that needs more
    // than zero tests that itself.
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
                // A price picked from the list gets no further check. A typed one has to parse
                // first and then be above zero, which gives it three possible messages.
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
        // A line with the custom unit chosen but no name typed gets its own error. If it is the
        // only line, the section error below is added as well.
        for (const ReceiptFormLineControllers *line : lines)
            if (shownUnitChoice(line) == kCustomUnitChoice &&
                line->unit()->text().trimmed().isEmpty())
                add(section, line, QStringLiteral("Required"));
        if (!hasQuantityAndUnit(lines))
            add(section, nullptr, QStringLiteral("Add at least one quantity and unit."));
    };

    if (c->merchant()->text().trimmed().isEmpty())
        add(FormSection::merchant, nullptr, QStringLiteral("Required"));
    // Without a region the date's format cannot be checked, so any text that is not blank passes.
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
    // An income has to state a quantity; an expense only when tracking is on.
    if (!expense || c->trackQuantity())
        quantityErrors(FormSection::quantity, c->quantityLines());
    if (expense && !split && !c->category())
        add(FormSection::category, nullptr, QStringLiteral("Please select a category."));
    if (!expense && m_incomeHasExpenses) {
        if (review::itemsList(m_expenseItems->text()).isEmpty())
            add(FormSection::expenseItems, nullptr, QStringLiteral("Add at least one item."));
        rowErrors(FormSection::expenseCategories, activeExpenseRows());
        // refresh hides the quantity card while the expenses are split, so its lines are not
        // checked then.
        if (!m_expensesSplit && m_expenseQuantityOn)
            quantityErrors(FormSection::expenseQuantity, m_expenseLines);
    }
    return errors;
}

// Gives sections instead of messages, each at most once. Unlike fieldErrors it reports a category
// section with no rows at all, but it has no test for a custom unit left unnamed.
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

// The first failing check decides. Field errors set no error text, since refresh can show them
// beside the fields; a blocked result leaves its message through setErrorText, which also
// rebuilds.
ReceiptFormModel::SaveCheck ReceiptFormModel::checkSave()
{
    if (!fieldErrors().isEmpty())
        return SaveCheck::invalid;
    // A split without rows passes fieldErrors, because there is no row to attach an error to.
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
    // A new attempt wipes the message and failure of the last one before the rebuild. Ending a
    // save leaves them in place, so they can still be read.
    if (saving) {
        m_errorText.reset();
        m_failure = nullptr;
        m_failureTrace.clear();
    }
    rebuild();
}

void ReceiptFormModel::setSaveStep(std::optional<shell::SaveStep> step)
{
    // A step has its own signal and causes no rebuild; repeating the current step announces
    // nothing.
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
    // The saving flag is cleared here directly, so a single rebuild shows the failure and the idle
    // state together.
    m_failure = std::move(error);
    m_failureTrace = std::move(trace);
    m_saving = false;
    rebuild();
}

void ReceiptFormModel::clearAfterSave()
{
    if (m_controllers)
        m_controllers->clearAfterSave();
    // The exchange empties the member list before the first delete, so handlers that run when a
    // row is destroyed cannot find deleted rows in it. The row's widget goes through the
    // connection made in syncRows.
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
    // The amounts and dates become chips and price choices; the texts already in the fields are
    // left alone.
    m_inputs.candidateAmounts = std::move(amounts);
    m_inputs.candidateDates = std::move(dates);
    m_inputs.receiptText = std::move(receiptText);
    emit rebuildRequested();
}

} // namespace review

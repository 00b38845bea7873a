/*
 * Holds the rules of a practice receipt form, without any widgets. Typed text arrives in
 * DemoFormValues, checkDemoForm() turns it into one optional message per field, and
 * demoReceiptResult() turns it into a typed result that demoSavedEntry() can convert to a cashbook
 * entry. The small parsers for dates, amounts and items are shared by these steps, so a field is
 * read the same way when it is checked and when it is converted.
 */
#include "onboarding/DemoPracticeForm.h"

#include <intake/extraction/ReceiptDateParser.h>

#include <QRegularExpression>

#include <cmath>

namespace onboarding {

// Fixed settings for the practice form, independent of what the user has chosen for the business.
// normaliseDemoDate() reads its dates with them.
shell::RegionConfig demoRegionConfig()
{
    shell::RegionConfig config;
    config.businessName = QString();
    config.dateFormatPreference = shell::DateFormatPreference::dayMonthYear;
    config.financialYearStartMonth = 7;
    config.currencySymbol = QStringLiteral("$");
    config.taxName = QStringLiteral("GST");
    config.taxInclusive = true;
    config.defaultTaxRatePercent = 10.0;
    config.businessNumberLabel = QString();
    return config;
}

// Reads day/month/year with a four-digit year and lets days and months that are out of range roll
// over. For 31/2/2026 it starts at 1 February and adds 30 days, which gives 3 March 2026. Other
// text gives no date, and so does year 0000, which QDate does not have.
std::optional<QDate> parseDemoDate(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})$"));
    const QRegularExpressionMatch m = pattern.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const int day = m.captured(1).toInt();
    const int month = m.captured(2).toInt();
    const int year = m.captured(3).toInt();
    // Month 13 is January of the next year, day 0 the last day of the month before.
    const QDate firstOfMonth = QDate(year, 1, 1).addMonths(month - 1);
    if (!firstOfMonth.isValid())
        return std::nullopt;
    const QDate date = firstOfMonth.addDays(day - 1);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

// Rewrites a date in the D/M/YYYY form that parseDemoDate() reads, so 5 March 2026 becomes
// 5/3/2026. The cell parser is tried first and the receipt parser second. Text that neither can
// read comes back trimmed, which leaves it for checkDemoForm() to report.
QString normaliseDemoDate(const QString &text)
{
    const QString trimmed = text.trimmed();
    const shell::RegionConfig config = demoRegionConfig();
    std::optional<QDate> date = workspace::cashbookCells::parseDateCell(trimmed, config);
    if (!date)
        date = intake::parseReceiptDate(trimmed, config.dateFormatPreference);
    if (!date || !date->isValid())
        return trimmed;
    return QStringLiteral("%1/%2/%3").arg(date->day()).arg(date->month()).arg(date->year());
}

std::optional<double> parseDemoAmount(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Splits at commas and drops empty pieces, so "Hay, , Dog Food," gives two items. Order and
// duplicates are kept.
QStringList demoItemsList(const QString &text)
{
    QStringList items;
    for (const QString &piece : text.split(QLatin1Char(','))) {
        const QString item = piece.trimmed();
        if (!item.isEmpty())
            items.append(item);
    }
    return items;
}

// Works out the 10% tax contained in a price that includes it: 110 - 110 / 1.1 gives "10.00". An
// empty, unreadable, zero or negative amount gives an empty string.
QString demoLiveTaxText(const QString &amountText)
{
    const double amount = parseDemoAmount(amountText).value_or(0);
    const double tax = amount - amount / 1.1;
    return tax > 0 ? QString::number(tax, 'f', 2) : QString();
}

QString demoAmountLabel(DemoReceiptType type)
{
    return type == DemoReceiptType::income ? QStringLiteral("Income amount")
                                           : QStringLiteral("Total price");
}

// Checks each field on its own, so several messages can be set at once. A category is required for
// an expense only, and tax may be blank but must be a number if filled in.
DemoFormErrors checkDemoForm(const DemoFormValues &values)
{
    DemoFormErrors errors;
    if (values.merchant.trimmed().isEmpty())
        errors.merchant = QStringLiteral("Enter a merchant name");
    if (values.date.trimmed().isEmpty())
        errors.date = QStringLiteral("Enter a date");
    else if (!parseDemoDate(values.date))
        errors.date = QStringLiteral("Use D/M/YYYY");
    if (demoItemsList(values.items).isEmpty())
        errors.items = QStringLiteral("Add at least one item.");
    if (values.type == DemoReceiptType::expense && !values.category)
        errors.category = QStringLiteral("Please select a category.");
    const std::optional<double> amount = parseDemoAmount(values.amount);
    if (!amount || *amount <= 0)
        errors.amount = QStringLiteral("Enter an amount");
    if (!values.tax.trimmed().isEmpty() && !parseDemoAmount(values.tax))
        errors.tax = QStringLiteral("Invalid amount");
    return errors;
}

// Names the fields that failed the check, in form order, including ones that are filled in but
// unreadable. A tax error is not listed, because the tax may be left blank.
QStringList missingDemoFields(const DemoFormValues &values)
{
    const DemoFormErrors errors = checkDemoForm(values);
    QStringList missing;
    if (errors.merchant)
        missing.append(QStringLiteral("Merchant"));
    if (errors.date)
        missing.append(QStringLiteral("Date"));
    if (errors.items)
        missing.append(QStringLiteral("Items"));
    if (errors.category)
        missing.append(QStringLiteral("Category"));
    if (errors.amount)
        missing.append(demoAmountLabel(values.type));
    return missing;
}

// Needs a readable amount and date, and returns nothing without them. The other rules, such as an
// amount above zero, are not tested here but in checkDemoForm().
std::optional<DemoReceiptResult> demoReceiptResult(const DemoFormValues &values)
{
    const std::optional<double> amount = parseDemoAmount(values.amount);
    const std::optional<QDate> date = parseDemoDate(values.date);
    if (!amount || !date)
        return std::nullopt;
    DemoReceiptResult result;
    result.type = values.type;
    result.merchant = values.merchant.trimmed();
    result.date = *date;
    result.amount = *amount;
    // A category left over from before a switch to income is dropped here.
    if (values.type == DemoReceiptType::expense)
        result.category = values.category;
    result.itemsText = demoItemsList(values.items).join(QStringLiteral(", "));
    result.notes = values.notes.trimmed();
    result.taxAmount = parseDemoAmount(values.tax).value_or(0);
    return result;
}

workspace::ReceiptEntry demoSavedEntry(const DemoReceiptResult &result, QDateTime now)
{
    workspace::ReceiptEntry entry;
    entry.rowId = QStringLiteral("demo");
    entry.date = result.date;
    entry.merchant = result.merchant;
    entry.amount = result.amount;
    const bool income = result.type == DemoReceiptType::income;
    entry.category = income ? QString() : result.category.value_or(QString());
    entry.type = income ? shell::ReceiptType::income : shell::ReceiptType::expense;
    // Splits the joined text back into the same items, since no item can contain a comma.
    entry.items = demoItemsList(result.itemsText);
    entry.notes = QString(); // what was typed stays in the result only
    entry.createdAt = std::move(now);
    entry.taxAmount = result.taxAmount;
    entry.quantity = QString();
    return entry;
}

} // namespace onboarding

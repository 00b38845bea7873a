/*
 * Converts between the text of the receipt form and the values behind it: money, tax, dates, item
 * lists and quantities. Money text is read through parseMoneyText, so unreadable and non-finite
 * input is handled in one place, and callers choose between an empty optional and zero. The
 * functions keep no state of their own. prefillFromEntry ties several of them together to load a
 * stored entry into the form's controllers.
 */
#include "review/form/ReceiptFormRules.h"

#include "review/form/ReceiptFormControllers.h"

#include <shell/TextForms.h>

#include <QSet>

#include <cmath>

namespace review {

using shell::textforms::moneyText;

std::optional<double> parseMoneyText(QStringView text)
{
    // The finite check keeps an infinity or NaN out of later sums, where a single one would spoil
    // the whole total.
    const std::optional<double> value = shell::textforms::parseDecimal(text);
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    return value;
}

double moneyValueOr0(QStringView text)
{
    return parseMoneyText(text).value_or(0.0);
}

double taxOfAmount(const shell::RegionConfig &config, double amount)
{
    if (config.taxName.isEmpty())
        return 0;
    // An inclusive amount already contains the tax, so the net part is divided out: 110 at 10%
    // gives 110 - 110 / 1.1 = 10. An exclusive amount of 110 gives 110 * 10 / 100 = 11.
    const double rate = config.defaultTaxRatePercent;
    const double tax =
        config.taxInclusive ? amount - amount / (1 + rate / 100) : amount * rate / 100;
    // Going through the money text and back makes the returned number equal to what the form
    // displays.
    return moneyValueOr0(moneyText(tax));
}

QString taxRateText(double ratePercent)
{
    // A whole rate such as 10 is written without decimals. Infinity also equals its own floor,
    // hence the separate finite check.
    if (std::floor(ratePercent) == ratePercent && std::isfinite(ratePercent))
        return shell::textforms::fixedText(ratePercent, 0);
    return moneyText(ratePercent);
}

QString currencySymbolOf(const std::optional<shell::RegionConfig> &config)
{
    if (!config || config->currencySymbol.isEmpty())
        return QStringLiteral("$");
    return config->currencySymbol;
}

QStringList itemsList(const QString &text)
{
    QStringList items;
    // The set only answers whether an item was seen, while the list keeps first-seen order: "milk,
    // Bread,, milk" becomes milk, Bread. The comparison is case-sensitive.
    QSet<QString> seen;
    for (const QString &part : text.split(QLatin1Char(','))) {
        const QString item = part.trimmed();
        if (item.isEmpty() || seen.contains(item))
            continue;
        seen.insert(item);
        items.append(item);
    }
    return items;
}

QList<QPair<QString, QString>> parseQuantityText(const QString &text)
{
    QList<QPair<QString, QString>> pairs;
    if (text.trimmed().isEmpty())
        return pairs;
    for (const QString &raw : text.split(QLatin1Char(','))) {
        const QString part = raw.trimmed();
        if (part.isEmpty())
            continue;
        // Only the first blank splits, so "2 kg, 1 big box, 3" gives (2, kg), (1, big box) and (3,
        // empty unit). The part is already trimmed, so neither side of the blank can be empty.
        const qsizetype blank = part.indexOf(QLatin1Char(' '));
        if (blank < 0)
            pairs.append({part, QString()});
        else
            pairs.append({part.left(blank), part.mid(blank + 1)});
    }
    return pairs;
}

QString joinNonBlank(const QStringList &texts)
{
    QStringList kept;
    for (const QString &text : texts)
        if (!text.trimmed().isEmpty())
            kept.append(text);
    return kept.join(QStringLiteral(", "));
}

QStringList priceSummaryLines(const shell::RegionConfig &config, double value, double tax,
                              std::optional<double> afterDeductions)
{
    const QString currency = currencySymbolOf(config);
    // The value holds the tax only in an inclusive region. With tax 10, an inclusive 110 and an
    // exclusive 100 both print 100 before and 110 after tax.
    const bool withoutTax = !config.taxInclusive;
    QStringList lines;
    lines << QStringLiteral("Price (before tax): ") + currency +
                 moneyText(withoutTax ? value : value - tax);
    lines << QStringLiteral("Price (after tax): ") + currency +
                 moneyText(withoutTax ? value + tax : value);
    if (afterDeductions)
        lines << QStringLiteral("Price - deductions: ") + currency + moneyText(*afterDeductions);
    lines << config.taxName + QStringLiteral(" Price: ") + currency + moneyText(tax);
    return lines;
}

std::optional<QString> normalisedDateText(const QString &text,
                                          const std::optional<shell::RegionConfig> &config)
{
    // An empty result means there is nothing to rewrite: no region is known, the text is not a
    // date, or it already has the region's format.
    if (!config)
        return std::nullopt;
    const std::optional<QDate> date = workspace::cashbookCells::parseDateCell(text, *config);
    if (!date)
        return std::nullopt;
    const QString formatted = workspace::cashbookCells::formatDateCell(*date, *config);
    if (formatted == text)
        return std::nullopt;
    return formatted;
}

void prefillFromEntry(ReceiptFormControllers &controllers, const workspace::ReceiptEntry &entry,
                      const std::optional<shell::RegionConfig> &config)
{
    controllers.merchant()->setText(entry.merchant);
    if (config)
        controllers.date()->setText(workspace::cashbookCells::formatDateCell(entry.date, *config));
    // The form shows the total before deductions, so they are added back: an amount of 80 with
    // deductions of 15 and 5 fills in 100.
    double total = entry.amount;
    for (const workspace::DeductionLine &deduction : entry.deductions)
        total += deduction.amount;
    controllers.total()->setText(moneyText(total));
    // The trailing separator lets the user type the next item straight away; itemsList drops the
    // empty last part.
    controllers.items()->setText(entry.items.isEmpty() ? QString()
                                                       : entry.items.join(QStringLiteral(", ")) +
                                                             QStringLiteral(", "));
    controllers.notes()->setText(entry.notes.value_or(QString()));
    const QList<QPair<QString, QString>> pairs =
        parseQuantityText(entry.quantity.value_or(QString()));
    if (!pairs.isEmpty()) {
        controllers.setTrackQuantity(true);
        // The first pair fills the line that must already exist once quantity tracking is on, and
        // each further pair adds its own line.
        for (qsizetype i = 0; i < pairs.size(); ++i) {
            ReceiptFormLineControllers *line =
                i == 0 ? controllers.quantityLines().first() : controllers.addQuantityLine();
            line->quantity()->setText(pairs[i].first);
            line->unit()->setText(pairs[i].second);
        }
    }
    controllers.setType(entry.type);
    controllers.setCategory(entry.category.isEmpty() ? std::nullopt
                                                     : std::optional<QString>(entry.category));
    controllers.setProcessedFileId(entry.processedFileId);
    controllers.tax()->setText(moneyText(entry.taxAmount));
    // The stored tax is what the user saved; the automatic tax must not replace it.
    controllers.setTaxEdited(true);
}

} // namespace review

#pragma once

// The receipt form's rules that need no form: reading money texts, the automatic tax, the item
// list, quantity texts, the price summary, the date clean-up and the pre-fill of a saved entry.

#include <shell/RegionConfig.h>
#include <workspace/cashbook/ReceiptEntry.h>

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace review {

class ReceiptFormControllers;

// A money text as the user typed it: a finite decimal number. "NaN" and "Infinity" are stored
// forms of numbers, not amounts anyone typed, so they read as none here.
std::optional<double> parseMoneyText(QStringView text);
// The same, 0 for none.
double moneyValueOr0(QStringView text);

// The tax inside (prices include tax) or on top of an amount; 0 without a tax name; rounded
// to cents.
double taxOfAmount(const shell::RegionConfig &config, double amount);
// "15" for a whole rate, else two decimals ("12.50").
QString taxRateText(double ratePercent);
// "$" when the settings are not loaded or name no symbol.
QString currencySymbolOf(const std::optional<shell::RegionConfig> &config);

// Split at commas, trimmed, empty parts and repeats (exact) dropped, first occurrence kept.
QStringList itemsList(const QString &text);

// A Quantity column text into (amount, unit) pairs: parts between commas, trimmed, empty ones
// skipped; the amount runs up to the first blank, the unit is the rest (further blanks kept).
QList<QPair<QString, QString>> parseQuantityText(const QString &text);
// The texts that are not blank (kept as they are) joined with ", ".
QString joinNonBlank(const QStringList &texts);

// The lines under a tax field: before tax, after tax, the deductions line (only when given)
// and the tax itself, amounts with two decimals.
QStringList priceSummaryLines(const shell::RegionConfig &config, double value, double tax,
                              std::optional<double> afterDeductions);

// The date text as the cashbook writes it, when it reads as a date under the settings and
// differs from what is there; none otherwise (also without settings).
std::optional<QString> normalisedDateText(const QString &text,
                                          const std::optional<shell::RegionConfig> &config);

// Fills the controllers from a saved entry for reprocessing: merchant; the date in the
// region's form (left alone without settings); the amount before deductions; the items with a
// trailing ", "; notes; the quantity lines; type; category; the processed-file id; the stored
// tax. taxEdited is set too, so the first automatic tax does not overwrite the stored one.
void prefillFromEntry(ReceiptFormControllers &controllers, const workspace::ReceiptEntry &entry,
                      const std::optional<shell::RegionConfig> &config);

} // namespace review

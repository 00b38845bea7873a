#pragma once

// The rules of the demo's practice form, apart from its widgets: the demo's fixed regional
// settings, reading the typed date, amount and items, the live tax, the checks, and what a
// practice save hands on. Nothing here stores anything.

#include "onboarding/DemoReceiptResult.h"

#include <shell/RegionConfig.h>
#include <workspace/cashbook/ReceiptEntry.h>

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace onboarding {

// Day first, years from July, "$", "GST" included at 10 %.
shell::RegionConfig demoRegionConfig();

// D/M/YYYY only (trimmed); parts out of range roll over by the calendar (31/2/2026 is
// 3 March 2026, 0/1/2026 is 31 December 2025).
std::optional<QDate> parseDemoDate(const QString &text);
// A date read from a photo, written D/M/YYYY without leading zeros; other text kept, trimmed.
QString normaliseDemoDate(const QString &text);
// The trimmed text as a number; none when it does not read as one.
std::optional<double> parseDemoAmount(const QString &text);
// The items field split at commas, trimmed, empty pieces dropped (duplicates kept).
QStringList demoItemsList(const QString &text);
// The tax held in an amount that includes 10 % tax, two decimals; "" when there is none.
QString demoLiveTaxText(const QString &amountText);

struct DemoFormValues
{
    DemoReceiptType type = DemoReceiptType::expense;
    QString merchant;
    QString date;
    QString items;
    QString amount;
    QString tax;
    QString notes;
    std::optional<QString> category; // kept while an income is shown, but not used
};

// The label of the amount field: "Total price" or "Income amount".
QString demoAmountLabel(DemoReceiptType type);

// Every check's message, none when it passes.
struct DemoFormErrors
{
    std::optional<QString> merchant;
    std::optional<QString> date;
    std::optional<QString> items;
    std::optional<QString> category;
    std::optional<QString> amount;
    std::optional<QString> tax;
    bool any() const { return merchant || date || items || category || amount || tax; }
};
DemoFormErrors checkDemoForm(const DemoFormValues &values);

// The labels of the sections still missing, in form order.
QStringList missingDemoFields(const DemoFormValues &values);

// What a valid form saves as; none when the date or amount does not read.
std::optional<DemoReceiptResult> demoReceiptResult(const DemoFormValues &values);
// The entry the saved-receipt dialog shows: no notes, row id "demo".
workspace::ReceiptEntry demoSavedEntry(const DemoReceiptResult &result, QDateTime now);

} // namespace onboarding

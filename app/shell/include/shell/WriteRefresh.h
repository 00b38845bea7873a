#pragma once

// A write refreshes what it changed. The rule is one table (writeRules): each write names the
// kinds of shown data it changes. A provider that shows such data says so in its build
// (readAgainAfter), and every write of its kind rebuilds it: at once while a screen watches it,
// else on its next read. The code that writes calls wrote() once it has written; no screen
// lists by hand what to read again. (The home's counts follow their own table,
// countsRefreshedAfter: they are read again when a page the home opened closes.)

#include <state/Providers.h>

#include <QString>
#include <QStringList>

#include <vector>

namespace shell {

// What the screens show that writes change.
enum class Shown {
    cashbookYears,  // the cashbook's year-tab names
    cashbookYear,   // one year's rows (a write names its years; none: every year)
    cashbookLayout, // categories, column order and Business % of every summary
    regionSettings, // tax, currency and financial year (summaries and invoices watch them)
    invoices,       // the invoice and quote lists and the badges counted from them
    syncedTrips,    // the logbook's trips in its spreadsheet
    queuedTrips,    // the logbook's trips queued on this device
    logbookSync,    // the logbook's automatic sync attempt
    exportOptions,  // the saved cashbook options
};

enum class Write {
    receiptSaved,       // its rows appended (also an invoice's payment)
    receiptReprocessed, // saved again or deleted from the edit screen
    spreadsheetCleared,
    categoriesChanged,  // categories and the column order
    businessUseChanged, // Business %
    regionSettingsSaved, // tax, currency, financial year start
    invoiceSaved,
    invoiceAction, // sent, paid, cancelled, converted, deleted
    tripSaved,         // added, edited or deleted in the logbook's spreadsheet
    tripQueued,        // kept on this device for want of the spreadsheet
    queuedTripDeleted, // a queued trip deleted
    logbookReset,
    exportOptionsSaved,
};

struct WriteRule
{
    Write write;
    std::vector<Shown> changes;
};

// The rule, one row per write.
const std::vector<WriteRule> &writeRules();
const std::vector<Shown> &changesOf(Write write);

// After a write: what its rule names is read again. `years` are the year tabs a receipt write or
// a clear touched (none: every year).
void wrote(state::ProviderContainer &container, Write write, const QStringList &years = {});

// In a build, before its first await: read again after every write that changes `shown` (for
// cashbookYear: of `year`, or of every year).
void readAgainAfter(state::Ref &ref, Shown shown, const QString &year = {});

} // namespace shell

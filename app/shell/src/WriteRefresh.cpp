#include "shell/WriteRefresh.h"

#include <QMap>

#include <algorithm>

namespace shell {

namespace {

// One counter per kind of shown data (per year for a year's rows); a write moves its counters
// on, and the builds that watch one rebuild.
QString counterKey(Shown shown, const QString &year = {})
{
    QString key = QString::number(static_cast<int>(shown));
    if (!year.isEmpty())
        key += QLatin1Char('/') + year;
    return key;
}

const state::StateProvider<QMap<QString, int>> writeCountersProvider(
    [](state::Ref &) { return QMap<QString, int>(); }, QStringLiteral("writeCounters"));

const state::Family<state::Provider<int>, QString> writeCounterProvider(
    [](state::Ref &ref, QString key) { return ref.watch(writeCountersProvider).value(key); },
    QStringLiteral("writeCounter"));

} // namespace

const std::vector<WriteRule> &writeRules()
{
    static const std::vector<WriteRule> rules = {
        // A receipt's row lands in (or leaves) its year's tab, which may be a new one.
        {Write::receiptSaved, {Shown::cashbookYears, Shown::cashbookYear}},
        {Write::receiptReprocessed, {Shown::cashbookYears, Shown::cashbookYear}},
        // Cleared year tabs go, and with the invoices cleared their lists change.
        {Write::spreadsheetCleared, {Shown::cashbookYears, Shown::cashbookYear, Shown::invoices}},
        {Write::categoriesChanged, {Shown::cashbookLayout}},
        {Write::businessUseChanged, {Shown::cashbookLayout}},
        {Write::regionSettingsSaved, {Shown::regionSettings}},
        {Write::invoiceSaved, {Shown::invoices}},
        {Write::invoiceAction, {Shown::invoices}},
        // The spreadsheet took a write: queued trips may go now as well.
        {Write::tripSaved, {Shown::syncedTrips, Shown::logbookSync}},
        {Write::tripQueued, {Shown::queuedTrips}},
        {Write::queuedTripDeleted, {Shown::queuedTrips, Shown::syncedTrips}},
        {Write::logbookReset, {Shown::syncedTrips, Shown::queuedTrips}},
        {Write::exportOptionsSaved, {Shown::exportOptions}},
    };
    return rules;
}

const std::vector<Shown> &changesOf(Write write)
{
    const auto &rules = writeRules();
    const auto found = std::find_if(rules.begin(), rules.end(),
                                    [write](const WriteRule &r) { return r.write == write; });
    static const std::vector<Shown> none;
    return found == rules.end() ? none : found->changes;
}

void wrote(state::ProviderContainer &container, Write write, const QStringList &years)
{
    state::updateState(container, writeCountersProvider, [&](QMap<QString, int> counters) {
        for (Shown shown : changesOf(write)) {
            if (shown == Shown::cashbookYear && !years.isEmpty()) {
                for (const QString &year : years)
                    ++counters[counterKey(shown, year)];
            } else {
                ++counters[counterKey(shown)];
            }
        }
        return counters;
    });
}

void readAgainAfter(state::Ref &ref, Shown shown, const QString &year)
{
    (void)ref.watch(writeCounterProvider(counterKey(shown)));
    if (!year.isEmpty())
        (void)ref.watch(writeCounterProvider(counterKey(shown, year)));
}

} // namespace shell

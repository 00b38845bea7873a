#pragma once

// The reader of the offline queue file's content (see PendingTripStore).

#include "logbook/LogbookTrip.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace logbook {

// The trips of one spreadsheet as the queue holds them. Entries that are not trips are
// skipped (and left in the file); skipped counts them.
struct QueuedTrips
{
    QList<LogbookTrip> trips;
    int skipped = 0;
};

// Reads a queue file's bytes: none when they are no JSON object. Never throws.
std::optional<nlohmann::ordered_json> parseQueue(const QByteArray &bytes);
// The trips under the spreadsheet id, skipping entries that are not trips. Never throws.
QueuedTrips queuedTripsOf(const nlohmann::ordered_json &queue, const QString &spreadsheetId);

} // namespace logbook

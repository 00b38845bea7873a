// The queue file's reader, apart from the store so that it can be fuzzed on its own.
#include "logbook/TripQueueCodec.h"

#include <safejson/SafeJson.h>

#include <string_view>

namespace logbook {

using Json = nlohmann::ordered_json;

std::optional<Json> parseQueue(const QByteArray &bytes)
{
    // Bounded in depth like every reader of outside JSON: the file may be damaged or written by
    // anything that can write the documents folder.
    std::optional<Json> parsed =
        safejson::parseOrdered(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    if (!parsed || !parsed->is_object())
        return std::nullopt;
    return parsed;
}

QueuedTrips queuedTripsOf(const Json &queue, const QString &spreadsheetId)
{
    QueuedTrips out;
    if (!queue.is_object())
        return out;
    const auto it = queue.find(spreadsheetId.toStdString());
    if (it == queue.end() || !it->is_array())
        return out;
    for (const Json &entry : *it) {
        if (!entry.is_object()) {
            ++out.skipped;
            continue;
        }
        try {
            out.trips.append(LogbookTrip::fromJson(entry));
        } catch (...) {
            ++out.skipped;
        }
    }
    return out;
}

} // namespace logbook

// The offline trip queue is a file on this device that other versions of the program wrote and
// that may be cut short or damaged, and trip rows come from a sheet the user can edit: any
// input must give trips or nothing, never a crash, a hang or an exception. A trip read from the
// queue must write back to JSON that reads as the same trip; a row read must read the same again.
#include "FuzzText.h"

#include <logbook/LogbookTrip.h>
#include <logbook/TripQueueCodec.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzz::bytesOf(data, size);
    if (const std::optional<nlohmann::ordered_json> queue = logbook::parseQueue(bytes)) {
        for (auto it = queue->begin(); it != queue->end(); ++it) {
            const logbook::QueuedTrips queued =
                logbook::queuedTripsOf(*queue, QString::fromStdString(it.key()));
            for (const logbook::LogbookTrip &trip : queued.trips)
                if (!(logbook::LogbookTrip::fromJson(trip.toJson()) == trip))
                    std::abort();
        }
    }
    // The same bytes as the cells of one row, split at tabs; the first byte picks the order.
    workspace::CellRow row;
    for (const QString &cell : fuzz::cellsOf(QString::fromUtf8(bytes.mid(1))))
        row.append(workspace::CellValue::text(cell));
    shell::RegionConfig config;
    if (size > 0)
        config.dateFormatPreference = static_cast<shell::DateFormatPreference>(data[0] % 3);
    const std::optional<logbook::LogbookTrip> first = logbook::LogbookTrip::fromRow(row, config);
    const std::optional<logbook::LogbookTrip> again = logbook::LogbookTrip::fromRow(row, config);
    if (first.has_value() != again.has_value() || (first && !(*first == *again)))
        std::abort();
    if (first)
        (void)first->toRowTexts();
    return 0;
}

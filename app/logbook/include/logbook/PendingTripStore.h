#pragma once

// The queue on this device of new trips that could not reach the logbook spreadsheet:
// "logbook_pending_trips.json" in the documents folder, one JSON object whose keys are
// spreadsheet ids and whose values are arrays of trips (oldest first). Keys of other
// spreadsheets (another project, another account) are carried along untouched.
//
// Every operation reads the file, changes it and writes it back without yielding to the event
// loop in between, so two operations never interleave: an add made while a sync runs is never
// lost. Writes go to a temporary file that is renamed over the queue, so the file always holds
// a whole queue.

#include "logbook/LogbookTrip.h"
#include "logbook/TripQueueCodec.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>

namespace logbook {

inline const QString kPendingTripsFileName = QStringLiteral("logbook_pending_trips.json");

// The queue could not be written (or an unreadable file could not be set aside first).
class QueueWriteError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class PendingTripStore
{
public:
    // The queue at that path; its folder must exist.
    explicit PendingTripStore(QString filePath);
    // The queue in the documents folder; none when the platform names no documents folder.
    static std::shared_ptr<PendingTripStore> inDocumentsFolder();

    const QString &filePath() const { return m_path; }

    // The whole queue: empty when the file is missing. A file that cannot be read or is no
    // JSON object is renamed (logged) so the next write cannot replace what it holds; it then
    // reads as empty. Never fails.
    QCoro::Task<nlohmann::ordered_json> readAll();
    // Replaces the file atomically; throws QueueWriteError.
    QCoro::Task<void> writeAll(nlohmann::ordered_json queue);

    // Appends the trip under the spreadsheet id; throws QueueWriteError when it could not be
    // stored (the caller must then not say it was saved).
    QCoro::Task<void> add(QString spreadsheetId, LogbookTrip trip);
    // Drops every entry of the spreadsheet with that id; nothing is written when the
    // spreadsheet has no entries. Throws QueueWriteError.
    QCoro::Task<void> remove(QString spreadsheetId, QString tripId);
    // The spreadsheet's trips in queue order; entries that are not trips are logged and
    // skipped. Never fails.
    QCoro::Task<QList<LogbookTrip>> load(QString spreadsheetId);
    // Whether an entry of the spreadsheet carries the trip id. Never fails.
    QCoro::Task<bool> contains(QString spreadsheetId, QString tripId);
    // Moves the trips queued under fromId to the end of toId's queue, in order; a trip whose
    // id toId's queue holds already is dropped from fromId only. Entries that are not trips
    // stay where they are; an emptied key is removed. The number of trips that left fromId.
    // Throws QueueWriteError.
    QCoro::Task<int> moveTrips(QString fromId, QString toId);

private:
    struct Snapshot
    {
        nlohmann::ordered_json queue;
        bool writable = true; // false: an unreadable file is still in the way
    };
    Snapshot readNow();
    void writeNow(const nlohmann::ordered_json &queue);

    QString m_path;
};

} // namespace logbook

/*
 * Keeps trips that wait for the spreadsheet in one JSON file, an object that maps each spreadsheet
 * id to an array of trip entries. Nothing is cached: every operation reads the whole file through
 * readNow, and those that change it write it back whole through writeNow. No method suspends
 * between its read and its write, so calls on one thread can't interleave there. Entries that
 * don't parse as trips are skipped when listing but stay in the file.
 */
#include "logbook/PendingTripStore.h"

#include "logbook/LogbookSheet.h"

#include <shell/DiagnosticsLog.h>
#include <shell/DocumentsFolder.h>
#include <shell/caches/CacheFiles.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace logbook {

namespace {

using Json = nlohmann::ordered_json;

void log(const QString &line)
{
    shell::DiagnosticsLog::instance().append(kLogPrefix + line);
}

// "<name>.unreadable-<time stamp>[-n].json" beside the queue.
QString setAsideName(const QString &path)
{
    const QFileInfo info(path);
    const QString stem = info.absolutePath() + QLatin1Char('/') + info.completeBaseName()
                         + QStringLiteral(".unreadable-")
                         + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString candidate = stem + QStringLiteral(".json");
    // Several files set aside within the same second get -2, -3 and so on, since QFile::rename
    // won't replace an existing file.
    for (int n = 2; QFileInfo::exists(candidate); ++n)
        candidate = stem + QLatin1Char('-') + QString::number(n) + QStringLiteral(".json");
    return candidate;
}

} // namespace

PendingTripStore::PendingTripStore(QString filePath) : m_path(std::move(filePath)) {}

// Returns null when there is no documents folder, so callers must check before use.
std::shared_ptr<PendingTripStore> PendingTripStore::inDocumentsFolder()
{
    const std::optional<QString> folder = shell::documentsFolderPath();
    if (!folder)
        return nullptr;
    return std::make_shared<PendingTripStore>(*folder + QLatin1Char('/') + kPendingTripsFileName);
}

// A missing or blank file counts as an empty queue. The second member of the result says whether
// the file may be written: it is false only when unreadable content is still in place under the
// queue's own name.
PendingTripStore::Snapshot PendingTripStore::readNow()
{
    QFile file(m_path);
    if (!file.exists())
        return {Json::object(), true};
    std::optional<Json> parsed;
    bool empty = false;
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = file.readAll();
        // Set only once the file has been opened; a file that can't be opened is therefore treated
        // as unreadable, not as empty.
        empty = bytes.trimmed().isEmpty();
        if (!empty)
            parsed = parseQueue(bytes);
    }
    // Closed before the rename below, because Windows refuses to rename a file that is open.
    file.close();
    if (parsed)
        return {std::move(*parsed), true};
    if (empty)
        return {Json::object(), true};
    // Whatever the file holds may be trips: it is kept under another name rather than
    // replaced by the next write.
    const QString aside = setAsideName(m_path);
    if (QFile::rename(m_path, aside)) {
        log(QStringLiteral("the offline queue file could not be read; kept it as ") + aside
            + QStringLiteral(" and started an empty queue"));
        return {Json::object(), true};
    }
    log(QStringLiteral("the offline queue file could not be read and could not be set aside (")
        + m_path + QStringLiteral("); it is left as it is"));
    return {Json::object(), false};
}

// Failures of dump, such as text that isn't valid UTF-8, are turned into QueueWriteError just like
// those of the file write.
void PendingTripStore::writeNow(const Json &queue)
{
    try {
        shell::writeFileAtomically(m_path, QByteArray::fromStdString(queue.dump()));
    } catch (const std::exception &error) {
        throw QueueWriteError(std::string("Couldn't write the offline trip queue: ") + error.what());
    }
}

QCoro::Task<Json> PendingTripStore::readAll()
{
    co_return readNow().queue;
}

QCoro::Task<void> PendingTripStore::writeAll(Json queue)
{
    writeNow(queue);
    co_return;
}

QCoro::Task<void> PendingTripStore::add(QString spreadsheetId, LogbookTrip trip)
{
    Snapshot snapshot = readNow();
    // The snapshot is empty here though the file is not, so writing would replace the content that
    // readNow left in place. Throwing also tells the caller that the trip was not queued.
    if (!snapshot.writable)
        throw QueueWriteError("Couldn't write the offline trip queue: its file is unreadable "
                              "and in the way");
    Json &queue = snapshot.queue;
    const std::string key = spreadsheetId.toStdString();
    // contains is asked first because operator[] on a missing key would insert a null.
    Json entries = queue.contains(key) && queue[key].is_array() ? queue[key] : Json::array();
    entries.push_back(trip.toJson());
    queue[key] = std::move(entries);
    writeNow(queue);
    co_return;
}

// Works on the raw entries, so an entry with a matching id goes even if its other fields are
// malformed. All duplicates of the id go, and entries without a text id stay.
QCoro::Task<void> PendingTripStore::remove(QString spreadsheetId, QString tripId)
{
    Snapshot snapshot = readNow();
    Json &queue = snapshot.queue;
    const std::string key = spreadsheetId.toStdString();
    if (!snapshot.writable || !queue.contains(key) || !queue[key].is_array())
        co_return;
    const std::string id = tripId.toStdString();
    Json kept = Json::array();
    for (const Json &entry : queue[key]) {
        const bool match = entry.is_object() && entry.contains("id") && entry["id"].is_string()
                           && entry["id"].get<std::string>() == id;
        if (!match)
            kept.push_back(entry);
    }
    queue[key] = std::move(kept);
    writeNow(queue);
}

QCoro::Task<QList<LogbookTrip>> PendingTripStore::load(QString spreadsheetId)
{
    const QueuedTrips queued = queuedTripsOf(readNow().queue, spreadsheetId);
    if (queued.skipped > 0)
        log(QString::number(queued.skipped)
            + QStringLiteral(" queued trip entries could not be read and were skipped (they stay "
                             "in the queue file)"));
    co_return queued.trips;
}

QCoro::Task<bool> PendingTripStore::contains(QString spreadsheetId, QString tripId)
{
    const QueuedTrips queued = queuedTripsOf(readNow().queue, spreadsheetId);
    for (const LogbookTrip &trip : queued.trips)
        if (trip.id == tripId)
            co_return true;
    co_return false;
}

// Returns how many trips left the source, including those dropped because the target already had
// their id. With a, b and an unreadable entry in the source and b in the target, only a is
// appended, the result is 2, and the unreadable entry stays behind.
QCoro::Task<int> PendingTripStore::moveTrips(QString fromId, QString toId)
{
    Snapshot snapshot = readNow();
    Json &queue = snapshot.queue;
    const std::string from = fromId.toStdString();
    const std::string to = toId.toStdString();
    // With equal ids the queue would end up as it was, yet trips would be reported as moved.
    if (from == to || !snapshot.writable || !queue.contains(from) || !queue[from].is_array())
        co_return 0;
    Json target = queue.contains(to) && queue[to].is_array() ? queue[to] : Json::array();
    QSet<QString> present;
    for (const LogbookTrip &trip : queuedTripsOf(queue, toId).trips)
        present.insert(trip.id);
    Json kept = Json::array();
    int moved = 0;
    for (const Json &entry : queue[from]) {
        std::optional<LogbookTrip> trip;
        if (entry.is_object()) {
            try {
                trip = LogbookTrip::fromJson(entry);
            } catch (...) {
                trip.reset();
            }
        }
        if (!trip) {
            kept.push_back(entry);
            continue;
        }
        if (!present.contains(trip->id)) {
            // The raw entry is moved, not a re-encoded trip, so fields that LogbookTrip doesn't
            // know survive.
            target.push_back(entry);
            present.insert(trip->id);
        }
        ++moved;
    }
    if (moved == 0)
        co_return 0;
    if (kept.empty())
        queue.erase(from);
    else
        queue[from] = std::move(kept);
    // Source and target change in the same write, so the file never has the trips missing from
    // both.
    queue[to] = std::move(target);
    writeNow(queue);
    co_return moved;
}

} // namespace logbook

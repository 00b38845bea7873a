#pragma once

// One trip of the vehicle logbook and its three forms: the JSON object of the queue file on
// this device, the row of the logbook tab, and the text forms of its enumerations.

#include <shell/Enums.h>
#include <shell/RegionConfig.h>
#include <workspace/CellValue.h>

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <optional>
#include <stdexcept>

namespace logbook {

using shell::DistanceUnit;
using shell::TripType;

// A queue entry that is no trip: a missing or mistyped field, an unreadable date.
class TripFormatError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

struct LogbookTrip
{
    QString id;             // a version-4 UUID for trips made here; never changes
    QDateTime date;         // local; only the calendar date is shown and written to the sheet
    double startOdometer = 0;
    double endOdometer = 0;
    TripType tripType = TripType::personal;
    QString description;
    QDateTime createdAt;    // local, whole milliseconds; kept when the trip is edited
    // The part of the date below the millisecond (0..999 µs), as queue files of other versions
    // hold it; kept so that such a trip is written back as it was read.
    int dateMicrosecond = 0;
    // Set by fromRow when the sheet's Date cell could not be read: the date is then a stand-in
    // (the creation day, else 1970-01-01), and the editor asks for the real one.
    bool dateUnreadable = false;

    double distance() const { return endOdometer - startOdometer; }

    // Keys in this order: id, date, startOdometer, endOdometer, tripType, description,
    // createdAt (whole milliseconds since the epoch, floored).
    nlohmann::ordered_json toJson() const;
    // Throws TripFormatError on a malformed object (see the rules in the source).
    static LogbookTrip fromJson(const nlohmann::ordered_json &object);

    // The eight cells of the logbook tab, in the column order of kLogbookHeader. The date,
    // readings and distance are entered (the sheet keeps numbers and a date, which the totals
    // need); the type, description, CreatedAt and id are written as text.
    workspace::CellRow toRow() const;
    // The texts of toRow(): the form rows are compared in.
    QStringList toRowTexts() const;
    // None when the TripId cell is blank. Never fails on content: unreadable numbers become 0;
    // a Date cell is read as ISO text, else in the region's date order, else falls back to the
    // creation day (dateUnreadable set); an unreadable CreatedAt falls back to the date's
    // midnight. The fallbacks depend on the row alone, so one row reads as one trip every time.
    static std::optional<LogbookTrip> fromRow(const workspace::CellRow &cells,
                                              const shell::RegionConfig &config = {});

    bool operator==(const LogbookTrip &) const = default;
};

// "business" gives business; every other text gives personal.
TripType tripTypeFromText(const QString &text);
// "business" or "personal".
QString tripTypeText(TripType type);
// "Business" or "Personal".
QString tripTypeLabel(TripType type);
// "Kilometres" or "Miles".
QString distanceUnitLongLabel(DistanceUnit unit);
// Miles for "US", "GB", "LR" and "MM"; kilometres for any other code and for none.
DistanceUnit defaultDistanceUnitForRegion(const std::optional<QString> &regionCode);

// An ISO 8601 date or date-time: "2024-03-07", "2024-03-07T14:05", with seconds, 1 to 6
// fraction digits, and "Z" or an offset (the moment is then given in local time). The part
// below the millisecond goes to *microsecond when given. None for anything else.
std::optional<QDateTime> parseIsoDateTime(const QString &text, int *microsecond = nullptr);

} // namespace logbook

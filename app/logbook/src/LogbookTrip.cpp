/*
 * Converts a trip between its JSON object for the offline queue and its row for the spreadsheet,
 * and parses the ISO dates that both use. The two readers differ in strictness: fromJson throws
 * TripFormatError when a required field is missing or malformed, while fromRow gives up only on a
 * blank id and puts substitutes in place of other unreadable cells. A row carries less than the
 * JSON, since the time of day is cut from the date and readings are written to one decimal. Times
 * end up in local time whichever form they came from.
 */
#include "logbook/LogbookTrip.h"

#include <shell/TextForms.h>
#include <workspace/cashbook/ReceiptEntry.h>

#include <QRegularExpression>

#include <cmath>

namespace logbook {

namespace {

using shell::textforms::fixedText;
using workspace::CellRow;
using workspace::CellValue;

// startOfDay gives the first moment that exists on that day, which matters in zones where a clock
// change skips midnight.
QDateTime localMidnight(const QDate &date)
{
    return date.startOfDay(Qt::LocalTime);
}

// A row may be shorter than the column list; a cell past its end reads as empty text.
QString cellTextAt(const CellRow &cells, qsizetype i)
{
    return i < cells.size() ? cells[i].toText() : QString();
}

// A missing, unparsable or non-finite reading becomes 0, so callers can't tell it from a real 0.
double readingAt(const CellRow &cells, qsizetype i)
{
    if (i >= cells.size())
        return 0;
    if (cells[i].kind() == CellValue::Kind::Number)
        return std::isfinite(cells[i].toNumber()) ? cells[i].toNumber() : 0;
    const std::optional<double> value = shell::textforms::parseDecimal(cells[i].toText());
    return value && std::isfinite(*value) ? *value : 0;
}

// Years 1 to 9999 (UTC): what the ISO texts of the queue and the sheet can carry.
std::optional<QDateTime> fromEpochMs(qint64 ms)
{
    if (ms < -62135596800000LL || ms > 253402300799999LL)
        return std::nullopt;
    const QDateTime time = QDateTime::fromMSecsSinceEpoch(ms, Qt::LocalTime);
    // The local year can differ from the UTC year at the ends of the range: the last UTC hour of
    // year 9999 already falls in year 10000 in zones ahead of UTC.
    if (!time.isValid() || time.date().year() < 1 || time.date().year() > 9999)
        return std::nullopt;
    return time;
}

std::optional<QDateTime> createdAtAt(const CellRow &cells, qsizetype i)
{
    if (i >= cells.size())
        return std::nullopt;
    const CellValue &cell = cells[i];
    if (cell.kind() == CellValue::Kind::Number) {
        // Rows of older versions hold the milliseconds as a number.
        const double v = cell.toNumber();
        // The limit lies below 2^53 (about 9.007e15), so the double holds the whole number exactly
        // and the cast to qint64 can't overflow.
        if (!std::isfinite(v) || v != std::trunc(v) || std::fabs(v) > 9.0e15)
            return std::nullopt;
        return fromEpochMs(static_cast<qint64>(v));
    }
    const std::optional<qint64> ms = shell::textforms::parseInteger(cell.toText());
    return ms ? fromEpochMs(*ms) : std::nullopt;
}

std::optional<QDateTime> dateAt(const CellRow &cells, qsizetype i, const shell::RegionConfig &config)
{
    if (i >= cells.size())
        return std::nullopt;
    const CellValue &cell = cells[i];
    if (cell.kind() == CellValue::Kind::Number) {
        // A date read as its serial day number.
        const double v = cell.toNumber();
        // The bound is checked before the cast below, because converting a huge double to qint64
        // is undefined.
        if (!std::isfinite(v) || std::fabs(v) > 3.0e6)
            return std::nullopt;
        // Day 0 is 1899-12-30, so 2.75 gives the first day of 1900; floor drops the fraction,
        // which is the time of day.
        const QDate date = QDate(1899, 12, 30).addDays(static_cast<qint64>(std::floor(v)));
        return date.isValid() ? std::optional<QDateTime>(localMidnight(date)) : std::nullopt;
    }
    const QString text = cell.toText().trimmed();
    // ISO comes first, so such a text reads the same under every region; only what it refuses goes
    // to the regional parser.
    if (std::optional<QDateTime> iso = parseIsoDateTime(text))
        return iso;
    if (std::optional<QDate> date = workspace::cashbookCells::parseDateCell(text, config))
        return localMidnight(*date);
    return std::nullopt;
}

using Json = nlohmann::ordered_json;

// The pointer leads into the object, so it is valid only while that object lives unchanged. A null
// pointer means the key is absent; a JSON null comes back as a value that callers test for
// themselves.
const Json *field(const Json &object, const char *key)
{
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

QString utf8(const Json &value)
{
    return QString::fromStdString(value.get<std::string>());
}

// A field that may be missing or null (then ""), else must be text.
QString optionalText(const Json &object, const char *key)
{
    const Json *value = field(object, key);
    if (!value || value->is_null())
        return QString();
    if (!value->is_string())
        throw TripFormatError(std::string(key) + " is not a text");
    return utf8(*value);
}

double numberField(const Json &object, const char *key)
{
    const Json *value = field(object, key);
    if (!value || !value->is_number())
        throw TripFormatError(std::string(key) + " is not a number");
    return value->get<double>();
}

} // namespace

// Accepts a date alone (midnight), or a date with a time and perhaps a zone. QDateTime stops at
// milliseconds, so the remaining three digits go to microsecond: a fraction of .123456 gives 123
// ms and 456. When parsing fails, microsecond is left untouched.
std::optional<QDateTime> parseIsoDateTime(const QString &text, int *microsecond)
{
    static const QRegularExpression iso(QStringLiteral(
        "^(\\d{4})-(\\d{2})-(\\d{2})(?:[T ](\\d{2}):(\\d{2})(?::(\\d{2})(?:[.,](\\d{1,6}))?)?"
        "(Z|z|[+-]\\d{2}(?::?\\d{2})?)?)?$"));
    const QRegularExpressionMatch m = iso.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!date.isValid())
        return std::nullopt;
    QString fraction = m.captured(7);
    // Padding on the right keeps the place value: "5" becomes "500000", which is 500 ms, and a
    // missing fraction becomes 0.
    fraction = fraction.leftJustified(6, QLatin1Char('0'));
    const int micros = fraction.toInt();
    const QTime time(m.captured(4).isEmpty() ? 0 : m.captured(4).toInt(),
                     m.captured(5).isEmpty() ? 0 : m.captured(5).toInt(),
                     m.captured(6).isEmpty() ? 0 : m.captured(6).toInt(), micros / 1000);
    // The pattern lets any two digits through; QTime refuses hour 24 and second 60 here.
    if (!time.isValid())
        return std::nullopt;
    QDateTime out;
    const QString zone = m.captured(8);
    if (zone.isEmpty()) {
        // Without a zone the text is taken as local time already, so nothing is converted.
        out = QDateTime(date, time, Qt::LocalTime);
    } else {
        int offset = 0;
        // "Z" keeps offset 0. "+05:30" becomes "0530", so 5 * 3600 + 30 * 60 = 19800 seconds;
        // "-08" has no minutes and gives -28800.
        if (zone.compare(QLatin1String("Z"), Qt::CaseInsensitive) != 0) {
            QString digits = zone.mid(1);
            digits.remove(QLatin1Char(':'));
            const int hours = digits.left(2).toInt();
            const int minutes = digits.size() > 2 ? digits.mid(2).toInt() : 0;
            if (hours > 23 || minutes > 59)
                return std::nullopt;
            offset = (hours * 3600 + minutes * 60) * (zone.front() == QLatin1Char('-') ? -1 : 1);
        }
        out = QDateTime(date, time, Qt::OffsetFromUTC, offset).toLocalTime();
    }
    if (!out.isValid())
        return std::nullopt;
    if (microsecond)
        *microsecond = micros % 1000;
    return out;
}

// The match is exact and case-sensitive: anything but "business", an empty text included, is
// personal.
TripType tripTypeFromText(const QString &text)
{
    return text == QLatin1String("business") ? TripType::business : TripType::personal;
}

// These words are stored in the queue and the sheet and must stay those tripTypeFromText knows;
// wording for display belongs in tripTypeLabel.
QString tripTypeText(TripType type)
{
    return type == TripType::business ? QStringLiteral("business") : QStringLiteral("personal");
}

QString tripTypeLabel(TripType type)
{
    return type == TripType::business ? QStringLiteral("Business") : QStringLiteral("Personal");
}

QString distanceUnitLongLabel(DistanceUnit unit)
{
    return unit == DistanceUnit::miles ? QStringLiteral("Miles") : QStringLiteral("Kilometres");
}

// Codes are compared as they are, in upper case. No region, or one outside the list, means
// kilometres.
DistanceUnit defaultDistanceUnitForRegion(const std::optional<QString> &regionCode)
{
    if (!regionCode)
        return DistanceUnit::kilometres;
    static const QStringList milesRegions = {QStringLiteral("US"), QStringLiteral("GB"),
                                             QStringLiteral("LR"), QStringLiteral("MM")};
    return milesRegions.contains(*regionCode) ? DistanceUnit::miles : DistanceUnit::kilometres;
}

Json LogbookTrip::toJson() const
{
    Json object = Json::object();
    object["id"] = id.toStdString();
    object["date"] = shell::textforms::isoTimestamp(date, dateMicrosecond).toStdString();
    object["startOdometer"] = startOdometer;
    object["endOdometer"] = endOdometer;
    object["tripType"] = tripTypeText(tripType).toStdString();
    object["description"] = description.toStdString();
    object["createdAt"] = static_cast<std::int64_t>(createdAt.toMSecsSinceEpoch());
    return object;
}

// tripType and description may be missing or null, which gives personal and an empty text; the
// other fields are required.
LogbookTrip LogbookTrip::fromJson(const Json &object)
{
    if (!object.is_object())
        throw TripFormatError("a trip is not a JSON object");
    LogbookTrip trip;
    const Json *id = field(object, "id");
    if (!id || !id->is_string())
        throw TripFormatError("id is not a text");
    trip.id = utf8(*id);

    const Json *date = field(object, "date");
    if (!date || !date->is_string())
        throw TripFormatError("date is not a text");
    int micros = 0;
    const std::optional<QDateTime> parsed = parseIsoDateTime(utf8(*date), &micros);
    if (!parsed)
        throw TripFormatError("date is not an ISO 8601 date");
    trip.date = *parsed;
    trip.dateMicrosecond = micros;

    trip.startOdometer = numberField(object, "startOdometer");
    trip.endOdometer = numberField(object, "endOdometer");
    trip.tripType = tripTypeFromText(optionalText(object, "tripType"));
    trip.description = optionalText(object, "description");

    const Json *created = field(object, "createdAt");
    // A number written with a decimal point or exponent is refused even if its value is whole.
    if (!created || !created->is_number_integer())
        throw TripFormatError("createdAt is not a whole number");
    std::optional<QDateTime> createdAt;
    // The parser stores non-negative integers as unsigned. They are checked before the cast, as a
    // value beyond the signed range would otherwise turn negative.
    if (created->is_number_unsigned()) {
        const std::uint64_t ms = created->get<std::uint64_t>();
        if (ms <= static_cast<std::uint64_t>(9.0e15))
            createdAt = fromEpochMs(static_cast<qint64>(ms));
    } else {
        createdAt = fromEpochMs(created->get<std::int64_t>());
    }
    if (!createdAt)
        throw TripFormatError("createdAt is out of range");
    trip.createdAt = *createdAt;
    return trip;
}

// The order of the cells is a contract with fromRow, which reads them by index: 0 date, 1 and 2
// odometer readings, 4 type, 5 description, 6 createdAt, 7 id. Moving a column means changing
// both.
CellRow LogbookTrip::toRow() const
{
    const QString iso = shell::textforms::isoTimestamp(date, dateMicrosecond);
    CellRow row;
    row.append(CellValue::entered(iso.section(QLatin1Char('T'), 0, 0)));
    row.append(CellValue::entered(fixedText(startOdometer, 1)));
    row.append(CellValue::entered(fixedText(endOdometer, 1)));
    // The distance comes from the unrounded readings, so it can differ from the two cells beside
    // it: 10.04 and 20.06 show as 10.0 and 20.1, yet the distance is 10.0. fromRow ignores this
    // cell.
    row.append(CellValue::entered(fixedText(endOdometer - startOdometer, 1)));
    row.append(CellValue::text(tripTypeText(tripType)));
    row.append(CellValue::text(description));
    row.append(CellValue::text(QString::number(createdAt.toMSecsSinceEpoch())));
    row.append(CellValue::text(id));
    return row;
}

QStringList LogbookTrip::toRowTexts() const
{
    QStringList texts;
    for (const CellValue &cell : toRow())
        texts.append(cell.toText());
    return texts;
}

std::optional<LogbookTrip> LogbookTrip::fromRow(const CellRow &cells,
                                                const shell::RegionConfig &config)
{
    const QString id = cellTextAt(cells, 7);
    if (id.trimmed().isEmpty())
        return std::nullopt;
    LogbookTrip trip;
    // Only the blank test trims; the id is stored as read, spaces included.
    trip.id = id;
    const std::optional<QDateTime> created = createdAtAt(cells, 6);
    const std::optional<QDateTime> date = dateAt(cells, 0, config);
    // An unreadable date falls back to the day of creation, then to 1970-01-01, and dateUnreadable
    // marks it as a substitute. This must precede createdAt, whose own fallback is the trip's
    // date.
    if (date) {
        trip.date = *date;
    } else {
        trip.dateUnreadable = true;
        trip.date = localMidnight(created ? created->date() : QDate(1970, 1, 1));
    }
    trip.createdAt = created ? *created : localMidnight(trip.date.date());
    trip.startOdometer = readingAt(cells, 1);
    trip.endOdometer = readingAt(cells, 2);
    trip.tripType = tripTypeFromText(cellTextAt(cells, 4));
    trip.description = cellTextAt(cells, 5);
    return trip;
}

} // namespace logbook

// The trip record's JSON and row forms and the enumeration texts.
#include <logbook/LogbookTrip.h>

#include <gtest/gtest.h>

using namespace logbook;
using workspace::CellRow;
using workspace::CellValue;
using Json = nlohmann::ordered_json;

namespace {

// Builds the date in local time, with midnight as the default, so the expectations are in the zone
// of the machine running the tests and don't depend on which zone that is.
QDateTime local(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::LocalTime);
}

// The readings carry two decimals on purpose: JSON keeps them in full while a row rounds them to
// one, which lets the row tests see the rounding. Tests copy this trip and change single fields,
// so a new value here shifts the literals expected below.
LogbookTrip sampleTrip()
{
    LogbookTrip trip;
    trip.id = QStringLiteral("0b7c2f7e-2f4e-4a36-9a51-1f3d1c2b9e10");
    trip.date = local(2024, 3, 7);
    trip.startOdometer = 12345.67;
    trip.endOdometer = 12400.04;
    trip.tripType = TripType::business;
    trip.description = QStringLiteral("Client visit");
    trip.createdAt = QDateTime::fromMSecsSinceEpoch(1709820309123, Qt::LocalTime);
    return trip;
}

CellRow texts(const QStringList &cells)
{
    return workspace::textRow(cells);
}

// Takes the text of each cell and drops its kind, so a test that cares whether a cell is Entered
// or Text has to check kind() separately.
QStringList rowTexts(const CellRow &row)
{
    QStringList out;
    for (const CellValue &cell : row)
        out.append(cell.toText());
    return out;
}

TEST(LogbookTripJson, WritesKeysInOrderWithMicrosecondsOnlyWhenSet)
{
    LogbookTrip trip = sampleTrip();
    EXPECT_EQ(trip.toJson().dump(),
              R"({"id":"0b7c2f7e-2f4e-4a36-9a51-1f3d1c2b9e10","date":"2024-03-07T00:00:00.000",)"
              R"("startOdometer":12345.67,"endOdometer":12400.04,"tripType":"business",)"
              R"("description":"Client visit","createdAt":1709820309123})");
    // QDateTime stops at milliseconds, so the remaining three digits travel in dateMicrosecond:
    // .123 and 456 are written together as .123456. With 0 there, as in the sample above, the text
    // ends after three decimals.
    trip.date = local(2024, 3, 7, 14, 5, 9, 123);
    trip.dateMicrosecond = 456;
    EXPECT_EQ(trip.toJson()["date"], "2024-03-07T14:05:09.123456");
    EXPECT_EQ(LogbookTrip::fromJson(trip.toJson()), trip);
}

TEST(LogbookTripJson, ReadsWhatOtherVersionsWrote)
{
    struct Case
    {
        const char *date;
        QDateTime expected;
        int micro;
    };
    // The last three cases name one instant: 14:00 at +02:00 and 07:00 at -0500 are both 12:00
    // UTC. A date with a zone is expected converted to local time, while one without is taken as
    // local already.
    const QDateTime utcNoon = QDateTime(QDate(2024, 3, 7), QTime(12, 0), Qt::UTC).toLocalTime();
    const Case cases[] = {
        {"2024-03-07", local(2024, 3, 7), 0},
        {"2024-03-07T14:05", local(2024, 3, 7, 14, 5), 0},
        {"2024-03-07T14:05:09.1", local(2024, 3, 7, 14, 5, 9, 100), 0},
        {"2024-03-07T14:05:09.123456", local(2024, 3, 7, 14, 5, 9, 123), 456},
        {"2024-03-07T12:00:00.000Z", utcNoon, 0},
        {"2024-03-07T14:00:00+02:00", utcNoon, 0},
        {"2024-03-07T07:00:00-0500", utcNoon, 0},
    };
    for (const Case &c : cases) {
        Json object = sampleTrip().toJson();
        object["date"] = c.date;
        const LogbookTrip trip = LogbookTrip::fromJson(object);
        EXPECT_EQ(trip.date, c.expected) << c.date;
        EXPECT_EQ(trip.dateMicrosecond, c.micro) << c.date;
    }
}

// The type and description may be absent or null without failing the read. The type match is
// case-sensitive, so "Business" counts as personal, not as an error.
TEST(LogbookTripJson, MissingTypeAndDescriptionReadAsPersonalAndEmpty)
{
    Json object = sampleTrip().toJson();
    object.erase("tripType");
    object["description"] = nullptr;
    LogbookTrip trip = LogbookTrip::fromJson(object);
    EXPECT_EQ(trip.tripType, TripType::personal);
    EXPECT_EQ(trip.description, QString());
    object["tripType"] = "Business";
    EXPECT_EQ(LogbookTrip::fromJson(object).tripType, TripType::personal);
    object["startOdometer"] = 100; // integers widen
    EXPECT_EQ(LogbookTrip::fromJson(object).startOdometer, 100.0);
}

// A value of the wrong JSON type throws instead of being defaulted, even for tripType and
// description, which may be left out. Right types with impossible values fail too: a fractional or
// far too large createdAt, a date in another order, or 30 February.
TEST(LogbookTripJson, MalformedObjectsFail)
{
    const std::vector<std::pair<const char *, Json>> changes = {
        {"createdAt", 1.5},
        {"createdAt", "1709820309123"},
        {"createdAt", 999999999999999999LL},
        {"id", 7},
        {"date", "07/03/2024"},
        {"date", "2024-02-30"},
        {"startOdometer", "12"},
        {"tripType", 3},
        {"description", Json::array()},
    };
    // Each round starts from a fresh sample with one key replaced, so a throw can be put down to
    // that key alone.
    for (const auto &[key, value] : changes) {
        Json object = sampleTrip().toJson();
        object[key] = value;
        EXPECT_THROW(LogbookTrip::fromJson(object), TripFormatError) << key << " " << value.dump();
    }
    // Unlike the type, the date has no default when its key is missing.
    Json noDate = sampleTrip().toJson();
    noDate.erase("date");
    EXPECT_THROW(LogbookTrip::fromJson(noDate), TripFormatError);
    EXPECT_THROW(LogbookTrip::fromJson(Json::array()), TripFormatError);
}

// -1500 is one and a half seconds before the epoch. A negative createdAt is a valid time and must
// not be taken for a missing one.
TEST(LogbookTripJson, CreatedAtBeforeTheEpochRoundTrips)
{
    LogbookTrip trip = sampleTrip();
    trip.createdAt = QDateTime::fromMSecsSinceEpoch(-1500, Qt::LocalTime);
    EXPECT_EQ(trip.toJson()["createdAt"], -1500);
    EXPECT_EQ(LogbookTrip::fromJson(trip.toJson()).createdAt, trip.createdAt);
}

TEST(LogbookTripRow, WritesEightCellsWithNumbersEnteredAndTextsKept)
{
    LogbookTrip trip = sampleTrip();
    // A description that looks like a formula must go out as a Text cell; entered as if typed, a
    // spreadsheet would evaluate it.
    trip.description = QStringLiteral("=HYPERLINK(\"x\")");
    const CellRow row = trip.toRow();
    // The distance comes from the unrounded readings: 12400.04 - 12345.67 = 54.37, written as
    // 54.4, although the rounded readings beside it differ by 54.3.
    EXPECT_EQ(rowTexts(row),
              (QStringList{"2024-03-07", "12345.7", "12400.0", "54.4", "business",
                           "=HYPERLINK(\"x\")", "1709820309123", trip.id}));
    for (int i : {0, 1, 2, 3})
        EXPECT_EQ(row[i].kind(), CellValue::Kind::Entered) << i;
    for (int i : {4, 5, 6, 7})
        EXPECT_EQ(row[i].kind(), CellValue::Kind::Text) << i;
    // Equal readings are a valid trip of zero distance, and whole numbers still get their one
    // decimal.
    trip.startOdometer = 100;
    trip.endOdometer = 100;
    EXPECT_EQ(rowTexts(trip.toRow()).mid(1, 3), (QStringList{"100.0", "100.0", "0.0"}));
}

TEST(LogbookTripRow, ReadsBackWhatItWrote)
{
    const LogbookTrip trip = sampleTrip();
    std::optional<LogbookTrip> read = LogbookTrip::fromRow(trip.toRow());
    ASSERT_TRUE(read);
    // The sheet holds the readings to one decimal, so the distance of a trip read back is that
    // of the rounded readings; from then on the row form stays the same.
    EXPECT_EQ(read->toRowTexts().mid(0, 3), trip.toRowTexts().mid(0, 3));
    // 12400.0 - 12345.7 = 54.3, against the 54.4 first written. The next write starts from these
    // rounded readings, so nothing drifts further.
    EXPECT_EQ(read->toRowTexts()[3], QStringLiteral("54.3"));
    EXPECT_EQ(read->toRowTexts().mid(4), trip.toRowTexts().mid(4));
    EXPECT_EQ(LogbookTrip::fromRow(read->toRow())->toRowTexts(), read->toRowTexts());
    EXPECT_FALSE(read->dateUnreadable);
    // Read with unformatted numbers: readings and an older numeric CreatedAt come as numbers.
    CellRow numeric = texts({"2024-03-07", "", "", "", "business", "Client visit", "", trip.id});
    // The distance cell stays empty here, and the row still reads as a trip.
    numeric[1] = CellValue::number(12345.7);
    numeric[2] = CellValue::number(12400);
    // A double holds this millisecond count exactly, so the comparison below can be exact.
    numeric[6] = CellValue::number(1709820309123.0);
    read = LogbookTrip::fromRow(numeric);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->startOdometer, 12345.7);
    EXPECT_EQ(read->createdAt.toMSecsSinceEpoch(), 1709820309123);
}

// The id in the eighth cell is what marks a row as a trip. A row that stops short of it, has only
// spaces there, is a totals row or is empty gives no value and doesn't throw.
TEST(LogbookTripRow, RowsWithoutAnIdAreNoTrips)
{
    EXPECT_FALSE(LogbookTrip::fromRow(texts({"2024-03-07", "1", "2", "1", "business", "x", "5"})));
    EXPECT_FALSE(LogbookTrip::fromRow(texts({"2024-03-07", "1", "2", "1", "business", "x", "5", "  "})));
    EXPECT_FALSE(LogbookTrip::fromRow(texts({"Total Business Distance", "=SUMIF(E:E,\"business\",D:D)"})));
    EXPECT_FALSE(LogbookTrip::fromRow({}));
}

TEST(LogbookTripRow, UnreadableCellsFallBackTheSameWayOnEveryRead)
{
    // The same day is written 07/03/2024 for the default region and 03/07/2024 for this one, so
    // the cases show that the preference decides which number is the month.
    shell::RegionConfig mdy;
    mdy.dateFormatPreference = shell::DateFormatPreference::monthDayYear;
    struct Case
    {
        QStringList cells;
        shell::RegionConfig config;
        QDate date;
        bool dateUnreadable;
        qint64 createdAt; // -1: the date's midnight
        double start;
    };
    const qint64 created = 1709820309123; // 2024-03-07 in every zone near UTC
    // The fallback date is the creation time's local day, so it is worked out here in local time
    // too.
    const QDate createdDay = QDateTime::fromMSecsSinceEpoch(created, Qt::LocalTime).date();
    // Date and creation time stand in for each other: an unreadable date takes the day of
    // createdAt and sets dateUnreadable, and an unreadable createdAt takes the date's midnight.
    // With neither, the date is 1 January 1970. A reading that is no number, such as "abc",
    // becomes 0.
    const Case cases[] = {
        {{"07/03/2024", "abc", "5", "", "business", "d", QString::number(created), "t1"}, {},
         QDate(2024, 3, 7), false, created, 0},
        {{"03/07/2024", "1", "5", "", "business", "d", QString::number(created), "t1"}, mdy,
         QDate(2024, 3, 7), false, created, 1},
        {{"not a date", "1", "5", "", "business", "d", QString::number(created), "t1"}, {},
         createdDay, true, created, 1},
        {{"2024-03-07", "1", "5", "", "business", "d", "yesterday", "t1"}, {},
         QDate(2024, 3, 7), false, -1, 1},
        {{"", "1", "5", "", "business", "d", "", "t1"}, {}, QDate(1970, 1, 1), true, -1, 1},
    };
    for (const Case &c : cases) {
        const std::optional<LogbookTrip> first = LogbookTrip::fromRow(texts(c.cells), c.config);
        // The second read must equal the first, which would fail if a fallback used the current
        // time or a random value.
        const std::optional<LogbookTrip> again = LogbookTrip::fromRow(texts(c.cells), c.config);
        ASSERT_TRUE(first) << c.cells.join(',').toStdString();
        EXPECT_EQ(first, again) << c.cells.join(',').toStdString();
        EXPECT_EQ(first->date.date(), c.date) << c.cells.join(',').toStdString();
        EXPECT_EQ(first->dateUnreadable, c.dateUnreadable) << c.cells.join(',').toStdString();
        const qint64 expected =
            c.createdAt >= 0 ? c.createdAt : c.date.startOfDay(Qt::LocalTime).toMSecsSinceEpoch();
        EXPECT_EQ(first->createdAt.toMSecsSinceEpoch(), expected) << c.cells.join(',').toStdString();
        EXPECT_EQ(first->startOdometer, c.start);
    }
}

// Matching is exact throughout, and whatever isn't recognised falls to personal or kilometres.
// Region codes are upper case, so "us" gives kilometres, as does "UK", since the code for that
// country is GB.
TEST(LogbookTripTexts, EnumerationsAndRegionDefaults)
{
    EXPECT_EQ(tripTypeFromText("business"), TripType::business);
    for (const char *text : {"personal", "Business", "", "BUSINESS"})
        EXPECT_EQ(tripTypeFromText(text), TripType::personal) << text;
    EXPECT_EQ(shell::distanceUnitFromText(u"miles"), DistanceUnit::miles);
    EXPECT_EQ(shell::distanceUnitFromText(u"Miles"), DistanceUnit::kilometres);
    for (const char *code : {"US", "GB", "LR", "MM"})
        EXPECT_EQ(defaultDistanceUnitForRegion(QString::fromLatin1(code)), DistanceUnit::miles);
    for (const char *code : {"AU", "us", "UK", ""})
        EXPECT_EQ(defaultDistanceUnitForRegion(QString::fromLatin1(code)), DistanceUnit::kilometres);
    EXPECT_EQ(defaultDistanceUnitForRegion(std::nullopt), DistanceUnit::kilometres);
}

} // namespace

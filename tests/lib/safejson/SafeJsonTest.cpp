/*
 * Checks three JSON guards: a nesting limit counted on the raw text, parsers that refuse text
 * which is too deep or malformed, and a conversion that gives a 64-bit integer only when the
 * number fits. The integer table sends each text through both nlohmann types and, where Qt keeps
 * the number exact, through Qt as well.
 */
#include <safejson/SafeJson.h>

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

#include <cmath>
#include <limits>

namespace {

// nested(2) gives "[[]]". The count must not be negative, since the cast to size_t would turn it
// into a huge length.
std::string nested(int levels, char open = '[', char close = ']')
{
    return std::string(size_t(levels), open) + std::string(size_t(levels), close);
}

TEST(SafeJson, DepthCountsOnlyBracketsOutsideTexts)
{
    struct Case
    {
        std::string text;
        bool within;
    };
    // The limit is inclusive, and objects count like arrays: one brace around 63 brackets is 64
    // levels and passes, around 64 it is 65 and fails. The 40-40-40 text has 80 openers but never
    // goes deeper than 40.
    const Case cases[] = {
        {nested(64), true},
        {nested(65), false},
        {"{\"a\":" + nested(63) + "}", true},
        {"{\"a\":" + nested(64) + "}", false},
        {"[\"" + std::string(1000, '[') + "\"]", true},
        {R"(["\"[[[[", 1])", true},               // an escaped quote does not end the text
        {R"(["\\", [[[[]]]]])", true},            // an escaped backslash does
        {std::string(40, '[') + std::string(40, ']') + std::string(40, '['), true},
        {"]]]]" + nested(64), true},              // stray closers never lower the bound
        {std::string(25'000, '['), false},
        {"", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(safejson::depthWithin(c.text, 64), c.within) << c.text.substr(0, 80);
    EXPECT_TRUE(safejson::depthWithin(nested(3), 3));
    EXPECT_FALSE(safejson::depthWithin(nested(4), 3));
}

TEST(SafeJson, ParsersRefuseTooDeepAndMalformedTexts)
{
    // A refusal shows as an empty result, not as an exception, for depth and for bad syntax alike.
    EXPECT_TRUE(safejson::parse(std::string_view(nested(64))));
    EXPECT_FALSE(safejson::parse(std::string_view(nested(25'000))));
    EXPECT_FALSE(safejson::parse(std::string_view("[1,")));
    EXPECT_FALSE(safejson::parseOrdered(nested(65, '{', '}')));
    EXPECT_EQ(safejson::parse(QStringLiteral("{\"k\":\"\u00fc\"}"))->at("k"), "\u00fc");

    QJsonParseError error{};
    EXPECT_TRUE(safejson::parseDocument(QByteArray::fromStdString(nested(64)), &error).isArray());
    EXPECT_EQ(error.error, QJsonParseError::NoError);
    // Qt's own parser would accept 65 levels, so this error comes from the tighter limit, reported
    // in Qt's terms.
    EXPECT_TRUE(safejson::parseDocument(QByteArray::fromStdString(nested(65)), &error).isNull());
    EXPECT_EQ(error.error, QJsonParseError::DeepNesting);
    EXPECT_TRUE(safejson::parseDocument("{\"a\":").isNull());
}

TEST(SafeJson, IntegersOnlyFromNumbersThatFit)
{
    struct Case
    {
        const char *json;
        std::optional<std::int64_t> value;
    };
    // Fractions are cut toward zero, so -2.9 gives -2. The range is lopsided: -2^63 fits and +2^63
    // does not. Numbers in strings are not converted.
    const Case cases[] = {
        {"0", 0},
        {"-7", -7},
        {"2.9", 2},
        {"-2.9", -2},
        {"9223372036854775807", INT64_MAX},
        {"-9223372036854775808", INT64_MIN},
        {"9223372036854775808", std::nullopt},   // unsigned, one past
        {"18446744073709551615", std::nullopt},
        {"9.2233720368547758e18", std::nullopt}, // 2^63 as a double
        {"-9.2233720368547758e18", INT64_MIN},
        {"1e40", std::nullopt},
        {"-1e300", std::nullopt},
        {"12345678901234567890123456789012345678901234567", std::nullopt},
        {"\"5\"", std::nullopt},
        {"true", std::nullopt},
        {"null", std::nullopt},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(safejson::integerOf(nlohmann::json::parse(c.json)), c.value) << c.json;
        EXPECT_EQ(safejson::integerOf(nlohmann::ordered_json::parse(c.json)), c.value) << c.json;
        // A QJsonDocument has an array or object at its top, so the bare value is wrapped and
        // taken out again.
        const QJsonDocument qt = QJsonDocument::fromJson(QByteArray("[") + c.json + "]");
        // Qt reads every number past 2^53 as a double, so only the exact ones compare.
        const QJsonValue value = qt.array().at(0);
        // 9e15 lies just below 2^53, about 9.007e15. Values that are not numbers are still
        // compared.
        if (!value.isDouble() || std::fabs(value.toDouble()) < 9e15) {
            EXPECT_EQ(safejson::integerOf(value), c.value) << c.json;
        }
    }
    // JSON text cannot express NaN or infinity, so they are passed as doubles.
    EXPECT_EQ(safejson::integerOf(std::numeric_limits<double>::quiet_NaN()), std::nullopt);
    EXPECT_EQ(safejson::integerOf(std::numeric_limits<double>::infinity()), std::nullopt);
    // The two extra arguments are inclusive bounds: 5 is outside 0 to 4, while 4 is inside.
    EXPECT_EQ(safejson::integerOf(5.0, 0, 4), std::nullopt);
    EXPECT_EQ(safejson::integerOf(nlohmann::json(4u), 0, 4), 4);
    // 2^60 is past 2^53, but as a power of two it is exact even as a double.
    EXPECT_EQ(safejson::integerOf(QJsonValue(qint64(1) << 60)), qint64(1) << 60);
    EXPECT_EQ(safejson::integerOf(QJsonValue(1e40)), std::nullopt);
}

} // namespace

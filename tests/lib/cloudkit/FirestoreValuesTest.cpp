#include <cloudkit/firestore/DocumentCache.h>
#include <cloudkit/firestore/FirestoreError.h>
#include <cloudkit/firestore/FirestoreValues.h>

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

using namespace cloudkit::firestore;

namespace {

QJsonObject valueFrom(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}

// The service writes integers as 64-bit decimal text; any other form that fits still reads, and
// one that does not fit is a clear error rather than a wrapped number or a silent 0.
TEST(FirestoreValues, IntegersAreRangeChecked)
{
    struct Case
    {
        const char *json;
        std::optional<qlonglong> value; // none: FirestoreError "internal"
    };
    const Case cases[] = {
        {R"({"integerValue":"42"})", 42},
        {R"({"integerValue":"-9223372036854775808"})", std::numeric_limits<qlonglong>::min()},
        {R"({"integerValue":7})", 7},
        {R"({"integerValue":"9223372036854775808"})", std::nullopt},
        {R"({"integerValue":"99999999999999999999999999999999999999999999999"})", std::nullopt},
        {R"({"integerValue":"twelve"})", std::nullopt},
        {R"({"integerValue":1e40})", std::nullopt},
        {R"({"integerValue":-1e300})", std::nullopt},
        {R"({"integerValue":true})", std::nullopt},
    };
    for (const Case &c : cases) {
        if (!c.value) {
            try {
                decodeValue(valueFrom(c.json));
                ADD_FAILURE() << "no failure for " << c.json;
            } catch (const FirestoreError &e) {
                EXPECT_EQ(e.code(), QStringLiteral("internal")) << c.json;
            }
            continue;
        }
        EXPECT_EQ(decodeValue(valueFrom(c.json)), QVariant(*c.value)) << c.json;
    }
    // Inside a map, the whole document fails.
    EXPECT_THROW(decodeFields(valueFrom(R"({"a":{"integerValue":1e40}})")), FirestoreError);
}

// A cached document nested past the readers' bound is no cached copy at all.
TEST(FirestoreValues, DeeplyNestedCacheEntriesAreNoEntry)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    DocumentCache cache(folder.path());
    const auto nestedMaps = [](int levels) {
        QJsonObject value{{QStringLiteral("stringValue"), QStringLiteral("leaf")}};
        for (int i = 0; i < levels; ++i)
            value = QJsonObject{{QStringLiteral("mapValue"),
                                 QJsonObject{{QStringLiteral("fields"),
                                              QJsonObject{{QStringLiteral("k"), value}}}}}};
        return QJsonObject{{QStringLiteral("k"), value}};
    };
    cache.put(QStringLiteral("c/shallow"), CachedDocument{true, nestedMaps(10)});
    cache.put(QStringLiteral("c/deep"), CachedDocument{true, nestedMaps(30)});
    const auto shallow = cache.get(QStringLiteral("c/shallow"));
    ASSERT_TRUE(shallow);
    EXPECT_EQ(decodeFields(shallow->fields).size(), 1);
    EXPECT_FALSE(cache.get(QStringLiteral("c/deep"))); // three levels of JSON per map
}

} // namespace

// The OCR cache entry: its JSON table (the form other devices read and write), the rebuild into
// page results and a document result.
#include "intake/ocr/OcrCacheEntry.h"
#include "intake/extraction/OcrFormFields.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

using namespace intake;
using Json = nlohmann::ordered_json;

namespace {

OcrCacheTextBlock block(const QString &text, double l, double t, double w, double h)
{
    return {text, {l, t, w, h}};
}

// Two pages, the second with nothing on it, so the table has to keep an empty list in that page's
// place. The fractions are sums of powers of two, which a double holds exactly, so text and
// equality can be compared without a tolerance.
OcrCacheEntry sampleEntry(bool weak = false)
{
    // QDateTime stops at milliseconds, so the last three digits travel apart as 456. Here 123 ms
    // and 456 µs are written as .123456.
    const QDateTime at(QDate(2025, 3, 4), QTime(9, 15, 2, 123));
    return OcrCacheEntry(2, {{block("TOTAL", 0.25, 0.5, 0.125, 0.0625)}, {}},
                         {{block("TOTAL 12.50", 0.25, 0.5, 0.5, 0.0625)}, {}}, at, weak, 456);
}

// The exact bytes for sampleEntry() with weak left false. A change to either one needs the same
// change in the other.
const char *kSampleJson =
    R"({"schemaVersion":2,"blocksByPage":[[{"text":"TOTAL","boundingBox":{"left":0.25,"top":0.5,"width":0.125,"height":0.0625}}],[]],)"
    R"("linesByPage":[[{"text":"TOTAL 12.50","boundingBox":{"left":0.25,"top":0.5,"width":0.5,"height":0.0625}}],[]],)"
    R"("generatedAt":"2025-03-04T09:15:02.123456","fromWeakEngine":false})";

// An empty optional means the bytes could not be read as an entry.
std::optional<OcrCacheEntry> read(const std::string &json)
{
    return OcrCacheEntry::fromJsonBytes(QByteArray::fromStdString(json));
}

} // namespace

TEST(OcrCacheEntry, writesTheCompactTableInKeyOrderAndReadsItBack)
{
    const OcrCacheEntry entry = sampleEntry();
    // Compared as text, not as parsed JSON, so key order and the lack of spaces count too.
    EXPECT_EQ(entry.toJsonBytes().toStdString(), kSampleJson);
    const auto back = read(kSampleJson);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, entry);
    // Checked by itself because the QDateTime in the entry cannot carry these digits.
    EXPECT_EQ(back->generatedAtMicrosecond(), 456);
    // Whole-number boxes are still written as reals.
    const OcrCacheEntry whole(2, {{block("A", 0, 1, 0, 1)}}, {{}}, entry.generatedAt(), true);
    EXPECT_NE(whole.toJsonBytes().indexOf(R"("left":0.0,"top":1.0)"), -1);
    // With no microseconds given, the fraction ends after three digits. The closing quote in the
    // pattern rules out .123000.
    EXPECT_TRUE(whole.toJsonBytes().contains(R"("generatedAt":"2025-03-04T09:15:02.123")"));
}

TEST(OcrCacheEntry, textFormsNameEveryField)
{
    // Unlike the JSON stamp, this form puts a space between date and time, and it leaves text
    // values unquoted.
    EXPECT_EQ(sampleEntry().toString(),
              "OcrCacheEntry(schemaVersion: 2, blocksByPage: [[OcrCacheTextBlock(text: TOTAL, "
              "boundingBox: OcrCacheBoundingBox(left: 0.25, top: 0.5, width: 0.125, height: "
              "0.0625))], []], linesByPage: [[OcrCacheTextBlock(text: TOTAL 12.50, boundingBox: "
              "OcrCacheBoundingBox(left: 0.25, top: 0.5, width: 0.5, height: 0.0625))], []], "
              "generatedAt: 2025-03-04 09:15:02.123456, fromWeakEngine: false)");
    // The two entries differ in the weak flag alone, so the flag must take part in the comparison.
    EXPECT_NE(sampleEntry(), sampleEntry(true));
    EXPECT_EQ(sampleEntry().hash(), sampleEntry().hash());
}

TEST(OcrCacheEntry, readDefaultsAndUnreadableForms)
{
    // One blank page in each list and a valid stamp: the least an entry needs. Most cases below
    // add or spoil one thing around these two parts.
    const std::string pages = R"("blocksByPage":[[]],"linesByPage":[[]])";
    const std::string at = R"("generatedAt":"2024-01-02T03:04:05")";
    struct Case
    {
        const char *name;
        std::string json;
        std::optional<int> version; // none: unreadable
        // An entry that does not say which engine made it reads as weak, so cases without the flag
        // leave this at true.
        bool weak = true;
    };
    // The version and the weak flag may be absent or null and then become 2 and true, and a real
    // version is cut down, 2.9 to 2. A wrong type there, such as "2" or "false" in quotes, makes
    // the whole entry unreadable. The two page lists, the stamp and the four box sides have no
    // default. In the UTF-8 case the bad byte sits under a key the entry does not use, and the
    // entry is still refused.
    const std::vector<Case> cases = {
        {"defaults", "{" + pages + "," + at + "}", 2, true},
        {"nulls", R"({"schemaVersion":null,"fromWeakEngine":null,)" + pages + "," + at + "}", 2,
         true},
        {"schema 1", R"({"schemaVersion":1,)" + pages + "," + at + "}", 1},
        {"real version", R"({"schemaVersion":2.9,)" + pages + "," + at + "}", 2},
        {"strong", R"({"fromWeakEngine":false,)" + pages + "," + at + "}", 2, false},
        {"zoned stamp", "{" + pages + R"(,"generatedAt":"2024-01-02T03:04:05.5Z"})", 2},
        {"integer box",
         R"({"blocksByPage":[[{"text":"a","boundingBox":{"left":1,"top":0,"width":2,"height":3}}]],"linesByPage":[[]],)" +
             at + "}",
         2},
        {"version text", R"({"schemaVersion":"2",)" + pages + "," + at + "}", std::nullopt},
        {"weak text", R"({"fromWeakEngine":"false",)" + pages + "," + at + "}", std::nullopt},
        {"no blocks", R"({"linesByPage":[[]],)" + at + "}", std::nullopt},
        {"no lines", R"({"blocksByPage":[[]],)" + at + "}", std::nullopt},
        {"no stamp", "{" + pages + "}", std::nullopt},
        {"bad stamp", "{" + pages + R"(,"generatedAt":"yesterday"})", std::nullopt},
        {"stamp number", "{" + pages + R"(,"generatedAt":5})", std::nullopt},
        {"page not list", R"({"blocksByPage":[{}],"linesByPage":[[]],)" + at + "}", std::nullopt},
        {"box missing",
         R"({"blocksByPage":[[{"text":"a","boundingBox":{"left":1,"top":0,"width":2}}]],"linesByPage":[[]],)" +
             at + "}",
         std::nullopt},
        {"box text",
         R"({"blocksByPage":[[{"text":"a","boundingBox":{"left":"1","top":0,"width":2,"height":3}}]],"linesByPage":[[]],)" +
             at + "}",
         std::nullopt},
        {"text number",
         R"({"blocksByPage":[[{"text":1,"boundingBox":{"left":1,"top":0,"width":2,"height":3}}]],"linesByPage":[[]],)" +
             at + "}",
         std::nullopt},
        {"not an object", "[]", std::nullopt},
        {"not JSON", "{", std::nullopt},
        {"bad UTF-8", "{\"x\":\"\xff\"," + pages + "," + at + "}", std::nullopt},
    };
    for (const Case &c : cases) {
        const auto entry = read(c.json);
        // An assert, not an expect: the checks below take the value out of both optionals, which
        // is allowed only when the two agree. The name tells which row stopped the loop.
        ASSERT_EQ(entry.has_value(), c.version.has_value()) << c.name;
        if (!entry)
            continue;
        EXPECT_EQ(entry->schemaVersion(), *c.version) << c.name;
        EXPECT_EQ(entry->fromWeakEngine(), c.weak) << c.name;
    }
    // An offset is turned into UTC: 03:04:05.5 at +01:00 is 02:04:05.500.
    const auto zoned = read("{" + pages + R"(,"generatedAt":"2024-01-02T03:04:05.5+01:00"})");
    ASSERT_TRUE(zoned);
    EXPECT_EQ(zoned->generatedAt(), QDateTime(QDate(2024, 1, 2), QTime(2, 4, 5, 500), Qt::UTC));
}

TEST(OcrCacheEntry, aDocumentResultIsStoredAsPageFractionsAndComesBackInPixels)
{
    DocumentOcrResult result;
    OcrPageResult page;
    page.fullText = "TOTAL";
    // On an 800 by 1000 page this box becomes 200/800 = 0.25, 500/1000 = 0.5, 100/800 = 0.125 and
    // 50/1000 = 0.05.
    page.words = {{"TOTAL", {200, 500, 100, 50}}};
    page.lines = {{"TOTAL", {200, 500, 100, 50}}};
    // The second page was not read. It still needs its place, or later pages would shift against
    // the images.
    result.pageResults = {page, std::nullopt};
    result.candidatesPerPage = {{}, {}};
    const ReceiptPageImages pages = {{"a", 800, 1000, "a"}, {"b", 800, 1000, "b"}};

    const OcrCacheEntry entry = OcrCacheEntry::fromDocumentResult(true, pages, result);
    EXPECT_EQ(entry.schemaVersion(), 2);
    EXPECT_TRUE(entry.fromWeakEngine());
    ASSERT_EQ(entry.blocksByPage().size(), 2);
    EXPECT_EQ(entry.blocksByPage()[0][0].boundingBox,
              (OcrCacheBoundingBox{0.25, 0.5, 0.125, 0.05}));
    EXPECT_TRUE(entry.blocksByPage()[1].isEmpty());
    EXPECT_LT(entry.generatedAt().secsTo(QDateTime::currentDateTime()), 60);

    const auto rebuilt = cachedOcrPages(entry, pages);
    ASSERT_TRUE(rebuilt);
    EXPECT_EQ((*rebuilt)[0].words[0].rect.left, 200.0); // 0.25 × 800
    // The table has no field for the full text, so the rebuild has to put it together from the
    // stored text boxes.
    EXPECT_EQ((*rebuilt)[0].fullText, "TOTAL");
    // An unread page comes back as a blank one. The entry cannot tell the two apart.
    EXPECT_TRUE((*rebuilt)[1].isEmpty());

    // The receipt now decodes to three pages: the entry does not fit and is read again.
    EXPECT_FALSE(cachedOcrPages(entry, pages + ReceiptPageImages{{"c", 1, 1, "c"}}));
    const OcrCacheEntry old(1, entry.blocksByPage(), entry.linesByPage(), entry.generatedAt(),
                            false);
    // Schema 1 can be parsed but is refused here. The page count fits, so the version alone
    // decides.
    EXPECT_FALSE(cachedOcrPages(old, pages));
}

TEST(OcrCacheEntry, aCachedResultFillsOnlyTheEmptyFormFields)
{
    OcrPageResult page;
    page.words = {{"HARBOURSIDE", {0, 0, 100, 10}}, {"$12.50", {0, 20, 50, 10}}};
    page.lines = {{"HARBOURSIDE", {0, 0, 100, 10}}, {"$12.50", {0, 20, 50, 10}}};
    DocumentOcrResult run;
    // The same page twice, to show that a price found on both is listed once.
    run.pageResults = {page, page};
    const ReceiptPageImages pages = {{"a", 100, 100, "a"}, {"b", 100, 100, "b"}};
    const OcrCacheEntry entry = OcrCacheEntry::fromDocumentResult(false, pages, run);

    PlainOcrFormFields form;
    form.fields.total = "3.00"; // typed before the cache answered
    shell::RegionConfig region;
    const auto result = ocrResultFromCache(form, entry, defaultMerchantDetectionSettings(),
                                           {"Harbourside Cafe"}, pages, region);
    ASSERT_TRUE(result);
    // The page says only HARBOURSIDE; the form gets the full name from the list of known
    // merchants.
    EXPECT_EQ(form.fields.merchant, "Harbourside Cafe");
    EXPECT_EQ(form.fields.total, "3.00");
    EXPECT_EQ(result->candidatesPerPage.size(), 2);
    EXPECT_EQ(result->priceCandidates, QList<double>{12.5});
    EXPECT_EQ(result->merchant, "Harbourside Cafe");
    EXPECT_EQ(result->pageResults.size(), 2);
    EXPECT_FALSE(result->usedFallback);
    // One page image against an entry of two gives no result.
    EXPECT_FALSE(ocrResultFromCache(form, entry, defaultMerchantDetectionSettings(), {},
                                    pages.mid(0, 1), region));
}

/*
 * Checks how merchants, dates and prices are picked out of a recognised receipt page and put into
 * a form. The tests build small pages with known positions, run the extraction and compare the
 * order of the candidates, which depends on their values, scores and places on the page. The last
 * tests pass the same kind of page on to the form, where only empty fields are filled and the
 * picks are reported for the log.
 */
#include "intake/extraction/ReceiptFieldExtraction.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

using namespace intake;
using shell::DateFormatPreference;

namespace {

constexpr auto dmy = DateFormatPreference::dayMonthYear;

// Words laid out one per row, each 10 pixels below the previous one.
OcrPageResult pageOfWords(const QStringList &words, const QStringList &lines = {})
{
    OcrPageResult page;
    // Runs on from the words into the lines, so each line starts out below every word unless a
    // test moves a box.
    double top = 0;
    for (const QString &w : words) {
        page.words.append({w, {0, top, 10, 8}});
        top += 10;
    }
    for (const QString &l : lines) {
        page.lines.append({l, {0, top, 100, 8}});
        top += 10;
    }
    page.fullText = (words + lines).join(QLatin1Char('\n'));
    return page;
}

QStringList texts(const QList<OcrTextBox> &boxes)
{
    QStringList out;
    for (const auto &b : boxes)
        out.append(b.text);
    return out;
}

QStringList names(const QList<MerchantCandidate> &candidates)
{
    QStringList out;
    for (const auto &c : candidates)
        out.append(c.merchantName);
    return out;
}

} // namespace

// One wrong, missing or extra character is accepted, but only in longer words: "CAFE" and "CAFF"
// stay different. "ABCDEF" and "XABCDF" have equal length yet need one insertion and one removal,
// which is two errors.
TEST(NearlyEqualText, toleratesOneMisreadCharacterInLongWords)
{
    struct Case
    {
        const char *a;
        const char *b;
        bool expected;
    } cases[] = {
        {"COFFEE", "C0FFEE", true},
        {"COFFEE", "C0FFE3", false},
        {"HARBOURSIDE", "HARBOURSID", true},
        {"HARBOURSIDE", "HARBURSIDE", true},
        {"HARBOURSIDE", "HARBOURSIDEE", true},
        {"HARBOURSIDE", "HARBOURSI", false},
        {"CAFE", "CAFE", true},
        {"CAFE", "CAFF", false},
        {"CAFES", "CAFE", false},
        {"ABCDEF", "XABCDF", false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(nearlyEqualText(QString::fromUtf8(c.a), QString::fromUtf8(c.b)), c.expected)
            << c.a << " / " << c.b;
        // The arguments are swapped because a missing character on one side is an extra one on the
        // other, and both must give the same answer.
        EXPECT_EQ(nearlyEqualText(QString::fromUtf8(c.b), QString::fromUtf8(c.a)), c.expected)
            << c.b << " / " << c.a;
    }
}

TEST(ReceiptFieldExtraction, pricesAreExactAmountsSortedLargestFirst)
{
    const auto page = pageOfWords(
        {"$5.00", "$1,234.56", "1234.5", "12.345", "1.234,56", "-3.10", "12.50", "1234.56"});
    // An amount needs a point and exactly two decimals, which rules out "1234.5", "12.345" and
    // "1.234,56". The two spellings of 1234.56 are equal in value and keep their order on the
    // page.
    const PageFieldExtraction e = extractReceiptFields({}, page, dmy);
    EXPECT_EQ(texts(e.prices), (QStringList{"$1,234.56", "1234.56", "12.50", "$5.00", "-3.10"}));
}

TEST(ReceiptFieldExtraction, datesComeFromStrictWordsAndFreeLinesTopmostFirst)
{
    OcrPageResult page = pageOfWords({"12/03/2024", "Date:", "99/99/2024"},
                                     {"12/03/2024", "Paid 1 April 2024", "Date: 02/01/2024"});
    // Without this the word at the top of the page would come first; at 500 it sorts after the
    // lines at 40 and 50.
    page.words[0].rect.top = 500; // below the lines
    const PageFieldExtraction e = extractReceiptFields({}, page, dmy);
    // The line "12/03/2024" repeats a word already taken and is not offered again.
    EXPECT_EQ(texts(e.dates), (QStringList{"Paid 1 April 2024", "Date: 02/01/2024", "12/03/2024"}));
}

TEST(ReceiptFieldExtraction, merchantsMatchFuzzilyAndSkipStopWordsAndShortTexts)
{
    const QStringList known = {"Total Tools", "Harbourside Cafe", "Coffee", "Cafe"};
    // "TOTAL" is a stop word and proposes nothing, so "Total Tools" appears once, through "TOOLS".
    // "HARBOURSID" and "C0FFEE" are each one character off, while "CAF" is too short to pass for
    // "Cafe".
    const auto page = pageOfWords({"TOTAL", "TOOLS", "HARBOURSID", "C0FFEE", "CAF", "x"});
    const PageFieldExtraction e = extractReceiptFields(known, page, dmy);
    EXPECT_EQ(names(e.merchants), (QStringList{"Total Tools", "Harbourside Cafe", "Coffee"}));

    MerchantDetectionSettings whole = defaultMerchantDetectionSettings();
    // Now each word of the name must be on the page. "TOTAL" cannot propose a merchant, but it
    // does count towards completing one, and the order of the words does not matter.
    whole.requireWholeMatch = true;
    EXPECT_TRUE(
        extractReceiptFields(known, pageOfWords({"TOOLS"}), dmy, whole).merchants.isEmpty());
    EXPECT_EQ(
        names(extractReceiptFields(known, pageOfWords({"TOOLS", "TOTAL"}), dmy, whole).merchants),
        QStringList{"Total Tools"});

    MerchantDetectionSettings longWords = defaultMerchantDetectionSettings();
    // "COFFEE" has six letters, so a minimum of seven excludes even an exact match.
    longWords.minimumWordLength = 7;
    EXPECT_TRUE(
        extractReceiptFields(known, pageOfWords({"COFFEE"}), dmy, longWords).merchants.isEmpty());
}

TEST(ReceiptFieldExtraction, theLongestMatchingNameWinsAndFullerNamesSortFirst)
{
    const QStringList known = {"Cafe", "Cafe Roma", "Roma Deli"};
    // CAFE matches "Cafe" (exact) and a word of "Cafe Roma"; the longer name is proposed.
    const auto page = pageOfWords({"DELI", "CAFE", "ROMA"});
    const PageFieldExtraction e = extractReceiptFields(known, page, dmy);
    // Every word of "Cafe Roma" and of "Roma Deli" is on the page (score 1): by top then.
    EXPECT_EQ(names(e.merchants), (QStringList{"Roma Deli", "Cafe Roma", "Cafe Roma"}));
}

TEST(ApplyPageExtraction, fillsOnlyEmptyFieldsAndReportsWhatItPicked)
{
    const QStringList known = {"Harbourside Cafe"};
    const auto page = pageOfWords({"HARBOURSIDE", "$5.00", "$12.50", "3/4/2024"});

    ExtractionFormFields fields;
    const PageCandidates first = applyPageExtraction(
        fields, "page 1/2", defaultMerchantDetectionSettings(), known, page, dmy);
    // The form gets cleaned values: the date is padded and in the preferred order, and the total
    // loses its dollar sign. The price candidate further down keeps its text "$12.50".
    EXPECT_EQ(fields.merchant, "Harbourside Cafe");
    EXPECT_EQ(fields.date, "03/04/2024");
    EXPECT_EQ(fields.total, "12.50");
    EXPECT_EQ(first.pickedMerchant, "Harbourside Cafe");
    EXPECT_EQ(first.pickedDate, "03/04/2024");
    EXPECT_EQ(first.pickedTotal, "12.50");
    EXPECT_EQ(first.priceValues, (QList<double>{12.5, 5.0}));
    EXPECT_EQ(first.dateTexts, QStringList{"03/04/2024"});
    // One merchant, one date and two prices, in that order; the indexed checks below need all
    // four.
    ASSERT_EQ(first.candidates.size(), 4);
    EXPECT_EQ(first.candidates[0].kind, OcrCandidateKind::merchant);
    EXPECT_EQ(first.candidates[1].kind, OcrCandidateKind::date);
    EXPECT_EQ(first.candidates[1].text, "03/04/2024");
    EXPECT_EQ(first.candidates[2].text, "$12.50");

    // Merchant and total are already filled in, so this page may supply only the date. The picked
    // values that stay unset tell the caller what was not filled from this page.
    ExtractionFormFields typed{"Typed Merchant", "", "1.00"};
    const PageCandidates second = applyPageExtraction(
        typed, "page 2/2", defaultMerchantDetectionSettings(), known, page, dmy);
    EXPECT_EQ(typed.merchant, "Typed Merchant");
    EXPECT_EQ(typed.total, "1.00");
    EXPECT_EQ(typed.date, "03/04/2024");
    EXPECT_FALSE(second.pickedMerchant.has_value());
    EXPECT_FALSE(second.pickedTotal.has_value());

    const PageFieldExtraction e = extractReceiptFields(known, page, dmy);
    // The log shows the texts as read from the page, "3/4/2024" and not the formatted date, and
    // takes the autofilled flags from the picks of the second call.
    EXPECT_EQ(pageExtractionLogLine("page 2/2", e, second),
              "OCR: page 2/2 — merchants=[Harbourside Cafe] (autofilled=false), "
              "dates=[3/4/2024] (autofilled=true), prices=[$12.50, $5.00] (autofilled=false)");
}

TEST(ApplyPageExtraction, anEmptyPageFillsNothing)
{
    ExtractionFormFields fields;
    const PageCandidates c =
        applyPageExtraction(fields, "cached page 1/1", defaultMerchantDetectionSettings(), {"Cafe"},
                            OcrPageResult{}, dmy);
    // A known merchant alone proposes nothing; without words on the page each list and each field
    // stays empty, and the log line still names all three kinds.
    EXPECT_TRUE(c.candidates.isEmpty());
    EXPECT_FALSE(c.pickedMerchant || c.pickedDate || c.pickedTotal);
    EXPECT_TRUE(fields.merchant.isEmpty() && fields.date.isEmpty() && fields.total.isEmpty());
    EXPECT_EQ(pageExtractionLogLine("cached page 1/1", {}, c),
              "OCR: cached page 1/1 — merchants=[] (autofilled=false), dates=[] "
              "(autofilled=false), prices=[] (autofilled=false)");
}

// The demo's sample table, the prepared OCR files beside the photos, and what a loaded sample
// puts into the form, onto the photo and under the fields.
#include <onboarding/DemoReceipts.h>
#include <onboarding/ExampleSpreadsheet.h>

#include <testsupport/TestPaths.h>

#include <gtest/gtest.h>

#include <QImage>
#include <QJsonDocument>
#include <QSet>

using namespace onboarding;

namespace {

// A literal that does not parse gives a null document here, and its object is empty. A typo in a
// test's JSON therefore shows up as missing keys and not as a parse error, and it could let a test
// that expects a throw pass for the wrong reason.
QJsonObject json(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

// Reads the checked-in files and not a built resource. The folder already ends in /assets while
// the table's paths begin with assets/, so the loader is what brings the two together.
DemoAssetLoader sourceAssets()
{
    return assetFolderLoader(testsupport::sourceDir() + QStringLiteral("/assets"));
}

// Rows count from one, as in the test names and comments: row(1) is index 0 and row(17) is index
// 16. The reference stays good only because the table outlives the call.
const DemoReceipt &row(int n) { return demoReceipts().at(n - 1); }

} // namespace

TEST(DemoReceiptTable, SeventeenSamplesNineExpensesEightIncomes)
{
    const auto &table = demoReceipts();
    ASSERT_EQ(table.size(), 17);
    // A set drops repeats, so two rows sharing a photo would leave fewer than 17 paths at the end.
    QSet<QString> paths;
    int expenses = 0;
    for (const DemoReceipt &r : table) {
        paths.insert(r.imageAssetPath);
        EXPECT_TRUE(r.imageAssetPath.startsWith("assets/demo_receipts/receipt_"));
        if (r.type == DemoReceiptType::expense) {
            ++expenses;
            // Stops the test when the category is missing, because the next line dereferences the
            // optional.
            ASSERT_TRUE(r.category.has_value()) << r.merchant.toStdString();
            EXPECT_TRUE(exampleCategories.contains(*r.category));
        } else {
            EXPECT_FALSE(r.category.has_value());
        }
        EXPECT_FALSE(r.itemSuggestions.isEmpty());
    }
    EXPECT_EQ(paths.size(), 17);
    // The eight incomes are not counted on their own; they follow from 17 rows less 9 expenses.
    EXPECT_EQ(expenses, 9);
    // The ninth row shows the last photo; the incomes follow from the ninth photo on.
    EXPECT_EQ(row(9).imageAssetPath, "assets/demo_receipts/receipt_17.png");
    EXPECT_EQ(row(10).imageAssetPath, "assets/demo_receipts/receipt_09.png");
    EXPECT_EQ(row(1).merchant, "Riverside Fuel & Diesel");
    EXPECT_DOUBLE_EQ(row(17).amount, 460.0);
}

// The match is on the end of the path and on case. With a.png.png only the second suffix changes,
// giving a.png.json, and a.PNG comes back as it went in.
TEST(DemoOcrPath, OnlyAFinalLowerCasePngIsReplaced)
{
    EXPECT_EQ(demoOcrAssetPath("assets/demo_receipts/receipt_01.png"),
              "assets/demo_receipts/receipt_01.json");
    EXPECT_EQ(demoOcrAssetPath("assets/a.png.png"), "assets/a.png.json");
    EXPECT_EQ(demoOcrAssetPath("assets/a.PNG"), "assets/a.PNG");
}

TEST(DemoOcrParse, ReadsEveryKeyAndTheOptionalOnes)
{
    // The three candidates cover the ways "known" can be given: null and a missing key both read
    // as false, and only true marks a price. The extra key at the end must be ignored and not
    // rejected.
    const DemoOcr ocr = parseDemoOcr(json(R"({
        "imageWidth": 800, "imageHeight": 1200.5,
        "merchantBox": {"left": 1, "top": 2, "width": 3, "height": 4},
        "dateBox": {"left": 5, "top": 6, "width": 7, "height": 8, "text": "3/2/2025"},
        "priceCandidates": [
            {"value": "1.00", "left": 0, "top": 0, "width": 1, "height": 1, "known": null},
            {"value": "9.50", "left": 0, "top": 9, "width": 1, "height": 1, "known": true},
            {"value": "2.00", "left": 0, "top": 5, "width": 1, "height": 1}
        ],
        "somethingElse": [1, 2]
    })"));
    EXPECT_DOUBLE_EQ(ocr.imageWidth, 800.0);
    EXPECT_DOUBLE_EQ(ocr.imageHeight, 1200.5);
    EXPECT_EQ(ocr.merchantBox, (DemoOcrBox{1, 2, 3, 4}));
    // The date's text is kept apart from its box, so the box compares by its four numbers alone
    // and the text is checked on the next line.
    EXPECT_EQ(ocr.dateBox, (DemoOcrBox{5, 6, 7, 8}));
    EXPECT_EQ(ocr.dateText, QStringLiteral("3/2/2025"));
    ASSERT_EQ(ocr.priceCandidates.size(), 3);
    EXPECT_FALSE(ocr.priceCandidates.at(0).known);
    EXPECT_TRUE(ocr.priceCandidates.at(1).known);
    EXPECT_FALSE(ocr.priceCandidates.at(2).known);
    EXPECT_EQ(ocr.priceCandidates.at(2).value, "2.00");
}

// Each literal is valid JSON with one thing wrong: a key left out, or a value of the wrong kind. A
// box may be absent altogether, but once present it needs its four sides. In the same way "known"
// may be null or missing, but the string "yes" is an error.
TEST(DemoOcrParse, BrokenFilesFailWithATypeError)
{
    const char *cases[] = {
        R"({"imageHeight": 1, "priceCandidates": []})",
        R"({"imageWidth": "800", "imageHeight": 1, "priceCandidates": []})",
        R"({"imageWidth": 1, "imageHeight": 1})",
        R"({"imageWidth": 1, "imageHeight": 1, "priceCandidates": {}})",
        R"({"imageWidth": 1, "imageHeight": 1, "priceCandidates": [3]})",
        R"({"imageWidth": 1, "imageHeight": 1,
            "priceCandidates": [{"left": 0, "top": 0, "width": 1, "height": 1}]})",
        R"({"imageWidth": 1, "imageHeight": 1,
            "priceCandidates": [{"value": 5, "left": 0, "top": 0, "width": 1, "height": 1}]})",
        R"({"imageWidth": 1, "imageHeight": 1,
            "priceCandidates": [{"value": "5", "left": 0, "top": 0, "width": 1}]})",
        R"({"imageWidth": 1, "imageHeight": 1, "priceCandidates": [],
            "merchantBox": {"left": 0, "top": 0, "width": 1}})",
        R"({"imageWidth": 1, "imageHeight": 1, "priceCandidates": [], "merchantBox": 4})",
        R"({"imageWidth": 1, "imageHeight": 1, "priceCandidates": [],
            "dateBox": {"left": 0, "top": 0, "width": 1, "height": 1, "text": 12}})",
        R"({"imageWidth": 1, "imageHeight": 1, "priceCandidates": [{"value": "5",
            "left": 0, "top": 0, "width": 1, "height": 1, "known": "yes"}]})",
    };
    // The text is printed with a failure because the cases have no names, and EXPECT lets the
    // later ones run after one has failed.
    for (const char *text : cases)
        EXPECT_THROW(parseDemoOcr(json(text)), DemoOcrTypeError) << text;
}

TEST(DemoOcrLoad, MissingAssetsBadJsonAndANonObjectRootFail)
{
    // Gives the same bytes for whatever path is asked. The inner lambda copies them, since it
    // outlives the reference it was made from.
    const auto loader = [](const QByteArray &bytes) -> DemoAssetLoader {
        return [bytes](const QString &) { return bytes; };
    };
    // An array parses well as JSON, so it fails on the kind of its root. The next case does not
    // parse at all, and there the expected type is the wider std::runtime_error.
    EXPECT_THROW(loadDemoOcr("assets/x.png", loader("[1, 2]")), DemoOcrTypeError);
    EXPECT_THROW(loadDemoOcr("assets/x.png", loader("{ not json")), std::runtime_error);
    EXPECT_THROW(loadDemoOcr("assets/demo_receipts/none.png", sourceAssets()),
                 std::runtime_error);
    // A path leading out of the asset folder ends in the same kind of error as a missing photo.
    EXPECT_THROW(loadDemoOcr("../etc/x.png", sourceAssets()), std::runtime_error);
}

TEST(DemoSample, ValuesBoxesAndChipsOfALoadedSample)
{
    DemoOcr ocr = parseDemoOcr(json(R"({
        "imageWidth": 400.4, "imageHeight": 699.5,
        "merchantBox": {"left": 1, "top": 2, "width": 3, "height": 4},
        "dateBox": {"left": 5, "top": 6, "width": 7, "height": 8, "text": "3/2/2025"},
        "priceCandidates": [
            {"value": "12.00", "left": 0, "top": 0, "width": 1, "height": 1},
            {"value": "78.10", "left": 0, "top": 9, "width": 1, "height": 1, "known": true},
            {"value": "78.00", "left": 0, "top": 5, "width": 1, "height": 1, "known": true}
        ]
    })"));
    // The view joins two sources: the merchant's name comes from the table row, while the date,
    // the boxes and the page size come from the OCR file. The amount is taken from the file's
    // known candidates.
    const DemoSampleView view = demoSampleView(row(1), ocr);
    EXPECT_EQ(view.merchant, "Riverside Fuel & Diesel");
    EXPECT_EQ(view.date, "3/2/2025");
    EXPECT_EQ(view.amount, "78.10"); // the first known candidate wins
    EXPECT_EQ(view.type, DemoReceiptType::expense);
    // Page sizes are rounded to the nearest whole pixel: 400.4 becomes 400 and 699.5 becomes 700.
    EXPECT_EQ(view.pageWidth, 400);
    EXPECT_EQ(view.pageHeight, 700);
    // One merchant, one date and three prices make five, in that order. Prices keep the file's
    // order and are not sorted by position, so 78.00 stays last although it lies above 78.10.
    ASSERT_EQ(view.candidates.size(), 5);
    EXPECT_EQ(view.candidates.at(0).kind, intake::OcrCandidateKind::merchant);
    EXPECT_EQ(view.candidates.at(0).text, "Riverside Fuel & Diesel");
    EXPECT_EQ(view.candidates.at(0).box.text, "Riverside Fuel & Diesel");
    EXPECT_DOUBLE_EQ(view.candidates.at(0).box.rect.height, 4);
    EXPECT_EQ(view.candidates.at(1).kind, intake::OcrCandidateKind::date);
    EXPECT_EQ(view.candidates.at(4).text, "78.00");
    EXPECT_EQ(view.dateChips, QStringList({"3/2/2025"}));
    // Unmarked prices are offered as chips too; being known only decides which one fills the
    // amount.
    EXPECT_EQ(view.priceChips, QStringList({"12.00", "78.10", "78.00"}));
    EXPECT_EQ(view.itemChips, row(1).itemSuggestions);

    // No merchant box, a date box without text, nothing known.
    ocr = parseDemoOcr(json(R"({
        "imageWidth": 10, "imageHeight": 10,
        "dateBox": {"left": 5, "top": 6, "width": 7, "height": 8},
        "priceCandidates": [{"value": "5.00", "left": 0, "top": 0, "width": 1, "height": 1}]
    })"));
    // With no candidate marked known the amount falls back to the table's figure, 89.00, and the
    // lone 5.00 is not used.
    const DemoSampleView bare = demoSampleView(row(7), ocr);
    EXPECT_EQ(bare.merchant, "Blades & Motors Mower Service");
    EXPECT_EQ(bare.date, "");
    EXPECT_EQ(bare.amount, "89.00");
    // The absent merchant box yields no candidate, which leaves the date and one price. A date box
    // without text still counts as a candidate, but it gives no chip.
    ASSERT_EQ(bare.candidates.size(), 2);
    EXPECT_EQ(bare.candidates.at(0).kind, intake::OcrCandidateKind::date);
    EXPECT_EQ(bare.candidates.at(0).text, "");
    EXPECT_TRUE(bare.dateChips.isEmpty());
}

// The checked-in photos and their files: each loads, names the table's total as its one known
// price, prints a D/M/YYYY date, and keeps its boxes inside the photo.
TEST(DemoAssets, EverySampleHasAPhotoAndAMatchingOcrFile)
{
    const DemoAssetLoader load = sourceAssets();
    const QRegularExpression dmy(QStringLiteral("^\\d{1,2}/\\d{1,2}/\\d{4}$"));
    for (const DemoReceipt &r : demoReceipts()) {
        // Names the photo in each failure below, since the loop runs the same checks for 17
        // samples.
        SCOPED_TRACE(r.imageAssetPath.toStdString());
        const QImage image = QImage::fromData(load(r.imageAssetPath));
        ASSERT_FALSE(image.isNull());
        const DemoOcr ocr = loadDemoOcr(r.imageAssetPath, load);
        EXPECT_EQ(image.width(), qRound(ocr.imageWidth));
        EXPECT_EQ(image.height(), qRound(ocr.imageHeight));
        // Has to hold before the date text is dereferenced. The parser accepts files without these
        // parts, but the shipped samples must have them.
        ASSERT_TRUE(ocr.merchantBox && ocr.dateBox && ocr.dateText);
        EXPECT_TRUE(dmy.match(*ocr.dateText).hasMatch());
        int known = 0;
        for (const DemoPriceCandidate &p : ocr.priceCandidates) {
            if (p.known) {
                ++known;
                // The file stores the price as text, so the table's number is written with two
                // decimals to compare: 460.0 becomes "460.00".
                EXPECT_EQ(p.value, QString::number(r.amount, 'f', 2));
            }
            EXPECT_GE(p.box.left, 0);
            EXPECT_LE(p.box.left + p.box.width, ocr.imageWidth);
            EXPECT_LE(p.box.top + p.box.height, ocr.imageHeight);
        }
        // The view takes the first known price, so a second mark would be passed over without
        // notice.
        EXPECT_EQ(known, 1);
        EXPECT_GE(ocr.priceCandidates.size(), 3); // an item, the tax line, the total
        EXPECT_EQ(demoSampleView(r, ocr).amount, QString::number(r.amount, 'f', 2));
    }
}

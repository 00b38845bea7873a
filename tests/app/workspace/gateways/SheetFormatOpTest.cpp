// The Sheets requests each formatting kind and structure change becomes.
#include <workspace/DimensionRequest.h>
#include <workspace/SheetFormatOp.h>

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>

using namespace workspace;

namespace {

// Turns one op into its single request. The black accent keeps expected colours easy to work out.
// It uses EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value.
QJsonObject only(const SheetFormatOp &op)
{
    const QJsonArray requests = formatRequests(op, QColor(0, 0, 0));
    EXPECT_EQ(requests.size(), 1);
    return requests.first().toObject();
}

} // namespace

// The fields mask decides what Sheets overwrites: a field named there but absent from the cell is
// reset. Bold and underline therefore appear in the mask only when they are set, and a plain op
// leaves the cell's existing bold alone.
TEST(SheetFormatOpTest, TextFormatMaskNamesOnlyWhatIsSet)
{
    const QJsonObject plain = only(TextFormatOp{7, 1, 1, 1, 3, 14, false, false}).value("repeatCell").toObject();
    EXPECT_EQ(plain.value("fields").toString(), QStringLiteral("userEnteredFormat.textFormat(fontSize)"));
    EXPECT_EQ(plain.value("cell").toObject().value("userEnteredFormat").toObject().value("textFormat").toObject(),
              QJsonDocument::fromJson(R"({"fontSize":14})").object());
    const QJsonObject both = only(TextFormatOp{7, 1, 1, 1, 3, 14, true, true}).value("repeatCell").toObject();
    EXPECT_EQ(both.value("fields").toString(),
              QStringLiteral("userEnteredFormat.textFormat(fontSize,bold,underline)"));
    // Ops count rows and columns from 1 with the end included, while the API counts from 0 with
    // the end excluded: row 1 to 1 becomes 0 to 1, and columns 1 to 3 become 0 to 3.
    EXPECT_EQ(both.value("range").toObject(),
              QJsonDocument::fromJson(R"({"sheetId":7,"startRowIndex":0,"endRowIndex":1,
                  "startColumnIndex":0,"endColumnIndex":3})").object());
}

// A range that ends before it starts, such as columns 3 to 2 or rows 5 to 4, and an empty column
// list both give no request at all, so callers can pass the bounds of an empty table.
TEST(SheetFormatOpTest, EmptyRangesAreDropped)
{
    EXPECT_TRUE(formatRequests(BackgroundFillOp{1, 1, 7, 3, 2}, QColor()).isEmpty());
    EXPECT_TRUE(formatRequests(MergeCellsOp{1, 3, 2, 1, 2}, QColor()).isEmpty());
    EXPECT_TRUE(formatRequests(PercentFormatOp{1, 3, {}}, QColor()).isEmpty());
    EXPECT_TRUE(formatRequests(RotatedHeaderOp{1, 3, {}}, QColor()).isEmpty());
    EXPECT_TRUE(formatRequests(BandingOp{1, 5, 4, 3}, QColor()).isEmpty());
    QList<SheetFormatOp> ops;
    ops << MergeCellsOp{1, 3, 2, 1, 2} << HideGridlinesOp{2};
    // Batches are keyed by sheet id. The merge on sheet 1 runs from row 3 to 2 and yields nothing,
    // so sheet 1 gets no batch and only sheet 2 remains.
    const auto batches = formattingBatches(QColor(), ops);
    ASSERT_EQ(batches.size(), 1);
    EXPECT_EQ(batches[0].first, 2);
}

// The columns arrive unsorted as 5, 1, 2, 3, 7, 6. In order they form two unbroken runs, 1 to 3
// and 5 to 7, which become the half-open ranges 0 to 3 and 4 to 7. Column 4 is in neither.
TEST(SheetFormatOpTest, RotatedHeaderCutsColumnsIntoRuns)
{
    const QJsonArray requests = formatRequests(RotatedHeaderOp{3, 2, {5, 1, 2, 3, 7, 6}}, QColor());
    ASSERT_EQ(requests.size(), 2);
    const auto range = [&](int i) {
        return requests[i].toObject().value("repeatCell").toObject().value("range").toObject();
    };
    EXPECT_EQ(range(0).value("startColumnIndex").toInt(), 0);
    EXPECT_EQ(range(0).value("endColumnIndex").toInt(), 3);
    EXPECT_EQ(range(1).value("startColumnIndex").toInt(), 4);
    EXPECT_EQ(range(1).value("endColumnIndex").toInt(), 7);
    EXPECT_EQ(requests[0].toObject().value("repeatCell").toObject().value("fields").toString(),
              QStringLiteral("userEnteredFormat.textRotation,userEnteredFormat.wrapStrategy"));
}

TEST(SheetFormatOpTest, BandingLightensTheAccentAndColoursAreExact)
{
    // The accent is black, so 0.9 in each channel puts the second band nine tenths of the way to
    // white.
    const QJsonObject banding = only(BandingOp{1, 2, 9, 4}).value("addBanding").toObject();
    const QJsonObject second = banding.value("bandedRange").toObject().value("rowProperties").toObject()
                                   .value("secondBandColorStyle").toObject().value("rgbColor").toObject();
    EXPECT_DOUBLE_EQ(second.value("red").toDouble(), 0.9);
    EXPECT_DOUBLE_EQ(second.value("green").toDouble(), 0.9);
    EXPECT_DOUBLE_EQ(second.value("blue").toDouble(), 0.9);

    const QJsonObject fill = only(BackgroundFillOp{1, 1, 7, 3, 9}).value("repeatCell").toObject();
    const QJsonObject sky = fill.value("cell").toObject().value("userEnteredFormat").toObject()
                                .value("backgroundColorStyle").toObject().value("rgbColor").toObject();
    // These are 87/255, 190/255 and 254/255 in double precision. The comparison is exact on
    // purpose: a channel that passed through a float would differ in its later digits and fail.
    EXPECT_EQ(sky.value("red").toDouble(), 0.3411764705882353);
    EXPECT_EQ(sky.value("green").toDouble(), 0.7450980392156863);
    EXPECT_EQ(sky.value("blue").toDouble(), 0.996078431372549);

    const QJsonObject logo = only(HeaderRowStyleOp{1, 1, 7, 1, 2, 36}).value("repeatCell").toObject();
    EXPECT_EQ(logo.value("fields").toString(),
              QStringLiteral("userEnteredFormat(backgroundColorStyle,textFormat,textRotation,"
                             "horizontalAlignment,verticalAlignment,wrapStrategy)"));
}

TEST(SheetFormatOpTest, SimpleKindsBecomeTheirRequests)
{
    // The second number is a count of columns here: 8 columns give the indexes 0 to 8.
    EXPECT_EQ(only(ColumnDimensionsOp{4, 8}),
              QJsonDocument::fromJson(R"({"autoResizeDimensions":{"dimensions":{"sheetId":4,
                  "dimension":"COLUMNS","startIndex":0,"endIndex":8}}})").object());
    // Row 3 counted from 1 is the half-open index range 2 to 3.
    EXPECT_EQ(only(RowHeightOp{4, 3, 30}),
              QJsonDocument::fromJson(R"({"updateDimensionProperties":{"range":{"sheetId":4,
                  "dimension":"ROWS","startIndex":2,"endIndex":3},"properties":{"pixelSize":30},
                  "fields":"pixelSize"}})").object());
    const QJsonObject border = only(BottomBorderOp{4, 7, 8}).value("repeatCell").toObject();
    EXPECT_EQ(border.value("range").toObject().value("endColumnIndex").toInt(), 8);
    EXPECT_EQ(border.value("range").toObject().value("startRowIndex").toInt(), 6);
    EXPECT_EQ(only(HorizontalAlignOp{4, 1, 2, 1, 2, CellAlignment::right})
                  .value("repeatCell").toObject().value("cell").toObject()
                  .value("userEnteredFormat").toObject().value("horizontalAlignment").toString(),
              QStringLiteral("RIGHT"));
}

// Sheets reads destinationIndex against the grid as it was before the moved row is taken out. To
// end at index 5 a row from index 2 must name 6, because its own removal shifts the rows after it
// up by one. Moving up from 5 to 2 has no such shift and names 2.
TEST(DimensionRequestTest, MoveDownwardsNamesThePlaceOneFurther)
{
    const auto destination = [](int from, int to) {
        return dimensionRequestJson(MoveDimensionRequest{1, SheetDimension::rows, from, to})
            .value("moveDimension").toObject().value("destinationIndex").toInt();
    };
    EXPECT_EQ(destination(2, 5), 6);
    EXPECT_EQ(destination(5, 2), 2);
    EXPECT_EQ(dimensionRequestJson(InsertDimensionRequest{1, SheetDimension::columns, 3}),
              QJsonDocument::fromJson(R"({"insertDimension":{"range":{"sheetId":1,
                  "dimension":"COLUMNS","startIndex":3,"endIndex":4},"inheritFromBefore":true}})").object());
}

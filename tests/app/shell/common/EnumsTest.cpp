/*
 * Pins the texts, stored names, positions and labels of the shared enums, along with the way text
 * is read back into them. These are fixed points: a renamed or reordered enumerator that changes a
 * stored name or an index checked here fails the test. Reading a name back gives an empty optional
 * when nothing matches, whereas the distance unit falls back to a default.
 */
#include <shell/Enums.h>

#include <gtest/gtest.h>

using namespace shell;

TEST(Enums, TextFormIsTypeDotValueStoredFormIsTheName)
{
    EXPECT_EQ(enumText(ReceiptType::income), "ReceiptType.income");
    EXPECT_EQ(enumName(ReceiptType::expense), "expense");
    // The type part of the text can differ from the C++ name: StepState prints with a leading
    // underscore.
    EXPECT_EQ(enumText(StepState::inProgress), "_StepState.inProgress");
    EXPECT_EQ(enumText(SortOrder::addedNewestFirst), "_SortOrder.addedNewestFirst");
    EXPECT_EQ(enumText(PrintChoice::wifi), "_PrintChoice.wifi");
    EXPECT_EQ(enumFromName<OcrRunSpeed>(u"medium"), OcrRunSpeed::medium);
    EXPECT_EQ(enumFromName<OcrRunSpeed>(u"Medium"), std::nullopt);
    EXPECT_EQ(enumFromName<OcrRunSpeed>(u""), std::nullopt);
}

TEST(Enums, FixedOrdersHoldTheirPositions)
{
    // Positions count from zero, so voided is the third status.
    EXPECT_EQ(enumIndex(InvoiceRecordStatus::voided), 2);
    EXPECT_EQ(enumIndex(DriveFileSort::modifiedTime), 1);
    EXPECT_EQ(enumIndex(DistanceUnit::miles), 1);
    EXPECT_EQ(enumIndex(DateFormatPreference::yearMonthDay), 2);
    EXPECT_EQ(enumCount<TaxSummaryColumn>(), 4);
    const auto all = enumValues<SortOrder>();
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all.back(), SortOrder::addedNewestFirst);
    // Each name must lead back to its own value, which also rules out two phases sharing one.
    for (auto v : enumValues<ClearPhase>())
        EXPECT_EQ(enumFromName<ClearPhase>(enumName(v)), v);
}

TEST(Enums, LabelsAndTokens)
{
    EXPECT_EQ(stepLabel(InvoiceGenerationStep::savingRecord), "Saving invoice details");
    EXPECT_EQ(stepLabel(SaveStep::updatingLists), "Updating merchant & item lists");
    EXPECT_EQ(stepLabel(SaveStep::movingFile), "Moving receipt to Processed Receipts");
    EXPECT_EQ(stepLabel(ClearPhase::clearingInvoices), "Clearing quotes & invoices");
    EXPECT_EQ(templateLabel(InvoiceTemplate::minimal), "Minimal");
    EXPECT_EQ(esclColorModeToken(ColorMode::color), "RGB24");
    EXPECT_EQ(esclColorModeToken(ColorMode::grayscale), "Grayscale8");
    EXPECT_EQ(inputSourceLabel(InputSource::feeder), "Feeder");
    EXPECT_EQ(distanceUnitShortLabel(DistanceUnit::kilometres), "km");
    EXPECT_EQ(distanceUnitShortLabel(DistanceUnit::miles), "mi");
}

TEST(Enums, DistanceUnitFromText)
{
    EXPECT_EQ(distanceUnitFromText(u"miles"), DistanceUnit::miles);
    // Matching is exact: the capital M is enough to give kilometres, as empty text does.
    EXPECT_EQ(distanceUnitFromText(u"Miles"), DistanceUnit::kilometres);
    EXPECT_EQ(distanceUnitFromText(u"kilometres"), DistanceUnit::kilometres);
    EXPECT_EQ(distanceUnitFromText(u""), DistanceUnit::kilometres);
}

// The body of the duplicate warning: its lead texts, the two cards and the scroll arrows.

#include "ReviewTestSupport.h"

#include <review/DuplicateComparisonView.h>
#include <review/ReceiptFilePreview.h>
#include <testsupport/RunTask.h>

#include <gtest/gtest.h>

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace review;
using testsupport::waitUntil;
using workspace::ReceiptEntry;

namespace {

// The tax of 3.864 has more than two decimals, so the expected "£3.86" shows that card lines round
// amounts. Both sides of the comparison start from this same receipt, and each test then changes
// just the fields it needs.
ReceiptEntry receipt()
{
    ReceiptEntry e;
    e.rowId = QStringLiteral("r1");
    e.date = QDate(2024, 7, 5);
    e.merchant = QStringLiteral("Ace Hardware");
    e.amount = 42.5;
    e.category = QStringLiteral("Tools");
    e.taxAmount = 3.864;
    e.items = {QStringLiteral("hammer"), QStringLiteral("nails")};
    return e;
}

shell::RegionConfig region(const QString &tax)
{
    shell::RegionConfig config;
    config.currencySymbol = QStringLiteral("£");
    config.taxName = tax;
    config.dateFormatPreference = shell::DateFormatPreference::monthDayYear;
    return config;
}

TEST(DuplicateCardLines, FollowTheOrderWithAndWithoutSplits)
{
    EXPECT_EQ(duplicateCardLines(receipt(), region("VAT")),
              QStringList({"Merchant: Ace Hardware", "Date: 07/05/2024", "Amount: £42.50",
                           "Category: Tools", "VAT: £3.86", "Items: hammer, nails"}));

    ReceiptEntry split = receipt();
    // The two splits add up to the receipt's amount, 30 + 12.5 = 42.50. With splits present the
    // "Category:" line gives way to a total line and one indented line per split.
    split.categorySplits = {{"Tools", 30}, {"Office", 12.5}};
    // An empty item list drops the "Items:" line altogether instead of leaving a bare label. The
    // tax amount is still 3.864 here, yet no tax line is expected either when the region has no
    // tax name.
    split.items.clear();
    EXPECT_EQ(duplicateCardLines(split, region(QString())),
              QStringList({"Merchant: Ace Hardware", "Date: 07/05/2024",
                           "Split across 2 categories — total £42.50", "    Tools: £30.00",
                           "    Office: £12.50"}));
}

class DuplicateComparisonViewTest : public ::testing::Test
{
protected:
    reviewtest::PreviewRig rig;
};

TEST_F(DuplicateComparisonViewTest, ShowsTheLeadAndBothCardsInTheirColours)
{
    ReceiptEntry saved = receipt();
    // This receipt carries both a processed and a source file id, while the fresh one has a source
    // id alone. That pair lets the preview checks below cover both the preferred id and the
    // fallback.
    saved.processedFileId = rig.add(reviewtest::pngOf({20, 40}, Qt::white), "p.png", "image/png");
    saved.sourceFileId = QStringLiteral("source-of-saved");
    ReceiptEntry fresh = receipt();
    fresh.sourceFileId = QStringLiteral("inbox-file");

    DuplicateComparisonView exact(*rig.container, true, saved, fresh, region("GST"));
    EXPECT_EQ(exact.leadText(), kExactDuplicateLead);
    EXPECT_EQ(exact.leadText(), QStringLiteral("This looks identical to a receipt you've already "
                                               "saved. Compare them below and choose an action."));
    DuplicateComparisonView possible(*rig.container, false, saved, fresh, region("GST"));
    EXPECT_EQ(possible.leadText(),
              QStringLiteral("Same date as an existing receipt, and either the same amount or "
                             "the same merchant. Compare them below."));

    DuplicateReceiptCard *existing = exact.existingCard();
    DuplicateReceiptCard *added = exact.newCard();
    EXPECT_EQ(existing->findChild<QLabel *>("cardTitle")->text(),
              QStringLiteral("📋 Existing (already saved)"));
    EXPECT_EQ(added->findChild<QLabel *>("cardTitle")->text(),
              QStringLiteral("📄 New (not yet saved)"));
    EXPECT_EQ(existing->colour(), existingCardColour());
    EXPECT_EQ(added->colour(), newCardColour());
    EXPECT_EQ(existing->findChild<QLabel *>("cardTitle")->palette().color(QPalette::WindowText),
              existingCardColour());
    // These two checks pin only how the channels rank, so a shade can be tuned without breaking
    // them as long as one card stays greener than red and the other redder than blue.
    EXPECT_GT(existingCardColour().green(), existingCardColour().red());
    EXPECT_GT(newCardColour().red(), newCardColour().blue());
    EXPECT_EQ(existing->lines(), duplicateCardLines(saved, region("GST")));
    // The processed file when there is one, else the source file.
    EXPECT_EQ(existing->preview()->fileId(), saved.processedFileId);
    EXPECT_EQ(added->preview()->fileId(), std::optional<QString>("inbox-file"));
    EXPECT_EQ(DuplicateReceiptCard::kRadius, 8);
    EXPECT_EQ(DuplicateReceiptCard::kFillOpacity, 0.08);

    // The card draws its fill at 8 % of its colour inside a border of the colour.
    existing->resize(300, 400);
    QImage picture(existing->size(), QImage::Format_ARGB32);
    // Starting from the window colour makes the base of the tint known, whatever parts of its
    // background the card itself paints.
    picture.fill(existing->palette().color(QPalette::Window));
    existing->render(&picture);
    // At a width of 300, x = 150 is the middle of the top edge, far from the rounded corners of
    // radius 8. The second sample, at x = 4, lies inside the border.
    const QColor border = picture.pixelColor(150, 0);
    const QColor inside = picture.pixelColor(4, existing->height() / 2);

    EXPECT_LT(std::abs(border.green() - existingCardColour().green()), 30);
    // What lies under the card (its window colour when rendered alone) under an 8 % tint.
    const QColor under = existing->palette().color(QPalette::Window);
    const QColor tint = existingCardColour();
    // For example, a channel of 240 under a tint of 40 gives 240 * 0.92 + 40 * 0.08 = 224. The
    // margin of 3 absorbs rounding in the blend.
    EXPECT_NEAR(inside.red(), under.red() * 0.92 + tint.red() * 0.08, 3);
    EXPECT_NEAR(inside.green(), under.green() * 0.92 + tint.green() * 0.08, 3);
}

TEST_F(DuplicateComparisonViewTest, ArrowsMarkMoreContentAboveOrBelow)
{
    DuplicateComparisonView view(*rig.container, false, receipt(), receipt(), region("GST"));
    view.resize(420, 260);
    view.show();
    QScrollBar *bar = view.scrollArea()->verticalScrollBar();
    // The scroll range stays at zero until the layout has run, and the later positions are derived
    // from maximum(), so this wait has to come first.
    ASSERT_TRUE(waitUntil([&] { return bar->maximum() > 0; }));
    ASSERT_TRUE(waitUntil([&] { return view.downArrowShown(); }));
    EXPECT_FALSE(view.upArrowShown());

    bar->setValue(bar->maximum() / 2);
    ASSERT_TRUE(waitUntil([&] { return view.upArrowShown(); }));
    EXPECT_TRUE(view.downArrowShown());

    bar->setValue(bar->maximum());
    ASSERT_TRUE(waitUntil([&] { return !view.downArrowShown(); }));
    EXPECT_TRUE(view.upArrowShown());

    // At 2000 pixels high the whole content fits. Nothing is hidden at either end, so both arrows
    // must go although the bar had been left at its bottom.
    view.resize(420, 2000);
    ASSERT_TRUE(waitUntil([&] { return !view.upArrowShown() && !view.downArrowShown(); }));
}

} // namespace

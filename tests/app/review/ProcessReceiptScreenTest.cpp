/*
 * Tests the receipt queue, the page viewer, item highlighting and finally the whole screen that
 * joins them. The earlier tests call free functions and single widgets directly. The fixture near
 * the end runs the screen over a demo Drive, with OCR and rescan replaced by coroutines that write
 * into the form and count their runs. A screen test uploads files, opens the screen on the inbox
 * listing, waits for a body or a load count, acts through the controls and compares form, queue
 * and Drive. Loading is asynchronous, so results are polled for, and settings that affect the
 * first load must be made before open().
 */
#include "ReviewTestSupport.h"

#include <review/form/ReceiptForm.h>
#include <review/process/ProcessReceiptScreen.h>
#include <shell/caches/ReceiptFileCache.h>
#include <shell/Async.h>
#include <shell/theme/Motion.h>
#include <testsupport/RunTask.h>

#include <review/process/ItemHighlighter.h>
#include <review/process/ReceiptPageViewer.h>
#include <shell/widgets/ScrollEdgeArrow.h>

#include <shell/theme/Icons.h>

#include <gtest/gtest.h>

#include <QTest>
#include <QToolButton>
#include <cmath>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

using namespace review;
using testsupport::waitUntil;

namespace {

// The visible button of that text in any open window, clicked once it shows.
bool clickButton(const QString &text)
{
    // Stays null if the wait runs out, in which case nothing is clicked. When several buttons
    // match in one pass, the last one in the widget list wins.
    QPushButton *found = nullptr;
    const bool shown = waitUntil([&] {
        for (QWidget *w : QApplication::allWidgets())
            if (auto *b = qobject_cast<QPushButton *>(w))
                if (b->text() == text && b->isVisible() && b->isEnabled())
                    found = b;
        return found != nullptr;
    });
    if (shown)
        found->click();
    return shown;
}

// The texts of the open dialog's labels.
QString dialogText()
{
    QString text;
    // Polls because the dialog may not be open yet, and gathers every visible dialog found in the
    // same pass. On a timeout the text stays empty, so the callers' contains() checks fail.
    waitUntil([&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<QDialog *>(w); d && d->isVisible()) {
                // The added newline makes the text non-empty even for a dialog without a title,
                // which is what ends the polling.
                text += d->windowTitle() + "\n";
                for (QLabel *l : d->findChildren<QLabel *>())
                    text += l->text() + "\n";
            }
        return !text.isEmpty();
    });
    return text;
}

// ---- the queue and its texts ----

TEST(ReceiptQueueTest, SkipKeepsSaveAndDeleteRemoveNoWrapAround)
{
    const auto item = [](const char *id) {
        workspace::DriveItem d;
        d.id = QString::fromLatin1(id);
        return d;
    };
    struct Case
    {
        // The queue always starts as a, b, c. The start index is where goTo() puts it, and moves
        // is the value advance() must return: whether there is another file to show.
        int start;
        bool skip;
        bool moves;
        qsizetype sizeAfter;
        QString currentAfter;
    };
    const std::vector<Case> cases = {
        {0, true, true, 3, "b"},   // skip: the file stays queued
        {2, true, false, 3, "c"},  // skipping the last ends the queue
        {0, false, true, 2, "b"},  // removed: the next file takes its place
        {1, false, true, 2, "c"},  // from the middle
        {2, false, false, 2, ""},  // removing the last ends the queue
    };
    for (const Case &c : cases) {
        ReceiptQueue queue({item("a"), item("b"), item("c")});
        queue.goTo(c.start);
        EXPECT_EQ(queue.advance(c.skip), c.moves) << c.start << c.skip;
        EXPECT_EQ(queue.size(), c.sizeAfter);
        // Having no current file is compared as an empty id. Removing c from a, b, c leaves index
        // 2 beyond the two remaining files, so there is none, whereas skipping c leaves it both
        // queued and current.
        EXPECT_EQ(queue.current() ? queue.current()->id : QString(), c.currentAfter);
    }
}

TEST(ReceiptQueueTest, FinishedMessages)
{
    // Zero has its own text, one takes the singular form ("receipt", "it") and larger counts the
    // plural ("receipts", "them").
    EXPECT_EQ(queueFinishedMessage(0), "All caught up!");
    EXPECT_EQ(queueFinishedMessage(1),
              "1 receipt still in the inbox — reopen Input Receipts to review it.");
    EXPECT_EQ(queueFinishedMessage(3),
              "3 receipts still in the inbox — reopen Input Receipts to review them.");
    // A failed count is not "All caught up!".
    EXPECT_EQ(queueFinishedMessage(std::nullopt), kInboxNotCheckedMessage);
}

TEST(ReceiptQueueTest, JoinPageTextsLeavesBlankPagesOut)
{
    intake::DocumentOcrResult result;
    intake::OcrPageResult one;
    one.fullText = "SHOP\nTOTAL 4.50";
    intake::OcrPageResult blank;
    blank.fullText = "  \n ";
    intake::OcrPageResult three;
    three.fullText = "Thanks";
    // The second page was not read at all and the third holds nothing but white space. Neither may
    // leave an empty line, so the first and last texts are joined by a single newline.
    result.pageResults = {one, std::nullopt, blank, three};
    EXPECT_EQ(joinPageTexts(result), "SHOP\nTOTAL 4.50\nThanks");
}

TEST(ReceiptQueueTest, TappedBoxFillsTheRightField)
{
    ReceiptFormControllers controllers;
    intake::OcrCandidate price;
    price.kind = intake::OcrCandidateKind::price;
    price.text = "£12.50";
    fillFieldFromCandidate(controllers, price);
    // No price field has been made active yet, so the price goes to the total. The currency sign
    // is dropped on the way.
    EXPECT_EQ(controllers.total()->text(), "12.50");
    controllers.setActivePriceField(controllers.tax());
    price.text = "2.08 A";
    fillFieldFromCandidate(controllers, price);
    // The tax field is now the active one and receives the number without the trailing letter,
    // while the total keeps its earlier 12.50.
    EXPECT_EQ(controllers.tax()->text(), "2.08");
    EXPECT_EQ(controllers.total()->text(), "12.50");
    intake::OcrCandidate item;
    item.kind = intake::OcrCandidateKind::item;
    item.text = "MILK";
    fillFieldFromCandidate(controllers, item);
    // An item box leaves the item list alone; of the two kinds tried here, just prices are copied
    // into the form.
    EXPECT_EQ(controllers.items()->text(), "");
    controllers.dispose();
}

// ---- the page viewer's rules ----

TEST(ReceiptViewerRulesTest, ZoomStepsClampAndShowWholePercents)
{
    QTransform t;
    QStringList shown;
    for (int i = 0; i < 9; ++i) {
        // Each step multiplies the current matrix, so the percentages follow powers of 1.25. The
        // seventh gives 4.768, shown as 477. The eighth would be 5.96 and is held at 5, and the
        // ninth changes nothing.
        t = zoomedBy(t, 1.25);
        shown.append(QString::number(std::lround(100 * viewerScale(t))));
    }
    EXPECT_EQ(shown.join(' '), "125 156 195 244 305 381 477 500 500");
    EXPECT_FALSE(viewerScale(t) < kMaxViewerScale); // "Zoom in" disabled
    const QTransform out = zoomedBy(QTransform(), 0.8);
    EXPECT_EQ(std::lround(100 * viewerScale(out)), 80);
    EXPECT_FALSE(viewerScale(out) > kMinViewerScale); // "Zoom out" disabled
    EXPECT_EQ(zoomedBy(out, 0.8), out);               // a clamped ratio of 1 changes nothing
    // The bar zooms about the page's corner: the translation stays.
    const QTransform moved = QTransform::fromTranslate(-30, -40);
    const QTransform zoomed = zoomedBy(moved, 1.25);
    EXPECT_DOUBLE_EQ(zoomed.dx(), -30);
    EXPECT_DOUBLE_EQ(zoomed.dy(), -40);
    // The wheel zooms about the pointer: the point under it stays.
    const QPointF pointer(120, 80);
    const QTransform about = zoomedAbout(moved, 1.5, pointer);
    // Undoing the shift of (-30, -40) puts the pointer (120, 80) over page point (150, 120). After
    // scaling by 1.5 that point lies at (225, 180), so the new translation must be (-105, -100) to
    // bring it back under the pointer.
    const QPointF scene = moved.inverted().map(pointer);
    EXPECT_NEAR(about.map(scene).x(), pointer.x(), 1e-9);
    EXPECT_NEAR(about.map(scene).y(), pointer.y(), 1e-9);
}

TEST(ReceiptViewerRulesTest, TextSizeStepsWithoutDriftAndShareStaysInItsRange)
{
    double scale = 1.0;
    QStringList up;
    // Twelve steps of 0.05 lead from 1.0 to 1.6. The loop ends after exactly twelve entries only
    // if the last value equals the limit; a sum drifting just below it would add a thirteenth.
    while (scale < kMaxTextScale) {
        scale = textScaleStep(scale, true);
        up.append(QString::number(std::lround(scale * 100)));
    }
    EXPECT_EQ(up.join(' '), "105 110 115 120 125 130 135 140 145 150 155 160");
    EXPECT_EQ(textScaleStep(1.6, true), 1.6);
    // Sixteen steps of 0.05 are 0.8, the whole way from 1.6 to the lower limit. The exact
    // comparison that follows would expose any accumulated error.
    for (int i = 0; i < 16; ++i)
        scale = textScaleStep(scale, false);
    EXPECT_EQ(scale, 0.8); // exactly: each step is rounded to whole percents
    EXPECT_EQ(textScaleStep(0.8, false), 0.8);
    for (int i = 0; i < 4; ++i)
        scale = textScaleStep(scale, true);
    EXPECT_EQ(scale, 1.0);

    struct Case
    {
        double share, dx, width, expected;
    };
    // Dragging left enlarges the panel: 0.5 - (-100 / 1000) = 0.6. A drag of -900 would give 1.4
    // and is held at 0.8, and 900 is held at 0.2. A width of zero leaves the share as it was,
    // since there is nothing to divide by.
    for (const Case &c : std::vector<Case>{{0.5, -100, 1000, 0.6},
                                           {0.5, 100, 1000, 0.4},
                                           {0.5, -900, 1000, 0.8},
                                           {0.5, 900, 1000, 0.2},
                                           {0.5, 10, 0, 0.5}})
        EXPECT_DOUBLE_EQ(draggedPanelShare(c.share, c.dx, c.width), c.expected) << c.dx;
}

intake::OcrCandidate box(double l, double t, double w, double h, const char *text,
                         intake::OcrCandidateKind kind = intake::OcrCandidateKind::price)
{
    intake::OcrCandidate c;
    // The order is left, top, width, height, in pixels of the page image.
    c.box.rect = {l, t, w, h};
    c.text = QString::fromLatin1(text);
    c.kind = kind;
    return c;
}

TEST(ReceiptViewerRulesTest, ClickPicksTheSmallestEnlargedBox)
{
    // With the margin of 4, "big" covers x from 6 to 94 and y from 6 to 54, "small" and "same"
    // both cover 16 to 34 each way, and "low" covers x from 6 to 34 and y from 96 to 124. The edge
    // cases below follow from these ranges, with the lower bound included and the upper one not.
    const QList<intake::OcrCandidate> boxes = {box(10, 10, 80, 40, "big"),
                                               box(20, 20, 10, 10, "small"),
                                               box(20, 20, 10, 10, "same"),
                                               box(10, 100, 20, 20, "low")};
    struct Case
    {
        QPointF at;
        QString picked;
    };
    const std::vector<Case> cases = {
        {{25, 25}, "small"},   // overlap: the smaller, the first of equals
        {{12, 45}, "big"},     //
        {{7, 12}, "big"},      // inside the 4 px margin
        {{5.9, 12}, ""},       // outside it
        {{6, 12}, "big"},      // the left edge itself is in
        {{33.9, 25}, "small"}, // right edge plus margin, still in
        {{34, 25}, "big"},     // half-open: the edge itself is out of the small box
        {{15, 123.9}, "low"},
        {{15, 124}, ""}, // bottom edge
    };
    for (const Case &c : cases) {
        const std::optional<qsizetype> hit = candidateIndexAt(boxes, c.at, 1, 1);
        // A miss is compared as an empty text, which no box in the list carries.
        EXPECT_EQ(hit ? boxes.at(*hit).text : QString(), c.picked) << c.at.x() << "," << c.at.y();
    }
    // At twice the size the margin stays 4 content pixels.
    EXPECT_TRUE(candidateIndexAt(boxes, {16.5, 24}, 2, 2));
    // At scale 2 the left edge of "big" lies at 20, so the margin reaches out to 16: 16.5 hits and
    // 15.5 misses. Had the margin been scaled as well, it would reach 12 and both points would
    // hit.
    EXPECT_FALSE(candidateIndexAt(boxes, {15.5, 24}, 2, 2));
}

TEST(ReceiptPageViewerTest, ClicksGoThroughZoomPanAndRotation)
{
    ReceiptPageViewer viewer;
    // Removes the widget's own minimum, which could otherwise override the small size that the
    // following numbers depend on.
    viewer.setMinimumSize(0, 0);
    viewer.resize(100, 300);
    // A 200 x 400 page shown 100 wide: content scale 0.5.
    viewer.setPage(QByteArray(), QSize(200, 400), {box(20, 40, 40, 20, "word")});
    // The page is fitted to the width: 100 / 200 = 0.5, and 400 * 0.5 = 200 high.
    EXPECT_EQ(viewer.contentSize(), QSizeF(100, 200));
    const auto picked = [&](QPointF at) {
        const std::optional<intake::OcrCandidate> c = viewer.candidateAt(at);
        return c ? c->text : QString();
    };
    EXPECT_EQ(picked({15, 25}), "word"); // (10..30, 20..30) plus the margin
    EXPECT_EQ(picked({5, 25}), "");
    // The left factor is applied first, so the page is doubled and then shifted by 10 screen
    // pixels. Swapping the factors would double the shift as well.
    viewer.transform()->setValue(zoomedBy(QTransform(), 2) * QTransform::fromTranslate(-10, 0));
    EXPECT_EQ(picked({25, 50}), "word"); // content (17.5, 25)
    // This point goes back to content (12.5, 12.5). It is within the word's width but above its
    // top edge, which is 20 less the margin of 4.
    EXPECT_EQ(picked({15, 25}), "");
    viewer.transform()->setValue(QTransform());
    // One quarter turn clockwise: the 400 x 200 page is 100 x 50 on screen, and the word
    // (page x 20..60, y 40..60) lies at screen x 50-60 → 100 - (40..60)/4.
    viewer.setQuarterTurns(1);
    // Turned, the page is 400 wide, so the fit is 100 / 400 = 0.25 and the height 200 * 0.25 = 50.
    EXPECT_EQ(viewer.contentSize(), QSizeF(100, 50));
    // The word now covers x from 85 to 90 and y from 5 to 15 on screen, so this point is inside it
    // even without the margin.
    EXPECT_EQ(picked({88, 10}), "word");
    EXPECT_EQ(picked({10, 10}), "");
    // Hidden boxes are not hit.
    viewer.setBoxesShown(false);
    EXPECT_EQ(picked({88, 10}), "");
    // A page of no size is shown and hit-tested without dividing by zero.
    viewer.setBoxesShown(true);
    viewer.setQuarterTurns(0);
    viewer.setPage(QByteArray(), QSize(0, 0), {box(0, 0, 10, 10, "z")});
    EXPECT_GT(viewer.contentSize().height(), 0);
    EXPECT_EQ(picked({3, 3}), "z");
    // Forces a paint, so the page of no size goes through the drawing code too and not just
    // through the layout and the hit test.
    viewer.grab();
}

TEST(ReceiptPageViewerTest, WheelZoomsWithControlAndScrollsWithinThePage)
{
    ReceiptPageViewer viewer;
    viewer.setMinimumSize(0, 0);
    viewer.resize(100, 100);
    viewer.setPage(QByteArray(), QSize(100, 300), {}); // content 100 x 300
    struct Case
    {
        // A positive dy scrolls down the page or zooms out. The expected scale and vertical
        // translation are the state after the event.
        double dy;
        Qt::KeyboardModifiers mods;
        double scale, ty;
    };
    // Scrolls move by dy / scale scene units (dy screen pixels) and stop at either end.
    const std::vector<Case> cases = {
        {100, Qt::NoModifier, 1, -100},  {500, Qt::NoModifier, 1, -200},
        {-50, Qt::NoModifier, 1, -150},  {-500, Qt::NoModifier, 1, 0},
        {-200 * std::log(2.0), Qt::ControlModifier, 2, 0},
        {-200 * std::log(10.0), Qt::MetaModifier, 5, 0},
        {400, Qt::NoModifier, 5, -400},
    };
    // The events act on one viewer in sequence, each from where the last one stopped. The lower
    // stop is 100 - 300 = -200. Zooming multiplies by exp(-dy / 200), so -200 * ln 2 doubles the
    // scale, and a further factor of 10 would give 20 but is held at 5. At that scale the last
    // event still moves the page by 400 screen pixels.
    for (const Case &c : cases) {
        viewer.applyWheel({0, 0}, c.dy, c.mods);
        EXPECT_NEAR(viewerScale(viewer.transform()->value()), c.scale, 1e-9) << c.dy;
        EXPECT_NEAR(viewer.transform()->value().dy(), c.ty, 1e-9) << c.dy;
    }
    // In the single column an unzoomed page leaves the wheel and drags to the screen.
    viewer.transform()->setValue(QTransform());
    viewer.setMode(ReceiptLayoutMode::fullScroll);
    EXPECT_FALSE(viewer.pansOnDrag());
    // The same event moved the page by 100 in the first case above; in this mode, unzoomed, it
    // must leave the transform untouched.
    viewer.applyWheel({0, 0}, 100, Qt::NoModifier);
    EXPECT_TRUE(viewer.transform()->value().isIdentity());
    viewer.transform()->setValue(zoomedBy(QTransform(), 1.25));
    EXPECT_TRUE(viewer.pansOnDrag());
}

TEST(ReceiptPageViewerTest, EdgeArrowsMarkWhereMoreOfThePageLies)
{
    QWidget host;
    auto *viewer = new ReceiptPageViewer(nullptr, &host);
    viewer->setMinimumSize(0, 0);
    viewer->resize(100, 100);
    viewer->setPage(QByteArray(), QSize(100, 300), {});
    host.show();
    // Turns the four arrows into a string of flags, so one comparison checks both those that must
    // show and those that must not.
    const auto arrows = [&] {
        QString s;
        for (int i = 0; i < 4; ++i)
            s += viewer->edgeArrow(i)->isArrowVisible() ? "1" : "0";
        return s; // up, down, left, right
    };
    // 100 of the page's 300 pixels are visible from the top and the width fits, so the only hidden
    // part is below.
    EXPECT_EQ(arrows(), "0100");
    // A shift of -200 is the end of the page, which leaves content above and none below.
    viewer->transform()->setValue(QTransform::fromTranslate(0, -200));
    EXPECT_EQ(arrows(), "1000");
    // At twice the size the content is 200 x 600. Shifted by (-50, -10) it hides 50 pixels on the
    // left and on the right, 10 above and 490 below.
    viewer->transform()->setValue(QTransform::fromScale(2, 2) * QTransform::fromTranslate(-50, -10));
    EXPECT_EQ(arrows(), "1111");
    viewer->setMode(ReceiptLayoutMode::fullScroll);
    // The transform is unchanged and parts of the page are still hidden, so it is the mode alone
    // that removes the arrows.
    EXPECT_EQ(arrows(), "0000");
}

TEST(ReceiptPageViewerTest, ZoomBarTextSizeAndPeek)
{
    // The bar works through this holder and does not own it, so the holder is declared first and
    // outlives the bar.
    ViewTransformHolder transform;
    ViewerZoomBar bar(&transform);
    EXPECT_EQ(bar.resetButton()->text(), "100%");
    EXPECT_FALSE(bar.resetButton()->isEnabled());
    // One step of 0.8 from 100% already reaches the smallest scale, which is why the button is
    // disabled after a single click.
    bar.zoomOutButton()->click();
    EXPECT_EQ(bar.resetButton()->text(), "80%");
    EXPECT_FALSE(bar.zoomOutButton()->isEnabled());
    EXPECT_TRUE(bar.resetButton()->isEnabled());
    bar.resetButton()->click();
    EXPECT_TRUE(transform.value().isIdentity());
    int turns = 0;
    // Each request carries signed quarter turns: two to the right and one to the left add up to 1.
    QObject::connect(&bar, &ViewerZoomBar::rotateRequested, [&](int t) { turns += t; });
    bar.rotateRightButton()->click();
    bar.rotateRightButton()->click();
    bar.rotateLeftButton()->click();
    EXPECT_EQ(turns, 1);

    // Starting at 1.55, one step reaches the upper limit of 1.6 and the button for larger text
    // must switch off.
    TextSizeControl text(1.55);
    text.largerButton()->click();
    EXPECT_EQ(text.valueText(), "160%");
    EXPECT_FALSE(text.largerButton()->isEnabled());

    HoldToPeekButton peek;
    QList<bool> reports;
    QObject::connect(&peek, &HoldToPeekButton::peekChanged, [&](bool h) { reports.append(h); });
    peek.show();
    QTest::mousePress(&peek, Qt::LeftButton);
    QTest::mouseRelease(&peek, Qt::LeftButton);
    // Hiding the button must end a hold that is still going on, but this one was already released,
    // so the list keeps its two entries.
    peek.hide(); // no second "released"
    EXPECT_EQ(reports, (QList<bool>{true, false}));
}

// ---- item highlighting ----

TEST(ItemHighlighterTest, NormalisingAndScores)
{
    EXPECT_EQ(normaliseForMatch("Coca-Cola 1.25L"), "coca cola 1 25l");
    EXPECT_EQ(normaliseForMatch("COCA COLA 1.25L"), "coca cola 1 25l");
    // Accented letters count as separators here, so "Crème" falls into "cr" and "me". Runs of
    // separators become one space, and those at either end vanish.
    EXPECT_EQ(normaliseForMatch("  Crème  brûlée\t"), "cr me br l e");
    struct Case
    {
        QString search, line;
        double score;
    };
    // The word score is the number of shared words divided by the size of the smaller word set.
    // "xy cola" against "coca cola" shares one of two words and scores 0.5; word order does not
    // matter, so "milk bread" is found in full.
    const std::vector<Case> cases = {
        {"Coca-Cola 1.25L", "COCA COLA 1.25L", 1.0},
        {"diesel", "FUEL DIESEL 45.2L", 1.0}, // one shared word of the smaller set
        {"dies", "FUEL DIESEL 45.2L", 0.0},   // part of a word only
        {"whole milk", "whole milk 2l 1.29", 1.0}, // all its words: overlap 1 beats containment
        {"milk bread", "bread butter milk", 1.0},
        {"ab cd", "zz ab cd", 1.0},
        {"xy cola", "coca cola", 0.5}, // half the words
        {"", "anything", 0.0},
    };
    for (const Case &c : cases) {
        const LineMatch m = bestLineMatch({intake::OcrTextBox{c.line, {}}}, c.search);
        EXPECT_NEAR(m.score, c.score, 1e-9) << c.search.toStdString();
    }
    // Containment alone: the shorter text (first on equal lengths) must have two words.
    EXPECT_NEAR(containmentScore("ab cd", "xx ab cd"), 0.5 + 0.5 * 5.0 / 8.0, 1e-12);
    // A single word earns nothing by containment, even where it does occur in the line. In the
    // next check the lengths are equal, so "b a" is looked for in "a b" and not found.
    EXPECT_EQ(containmentScore("ab", "xx ab cd"), 0);
    EXPECT_EQ(containmentScore("b a", "a b"), 0);
    // A text without words has an empty set, which must give 0 and not a division by zero.
    EXPECT_EQ(tokenOverlapScore("", "a"), 0);
}

// Stands in for the screen behind the highlighter. The pages, boxes and shown flag are read
// through callbacks at the time of each call, so a test can change them between calls. The
// callbacks hold the rig's address, so a rig must not be copied or moved.
struct HighlightRig
{
    QList<std::optional<intake::OcrPageResult>> pages;
    QList<QList<intake::OcrCandidate>> boxes;
    QStringList log;
    bool shown = true;
    int updates = 0;
    ItemHighlighter highlighter{ItemHighlighter::Access{
        [this] { return pages; }, [this] { return boxes; },
        [this](QList<QList<intake::OcrCandidate>> b) {
            boxes = std::move(b);
            // Counts how often boxes are written back, which tells a call that changed nothing
            // from one that stored equal boxes again.
            ++updates;
        },
        [this] { return shown; }, [this](const QString &line) { log.append(line); }}};

    static intake::OcrPageResult page(QStringList lines)
    {
        intake::OcrPageResult p;
        // The lines share one arbitrary rectangle, because these tests match by text and do not
        // look at positions.
        for (const QString &l : lines)
            p.lines.append({l, {1, 2, 3, 4}});
        return p;
    }
};

TEST(ItemHighlighterTest, ExistingItemsMatchTheEarliestBestLineOnce)
{
    HighlightRig rig;
    rig.pages = {std::nullopt, HighlightRig::page({"MILK 1.20", "BREAD 2.00"}),
                 HighlightRig::page({"MILK 1.20"})};
    // The blank entry is passed over without a log line, which is why only two lines are expected
    // below.
    rig.highlighter.matchExistingItems({"Milk", " ", "Eggs"});
    // One list per page, including the unread first one, so an index into the boxes is also an
    // index into the pages.
    ASSERT_EQ(rig.boxes.size(), 3);
    EXPECT_TRUE(rig.boxes[0].isEmpty());
    ASSERT_EQ(rig.boxes[1].size(), 1); // the earlier page wins the tie
    EXPECT_EQ(rig.boxes[1][0].text, "Milk");
    EXPECT_EQ(rig.boxes[1][0].kind, intake::OcrCandidateKind::item);
    // The highlight keeps two texts: its own is the item as typed, while its box holds the line it
    // was found on.
    EXPECT_EQ(rig.boxes[1][0].box.text, "MILK 1.20");
    EXPECT_TRUE(rig.boxes[2].isEmpty());
    EXPECT_EQ(rig.log, (QStringList{
                           "Item highlight: \"Milk\" — matched page 2 line \"MILK 1.20\" (score 1.00)",
                           "Item highlight: \"Eggs\" — best match scored 0.00 (need 0.50) against "
                           "\"<nothing>\" — not highlighted"}));
    // Already highlighted (compared lower-cased): not searched again, nothing changes.
    rig.log.clear();
    rig.highlighter.matchExistingItems({"MILK"});
    EXPECT_TRUE(rig.log.isEmpty());
    // The call found nothing new and therefore did not write the boxes back at all.
    EXPECT_EQ(rig.updates, 1);
    // A closed screen takes no update.
    rig.shown = false;
    // "Bread" would match a line on the second page, so the unchanged count shows that the closed
    // screen stopped the update and not a failed search.
    rig.highlighter.matchExistingItems({"Bread"});
    EXPECT_EQ(rig.updates, 1);
}

TEST(ItemHighlighterTest, SuggestionsSearchTheirQuotedTextOnly)
{
    HighlightRig rig;
    // Suggestions pair an item name with the text quoted for it. With no lines read they leave a
    // log entry, while the same situation in matchExistingItems() further down stays silent.
    rig.highlighter.matchItems({{"Fuel", "DIESEL"}});
    EXPECT_EQ(rig.log, (QStringList{"Item highlight: 1 item(s) found, but no raw OCR lines are "
                                    "available yet to match against — skipping"}));
    rig.log.clear();
    rig.highlighter.matchExistingItems({"Fuel"}); // no lines: nothing, no log line
    EXPECT_TRUE(rig.log.isEmpty());

    rig.pages = {HighlightRig::page({"UNLEADED 95 E10", "XY COLA"})};
    // One call covers three outcomes: a blank quote is not searched, "xy cola" matches in full,
    // and "ab cola" shares one of two words with the same line.
    rig.highlighter.matchItems({{"Fuel", "  "}, {"Drink", "xy cola"}, {"Snack", "ab cola"}});
    EXPECT_EQ(rig.log.at(0), "Item highlight: \"Fuel\" — no source text quoted, nothing to "
                             "match against the image");
    EXPECT_EQ(rig.log.at(1), "Item highlight: \"Drink\" <- \"xy cola\" — matched page 1 line "
                             "\"XY COLA\" (score 1.00)");
    // Exactly 0.5 passes.
    EXPECT_EQ(rig.log.at(2), "Item highlight: \"Snack\" <- \"ab cola\" — matched page 1 line "
                             "\"XY COLA\" (score 0.50)");
    ASSERT_EQ(rig.boxes.size(), 1);
    // Both matches fell on the same line, so a line may carry the highlight of more than one item.
    EXPECT_EQ(rig.boxes[0].size(), 2);
    rig.log.clear();
    // Each side has three words and shares just "unleaded", hence 1 / 3, below the 0.50 that is
    // needed.
    rig.highlighter.matchItems({{"Fuel", "unleaded diesel e5"}}); // 1 of 3 words: 0.33
    EXPECT_EQ(rig.log.at(0), "Item highlight: \"Fuel\" <- \"unleaded diesel e5\" — best match "
                             "scored 0.33 (need 0.50) against \"UNLEADED 95 E10\" — not "
                             "highlighted");
}

// ---- the screen over the demo Drive with a fake OCR step ----

class ProcessReceiptScreenTest : public ::testing::Test
{
protected:
    reviewtest::PreviewRig rig;
    // Holds the receipt file cache on disk. It belongs to the fixture and not to a screen, so a
    // second screen in the same test finds the files of the first.
    QTemporaryDir documents;
    std::shared_ptr<shell::ReceiptFileCache> files;
    // services() copies this when a screen is opened, so a test that wants a different workspace
    // must change it before open().
    workspace::AppWorkspace ws;
    int ocrRuns = 0;
    int rescans = 0;
    // This flag and the next are read when a rescan runs, so they can be switched while the screen
    // is open.
    bool failRescan = false;
    bool rescanSkipsLastPage = false;
    QStringList cacheSaves;
    bool closed = false;
    QWidget window;

    void SetUp() override
    {
        shell::ReceiptFileCache::Options options;
        const QString folder = documents.path();
        options.documentsFolder = [folder] { return std::optional<QString>(folder); };
        files = std::make_shared<shell::ReceiptFileCache>(options);
        // The same literal id is used by add() and inbox() below, so the three must be changed
        // together.
        ws.subfolderIds.insert(intake::kInboxFolderName, "inbox");
        ws.subfolderIds.insert("Rubbish", "rubbish");
        window.resize(1000, 700);
        window.show();
    }

    // The inbox is listed by name, so the file names decide the order of the queue, whatever the
    // order of the calls.
    QString add(const QByteArray &bytes, const QString &name, const QString &mime)
    {
        return testsupport::runTask(rig.drive->uploadFile(bytes, name, mime, "inbox"));
    }

    ProcessReceiptServices services()
    {
        ProcessReceiptServices s;
        const workspace::AppWorkspace w = ws;
        s.intake.workspace = [w]() -> QCoro::Task<std::optional<workspace::AppWorkspace>> {
            co_return w;
        };
        s.intake.regionConfig = []() -> QCoro::Task<std::optional<shell::RegionConfig>> {
            co_return shell::RegionConfig{};
        };
        s.intake.knownMerchants = []() -> QCoro::Task<QStringList> { co_return QStringList{}; };
        s.intake.merchantSettings = []() -> QCoro::Task<intake::MerchantDetectionSettings> {
            co_return intake::defaultMerchantDetectionSettings();
        };
        std::shared_ptr<workspace::DriveGateway> drive = rig.drive;
        s.intake.drive = [drive] { return drive; };
        s.intake.receiptFiles = files;
        s.intake.log = [](const QString &) {};
        int *runs = &ocrRuns;
        // Offers a price box of 9.99 but writes just the merchant, so the total stays empty until
        // a test fills it. It has no suspension point and so runs through in one go.
        s.ocr = [runs](QString fileId,
                       intake::OcrDocumentRun run) -> QCoro::Task<intake::DocumentOcrResult> {
            ++*runs;
            intake::DocumentOcrResult result;
            for (int page = 1; page <= run.pages.size(); ++page) {
                // Pages are numbered from 1 here, which is what the screen's "Reading Page 1"
                // shows.
                run.onPage(page);
                intake::OcrCandidate total;
                total.kind = intake::OcrCandidateKind::price;
                total.text = "9.99";
                total.box.rect = {5, 5, 20, 10};
                result.candidatesPerPage.append({total});
                intake::OcrPageResult text;
                // The file id makes each receipt's text different, and the second line is there
                // for the highlight test to find.
                text.fullText = "Shop of " + fileId + "\nOAT MILK 1.20";
                text.lines = {{"Shop of " + fileId, {5, 5, 60, 10}},
                              {"OAT MILK 1.20", {5, 30, 60, 10}}};
                result.pageResults.append(text);
            }
            // The fields are read, changed and written back as a whole, so what the form already
            // held in the other fields survives.
            intake::ExtractionFormFields fields = run.form->read();
            fields.merchant = "Corner Shop";
            run.form->write(fields);
            // The result records what OCR chose. A later rescan compares the form with it to tell
            // OCR's values from the user's.
            result.merchant = "Corner Shop";
            co_return result;
        };
        s.rescan = [this](intake::OcrDocumentRun run) -> QCoro::Task<intake::DocumentOcrResult> {
            ++rescans;
            if (failRescan)
                throw shell::ApiError(503, "OCR service unavailable");
            intake::DocumentOcrResult result;
            // For a file of one page, leaving out the last means that no page is read at all.
            const qsizetype read = rescanSkipsLastPage ? run.pages.size() - 1 : run.pages.size();
            for (qsizetype page = 0; page < read; ++page) {
                run.onPage(int(page) + 1);
                result.candidatesPerPage.append(QList<intake::OcrCandidate>{});
                result.pageResults.append(intake::OcrPageResult{});
            }
            intake::ExtractionFormFields fields = run.form->read();
            // Fills empty fields only. Whatever "Rescanned Shop" or "7.00" replaces must therefore
            // have been empty or emptied by the screen beforehand, which is how the rescan test
            // tells the cases apart.
            if (fields.merchant.isEmpty())
                fields.merchant = "Rescanned Shop";
            if (fields.total.isEmpty())
                fields.total = "7.00";
            run.form->write(fields);
            // The choices are reported even when the form kept the user's value, so result and
            // form may differ.
            result.merchant = "Rescanned Shop";
            result.total = "7.00";
            co_return result;
        };
        // Records just the file id; the number of entries is the number of complete reads that
        // were saved.
        s.saveOcrCache = [this](QString fileId, intake::OcrCacheEntry) { cacheSaves.append(fileId); };
        s.deleteServices = [drive, w] {
            intake::ReceiptDeleteServices d;
            d.drive = drive;
            d.workspace = [w] { return std::optional<workspace::AppWorkspace>(w); };
            d.log = [](const QString &) {};
            return d;
        };
        return s;
    }

    ProcessReceiptScreen *open(QList<workspace::DriveItem> queue)
    {
        // The window is the parent, but the close callback does no more than set a flag, so the
        // tests delete the screen themselves once they have finished with it.
        auto *screen = new ProcessReceiptScreen(services(), std::move(queue),
                                                [this] { closed = true; }, &window);
        screen->resize(window.size());
        screen->show();
        return screen;
    }

    QList<workspace::DriveItem> inbox()
    {
        return testsupport::runTask(
            rig.drive->listFilesInFolder("inbox", workspace::DriveListOrder::name, false));
    }
};

TEST_F(ProcessReceiptScreenTest, PrefillsSkipsAndEndsWithTheInboxCount)
{
    add(reviewtest::pngOf({120, 200}, Qt::white), "a.png", "image/png");
    add(reviewtest::pngOf({150, 220}, Qt::yellow), "b.png", "image/png");
    ProcessReceiptScreen *screen = open(inbox());
    // Checked before any wait, while the first load is still under way.
    EXPECT_FALSE(screen->skipButton()->isEnabled()); // while loading
    ASSERT_TRUE(waitUntil([&] { return screen->body() == ProcessReceiptScreen::Body::ready; }));
    EXPECT_EQ(screen->progressText(), "Reading Page 1");
    ASSERT_TRUE(screen->form());
    EXPECT_EQ(screen->form()->merchantField()->text(), "Corner Shop");
    EXPECT_EQ(screen->viewer()->candidates().size(), 1);
    EXPECT_TRUE(screen->joinedText().startsWith("Shop of "));
    EXPECT_TRUE(screen->skipButton()->isEnabled());
    // The actions are icons of their names (glyph labels where the icon font is missing).
    if (shell::hasNamedIcon(QStringLiteral("document_scanner"))) {
        // Pairs the object name of each button with the icon name it must carry as a property; the
        // loop also requires a real icon and no text beside it.
        const std::pair<const char *, const char *> icons[] = {{"homeButton", "home"},
                                                               {"rescanButton", "document_scanner"},
                                                               {"skipButton", "skip_next"},
                                                               {"deleteButton", "delete"}};
        for (const auto &[button, icon] : icons) {
            auto *b = screen->findChild<QToolButton *>(QString::fromLatin1(button));
            ASSERT_TRUE(b) << button;
            EXPECT_EQ(b->property("namedIcon").toString(), icon) << button;
            EXPECT_FALSE(b->icon().isNull()) << button;
            EXPECT_EQ(b->toolButtonStyle(), Qt::ToolButtonIconOnly) << button;
        }
        // The highlight switch: an outlined tag while off, a filled one while on.
        auto *highlight = screen->findChild<QToolButton *>(QStringLiteral("highlightButton"));
        EXPECT_EQ(highlight->property("namedIcon").toString(), "label_outline");
        highlight->click();
        // The icon follows the switch with a delay, so it is waited for. The peek button below
        // changes within the press itself and is checked at once.
        ASSERT_TRUE(waitUntil([&] { return highlight->property("namedIcon").toString() == "label"; }));
        highlight->click();
        ASSERT_TRUE(
            waitUntil([&] { return highlight->property("namedIcon").toString() == "label_outline"; }));
        // The layout toggle: stacked rows in side by side; the peek: an eye, struck out while held.
        auto *toggle = screen->findChild<QToolButton *>(QStringLiteral("layoutToggle"));
        ASSERT_TRUE(toggle);
        EXPECT_EQ(toggle->property("namedIcon").toString(), "view_agenda");
        EXPECT_EQ(toggle->toolButtonStyle(), Qt::ToolButtonIconOnly);
        auto *peek = screen->findChild<QToolButton *>(QStringLiteral("holdToPeek"));
        ASSERT_TRUE(peek);
        EXPECT_EQ(peek->property("namedIcon").toString(), "visibility");
        QTest::mousePress(peek, Qt::LeftButton);
        EXPECT_EQ(peek->property("namedIcon").toString(), "visibility_off");
        QTest::mouseRelease(peek, Qt::LeftButton);
        EXPECT_EQ(peek->property("namedIcon").toString(), "visibility");
    }

    screen->skipButton()->click();
    // The body may still be ready from the first file at this point, so the wait goes by the
    // number of finished loads.
    ASSERT_TRUE(waitUntil([&] { return screen->loadsFinished() == 2; }));
    EXPECT_EQ(screen->queue().currentIndex(), 1);
    EXPECT_EQ(screen->currentFile().name, "b.png");
    // The new receipt's form starts from the page loop's values, not the last receipt's.
    EXPECT_EQ(screen->form()->merchantField()->text(), "Corner Shop");
    // The fake OCR writes no total, so an empty field here shows that nothing was carried over
    // from the previous form.
    EXPECT_EQ(screen->form()->totalField()->text(), "");

    screen->skipButton()->click();
    ASSERT_TRUE(waitUntil([&] { return closed; }));
    EXPECT_EQ(inbox().size(), 2); // skipped files stay in the inbox
    delete screen;

    // A reopen reads the files from the receipt file cache: no download.
    const int downloads = rig.drive->downloads;
    closed = false;
    ProcessReceiptScreen *again = open(inbox());
    ASSERT_TRUE(waitUntil([&] { return again->loadsFinished() == 1; }));
    // The screen is new but the cache directory is the same, so the count must stay where the
    // first screen left it.
    EXPECT_EQ(rig.drive->downloads, downloads);
    delete again;
}

TEST_F(ProcessReceiptScreenTest, DeleteMovesOnAndTheLastEndsTheQueue)
{
    add(reviewtest::pngOf({120, 200}, Qt::white), "a.png", "image/png");
    add(reviewtest::pngOf({120, 200}, Qt::white), "b.png", "image/png");
    ProcessReceiptScreen *screen = open(inbox());
    ASSERT_TRUE(waitUntil([&] { return screen->body() == ProcessReceiptScreen::Body::ready; }));
    screen->deleteButton()->click();
    // The wording depends on what follows: with another file queued it announces the next receipt,
    // and with the last one it announces the return to Home.
    EXPECT_TRUE(dialogText().contains("you'll move to the next receipt"));
    ASSERT_TRUE(clickButton("Delete"));
    ASSERT_TRUE(waitUntil([&] { return screen->loadsFinished() == 2; }));
    EXPECT_EQ(screen->queue().size(), 1);
    // The deleted entry left the queue, so the next file moved up into its place and the index did
    // not have to change.
    EXPECT_EQ(screen->currentFile().name, "b.png");
    EXPECT_EQ(inbox().size(), 1);
    // One file left: no selector, no Skip, the plain title.
    EXPECT_FALSE(screen->queueSelector()->isVisible());
    EXPECT_TRUE(screen->titleLabel()->isVisible());
    EXPECT_FALSE(screen->skipButton()->isVisible());
    screen->deleteButton()->click();
    EXPECT_TRUE(dialogText().contains("you'll go back to Home"));
    ASSERT_TRUE(clickButton("Delete"));
    ASSERT_TRUE(waitUntil([&] { return closed; }));
    EXPECT_TRUE(inbox().isEmpty());
    delete screen;
}

TEST_F(ProcessReceiptScreenTest, FailedDownloadThenRetryAndAnUnreadableFile)
{
    add(reviewtest::pngOf({120, 200}, Qt::white), "a.png", "image/png");
    // The type claims a PNG but the bytes are not one, so this file downloads without trouble and
    // fails when it is decoded.
    add("not a picture", "b.png", "image/png");
    rig.drive->failDownloads = true;
    ProcessReceiptScreen *screen = open(inbox());
    ASSERT_TRUE(waitUntil([&] { return screen->body() == ProcessReceiptScreen::Body::error; }));
    EXPECT_TRUE(screen->loadErrorText().contains("File not found"));
    EXPECT_TRUE(screen->deleteButton()->isEnabled());
    rig.drive->failDownloads = false;
    screen->retryButton()->click();
    ASSERT_TRUE(waitUntil([&] { return screen->body() == ProcessReceiptScreen::Body::ready; }));
    // The failed download never got as far as OCR, so one run covers both attempts.
    EXPECT_EQ(ocrRuns, 1);

    screen->skipButton()->click();
    // The failed load counts as finished too: first attempt, retry, then the second file.
    ASSERT_TRUE(waitUntil([&] { return screen->loadsFinished() == 3; }));
    EXPECT_EQ(screen->body(), ProcessReceiptScreen::Body::unreadable);
    EXPECT_EQ(screen->loadErrorText(), "Could not read that image.");
    EXPECT_EQ(ocrRuns, 1);
    // The dialog offers Rubbish; moving it there ends the queue (the last entry went).
    QPushButton *move = nullptr;
    // The button belongs to a dialog that opens by itself after the failed decode, so it has to be
    // polled for.
    ASSERT_TRUE(waitUntil([&] {
        for (QWidget *w : QApplication::allWidgets())
            if (auto *b = qobject_cast<QPushButton *>(w))
                if (b->text() == "Move to Rubbish" && b->isVisible())
                    move = b;
        return move != nullptr;
    }));
    move->click();
    ASSERT_TRUE(waitUntil([&] { return closed; }));
    EXPECT_EQ(inbox().size(), 1);
    delete screen;
}

TEST_F(ProcessReceiptScreenTest, ControlsWaitForTheLoadAndTheBodyChangesOver)
{
    add(reviewtest::pngOf({120, 200}, Qt::white), "a.png", "image/png");
    add(reviewtest::pngOf({120, 200}, Qt::white), "b.png", "image/png");
    // Holds each download back by 150 ms, so that the loading state lasts long enough to be
    // examined.
    rig.drive->holdDownloads = std::chrono::milliseconds(150);
    ProcessReceiptScreen *screen = open(inbox());
    // The key joins the kind of body with the queue index, so each wait below also proves which
    // file is on show.
    ASSERT_TRUE(waitUntil([&] { return screen->bodyKey() == "loading-0" && screen->isVisible(); }));
    for (QWidget *w : std::initializer_list<QWidget *>{screen->skipButton(), screen->deleteButton(),
                                                       screen->queueSelector(),
                                                       screen->rescanButton()})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_TRUE(screen->queueSelector()->isVisible());
    EXPECT_EQ(screen->queueSelector()->count(), 2);
    ASSERT_TRUE(waitUntil([&] { return screen->bodyKey() == "content-0"; }));
    // The animation begins when the content arrives, so this has to be checked directly after the
    // wait, before the animation has run out.
    EXPECT_TRUE(screen->isChangingOver());
    EXPECT_TRUE(screen->rescanButton()->isEnabled());
    EXPECT_TRUE(screen->queueSelector()->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return !screen->isChangingOver(); }));

    // The selector: forward slides in from the right, back from the left.
    screen->queueSelector()->setCurrentIndex(1);
    // QComboBox emits activated() for a user's choice and not when the index is set from code, so
    // the test emits it.
    emit screen->queueSelector()->activated(1);
    EXPECT_EQ(screen->slideDirection(), 1);
    ASSERT_TRUE(waitUntil([&] { return screen->bodyKey() == "content-1"; }));
    EXPECT_EQ(screen->queue().size(), 2); // choosing another file keeps both queued
    emit screen->queueSelector()->activated(0);
    // The direction follows from the indices: going from 1 back to 0 gives -1, where 0 to 1 gave
    // 1.
    EXPECT_EQ(screen->slideDirection(), -1);
    ASSERT_TRUE(waitUntil([&] { return screen->bodyKey() == "content-0"; }));

    // Under reduced motion the change-over is instant.
    shell::setReducedMotion(true);
    emit screen->queueSelector()->activated(1);
    // Checked both at the start and after the new content has arrived, since either moment could
    // set off an animation.
    EXPECT_FALSE(screen->isChangingOver());
    ASSERT_TRUE(waitUntil([&] { return screen->bodyKey() == "content-1"; }));
    EXPECT_FALSE(screen->isChangingOver());
    // The setting is global to the process. Left on, it would take the animations away from the
    // tests that follow.
    shell::setReducedMotion(false);
    delete screen;
}

TEST_F(ProcessReceiptScreenTest, LayoutTextSizePeekAndHighlights)
{
    add(reviewtest::pngOf({120, 200}, Qt::white), "a.png", "image/png");
    // Set before open(), which gives the screen the window's size; the first layout is chosen from
    // that width.
    window.resize(560, 700);
    ProcessReceiptScreen *screen = open(inbox());
    ASSERT_TRUE(waitUntil([&] { return screen->body() == ProcessReceiptScreen::Body::ready; }));
    // Narrow: one column, no text size; the toggle still switches to side by side.
    EXPECT_EQ(screen->layoutMode(), ReceiptLayoutMode::fullScroll);
    EXPECT_FALSE(screen->textSizeControl()->isVisible());
    EXPECT_EQ(screen->layoutToggle()->toolTip(), "Switch to side by side");
    screen->layoutToggle()->click();
    // The choice made with the toggle wins over the one derived from the width, and the window is
    // still narrow here.
    EXPECT_EQ(screen->layoutMode(), ReceiptLayoutMode::sideBySide);
    EXPECT_EQ(screen->splitLayout()->mode(), ReceiptLayoutMode::sideBySide);
    EXPECT_EQ(screen->layoutToggle()->toolTip(), "Switch to full receipt (scroll)");
    window.resize(1000, 700);
    // No layout ties the screen to its parent window, so the new size has to be passed on by hand.
    screen->resize(window.size());
    EXPECT_TRUE(screen->textSizeControl()->isVisible());
    // The split share stays within 20 %–80 %.
    screen->splitLayout()->dragHandle(-5000);
    EXPECT_DOUBLE_EQ(screen->splitLayout()->panelShare(), 0.8);

    // Text size scales the form only.
    const double before = screen->form()->font().pointSizeF();
    screen->textSizeControl()->largerButton()->click();
    EXPECT_DOUBLE_EQ(screen->textScale(), 1.05);
    // The size is relative to the form's original font: one step from 1.0 is 1.05. The next check
    // makes sure that the viewer's font was left alone.
    EXPECT_NEAR(screen->form()->font().pointSizeF(), before * 1.05, 1e-6);
    EXPECT_EQ(screen->viewerPanel()->font().pointSizeF(), screen->font().pointSizeF());

    // A click on the price box fills the total; hold to peek hides and disables the boxes.
    ReceiptPageViewer *viewer = screen->viewer();
    // The price box covers (5, 5) to (25, 15) on a page 120 pixels wide, so (6, 6) is inside it.
    // Content width divided by 120 turns page pixels into content pixels, and the viewer's own
    // mapping then leads to widget coordinates.
    const QPointF onBox = viewer->contentToWidget().map(QPointF(6, 6) * (viewer->contentSize().width() / 120));
    QTest::mouseClick(viewer, Qt::LeftButton, {}, onBox.toPoint());
    EXPECT_EQ(screen->form()->totalField()->text(), "9.99");
    screen->setHideBoxes(true);
    EXPECT_FALSE(viewer->candidateAt(onBox));
    screen->setHideBoxes(false);

    // Highlights: typed items are matched against the page's lines, drawn only when on.
    screen->state().controllers()->items()->setText("Oat milk");
    // The text was set directly on the controller; the match follows later, so the boxes are
    // polled for. "Oat milk" shares both its words with the line "OAT MILK 1.20".
    ASSERT_TRUE(waitUntil([&] {
        return !screen->itemHighlightBoxes().isEmpty() &&
               !screen->itemHighlightBoxes().first().isEmpty();
    }));
    // The highlight has been found but the switch is off, so the viewer still gets the price box
    // alone. Turning it on adds the item box after it.
    EXPECT_EQ(screen->viewerCandidates().size(), 1);
    screen->highlightButton()->click();
    EXPECT_EQ(screen->highlightButton()->toolTip(), "Hide item highlights (beta)");
    ASSERT_EQ(screen->viewerCandidates().size(), 2);
    const intake::OcrCandidate item = screen->viewerCandidates().at(1);
    EXPECT_EQ(item.kind, intake::OcrCandidateKind::item);
    screen->candidateClicked(item); // an item box changes no field
    EXPECT_EQ(screen->form()->totalField()->text(), "9.99");
    EXPECT_EQ(screen->state().controllers()->items()->text(), "Oat milk");

    // Rotation is per page and kept; the transform resets for the next file.
    screen->viewerPanel()->zoomBar()->rotateRightButton()->click();
    // The list holds one entry per page, in quarter turns clockwise, and this receipt has a single
    // page.
    EXPECT_EQ(screen->pageQuarterTurns(), QList<int>{1});
    EXPECT_EQ(viewer->quarterTurns(), 1);
    delete screen;
}

TEST_F(ProcessReceiptScreenTest, RescanRereadsOnlyWhatOcrChoseAndPutsItBackOnFailure)
{
    add(reviewtest::pngOf({120, 200}, Qt::white), "a.png", "image/png");
    ProcessReceiptScreen *screen = open(inbox());
    ASSERT_TRUE(waitUntil([&] { return screen->body() == ProcessReceiptScreen::Body::ready; }));
    // The controllers are kept across the rescans below, so their texts show what each rescan did
    // to the form in place.
    ReceiptFormControllers *c = screen->state().controllers();
    ASSERT_EQ(c->merchant()->text(), "Corner Shop");

    // A failed rescan: the emptied merchant comes back, the failure is said, the dialog goes.
    failRescan = true;
    shell::launchDetached(screen->rescanText(), "test: rescan");
    // Not rescanning is also true before the task has begun, so the run counter has to be part of
    // the condition.
    ASSERT_TRUE(waitUntil([&] { return rescans == 1 && !screen->isRescanning(); }));
    // The merchant equalled OCR's own choice and was emptied for the rescan; after the failure its
    // old value must be back.
    EXPECT_EQ(c->merchant()->text(), "Corner Shop");
    EXPECT_FALSE(screen->rescanDialog());
    EXPECT_TRUE(screen->rescanButton()->isEnabled());

    // The user's own merchant stays; the total (empty, OCR chose none) is read again, into
    // the same form.
    failRescan = false;
    ReceiptForm *form = screen->form();
    // This no longer equals what OCR chose, so it counts as the user's own and must not be
    // emptied.
    c->merchant()->setText("Corner Shop Ltd");
    shell::launchDetached(screen->rescanText(), "test: rescan");
    ASSERT_TRUE(waitUntil([&] { return rescans == 2 && !screen->isRescanning(); }));
    EXPECT_EQ(c->merchant()->text(), "Corner Shop Ltd");
    // The fake fills a total only where it finds none, so 7.00 shows that the field was empty when
    // the rescan ran.
    EXPECT_EQ(c->total()->text(), "7.00");
    // The failed rescan before it saved nothing, so this is the first entry.
    EXPECT_EQ(cacheSaves.size(), 1); // every page read: cached
    // Comparing the pointers shows that the rescan wrote into the existing form and did not build
    // a new one.
    EXPECT_EQ(screen->form(), form);
    EXPECT_TRUE(screen->itemHighlightBoxes().isEmpty());
    EXPECT_FALSE(screen->rescanDialog());

    // A page left unread is not a complete read: nothing cached.
    c->total()->setText("7.00"); // still what the last read chose: emptied and read again
    rescanSkipsLastPage = true;
    shell::launchDetached(screen->rescanText(), "test: rescan");
    ASSERT_TRUE(waitUntil([&] { return rescans == 3 && !screen->isRescanning(); }));
    // The last rescan ended without an error, but its one page was skipped, so the number of saved
    // entries must not grow.
    EXPECT_EQ(cacheSaves.size(), 1);
    delete screen;
}

TEST_F(ProcessReceiptScreenTest, AFailedDeleteKeepsTheFileOnScreen)
{
    add(reviewtest::pngOf({120, 200}, Qt::white), "a.png", "image/png");
    add(reviewtest::pngOf({120, 200}, Qt::white), "b.png", "image/png");
    // Has to happen before open(), because the delete step works on a copy of the workspace made
    // at that point.
    ws.subfolderIds.remove("Rubbish"); // nowhere to move it
    ProcessReceiptScreen *screen = open(inbox());
    ASSERT_TRUE(waitUntil([&] { return screen->body() == ProcessReceiptScreen::Body::ready; }));
    screen->deleteButton()->click();
    ASSERT_TRUE(clickButton("Delete"));
    // A second dialog reports the failure after the confirmation, and it must be dismissed before
    // the delete counts as finished.
    EXPECT_TRUE(dialogText().contains("Couldn't delete this receipt"));
    ASSERT_TRUE(clickButton("OK"));
    // The counter includes deletes that failed, which gives the test something to wait for
    // although the queue does not change.
    ASSERT_TRUE(waitUntil([&] { return screen->deletesFinished() == 1; }));
    EXPECT_EQ(screen->queue().size(), 2);
    EXPECT_EQ(screen->currentFile().name, "a.png");
    EXPECT_EQ(screen->body(), ProcessReceiptScreen::Body::ready);
    EXPECT_FALSE(closed);
    EXPECT_EQ(inbox().size(), 2);
    delete screen;
}

} // namespace

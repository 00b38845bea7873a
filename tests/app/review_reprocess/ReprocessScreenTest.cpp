// The reprocess screen's page side over the demo Drive: a PDF through the real rasteriser
// plug-in, reached through a tap on its channel that notes what the screen shows at each page
// and can hold a page back; the layout toggle, peek and text size against the window's width.

#include "PluginTestSupport.h"
#include "ReviewTestSupport.h"

#include <pdf_raster/PdfRasterPlugin.h>
#include <review/form/ReceiptForm.h>
#include <review/reprocess/ReprocessReceiptScreen.h>
#include <shell/theme/Motion.h>
#include <testsupport/RunTask.h>
#include <viewhost/MethodChannel.h>

#include <QCoro/QCoroTimer>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace review;
using namespace std::chrono_literals;
using testsupport::waitUntil;

namespace {

// Puts a messenger of its own in front of the harness's, so that each call for the raster channel
// passes through tap. A test sets probe or holdPage before it shows the screen, then waits on
// held, ocrRuns and closes to know how far the load has come.
class ReprocessScreenTest : public ::testing::Test
{
protected:
    plugintest::PluginHarness harness{"PdfRasterPlugin"};
    // The screen's calls land here first and go on to the plug-in on the harness's messenger.
    viewhost::BinaryMessenger front;
    // Declared after front and so destroyed before it: the scope is given the address of front and
    // must not outlast it.
    viewhost::ScopedDefaultMessenger frontScope{&front};
    reviewtest::PreviewRig rig;
    QStringList log;
    int ocrRuns = 0;

    // The tap: what the page panel says when each page's render is asked for, an optional
    // page (0-based) held back until released, and the documents closed.
    std::function<QString()> probe;
    std::optional<int> holdPage;
    // Set when the held render has reached the tap, which tells a test that loading now stands
    // still at that page.
    bool held = false;
    bool released = false;
    int closes = 0;
    QStringList seen;

    void SetUp() override
    {
        shell::setReducedMotion(true);
        PdfRasterPluginRegisterWithRegistrar(harness.registrar());
        front.setHandler(QString::fromLatin1(kPdfRasterChannel),
                         [this](viewhost::MethodCall call) { return tap(std::move(call)); });
    }

    void TearDown() override
    {
        // Lets go a render that is still held when a test stopped early at a failed assertion; its
        // coroutine would otherwise go on polling.
        released = true;
        shell::setReducedMotion(false);
    }

    // Forwards a call to the plug-in and returns its answer. The probe and the hold both come
    // before the forwarding, so the panel is read while the page is only being asked for, and a
    // held page has not been rendered. The call is taken by value because it has to survive the
    // sleeps.
    QCoro::Task<QVariant> tap(viewhost::MethodCall call)
    {
        if (call.method == QStringLiteral("render")) {
            if (probe) {
                const QString shown = probe();
                // Repeats in a row are noted once, so the expected list doesn't depend on how many
                // renders a page takes, while a return to an earlier message would still show as a
                // new entry.
                if (seen.isEmpty() || seen.last() != shown)
                    seen.append(shown);
            }
            if (holdPage && call.argument(QStringLiteral("page")).toInt() == *holdPage) {
                held = true;
                // Sleeping in 5 ms steps gives control back to the event loop, so the screen can
                // lay itself out and be checked while its page is held.
                while (!released)
                    co_await QCoro::sleepFor(5ms);
            }
        }
        const QString method = call.method;
        QVariant answer =
            co_await harness.messenger().send(QString::fromLatin1(kPdfRasterChannel), call);
        // Counted after the plug-in has answered, so closes == 1 means that the document is really
        // closed and not just asked to close.
        if (method == QStringLiteral("close"))
            ++closes;
        co_return answer;
    }

    // The lambdas here finish without suspending, which leaves the pacing of a load to the Drive
    // and to the tapped plug-in calls.
    ReprocessScreenServices services()
    {
        ReprocessScreenServices s;
        s.process.intake.workspace = []() -> QCoro::Task<std::optional<workspace::AppWorkspace>> {
            co_return workspace::AppWorkspace{};
        };
        s.process.intake.regionConfig = []() -> QCoro::Task<std::optional<shell::RegionConfig>> {
            co_return shell::RegionConfig{};
        };
        s.process.intake.knownMerchants = []() -> QCoro::Task<QStringList> {
            co_return QStringList{};
        };
        s.process.intake.merchantSettings = []() -> QCoro::Task<intake::MerchantDetectionSettings> {
            co_return intake::defaultMerchantDetectionSettings();
        };
        std::shared_ptr<workspace::DriveGateway> drive = rig.drive;
        s.process.intake.drive = [drive] { return drive; };
        s.process.intake.log = [this](const QString &line) { log.append(line); };
        // One price box in each page's top-left corner.
        s.process.rescan = [this](intake::OcrDocumentRun run) -> QCoro::Task<intake::DocumentOcrResult> {
            // Counts runs and not pages: a document of three pages is handed over in one run and
            // leaves this at 1.
            ++ocrRuns;
            intake::DocumentOcrResult result;
            for (qsizetype page = 0; page < run.pages.size(); ++page) {
                intake::OcrCandidate total;
                total.kind = intake::OcrCandidateKind::price;
                total.text = QStringLiteral("9.99");
                total.box.rect = {0, 0, 200, 100};
                // Both lists get one entry for each page, so the same index finds a page in either
                // of them.
                result.candidatesPerPage.append({total});
                result.pageResults.append(intake::OcrPageResult{});
            }
            co_return result;
        };
        return s;
    }

    // Makes a PDF with the given number of 200 by 300 pages, stores it in the rig's Drive and
    // returns an entry whose processedFileId points at it. The entry has no linked group.
    workspace::ReceiptEntry savedPdf(int pages)
    {
        std::vector<QSizeF> sizes(std::size_t(pages), QSizeF(200, 300));
        workspace::ReceiptEntry e;
        e.rowId = QStringLiteral("row-1");
        e.date = QDate(2024, 8, 10);
        e.merchant = QStringLiteral("Corner Shop");
        e.amount = 12.5;
        e.category = QStringLiteral("Food");
        e.processedFileId = rig.add(plugintest::makePdf(sizes),
                                    QStringLiteral("10-08-2024 - Corner Shop - 12.50.pdf"),
                                    QStringLiteral("application/pdf"));
        return e;
    }
};

TEST_F(ReprocessScreenTest, AThreePagePdfAnnouncesEachPageThenOffersThePageSwitcher)
{
    const workspace::ReceiptEntry saved = savedPdf(3);
    ReprocessReceiptScreen screen(services(), saved, QStringLiteral("2024-2025"), [](bool) {});
    probe = [&screen] { return screen.panelMessage(); };
    screen.resize(1000, 700);
    screen.show();
    ASSERT_TRUE(waitUntil([&] { return ocrRuns == 1 && closes == 1; }, 30s));
    // The probe holds a reference to the local screen, so it is taken away as soon as the load is
    // over.
    probe = {};
    EXPECT_EQ(seen, (QStringList{"Loading Page 1", "Loading Page 2", "Loading Page 3"}));
    EXPECT_EQ(screen.panel(), ReprocessReceiptScreen::Panel::pages);
    EXPECT_FALSE(screen.progressPage().has_value());
    ASSERT_EQ(screen.pages().size(), 3);
    EXPECT_TRUE(screen.pageSwitcher()->isVisible());
    EXPECT_EQ(screen.pageSwitcher()->text(), "Page 1 of 3");
    screen.pageSwitcher()->nextButton()->click();
    EXPECT_EQ(screen.pageSwitcher()->text(), "Page 2 of 3");
    // The reprocess screen reads the pages afresh: the candidates are this run's.
    EXPECT_EQ(screen.viewer()->candidates().size(), 1);
    EXPECT_TRUE(screen.rescanButton()->isEnabled());
}

TEST_F(ReprocessScreenTest, BelowSixHundredTheColumnStacksAndTheControlsFollowTheWidth)
{
    const workspace::ReceiptEntry saved = savedPdf(1);
    // Set before the screen exists, so the only page can't be rendered before the loading state
    // has been checked.
    holdPage = 0;
    ReprocessReceiptScreen screen(services(), saved, QStringLiteral("2024-2025"), [](bool) {});
    screen.resize(560, 700);
    screen.show();
    ASSERT_TRUE(waitUntil([&] { return held && screen.splitLayout() != nullptr; }));

    // Loading in a narrow window: one column, the spinner in its 300-high box, no text size.
    EXPECT_EQ(screen.layoutMode(), ReceiptLayoutMode::fullScroll);
    EXPECT_EQ(screen.splitLayout()->mode(), ReceiptLayoutMode::fullScroll);
    EXPECT_EQ(screen.panel(), ReprocessReceiptScreen::Panel::loading);
    EXPECT_EQ(screen.panelMessage(), "Loading Page 1");
    ASSERT_TRUE(waitUntil([&] { return screen.pagePanel()->height() == 300; }))
        << screen.pagePanel()->height();
    EXPECT_FALSE(screen.textSizeControl()->isVisible());
    EXPECT_FALSE(screen.peekButton()->isVisible());
    EXPECT_TRUE(screen.layoutToggle()->isVisible());
    EXPECT_EQ(screen.layoutToggle()->toolTip(), "Switch to side by side");

    released = true;
    ASSERT_TRUE(waitUntil([&] { return ocrRuns == 1 && closes == 1; }, 30s));
    ASSERT_EQ(screen.panel(), ReprocessReceiptScreen::Panel::pages);
    // The page takes the height it needs; the text size still waits for a wider window.
    EXPECT_EQ(screen.pagePanel()->maximumHeight(), QWIDGETSIZE_MAX);
    EXPECT_FALSE(screen.textSizeControl()->isVisible());
    EXPECT_TRUE(screen.peekButton()->isVisible());

    // The user's choice holds against the width.
    screen.layoutToggle()->click();
    EXPECT_EQ(screen.splitLayout()->mode(), ReceiptLayoutMode::sideBySide);
    EXPECT_EQ(screen.viewer()->mode(), ReceiptLayoutMode::sideBySide);
    EXPECT_EQ(screen.layoutToggle()->toolTip(), "Switch to full receipt (scroll)");
    // Going from 560 to 1000 brings in the text size control, while the side by side layout chosen
    // above stays.
    screen.resize(1000, 700);
    EXPECT_TRUE(screen.textSizeControl()->isVisible());
    // The toggle works in the wide window too: this click goes to the full scroll, and the one
    // after the check goes back to side by side for the steps below.
    screen.layoutToggle()->click();
    EXPECT_EQ(screen.splitLayout()->mode(), ReceiptLayoutMode::fullScroll);
    screen.layoutToggle()->click();

    // Text size scales the form alone.
    const double before = screen.form()->font().pointSizeF();
    screen.textSizeControl()->largerButton()->click();
    // One press takes the scale from 1 to 1.05, so a form font of 10 points would become 10.5.
    EXPECT_DOUBLE_EQ(screen.textScale(), 1.05);
    EXPECT_NEAR(screen.form()->font().pointSizeF(), before * 1.05, 1e-6);
    EXPECT_EQ(screen.viewer()->font().pointSizeF(), screen.font().pointSizeF());

    // Holding "Hold to peek" hides the boxes, and a click then fills nothing.
    ReceiptPageViewer *viewer = screen.viewer();
    // The mapping depends on the viewer's size, so the point is taken only once the layout has
    // given it one.
    ASSERT_TRUE(waitUntil([&] { return viewer->width() > 0 && viewer->height() > 0; }));
    // A point just inside the page's top-left corner, where the price box from services() begins.
    const QPointF onBox = viewer->contentToWidget().map(QPointF(2, 2));
    ASSERT_TRUE(viewer->candidateAt(onBox).has_value());
    // Press and release are sent apart so that the checks between them run with the button down.
    QTest::mousePress(screen.peekButton(), Qt::LeftButton);
    EXPECT_TRUE(screen.hideBoxes());
    EXPECT_FALSE(viewer->boxesShown());
    EXPECT_FALSE(viewer->candidateAt(onBox).has_value());
    QTest::mouseRelease(screen.peekButton(), Qt::LeftButton);
    EXPECT_FALSE(screen.hideBoxes());
    // The same point fills the total once the button is up, so it was the peek that emptied it and
    // not a badly chosen spot.
    QTest::mouseClick(viewer, Qt::LeftButton, {}, onBox.toPoint());
    EXPECT_EQ(screen.form()->totalField()->text(), "9.99");
}

TEST_F(ReprocessScreenTest, LeavingMidLoadStopsItsUpdatesAndTouchesNothing)
{
    const workspace::ReceiptEntry saved = savedPdf(3);
    const QString fileId = *saved.processedFileId;
    // Pages count from 0 here, so 1 lets the first page through and stops at "Loading Page 2".
    holdPage = 1;
    std::optional<bool> closedWith;
    auto *screen = new ReprocessReceiptScreen(services(), saved, QStringLiteral("2024-2025"),
                                              [&](bool r) { closedWith = r; });
    screen->resize(1000, 700);
    screen->show();
    ASSERT_TRUE(waitUntil([&] { return held; }, 30s));
    EXPECT_EQ(screen->panelMessage(), "Loading Page 2");
    // The render is suspended in the tap at this moment. No probe is set in this test, so the tap
    // has no reference to the deleted screen.
    delete screen;

    // The rest of the document still renders and is closed; nothing reaches the gone screen.
    released = true;
    ASSERT_TRUE(waitUntil([&] { return closes == 1; }, 30s));
    // The condition is never true: the call just keeps events turning for 50 ms, so that a late
    // update would have time to show itself.
    testsupport::waitUntil([] { return false; }, 50ms);
    EXPECT_EQ(ocrRuns, 0);
    EXPECT_FALSE(closedWith.has_value());
    // Leaving is not a failure, so nothing is logged for it.
    EXPECT_TRUE(log.isEmpty()) << log.join('\n').toStdString();
    const QList<workspace::DriveItem> files = testsupport::runTask(
        rig.drive->listFilesInFolder(QStringLiteral("folder"), workspace::DriveListOrder::name,
                                     false));
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(files.first().id, fileId);
    EXPECT_EQ(files.first().name, "10-08-2024 - Corner Shop - 12.50.pdf");
}

} // namespace

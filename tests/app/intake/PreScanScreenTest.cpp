// The pre-scan screen's texts and controls over the controller, the force re-scan prompt and the
// home tile.

#include "PreScanTestSupport.h"
#include "QtPrinters.h"

#include "intake/prescan/BulkOcrController.h"
#include "intake/prescan/PreScanScreen.h"

#include "testsupport/RunTask.h"

#include <shell/EnumText.h>
#include <shell/screens/ErrorPanel.h>
#include <shell/screens/ErrorReport.h>
#include <shell/widgets/ElidedLabel.h>
#include <shell/widgets/PressableCard.h>
#include <shell/widgets/SnackMessage.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>

using namespace intake;
using pretest::PreScanRig;
using ::testing::HasSubstr;
using testsupport::runTask;
using testsupport::waitUntil;

namespace {

// The id is the name with "id-" in front, so "f0.jpg" becomes "id-f0.jpg" and two items share an
// id just when they share a name.
workspace::DriveItem item(const QString &name)
{
    return {QStringLiteral("id-") + name, name, QStringLiteral("image/jpeg"), std::nullopt};
}

// A progress with n listed files, f0.jpg upwards, and everything else at its default: no results,
// nothing cached, no run going.
BulkOcrProgress listing(int n)
{
    BulkOcrProgress p;
    for (int i = 0; i < n; ++i)
        p.inboxFiles.append(item(QStringLiteral("f%1.jpg").arg(i)));
    return p;
}

// Adds result rows to a copy of the given progress. The rows name files such as ok0 and bad0 that
// are not in the listing, so the texts under test can be right only by going by the counts.
BulkOcrProgress withResults(BulkOcrProgress p, int succeeded, int failed, int cached)
{
    for (int i = 0; i < succeeded; ++i)
        p.results.append({item(QStringLiteral("ok%1").arg(i)), nullptr, QString()});
    // A row counts as failed because its exception pointer is set; the rows above carry a null
    // one.
    for (int i = 0; i < failed; ++i)
        p.results.append({item(QStringLiteral("bad%1").arg(i)),
                          std::make_exception_ptr(ReceiptReadError(QStringLiteral("x"))),
                          QString()});
    // Cached files get a count and no rows, so a progress can have something to summarise while
    // its results are empty, as in the case with 0 succeeded, 0 failed and 4 cached.
    p.alreadyCachedCount = cached;
    return p;
}

// Each row checks all four texts against one progress. The summary is nullopt, not an empty
// string, while there are neither results nor cached files, and the cached part is left out when
// its count is 0.
TEST(PreScanTextsTest, TheLinesSaySingularAndPluralAsTheCountsDo)
{
    struct Case
    {
        BulkOcrProgress progress;
        QString status;
        std::optional<QString> summary;
        QString retry;
        QString tile;
    };
    // A run in the middle: 30 files listed and 2 processed, one well and one badly. This is the
    // one row where the status line gives progress in place of the waiting count and where the
    // tile adds " 2/30…" to its title.
    BulkOcrProgress running = withResults(listing(30), 1, 1, 0);
    running.running = true;
    running.processedCount = 2;
    const Case cases[] = {
        {listing(0), "0 receipts waiting.", std::nullopt, "Re-Scan Failed Receipts", kPreScanTitle},
        {listing(1), "1 receipt waiting.", std::nullopt, "Re-Scan Failed Receipts", kPreScanTitle},
        {listing(2), "2 receipts waiting.", std::nullopt, "Re-Scan Failed Receipts", kPreScanTitle},
        {withResults(listing(3), 1, 0, 0), "3 receipts waiting.",
         "1 receipt pre-scanned successfully, 0 failed.", "Re-Scan Failed Receipts", kPreScanTitle},
        {withResults(listing(5), 2, 1, 2), "5 receipts waiting.",
         "2 receipts pre-scanned successfully, 1 failed, 2 were already scanned.",
         "Re-Scan Failed Receipts (1)", kPreScanTitle},
        {withResults(listing(4), 0, 0, 4), "4 receipts waiting.",
         "0 receipts pre-scanned successfully, 0 failed, 4 were already scanned.",
         "Re-Scan Failed Receipts", kPreScanTitle},
        {running, "Processing 2 of 30…", "1 receipt pre-scanned successfully, 1 failed.",
         "Re-Scan Failed Receipts (1)", kPreScanTitle + " 2/30…"},
    };
    for (const Case &c : cases) {
        // EXPECT lets the loop go on after a mismatch, so the trace is what tells which row a
        // failure came from.
        SCOPED_TRACE(c.status.toStdString());
        EXPECT_EQ(preScanStatusLine(c.progress), c.status);
        EXPECT_EQ(preScanSummaryLine(c.progress), c.summary);
        EXPECT_EQ(retryFailedLabel(c.progress), c.retry);
        EXPECT_EQ(preScanTileLabel(c.progress), c.tile);
    }
    EXPECT_EQ(failuresHeading(1), "1 receipt couldn't be pre-scanned:");
    EXPECT_EQ(failuresHeading(3), "3 receipts couldn't be pre-scanned:");
}

// Builds a real controller and screen over the rig for each test. The order of the fields matters:
// they are destroyed from the last to the first, so the window takes the screen with it while the
// controller and the rig still exist.
class PreScanScreenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The services keep the rig's address, so the rig has to outlive the controller.
        controller = std::make_shared<BulkOcrController>(rig.services());
        speed = std::make_shared<shell::OcrRunSpeedSetting>();
        window.resize(900, 900);
        // The window owns the screen through Qt's parent link, so the raw pointer is not deleted
        // here.
        screen = new PreScanScreen(controller, speed, &window);
        // Tests add their inbox files after this returns and then wait for them without a reload,
        // so the listing must not have been read by then.
        window.show();
    }
    template <typename T> T *child(const char *name) const
    {
        // Null when no descendant has both this name and this type. The test of the failed listing
        // uses that to see the error panel leave the widget tree.
        return screen->findChild<T *>(QString::fromLatin1(name));
    }
    bool shown(const char *name) const
    {
        QWidget *w = child<QWidget>(name);
        // isVisibleTo asks whether the widget would show if the screen did, so the answer does not
        // hang on the state of the window. A widget that doesn't exist counts as not shown.
        return w && w->isVisibleTo(screen);
    }
    QPushButton *button(const char *name) const { return child<QPushButton>(name); }

    PreScanRig rig;
    std::shared_ptr<BulkOcrController> controller;
    std::shared_ptr<shell::OcrRunSpeedSetting> speed;
    QWidget window;
    PreScanScreen *screen = nullptr;
};

TEST_F(PreScanScreenTest, OpeningListsTheInboxAndTheControlsFollowTheState)
{
    rig.addInboxFiles(1);
    // The listing starts once the screen is shown, not while it is built.
    ASSERT_TRUE(waitUntil([&] { return controller->progress().inboxFiles.size() == 1; }));
    EXPECT_EQ(child<QLabel>("statusLine")->text(), "1 receipt waiting.");
    EXPECT_TRUE(button("startButton")->isEnabled());
    EXPECT_TRUE(button("forceRescanButton")->isEnabled());
    EXPECT_FALSE(button("retryFailedButton")->isEnabled());
    EXPECT_EQ(button("retryFailedButton")->text(), "Re-Scan Failed Receipts");
    EXPECT_FALSE(shown("failuresCard"));
    EXPECT_FALSE(shown("stopAction"));
    EXPECT_FALSE(shown("summaryLine"));
    EXPECT_FALSE(shown("progressBar"));

    // While a file is read: the stop action, the bar and the file's name, no buttons.
    std::map<std::string, bool> during;
    QString reading;
    // Ids are assigned by the fake Drive, so the one to fail is taken from the listing.
    rig.failOcrFor = {controller->progress().inboxFiles[0].id};
    // The hook runs inside the OCR step, which is the moment to look at the running state: by the
    // time runTask returns, the run is over and the controls have changed back.
    rig.duringOcr = [&](const QString &) {
        for (const char *name : {"stopAction", "progressBar", "readingLine", "startButton"})
            during[name] = shown(name);
        reading = child<shell::ElidedLabel>("readingLine")->text();
    };
    runTask(screen->startPressed());
    EXPECT_TRUE(during["stopAction"]);
    EXPECT_TRUE(during["progressBar"]);
    EXPECT_TRUE(during["readingLine"]);
    EXPECT_FALSE(during["startButton"]);
    EXPECT_EQ(reading, "Reading: r001.jpg");

    // After it: the failure listed, retry offered, the summary in small print.
    EXPECT_TRUE(shown("failuresCard"));
    EXPECT_EQ(child<QLabel>("failuresHeading")->text(), "1 receipt couldn't be pre-scanned:");
    EXPECT_EQ(child<QLabel>("failureLine")->text(), "r001.jpg — Could not read that image.");
    EXPECT_TRUE(button("retryFailedButton")->isEnabled());
    EXPECT_EQ(button("retryFailedButton")->text(), "Re-Scan Failed Receipts (1)");
    EXPECT_EQ(child<QLabel>("summaryLine")->text(),
              "0 receipts pre-scanned successfully, 1 failed.");

    // The retry succeeds; the card goes.
    rig.failOcrFor.clear();
    // Without this the retry would run the hook again and record over what was seen in the first
    // run.
    rig.duringOcr = {};
    runTask(screen->retryPressed());
    // A retry that works must replace the failed result, not add a second one beside it; otherwise
    // the card and the retry button would stay.
    EXPECT_FALSE(shown("failuresCard"));
    EXPECT_FALSE(button("retryFailedButton")->isEnabled());
}

TEST_F(PreScanScreenTest, AnEmptyInboxOffersNoStartAndAFailedListingShowsThePanel)
{
    // A file count of 0 is also what an unread listing shows, so the wait is on the loading flag
    // instead.
    ASSERT_TRUE(waitUntil([&] { return !controller->progress().loadingInbox; }));
    EXPECT_EQ(child<QLabel>("statusLine")->text(), "0 receipts waiting.");
    EXPECT_FALSE(button("startButton")->isEnabled());
    EXPECT_FALSE(button("forceRescanButton")->isEnabled());

    rig.drive->failListing = true;
    runTask(controller->reloadInbox());
    auto *panel = child<shell::ErrorPanel>("loadErrorPanel");
    // Asserted, not expected, because the next lines use the pointer.
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisibleTo(screen));
    EXPECT_EQ(panel->contextLabel(), "Load inbox");
    EXPECT_FALSE(shown("statusLine"));

    rig.drive->failListing = false;
    runTask(controller->reloadInbox());
    // The panel has to be gone, not just hidden, since findChild finds hidden widgets too. The
    // wait leaves the event loop time to remove it.
    EXPECT_TRUE(waitUntil([&] { return !child<shell::ErrorPanel>("loadErrorPanel"); }));
    EXPECT_TRUE(shown("statusLine"));
}

TEST_F(PreScanScreenTest, AForcedReScanRunsOnlyAfterItsConfirmation)
{
    rig.addInboxFiles(2);
    ASSERT_TRUE(waitUntil([&] { return controller->progress().inboxFiles.size() == 2; }));
    {
        // The clicker has to exist before the button is pressed: the task doesn't finish until the
        // dialog is answered, and the clicker's timer answers it while runTask keeps events going.
        // Each block has its own clicker, so the first is gone before the second dialog opens.
        pretest::DialogClicker clicker(screen, {"Cancel"});
        runTask(screen->forceRescanPressed());
        EXPECT_EQ(clicker.titles, QStringList{"Force full re-scan?"});
        EXPECT_THAT(clicker.texts.join("\n").toStdString(),
                    HasSubstr("otherwise \"Start\" already skips receipts that are done."));
    }
    // The log shows whether a run began. This short prefix would match a start of either kind, so
    // 0 means that Cancel started nothing.
    EXPECT_EQ(rig.logCount("Bulk OCR: starting"), 0);
    {
        pretest::DialogClicker clicker(screen, {"Re-scan everything"});
        runTask(screen->forceRescanPressed());
    }
    // The longer prefix also fixes the file count and the forced mode.
    EXPECT_EQ(rig.logCount("Bulk OCR: starting over 2 file(s) (forced full re-scan)"), 1);
}

TEST_F(PreScanScreenTest, AStartThatCannotBeginSaysWhy)
{
    rig.addInboxFiles(1);
    ASSERT_TRUE(waitUntil([&] { return controller->progress().inboxFiles.size() == 1; }));
    // Cleared after the listing has come in, so the inbox is loaded and the missing folder is what
    // stops the start.
    rig.workspace->ocrCacheFolderId.clear();
    runTask(screen->startPressed());
    // The message is looked up by the window, not by the screen inside it.
    shell::SnackMessage *snack = shell::SnackMessage::current(&window);
    ASSERT_NE(snack, nullptr);
    EXPECT_EQ(snack->text(), kPreScanNeedsOcrCacheFolder);
}

TEST_F(PreScanScreenTest, CopyAllFailureDetailsPutsEveryReportOnTheClipboard)
{
    rig.addInboxFiles(2);
    ASSERT_TRUE(waitUntil([&] { return controller->progress().inboxFiles.size() == 2; }));
    // Both files fail, so that there are two reports for a separator to stand between.
    for (const auto &f : controller->progress().inboxFiles)
        rig.failOcrFor.insert(f.id);
    runTask(screen->startPressed());
    // Text left over from elsewhere would end the wait below before the button's own text arrived.
    QApplication::clipboard()->clear();
    child<QToolButton>("copyFailuresButton")->click();
    ASSERT_TRUE(waitUntil([&] { return !QApplication::clipboard()->text().isEmpty(); }));
    const QString text = QApplication::clipboard()->text();
    EXPECT_THAT(text.toStdString(), HasSubstr("Context: r001.jpg"));
    EXPECT_THAT(text.toStdString(), HasSubstr("Context: r002.jpg"));
    EXPECT_THAT(text.toStdString(), HasSubstr("Error: Could not read that image."));
    EXPECT_THAT(text.toStdString(), HasSubstr(shell::failureReportSeparator().toStdString()));
    ASSERT_TRUE(waitUntil([&] { return shell::SnackMessage::current(&window) != nullptr; }));
    EXPECT_EQ(shell::SnackMessage::current(&window)->text(), "Failure details copied to clipboard");
}

// Slider positions are the indexes of the speeds: 0 is slow, 1 medium and 2 fast. State and label
// are checked straight after each move, with no wait, so both must follow at once.
TEST_F(PreScanScreenTest, TheSliderSetsTheRunSpeed)
{
    auto *slider = child<QSlider>("speedSlider");
    // The stored choice (an earlier test's) is read first; the slider shows it.
    runTask(speed->load());
    EXPECT_EQ(slider->value(), shell::enumIndex(speed->state()));
    // QSlider signals only a changed value, so this step moves nothing if the loaded choice is
    // already slow. The steps to 2 and then to 1 do change it whatever was stored.
    slider->setValue(0);
    EXPECT_EQ(speed->state(), shell::OcrRunSpeed::slow);
    EXPECT_EQ(child<QLabel>("speedValue")->text(), "Slow");
    slider->setValue(2);
    EXPECT_EQ(speed->state(), shell::OcrRunSpeed::fast);
    EXPECT_EQ(child<QLabel>("speedValue")->text(), "Fast");
    slider->setValue(1);
    EXPECT_EQ(speed->state(), shell::OcrRunSpeed::medium);
}

} // namespace

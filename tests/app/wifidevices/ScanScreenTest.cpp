// The scanner screen over the fake eSCL scanner on loopback: a search list fed by the test, the
// settings, page review through the crop screen (answered by the test) and the files of Done.

#include "PageRig.h"

#include <devices/PageStitching.h>
#include <fakes/FakeEsclScanner.h>
#include <intake/photos/CropReceiptScreen.h>
#include <shell/widgets/Dialogs.h>
#include <shell/widgets/PressableCard.h>
#include <shell/widgets/TwoOptionToggle.h>
#include <wifidevices/ScanFiles.h>
#include <wifidevices/WifiScanLauncher.h>
#include <wifidevices/WifiScanScreen.h>

#include <testsupport/RunTask.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace wifidevices;
using namespace std::chrono_literals;
using fakes::FakeEsclScanner;

namespace {

// The rig passed in receives the pages that the scan screen itself pushes, the crop screens. The
// scan screen is pushed on another rig, so a test can answer a crop without closing the screen
// beneath it. The options keep a pointer to this rig, which must outlive the screen.
WifiScanScreenOptions quickOptions(PageRig &rig, const QString &folder)
{
    WifiScanScreenOptions o;
    // Short, because no search runs and the "nothing found" state is reached only by this wait
    // running out.
    o.timings.nothingFound = 50ms;
    o.timings.escl.request = 2000ms;
    o.timings.escl.nextDocument = 2000ms;
    o.startSearch = [](devices::ScannerDiscovery &) {};
    o.navigation = rig.navigation();
    o.scanFolder = folder;
    return o;
}

devices::DiscoveredScanner scannerAt(quint16 port)
{
    devices::DiscoveredScanner s;
    s.name = QStringLiteral("Desk Scanner");
    s.host = QStringLiteral("127.0.0.1");
    s.port = port;
    return s;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Waits for the next crop screen and closes it with the answer (none: left by its back action).
void answerCrop(PageRig &rig, int nth, std::optional<QByteArray> answer)
{
    // nth counts over the whole test, since pushed never goes down: after two reviewed pages the
    // next scan waits for 3. Looking only for an open page would not tell which crop screen it is.
    // A failed ASSERT leaves just this helper; the calling test goes on.
    ASSERT_TRUE(testsupport::waitUntil([&] { return rig.pushed >= nth && rig.top(); }, 10s));
    ASSERT_EQ(rig.top()->objectName(), QStringLiteral("cropReceiptScreen"));
    rig.pop(answer ? QVariant(*answer) : QVariant());
}

} // namespace

// Takes two receipts through one screen: a two-page one from the feeder, joined from its crops,
// and a one-page one kept as scanned. The answer of the opening task is the list of files written
// when Done is pressed.
TEST(WifiScanScreen, ScansReviewsEveryPageAndHandsBackTheReceiptsFiles)
{
    FakeEsclScanner fake;
    // Gives the fake a feeder, so that the input source can be switched to it below.
    fake.feeder = FakeEsclScanner::Limits{};
    // The crops differ in size and shade, so swapped, repeated or missing pages would change the
    // stitched bytes compared at the end.
    const QByteArray cropA = FakeEsclScanner::samplePage(60, 80, 30);
    const QByteArray cropB = FakeEsclScanner::samplePage(30, 40, 220);
    QTemporaryDir folder;
    PageRig rig;
    PageRig crops;
    auto opening = openWifiScanScreen(rig.navigation(), quickOptions(crops, folder.path()));
    ASSERT_TRUE(testsupport::waitUntil([&] { return rig.top() != nullptr; }));
    auto *screen = qobject_cast<WifiScanScreen *>(rig.top());
    ASSERT_NE(screen, nullptr);
    auto &c = screen->controller();

    EXPECT_EQ(screen->findChild<QLabel *>("scannerHint")->text(), kLookingForScanners);
    ASSERT_TRUE(testsupport::waitUntil([&] { return c.state().nothingFound; }));
    EXPECT_EQ(screen->findChild<QLabel *>("scannerHint")->text(), kNothingFoundHint);
    Q_EMIT c.discovery()->scannersChanged({scannerAt(fake.port())});
    EXPECT_FALSE(screen->findChild<QLabel *>("scannerHint")->isVisible());
    EXPECT_FALSE(screen->doneButton()->isVisible());

    auto *row = screen->findChild<QRadioButton *>("scannerRow");
    ASSERT_NE(row, nullptr);
    // Choosing a scanner starts reading its capabilities over the network; the settings are
    // checked only once that answer is in.
    row->click();
    ASSERT_TRUE(testsupport::waitUntil([&] { return c.state().capabilities.has_value(); }));
    ASSERT_TRUE(screen->findChild<QWidget *>("scanSettings")->isVisible());
    EXPECT_TRUE(screen->findChild<QRadioButton *>("scannerRow")->isChecked());

    // A two-page receipt from the feeder: each page is reviewed; the test answers the crops.
    screen->findChild<shell::TwoOptionToggle *>("inputSource")->optionCard(1)->tap();
    EXPECT_EQ(c.state().inputSource, devices::InputSource::feeder);
    screen->findChild<QCheckBox *>("multiPage")->click();
    EXPECT_TRUE(c.state().multiPage);
    screen->findChild<QPushButton *>("scan")->click();
    // Both pages come from one press of the scan button and one job: the second crop screen opens
    // after the first is answered. That is why three pages leave only two deleted jobs further
    // down.
    answerCrop(crops, 1, cropA);
    answerCrop(crops, 2, cropB);
    // With several pages allowed, an emptied feeder does not end the receipt; the screen waits for
    // another page or for the finish button.
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return c.state().step == devices::WifiScanStep::nextPageOrFinish; }));
    EXPECT_EQ(screen->findChild<QLabel *>("pageCount")->text(), "Page 2 of this receipt scanned.");
    screen->findChild<QPushButton *>("finishReceipt")->click();
    EXPECT_EQ(c.state().step, devices::WifiScanStep::discovery);
    EXPECT_TRUE(screen->doneButton()->isVisible());
    EXPECT_EQ(screen->doneButton()->text(), "Done (1)");

    // A one-page receipt whose crop screen is left: the page as scanned.
    fake.pages = {FakeEsclScanner::samplePage(50, 70, 90)};
    // This second click switches the option off again, so the next receipt is complete after its
    // single page and needs no finish button.
    screen->findChild<QCheckBox *>("multiPage")->click();
    screen->findChild<QPushButton *>("scan")->click();
    answerCrop(crops, 3, std::nullopt);
    ASSERT_TRUE(testsupport::waitUntil([&] { return c.state().pages.size() == 2; }));
    EXPECT_EQ(screen->doneButton()->text(), "Done (2)");
    // Each scan has removed its job, the last one too.
    ASSERT_TRUE(testsupport::waitUntil([&] { return fake.deletedJobs().size() == 2; }));
    // ... and has read the answer to that, which ends it.
    testsupport::waitUntil([] { return false; }, 500ms);

    screen->doneButton()->click();
    // The screen is deleted before the paths arrive, so neither screen nor the controller
    // reference c may be used from here on.
    const std::optional<QStringList> paths = testsupport::runTask(std::move(opening));
    ASSERT_TRUE(paths);
    ASSERT_EQ(paths->size(), 2);
    // The number at the end of a name is the receipt's place in the list, starting at 0, not a
    // page number: the first file holds two pages.
    EXPECT_TRUE(paths->at(0).endsWith("_0.jpg"));
    EXPECT_TRUE(paths->at(1).endsWith("_1.jpg"));
    EXPECT_EQ(readFile(paths->at(0)), devices::stitchScannedPages({cropA, cropB}));
    // Leaving the crop screen keeps the scanner's own bytes, without encoding them again.
    EXPECT_EQ(readFile(paths->at(1)), fake.pages[0]);
}

TEST(WifiScanScreen, ATypedAddressScansOnPort80WhenThePortIsNoNumberAndBackGivesNothing)
{
    QTemporaryDir folder;
    PageRig rig;
    PageRig crops;
    auto opening = openWifiScanScreen(rig.navigation(), quickOptions(crops, folder.path()));
    ASSERT_TRUE(testsupport::waitUntil([&] { return rig.top() != nullptr; }));
    auto *screen = qobject_cast<WifiScanScreen *>(rig.top());
    auto &c = screen->controller();
    EXPECT_EQ(screen->portField()->text(), "80");

    // An empty address does nothing.
    screen->findChild<QPushButton *>("addScanner")->click();
    EXPECT_FALSE(c.state().selectedScanner);

    screen->addressField()->setText(QStringLiteral(" 127.0.0.9 "));
    screen->portField()->setText(QString());
    screen->findChild<QPushButton *>("addScanner")->click();
    ASSERT_TRUE(c.state().selectedScanner);
    EXPECT_EQ(c.state().selectedScanner->host, "127.0.0.9");
    EXPECT_EQ(c.state().selectedScanner->port, 80);
    // A typed scanner is selected without being added to the list of found ones.
    EXPECT_TRUE(c.state().scanners.isEmpty());
    // Nothing answers there: the reason in the error box.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !c.state().busy; }, 15s));
    EXPECT_TRUE(screen->findChild<QLabel *>("scanError")->isVisible());
    EXPECT_TRUE(screen->findChild<QLabel *>("scanError")
                    ->text()
                    .startsWith("Could not read that scanner's capabilities: "));

    // Going back gives no value at all, which callers can tell from an empty list of files.
    screen->findChild<QToolButton *>("back")->click();
    EXPECT_EQ(testsupport::runTask(std::move(opening)), std::nullopt);
}

namespace {

// The question about earlier scans once it is open, answered with that button (none: closed).
bool answerLeftovers(const std::optional<QString> &button, QString *text = nullptr)
{
    // The screen opens the dialog by itself and the test holds no pointer to it, so each poll
    // looks through the top-level windows. The text is copied before a button closes the dialog,
    // and returning true right after the click keeps a later poll from pressing again.
    return testsupport::waitUntil([&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<shell::AppDialog *>(w);
            if (!dialog || !dialog->isVisible())
                continue;
            if (text)
                *text = dialog->findChild<QLabel *>("leftoverScans")->text();
            if (!button) {
                dialog->reject();
                return true;
            }
            for (QPushButton *b : dialog->findChildren<QPushButton *>())
                if (b->text() == *button) {
                    b->click();
                    return true;
                }
        }
        return false;
    });
}

} // namespace

// Pages count as left over when they lie in the scan folder under a scan's name, are real files
// and are not held. The three cases below close the question, discard the pages and import them.
TEST(WifiScanScreen, PagesOfAnEarlierScanThatNeverReachedTheInboxAreOffered)
{
    QTemporaryDir folder;
    const QStringList earlier =
        writeScannedReceipts(folder.path(), {QByteArray("first"), QByteArray("second")});
    const QStringList inUse = writeScannedReceipts(folder.path(), {QByteArray("uploading")});
    // A hold marks pages that are still being uploaded: they are neither offered nor discarded
    // until released.
    holdScannedPages(inUse);
    // Not the screen's: another name, and a link under a scan's name.
    QFile other(folder.path() + "/notes.jpg");
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();
    ASSERT_TRUE(QFile::link(folder.path() + "/notes.jpg", folder.path() + "/wifi_scan_1_0.jpg"));
    EXPECT_EQ(leftoverScannedPages(folder.path()), earlier);
    EXPECT_EQ(leftoverScannedPages(folder.path() + "/missing"), QStringList());

    struct Case
    {
        const char *name;
        std::optional<QString> button;
        bool kept;
    };
    const Case cases[] = {{"closed", std::nullopt, true},
                          {"discarded", kDiscardLeftoversLabel, false}};
    // The order matters: closing the question keeps both files, so the discarding case after it
    // still finds them. Once that has run, only the held page remains for the last part.
    for (const Case &c : cases) {
        PageRig rig;
        PageRig crops;
        auto opening = openWifiScanScreen(rig.navigation(), quickOptions(crops, folder.path()));
        QString text;
        ASSERT_TRUE(answerLeftovers(c.button, &text)) << c.name;
        EXPECT_EQ(text, "2 scanned pages from an earlier scan were not imported.") << c.name;
        // Polled, because the files need not be gone at the moment the dialog closes.
        EXPECT_TRUE(testsupport::waitUntil([&] {
            return (QFile::exists(earlier[0]) && QFile::exists(earlier[1])) == c.kept;
        })) << c.name;
        EXPECT_TRUE(QFile::exists(inUse[0])) << c.name;
        // Neither answer closes the scan screen, so it still has to be left by its back button.
        rig.top()->findChild<QToolButton *>("back")->click();
        EXPECT_EQ(testsupport::runTask(std::move(opening)), std::nullopt) << c.name;
    }

    // Once released, the page that was being uploaded is offered; importing hands it back.
    releaseScannedPages(inUse);
    PageRig rig;
    PageRig crops;
    auto opening = openWifiScanScreen(rig.navigation(), quickOptions(crops, folder.path()));
    QString text;
    ASSERT_TRUE(answerLeftovers(kImportLeftoversLabel, &text));
    EXPECT_EQ(text, "1 scanned page from an earlier scan was not imported.");
    // Importing ends the screen without a scan and returns the old file's path as if it had just
    // been scanned.
    EXPECT_EQ(testsupport::runTask(std::move(opening)), std::optional<QStringList>(inUse));
    // An import holds its pages again, so a screen opened during the upload would not offer them
    // twice. The hold outlasts the screen, and whoever received the paths has to release it.
    EXPECT_TRUE(isScannedPageHeld(inUse[0]));
    releaseScannedPages(inUse);
}

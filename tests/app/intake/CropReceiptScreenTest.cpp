// The crop screen driven by QtTest input: the starting area from fractions, dragging and the
// handles, the zoom question, Done with its "Cropping photo…" dialog, the bytes it gives, a
// failed crop, and the entry the demo and the scanner call, over a stand-in navigator.

#include "TestImages.h"

#include "intake/photos/CameraCapture.h"
#include "intake/photos/CropReceiptScreen.h"
#include "intake/photos/ImageDecoding.h"

#include "testsupport/RunTask.h"

#include <shell/widgets/Dialogs.h>

#include <QCoro/QCoroSignal>

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <memory>

using namespace intake;
using testsupport::runTask;
using testsupport::waitUntil;

// Opens when told: stands for work that is still running.
class Gate : public QObject
{
    Q_OBJECT
public:
    // The signal keeps no state: opening the gate before anyone waits on it is lost, so tests
    // start the crop first.
    void open() { Q_EMIT opened(); }
Q_SIGNALS:
    void opened();
};

// Shows pushed pages in a window and completes the push with what pop was given.
class StandInNavigator : public QObject
{
    Q_OBJECT
public:
    QWidget window;
    // Goes null once the page is deleted, so tests can tell "nothing is shown" from "a page is
    // open", even after an earlier page has closed.
    QPointer<QWidget> page;
    QVariant result;

    // Both functions capture this object, so the navigator has to outlive every screen and task
    // that was given them.
    CropNavigation navigation()
    {
        return {[this](QWidget *pushed) { return push(pushed); },
                [this](QVariant value) {
                    // Stored before the signal, because push() reads it as soon as it is woken.
                    result = std::move(value);
                    Q_EMIT popped();
                }};
    }

Q_SIGNALS:
    void popped();

private:
    // Stays suspended for as long as the page is open. The page is deleted here, after the pop and
    // before the caller receives the value, so callers must not touch it afterwards.
    QCoro::Task<QVariant> push(QWidget *pushed)
    {
        page = pushed;
        pushed->setParent(&window);
        pushed->resize(window.size());
        // Changing the parent hides a widget, so it has to be shown again explicitly.
        pushed->show();
        co_await qCoro(this, &StandInNavigator::popped);
        delete page.data();
        QVariant value = result;
        co_return value;
    }
};

namespace {

// Four quadrants in four colours, so a crop's corners can be probed.
QImage quadrants(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    // For an odd size the spare pixel goes to the right and bottom quadrants: a width of 5 splits
    // into 2 and 3. At 800 x 600 the four colours meet at (400, 300).
    const int w = size.width() / 2;
    const int h = size.height() / 2;
    p.fillRect(0, 0, w, h, Qt::red);
    p.fillRect(w, 0, size.width() - w, h, Qt::green);
    p.fillRect(0, h, w, size.height() - h, Qt::blue);
    p.fillRect(w, h, size.width() - w, size.height() - h, Qt::yellow);
    return image;
}

// JPEG moves colours a little.
bool near(QColor got, QColor want)
{
    // Each channel may be off by 8. The quadrant colours differ by 255 in at least one channel, so
    // the tolerance cannot mistake one for another.
    return std::abs(got.red() - want.red()) <= 8 && std::abs(got.green() - want.green()) <= 8 &&
           std::abs(got.blue() - want.blue()) <= 8;
}

// Sends the event straight to the widget, so it has been handled when this returns. A delta of 120
// is one notch of an ordinary mouse wheel.
void wheel(QWidget *target, QPointF at, int delta)
{
    QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
}

// One press, one move and one release, handled synchronously. The move names no button as its
// cause but reports the left one as held; the release reports none held. Points are in the
// target's own coordinates and may lie outside it, which the tests use to pull past the edges.
void drag(QWidget *target, QPointF from, QPointF to)
{
    QMouseEvent press(QEvent::MouseButtonPress, from, target->mapToGlobal(from), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QMouseEvent move(QEvent::MouseMove, to, target->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, to, target->mapToGlobal(to), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

// Null means that no such dialog is visible, so callers use this both to wait for a dialog and to
// check that it has gone.
shell::AppDialog *visibleDialogNamed(const QString &name)
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        auto *dialog = qobject_cast<shell::AppDialog *>(w);
        if (dialog && dialog->isVisible() && dialog->objectName() == name)
            return dialog;
    }
    return nullptr;
}

// For message dialogs, which the tests know by their title rather than by an object name.
shell::AppDialog *visibleDialogTitled(const QString &title)
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        auto *dialog = qobject_cast<shell::AppDialog *>(w);
        if (dialog && dialog->isVisible() && dialog->windowTitle() == title)
            return dialog;
    }
    return nullptr;
}

void clickButton(QWidget *dialog, const QString &text)
{
    for (QPushButton *b : dialog->findChildren<QPushButton *>()) {
        if (b->text() == text) {
            b->click();
            return;
        }
    }
    // Records a failure without stopping the test, so a caller that waits on the click's effect
    // goes on to its own timeout.
    ADD_FAILURE() << "no button " << text.toStdString();
}

// Presses a message's button and waits until the dialog is deleted: the screen's work resumes
// in a posted event after the answer, and ends only then.
bool answerAndWaitUntilGone(shell::AppDialog *dialog, const QString &text)
{
    // Taken before the click, since the raw pointer may dangle afterwards; the guard turns null
    // when the dialog is destroyed.
    QPointer<shell::AppDialog> guard(dialog);
    clickButton(dialog, text);
    return waitUntil([&] { return guard.isNull(); });
}

TEST(CropAreaTest, FractionsAreClampedOrderedAndAnEmptyAreaIsTheWholeImage)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Each pair is the given area and the expected one, with {} standing for the whole image.
    // Swapped edges are put in order, -0.5 and 1.5 are clamped to 0 and 1, and a NaN left edge
    // reads as 0. Equal left and right edges (0.3 and 0.3), or equal top and bottom, leave no area
    // and fall back to the whole image.
    const std::pair<std::optional<CropFractions>, CropFractions> cases[] = {
        {std::nullopt, {}},
        {CropFractions{0.1, 0.2, 0.9, 0.8}, {0.1, 0.2, 0.9, 0.8}},
        {CropFractions{0.9, 0.8, 0.1, 0.2}, {0.1, 0.2, 0.9, 0.8}},
        {CropFractions{-0.5, 0.2, 1.5, 0.8}, {0.0, 0.2, 1.0, 0.8}},
        {CropFractions{0.3, 0.2, 0.3, 0.8}, {}},
        {CropFractions{0.1, 0.4, 0.9, 0.4}, {}},
        {CropFractions{nan, 0.2, 0.9, 0.8}, {0.0, 0.2, 0.9, 0.8}},
    };
    for (const auto &[given, want] : cases)
        EXPECT_EQ(initialCropFractions(given), want);
}

TEST(ImageCropViewTest, TheAreaFollowsFractionsDragsAndHandlesWithinTheImage)
{
    ImageCropView view;
    view.resize(500, 1000);
    // A 1000 x 2000 image fills the view exactly: shown at (0, 0)-(500, 1000).
    view.setImage(quadrants({500, 1000}), {1000, 2000}, {0.1, 0.2, 0.9, 0.8});
    EXPECT_EQ(view.imageRectOnScreen(), QRectF(0, 0, 500, 1000));
    // The scale is 0.5, so the fraction 0.1 of the width lies at 50 on screen and at pixel 100 of
    // the image. cropRectOnScreen is in view coordinates, cropRect in image pixels.
    EXPECT_EQ(view.cropRectOnScreen(), QRectF(QPointF(50, 200), QPointF(450, 800)));
    EXPECT_EQ(view.cropRect(), QRect(QPoint(100, 400), QSize(800, 1200)));

    // Dragging inside moves it, and never past the image's edge.
    drag(&view, {250, 500}, {300, 550});
    EXPECT_EQ(view.cropRectOnScreen(), QRectF(QPointF(100, 250), QPointF(500, 850)));
    drag(&view, {250, 500}, {600, 500});
    // The area already touches the right edge at 500, so the pull of 350 moves it nowhere, and it
    // must not shrink either.
    EXPECT_EQ(view.cropRectOnScreen().right(), 500);
    EXPECT_EQ(view.cropRectOnScreen().width(), 400);

    // A handle resizes from its corner; the opposite corner stays; the image bounds it.
    view.setCropArea(QRectF(QPointF(100, 400), QPointF(900, 1600)));
    drag(&view, {50, 200}, {-40, 100});
    EXPECT_EQ(view.cropRectOnScreen(), QRectF(QPointF(0, 100), QPointF(450, 800)));
    // Pulled past the opposite corner it stops at the minimum size.
    drag(&view, {450, 800}, {-100, -100});
    // The far corner asked for lies up and left of the fixed one, yet the area neither flips over
    // nor vanishes.
    EXPECT_NEAR(view.cropRectOnScreen().width(), ImageCropView::kMinCropOnScreen, 1e-9);
    EXPECT_NEAR(view.cropRectOnScreen().height(), ImageCropView::kMinCropOnScreen, 1e-9);
    EXPECT_EQ(view.cropRectOnScreen().topLeft(), QPointF(0, 100));

    // The handles are yellow dots of 8.
    view.setCropArea(QRectF(QPointF(100, 400), QPointF(900, 1600)));
    // Probes the painted result: both corner pixels must have the handle colour, and a point one
    // handle size to the right and 8 lower must not.
    const QImage picture = view.grab().toImage();
    EXPECT_EQ(picture.pixelColor(50, 200), ImageCropView::kHandleColour);
    EXPECT_EQ(picture.pixelColor(450, 800), ImageCropView::kHandleColour);
    EXPECT_NE(picture.pixelColor(50 + ImageCropView::kHandleSize, 200 + 8),
              ImageCropView::kHandleColour);
}

class CropScreenTest : public ::testing::Test
{
protected:
    QWidget window;
    // PNG keeps the colours exact, so any drift comes from the crop's own encoding. A test may
    // replace these bytes before it calls open().
    QByteArray photo = encodeImage(quadrants({800, 600}), "png");

    // On the 800 x 600 photo the default fractions mark x from 100 to 500 and y from 150 to 450,
    // which is the 400 x 300 area the tests expect. It returns only after the wait for loading,
    // since the photo is not ready as soon as the screen is shown.
    std::unique_ptr<CropReceiptScreen> open(CropReceiptScreen::Cropper cropper = {},
                                            std::optional<CropFractions> fractions = CropFractions{
                                                0.125, 0.25, 0.625, 0.75})
    {
        window.resize(900, 800);
        window.show();
        auto screen =
            std::make_unique<CropReceiptScreen>(photo, fractions, &window, std::move(cropper));
        screen->resize(window.size());
        screen->show();
        EXPECT_TRUE(waitUntil([&] { return screen->isLoaded(); }));
        return screen;
    }
};

TEST_F(CropScreenTest, TheFirstWheelStepIsRefusedAndTheSecondZooms)
{
    auto screen = open();
    ImageCropView *view = screen->cropView();
    EXPECT_EQ(view->cropRect(), QRect(100, 150, 400, 300));
    const QPointF centre = view->rect().center();
    // The first step only raises the question: zoomAsked turns true while the zoom stays at 1. The
    // same step sent again is the one that takes effect.
    wheel(view, centre, 120);
    EXPECT_TRUE(screen->zoomAsked());
    EXPECT_EQ(view->zoom(), 1.0);
    wheel(view, centre, 120);
    EXPECT_DOUBLE_EQ(view->zoom(), 1.0 + ImageCropView::kZoomStep);
    // The image point under the pointer stays there; the crop stays on the same pixels.
    EXPECT_EQ(view->cropRect(), QRect(100, 150, 400, 300));
}

TEST_F(CropScreenTest, DoneCropsOffTheUiThreadBehindADialogAndGivesTheMarkedArea)
{
    Gate gate;
    bool cropperCalled = false;
    // The bytes and the area are taken by value because the coroutine keeps its own copies across
    // the wait. The gate holds the crop open while the dialog is examined; afterwards the real
    // cropper runs, so the result is a real image.
    CropReceiptScreen::Cropper held = [&](QByteArray bytes,
                                          QRect area) -> QCoro::Task<std::optional<QByteArray>> {
        cropperCalled = true;
        co_await qCoro(&gate, &Gate::opened);
        auto work = cropImageBytesAsync(bytes, area);
        std::optional<QByteArray> out = co_await std::move(work);
        co_return out;
    };
    auto screen = open(held);
    std::optional<QByteArray> result;
    QObject::connect(screen.get(), &CropReceiptScreen::cropped,
                     [&](QByteArray bytes) { result = bytes; });
    ASSERT_TRUE(screen->doneButton()->isEnabled());
    QTest::mouseClick(screen->doneButton(), Qt::LeftButton);
    // Checked without waiting: the cropper has to be entered before the click returns, and the
    // dialog must already be up.
    ASSERT_TRUE(cropperCalled);
    EXPECT_TRUE(screen->isCropping());
    EXPECT_FALSE(screen->doneButton()->isEnabled());
    shell::AppDialog *dialog = visibleDialogNamed("croppingPhotoDialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->findChild<QLabel *>("blockingProgressMessage")->text(), "Cropping photo…");
    // Neither a click outside nor Escape or the close button ends it.
    QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(5, 5));
    // Calls reject() directly as well as sending the key, so a dismissal that does not come from
    // the keyboard is covered too.
    dialog->reject();
    QTest::keyClick(dialog, Qt::Key_Escape);
    EXPECT_TRUE(dialog->isVisible());
    // A second Done while cropping starts nothing.
    cropperCalled = false;
    // Called directly because the disabled button would swallow a click; the screen itself has to
    // refuse a second run.
    screen->done();
    EXPECT_FALSE(cropperCalled);

    gate.open();
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    EXPECT_FALSE(visibleDialogNamed("croppingPhotoDialog"));
    const std::optional<QImage> cropped = decodeImageBytes(*result);
    ASSERT_TRUE(cropped);
    EXPECT_EQ(cropped->size(), QSize(400, 300));
    // The area (100, 150)-(500, 450) straddles the four quadrants' meeting point (400, 300).
    EXPECT_TRUE(near(cropped->pixelColor(5, 5), Qt::red));
    EXPECT_TRUE(near(cropped->pixelColor(394, 5), Qt::green));
    EXPECT_TRUE(near(cropped->pixelColor(5, 294), Qt::blue));
    EXPECT_TRUE(near(cropped->pixelColor(394, 294), Qt::yellow));
    EXPECT_TRUE(result->startsWith("\xFF\xD8")); // JPEG
}

TEST_F(CropScreenTest, AFailedCropSaysSoAndDoneWorksAgain)
{
    int calls = 0;
    // Fails in two ways: the first call returns no bytes and the second throws. Both have to end
    // in the same message with the screen usable again.
    CropReceiptScreen::Cropper failing = [&](QByteArray,
                                             QRect) -> QCoro::Task<std::optional<QByteArray>> {
        ++calls;
        if (calls == 2)
            throw std::runtime_error("decoder gave up");
        co_return std::nullopt;
    };
    auto screen = open(failing);
    bool cropped = false;
    QObject::connect(screen.get(), &CropReceiptScreen::cropped, [&] { cropped = true; });
    for (int attempt = 1; attempt <= 2; ++attempt) {
        screen->done();
        shell::AppDialog *failed = nullptr;
        // The lambda assigns as it tests, so the dialog that ended the wait is the one used below.
        ASSERT_TRUE(waitUntil([&] { return (failed = visibleDialogTitled("Crop failed")); }));
        EXPECT_FALSE(visibleDialogNamed("croppingPhotoDialog"));
        EXPECT_TRUE(failed->findChild<QLabel *>(QString(), Qt::FindChildrenRecursively));
        bool saysWhy = false;
        for (QLabel *label : failed->findChildren<QLabel *>())
            saysWhy = saysWhy || label->text() == "Could not crop that image.";
        EXPECT_TRUE(saysWhy);
        EXPECT_FALSE(screen->isCropping());
        EXPECT_TRUE(screen->doneButton()->isEnabled());
        // The next pass searches by the same title, so the old dialog must be gone first. After
        // the last pass, this wait also keeps the screen's work from outliving the test's locals.
        ASSERT_TRUE(answerAndWaitUntilGone(failed, "OK"));
    }
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(cropped);
}

TEST_F(CropScreenTest, BytesThatAreNoImageSaySoAndTheirCropFails)
{
    // open() waits for isLoaded, so a photo that cannot be decoded has to count as loaded too.
    // Done stays enabled, and the failure is reported by the crop itself.
    photo = QByteArray("not an image");
    auto screen = open();
    EXPECT_TRUE(screen->findChild<QLabel *>("cropImageUnreadable")->isVisible());
    ASSERT_TRUE(screen->doneButton()->isEnabled());
    screen->done();
    shell::AppDialog *failed = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (failed = visibleDialogTitled("Crop failed")); }));
    ASSERT_TRUE(answerAndWaitUntilGone(failed, "OK"));
    EXPECT_TRUE(screen->doneButton()->isEnabled());
}

TEST_F(CropScreenTest, TheResultClosesItsOwnDialogEvenWhenAnotherIsOnTopOrTheScreenHasGone)
{
    Gate gate;
    // Nothing captured is used after the wait, which matters here because the screen is destroyed
    // while this is suspended.
    CropReceiptScreen::Cropper held = [&](QByteArray,
                                          QRect) -> QCoro::Task<std::optional<QByteArray>> {
        co_await qCoro(&gate, &Gate::opened);
        co_return QByteArray("cropped");
    };
    auto screen = open(held);
    screen->done();
    // Fetched while the screen still exists. The guard lets the later check cope with a dialog
    // that has been deleted as well as one merely hidden.
    QPointer<shell::AppDialog> progress = screen->progressDialog();
    ASSERT_TRUE(progress);
    // Opened after the progress dialog, so closing whichever dialog is topmost would take this one
    // by mistake.
    auto *other = shell::buildMessageDialog(&window, "Something else", "Still here");
    other->open();
    screen.reset(); // the screen goes while its crop runs
    gate.open();
    ASSERT_TRUE(waitUntil([&] { return !progress || !progress->isVisible(); }));
    EXPECT_TRUE(other->isVisible());
    delete other;
}

TEST(CropEntryTest, AutoCropThenTheCropScreenGiveTheCroppedBytesOrNoneWhenLeft)
{
    StandInNavigator nav;
    nav.window.resize(900, 800);
    nav.window.show();
    const QByteArray photo = encodeImage(
        [] {
            QImage image(800, 600, QImage::Format_RGB32);
            image.fill(QColor(30, 30, 30));
            // A white square from (200, 100) to (600, 500) on a dark ground gives the detection
            // one clear area to find.
            QPainter(&image).fillRect(200, 100, 400, 400, Qt::white);
            return image;
        }(),
        "png");

    bool preparingShown = false;
    // The preparing dialog may come and go between two checks of the test, so a timer looks for it
    // whenever the event loop runs. The flag is never reset once set, which is why it can be
    // checked at the very end.
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (auto *d = visibleDialogNamed("blockingProgressDialog"))
            preparingShown =
                preparingShown ||
                d->findChild<QLabel *>("blockingProgressMessage")->text() == "Preparing photo…";
    });
    probe.start(1);

    auto running = cropWithAutoDetect(&nav.window, photo, nav.navigation());
    ASSERT_TRUE(waitUntil([&] {
        auto *screen = qobject_cast<CropReceiptScreen *>(nav.page.data());
        return screen && screen->isLoaded();
    }));
    auto *screen = qobject_cast<CropReceiptScreen *>(nav.page.data());
    // The detected receipt is marked.
    const QRect marked = screen->cropView()->cropRect();
    EXPECT_NEAR(marked.left(), 200, 3);
    EXPECT_NEAR(marked.top(), 100, 3);
    // QRect::right() is left plus width minus 1, so an exact match would read 599; the margin of 3
    // covers that and small detection differences.
    EXPECT_NEAR(marked.right(), 600, 3);
    EXPECT_NEAR(marked.bottom(), 500, 3);
    // The crop's bytes travel through the navigator's pop, which ends the push and lets the
    // waiting task finish.
    screen->done();
    const std::optional<QByteArray> cropped = runTask(std::move(running));
    ASSERT_TRUE(cropped);
    const std::optional<QImage> image = decodeImageBytes(*cropped);
    ASSERT_TRUE(image);
    EXPECT_NEAR(image->width(), 400, 4);
    EXPECT_TRUE(near(image->pixelColor(image->width() / 2, image->height() / 2), Qt::white));

    // Leaving by the back action gives none.
    auto leaving = openCropReceiptScreen(nav.navigation(), photo, std::nullopt);
    // The first page was deleted when it was popped, so a page that is not null here has to be the
    // new one.
    ASSERT_TRUE(waitUntil([&] { return nav.page != nullptr; }));
    nav.page->findChild<QToolButton *>("back")->click();
    EXPECT_FALSE(runTask(std::move(leaving)));
    EXPECT_TRUE(preparingShown);
}

// A picker that answers at once, the way a camera window would.
class FakeCameraPicker : public CameraPicker
{
public:
    std::optional<QByteArray> photo; // none: the user cancelled
    int calls = 0;
    std::unique_ptr<QTemporaryDir> lastFolder;
    QString lastPath;

    QCoro::Task<std::optional<PhotoFile>> captureReceiptPhoto(QWidget *) override
    {
        ++calls;
        if (!photo)
            co_return std::nullopt;
        auto folder = std::make_shared<QTemporaryDir>();
        // The path is remembered separately, so a test can look for the file after the photo has
        // been handed over.
        lastPath = folder->filePath("receipt.jpg");
        QFile file(lastPath);
        file.open(QIODevice::WriteOnly);
        file.write(*photo);
        // Closing flushes the bytes to disk before the caller reads the file by its path.
        file.close();
        // Ownership of the folder passes to the photo, which keeps the directory alive until it
        // has been read.
        co_return PhotoFile::temporary(std::move(folder), lastPath);
    }
};

TEST(CropEntryTest, TheCameraActionCropsThePhotoAndACancelledCameraDoesNothing)
{
    StandInNavigator nav;
    nav.window.resize(900, 800);
    nav.window.show();
    FakeCameraPicker picker;
    // With no photo set the picker acts as cancelled: it is asked once, and no page is ever
    // pushed.
    EXPECT_FALSE(runTask(captureAndCropReceiptPhoto(picker, &nav.window, nav.navigation())));
    EXPECT_EQ(picker.calls, 1);
    EXPECT_EQ(nav.page, nullptr);

    picker.photo = encodeImage(quadrants({640, 480}), "jpeg", 90);
    auto running = captureAndCropReceiptPhoto(picker, &nav.window, nav.navigation());
    ASSERT_TRUE(waitUntil([&] {
        auto *screen = qobject_cast<CropReceiptScreen *>(nav.page.data());
        return screen && screen->isLoaded();
    }));
    // The camera's own copy went once it was read.
    EXPECT_FALSE(QFile::exists(picker.lastPath));
    qobject_cast<CropReceiptScreen *>(nav.page.data())->done();
    const auto cropped = runTask(std::move(running));
    ASSERT_TRUE(cropped);
    // The quadrants' corners differ from their mean, so nearly all of it is marked.
    const QSize size = decodeImageBytes(*cropped)->size();
    EXPECT_NEAR(size.width(), 640, 2);
    EXPECT_NEAR(size.height(), 480, 2);
}

} // namespace

#include "CropReceiptScreenTest.moc"

// The receipt file preview's states and its full-screen view.

#include "ReviewTestSupport.h"

#include <review/ReceiptFilePreview.h>
#include <review/ZoomableImageView.h>
#include <shell/widgets/ProgressSpinner.h>
#include <testsupport/RunTask.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QToolButton>

using namespace review;
using testsupport::waitUntil;

namespace {

// Gives the text only while the label is on screen; a missing or hidden label reads as empty, so a
// matching message also proves it is shown. Qt calls a child visible only when its ancestors are,
// which is why SetUp shows the window first.
QString messageOf(const ReceiptFilePreview &preview)
{
    auto *label = preview.findChild<QLabel *>("previewMessage");
    return label && label->isVisible() ? label->text() : QString();
}

class ReceiptFilePreviewTest : public ::testing::Test
{
protected:
    // Declared before the window because members are destroyed in reverse order: the window goes
    // first and takes its child previews with it while the container they were given still exists.
    reviewtest::PreviewRig rig;
    QWidget window;
    void SetUp() override
    {
        window.resize(700, 500);
        window.show();
    }
    // The window owns the preview as its parent, so the raw pointer stays good until the fixture
    // ends. A child added to a window already on screen stays hidden until it is shown itself.
    ReceiptFilePreview *previewOf(std::optional<QString> id)
    {
        auto *preview = new ReceiptFilePreview(*rig.container, std::move(id), &window);
        preview->setGeometry(10, 10, 400, ReceiptFilePreview::kHeight);
        preview->show();
        return preview;
    }
};

TEST_F(ReceiptFilePreviewTest, NoFileAsksDriveNothing)
{
    // A missing id and an empty one must end in the same state. Both previews stay in the window,
    // so the download count below covers the two of them.
    for (const std::optional<QString> &id :
         {std::optional<QString>(), std::optional<QString>("")}) {
        ReceiptFilePreview *preview = previewOf(id);
        EXPECT_EQ(preview->state(), ReceiptFilePreview::State::noFile);
        EXPECT_EQ(messageOf(*preview), QStringLiteral("No file to preview"));
        EXPECT_EQ(preview->height(), 160);
    }
    // Lets the event loop turn for a moment, so that a download queued for later would also be
    // counted before zero is expected.
    QTest::qWait(20);
    EXPECT_EQ(rig.drive->downloads, 0);
}

TEST_F(ReceiptFilePreviewTest, LoadingShowsASmallSpinnerThenThePicture)
{
    const QString id = rig.add(reviewtest::pngOf({300, 600}, Qt::white), "r.png", "image/png");
    // Set before the preview is made, so that its download finds the hold in place and the spinner
    // can be looked at before the picture arrives.
    rig.drive->holdDownloads = std::chrono::milliseconds(150);
    ReceiptFilePreview *preview = previewOf(id);
    EXPECT_EQ(preview->state(), ReceiptFilePreview::State::loading);
    auto *spinner = preview->findChild<shell::ProgressSpinner *>();
    ASSERT_TRUE(spinner);
    EXPECT_TRUE(spinner->isVisible());
    EXPECT_EQ(spinner->size(), QSize(24, 24));
    EXPECT_EQ(spinner->stroke(), 2);

    ASSERT_TRUE(waitUntil([&] { return preview->state() == ReceiptFilePreview::State::image; }));
    EXPECT_EQ(rig.drive->downloads, 1);
    ZoomableImageView *view = preview->imageView();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->maxScale(), 5);
    // Contained and centred: the whole picture inside the box, full height.
    const QRectF drawn = view->imageRect();
    // In a view 160 high, a 300 by 600 picture is drawn 80 wide and 160 high, with equal margins
    // left and right. One pixel of rounding is allowed.
    EXPECT_NEAR(drawn.height(), view->height(), 1);
    EXPECT_NEAR(drawn.center().x(), view->width() / 2.0, 1);
    // The scale is held between 1, the fitted picture, and maxScale: 9 comes back as 5 and 0.2 as
    // 1.
    view->setScale(9);
    EXPECT_EQ(view->scale(), 5);
    view->setScale(0.2);
    EXPECT_EQ(view->scale(), 1);
}

TEST_F(ReceiptFilePreviewTest, BytesThatAreNoPictureAndFailedDownloadsAreUnavailable)
{
    const QString text = rig.add("just some text", "notes.txt", "text/plain");
    ReceiptFilePreview *notAPicture = previewOf(text);
    ASSERT_TRUE(
        waitUntil([&] { return notAPicture->state() == ReceiptFilePreview::State::unavailable; }));
    EXPECT_EQ(messageOf(*notAPicture), QStringLiteral("Preview unavailable"));

    // Turned on only after the first preview has settled, so the failure touches the second one
    // alone. Its stored bytes are a real PNG, which leaves the failed download as the only cause.
    rig.drive->failDownloads = true;
    const QString missing = rig.add(reviewtest::pngOf({10, 10}, Qt::red), "gone.png", "image/png");
    ReceiptFilePreview *failed = previewOf(missing);
    ASSERT_TRUE(
        waitUntil([&] { return failed->state() == ReceiptFilePreview::State::unavailable; }));
    EXPECT_EQ(messageOf(*failed), QStringLiteral("Preview unavailable"));
}

TEST_F(ReceiptFilePreviewTest, ATapOpensTheSamePictureFullScreen)
{
    const QByteArray png = reviewtest::pngOf({400, 800}, Qt::white);
    const QString id = rig.add(png, "r.png", "image/png");
    ReceiptFilePreview *preview = previewOf(id);
    ASSERT_TRUE(waitUntil([&] { return preview->state() == ReceiptFilePreview::State::image; }));
    EXPECT_EQ(preview->imageBytes(), png);

    // A drag is no tap.
    ZoomableImageView *view = preview->imageView();
    // The pointer travels 70 pixels right and 40 down between press and release, and that distance
    // is what separates this from the click below.
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(50, 50));
    QTest::mouseMove(view, QPoint(120, 90));
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(120, 90));
    EXPECT_EQ(preview->fullScreenView(), nullptr);

    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(60, 60));
    // Guarded because closing may delete the dialog: the last wait accepts a pointer that has gone
    // null as well as a dialog that is merely hidden.
    QPointer<QDialog> full = preview->fullScreenView();
    ASSERT_TRUE(full);
    ASSERT_TRUE(waitUntil([&] { return full->isVisible(); }));
    EXPECT_TRUE(full->isModal());
    EXPECT_EQ(full->palette().color(QPalette::Window), QColor(Qt::black));
    EXPECT_EQ(full->size(), window.size());
    auto *big = full->findChild<ZoomableImageView *>("fullScreenImage");
    ASSERT_TRUE(big);
    EXPECT_EQ(big->maxScale(), 8);
    // The full pixel size shows that the dialog got the whole picture, not the reduced one drawn
    // in the preview box.
    EXPECT_EQ(big->image().size(), QSize(400, 800));
    big->setScale(20);
    EXPECT_EQ(big->scale(), 8);
    auto *close = full->findChild<QToolButton *>("fullScreenClose");
    ASSERT_TRUE(close);
    EXPECT_EQ(close->toolTip(), QStringLiteral("Close"));
    // The button must lie in the top left corner: in a 700 by 500 dialog its right edge is below
    // 175 and its bottom edge below 125.
    EXPECT_LT(close->geometry().right(), full->width() / 4);
    EXPECT_LT(close->geometry().bottom(), full->height() / 4);
    close->click();
    EXPECT_TRUE(waitUntil([&] { return full.isNull() || !full->isVisible(); }));
}

} // namespace

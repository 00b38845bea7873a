// The camera window as test machines have it: no video input, so it says so and offers an image
// file instead (through the file dialog's fake); the tip's ending; the photo file's clean-up.

#include "intake/photos/CameraCapture.h"

#include "testsupport/RunTask.h"

#include <fakes/PlatformFakes.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

using namespace intake;
using testsupport::runTask;
using testsupport::waitUntil;

namespace {

// captureReceiptPhoto hands back a task, not its dialog, so the window has to be looked up among
// the top-level widgets. The visibility check passes over a window that was closed but still
// exists, which matters once the test opens a second one.
CameraCaptureDialog *openCameraWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        auto *dialog = qobject_cast<CameraCaptureDialog *>(w);
        if (dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

TEST(CameraCaptureTest, WithoutAVideoInputTheTipEndsPlainlyAndTheWindowOffersAFile)
{
    // The expectations below hold only where no video input exists, so a machine with a camera
    // skips them.
    if (hasVideoInput())
        GTEST_SKIP() << "this machine has a camera";
    EXPECT_FALSE(runTask(deviceHasCamera()));
    EXPECT_EQ(cameraTipEnding(false), ".");
    EXPECT_EQ(cameraTipEnding(true), " — or, since we can see your device has a camera, use Scan "
                                     "a receipt with your camera to try that instead.");

    // The scope holds the messenger's address, so the messenger is declared first and destroyed
    // last.
    viewhost::BinaryMessenger messenger;
    viewhost::ScopedDefaultMessenger scope{&messenger};
    fakes::FakeFilePicker files;
    QWidget window;
    window.show();
    QTemporaryDir folder;
    const QString mine = folder.filePath("receipt.png");
    {
        QFile file(mine);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("png bytes");
    }
    QtCameraPicker picker;

    // Cancel gives none.
    auto cancelled = picker.captureReceiptPhoto(&window);
    ASSERT_TRUE(waitUntil([] { return openCameraWindow() != nullptr; }));
    CameraCaptureDialog *dialog = openCameraWindow();
    EXPECT_FALSE(dialog->hasCamera());
    EXPECT_EQ(dialog->findChild<QLabel *>("noCameraNotice")->text(),
              "No camera was found on this computer.");
    EXPECT_TRUE(dialog->findChild<QLabel *>("noCameraStandIn")
                    ->text()
                    .contains("already on this computer"));
    // Cancel is found by position: this relies on it being the first button that findChildren
    // lists.
    dialog->findChildren<QPushButton *>().first()->click(); // "Cancel"
    EXPECT_FALSE(runTask(std::move(cancelled)));

    // A cancelled file dialog leaves the window open; a picked image is the photo, kept.
    auto opened = picker.captureReceiptPhoto(&window);
    ASSERT_TRUE(waitUntil([] { return openCameraWindow() != nullptr; }));
    // Looked up again, since the earlier pointer belonged to the window that Cancel closed.
    dialog = openCameraWindow();
    auto *instead = dialog->findChild<QPushButton *>("openImageInstead");
    ASSERT_NE(instead, nullptr);
    EXPECT_EQ(instead->text(), "Open an image file instead");
    // The answer is set before the click, because the click is what starts the file dialog.
    files.answerCancel();
    instead->click();
    ASSERT_TRUE(waitUntil([&] { return files.calls.size() == 1; }));
    EXPECT_TRUE(dialog->isVisible());
    // A missing key at any step of this chain yields an empty value, so a changed argument shape
    // fails the check rather than crashing.
    const QVariantMap args = files.calls[0].arguments.toMap();
    EXPECT_FALSE(args.value("allowMultiple").toBool());
    EXPECT_TRUE(args.value("groups")
                    .toList()
                    .value(0)
                    .toMap()
                    .value("extensions")
                    .toStringList()
                    .contains("jpg"));
    files.answerFiles({mine});
    instead->click();
    std::optional<PhotoFile> photo = runTask(std::move(opened));
    ASSERT_TRUE(photo);
    // The picked file belongs to the user, so it is not marked temporary and readAndRelease must
    // leave it on disk.
    EXPECT_FALSE(photo->isTemporary());
    EXPECT_EQ(photo->readAndRelease(), QByteArray("png bytes"));
    EXPECT_TRUE(QFile::exists(mine));
}

TEST(CameraCaptureTest, ACameraPhotoIsRemovedOnceRead)
{
    auto folder = std::make_shared<QTemporaryDir>();
    // Both paths are copied out now, because the folder pointer is empty after the move below.
    const QString path = folder->filePath("receipt.jpg");
    const QString folderPath = folder->path();
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("jpeg bytes");
    }
    // The photo takes the only reference to the folder, so letting go of it removes the directory
    // as well as the file.
    PhotoFile photo = PhotoFile::temporary(std::move(folder), path);
    EXPECT_TRUE(photo.isTemporary());
    EXPECT_EQ(photo.readAndRelease(), QByteArray("jpeg bytes"));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(QFile::exists(folderPath));
}

} // namespace

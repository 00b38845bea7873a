/*
 * Gets one receipt photo, either from a live camera shown in a dialog or from an image file the
 * user picks, and hands it on as a PhotoFile. The picker runs the dialog and waits. Camera events
 * or the file chooser fill m_photo and then accept the dialog, and the picker takes the photo only
 * after an accepted result. The constructor settles which of two bodies the dialog has, by whether
 * a live camera was opened.
 */
#include "intake/photos/CameraCapture.h"

#include <shell/platform/FilePicker.h>
#include <shell/theme/AppTheme.h>

#include <camera/Camera.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace intake {

// Shares ownership of the folder: a QTemporaryDir normally deletes its directory when destroyed,
// so the picture stays on disk only while some owner is left.
PhotoFile PhotoFile::temporary(std::shared_ptr<QTemporaryDir> folder, QString path)
{
    PhotoFile file;
    file.m_path = std::move(path);
    file.m_folder = std::move(folder);
    return file;
}

// m_folder stays empty here, so the reset in readAndRelease has nothing to delete and the user's
// file is left alone.
PhotoFile PhotoFile::userFile(QString path)
{
    PhotoFile file;
    file.m_path = std::move(path);
    return file;
}

// Gives nullopt when the file cannot be opened but an empty array for an empty file, so callers
// test for both. The folder is let go in either case; a later call on a temporary photo finds no
// file once the last owner is gone.
std::optional<QByteArray> PhotoFile::readAndRelease()
{
    std::optional<QByteArray> bytes;
    QFile file(m_path);
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    // Closed before the folder is released, as some platforms refuse to delete a file that is
    // still open.
    file.close();
    // The camera's own copy goes as soon as it has been read; the user's file stays.
    m_folder.reset();
    return bytes;
}

CameraPicker::~CameraPicker() = default;

bool hasVideoInput()
{
    return camera::hasVideoInput();
}

QCoro::Task<bool> deviceHasCamera()
{
    co_return hasVideoInput();
}

// Both results finish a sentence the caller has begun: the long one brings its own leading space,
// the short one is just the full stop.
QString cameraTipEnding(bool cameraAvailable)
{
    return cameraAvailable ? QStringLiteral(" — or, since we can see your device has a camera, use "
                                            "Scan a receipt with your camera to try that instead.")
                           : QStringLiteral(".");
}

// Exists only when a camera was really opened, so m_live being set is the dialog's test for the
// camera body.
struct CameraCaptureDialog::Live
{
    std::unique_ptr<camera::LiveCamera> camera;
};

CameraCaptureDialog::CameraCaptureDialog(QWidget *context, Camera camera)
    : shell::AppDialog(context, QStringLiteral("Take a photo of your receipt"))
{
    setObjectName(QStringLiteral("cameraCaptureDialog"));
    setModal(true);
    m_problem = new QLabel;
    m_problem->setObjectName(QStringLiteral("cameraProblem"));
    m_problem->setWordWrap(true);
    m_problem->hide();
    std::unique_ptr<::camera::LiveCamera> live;
    // With another Camera value live stays null, and the dialog gets the same body as when no
    // camera could be opened.
    if (camera == Camera::system) {
        // The events reach the dialog only while it is there.
        QPointer<CameraCaptureDialog> self = this;
        ::camera::LiveCamera::Events events;
        events.captured = [self](const QImage &image) {
            if (self)
                self->photoTaken(image);
        };
        // Goes through showProblem, which also gives the button back for another try.
        events.captureFailed = [self](const QString &text) {
            if (self)
                self->showProblem(QStringLiteral("The photo could not be taken: ") + text);
        };
        events.cameraFailed = [self](const QString &text) {
            if (self)
                self->showProblem(QStringLiteral("The camera could not be started: ") + text);
        };
        live = ::camera::openReceiptCamera(std::move(events));
    }
    if (live) {
        m_live = std::make_unique<Live>();
        m_live->camera = std::move(live);
        body()->addWidget(m_live->camera->viewfinder(), 1);
        body()->addWidget(m_problem);
        addButton(QStringLiteral("Cancel"), QDialog::Rejected);
        m_take = addButton(QStringLiteral("Take photo"), -1, true);
        m_take->setObjectName(QStringLiteral("takePhoto"));
        // addButton closes with its result; this one waits for the picture instead.
        m_take->disconnect(this);
        connect(m_take, &QPushButton::clicked, this, [this] { takePhoto(); });
    } else {
        auto *notice = new QLabel(kNoCameraText);
        notice->setObjectName(QStringLiteral("noCameraNotice"));
        notice->setWordWrap(true);
        body()->addWidget(notice);
        auto *standIn = new QLabel(
            QStringLiteral("Instead of a camera photo, you can open a photo or scan of the "
                           "receipt that is already on this computer."));
        standIn->setObjectName(QStringLiteral("noCameraStandIn"));
        standIn->setWordWrap(true);
        QPalette palette = standIn->palette();
        palette.setColor(QPalette::WindowText, shell::appTheme().onSurfaceVariant);
        standIn->setPalette(palette);
        body()->addWidget(standIn);
        body()->addWidget(m_problem);
        addButton(QStringLiteral("Cancel"), QDialog::Rejected);
        QPushButton *open = addButton(kOpenImageInsteadLabel, -1, true);
        open->setObjectName(QStringLiteral("openImageInstead"));
        // The dialog has to stay open here too, since a cancelled file choice returns the user to
        // it.
        open->disconnect(this);
        connect(open, &QPushButton::clicked, this, [this] { openImageFileInstead(); });
    }
}

// Defaulted below the definition of Live, because destroying the held Live needs the complete
// type.
CameraCaptureDialog::~CameraCaptureDialog() = default;

bool CameraCaptureDialog::hasCamera() const
{
    return m_live != nullptr;
}

// Only starts the capture. The outcome arrives later through the events set in the constructor, as
// photoTaken or showProblem.
void CameraCaptureDialog::takePhoto()
{
    if (!m_live)
        return;
    if (!m_live->camera->isReadyForCapture()) {
        showProblem(QStringLiteral("The camera is not ready yet. Try again in a moment."));
        return;
    }
    // Keeps a second press from starting another capture while one is running. A failure enables
    // the button again; a saved photo closes the dialog.
    m_take->setEnabled(false);
    m_live->camera->capture();
}

void CameraCaptureDialog::photoTaken(const QImage &image)
{
    // QTemporaryDir replaces the X's with a unique ending, so each photo gets a folder of its own.
    auto folder =
        std::make_shared<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/receipt_photo_XXXXXX"));
    const QString path = folder->filePath(QStringLiteral("receipt.jpg"));
    // On failure the dialog stays open, and the local folder pointer, still the only owner,
    // removes the directory on return.
    if (!folder->isValid() || !image.save(path, "JPEG", kCameraPhotoQuality)) {
        showProblem(QStringLiteral("The photo could not be saved."));
        return;
    }
    // Has to be set before accept(), because the picker reads the photo once the dialog has
    // finished.
    m_photo = PhotoFile::temporary(std::move(folder), path);
    accept();
}

void CameraCaptureDialog::showProblem(const QString &text)
{
    m_problem->setText(text);
    m_problem->show();
    // Only the camera body assigns m_take; the other body shows problems without it.
    if (m_take)
        m_take->setEnabled(true);
}

QCoro::Task<std::optional<PhotoFile>> pickReceiptPhotoFile()
{
    auto picking = shell::FilePicker::pickFiles(
        QStringLiteral("Choose a receipt photo"),
        {{QStringLiteral("Images"),
          {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
           QStringLiteral("heic"), QStringLiteral("heif"), QStringLiteral("webp")}}},
        false);
    const std::optional<QStringList> picked = co_await std::move(picking);
    // A cancelled chooser and an empty list both count as no photo.
    if (!picked || picked->isEmpty())
        co_return std::nullopt;
    co_return PhotoFile::userFile(picked->first());
}

QCoro::Task<void> CameraCaptureDialog::openImageFileInstead()
{
    // The dialog may be destroyed while the file chooser is open, so after the wait only this
    // guarded pointer is used, not the members directly.
    QPointer<CameraCaptureDialog> self = this;
    auto picking = pickReceiptPhotoFile();
    std::optional<PhotoFile> picked = co_await std::move(picking);
    if (!self || !picked)
        co_return;
    self->m_photo = std::move(*picked);
    self->accept();
}

QCoro::Task<std::optional<PhotoFile>> QtCameraPicker::captureReceiptPhoto(QWidget *context)
{
    QPointer<CameraCaptureDialog> dialog = new CameraCaptureDialog(context);
    auto running = shell::runDialog(dialog);
    const int answer = co_await std::move(running);
    std::optional<PhotoFile> photo;
    // The pointer is tested first because it turns null if the dialog was deleted during the wait.
    // Any other answer leaves photo empty.
    if (dialog && answer == QDialog::Accepted)
        photo = dialog->photo();
    co_return photo;
}

} // namespace intake

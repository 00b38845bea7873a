#pragma once

// Taking a photo of a receipt with the computer's camera (lib/camera, over Qt Multimedia, which is
// loaded when the camera is first asked about). The demo's camera action uses it; a computer
// without a camera says so and offers an image file instead.

#include <shell/widgets/Dialogs.h>

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>

#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class QTemporaryDir;

namespace intake {

// The photo a picker gave: a JPEG the camera window wrote into a private temporary folder
// (removed once read), or an image file the user chose instead (theirs, never removed).
class PhotoFile
{
public:
    static PhotoFile temporary(std::shared_ptr<QTemporaryDir> folder, QString path);
    static PhotoFile userFile(QString path);

    QString path() const { return m_path; }
    bool isTemporary() const { return m_folder != nullptr; }
    // The file's bytes (none when it cannot be read); a private folder is removed afterwards.
    std::optional<QByteArray> readAndRelease();

private:
    QString m_path;
    std::shared_ptr<QTemporaryDir> m_folder;
};

// Where a receipt photo comes from. Tests pass a fake one.
class CameraPicker
{
public:
    virtual ~CameraPicker();
    // The photo, or none when the user cancelled. `context` is the window it opens over.
    virtual QCoro::Task<std::optional<PhotoFile>> captureReceiptPhoto(QWidget *context) = 0;
};

// The JPEG quality of a photo taken.
inline constexpr int kCameraPhotoQuality = 90;

// The camera window: the back-facing camera when one reports itself as such, else the
// system's default camera. (Phone pickers take one more switch; it has no meaning here.)
class QtCameraPicker : public CameraPicker
{
public:
    QCoro::Task<std::optional<PhotoFile>> captureReceiptPhoto(QWidget *context) override;
};

// The system's file picker for one receipt photo (the image types a receipt may come in); none
// when the user cancelled.
QCoro::Task<std::optional<PhotoFile>> pickReceiptPhotoFile();

// Whether the system lists a video input.
QCoro::Task<bool> deviceHasCamera();
bool hasVideoInput();

// How the demo's welcome text ends after suggesting "Import a receipt from your device".
QString cameraTipEnding(bool cameraAvailable);

// The window itself: a viewfinder with "Take photo" and "Cancel", or without a camera the
// notice and "Open an image file instead". Accepted once it holds a photo.
class CameraCaptureDialog : public shell::AppDialog
{
    Q_OBJECT
public:
    enum class Camera { system, none };
    explicit CameraCaptureDialog(QWidget *context, Camera camera = Camera::system);
    ~CameraCaptureDialog() override;

    bool hasCamera() const;
    std::optional<PhotoFile> photo() const { return m_photo; }

    // The buttons' actions.
    void takePhoto();
    QCoro::Task<void> openImageFileInstead();

private:
    struct Live;
    void photoTaken(const QImage &image);
    void showProblem(const QString &text);

    std::unique_ptr<Live> m_live; // none without a camera
    std::optional<PhotoFile> m_photo;
    QLabel *m_problem = nullptr;
    QPushButton *m_take = nullptr;
};

inline const QString kNoCameraText = QStringLiteral("No camera was found on this computer.");
inline const QString kOpenImageInsteadLabel = QStringLiteral("Open an image file instead");

} // namespace intake

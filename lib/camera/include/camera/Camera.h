#pragma once

// The computer's camera: whether there is one, and a live picture with still capture. Qt
// Multimedia is loaded on the first call; when it cannot be loaded, there is no camera.

#include <QImage>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace camera {

// Whether the system lists a video input.
bool hasVideoInput();

// A started camera showing its picture on a widget, taking still pictures on request.
class LiveCamera
{
public:
    struct Events
    {
        std::function<void(const QImage &)> captured;
        std::function<void(const QString &)> captureFailed; // the system's reason
        std::function<void(const QString &)> cameraFailed;  // the system's reason
    };

    virtual ~LiveCamera() = default;
    // The viewfinder; the caller places it (its parent then owns it). Events come on the
    // thread that opened the camera.
    virtual QWidget *viewfinder() const = 0;
    virtual bool isReadyForCapture() const = 0;
    virtual void capture() = 0;
};

// The back-facing camera when one reports itself as such, else the system's default, started
// and shown on a new viewfinder; none when there is no camera.
std::unique_ptr<LiveCamera> openReceiptCamera(LiveCamera::Events events);

} // namespace camera

// libbrindle_camera.so: Qt Multimedia behind the seam's table of functions.
#include "CameraModule.h"

#include <QCamera>
#include <QCameraDevice>
#include <QImageCapture>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QPointer>
#include <QVideoWidget>

namespace camera {

namespace {

// The back-facing camera when one says so (tablets), else the default one.
QCameraDevice receiptCamera()
{
    // The first back-facing device in the list wins. With no inputs the result is a null device,
    // which openCamera tests for.
    const QList<QCameraDevice> inputs = QMediaDevices::videoInputs();
    for (const QCameraDevice &device : inputs) {
        if (device.position() == QCameraDevice::BackFace)
            return device;
    }
    return inputs.isEmpty() ? QCameraDevice() : QMediaDevices::defaultVideoInput();
}

// Joins camera, still capture and viewfinder in one capture session and passes their signals on to
// the caller's Events, any of which may be left empty.
class QtLiveCamera : public LiveCamera
{
public:
    QtLiveCamera(const QCameraDevice &device, Events events)
        : m_events(std::move(events)), m_camera(device), m_viewfinder(new QVideoWidget)
    {
        m_viewfinder->setObjectName(QStringLiteral("cameraViewfinder"));
        m_viewfinder->setMinimumSize(480, 360);
        m_session.setCamera(&m_camera);
        m_session.setImageCapture(&m_capture);
        m_session.setVideoOutput(m_viewfinder);
        // The viewfinder is the context object of the connections: they end when its owner deletes
        // it, and the handlers run on its thread.
        QObject::connect(&m_capture, &QImageCapture::imageCaptured, m_viewfinder,
                         [this](int, const QImage &image) {
                             if (m_events.captured)
                                 m_events.captured(image);
                         });
        QObject::connect(&m_capture, &QImageCapture::errorOccurred, m_viewfinder,
                         [this](int, QImageCapture::Error, const QString &text) {
                             if (m_events.captureFailed)
                                 m_events.captureFailed(text);
                         });
        QObject::connect(&m_camera, &QCamera::errorOccurred, m_viewfinder,
                         [this](QCamera::Error, const QString &text) {
                             if (m_events.cameraFailed)
                                 m_events.cameraFailed(text);
                         });
        // Started last, so that an error raised by start() itself already finds its handler
        // connected.
        m_camera.start();
    }

    // Null once the widget's owner has deleted it, as m_viewfinder is a QPointer.
    QWidget *viewfinder() const override { return m_viewfinder; }
    bool isReadyForCapture() const override { return m_capture.isReadyForCapture(); }
    // Only asks for a picture; the outcome comes later through captured or captureFailed.
    void capture() override { m_capture.capture(); }

private:
    Events m_events; // outlives the objects whose signals call it
    QCamera m_camera;
    QImageCapture m_capture;
    // Declared after the camera and the capture, so it is destroyed before the two objects it
    // refers to.
    QMediaCaptureSession m_session;
    QPointer<QVideoWidget> m_viewfinder; // owned by whoever placed it
};

bool hasInput() { return !QMediaDevices::videoInputs().isEmpty(); }

// Hands out a raw pointer because it is called through the function table; the seam wraps it in a
// unique_ptr.
LiveCamera *openCamera(LiveCamera::Events events)
{
    const QCameraDevice device = receiptCamera();
    if (device.isNull())
        return nullptr;
    return new QtLiveCamera(device, std::move(events));
}

constexpr CameraFunctions kFunctions{&hasInput, &openCamera};

} // namespace

} // namespace camera

// C linkage keeps the symbol's name unmangled, so that it matches kCameraFunctionsSymbol, and the
// visibility attribute exports it even from a build that hides symbols by default.
extern "C" __attribute__((visibility("default"))) const camera::CameraFunctions *
brindle_camera_functions()
{
    return &camera::kFunctions;
}

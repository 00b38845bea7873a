#pragma once

// "Crop receipt": trims a photo or a scanned page to the receipt before it goes on. It opens with
// the area auto-crop found already marked; "Done" gives the cropped image as JPEG bytes,
// leaving gives nothing. The demo's camera action and the network scanner's pages use it
// through cropWithAutoDetect.

#include "intake/photos/AutoCrop.h"

#include <shell/widgets/Dialogs.h>

#include <QByteArray>
#include <QColor>
#include <QCoro/QCoroTask>
#include <QImage>
#include <QPointer>
#include <QRect>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QStackedLayout;
class QToolButton;

namespace intake {

// The starting area from auto-crop's fractions: each clamped to 0..1 and each pair put in order;
// no fractions, or an area without width or height, give the whole image.
CropFractions initialCropFractions(std::optional<CropFractions> fractions);

// The cropped part of the image, decoded at full size (upright) and encoded as JPEG of quality
// 90, on the calling thread; none when the bytes do not decode or the area misses the image.
inline constexpr int kCroppedJpegQuality = 90;
std::optional<QByteArray> cropImageBytes(const QByteArray &bytes, QRect area);
// The same off the UI thread.
QCoro::Task<std::optional<QByteArray>> cropImageBytesAsync(QByteArray bytes, QRect area);

// The cropping view: the picture fitted inside, a rectangle kept in pixels of the full-size
// image, moved by dragging inside it and resized by its four corner handles, always inside
// the image and never below a minimum size; the wheel zooms about the pointer in steps, each
// asked of the zoom predicate first.
class ImageCropView : public QWidget
{
    Q_OBJECT
public:
    static constexpr double kZoomStep = 0.05;
    static constexpr double kMaxZoom = 5.0;
    static constexpr int kHandleSize = 8;
    static inline const QColor kHandleColour = QColor(0xFF, 0xEB, 0x3B);
    // The smallest crop, in pixels on screen at the current zoom.
    static constexpr double kMinCropOnScreen = 24.0;
    // How near a corner a press takes that handle.
    static constexpr double kHandleReach = 14.0;

    explicit ImageCropView(QWidget *parent = nullptr);

    // `shown` may be a smaller copy of the image of `imageSize`; the rectangle is kept in
    // pixels of imageSize.
    void setImage(QImage shown, QSize imageSize, CropFractions initial);
    bool hasImage() const { return !m_shown.isNull(); }
    QSize imageSize() const { return m_imageSize; }

    using ZoomPredicate = std::function<bool()>;
    void setZoomPredicate(ZoomPredicate allow) { m_allowZoom = std::move(allow); }

    // Where the image is drawn and where the crop lies, in the view's coordinates.
    QRectF imageRectOnScreen() const;
    QRectF cropRectOnScreen() const;
    // The crop in pixels of the full-size image.
    QRectF cropArea() const { return m_crop; }
    QRect cropRect() const;
    void setCropArea(QRectF area);
    double zoom() const { return m_zoom; }
    // One wheel step (+1 in, -1 out) about a point of the view.
    void zoomStep(int direction, QPointF anchor);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    enum class Drag { none, move, topLeft, topRight, bottomLeft, bottomRight };
    QRectF fittedRect() const;
    double scale() const; // screen pixels per image pixel
    QPointF toImage(QPointF onScreen) const;
    QRectF clamped(QRectF area) const;
    void clampPan();

    QImage m_shown;
    QSize m_imageSize;
    QRectF m_crop;
    double m_zoom = 1.0;
    QPointF m_pan;
    ZoomPredicate m_allowZoom;
    Drag m_drag = Drag::none;
    QPointF m_pressImage;
    QRectF m_pressCrop;
};

class CropReceiptScreen : public QWidget
{
    Q_OBJECT
public:
    // Crops the bytes to the area; none on failure. Tests replace it.
    using Cropper = std::function<QCoro::Task<std::optional<QByteArray>>(QByteArray, QRect)>;

    CropReceiptScreen(QByteArray bytes, std::optional<CropFractions> fractions,
                      QWidget *parent = nullptr, Cropper cropper = {});
    ~CropReceiptScreen() override;

    ImageCropView *cropView() const { return m_view; }
    QToolButton *doneButton() const { return m_done; }
    bool isCropping() const { return m_isCropping; }
    bool zoomAsked() const { return m_zoomAsked; }
    // The picture has been decoded and shown (or found undecodable).
    bool isLoaded() const { return m_loaded; }
    // "Cropping photo…" while a crop runs.
    shell::AppDialog *progressDialog() const { return m_progress; }

    // The "Done" action.
    void done();

Q_SIGNALS:
    void loaded();
    // Done succeeded; whoever pushed the screen pops it with the bytes.
    void cropped(QByteArray bytes);
    // The back action: the screen closes with nothing.
    void backRequested();

private:
    static QCoro::Task<void> load(QPointer<CropReceiptScreen> self, QByteArray bytes,
                                  CropFractions initial);
    static QCoro::Task<void> runCrop(QPointer<CropReceiptScreen> self);
    void setCropping(bool cropping);

    QByteArray m_bytes;
    Cropper m_cropper;
    ImageCropView *m_view = nullptr;
    QStackedLayout *m_stack = nullptr; // waiting, the view, "could not be shown"
    QLabel *m_unreadable = nullptr;
    QToolButton *m_done = nullptr;
    QPointer<shell::AppDialog> m_progress;
    bool m_isCropping = false;
    bool m_zoomAsked = false;
    bool m_loaded = false;
};

inline const QString kCroppingPhotoMessage = QStringLiteral("Cropping photo…");
inline const QString kPreparingPhotoMessage = QStringLiteral("Preparing photo…");
inline const QString kCropFailedTitle = QStringLiteral("Crop failed");
inline const QString kCropFailedMessage = QStringLiteral("Could not crop that image.");

// How a caller shows a page and closes it with a result (the router's push and pop).
struct CropNavigation
{
    std::function<QCoro::Task<QVariant>(QWidget *page)> push;
    std::function<void(QVariant result)> pop;
};

// Pushes the crop screen and gives the cropped bytes, or none when it was left.
QCoro::Task<std::optional<QByteArray>>
openCropReceiptScreen(CropNavigation navigation, QByteArray bytes,
                      std::optional<CropFractions> fractions);

// The one entry for the demo's photos and the scanner's pages: auto-crop under "Preparing
// photo…" over `owner`, then the crop screen with the area found. None when the crop screen
// was left or the owner has gone.
QCoro::Task<std::optional<QByteArray>> cropWithAutoDetect(QWidget *owner, QByteArray bytes,
                                                          CropNavigation navigation,
                                                          AutoCropLog log = {});

} // namespace intake

namespace intake {

class CameraPicker;

// The demo's camera action up to the cropped bytes: a photo from the picker (cancelled: none,
// nothing more happens), its bytes read (the camera's own copy then removed), then
// cropWithAutoDetect.
QCoro::Task<std::optional<QByteArray>> captureAndCropReceiptPhoto(CameraPicker &picker,
                                                                  QWidget *owner,
                                                                  CropNavigation navigation,
                                                                  AutoCropLog log = {});

} // namespace intake

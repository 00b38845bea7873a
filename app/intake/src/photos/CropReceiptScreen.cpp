/*
 * Lets the user choose which part of a receipt photo to keep and returns that part as JPEG bytes.
 * Control runs from the capture through automatic detection of a first crop to the screen, which
 * answers by popping either the bytes or an empty value. The view may draw a reduced copy, but it
 * keeps its crop in pixels of the full image, and the default cropper decodes the original bytes
 * again on a worker thread. Coroutines here check a QPointer after a wait before going on, since
 * the screen or its owner can be closed meanwhile.
 */
#include "intake/photos/CropReceiptScreen.h"

#include "intake/photos/CameraCapture.h"
#include "intake/photos/ImageDecoding.h"

#include <shell/screens/PageAppBar.h>
#include <shell/theme/AppTheme.h>
#include <shell/theme/Icons.h>
#include <shell/widgets/BlockingProgressDialog.h>
#include <shell/widgets/Dialogs.h>
#include <shell/widgets/ProgressSpinner.h>

#include <QBuffer>
#include <QCoro/QCoroFuture>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtConcurrent>

#include <algorithm>
#include <cmath>
#include <exception>

namespace intake {

namespace {

// The picture on screen is a copy no wider than this; the crop itself is of the full image.
constexpr int kShownWidthLimit = 2048;

// NaN and both infinities become 0, as std::clamp would let a NaN through. A finite 1.3 becomes 1.
double clampUnit(double v)
{
    return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0;
}

} // namespace

// Makes an ordered box inside the unit square from a suggestion that may be out of range or
// reversed. Left 1.2 and right 0.1 are clamped to 1 and 0.1, then swapped to run from 0.1 to 1.
CropFractions initialCropFractions(std::optional<CropFractions> fractions)
{
    if (!fractions)
        return {};
    double left = clampUnit(fractions->left);
    double right = clampUnit(fractions->right);
    double top = clampUnit(fractions->top);
    double bottom = clampUnit(fractions->bottom);
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    // Clamping can squeeze a box flat: left 1.2 and right 1.5 both end at 1. A box without area
    // falls back to the default fractions.
    if (left == right || top == bottom)
        return {};
    return {left, top, right, bottom};
}

// The area is in pixels of the image as decodeImageBytes returns it at full size. Unreadable
// bytes, an area outside the image and a failed encode all give nullopt.
std::optional<QByteArray> cropImageBytes(const QByteArray &bytes, QRect area)
{
    QImage part;
    {
        // The full-size decode goes as soon as its part is copied out.
        std::optional<QImage> full = decodeImageBytes(bytes);
        if (!full)
            return std::nullopt;
        // Cuts off what reaches past the picture: a 300 by 200 area at x 900, y 0 in a 1000 by 800
        // image leaves 100 by 200. An empty area, which runCrop passes when there is no picture,
        // ends here as a failure.
        const QRect within = area.intersected(full->rect());
        if (within.isEmpty())
            return std::nullopt;
        // QImage::copy makes a deep copy, so the part does not keep the full image's memory alive.
        part = full->copy(within);
    }
    if (part.isNull())
        return std::nullopt;
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    if (!part.save(&buffer, "JPEG", kCroppedJpegQuality) || out.isEmpty())
        return std::nullopt;
    return out;
}

QCoro::Task<std::optional<QByteArray>> cropImageBytesAsync(QByteArray bytes, QRect area)
{
    // QtConcurrent::run stores its own copies of the arguments, so the worker does not depend on
    // this coroutine's variables. The byte array is implicitly shared, which keeps that copy
    // cheap.
    QFuture<std::optional<QByteArray>> work = QtConcurrent::run(&cropImageBytes, bytes, area);
    std::optional<QByteArray> out = co_await work;
    co_return out;
}

// ---- the cropping view ----

ImageCropView::ImageCropView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("imageCropView"));
    // Move events now arrive with no button held as well; mouseMoveEvent drops them while m_drag
    // is none.
    setMouseTracking(true);
    setMinimumSize(120, 120);
}

void ImageCropView::setImage(QImage shown, QSize imageSize, CropFractions initial)
{
    m_shown = std::move(shown);
    // The shown picture may be a reduced copy, so the full size comes separately and sets the
    // units of m_crop. Without a valid size the shown picture's own size is used.
    m_imageSize = imageSize.isValid() ? imageSize : m_shown.size();
    const double w = m_imageSize.width();
    const double h = m_imageSize.height();
    // Fractions 0.1 to 0.9 on a picture 4000 pixels wide give 400 to 3600, even when the copy on
    // screen is only 2048 wide.
    m_crop = QRectF(QPointF(initial.left * w, initial.top * h),
                    QPointF(initial.right * w, initial.bottom * h));
    m_zoom = 1.0;
    m_pan = {};
    update();
}

// The picture's place at zoom 1, centred and as large as fits. A 4000 by 3000 image in an 800 by
// 800 view gets 800 by 600 at y 100. It is empty when there is no image or the view has no area.
QRectF ImageCropView::fittedRect() const
{
    if (m_imageSize.isEmpty() || width() <= 0 || height() <= 0)
        return {};
    const QSizeF size = QSizeF(m_imageSize).scaled(QSizeF(width(), height()), Qt::KeepAspectRatio);
    return QRectF(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size);
}

// Grows the fitted rectangle about its centre, then shifts it by m_pan, which is in screen pixels.
// With 800 by 600 fitted in an 800 by 800 view, zoom 2 and no pan give 1600 by 1200 at (-400,
// -200).
QRectF ImageCropView::imageRectOnScreen() const
{
    const QRectF fitted = fittedRect();
    if (fitted.isEmpty())
        return fitted;
    const QSizeF size = fitted.size() * m_zoom;
    return QRectF(fitted.center() + m_pan - QPointF(size.width() / 2, size.height() / 2), size);
}

// Screen pixels per full-image pixel: 800 shown for 4000 is 0.2 at zoom 1 and 0.4 at zoom 2. It is
// 0 while the view has no area, which toImage and mouseMoveEvent guard against before dividing.
double ImageCropView::scale() const
{
    if (m_imageSize.isEmpty())
        return 1.0;
    return imageRectOnScreen().width() / m_imageSize.width();
}

QPointF ImageCropView::toImage(QPointF onScreen) const
{
    const QRectF shown = imageRectOnScreen();
    const double s = scale();
    if (s <= 0)
        return {};
    return (onScreen - shown.topLeft()) / s;
}

// Painting and hit testing both take the box from here, so the corners that are drawn are the ones
// that can be grabbed.
QRectF ImageCropView::cropRectOnScreen() const
{
    const QRectF shown = imageRectOnScreen();
    const double s = scale();
    return QRectF(shown.topLeft() + m_crop.topLeft() * s, m_crop.size() * s);
}

// Rounds the edges, not the width: 10.4 to 20.6 becomes 10 to 21, so 11 wide. The size is worked
// out by hand because a QRect built from two points counts the second point as inside and would be
// a pixel larger each way.
QRect ImageCropView::cropRect() const
{
    const QRect whole(QPoint(0, 0), m_imageSize);
    const QPoint topLeft(int(std::lround(m_crop.left())), int(std::lround(m_crop.top())));
    const QPoint bottomRight(int(std::lround(m_crop.right())), int(std::lround(m_crop.bottom())));
    return QRect(topLeft, QSize(bottomRight.x() - topLeft.x(), bottomRight.y() - topLeft.y()))
        .intersected(whole);
}

QRectF ImageCropView::clamped(QRectF area) const
{
    const double w = m_imageSize.width();
    const double h = m_imageSize.height();
    // Normalised first, so that left is not past right before the edges are limited. Setting one
    // edge of a QRectF leaves the opposite one in place, so the four clamps do not disturb each
    // other.
    area = area.normalized();
    area.setLeft(std::clamp(area.left(), 0.0, w));
    area.setTop(std::clamp(area.top(), 0.0, h));
    area.setRight(std::clamp(area.right(), 0.0, w));
    area.setBottom(std::clamp(area.bottom(), 0.0, h));
    return area;
}

void ImageCropView::setCropArea(QRectF area)
{
    m_crop = clamped(area);
    update();
}

// Depends on the current zoom and view size, so it runs after either changes. With 800 by 600
// fitted in an 800 by 800 view, zoom 2 allows 400 pixels sideways and 200 up or down. In a
// direction where the picture does not overfill the view the limit is 0, which keeps it centred.
void ImageCropView::clampPan()
{
    const QRectF fitted = fittedRect();
    // Zoomed in, the picture may be pushed until its edge meets the view's edge, no further.
    const double limitX = std::max(0.0, (fitted.width() * m_zoom - width()) / 2);
    const double limitY = std::max(0.0, (fitted.height() * m_zoom - height()) / 2);
    m_pan.setX(std::clamp(m_pan.x(), -limitX, limitX));
    m_pan.setY(std::clamp(m_pan.y(), -limitY, limitY));
}

void ImageCropView::zoomStep(int direction, QPointF anchor)
{
    if (m_imageSize.isEmpty() || direction == 0)
        return;
    // Zoom moves by a fixed amount, not a factor, and 1 is the fitted size, so the picture cannot
    // get smaller than that.
    const double next =
        std::clamp(m_zoom + (direction > 0 ? kZoomStep : -kZoomStep), 1.0, kMaxZoom);
    if (next == m_zoom)
        return;
    // Asked only once the step is known to change something, because the screen's predicate
    // remembers being asked; a scroll already at the limit must not use up that first question.
    if (m_allowZoom && !m_allowZoom())
        return;
    // Keep the image point under the pointer where it is.
    const QPointF centre = fittedRect().center() + m_pan;
    // Distances from the centre grow with the zoom. Going from 1 to 1.5, a point 100 pixels right
    // of the centre would land 150 away, so the centre moves 50 to the left to hold it under the
    // pointer.
    const QPointF fromCentre = (anchor - centre) * (next / m_zoom);
    m_pan = anchor - fromCentre - fittedRect().center();
    m_zoom = next;
    // Needs the new m_zoom. At the picture's edge the limit wins, and the anchored point may then
    // shift.
    clampPan();
    update();
}

void ImageCropView::paintEvent(QPaintEvent *)
{
    if (m_shown.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF shown = imageRectOnScreen();
    // The copy is stretched over the rectangle worked out for the full image, so its own
    // resolution does not affect where the crop lies.
    p.drawImage(shown, m_shown);
    const QRectF crop = cropRectOnScreen();
    // Dim what will be cut away.
    QPainterPath outside;
    outside.addRect(shown);
    QPainterPath inside;
    inside.addRect(crop);
    p.fillPath(outside.subtracted(inside), QColor(0, 0, 0, 120));
    p.setPen(QPen(Qt::white, 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawRect(crop);
    p.setPen(Qt::NoPen);
    p.setBrush(kHandleColour);
    const double r = kHandleSize / 2.0;
    for (const QPointF &corner :
         {crop.topLeft(), crop.topRight(), crop.bottomLeft(), crop.bottomRight()})
        p.drawEllipse(corner, r, r);
}

void ImageCropView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || m_imageSize.isEmpty())
        return;
    const QPointF at = event->position();
    const QRectF crop = cropRectOnScreen();
    const std::pair<QPointF, Drag> corners[] = {{crop.topLeft(), Drag::topLeft},
                                                {crop.topRight(), Drag::topRight},
                                                {crop.bottomLeft(), Drag::bottomLeft},
                                                {crop.bottomRight(), Drag::bottomRight}};
    m_drag = Drag::none;
    // Shrinks with each closer corner, so in a small box where several are within reach the
    // nearest one is taken; on a tie the later in the list wins.
    double nearest = kHandleReach;
    for (const auto &[corner, drag] : corners) {
        const double distance = QLineF(at, corner).length();
        if (distance <= nearest) {
            nearest = distance;
            m_drag = drag;
        }
    }
    // Corners are tried first, so a press just inside one resizes the box and does not move it.
    if (m_drag == Drag::none && crop.contains(at))
        m_drag = Drag::move;
    // Moves are measured from this point and from the crop as it was at the press, not from the
    // last event. A pointer that runs past the picture's edge and comes back therefore finds the
    // box at the same spot under it.
    m_pressImage = toImage(at);
    m_pressCrop = m_crop;
    event->accept();
}

void ImageCropView::mouseMoveEvent(QMouseEvent *event)
{
    if (m_drag == Drag::none)
        return;
    const QPointF delta = toImage(event->position()) - m_pressImage;
    const double w = m_imageSize.width();
    const double h = m_imageSize.height();
    // Turns the smallest side allowed on screen into image pixels: 40 on screen at scale 0.2 would
    // be 200 in the image. It is capped by the picture's sides, so a tiny picture does not demand
    // a box larger than itself, and the small floor avoids dividing by a zero scale.
    const double minSide = std::min({kMinCropOnScreen / std::max(scale(), 1e-9), w, h});
    QRectF next = m_pressCrop;
    if (m_drag == Drag::move) {
        // Limits the shift, not the edges, so the box keeps its size at the border. A box from 100
        // to 400 in a width of 1000 can move by -100 to 600.
        const double dx = std::clamp(delta.x(), -next.left(), w - next.right());
        const double dy = std::clamp(delta.y(), -next.top(), h - next.bottom());
        next.translate(dx, dy);
    } else {
        // Each corner drags one upright and one level edge, and the opposite corner stays put. For
        // topRight these are the right and the top edge.
        const bool leftEdge = m_drag == Drag::topLeft || m_drag == Drag::bottomLeft;
        const bool topEdge = m_drag == Drag::topLeft || m_drag == Drag::topRight;
        if (leftEdge)
            next.setLeft(std::clamp(next.left() + delta.x(), 0.0, next.right() - minSide));
        else
            next.setRight(std::clamp(next.right() + delta.x(), next.left() + minSide, w));
        if (topEdge)
            next.setTop(std::clamp(next.top() + delta.y(), 0.0, next.bottom() - minSide));
        else
            next.setBottom(std::clamp(next.bottom() + delta.y(), next.top() + minSide, h));
    }
    m_crop = clamped(next);
    update();
    event->accept();
}

void ImageCropView::mouseReleaseEvent(QMouseEvent *event)
{
    m_drag = Drag::none;
    event->accept();
}

void ImageCropView::wheelEvent(QWheelEvent *event)
{
    const int delta = event->angleDelta().y();
    // Only the sign counts, so one event makes one step however large its delta.
    if (delta != 0)
        zoomStep(delta > 0 ? 1 : -1, event->position());
    // An ignored wheel event would go on to the parent widget.
    event->accept();
}

// The pan limits follow the view's size. The crop is in image pixels and needs no change.
void ImageCropView::resizeEvent(QResizeEvent *)
{
    clampPan();
}

// ---- the screen ----

CropReceiptScreen::CropReceiptScreen(QByteArray bytes, std::optional<CropFractions> fractions,
                                     QWidget *parent, Cropper cropper)
    : QWidget(parent), m_bytes(std::move(bytes)),
      m_cropper(cropper ? std::move(cropper) : Cropper(&cropImageBytesAsync))
{
    setObjectName(QStringLiteral("cropReceiptScreen"));
    setAutoFillBackground(true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    const shell::PageAppBar appBar =
        shell::buildPageAppBar(QStringLiteral("Crop receipt"), QStringLiteral("cropReceiptTitle"));
    QWidget *bar = appBar.bar;
    QHBoxLayout *barRow = appBar.row;
    connect(appBar.back, &QToolButton::clicked, this, &CropReceiptScreen::backRequested);
    m_done = new QToolButton;
    m_done->setObjectName(QStringLiteral("done"));
    m_done->setText(QStringLiteral("Done"));
    m_done->setAutoRaise(true);
    m_done->setFont(shell::fontWithWeight(m_done->font(), 600, 1.1));
    m_done->setEnabled(false); // until the picture is shown
    connect(m_done, &QToolButton::clicked, this, [this] { done(); });
    barRow->addWidget(m_done);
    column->addWidget(bar);

    auto *bodyHost = new QWidget;
    m_stack = new QStackedLayout(bodyHost);
    auto *viewHost = new QWidget;
    auto *viewMargins = new QVBoxLayout(viewHost);
    viewMargins->setContentsMargins(16, 16, 16, 16);
    m_view = new ImageCropView;
    m_view->setZoomPredicate([this] {
        // The first question is only recorded: a stray scroll while the screen opens should
        // not jump the picture.
        if (!m_zoomAsked) {
            m_zoomAsked = true;
            return false;
        }
        return true;
    });
    viewMargins->addWidget(m_view);
    auto *waiting = new QWidget;
    auto *waitingRow = new QHBoxLayout(waiting);
    waitingRow->addStretch(1);
    waitingRow->addWidget(new shell::ProgressSpinner(24, 2));
    waitingRow->addStretch(1);
    m_unreadable = new QLabel(QStringLiteral("This image could not be shown."));
    m_unreadable->setObjectName(QStringLiteral("cropImageUnreadable"));
    m_unreadable->setAlignment(Qt::AlignCenter);
    // The order fixes the indexes load() switches by: 0 waiting, shown first, then 1 for the
    // picture and 2 for the unreadable notice.
    m_stack->addWidget(waiting);
    m_stack->addWidget(viewHost);
    m_stack->addWidget(m_unreadable);
    column->addWidget(bodyHost, 1);

    // Comes last because the coroutine starts at once and, when the bytes tell no size, runs to
    // its end within this call; the stack, the view and the Done button must exist by then.
    load(this, m_bytes, initialCropFractions(fractions));
}

CropReceiptScreen::~CropReceiptScreen() = default;

QCoro::Task<void> CropReceiptScreen::load(QPointer<CropReceiptScreen> self, QByteArray bytes,
                                          CropFractions initial)
{
    const std::optional<QSize> size = imageBytesSize(bytes);
    std::optional<int> width;
    // Only wider pictures are reduced: 4000 by 3000 is shown as 2048 by 1536. With no width set
    // the picture is decoded at its own size.
    if (size && size->width() > kShownWidthLimit)
        width = kShownWidthLimit;
    std::optional<QImage> shown;
    if (size) {
        auto decoding = decodeImageFileAtWidth(bytes, width);
        shown = co_await std::move(decoding);
    }
    // The screen may have been closed during the decode.
    if (!self)
        co_return;
    if (shown && size) {
        // Passes the original's size along with the reduced picture, so that cropRect() fits the
        // full image that is cut later.
        self->m_view->setImage(std::move(*shown), *size, initial);
        self->m_stack->setCurrentIndex(1);
    } else {
        self->m_stack->setCurrentIndex(2);
    }
    // Set before setCropping, which reads it to decide on the Done button. It marks the end of
    // loading, whether or not the picture could be shown.
    self->m_loaded = true;
    self->setCropping(false);
    Q_EMIT self->loaded();
}

void CropReceiptScreen::setCropping(bool cropping)
{
    m_isCropping = cropping;
    m_done->setEnabled(!cropping && m_loaded);
}

void CropReceiptScreen::done()
{
    if (m_isCropping || !m_loaded)
        return;
    runCrop(this);
}

QCoro::Task<void> CropReceiptScreen::runCrop(QPointer<CropReceiptScreen> self)
{
    self->setCropping(true);
    // Kept by its own handle: whatever else opens meanwhile, this is the one closed below.
    QPointer<shell::AppDialog> dialog =
        shell::buildBlockingProgressDialog(self, kCroppingPhotoMessage);
    dialog->setObjectName(QStringLiteral("croppingPhotoDialog"));
    self->m_progress = dialog;
    dialog->open();
    // The cropper and the bytes are copied into the coroutine, so the work can finish even if the
    // screen is destroyed during the wait.
    Cropper cropper = self->m_cropper;
    const QByteArray bytes = self->m_bytes;
    const QRect area = self->m_view->hasImage() ? self->m_view->cropRect() : QRect();
    std::optional<QByteArray> out;
    // Covers both the call and the wait, as a cropper may throw in either. An exception counts the
    // same as a crop that gave nothing.
    try {
        auto work = cropper(bytes, area);
        out = co_await std::move(work);
    } catch (const std::exception &) {
        out.reset();
    }
    // Closed before either outcome is handled, so neither the failure message nor the way back has
    // the progress dialog in front of it.
    if (dialog) {
        dialog->done(QDialog::Accepted);
        dialog->deleteLater();
    }
    if (!self)
        co_return;
    if (out) {
        // A handler of this signal pops the screen and may destroy it, so the bytes are held here
        // and self is not touched afterwards. The cropping state stays on, which keeps a second
        // Done from starting another crop.
        const QByteArray cropped = *out;
        Q_EMIT self->cropped(cropped);
        co_return;
    }
    // Done is enabled again before the message, so the user can try once more from the same
    // screen.
    self->setCropping(false);
    auto message = shell::showMessageDialog(self, kCropFailedTitle, kCropFailedMessage);
    co_await std::move(message);
}

QCoro::Task<std::optional<QByteArray>> openCropReceiptScreen(CropNavigation navigation,
                                                             QByteArray bytes,
                                                             std::optional<CropFractions> fractions)
{
    auto *screen = new CropReceiptScreen(std::move(bytes), fractions);
    auto pop = navigation.pop;
    // The two ways out differ in what the popped variant holds, a byte array or nothing, and the
    // type test below tells them apart.
    QObject::connect(screen, &CropReceiptScreen::cropped, screen,
                     [pop](QByteArray cropped) { pop(QVariant(cropped)); });
    QObject::connect(screen, &CropReceiptScreen::backRequested, screen, [pop] { pop(QVariant()); });
    auto pushing = navigation.push(screen);
    const QVariant answer = co_await std::move(pushing);
    std::optional<QByteArray> cropped;
    if (answer.typeId() == QMetaType::QByteArray)
        cropped = answer.toByteArray();
    co_return cropped;
}

QCoro::Task<std::optional<QByteArray>>
cropWithAutoDetect(QWidget *owner, QByteArray bytes, CropNavigation navigation, AutoCropLog log)
{
    QPointer<QWidget> guard = owner;
    // Captures its own copy of the bytes, as the original is still needed for the screen
    // afterwards.
    std::function<QCoro::Task<std::optional<CropFractions>>()> detect = [bytes, log] {
        return detectAutoCropForCapture(bytes, log);
    };
    auto preparing =
        shell::runWithBlockingProgressDialog(std::move(detect), kPreparingPhotoMessage, owner);
    const std::optional<CropFractions> fractions = co_await std::move(preparing);
    // With the owner gone there is nothing to open the screen for. Missing fractions do not stop
    // it, as it then starts from the default crop.
    if (!guard)
        co_return std::nullopt;
    auto cropping = openCropReceiptScreen(std::move(navigation), std::move(bytes), fractions);
    std::optional<QByteArray> cropped = co_await std::move(cropping);
    co_return cropped;
}

QCoro::Task<std::optional<QByteArray>> captureAndCropReceiptPhoto(CameraPicker &picker,
                                                                  QWidget *owner,
                                                                  CropNavigation navigation,
                                                                  AutoCropLog log)
{
    QPointer<QWidget> guard = owner;
    auto capturing = picker.captureReceiptPhoto(owner);
    std::optional<PhotoFile> photo = co_await std::move(capturing);
    // If the owner went away, the photo is dropped here unread, and with it this holder's share of
    // a temporary folder.
    if (!photo || !guard)
        co_return std::nullopt;
    // Read once into memory; from here on the flow no longer needs the file.
    const std::optional<QByteArray> bytes = photo->readAndRelease();
    if (!bytes || bytes->isEmpty())
        co_return std::nullopt;
    auto cropping = cropWithAutoDetect(owner, *bytes, std::move(navigation), std::move(log));
    std::optional<QByteArray> cropped = co_await std::move(cropping);
    co_return cropped;
}

} // namespace intake

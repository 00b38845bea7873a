// Receipt photos: the crop screen on a drawn photo with its detected area (also zoomed), its
// "Cropping photo…" and "Crop failed" dialogs, and the camera window without a camera.

#include "Gallery.h"

#include "intake/photos/AutoCrop.h"
#include "intake/photos/CameraCapture.h"
#include "intake/photos/CropReceiptScreen.h"

#include <shell/widgets/BlockingProgressDialog.h>
#include <shell/widgets/Dialogs.h>

#include <QBuffer>
#include <QPainter>
#include <QVBoxLayout>

namespace screenshot {

namespace {

// A till receipt lying a little off-centre on a dark wooden table.
QByteArray tablePhoto()
{
    // The format has no alpha channel, which suits JPEG. The first fill covers the whole image,
    // whose pixels would otherwise be undefined.
    QImage image(1200, 1600, QImage::Format_RGB32);
    image.fill(QColor(72, 52, 38));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Draws thin darker stripes 37 pixels apart as the table's grain, the last one at 1591.
    for (int y = 0; y < 1600; y += 37)
        p.fillRect(0, y, 1200, 3, QColor(64, 46, 33));
    // The paper's centre is at about (610, 770), while the image's is at (600, 800).
    const QRect paper(330, 180, 560, 1180);
    p.fillRect(paper, QColor(246, 244, 238));
    p.setPen(QColor(40, 40, 40));
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(34);
    p.setFont(font);
    const QStringList lines = {"CORNER SHOP",
                               "12 High Street",
                               "",
                               "Milk          1.20",
                               "Bread         2.10",
                               "Coffee beans  6.50",
                               "",
                               "TOTAL        9.80",
                               "",
                               "Card         9.80",
                               "02/03/2025 10:14"};
    int y = 260;
    for (const QString &line : lines) {
        p.drawText(paper.left() + 40, y, line);
        y += 70;
    }
    // Painting is finished before the image is encoded.
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The format has to be named, as a buffer has no file extension to tell it.
    image.save(&buffer, "JPEG", 90);
    return bytes;
}

// Runs the real detection on the encoded photo and passes the area it found to the screen, so the
// picture shows an actual result.
QWidget *cropScreen(bool zoomed)
{
    const QByteArray photo = tablePhoto();
    const intake::AutoCropOutcome found = intake::detectAutoCropInBytes(photo);
    auto *screen = new intake::CropReceiptScreen(photo, found.fractions);
    screen->resize(620, 820);
    if (zoomed) {
        // The zoom waits for the loaded signal, because it reads the crop area's place on the
        // screen.
        QObject::connect(screen, &intake::CropReceiptScreen::loaded, screen, [screen] {
            intake::ImageCropView *view = screen->cropView();
            // Read once before the loop, so that all the steps zoom about the same point even as
            // the area moves or grows.
            const QPointF at = view->cropRectOnScreen().center();
            for (int step = 0; step < 9; ++step) // the first is only asked
                view->zoomStep(1, at);
        });
    }
    return screen;
}

// Takes the dialog in as a child of a plain widget. The margins take 48 from both directions: a
// size of 460 by 160 leaves 412 by 112.
QWidget *framed(QDialog *dialog, QSize size)
{
    auto *w = new QWidget;
    w->setAutoFillBackground(true);
    w->setFixedSize(size);
    auto *column = new QVBoxLayout(w);
    column->setContentsMargins(24, 24, 24, 24);
    dialog->setWindowFlags(Qt::Widget);
    column->addWidget(dialog, 0, Qt::AlignTop | Qt::AlignLeft);
    return w;
}

} // namespace

// The helpers need arguments and a shot's builder takes none, so small lambdas supply them and put
// off the work until the shot is built.
std::vector<Shot> photoShots()
{
    return {
        {QStringLiteral("crop-receipt"),
         QStringLiteral("the crop screen on a photo, with the receipt found by auto-crop"),
         [] { return cropScreen(false); }},
        {QStringLiteral("crop-zoomed"), QStringLiteral("the crop screen zoomed in by the wheel"),
         [] { return cropScreen(true); }},
        {QStringLiteral("cropping-photo"), QStringLiteral("the \"Cropping photo…\" dialog"),
         [] {
             return framed(
                 shell::buildBlockingProgressDialog(nullptr, intake::kCroppingPhotoMessage),
                 {460, 160});
         }},
        {QStringLiteral("crop-failed"), QStringLiteral("the \"Crop failed\" message"),
         [] {
             return framed(shell::buildMessageDialog(nullptr, intake::kCropFailedTitle,
                                                     intake::kCropFailedMessage),
                           {460, 220});
         }},
        {QStringLiteral("camera-none"),
         QStringLiteral("the camera window on a computer without a camera"),
         [] {
             // Asks outright for the window without a camera.
             return framed(new intake::CameraCaptureDialog(
                               nullptr, intake::CameraCaptureDialog::Camera::none),
                           {520, 280});
         }},
    };
}

} // namespace screenshot

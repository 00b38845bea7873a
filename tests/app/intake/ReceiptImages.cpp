/*
 * Paints the given text lines onto an off-white canvas whose height grows with their number, and
 * returns it as JPEG bytes.
 */
#include "ReceiptImages.h"

#include <QBuffer>
#include <QFont>
#include <QImage>
#include <QPainter>

QByteArray drawReceiptJpeg(const QStringList &lines)
{
    const int lineHeight = 70;
    QImage image(1200, 200 + lineHeight * int(lines.size()), QImage::Format_RGB32);
    image.fill(QColor(245, 243, 238));
    {
        // The inner scope ends the painter before the image is encoded.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::TextAntialiasing);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(40);
        painter.setFont(font);
        painter.setPen(QColor(30, 30, 30));
        int y = 120;
        for (const QString &line : lines) {
            // y is the text baseline: 120, 190, 260 and so on.
            painter.drawText(100, y, line);
            y += lineHeight;
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "jpeg", 90);
    return bytes;
}

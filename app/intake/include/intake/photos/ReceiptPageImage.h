#pragma once

#include <QByteArray>
#include <QList>

namespace intake {

// One page of a receipt file, ready for OCR and display. OCR coordinates are pixels of the OCR
// image: for a PDF page its render at four times the page size, for a photo or scan the file.
struct ReceiptPageImage
{
    QByteArray ocrImageBytes; // a JPEG render for a PDF page; an image file's own bytes
    int width = 0;            // pixel size of the OCR image, upright; 0 when unreadable
    int height = 0;
    QByteArray displayImageBytes; // a smaller JPEG for a PDF page; the file's bytes for images

    friend bool operator==(const ReceiptPageImage &, const ReceiptPageImage &) = default;
};

using ReceiptPageImages = QList<ReceiptPageImage>;

} // namespace intake

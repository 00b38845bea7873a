/*
 * Turns encoded image bytes into QImages within a pixel cap, at full size or at a wanted width,
 * and tells an image's size. HEIF data is recognised first and goes to its own library; the rest
 * goes through Reader, which has Qt turn pictures upright. The cap is checked against the header
 * before decoding where the header tells a size, and otherwise on the decoded image. Unreadable
 * and over-cap input both come back as nullopt.
 */
#include "intake/photos/ImageDecoding.h"

#include <QBuffer>
#include <QCoro/QCoroFuture>
#include <QImageReader>
#include <QtConcurrent>

#include <heifimage/HeifImage.h>

#include <cmath>
#include <memory>

namespace intake {

namespace {

// Room for the capped image at four bytes a pixel, with Qt's own conversions on top.
constexpr int kAllocationLimitMiB = int(kMaxDecodedImagePixels * 4 / (1024 * 1024)) + 64;

// Multiplied in 64 bits because the sides come from the file: 60000 by 60000 is 3.6 billion, more
// than an int holds.
bool withinCap(QSize size)
{
    return size.width() > 0 && size.height() > 0 &&
           qint64(size.width()) * qint64(size.height()) <= kMaxDecodedImagePixels;
}

// Keeps the proportions: 4000 by 3000 at width 2048 becomes 2048 by 1536. The height is at least
// 1, so 5000 by 1 at width 100 does not vanish. No width, or one that is not positive, means the
// original size. The division relies on a width above zero.
QSize targetSize(QSize upright, std::optional<int> targetWidth)
{
    if (!targetWidth || *targetWidth <= 0 || *targetWidth == upright.width())
        return upright;
    const int height = std::max(
        1, int(std::lround(double(upright.height()) * double(*targetWidth) / upright.width())));
    return {*targetWidth, height};
}

// Qt's value for a 270 degree turn contains the 90 degree flag, so this one test covers both
// quarter turns.
bool swapsSides(QImageIOHandler::Transformations t)
{
    return t.testFlag(QImageIOHandler::TransformationRotate90);
}

// ---- HEIF through the HEIF library (loaded on the first HEIF file) ----

std::optional<QSize> heifSize(const QByteArray &bytes)
{
    const std::optional<QSize> size = heifimage::primaryImageSize(bytes);
    if (!size || !withinCap(*size))
        return std::nullopt;
    return size;
}

std::optional<QImage> decodeHeif(const QByteArray &bytes, std::optional<int> targetWidth)
{
    // The library gets the cap itself; any scaling happens afterwards on the full decode.
    std::optional<QImage> decoded = heifimage::decodePrimaryImage(bytes, kMaxDecodedImagePixels);
    if (!decoded)
        return std::nullopt;
    const QSize wanted = targetSize(decoded->size(), targetWidth);
    if (wanted != decoded->size())
        *decoded = decoded->scaled(wanted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return decoded;
}

// ---- everything else through Qt's readers ----

struct Reader
{
    // Declared before the reader, which keeps a pointer to it, so that it is destroyed after the
    // reader.
    QBuffer buffer;
    QImageReader reader;

    explicit Reader(const QByteArray &bytes)
    {
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        reader.setDevice(&buffer);
        // Qt reads EXIF orientation only when asked to.
        reader.setAutoTransform(true);
        reader.setAllocationLimit(kAllocationLimitMiB);
    }

    // The stored and the upright size; none for an unreadable or over-cap header. A format
    // whose header tells no size gives an invalid size here: it is checked once decoded (the
    // allocation limit bounds that decode).
    std::optional<std::pair<QSize, QSize>> sizes()
    {
        if (!reader.canRead())
            return std::nullopt;
        const QSize stored = reader.size();
        if (!stored.isValid())
            return std::pair{QSize(), QSize()};
        if (!withinCap(stored))
            return std::nullopt;
        // The reader reports the size before turning: a photo stored as 4000 by 3000 with a
        // quarter turn is 3000 by 4000 upright.
        const QSize upright = swapsSides(reader.transformation()) ? stored.transposed() : stored;
        return std::pair{stored, upright};
    }
};

} // namespace

bool isHeifImage(const QByteArray &bytes)
{
    return heifimage::isHeif(bytes);
}

std::optional<QSize> imageBytesSize(const QByteArray &bytes)
{
    if (isHeifImage(bytes))
        return heifSize(bytes);
    Reader r(bytes);
    const auto sizes = r.sizes();
    if (!sizes)
        return std::nullopt;
    if (sizes->second.isValid())
        return sizes->second;
    // The header told no size, so the whole image is decoded just to measure it. For such formats
    // this call costs as much as a decode.
    const std::optional<QImage> decoded = decodeImageBytes(bytes);
    if (!decoded)
        return std::nullopt;
    return decoded->size();
}

std::optional<QImage> decodeImageBytes(const QByteArray &bytes, std::optional<int> targetWidth)
{
    if (bytes.isEmpty())
        return std::nullopt;
    if (isHeifImage(bytes))
        return decodeHeif(bytes, targetWidth);
    Reader r(bytes);
    const auto sizes = r.sizes();
    if (!sizes)
        return std::nullopt;
    const auto [stored, upright] = *sizes;
    // With no size known in advance the reader cannot be told to scale, so the image is read in
    // full, checked against the cap and scaled afterwards.
    if (!upright.isValid()) {
        QImage image = r.reader.read();
        if (image.isNull() || !withinCap(image.size()))
            return std::nullopt;
        const QSize wanted = targetSize(image.size(), targetWidth);
        if (wanted != image.size())
            image = image.scaled(wanted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        return image;
    }
    const QSize wanted = targetSize(upright, targetWidth);
    // An upright 3000 by 4000 photo wanted at width 1500 comes to 1500 by 2000; if it is stored on
    // its side, the reader is told 2000 by 1500.
    if (wanted != upright) {
        // The reader scales before it turns the image upright.
        r.reader.setScaledSize(swapsSides(r.reader.transformation()) ? wanted.transposed()
                                                                     : wanted);
    }
    QImage image = r.reader.read();
    if (image.isNull())
        return std::nullopt;
    // Makes sure the caller gets the wanted size even if the reader returned another one.
    if (image.size() != wanted)
        image = image.scaled(wanted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

QCoro::Task<std::optional<QImage>> decodeImageFileAtWidth(QByteArray bytes,
                                                          std::optional<int> targetWidth)
{
    // The lambda holds its own copies, so the worker thread shares no variables with the caller.
    QFuture<std::optional<QImage>> work =
        QtConcurrent::run([bytes, targetWidth]() { return decodeImageBytes(bytes, targetWidth); });
    co_return co_await work;
}

} // namespace intake

/*
 * Measures image bytes or decodes them into an upright QImage, scaled to a wanted width if one is
 * given. The leading bytes decide the path: HEIF goes through libheif, everything else through
 * QImageReader. Both paths compare the header's size with the pixel cap before decoding; a format
 * whose header tells no size is decoded first and checked afterwards. Bad input gives no value
 * instead of an exception, and the task at the end runs the same decoding on a worker thread.
 */
#include "intake/ImageDecoding.h"

#include <QBuffer>
#include <QCoro/QCoroFuture>
#include <QImageReader>
#include <QtConcurrent>

#include <libheif/heif.h>

#include <cmath>
#include <memory>

namespace intake {

namespace {

// Room for the capped image at four bytes a pixel, with Qt's own conversions on top.
constexpr int kAllocationLimitMiB = int(kMaxDecodedImagePixels * 4 / (1024 * 1024)) + 64;

bool withinCap(QSize size)
{
    // The sides are widened before multiplying: 50000 x 50000 is 2.5 billion, more than an int
    // holds. Zero or negative sides fail here, which also keeps later divisions by the width
    // valid.
    return size.width() > 0 && size.height() > 0 &&
           qint64(size.width()) * qint64(size.height()) <= kMaxDecodedImagePixels;
}

QSize targetSize(QSize upright, std::optional<int> targetWidth)
{
    // No target, a target of zero or less, or the current width all mean that the size stays as it
    // is.
    if (!targetWidth || *targetWidth <= 0 || *targetWidth == upright.width())
        return upright;
    // The height follows the aspect ratio: 4000 x 3000 at width 1000 gives 750. A very flat 5000 x
    // 2 gives 0.4, which rounds to 0 and is raised to 1 so that the image does not become empty.
    const int height = std::max(
        1, int(std::lround(double(upright.height()) * double(*targetWidth) / upright.width())));
    return {*targetWidth, height};
}

bool swapsSides(QImageIOHandler::Transformations t)
{
    // Qt builds the 270 degree turn and the mirrored quarter turns from the 90 degree bit, so this
    // one test covers them all. A half turn lacks the bit and keeps the sides.
    return t.testFlag(QImageIOHandler::TransformationRotate90);
}

// ---- HEIF through libheif ----

struct HeifContext
{
    heif_context *ctx = heif_context_alloc();
    heif_image_handle *handle = nullptr;
    ~HeifContext()
    {
        // The handle is still null when opening failed before the primary image was found. It is
        // released before the context it came from.
        if (handle)
            heif_image_handle_release(handle);
        heif_context_free(ctx);
    }
};

// The primary image's handle; its size is after the container's rotation and mirroring.
bool openHeif(const QByteArray &bytes, HeifContext &heif)
{
    if (!heif.ctx)
        return false;
    // libheif reads straight from the caller's bytes, so they must stay alive and unchanged as
    // long as the context. Both callers keep the context as a local, which ends before their
    // argument does.
    if (heif_context_read_from_memory_without_copy(heif.ctx, bytes.constData(),
                                                   size_t(bytes.size()), nullptr)
            .code != heif_error_Ok)
        return false;
    return heif_context_get_primary_image_handle(heif.ctx, &heif.handle).code == heif_error_Ok;
}

std::optional<QSize> heifSize(const QByteArray &bytes)
{
    HeifContext heif;
    if (!openHeif(bytes, heif))
        return std::nullopt;
    const QSize size(heif_image_handle_get_width(heif.handle),
                     heif_image_handle_get_height(heif.handle));
    if (!withinCap(size))
        return std::nullopt;
    return size;
}

std::optional<QImage> decodeHeif(const QByteArray &bytes, std::optional<int> targetWidth)
{
    HeifContext heif;
    if (!openHeif(bytes, heif))
        return std::nullopt;
    const QSize size(heif_image_handle_get_width(heif.handle),
                     heif_image_handle_get_height(heif.handle));
    // The size is checked before decoding, so an over-cap image never gets its pixels unpacked.
    if (!withinCap(size))
        return std::nullopt;
    heif_image *image = nullptr;
    // The container's transformations (irot, imir) are applied by default; they, not the EXIF
    // block, give a HEIF image its orientation.
    if (heif_decode_image(heif.handle, &image, heif_colorspace_RGB, heif_chroma_interleaved_RGBA,
                          nullptr)
            .code != heif_error_Ok)
        return std::nullopt;
    // Takes ownership at once, so each return below releases the decoded image.
    std::unique_ptr<heif_image, void (*)(const heif_image *)> owned(image, heif_image_release);
    int stride = 0;
    const uint8_t *data = heif_image_get_plane_readonly(image, heif_channel_interleaved, &stride);
    const int width = heif_image_get_width(image, heif_channel_interleaved);
    const int height = heif_image_get_height(image, heif_channel_interleaved);
    if (!data || width <= 0 || height <= 0)
        return std::nullopt;
    // A QImage built on foreign memory only points at it. The copy gives the result its own pixels
    // before the libheif image is released; the stride is passed because rows may be padded.
    QImage decoded = QImage(data, width, height, stride, QImage::Format_RGBA8888).copy();
    if (decoded.isNull())
        return std::nullopt;
    const QSize wanted = targetSize(decoded.size(), targetWidth);
    // The wanted size already carries the aspect ratio, so Qt is told not to adjust it again.
    if (wanted != decoded.size())
        decoded = decoded.scaled(wanted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return decoded;
}

// ---- everything else through Qt's readers ----

struct Reader
{
    // The reader keeps a pointer to the buffer. Members are destroyed in reverse order, so
    // declaring the buffer first makes it outlive the reader.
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
        // The reader reports the size as stored, before any turn. A photo stored as 4000 x 3000
        // with a quarter turn is 3000 x 4000 upright.
        const QSize upright = swapsSides(reader.transformation()) ? stored.transposed() : stored;
        return std::pair{stored, upright};
    }
};

} // namespace

bool isHeifImage(const QByteArray &bytes)
{
    // Shorter data is never treated as HEIF and goes to Qt's readers.
    if (bytes.size() < 12)
        return false;
    // At most the first 64 bytes are looked at. Only a clear yes counts; a doubtful or unsupported
    // type is left to Qt's readers.
    return heif_check_filetype(reinterpret_cast<const uint8_t *>(bytes.constData()),
                               int(std::min<qsizetype>(bytes.size(), 64))) ==
           heif_filetype_yes_supported;
}

std::optional<QSize> imageBytesSize(const QByteArray &bytes)
{
    if (isHeifImage(bytes))
        return heifSize(bytes);
    Reader r(bytes);
    const auto sizes = r.sizes();
    if (!sizes)
        return std::nullopt;
    // The upright size came from the header alone, so no pixels were decoded.
    if (sizes->second.isValid())
        return sizes->second;
    // The header told no size, so the image is decoded in full at its own width just to measure
    // it.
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
    if (!upright.isValid()) {
        // Auto transform has already turned the image read here, so its size is the upright one
        // that the target width refers to.
        QImage image = r.reader.read();
        if (image.isNull() || !withinCap(image.size()))
            return std::nullopt;
        const QSize wanted = targetSize(image.size(), targetWidth);
        if (wanted != image.size())
            image = image.scaled(wanted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        return image;
    }
    // The target width refers to the upright image. Stored 4000 x 3000 with a quarter turn is 3000
    // x 4000 upright; width 1500 wants 1500 x 2000, and the reader is given 2000 x 1500.
    const QSize wanted = targetSize(upright, targetWidth);
    if (wanted != upright) {
        // The reader scales before it turns the image upright.
        r.reader.setScaledSize(swapsSides(r.reader.transformation()) ? wanted.transposed()
                                                                     : wanted);
    }
    QImage image = r.reader.read();
    if (image.isNull())
        return std::nullopt;
    // Catches a reader that returned another size than the one asked for.
    if (image.size() != wanted)
        image = image.scaled(wanted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

QCoro::Task<std::optional<QImage>> decodeImageFileAtWidth(QByteArray bytes,
                                                          std::optional<int> targetWidth)
{
    // The lambda holds its own copies of the arguments, and the awaiting thread stays free while
    // the thread pool decodes.
    QFuture<std::optional<QImage>> work =
        QtConcurrent::run([bytes, targetWidth]() { return decodeImageBytes(bytes, targetWidth); });
    co_return co_await work;
}

} // namespace intake

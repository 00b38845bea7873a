#pragma once

// The one image decoder of receipt files: page images, the local OCR preparation, and the page
// viewer and preview use it, so every reader sees a file the same way. EXIF orientation is
// applied (a phone photo held upright reads upright), HEIC/HEIF photos decode through
// lib/heifimage (its decoder library is loaded on the first such photo), and one pixel cap
// holds for every format, so a tiny file claiming a huge size is refused before anything is
// allocated. Sizes and target widths are of the upright image.

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QImage>
#include <QSize>

#include <optional>

namespace intake {

// The largest image decoded, in pixels of the upright source (200-megapixel phone sensors fit).
inline constexpr qint64 kMaxDecodedImagePixels = 200'000'000;

// Whether the bytes look like a HEIF container (HEIC, HEIF, AVIF) libheif can read.
bool isHeifImage(const QByteArray &bytes);

// The upright size from the file's header, without decoding the pixels; none when the bytes
// are no image this decoder reads, or larger than the cap.
std::optional<QSize> imageBytesSize(const QByteArray &bytes);

// Decodes the bytes on the calling thread: upright, at targetWidth pixels wide (height in
// proportion, at least 1) when given, else at full size. None when they are not a decodable
// image or exceed the cap.
std::optional<QImage> decodeImageBytes(const QByteArray &bytes,
                                       std::optional<int> targetWidth = std::nullopt);

// The same on the thread pool, for callers on the UI thread (the camera path's auto-crop
// decodes at a small width first).
QCoro::Task<std::optional<QImage>>
decodeImageFileAtWidth(QByteArray bytes, std::optional<int> targetWidth = std::nullopt);

} // namespace intake

#pragma once

// Reading HEIF photos (HEIC, HEIF, AVIF). The decoder library is loaded on the first HEIF file;
// other bytes are told apart by their header alone. Without the decoder library every HEIF call
// answers none, as for a file that cannot be read.

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <optional>

namespace heifimage {

// Whether the bytes are a HEIF container the decoder reads.
bool isHeif(const QByteArray &bytes);

// The primary image's size after the container's rotation and mirroring; none when it cannot
// be read.
std::optional<QSize> primaryImageSize(const QByteArray &bytes);

// The primary image, full size, RGBA8888, with the container's transformations (irot, imir)
// applied; none when it cannot be read or has more than maxPixels pixels (checked before any
// pixel is decoded).
std::optional<QImage> decodePrimaryImage(const QByteArray &bytes, qint64 maxPixels);

} // namespace heifimage

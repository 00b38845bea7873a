#include "heifimage/HeifImage.h"

#include "HeifModule.h"

#include <viewhost/OnDemand.h>

#include <algorithm>

namespace heifimage {

namespace {

// The decoder's functions, loaded once, on the first HEIF file; null when it cannot be loaded.
const HeifFunctions *functions()
{
    static const HeifFunctions *const loaded = [] {
        auto *entry = viewhost::resolveOnDemandAs<HeifFunctionsEntry>(kHeifLibrary,
                                                                       kHeifFunctionsSymbol);
        return entry ? entry() : nullptr;
    }();
    return loaded;
}

// Every HEIF file starts with its file-type box ("ftyp" at offset 4), which libheif's check
// requires too: other bytes are answered without loading the decoder.
bool hasFileTypeBox(const QByteArray &bytes)
{
    return bytes.size() >= 12 && bytes.mid(4, 4) == QByteArrayLiteral("ftyp");
}

} // namespace

bool isHeif(const QByteArray &bytes)
{
    if (!hasFileTypeBox(bytes))
        return false;
    const HeifFunctions *heif = functions();
    return heif && heif->isSupported(reinterpret_cast<const unsigned char *>(bytes.constData()),
                                     int(std::min<qsizetype>(bytes.size(), 64)));
}

std::optional<QSize> primaryImageSize(const QByteArray &bytes)
{
    const HeifFunctions *heif = hasFileTypeBox(bytes) ? functions() : nullptr;
    int width = 0;
    int height = 0;
    if (!heif || !heif->primarySize(bytes.constData(), std::size_t(bytes.size()), &width, &height))
        return std::nullopt;
    return QSize(width, height);
}

std::optional<QImage> decodePrimaryImage(const QByteArray &bytes, qint64 maxPixels)
{
    const HeifFunctions *heif = hasFileTypeBox(bytes) ? functions() : nullptr;
    QImage image;
    if (!heif || !heif->decodePrimary(bytes.constData(), std::size_t(bytes.size()), maxPixels, &image))
        return std::nullopt;
    return image;
}

} // namespace heifimage

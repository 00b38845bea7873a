#pragma once

// What libbrindle_heif.so offers its seam: one table of functions behind one C symbol.

#include <QByteArray>
#include <QImage>

#include <cstddef>

namespace heifimage {

struct HeifFunctions
{
    // libheif's file-type check: true for a container it reads (heif_filetype_yes_supported).
    bool (*isSupported)(const unsigned char *data, int size);
    // The primary image's size; false when the container cannot be read.
    bool (*primarySize)(const char *data, std::size_t size, int *width, int *height);
    // Decodes the primary image into *out when it has at most maxPixels pixels.
    bool (*decodePrimary)(const char *data, std::size_t size, qint64 maxPixels, QImage *out);
};

inline constexpr const char *kHeifLibrary = "libbrindle_heif.so";
inline constexpr const char *kHeifFunctionsSymbol = "brindle_heif_functions";
using HeifFunctionsEntry = const HeifFunctions *();

} // namespace heifimage

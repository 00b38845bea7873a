#pragma once

// What libbrindle_jpeg.so offers its seam: one C function.

#include <cstddef>

namespace jpegwriter {

// Encodes height rows of width 24-bit RGB pixels (the first row at rgb, each row stride bytes
// after the one before) at the quality, with no chroma subsampling. On success returns true and
// sets *out to the file's *outSize bytes, which the caller frees with the free function given
// back; on failure returns false with the encoder's message in message (at least
// kJpegMessageSize bytes).
using JpegEncodeFunction = bool(const unsigned char *rgb, int width, int height,
                                std::size_t stride, int quality, unsigned char **out,
                                std::size_t *outSize, void (**release)(void *), char *message);

inline constexpr std::size_t kJpegMessageSize = 256;
inline constexpr const char *kJpegLibrary = "libbrindle_jpeg.so";
inline constexpr const char *kJpegEncodeSymbol = "brindle_jpeg_encode444";

} // namespace jpegwriter

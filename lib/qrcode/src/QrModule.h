#pragma once

// What libbrindle_qrencode.so offers its seam: one C function.

namespace qrcode {

// Encodes size bytes as an 8-bit segment at level L. On success returns the width and sets
// *modules to width * width bytes (bit 0 set for a dark module), which the caller frees with
// the free function given back; 0 when the data does not fit.
using QrEncodeFunction = int(const unsigned char *data, int size, unsigned char **modules,
                             void (**release)(void *));

inline constexpr const char *kQrEncodeLibrary = "libbrindle_qrencode.so";
inline constexpr const char *kQrEncodeSymbol = "brindle_qr_encode";

} // namespace qrcode

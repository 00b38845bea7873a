#pragma once

// QR codes through libqrencode, which is loaded when the first code is made.

#include <QByteArray>

#include <optional>
#include <vector>

namespace qrcode {

// A code's modules, row by row: width x width, true for a dark module (no quiet zone).
struct QrMatrix
{
    int width = 0;
    std::vector<bool> dark;

    bool isDark(int row, int column) const { return dark[std::size_t(row * width + column)]; }
};

// The bytes as one 8-bit segment at the lowest error correction level (L), in the smallest
// version that holds them; none when they do not fit a code or the encoder cannot be loaded.
std::optional<QrMatrix> encodeBytes(const QByteArray &data);

} // namespace qrcode

/*
 * Encodes bytes as a QR matrix by calling a C function from a library loaded on demand, then
 * copying its result.
 */
#include "qrcode/QrCode.h"

#include "QrModule.h"

#include <viewhost/OnDemand.h>

namespace qrcode {

std::optional<QrMatrix> encodeBytes(const QByteArray &data)
{
    // Resolved once per process; a failed load is remembered too, and later calls return none.
    static QrEncodeFunction *const encode =
        viewhost::resolveOnDemandAs<QrEncodeFunction>(kQrEncodeLibrary, kQrEncodeSymbol);
    if (!encode)
        return std::nullopt;
    unsigned char *modules = nullptr;
    void (*release)(void *) = nullptr;
    const int width = encode(reinterpret_cast<const unsigned char *>(data.constData()),
                             int(data.size()), &modules, &release);
    if (width <= 0)
        return std::nullopt;
    QrMatrix matrix;
    matrix.width = width;
    matrix.dark.resize(std::size_t(width) * std::size_t(width));
    for (std::size_t i = 0; i < matrix.dark.size(); ++i)
        matrix.dark[i] = (modules[i] & 1) != 0;
    // The buffer goes back through the module's own function, after the last read.
    release(modules);
    return matrix;
}

} // namespace qrcode

// libbrindle_qrencode.so: libqrencode behind the seam's one function.
#include "QrModule.h"

#include <qrencode.h>

#include <cstdlib>
#include <cstring>

namespace {
void releaseModules(void *modules) { std::free(modules); }
} // namespace

extern "C" __attribute__((visibility("default"))) int
brindle_qr_encode(const unsigned char *data, int size, unsigned char **modules,
                  void (**release)(void *))
{
    QRcode *code = QRcode_encodeData(size, data, 0, QR_ECLEVEL_L);
    if (!code)
        return 0;
    const int width = code->width;
    // The modules are handed over on their own, so the caller never needs libqrencode's types.
    auto *copy = static_cast<unsigned char *>(std::malloc(std::size_t(width) * std::size_t(width)));
    if (!copy) {
        QRcode_free(code);
        return 0;
    }
    std::memcpy(copy, code->data, std::size_t(width) * std::size_t(width));
    QRcode_free(code);
    *modules = copy;
    *release = &releaseModules;
    return width;
}

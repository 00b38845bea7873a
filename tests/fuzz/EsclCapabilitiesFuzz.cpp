// The capabilities parser reads whatever a device on the network serves as its eSCL
// capabilities: any input must give capabilities or an EsclRequestException, never a crash,
// a hang or another exception.
#include <devices/EsclCapabilities.h>
#include <shell/Errors.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        const devices::ScannerCapabilities caps = devices::parseScannerCapabilities(bytes);
        (void)caps.makeAndModel;
    } catch (const shell::EsclRequestException &) {
    }
    return 0;
}

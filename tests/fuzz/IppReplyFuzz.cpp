// The reply reader takes bytes straight from whatever answers on the printer's port: any input
// must give a reply or an IppRequestException, never a crash, a hang or another exception.
#include <devices/IppCodec.h>
#include <shell/Errors.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        const devices::IppReply reply = devices::parseIppReply(bytes);
        if (size < 8 || reply.statusCode != data[2] * 256 + data[3])
            std::abort();
        (void)reply.statusMessage();
        (void)reply.jobId();
        for (const auto &values : reply.attributes)
            if (values.isEmpty())
                std::abort(); // a name is only ever added with a value
    } catch (const shell::IppRequestException &) {
    }
    return 0;
}

// The native image stream reader cuts whatever a scanner sends after its start command into
// pages. Any input, in any split, must give pages, the end of the job or a
// BrotherNativeScanException, never a crash or another exception; every page is a JPEG.
#include <devices/NativeFrameReader.h>
#include <shell/Errors.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    // The first byte picks the chunk size, so splits across frames are explored too.
    const qsizetype piece = 1 + data[0] % 64;
    const QByteArray stream(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    devices::NativeFrameReader reader(1 << 20);
    try {
        for (qsizetype at = 0; at < stream.size(); at += piece) {
            reader.append(stream.mid(at, piece));
            while (true) {
                auto step = reader.next();
                if (step.kind == devices::NativeFrameReader::Step::Kind::Page) {
                    if (step.page.size() < 2 || quint8(step.page[0]) != 0xFF
                        || quint8(step.page[1]) != 0xD8)
                        std::abort();
                    continue;
                }
                if (step.kind == devices::NativeFrameReader::Step::Kind::JobComplete)
                    return 0;
                break;
            }
        }
        reader.endOfData();
    } catch (const shell::BrotherNativeScanException &) {
    }
    return 0;
}

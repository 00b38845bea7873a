// The OCR cache entry reader takes files other devices left in the shared Drive folder: any
// input must give an entry or none, never a crash, a hang or an exception; an entry read must
// write back to JSON that reads as the same entry.
#include <intake/ocr/OcrCacheEntry.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<intake::OcrCacheEntry> entry = intake::OcrCacheEntry::fromJsonBytes(bytes);
    if (!entry)
        return 0;
    (void)entry->toString();
    const std::optional<intake::OcrCacheEntry> again =
        intake::OcrCacheEntry::fromJsonBytes(entry->toJsonBytes());
    // NaN boxes would be written as null and rightly refused; other entries must round-trip.
    if (!again) {
        bool finite = true;
        for (const auto *pages : {&entry->blocksByPage(), &entry->linesByPage()})
            for (const auto &page : *pages)
                for (const auto &block : page)
                    for (double v : {block.boundingBox.left, block.boundingBox.top,
                                     block.boundingBox.width, block.boundingBox.height})
                        finite = finite && v == v && v - v == 0;
        if (finite)
            std::abort();
    } else if (!(again->blocksByPage() == entry->blocksByPage()) ||
               !(again->linesByPage() == entry->linesByPage()) ||
               again->fromWeakEngine() != entry->fromWeakEngine() ||
               again->schemaVersion() != entry->schemaVersion()) {
        std::abort();
    }
    return 0;
}

// The reference-lists cache file sits in the user's documents folder, where anything may
// rewrite it. Any bytes read as an entry or as none.
#include "FuzzText.h"

#include <shell/caches/ReferenceListsCache.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzz::bytesOf(data, size);
    for (const char *id : {"s1", "1AbCdEfGhIjKlMnOpQrStUvWxYz"})
        (void)shell::ReferenceListsCache::entryIn(bytes, QString::fromLatin1(id));
    return 0;
}

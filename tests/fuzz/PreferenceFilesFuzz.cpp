// The one-word preference files in the documents folder: any bytes read as a choice or none.
#include "FuzzText.h"

#include <shell/PreferenceFiles.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzz::bytesOf(data, size);
    (void)shell::parseTrueFalsePreference(bytes);
    (void)shell::parseOcrRunSpeedPreference(bytes);
    return 0;
}

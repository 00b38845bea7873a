// The crash-report address is a build setting, but it is parsed like any outside text: an
// address or none, and an address always has a key, a project and an http(s) envelope URL.
#include "FuzzText.h"

#include <crashreport/Dsn.h>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::optional<crashreport::Dsn> dsn = crashreport::Dsn::parse(fuzz::textOf(data, size));
    if (dsn) {
        const QString scheme = dsn->envelopeUrl().scheme();
        if (dsn->publicKey().isEmpty() || dsn->projectId().isEmpty() ||
            (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
            std::abort();
    }
    return 0;
}

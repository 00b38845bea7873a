// Whatever a server (or something posing as one) sends: the reader must end in an outcome or
// ask for more, never crash, and a complete answer must respect the limits. The bytes arrive in
// two pieces split where the first byte says, as they would over a socket.
#include "FuzzText.h"

#include <http/HttpResponseReader.h>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray bytes = fuzz::bytesOf(data + 1, size - 1);
    const qsizetype split = bytes.isEmpty() ? 0 : data[0] % (bytes.size() + 1);
    http::HttpClientOptions options;
    options.maxHeadBytes = 4096;
    options.maxBodyBytes = 64 * 1024;
    using Outcome = http::HttpResponseReader::Outcome;
    http::HttpResponseReader reader((data[0] & 0x80) ? "HEAD" : "GET", options);
    Outcome outcome = reader.feed(bytes.left(split));
    if (outcome == Outcome::needMore)
        outcome = reader.feed(bytes.mid(split));
    if (outcome == Outcome::needMore)
        outcome = reader.endOfStream();
    if (outcome == Outcome::complete) {
        const http::HttpResponse &response = reader.response();
        if (response.status < 200 || response.status > 999 ||
            response.body.size() > options.maxBodyBytes)
            std::abort();
    }
    // Once decided, it stays decided.
    if (outcome != Outcome::needMore && reader.feed("HTTP/1.1 200 OK\r\n\r\n") != outcome)
        std::abort();
    return 0;
}

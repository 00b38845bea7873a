// The DNS reader takes every datagram that reaches port 5353 on the local network: any input
// must give a message or nothing, never a crash or a hang. What it gives can be written again
// (decoding is lossy for labels that are not UTF-8, so the copy need not read back the same).
#include <mdns/DnsMessage.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto message = mdns::parseDnsMessage(bytes);
    if (!message)
        return 0;
    for (const auto *section : {&message->answers, &message->authorities, &message->additionals})
        for (const mdns::DnsRecord &r : *section) {
            (void)r.ipv4Text();
            (void)r.txtText();
            (void)r.name.toString();
        }
    const QByteArray written = mdns::encodeDnsMessage(*message);
    if (written.size() < 12)
        std::abort();
    (void)mdns::parseDnsMessage(written);
    return 0;
}

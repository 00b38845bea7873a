#pragma once

#include <array>
#include <chrono>

namespace devices {

// Every time limit of a print job. Tests shrink them; the defaults are the product's.
struct IppTimings
{
    // Establishing the TCP connection to the printer.
    std::chrono::milliseconds connect{5000};
    // Having the request open: connected and, for https, the TLS handshake done.
    std::chrono::milliseconds open{5000};
    // Sending the request and receiving the response head.
    std::chrono::milliseconds responseHead{30000};
    // Reading the whole response body once the head is in.
    std::chrono::milliseconds responseBody{30000};
    // Waits before the second and the third attempt of a job whose printer did not answer
    // (a sleeping printer often needs a moment to wake up).
    std::array<std::chrono::milliseconds, 2> retryWaits{std::chrono::milliseconds(2000),
                                                        std::chrono::milliseconds(4000)};

    static constexpr int kAttempts = 3;
};

} // namespace devices

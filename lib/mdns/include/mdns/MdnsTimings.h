#pragma once

#include <chrono>

namespace mdns {

// Time values of the querier. Tests shrink them; the defaults follow RFC 6762.
struct MdnsTimings
{
    // A question still unanswered is asked again after this, then after twice as long, and so
    // on within the lookup's window (the first copy of a multicast packet is often lost).
    std::chrono::milliseconds firstRepeat{1000};
    std::chrono::milliseconds maxRepeat{60000};
    // A record announced with the cache-flush bit replaces the ones of its name and type that
    // arrived longer ago than this.
    std::chrono::milliseconds cacheFlushGrace{1000};
};

} // namespace mdns

#pragma once

#include <chrono>

namespace workspace {

// The waits of the cashbook's spreadsheet work. Tests shrink them.
struct CashbookTimings
{
    // Before the one retry of a read whose answer was lost.
    std::chrono::milliseconds lostResponseRetryDelay{2000};
    // Between the reads that wait for freshly written cells.
    std::chrono::milliseconds rangeDataPollInterval{1500};
    int rangeDataReads = 8;
};

} // namespace workspace

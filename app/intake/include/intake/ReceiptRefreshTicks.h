#pragma once

// Counters bumped whenever a receipt is saved or deleted, so that views of the saved receipts
// (the home's count strip among them) rebuild. The review screens bump them; they carry no data.

#include <state/Providers.h>

namespace intake {

struct ReceiptRefreshTicks
{
    int saved = 0;
    int deleted = 0;
    int edited = 0;
    int skipped = 0; // "Skip this receipt"
    bool operator==(const ReceiptRefreshTicks &) const = default;
};

extern const state::StateProvider<ReceiptRefreshTicks> receiptRefreshTicksProvider;

} // namespace intake

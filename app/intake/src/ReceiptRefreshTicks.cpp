/*
 * Holds the shared receipt refresh ticks, starting from a default-constructed value.
 */
#include "intake/ReceiptRefreshTicks.h"

namespace intake {

const state::StateProvider<ReceiptRefreshTicks> receiptRefreshTicksProvider(
    [](state::Ref &) { return ReceiptRefreshTicks{}; }, QStringLiteral("receiptRefreshTicks"));

} // namespace intake

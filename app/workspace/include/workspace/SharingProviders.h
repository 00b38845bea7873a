#pragma once

// Whether the workspace's "Processed Receipts" folder can be read by anyone with its link.

#include <state/Providers.h>

#include <QString>

namespace workspace {

inline const QString kProcessedReceiptsFolder = QStringLiteral("Processed Receipts");

// False without a workspace or without a "Processed Receipts" folder id; otherwise the folder's
// isSharedWithAnyone. Invalidated after every sharing change so the switch shows Drive's state.
extern const state::FutureProvider<bool> processedReceiptsSharedProvider;

} // namespace workspace

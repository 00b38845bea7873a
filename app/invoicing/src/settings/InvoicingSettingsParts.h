#pragma once

// What the invoicing settings page's files share: field keys, the log line and the current
// workspace and region.

#include <shell/DiagnosticsLog.h>
#include <shell/RegionConfigProvider.h>
#include <state/Container.h>
#include <workspace/WorkspaceProviders.h>

#include <QString>

#include <optional>

namespace invoicing::settingsparts {

inline const QString kInvoiceLogosFolder = QStringLiteral("Invoice Logos");

// Field keys that are not their labels.
inline const QString kBusinessNumber = QStringLiteral("businessNumber");
inline const QString kPaymentLink = QStringLiteral("paymentLink");
inline const QString kCustomLabel = QStringLiteral("Custom label");

inline void log(const QString &line)
{
    shell::DiagnosticsLog::instance().append(QStringLiteral("Invoicing settings: ") + line);
}

inline std::optional<workspace::AppWorkspace> currentWorkspace(state::ProviderContainer &c)
{
    return c.read(workspace::workspaceProvider).settledValue().value_or(std::nullopt);
}

inline std::optional<shell::RegionConfig> currentRegion(state::ProviderContainer &c)
{
    return c.read(shell::regionConfigProvider).valueOrNone().value_or(std::nullopt);
}

} // namespace invoicing::settingsparts

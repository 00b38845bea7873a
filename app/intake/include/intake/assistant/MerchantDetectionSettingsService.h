#pragma once

// Loads and writes the merchant detection settings in the "MerchantDetectionSettings" tab of the
// workspace's Reference Lists spreadsheet, over the app's spreadsheet gateway (live or demo).
// Gateway failures are not caught: they reach the caller.

#include "intake/assistant/MerchantDetectionSettings.h"

#include <workspace/SpreadsheetGateway.h>

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>

namespace intake {

class MerchantDetectionSettingsService
{
public:
    explicit MerchantDetectionSettingsService(std::shared_ptr<workspace::SpreadsheetGateway> sheets)
        : m_sheets(std::move(sheets))
    {
    }

    // Makes sure the tab exists with its header; a new tab gets the default settings.
    QCoro::Task<void> ensureTab(QString spreadsheetId);

    // Fifty stop-word rows from A2 (the list cut to fifty, then empty cells), then C2:D3: two
    // writes, stop words first. Every cell is written as text, so a stop word reads back as
    // typed.
    QCoro::Task<void> writeTab(QString spreadsheetId, MerchantDetectionSettings settings);

    // ensureTab, then the settings of A2:D51.
    QCoro::Task<MerchantDetectionSettings> load(QString spreadsheetId);

private:
    std::shared_ptr<workspace::SpreadsheetGateway> m_sheets;
};

} // namespace intake

#pragma once

// The example workspace of the onboarding demo: a whole workspace set up by the real services
// over fresh in-memory stores, with the practice receipts written into its cashbook. Nothing
// reaches the user's Drive or Sheets.

#include "onboarding/DemoReceiptResult.h"

#include <shell/RegionConfig.h>
#include <workspace/AppWorkspace.h>
#include <workspace/cashbook/ReceiptEntry.h>
#include <workspace/demo/DemoGateways.h>

#include <QCoro/QCoroTask>
#include <QDate>
#include <QDateTime>
#include <QList>

#include <memory>

namespace onboarding {

struct ExampleWorkspace
{
    std::shared_ptr<workspace::DemoSpreadsheetStore> spreadsheetStore;
    std::shared_ptr<workspace::DemoDriveStore> driveStore;
    workspace::AppWorkspace workspace;
    shell::RegionConfig regionConfig;
    // The demo gateways over the two stores, for the screens that show the example.
    workspace::DemoGateways gateways;
};

inline const QString kExampleRootFolderId = QStringLiteral("onboarding-demo-folder");

// Financial years from July, "$", tax included at 10 %.
shell::RegionConfig exampleRegionConfig();
// 1 July of the financial year (from July) that holds `today`.
QDate exampleEarliestDate(QDate today);
// One practice receipt as a cashbook entry; a date before `earliest` is raised to it.
workspace::ReceiptEntry exampleEntry(const DemoReceiptResult &receipt, QDate earliest,
                                     QDateTime now);

// Sets up the workspace and appends the receipts one after another, in order. Fails with
// whatever the set-up or an append raises; the stores are dropped then.
QCoro::Task<ExampleWorkspace> buildExampleWorkspace(QList<DemoReceiptResult> receipts,
                                                    QDate today = QDate::currentDate());

} // namespace onboarding

#pragma once

// A workspace for the receipt operations, over the demo gateways or over the live gateways
// talking to the fake Google server: the receipt folders, the Reference Lists spreadsheet with
// its categories and the cashbook with its Invoices tab.

#include <shell/RegionConfig.h>
#include <workspace/AppWorkspace.h>
#include <workspace/DriveGateway.h>
#include <workspace/SpreadsheetGateway.h>
#include <workspace/cashbook/CashbookService.h>
#include <workspace/cashbook/ReceiptEntry.h>
#include <workspace/demo/DemoDriveStore.h>

#include <QString>

#include <memory>

namespace receiptops {

class Rig
{
public:
    virtual ~Rig() = default;
    virtual const char *name() const = 0;
    // The demo Drive's store (none for the live rig), for gateways of a test's own over it.
    virtual std::shared_ptr<workspace::DemoDriveStore> demoDriveStore() const { return {}; }
    std::shared_ptr<workspace::DriveGateway> drive;
    std::shared_ptr<workspace::SpreadsheetGateway> sheets;
    workspace::AppWorkspace workspace;
    std::shared_ptr<workspace::CashbookService> cashbook;

    // A file uploaded into the folder of that name; its id.
    QString addFile(const QString &folder, const QString &name,
                    const QString &mimeType = QStringLiteral("image/jpeg"));
    // The names of the files directly in the folder (by id), sorted.
    QStringList namesIn(const QString &folderId);
    void append(const workspace::ReceiptEntry &entry);
    QList<workspace::ReceiptEntry> entriesOf(const QString &tab);
    QString folder(const QString &name) const { return workspace.subfolderIds.value(name); }

protected:
    // Folders, spreadsheets and the cashbook service; rootParent is where the project folder
    // is made.
    void setUp(const QString &rootParent);
};

// Financial year from July, tax named GST, day-month-year.
shell::RegionConfig julyConfig();

std::unique_ptr<Rig> makeDemoRig();
std::unique_ptr<Rig> makeLiveRig();

// A plain expense of the given fields.
workspace::ReceiptEntry entryOf(const QString &rowId, QDate date, const QString &merchant,
                                double amount);

} // namespace receiptops

/*
 * Builds a complete example workspace by running WorkspaceService and CashbookService over demo
 * gateways, so the example is written through those services and not put together by hand. Set-up
 * comes first, because the entries need the spreadsheet ids it returns; each receipt is then
 * converted and appended. The result carries the stores, gateways, workspace and region settings.
 */
#include "onboarding/ExampleWorkspace.h"

#include "onboarding/ExampleSpreadsheet.h"

#include <workspace/WorkspaceService.h>
#include <workspace/cashbook/CashbookService.h>
#include <workspace/demo/DemoActiveWorkspaceStore.h>
#include <workspace/demo/DemoUsedWorkspaceFolders.h>

#include <QUuid>

namespace onboarding {

namespace {
constexpr int kExampleYearStartMonth = 7;
// Must stay one of the names in exampleCategories, the list the example workspace is set up with.
const QString kCategoryOfUncategorisedExpense = QStringLiteral("Other");
} // namespace

// Fixed settings, independent of the wizard's answers. One copy of them serves the set-up, every
// appended entry and the returned result, which keeps the three in agreement.
shell::RegionConfig exampleRegionConfig()
{
    shell::RegionConfig config;
    config.businessName = QString();
    config.dateFormatPreference = shell::DateFormatPreference::dayMonthYear;
    config.financialYearStartMonth = kExampleYearStartMonth;
    config.currencySymbol = QStringLiteral("$");
    config.taxName = QStringLiteral("Tax");
    config.taxInclusive = true;
    config.defaultTaxRatePercent = 10.0;
    config.businessNumberLabel = QString();
    return config;
}

// Gives the first day of the financial year that contains today: in March that is 1 July of the
// previous year, and from 1 July on it is 1 July of the same year.
QDate exampleEarliestDate(QDate today)
{
    const int year = today.month() >= kExampleYearStartMonth ? today.year() : today.year() - 1;
    return QDate(year, kExampleYearStartMonth, 1);
}

workspace::ReceiptEntry exampleEntry(const DemoReceiptResult &receipt, QDate earliest,
                                     QDateTime now)
{
    workspace::ReceiptEntry entry;
    entry.rowId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // An older receipt is moved up to the first day of the current financial year: on 10 August,
    // one dated 28 June becomes 1 July. Later dates are left alone.
    entry.date = receipt.date < earliest ? earliest : receipt.date;
    entry.merchant = receipt.merchant;
    entry.amount = receipt.amount;
    const bool income = receipt.type == DemoReceiptType::income;
    entry.type = income ? shell::ReceiptType::income : shell::ReceiptType::expense;
    // Income gets no category. The fallback replaces a missing category, not one that is present
    // but empty.
    if (!income)
        entry.category = receipt.category.value_or(kCategoryOfUncategorisedExpense);
    // "milk, , bread" becomes the two items "milk" and "bread"; an empty text gives no items.
    for (const QString &piece : receipt.itemsText.split(QLatin1Char(','))) {
        const QString item = piece.trimmed();
        if (!item.isEmpty())
            entry.items.append(item);
    }
    entry.notes = receipt.notes;
    entry.createdAt = std::move(now);
    entry.taxAmount = receipt.taxAmount;
    entry.quantity = QString();
    return entry;
}

// The receipts are taken by value, so the coroutine owns them while it is suspended between
// appends. An exception from a service reaches whoever awaits the task.
QCoro::Task<ExampleWorkspace> buildExampleWorkspace(QList<DemoReceiptResult> receipts, QDate today)
{
    workspace::DemoGateways demo = workspace::DemoGateways::create();
    workspace::WorkspaceService service(demo.pair(),
                                        std::make_shared<workspace::DemoActiveWorkspaceStore>(),
                                        std::make_shared<workspace::DemoUsedWorkspaceFolders>());
    const shell::RegionConfig config = exampleRegionConfig();
    const workspace::BusinessPercentages noPercentages;
    const workspace::AppWorkspace made = co_await service.setUpWorkspace(
        kExampleRootFolderId, noPercentages, exampleCategories, config);

    workspace::CashbookService cashbook(
        *demo.spreadsheets,
        workspace::CashbookService::regionConfigReaderOver(demo.properties, demo.drive));
    const QDate earliest = exampleEarliestDate(today);
    for (const DemoReceiptResult &receipt : receipts) {
        workspace::ReceiptEntry entry =
            exampleEntry(receipt, earliest, QDateTime::currentDateTime());
        // Each append is awaited before the next begins, so entries are written in the order of
        // the receipts.
        co_await cashbook.appendEntry(std::move(entry), made.referenceListsSpreadsheetId, config,
                                      made.spreadsheetId);
    }

    ExampleWorkspace result;
    result.spreadsheetStore = demo.spreadsheetStore;
    result.driveStore = demo.driveStore;
    result.workspace = made;
    result.regionConfig = config;
    result.gateways = demo;
    co_return result;
}

} // namespace onboarding

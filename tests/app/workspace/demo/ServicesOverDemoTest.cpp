// The cashbook and business-use services run unchanged over the demo pair the providers yield.
#include "DemoTestSupport.h"

#include <workspace/WorkspaceProviders.h>
#include <workspace/cashbook/BusinessUseService.h>
#include <workspace/cashbook/CashbookService.h>
#include <workspace/demo/DemoGateways.h>

#include <shell/AppProviders.h>
#include <testsupport/RunTask.h>

#include <gtest/gtest.h>

using namespace workspace;
using testsupport::runTask;

namespace {

// A coroutine, because the reader that CashbookService takes is awaited. The config is a by-value
// parameter, so it lives in the coroutine's own frame.
QCoro::Task<std::optional<shell::RegionConfig>> fixedConfig(shell::RegionConfig config)
{
    co_return std::optional<shell::RegionConfig>(config);
}

TEST(ServicesOverDemoTest, CashbookAppendsAndReadsBackOverTheDemoPair)
{
    std::vector<state::Override> overrides;
    // With an empty live pair and demo mode switched on before the read, a gateway that passes the
    // check below comes from the demo pair.
    overrides.push_back(liveGatewaysProvider.overrideWithValue(GatewayPair{}));
    state::ProviderContainer container({}, std::move(overrides));
    state::setState(container, shell::demoModeProvider, true);
    const std::shared_ptr<SpreadsheetGateway> demoSheets =
        container.read(spreadsheetGatewayProvider);
    ASSERT_TRUE(demoSheets);
    SpreadsheetGateway &sheets = *demoSheets;

    const QString refs = runTask(sheets.createSpreadsheet({"Categories"}, "Reference Lists"));
    runTask(sheets.writeBlock(refs, 1, 1, "Categories",
                              grid({{"Category Name"}, {"Food"}, {"Fuel"}})));
    const QString book = runTask(sheets.createSpreadsheet({}, "Brindlecourt"));
    // The book is created without tab names, so the rename takes whatever tab is listed first;
    // second is the value that identifies it, and first its name.
    runTask(sheets.renameTabToInvoices(runTask(sheets.listTabs(book)).first().second, book));

    shell::RegionConfig config;
    config.financialYearStartMonth = 7;
    config.taxName = QStringLiteral("GST");
    CashbookService cashbook(sheets, [config](QString, QString) { return fixedConfig(config); });

    ReceiptEntry saved;
    saved.rowId = QStringLiteral("r1");
    // The first day of a year that starts in July, so the entry belongs to FY2024-25.
    saved.date = QDate(2024, 7, 1);
    saved.merchant = QStringLiteral("Hardware & Co");
    saved.amount = 30;
    saved.category = QStringLiteral("Food");
    saved.items = {"bread", "milk"};
    saved.notes = QStringLiteral("weekly shop");
    saved.quantity = QStringLiteral("2");
    saved.taxAmount = 1.5;
    // The 123 milliseconds and the splits, 25 + 5 = 30, have to survive the round trip, as the
    // whole entry is compared below.
    saved.createdAt = QDateTime::fromMSecsSinceEpoch(1720000000123);
    saved.categorySplits = {{"Food", 25}, {"Fuel", 5}};
    runTask(cashbook.appendEntry(saved, refs, config, book));

    QStringList tabs;
    for (const auto &tab : runTask(sheets.listTabs(book)))
        tabs.append(tab.first);
    // appendEntry added the tab of the year by itself.
    EXPECT_EQ(tabs, (QStringList{"FY2024-25", "Invoices"}));
    const auto entries = runTask(cashbook.readEntries("FY2024-25", refs, config, book));
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries.at(0), saved) << entries.at(0).toString().toStdString() << "\n"
                                     << saved.toString().toStdString();

    BusinessUseService businessUse(sheets);
    // Reference Lists was created with Categories alone, so the Business % tab has to be made
    // before the write.
    runTask(businessUse.ensureTab(refs));
    runTask(sheets.writeBlock(refs, 1, 2, "Business %", grid({{"Food", "75"}, {"Fuel", "20"}})));
    EXPECT_EQ(runTask(businessUse.readPercentages(refs)),
              (BusinessPercentages{{"Food", 75.0}, {"Fuel", 20.0}}));
}

} // namespace

// The reference-list writes a save makes (a merchant appended or inserted in its sorted place,
// its items, a unit's count) with each of their writes faulted in turn over the fake Google
// server, retried as the save's Retry does, and held against a clean run.

#include <fakegoogle/FaultSweep.h>
#include <http/SocketHttpTransport.h>
#include <shell/Errors.h>
#include <testsupport/RunTask.h>
#include <testsupport/TestPaths.h>
#include <workspace/ReferenceListsService.h>
#include <workspace/RestDriveGateway.h>
#include <workspace/RestSpreadsheetGateway.h>
#include <workspace/cashbook/BusinessUseService.h>
#include <workspace/cashbook/TextColumns.h>
#include <workspace/settings/DrivePropertyStore.h>
#include <workspace/settings/DriveSettings.h>

#include <gtest/gtest.h>

#include <functional>
#include <iostream>

using namespace workspace;
using testsupport::runTask;

namespace {

class ListsRun : public fakegoogle::SweptFlow
{
public:
    // The run's services, the spreadsheet, and how many of its parts are known to be done.
    using Step = std::function<QCoro::Task<void>(ListsRun &, QString, int &)>;
    ListsRun(Step step, bool lostCountsAsDone) : m_step(std::move(step)), m_lostIsDone(lostCountsAsDone) {}

    fakegoogle::FakeGoogleServer &fakeServer() override { return m_server; }

    void setUp() override
    {
        m_id = runTask(m_sheets->createSpreadsheet({"MerchantList", "Units"}, "Reference Lists"));
        runTask(m_sheets->writeBlock(m_id, 1, 1, "MerchantList",
                                     {textRow({"Merchant Name"}), textRow({"Acme Tools"}),
                                      textRow({"Zed Hardware", "bolts"})}));
        runTask(m_sheets->writeBlock(m_id, 1, 1, "Units",
                                     {textRow({"Unit", "Use Count"}), textRow({"box", "1"})}));
    }

    // The step, then the Retry the save offers until it goes through. A unit count whose answer
    // was lost most likely landed, and the save counts it as done (its next unit is counted on
    // the Retry).
    void act() override
    {
        for (int attempt = 0; attempt < 3; ++attempt) {
            try {
                runTask(m_step(*this, m_id, m_done));
                return;
            } catch (...) {
                if (m_lostIsDone && shell::isLostResponse(std::current_exception()))
                    ++m_done;
            }
        }
        ADD_FAILURE() << "the step failed three times";
    }

    QList<QStringList> merchants()
    {
        QList<QStringList> out;
        for (const CellRow &row : runTask(m_sheets->readRange("A2:Z", m_id, "MerchantList")))
            out.append(rowTexts(row));
        return out;
    }
    ReferenceListsService &lists() { return m_lists; }
    SpreadsheetGateway &sheets() { return *m_sheets; }
    DriveSettings settings() { return DriveSettings(m_properties, m_drive); }
    QString id() const { return m_id; }

private:
    Step m_step;
    bool m_lostIsDone;
    int m_done = 0;
    fakegoogle::FakeGoogleServer m_server{testsupport::apiDescriptionsDir()};
    std::shared_ptr<http::SocketHttpTransport> m_transport =
        std::make_shared<http::SocketHttpTransport>(std::chrono::seconds(10));
    std::shared_ptr<RestSpreadsheetGateway> m_sheets =
        std::make_shared<RestSpreadsheetGateway>(m_transport, m_server.rootUrl());
    std::shared_ptr<RestDriveGateway> m_drive =
        std::make_shared<RestDriveGateway>(m_transport, m_server.rootUrl());
    std::shared_ptr<DrivePropertyStore> m_properties =
        std::make_shared<DrivePropertyStore>(m_transport, m_server.rootUrl());
    ReferenceListsService m_lists{m_sheets};
    QString m_id;
};

QCoro::Task<void> insertMerchant(ListsRun &run, QString id, int &)
{
    const QString name = QStringLiteral("Corner Shop");
    const QStringList items{QStringLiteral("milk")};
    co_await run.lists().addMerchant(id, name);
    co_await run.lists().addMerchantItems(id, name, items);
}

QCoro::Task<void> appendMerchant(ListsRun &run, QString id, int &)
{
    const QString name = QStringLiteral("Zoo Supplies");
    const QStringList items{QStringLiteral("hay")};
    co_await run.lists().addMerchant(id, name);
    co_await run.lists().addMerchantItems(id, name, items);
}

QCoro::Task<void> addItems(ListsRun &run, QString id, int &)
{
    const QStringList items{QStringLiteral("nuts"), QStringLiteral("washers")};
    co_await run.lists().addMerchantItems(id, QStringLiteral("Zed Hardware"), items);
}

QCoro::Task<void> countUnits(ListsRun &run, QString id, int &done)
{
    const QStringList units{QStringLiteral("box"), QStringLiteral("bale")};
    for (; done < units.size(); ++done)
        co_await run.lists().countUnitUse(id, units.at(done));
}

// The Business % page saving two categories' shares, one of them new.
QCoro::Task<void> businessUse(ListsRun &run, QString id, int &)
{
    BusinessUseService shares(run.sheets());
    const QString fuel = QStringLiteral("Fuel");
    const QString phone = QStringLiteral("Phone");
    co_await shares.setPercentage(id, fuel, 50.0);
    co_await shares.setPercentage(id, phone, 25.0);
}

// The business name, tax and currency pages: the settings on the Reference Lists.
QCoro::Task<void> regionSettings(ListsRun &run, QString id, int &)
{
    shell::RegionConfig config;
    config.businessName = QStringLiteral("Corner Bakery");
    config.currencySymbol = QStringLiteral("$");
    config.taxName = QStringLiteral("GST");
    config.defaultTaxRatePercent = 10;
    DriveSettings settings = run.settings();
    co_await settings.writeRegionConfig(id, config);
}

struct SweepCase
{
    const char *flow;
    ListsRun::Step step;
    bool lostIsDone = false;
};

} // namespace

TEST(ReferenceListsSweep, EveryWriteSurvivesALostAnswerOrARefusal)
{
    const std::vector<SweepCase> cases = {
        {"merchant insert", insertMerchant},
        {"merchant append", appendMerchant},
        {"merchant items", addItems},
        // Each count is its own step of the save: a lost answer ends it as done.
        {"unit counts", countUnits, true},
        {"Business % save", businessUse},
        {"business name, tax and currency save", regionSettings},
    };
    for (const SweepCase &c : cases) {
        const fakegoogle::SweepResult result = fakegoogle::sweep(
            QString::fromUtf8(c.flow), [&c] { return std::make_unique<ListsRun>(c.step, c.lostIsDone); });
        std::cout << result.summary().toStdString() << std::endl;
        EXPECT_GT(result.writes, 0) << c.flow;
        EXPECT_EQ(result.differences, 0) << result.report.join('\n').toStdString();
    }
}

TEST(ReferenceListsSweep, AMerchantInsertWhoseAnswerWasLostLeavesNoBlankRowAfterTheRetry)
{
    ListsRun run(insertMerchant, false);
    run.setUp();
    fakegoogle::Fault lost;
    lost.method = "POST";
    lost.pathContains = QStringLiteral(":batchUpdate");
    lost.applyThenDrop = true;
    run.fakeServer().addFault(lost);
    EXPECT_ANY_THROW(runTask(run.lists().addMerchant(run.id(), QStringLiteral("Corner Shop"))));
    runTask(run.lists().addMerchant(run.id(), QStringLiteral("Corner Shop")));
    EXPECT_EQ(run.merchants(), (QList<QStringList>{{"Acme Tools"}, {"Corner Shop"},
                                                   {"Zed Hardware", "bolts"}}));
}

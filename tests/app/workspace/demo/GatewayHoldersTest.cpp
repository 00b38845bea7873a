/*
 * Checks how the holder switches between a live gateway pair, built by the callback it is given,
 * and a demo pair, either made on demand or handed in. Pointer comparisons tell which pair is
 * current, and folder ids tell whether a demo store is new. The last test covers the demo records,
 * which accept writes but give nothing back.
 */
#include <workspace/GatewayHolders.h>
#include <workspace/demo/DemoActiveWorkspaceStore.h>
#include <workspace/demo/DemoGateways.h>
#include <workspace/demo/DemoUsedWorkspaceFolders.h>

#include <testsupport/RunTask.h>

#include <gtest/gtest.h>

using namespace workspace;
using testsupport::runTask;

namespace {

// Stands in for the live pair: any gateway that is not a demo one will do here.
GatewayPair fakeLivePair()
{
    return DemoGateways::create().pair();
}

TEST(GatewayHoldersTest, DemoModeYieldsTheDemoPairAndDropsItWhenOff)
{
    int built = 0;
    int changes = 0;
    GatewayHolders holders([&] {
        ++built;
        return fakeLivePair();
    });
    holders.setOnChanged([&] { ++changes; });

    const GatewayPair live = holders.current();
    EXPECT_EQ(holders.drive(), live.drive);
    EXPECT_EQ(built, 1);

    holders.setDemoMode(true);
    const auto demoDrive = holders.drive();
    EXPECT_NE(demoDrive, live.drive);
    EXPECT_NE(holders.spreadsheets(), live.spreadsheets);
    runTask(demoDrive->findOrCreateFolder("Receipts", "root"));
    // Turning demo mode on twice keeps the same pair, so data from the current run survives.
    holders.setDemoMode(true);
    EXPECT_EQ(holders.drive(), demoDrive);

    holders.setDemoMode(false);
    EXPECT_EQ(holders.drive(), live.drive);
    // The live pair is kept during demo mode and not built again.
    EXPECT_EQ(built, 1);
    holders.setDemoMode(true);
    // A new demo run starts from empty stores.
    EXPECT_EQ(runTask(holders.drive()->findOrCreateFolder("Receipts", "root")), "demo-folder-0");
    EXPECT_EQ(runTask(holders.drive()->countFilesInFolder("root")), 0);
    // On, off and on again make three; the repeated call is not reported.
    EXPECT_EQ(changes, 3);
}

TEST(GatewayHoldersTest, AGivenDemoPairIsTheOneYielded)
{
    GatewayHolders holders(fakeLivePair);
    const DemoGateways demo = DemoGateways::create();
    // Written straight to the store, so finding it through the holder shows that the given pair is
    // used with its data.
    demo.driveStore->findOrCreateFolder("Receipts", "onboarding-demo-folder");
    holders.useDemoPair(demo.pair());
    EXPECT_TRUE(holders.demoMode());
    EXPECT_EQ(holders.drive(), demo.drive);
    EXPECT_EQ(runTask(holders.drive()->findFolder("Receipts", "onboarding-demo-folder")),
              QString("demo-folder-0"));
}

TEST(GatewayHoldersTest, DemoRecordsOfTheActiveProjectKeepNothing)
{
    DemoActiveWorkspaceStore active;
    runTask(active.write("uid", "folder"));
    EXPECT_FALSE(runTask(active.readRootFolderId("uid")).has_value());
    runTask(active.clear("uid"));

    DemoUsedWorkspaceFolders used;
    runTask(used.add("uid", "folder"));
    EXPECT_TRUE(runTask(used.read("uid")).isEmpty());
}

} // namespace

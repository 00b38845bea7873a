// Finish over the fake Google server with every write of it faulted in turn (applied and its
// answer dropped; refused): after Finish's own retries and the user's Finish again, Drive and
// Sheets hold exactly what one clean Finish leaves.

#include "WizardFixture.h"

#include <fakegoogle/FaultSweep.h>

#include <iostream>

using namespace wizardtest;

namespace {

// One wizard, on its review step; the sweep presses Finish.
class FinishRun : public WizardFixture, public fakegoogle::SweptFlow
{
public:
    explicit FinishRun(bool resume) : m_resume(resume) {}
    ~FinishRun() override { TearDown(); }
    void TestBody() override {}

    fakegoogle::FakeGoogleServer &fakeServer() override { return server; }

    void setUp() override
    {
        WizardFixture::SetUp();
        if (m_resume) {
            // "Oak" lost its settings: the wizard resumes it.
            for (const QString &key : workspace::DriveSettings::regionConfigProperties({}).keys())
                server.drive().file(referenceLists)->appProperties.remove(key);
            open(false, false, ws);
            ASSERT_TRUE(testsupport::waitUntil([&] { return state->applySharingChoice; }));
            state->businessName = QStringLiteral("Oak Again");
        } else {
            const QString folder = emptyFolder(QStringLiteral("Fresh"));
            open(false, false);
            skipDemo();
            pick(folder, QStringLiteral("Fresh"));
            state->businessName = QStringLiteral("Fresh Bakery");
            state->columns = {"Merchant", "Items", "Fuel", "Travel", "Income", "Quantity", "Notes"};
            state->businessUsePercent = {{"Fuel", 50}};
            state->taxName = QStringLiteral("GST");
            state->taxRatePercent = 10;
        }
        state->setShareWithAccountant(true);
        ASSERT_TRUE(onReview());
    }

    // Finish; after "Setup failed", OK and Finish again. Then the program loads the project
    // it recorded, as home does next (its error screen offers Retry).
    void act() override
    {
        bool finished = false;
        for (int attempt = 0; attempt < 3 && !finished; ++attempt) {
            ASSERT_TRUE(pressFinish());
            finished = !state->setupError;
            if (!finished)
                press(QStringLiteral("OK"));
        }
        ASSERT_TRUE(finished) << "Finish failed three times";
        std::optional<workspace::AppWorkspace> loaded;
        for (int attempt = 0; attempt < 2 && !loaded; ++attempt) {
            try {
                loaded = testsupport::runTask(workspaceService->loadWorkspace(QStringLiteral("u1")));
            } catch (...) {
            }
        }
        ASSERT_TRUE(loaded) << "the project does not load";
        // A sharing choice Finish could not apply is logged and left to Settings, where the
        // user turns it on.
        if (logLines.join('\n').contains("could not apply the accountant-sharing choice"))
            testsupport::runTask(drive->shareWithAnyoneAsReader(
                loaded->subfolderIds.value(QStringLiteral("Processed Receipts"))));
    }

private:
    bool m_resume;
};

void expectClean(const fakegoogle::SweepResult &result)
{
    std::cout << result.summary().toStdString() << std::endl;
    EXPECT_GT(result.writes, 0);
    EXPECT_EQ(result.differences, 0) << result.report.join('\n').toStdString();
}

} // namespace

TEST(FinishSweep, ANewProject)
{
    expectClean(fakegoogle::sweep(QStringLiteral("wizard Finish, new project"),
                                  [] { return std::make_unique<FinishRun>(false); }));
}

TEST(FinishSweep, AResumedProject)
{
    expectClean(fakegoogle::sweep(QStringLiteral("wizard Finish, resume"),
                                  [] { return std::make_unique<FinishRun>(true); }));
}

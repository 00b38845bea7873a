#pragma once

// The set-up wizard over the live gateways against the fake Google server (the share fixture's
// project "Oak" is there), with the real dialogs, a recorded log and pages pushed as windows.

#include "MemoryActiveWorkspaceStore.h"
#include "ShareFixture.h"

#include <onboarding/OnboardingScreen.h>
#include <onboarding/ScrollEdgeArrows.h>
#include <shell/DiagnosticsReportingSetting.h>
#include <workspace/WorkspaceService.h>

#include <QCoro/QCoroTimer>
#include <QProgressBar>
#include <QScrollBar>
#include <QTest>

namespace wizardtest {

using onboarding::OnboardingMode;
using onboarding::OnboardingPage;
using onboarding::OnboardingScreen;
using onboarding::OnboardingServices;
using onboarding::OnboardingState;

class WizardFixture : public sharetest::ShareFixture
{
protected:
    QStringList logLines;
    std::optional<QString> uid = QStringLiteral("u1");
    bool linkShared = false;
    std::unique_ptr<shell::DiagnosticsReportingSetting> reporting =
        std::make_unique<shell::DiagnosticsReportingSetting>();
    QPointer<QWidget> pushed;
    bool pageClosed = false;
    bool wizardClosed = false;
    QPointer<OnboardingScreen> screen;
    std::shared_ptr<OnboardingState> state;
    // What Finish writes to besides Drive and Sheets, and what it asks to be read again.
    std::shared_ptr<MemoryActiveWorkspaceStore> active =
        std::make_shared<MemoryActiveWorkspaceStore>();
    std::shared_ptr<workspace::WorkspaceService> workspaceService =
        std::make_shared<workspace::WorkspaceService>(
            workspace::GatewayPair{drive, sheets, properties}, active, used);
    onboarding::OnboardingTimings timings;
    int settingsRefreshes = 0;
    int workspaceRefreshes = 0;
    int sharingRefreshes = 0;
    std::function<void()> onWorkspaceRefresh;

    void TearDown() override
    {
        delete screen.data();
        // Let work the screen started end before the fakes go.
        QTest::qWait(50);
        ShareFixture::TearDown();
    }

    OnboardingServices services()
    {
        OnboardingServices s;
        s.drive = drive;
        s.sheets = sheets;
        s.properties = properties;
        s.usedFolders = used;
        s.userId = [this] { return uid; };
        s.linkSharing = [this]() -> QCoro::Task<bool> {
            const bool value = co_await drive->isSharedWithAnyone(processed);
            co_return value;
        };
        s.reporting = reporting.get();
        s.regionCode = QStringLiteral("AU");
        s.log = [this](const QString &line) { logLines.append(line); };
        s.workspaceService = workspaceService;
        s.activeWorkspace = active;
        s.refreshSettings = [this] { ++settingsRefreshes; };
        s.refreshWorkspace = [this] {
            ++workspaceRefreshes;
            if (onWorkspaceRefresh)
                onWorkspaceRefresh();
        };
        // The workspace as the program loads it after Finish: from the account's record.
        s.loadedWorkspace = [this]() -> QCoro::Task<std::optional<workspace::AppWorkspace>> {
            const std::optional<workspace::AppWorkspace> loaded =
                co_await workspaceService->loadWorkspace(uid.value_or(QString()));
            co_return loaded;
        };
        s.refreshLinkSharing = [this] { ++sharingRefreshes; };
        s.timings = timings;
        return s;
    }

    onboarding::OnboardingNavigation navigation(bool withClose)
    {
        onboarding::OnboardingNavigation n;
        n.push = [this](QWidget *page) -> QCoro::Task<void> {
            pageClosed = false;
            pushed = page;
            page->setParent(window.get(), Qt::Window);
            page->show();
            while (!pageClosed)
                co_await QCoro::sleepFor(std::chrono::milliseconds(5));
            delete page;
        };
        n.pop = [this] { pageClosed = true; };
        if (withClose)
            n.close = [this] { wizardClosed = true; };
        return n;
    }

    OnboardingScreen *open(bool fromSettings, bool creating,
                           std::optional<workspace::AppWorkspace> current = std::nullopt)
    {
        screen = new OnboardingScreen(services(), navigation(fromSettings), fromSettings, creating,
                                      current, window.get());
        screen->setGeometry(0, 0, 900, 700);
        screen->show();
        state = screen->state();
        return screen;
    }

    // Skips the demo offer.
    void skipDemo()
    {
        ASSERT_EQ(state->mode, OnboardingMode::asking);
        auto *skip = screen->findChild<QPushButton *>(QStringLiteral("demoSkip"));
        ASSERT_TRUE(skip);
        skip->click();
        ASSERT_EQ(state->mode, OnboardingMode::done);
    }

    bool waitReady()
    {
        return testsupport::waitUntil([&] { return state->stepReady; });
    }
    // Scrolls the step's page to its end (a page that fits is ready by itself).
    bool reachEnd()
    {
        // Wait until the frame has looked at the laid-out page: ready, or an arrow to scroll.
        testsupport::waitUntil([&] {
            return state->stepReady || (screen->stepFrame() && screen->stepFrame()->showDown());
        });
        if (!state->stepReady && screen->stepFrame()) {
            QScrollBar *bar = screen->stepFrame()->controller();
            bar->setValue(bar->maximum());
        }
        return waitReady();
    }
    // Jumps to the last step and scrolls it to its end.
    bool onReview()
    {
        state->stepIndex = state->stepCount() - 1;
        state->stepReady = false;
        screen->redraw();
        return reachEnd();
    }
    // Presses Finish and waits until its run has ended.
    bool pressFinish()
    {
        if (!nextEnabled() || screen->nextButton()->text() != QLatin1String("Finish"))
            return false;
        screen->nextButton()->click();
        return testsupport::waitUntil([&] { return !state->busy; });
    }
    QString title() const { return screen->title()->text(); }
    bool nextEnabled() const { return screen->nextButton()->isEnabled(); }
    QStringList stepTitles() const
    {
        QStringList titles;
        for (OnboardingPage p : state->steps())
            titles.append(onboarding::pageTitle(p));
        return titles;
    }
    workspace::ProjectFolderPicker *picker() const
    {
        return screen->findChild<workspace::ProjectFolderPicker *>();
    }

    // An empty folder in My Drive.
    QString emptyFolder(const QString &name)
    {
        return server.drive().addFolder(name, server.drive().rootFolderId());
    }
    // Picks the folder on the folder step and waits for its examination to end.
    void pick(const QString &id, const QString &name)
    {
        workspace::ProjectFolderPicker *p = picker();
        ASSERT_TRUE(p);
        QPointer<workspace::ProjectFolderPicker> guard(p);
        auto task = p->choose(workspace::PickedFolder{id, name});
        testsupport::runTask(std::move(task));
    }
    // Starts a pick that will show a dialog; run the returned task once it is answered.
    QCoro::Task<void> startPick(const QString &id, const QString &name)
    {
        return picker()->choose(workspace::PickedFolder{id, name});
    }
};

} // namespace wizardtest

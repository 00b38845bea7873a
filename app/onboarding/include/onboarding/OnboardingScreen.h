#pragma once

// The set-up wizard ("/onboarding", and Settings' "Switch project?" and "Create a new project?").
// It first offers the demo (first run without a workspace), then shows the steps in a frame: the
// step's title, a progress bar, the "Setup" error panel of the last failed Finish, the page in
// a scroll frame that must be scrolled to its end, and Back with Next (Finish on the last step).
//
// The pages are built from a table (pageBuilders), one builder per page of the full step list,
// so a page lands by replacing its builder there.

#include "onboarding/OnboardingState.h"

#include <home/HomeDestinations.h>

#include <QCoro/QCoroTask>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace state {
class ProviderContainer;
}

namespace onboarding {

class ScrollEdgeArrows;
class OnboardingScreen;

// How the wizard shows pages over itself (the folder browser) and leaves (opened from Settings).
struct OnboardingNavigation
{
    // Shows the page over the wizard; completes once it has been closed.
    std::function<QCoro::Task<void>(QWidget *page)> push;
    // Closes the top page.
    std::function<void()> pop;
    // Leaves the wizard; empty on first run (the router moves on by itself).
    std::function<void()> close;
};

using PageBuilder = QWidget *(*)(OnboardingScreen &screen);
// The page builders in page order; a page without its own builder yet is a marked placeholder.
const std::array<PageBuilder, kOnboardingPageCount> &pageBuilders();

class OnboardingScreen : public QWidget
{
    Q_OBJECT
public:
    // `workspace` is the workspace provider's current value (read without waiting).
    OnboardingScreen(OnboardingServices services, OnboardingNavigation navigation,
                     bool openedFromSettings, bool creatingNewProject,
                     std::optional<workspace::AppWorkspace> workspace,
                     QWidget *parent = nullptr);
    ~OnboardingScreen() override;

    const std::shared_ptr<OnboardingState> &state() const { return m_state; }
    const OnboardingNavigation &navigation() const { return m_navigation; }

    // The parts, for tests and pictures.
    QLabel *title() const { return m_title; }
    QProgressBar *progress() const { return m_progress; }
    QPushButton *nextButton() const { return m_next; }
    QPushButton *backButton() const { return m_back; }
    ScrollEdgeArrows *stepFrame() const { return m_frame; }
    QWidget *currentPageWidget() const { return m_page; }

    // Re-evaluates the buttons (a page's report changed what Next depends on).
    void refreshButtons();
    // Redraws from the state: the phase's page, the step's page when the step changed, the
    // frame's parts.
    void redraw();

private:
    void buildBody();
    void buildStepFrame();
    void pressNext();

    std::shared_ptr<OnboardingState> m_state;
    OnboardingNavigation m_navigation;
    QVBoxLayout *m_column;
    QWidget *m_body = nullptr;
    std::optional<OnboardingMode> m_bodyMode;
    QLabel *m_title = nullptr;
    QToolButton *m_close = nullptr;
    QProgressBar *m_progress = nullptr;
    QWidget *m_errorArea = nullptr;
    QVBoxLayout *m_pageArea = nullptr;
    ScrollEdgeArrows *m_frame = nullptr;
    QWidget *m_page = nullptr;
    std::optional<std::pair<int, OnboardingPage>> m_pageKey;
    QPushButton *m_back = nullptr;
    QPushButton *m_next = nullptr;
    QWidget *m_nextSpinner = nullptr;
    bool m_redrawing = false;
};

// The wizard over the app-wide providers (the workspace's current value, the gateways, the
// account, the reporting setting).
OnboardingScreen *buildOnboardingScreen(state::ProviderContainer &container,
                                        OnboardingNavigation navigation, bool openedFromSettings,
                                        bool creatingNewProject);

// The wizard as Settings opens it (registered with home::setProjectWizardBuilder): never the
// demo, never a resume of the current project; the folder browser goes over it on the router's
// stack and its Back returns to Settings.
QWidget *settingsWizardPage(const home::HomeContext &context, home::PageClose close,
                            bool creatingNewProject);

// The demo offer, alone (the first phase of the wizard; also for pictures).
QWidget *buildDemoOffer(std::function<void()> yes, std::function<void()> skip,
                        QWidget *parent = nullptr);

} // namespace onboarding

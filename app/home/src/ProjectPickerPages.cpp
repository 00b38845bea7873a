#include "ProjectPickerPages.h"

#include <onboarding/OnboardingScreen.h>

namespace home {

namespace {

// The wizard opened from Settings: never the demo, never a resume of the current project; its
// folder browser goes over it on the router's stack, and Back returns to Settings.
QWidget *wizardPage(const HomeContext &context, PageClose close, bool creatingNewProject)
{
    HomeContext c = context;
    onboarding::OnboardingNavigation navigation;
    navigation.push = [c](QWidget *page) -> QCoro::Task<void> { co_await c.push(page); };
    navigation.pop = [c] { c.pop(); };
    navigation.close = std::move(close);
    return onboarding::buildOnboardingScreen(*context.container, std::move(navigation), true,
                                             creatingNewProject);
}

} // namespace

QWidget *switchProjectPickerPage(const HomeContext &context, PageClose close)
{
    return wizardPage(context, std::move(close), false);
}

QWidget *createProjectPickerPage(const HomeContext &context, PageClose close)
{
    return wizardPage(context, std::move(close), true);
}

} // namespace home

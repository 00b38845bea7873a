/*
 * Builds both project pages through one registered builder, with a flag telling creation from
 * switching; the builder must be set before either page is requested.
 */
#include "ProjectPickerPages.h"

#include <stdexcept>

namespace home {

namespace {

ProjectWizardBuilder g_wizard = nullptr;

QWidget *wizardPage(const HomeContext &context, PageClose close, bool creatingNewProject)
{
    // Without this test a null function pointer would be called, which is undefined behaviour.
    if (!g_wizard)
        throw std::logic_error("the project set-up wizard is not registered");
    return g_wizard(context, std::move(close), creatingNewProject);
}

} // namespace

void setProjectWizardBuilder(ProjectWizardBuilder builder)
{
    g_wizard = builder;
}

QWidget *switchProjectPickerPage(const HomeContext &context, PageClose close)
{
    return wizardPage(context, std::move(close), false);
}

QWidget *createProjectPickerPage(const HomeContext &context, PageClose close)
{
    return wizardPage(context, std::move(close), true);
}

} // namespace home

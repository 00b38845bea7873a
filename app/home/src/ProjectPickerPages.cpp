/*
 * Builds the switch and create project pages with a wizard builder registered at run time, and
 * with a placeholder page as long as none is set.
 */
#include "ProjectPickerPages.h"

namespace home {

namespace {

ProjectWizardBuilder g_wizard = nullptr;

QWidget *wizardPage(const HomeContext &context, PageClose close, bool creatingNewProject,
                    const QString &title)
{
    if (!g_wizard)
        return buildPlaceholderPage(title, std::move(close));
    return g_wizard(context, std::move(close), creatingNewProject);
}

} // namespace

// Takes effect for pages built after the call; null brings the placeholder back.
void setProjectWizardBuilder(ProjectWizardBuilder builder)
{
    g_wizard = builder;
}

QWidget *switchProjectPickerPage(const HomeContext &context, PageClose close)
{
    return wizardPage(context, std::move(close), false,
                      QStringLiteral("Switch to Existing Project"));
}

QWidget *createProjectPickerPage(const HomeContext &context, PageClose close)
{
    return wizardPage(context, std::move(close), true, QStringLiteral("Create New Project"));
}

} // namespace home

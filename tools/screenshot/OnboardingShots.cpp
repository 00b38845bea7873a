// The set-up wizard: the demo offer, the folder step in set-up and switch mode, the folder
// step's two warnings, the currency list of "Currency & date format" and the "Setup" error
// panel. The wizards run over no services (nothing is asked of Drive).

#include "Gallery.h"

#include <onboarding/CurrencyAndDateFormatStep.h>
#include <shell/widgets/CurrencySearchField.h>
#include <onboarding/OnboardingScreen.h>
#include <shell/Errors.h>
#include <shell/widgets/Dialogs.h>
#include <workspace/picker/ProjectFolderPicker.h>

#include <QHBoxLayout>
#include <QLineEdit>

namespace screenshot {

namespace {

onboarding::OnboardingScreen *wizard(bool fromSettings, bool creating, QSize size)
{
    onboarding::OnboardingServices services;
    services.regionCode = QStringLiteral("AU");
    onboarding::OnboardingNavigation navigation;
    if (fromSettings)
        navigation.close = [] {};
    auto *screen = new onboarding::OnboardingScreen(std::move(services), std::move(navigation),
                                                    fromSettings, creating, std::nullopt);
    screen->setFixedSize(size);
    return screen;
}

QWidget *side(QSize size, std::initializer_list<QWidget *> parts)
{
    auto *w = new QWidget;
    w->setAutoFillBackground(true);
    w->setFixedSize(size);
    auto *r = new QHBoxLayout(w);
    r->setContentsMargins(16, 16, 16, 16);
    r->setSpacing(16);
    for (QWidget *part : parts) {
        part->setWindowFlags(Qt::Widget);
        r->addWidget(part, 0, Qt::AlignTop);
    }
    return w;
}

QWidget *demoOffer()
{
    return wizard(false, false, QSize(760, 620));
}

QWidget *folderSteps()
{
    onboarding::OnboardingScreen *setUp = wizard(false, false, QSize(560, 520));
    setUp->state()->setMode(onboarding::OnboardingMode::done);
    onboarding::OnboardingScreen *switching = wizard(true, false, QSize(560, 520));
    if (auto *picker = switching->findChild<workspace::ProjectFolderPicker *>())
        picker->showKnownProjects({{QStringLiteral("a"), QStringLiteral("Hollow Oak Joinery")},
                                   {QStringLiteral("b"), QStringLiteral("Weekend Market Stall")}});
    return side(QSize(1170, 552), {setUp, switching});
}

QWidget *warnings()
{
    return side(QSize(1080, 300),
                {shell::buildConfirmDialog(nullptr, onboarding::usedFolderWarning(
                                                        QStringLiteral("Oak Books"))),
                 shell::buildConfirmDialog(nullptr, onboarding::projectExistsWarning(
                                                        QStringLiteral("Oak Books")))});
}

QWidget *currencyList()
{
    auto *holder = new QWidget;
    holder->setAutoFillBackground(true);
    holder->setFixedSize(720, 760);
    auto *step = new onboarding::CurrencyAndDateFormatStep(
        QStringLiteral("Hollow Oak Joinery"), QStringLiteral("A$"),
        shell::DateFormatPreference::dayMonthYear, 7, {}, holder);
    step->setGeometry(0, 0, 720, 760);
    step->show();
    step->layout()->activate();
    step->currencyField()->layout()->activate();
    // The list as it opens while "peso" is typed.
    step->currencyField()->setQuery(QStringLiteral("peso"));
    // Beside it the whole page as it opens.
    auto *plain = new onboarding::CurrencyAndDateFormatStep(
        QString(), QStringLiteral("A$"), shell::DateFormatPreference::dayMonthYear, 1, {});
    plain->setFixedSize(720, 760);
    plain->setAutoFillBackground(true);
    return side(QSize(1490, 800), {holder, plain});
}

QWidget *errorPanel()
{
    onboarding::OnboardingScreen *screen = wizard(true, true, QSize(760, 560));
    const std::shared_ptr<onboarding::OnboardingState> &state = screen->state();
    state->setupError = std::make_exception_ptr(shell::TimeoutError(
        QStringLiteral("Setting up your Drive folder and spreadsheet took too long — check your "
                       "connection and try again."),
        std::chrono::seconds(180)));
    state->setupErrorStack = QStringLiteral("#0 OnboardingState::finish");
    screen->redraw();
    return screen;
}

} // namespace

std::vector<Shot> onboardingShots()
{
    return {
        {QStringLiteral("wizard-demo"), QStringLiteral("set-up wizard: the demo offer"), demoOffer},
        {QStringLiteral("wizard-folder"),
         QStringLiteral("set-up wizard: the folder step in set-up and switch mode"), folderSteps},
        {QStringLiteral("wizard-warnings"),
         QStringLiteral("set-up wizard: the used-folder and project-exists warnings"), warnings},
        {QStringLiteral("wizard-currency"),
         QStringLiteral("set-up wizard: Currency & date format with the currency list open"),
         currencyList},
        {QStringLiteral("wizard-error"), QStringLiteral("set-up wizard: the Setup error panel"),
         errorPanel},
    };
}

} // namespace screenshot

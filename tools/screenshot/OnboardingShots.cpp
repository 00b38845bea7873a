// The set-up wizard: the demo offer, the folder step in set-up and switch mode, the folder
// step's two warnings, the currency list of "Currency & date format" and the "Setup" error
// panel, the columns, Business % and tax pages, the review page (top and end), its example
// cashbook on a month, Finish's progress and "Setup failed". The wizards run over no services
// (nothing is asked of Drive).

#include "Gallery.h"

#include <onboarding/CurrencyAndDateFormatStep.h>
#include <onboarding/RegionDefaults.h>
#include <onboarding/ReviewStep.h>
#include <onboarding/ScrollEdgeArrows.h>
#include <onboarding/SetupFinish.h>
#include <onboarding/SetupAnswerSteps.h>
#include <shell/widgets/CurrencySearchField.h>
#include <onboarding/OnboardingScreen.h>
#include <shell/Errors.h>
#include <shell/widgets/BlockingProgressDialog.h>
#include <shell/widgets/Dialogs.h>
#include <workspace/picker/ProjectFolderPicker.h>

#include <QHBoxLayout>
#include <QLineEdit>
#include <QScrollBar>
#include <QTimer>

namespace screenshot {

namespace {

// Makes a wizard whose services hold nothing but the region code, so the pages below fill in the
// rest through the wizard's state. The caller gets an unparented screen of fixed size.
onboarding::OnboardingScreen *wizard(bool fromSettings, bool creating, QSize size)
{
    onboarding::OnboardingServices services;
    services.regionCode = QStringLiteral("AU");
    onboarding::OnboardingNavigation navigation;
    // Only a wizard opened from settings gets a close callback. It does nothing, as a picture has
    // nothing to close.
    if (fromSettings)
        navigation.close = [] {};
    auto *screen = new onboarding::OnboardingScreen(std::move(services), std::move(navigation),
                                                    fromSettings, creating, std::nullopt);
    screen->setFixedSize(size);
    return screen;
}

// Lays the parts out in a row, aligned to the top, and becomes their parent. The size has to allow
// for the parts, 16 between neighbours and 16 at the edges: folderSteps has 560 + 16 + 560 + 32 =
// 1168 within its 1170, and 520 + 32 = 552 in height.
QWidget *side(QSize size, std::initializer_list<QWidget *> parts)
{
    auto *w = new QWidget;
    w->setAutoFillBackground(true);
    w->setFixedSize(size);
    auto *r = new QHBoxLayout(w);
    r->setContentsMargins(16, 16, 16, 16);
    r->setSpacing(16);
    for (QWidget *part : parts) {
        // Turns a dialog into an ordinary child widget, so that it is drawn inside the row and not
        // as a window of its own.
        part->setWindowFlags(Qt::Widget);
        r->addWidget(part, 0, Qt::AlignTop);
    }
    return w;
}

// Leaves the new wizard's state untouched, so it stands at the page a first set-up opens with.
QWidget *demoOffer()
{
    return wizard(false, false, QSize(760, 620));
}

QWidget *folderSteps()
{
    onboarding::OnboardingScreen *setUp = wizard(false, false, QSize(560, 520));
    // Setting the mode takes the set-up wizard past the demo offer to the folder step. The
    // switching wizard is left in the mode it opens with.
    setUp->state()->setMode(onboarding::OnboardingMode::done);
    onboarding::OnboardingScreen *switching = wizard(true, false, QSize(560, 520));
    // The picker is looked up among the wizard's children and is null if the current page has
    // none; the wizard is then shown without the two example projects.
    if (auto *picker = switching->findChild<workspace::ProjectFolderPicker *>())
        picker->showKnownProjects({{QStringLiteral("a"), QStringLiteral("Hollow Oak Joinery")},
                                   {QStringLiteral("b"), QStringLiteral("Weekend Market Stall")}});
    return side(QSize(1170, 552), {setUp, switching});
}

// Both warnings are made as dialog options for the same folder name and then turned into dialogs
// by the shared confirm builder.
QWidget *warnings()
{
    return side(QSize(1080, 300),
                {shell::buildConfirmDialog(nullptr, onboarding::usedFolderWarning(
                                                        QStringLiteral("Oak Books"))),
                 shell::buildConfirmDialog(nullptr, onboarding::projectExistsWarning(
                                                        QStringLiteral("Oak Books")))});
}

// Shows the step twice: on the left with a search typed, on the right untouched. The two pages
// need 720 + 16 + 720 + 32 = 1488 of the 1490 width.
QWidget *currencyList()
{
    auto *holder = new QWidget;
    holder->setAutoFillBackground(true);
    holder->setFixedSize(720, 760);
    auto *step = new onboarding::CurrencyAndDateFormatStep(
        QStringLiteral("Hollow Oak Joinery"), QStringLiteral("A$"),
        shell::DateFormatPreference::dayMonthYear, 7, {}, holder);
    // The holder has no layout, so the step has to be placed over its whole area by hand.
    step->setGeometry(0, 0, 720, 760);
    step->show();
    // Layouts normally settle once events are handled. Activating them now, the step's before the
    // field's, gives the field its geometry before the query opens the list.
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

// Puts the error straight into the wizard's state, so the panel can be shown without running a
// set-up that fails.
QWidget *errorPanel()
{
    onboarding::OnboardingScreen *screen = wizard(true, true, QSize(760, 560));
    const std::shared_ptr<onboarding::OnboardingState> &state = screen->state();
    // Wraps the error in an exception pointer without throwing it, which is the form the state
    // keeps it in.
    state->setupError = std::make_exception_ptr(shell::TimeoutError(
        QStringLiteral("Setting up your Drive folder and spreadsheet took too long — check your "
                       "connection and try again."),
        std::chrono::seconds(180)));
    state->setupErrorStack = QStringLiteral("#0 OnboardingState::finish");
    // The two fields above are plain assignments, so the screen has to be asked to show them.
    screen->redraw();
    return screen;
}

// Hands back the page it was given, so that calls can stand directly in the list passed to side.
// The page fills its own background in the picture.
QWidget *fixedPage(QWidget *page, QSize size)
{
    page->setFixedSize(size);
    page->setAutoFillBackground(true);
    return page;
}

QWidget *columnsPage()
{
    // The default list with one category added, one removed and one moved.
    auto *page = new onboarding::ColumnListEditor(onboarding::defaultColumnNames(), {});
    page->editorState().addColumn(QStringLiteral("Travel"));
    page->editorState().removeColumn(QStringLiteral("Rates"));
    // The positions refer to the list as the addition and the removal have left it, so moving
    // earlier could pick another column.
    page->editorState().moveColumn(3, 2);
    // This name goes through the text field and submit, as typed input does, so that the refusal
    // appears on the page. The changes above go straight to the editor's state.
    page->addField()->setText(QStringLiteral("RowId"));
    page->submit();
    return fixedPage(page, QSize(760, 1300));
}

QWidget *businessUsePages()
{
    // The categories are picked out of the default column names, and the stored percentages are
    // keyed by such names. 33.333 shows how a value that is not whole is displayed.
    const QStringList categories = onboarding::categoryColumns(onboarding::defaultColumnNames());
    auto *filled = new onboarding::BusinessUseStep(
        categories, {{QStringLiteral("Fuel"), 50}, {QStringLiteral("Phone / Internet"), 33.333}},
        {});
    auto *empty = new onboarding::BusinessUseStep({}, {}, {});
    return side(QSize(1290, 800),
                {fixedPage(filled, QSize(620, 760)), fixedPage(empty, QSize(620, 300))});
}

// Three separate steps that differ only in their starting answers: an empty name at 0, GST at 10
// and Levy at 12.5.
QWidget *taxPages()
{
    auto *none = new onboarding::TaxStep({true, QString(), 0}, {});
    auto *gst = new onboarding::TaxStep({true, QStringLiteral("GST"), 10}, {});
    auto *custom = new onboarding::TaxStep({false, QStringLiteral("Levy"), 12.5}, {});
    return side(QSize(1590, 560), {fixedPage(none, QSize(500, 520)),
                                   fixedPage(gst, QSize(500, 520)),
                                   fixedPage(custom, QSize(500, 520))});
}

// A new project's review step with the answers of a small joinery.
onboarding::OnboardingScreen *reviewWizard(bool atEnd)
{
    onboarding::OnboardingScreen *screen = wizard(false, false, QSize(720, 900));
    const std::shared_ptr<onboarding::OnboardingState> &state = screen->state();
    // The state's fields are set directly, and the single redraw after the last one shows them all
    // together. An assignment placed after that redraw might not appear.
    state->mode = onboarding::OnboardingMode::done;
    state->chosenFolder = workspace::PickedFolder{QStringLiteral("f"), QStringLiteral("Joinery Books")};
    state->businessName = QStringLiteral("Hollow Oak Joinery");
    state->currencySymbol = QStringLiteral("A$");
    // The financial year starts in July, as is usual in Australia, which fits the AU region given
    // by wizard.
    state->financialYearStartMonth = 7;
    state->columns = {QStringLiteral("Merchant"), QStringLiteral("Items"), QStringLiteral("Fuel"),
                      QStringLiteral("Tools"), QStringLiteral("Travel"), QStringLiteral("Income"),
                      QStringLiteral("Quantity"), QStringLiteral("Notes")};
    state->businessUsePercent = {{QStringLiteral("Fuel"), 50}};
    state->taxName = QStringLiteral("GST");
    state->taxRatePercent = 10;
    state->shareWithAccountant = true;
    // Selects the review step by its index, so this number has to follow if steps are added or
    // removed before it.
    state->stepIndex = 6;
    state->stepReady = true;
    screen->redraw();
    if (atEnd && screen->stepFrame()) {
        // Once shown and laid out: scrolled to the end.
        QScrollBar *bar = screen->stepFrame()->controller();
        // The maximum is read when the timer fires, because the scroll range is known only after
        // layout. With the bar as context, the call is dropped if the bar is deleted first. The
        // picture shows the end only if it is taken after these 150 ms.
        QTimer::singleShot(150, bar, [bar] { bar->setValue(bar->maximum()); });
    }
    return screen;
}

// Uses two wizards with the same answers, since one page can be at only one scroll position.
QWidget *reviewPages()
{
    return side(QSize(1490, 940), {reviewWizard(false), reviewWizard(true)});
}

QWidget *reviewCashbookMonth()
{
    auto *card = new onboarding::ExampleCashbookCard(
        7, {QStringLiteral("Fuel"), QStringLiteral("Tools"), QStringLiteral("Travel")});
    // The month is chosen by its short label. With a year that starts in month 7, March is the
    // ninth month.
    card->select(QStringLiteral("Mar"));
    return fixedPage(card, QSize(760, 480));
}

// Here side serves only as a frame with a margin around a single dialog.
QWidget *finishing()
{
    return side(QSize(520, 160), {shell::buildBlockingProgressDialog(
                                     nullptr, onboarding::kSetupProgressMessage)});
}

QWidget *setupFailed()
{
    // The dialog's text is taken from an error through errorText, so the picture shows the message
    // as that function words it.
    const std::exception_ptr error = std::make_exception_ptr(shell::TimeoutError(
        onboarding::kSetupTimeoutMessage, std::chrono::seconds(180)));
    return side(QSize(520, 300),
                {onboarding::buildSetupFailedDialog(nullptr, shell::errorText(error))});
}

} // namespace

// The builders are passed as plain functions, so a wizard is made only when its shot is asked for.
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
        {QStringLiteral("wizard-columns"),
         QStringLiteral("set-up wizard: the columns page after an add, a removal, a move and a "
                        "refused reserved name"),
         columnsPage},
        {QStringLiteral("wizard-business-use"),
         QStringLiteral("set-up wizard: Business % with stored values, and with no categories"),
         businessUsePages},
        {QStringLiteral("wizard-tax"),
         QStringLiteral("set-up wizard: the tax page with no tax, GST and a custom name"),
         taxPages},
        {QStringLiteral("wizard-review"),
         QStringLiteral("set-up wizard: the review page at its top and at its end"), reviewPages},
        {QStringLiteral("wizard-review-month"),
         QStringLiteral("set-up wizard: the review's example cashbook on a month"),
         reviewCashbookMonth},
        {QStringLiteral("wizard-finishing"),
         QStringLiteral("set-up wizard: Finish building the project"), finishing},
        {QStringLiteral("wizard-setup-failed"),
         QStringLiteral("set-up wizard: Finish timed out"), setupFailed},
    };
}

} // namespace screenshot

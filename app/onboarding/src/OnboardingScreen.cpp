/*
 * Shows the onboarding wizard: the offer of a demo, the demo itself, the example Dashboard and
 * then the real set-up steps. OnboardingState holds the answers, the mode and the current step;
 * pages are given starting values and write back through callbacks that hold the state weakly. The
 * state reports changes to redraw(), which replaces the body when the mode changes, replaces the
 * page when the step changes, and otherwise refreshes title, progress, error and buttons. On the
 * last step Next launches the state's finish(), which can outlast the screen.
 */
#include "onboarding/OnboardingScreen.h"

#include "onboarding/CurrencyAndDateFormatStep.h"
#include "onboarding/DemoScreen.h"
#include "onboarding/ExampleDashboardPage.h"
#include "onboarding/RegionDefaults.h"
#include "onboarding/ReviewStep.h"
#include "onboarding/ScrollEdgeArrows.h"
#include "onboarding/SetupAnswerSteps.h"

#include <intake/email/EmailOnboardingStep.h>
#include <shell/Async.h>
#include <shell/DiagnosticsReportingSetting.h>
#include <shell/Errors.h>
#include <shell/screens/ErrorPanel.h>
#include <shell/screens/ScreenParts.h>
#include <shell/theme/AppLogo.h>
#include <shell/theme/AppStyle.h>
#include <shell/theme/AppTheme.h>
#include <shell/widgets/ProgressSpinner.h>
#include <shell/widgets/SnackMessage.h>
#include <workspace/WorkspaceProviders.h>
#include <workspace/picker/ProjectFolderPicker.h>

#include <state/Container.h>
#include <state/ProviderScope.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace onboarding {

namespace {

QLabel *wrappedCentred(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignHCenter);
    return label;
}

// A page still to come: its title and a note that says so.
// Shows a page through the wizard's navigation and gives what it was closed with.
QCoro::Task<QVariant> pushForResult(OnboardingNavigation navigation, std::shared_ptr<QVariant> slot,
                                    QWidget *page)
{
    *slot = QVariant();
    // The navigation is taken by value, so the push function stays alive in this coroutine's frame
    // until the await ends. The slot was emptied just before: a page closed without a result, or a
    // missing push function, gives an invalid QVariant and not the previous page's result.
    if (navigation.push)
        co_await navigation.push(page);
    const QVariant result = *slot;
    co_return result;
}

// The demo's receipts into the example workspace, and on to the example Dashboard.
QCoro::Task<void> buildDemoExample(std::weak_ptr<OnboardingState> weak,
                                   QList<DemoReceiptResult> receipts)
{
    // The lock is kept for the whole build, so the state cannot vanish while applyDemoResult() is
    // suspended. If the wizard has already gone, nothing is built.
    std::shared_ptr<OnboardingState> state = weak.lock();
    if (!state)
        co_return;
    co_await state->applyDemoResult(exampleDemoResult(std::move(receipts)));
}

// buildBody() inserts a button into this layout by index, so the order of heading, spacing, note
// and stretch matters to it.
QWidget *markedPlaceholder(const QString &title, const QString &note, QWidget *parent = nullptr)
{
    auto *page = new QWidget(parent);
    page->setObjectName(QStringLiteral("onboardingPlaceholder"));
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(24, 24, 24, 24);
    auto *heading = wrappedCentred(title, page);
    heading->setFont(shell::fontWithWeight(heading->font(), 700, 1.3));
    column->addWidget(heading);
    column->addSpacing(8);
    QLabel *text = wrappedCentred(note, page);
    text->setObjectName(QStringLiteral("placeholderNote"));
    QPalette p = text->palette();
    p.setColor(QPalette::WindowText, shell::appTheme().onSurfaceVariant);
    text->setPalette(p);
    column->addWidget(text);
    column->addStretch(1);
    return page;
}

// Hands the picker the services it needs together with the wizard's push and pop functions. The
// user id is read once, when the page is built; a later change of user does not reach this page.
QWidget *folderPage(OnboardingScreen &screen)
{
    const std::shared_ptr<OnboardingState> &state = screen.state();
    const OnboardingServices &services = state->services();
    workspace::FolderPickerServices picker;
    picker.drive = services.drive;
    picker.properties = services.properties;
    picker.usedFolders = services.usedFolders;
    picker.uid = services.userId ? services.userId() : std::nullopt;
    picker.currentRootFolderId = services.currentRootFolderId;
    picker.freshToken = services.freshToken;
    picker.pushPage = screen.navigation().push;
    picker.popPage = screen.navigation().pop;
    picker.log = services.log;
    // The check holds the state only weakly: a page that outlives the wizard checks nothing.
    std::weak_ptr<OnboardingState> weak = state;
    workspace::FolderCheck check = [weak](workspace::ProjectFolderPicker &p,
                                          workspace::PickedFolder folder) -> QCoro::Task<void> {
        std::shared_ptr<OnboardingState> s = weak.lock();
        if (s)
            co_await s->checkPickedFolder(p, std::move(folder));
    };
    // Switching means choosing another project from Settings. A first run, or making a new project
    // from Settings, leaves this false.
    const bool switchMode = state->openedFromSettings() && !state->creatingNewProject();
    auto *page = new workspace::ProjectFolderPicker(std::move(picker), switchMode,
                                                    std::move(check), state->chosenFolder);
    page->setObjectName(QStringLiteral("folderStep"));
    return page;
}

// The fields start from the state's current answers, and a change sends all four back together.
// The reference s is used only during this call; the callback keeps the weak pointer and the
// guarded screen instead, as either may be gone when it fires.
QWidget *currencyPage(OnboardingScreen &screen)
{
    std::weak_ptr<OnboardingState> weak = screen.state();
    const OnboardingState &s = *screen.state();
    QPointer<OnboardingScreen> guard(&screen);
    return new CurrencyAndDateFormatStep(
        s.businessName, s.currencySymbol, s.dateOrder, s.financialYearStartMonth,
        [weak, guard](QString name, QString symbol, shell::DateFormatPreference order,
                      int month) {
            std::shared_ptr<OnboardingState> state = weak.lock();
            if (!state)
                return;
            state->setRegionAnswers(std::move(name), std::move(symbol), order, month);
            // Next follows the business name as it is typed.
            if (guard)
                guard->refreshButtons();
        });
}

// The edited list is assigned straight to the state. The business-use and review pages derive
// their categories from it when they are built.
QWidget *categoriesPage(OnboardingScreen &screen)
{
    std::weak_ptr<OnboardingState> weak = screen.state();
    return new ColumnListEditor(screen.state()->columns, [weak](const QStringList &columns) {
        if (std::shared_ptr<OnboardingState> state = weak.lock())
            state->columns = columns;
    });
}

// The category list is taken at the moment of building. As a page is built anew on entering its
// step, changes made on the categories page are picked up here.
QWidget *businessUsePage(OnboardingScreen &screen)
{
    std::weak_ptr<OnboardingState> weak = screen.state();
    const OnboardingState &s = *screen.state();
    return new BusinessUseStep(categoryColumns(s.columns), s.businessUsePercent,
                               [weak](const BusinessUseMap &map) {
                                   if (std::shared_ptr<OnboardingState> state = weak.lock())
                                       state->businessUsePercent = map;
                               });
}

QWidget *taxPage(OnboardingScreen &screen)
{
    std::weak_ptr<OnboardingState> weak = screen.state();
    return new TaxStep(screen.state()->taxAnswer(), [weak](const TaxAnswer &answer) {
        if (std::shared_ptr<OnboardingState> state = weak.lock())
            state->setTaxAnswer(answer);
    });
}

QWidget *emailPage(OnboardingScreen &screen)
{
    std::function<QCoro::Task<intake::InboundReceiptAddress>()> load =
        screen.state()->services().emailAddress;
    // Without an address loader the page still gets something it can call: a task that fails with
    // "Not signed in." An empty std::function would throw at the call itself.
    if (!load)
        load = []() -> QCoro::Task<intake::InboundReceiptAddress> {
            // The co_return after the throw is never reached, yet it is what makes this lambda a
            // coroutine, so the error arrives through the task and not directly from the call.
            throw shell::StateError(QStringLiteral("Not signed in."));
            co_return intake::InboundReceiptAddress{};
        };
    QPointer<OnboardingScreen> guard(&screen);
    auto *page = new intake::EmailOnboardingStep(std::move(load), [guard](QString text) {
        // Copying works even when the screen has gone; just the confirmation message needs it.
        QGuiApplication::clipboard()->setText(text);
        if (guard)
            shell::showSnackMessage(guard, QStringLiteral("Copied to clipboard"));
    });
    return page;
}

// Takes a snapshot of the answers. It is used to build the review page and again on each redraw
// while that page is showing, so it must stay cheap and free of side effects. With no folder
// chosen the folder name is empty.
ReviewStepInputs reviewInputs(const std::shared_ptr<OnboardingState> &state)
{
    const OnboardingState &s = *state;
    ReviewStepInputs in;
    in.folderName = s.chosenFolder ? s.chosenFolder->name : QString();
    in.businessName = s.businessName;
    in.currencySymbol = s.currencySymbol;
    in.dateOrder = s.dateOrder;
    in.financialYearStartMonth = s.financialYearStartMonth;
    in.categories = categoryColumns(s.columns);
    in.businessUsePercent = s.businessUsePercent;
    in.taxName = s.taxName;
    in.taxInclusive = s.taxInclusive;
    in.taxRatePercent = s.taxRatePercent;
    in.reportCrashes = s.reportCrashes;
    in.shareWithAccountant = s.shareWithAccountant;
    std::weak_ptr<OnboardingState> weak = state;
    in.onReportCrashesChanged = [weak](bool value) {
        if (std::shared_ptr<OnboardingState> locked = weak.lock())
            locked->setReportCrashes(value);
    };
    in.onShareWithAccountantChanged = [weak](bool value) {
        if (std::shared_ptr<OnboardingState> locked = weak.lock())
            locked->setShareWithAccountant(value);
    };
    return in;
}

QWidget *reviewPage(OnboardingScreen &screen)
{
    return new ReviewStepPage(reviewInputs(screen.state()));
}

// buildStepFrame() indexes this array with the numeric value of OnboardingPage, so the order here
// must match the enum. A new page needs its builder at the matching place.
const std::array<PageBuilder, kOnboardingPageCount> kBuilders = {
    &folderPage, &currencyPage, &categoriesPage, &businessUsePage,
    &taxPage,    &emailPage,    &reviewPage,
};

} // namespace

const std::array<PageBuilder, kOnboardingPageCount> &pageBuilders()
{
    return kBuilders;
}

// Either callback may be empty, in which case its button does nothing. The buttons do not close
// the offer themselves: buildBody() passes callbacks that change the mode, and that change
// replaces this widget.
QWidget *buildDemoOffer(std::function<void()> yes, std::function<void()> skip, QWidget *parent)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setObjectName(QStringLiteral("demoOffer"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *holder = new QWidget(scroll);
    auto *outer = new QVBoxLayout(holder);
    outer->setContentsMargins(24, 24, 24, 24);
    outer->addStretch(1);
    auto *content = new QWidget(holder);
    // Limits the text column to 520 px on wide windows; the stretches on both sides take up the
    // rest.
    content->setMaximumWidth(520);
    auto *column = new QVBoxLayout(content);
    column->setSpacing(16);
    column->addWidget(new shell::AppLogo(88, content), 0, Qt::AlignHCenter);
    auto *heading = wrappedCentred(QStringLiteral("Would you like to try a 2 minute demo?"), content);
    heading->setFont(shell::fontWithWeight(heading->font(), 700, 1.4));
    column->addWidget(heading);
    column->addWidget(wrappedCentred(
        QStringLiteral("See how a few example receipts turn into a categorised spreadsheet and "
                       "your Dashboard — using this app's real receipt entry screen and real "
                       "Dashboard, just with example data instead of your own. Nothing you set up "
                       "for real starts until afterwards, and nothing here is saved."),
        content));
    auto *show = new QPushButton(QStringLiteral("Yes, show me"), content);
    show->setObjectName(QStringLiteral("demoYes"));
    shell::setButtonKind(show, shell::ButtonKind::Gradient);
    QObject::connect(show, &QPushButton::clicked, show, [yes] {
        if (yes)
            yes();
    });
    column->addWidget(show);
    auto *skipButton = new QPushButton(QStringLiteral("Skip"), content);
    skipButton->setObjectName(QStringLiteral("demoSkip"));
    QObject::connect(skipButton, &QPushButton::clicked, skipButton, [skip] {
        if (skip)
            skip();
    });
    column->addWidget(skipButton);
    // Centred between stretches, not by alignment: the page's height is then asked of the column
    // at its own width, so its wrapped texts and the logo get all the room they need.
    auto *middle = new QHBoxLayout;
    middle->addStretch(1);
    middle->addWidget(content);
    middle->addStretch(1);
    outer->addLayout(middle);
    outer->addStretch(1);
    scroll->setWidget(holder);
    return scroll;
}

// The state is created before the body of the constructor runs and is shared, because pages refer
// to it weakly and finish() keeps it alive by itself. The screen is attached before start(), so
// that changes reported during start() already reach redraw().
OnboardingScreen::OnboardingScreen(OnboardingServices services, OnboardingNavigation navigation,
                                   bool openedFromSettings, bool creatingNewProject,
                                   std::optional<workspace::AppWorkspace> workspace,
                                   QWidget *parent)
    : QWidget(parent),
      m_state(std::make_shared<OnboardingState>(std::move(services), openedFromSettings,
                                                creatingNewProject)),
      m_navigation(std::move(navigation))
{
    setObjectName(QStringLiteral("onboardingScreen"));
    setAutoFillBackground(true);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    // The state may outlive this widget, so the redraw callback goes through a QPointer and does
    // nothing once the screen has been destroyed.
    QPointer<OnboardingScreen> self(this);
    m_state->attachScreen(this, [self] {
        if (self)
            self->redraw();
    });
    // finish() calls this after a successful set-up to close the wizard. On a first run it is not
    // set, even if the navigation has a close function.
    if (openedFromSettings && m_navigation.close)
        m_state->setLeave(m_navigation.close);
    // The stored opt-in arrives after the wizard opened: follow it until the user chooses.
    if (shell::DiagnosticsReportingSetting *setting = m_state->services().reporting) {
        std::weak_ptr<OnboardingState> weak = m_state;
        connect(setting, &shell::DiagnosticsReportingSetting::stateChanged, this,
                [weak](bool value) {
                    if (std::shared_ptr<OnboardingState> s = weak.lock())
                        s->reportingSettingChanged(value);
                });
    }
    // redraw() is also called directly, so the body is drawn even if start() reports no change.
    m_state->start(workspace);
    redraw();
}

// Releasing m_state here does not necessarily end the state: a running finish() holds its own
// shared pointer and goes on to its end.
OnboardingScreen::~OnboardingScreen() = default;

// Brings the widgets in line with the state and may be called at any time. It runs from the
// outside in: the body for the mode, then the page for the step, then the details, since each
// stage uses the widgets the one before it made.
void OnboardingScreen::redraw()
{
    // Building or filling a page can fire callbacks that change the state and ask for another
    // redraw. Such a nested call is dropped, which prevents a page from being replaced while it is
    // still being built.
    if (m_redrawing)
        return;
    m_redrawing = true;
    if (m_bodyMode != m_state->mode)
        buildBody();
    // The cast gives null for any other body, so the building flag reaches the demo step alone.
    if (auto *demo = qobject_cast<OnboardingDemoStep *>(m_body))
        demo->setBuilding(m_state->buildingDemoResult);
    if (m_state->mode == OnboardingMode::done) {
        const OnboardingState &s = *m_state;
        // Index and page are compared together, so a different page at the same index is rebuilt
        // as well. While both stay the same the page is kept, along with what has been typed and
        // how far it is scrolled.
        const std::pair<int, OnboardingPage> key{s.stepIndex, s.currentPage()};
        if (m_pageKey != key) {
            m_pageKey = key;
            buildStepFrame();
        }
        // The review shows the answers as they are now (the resume's load lands late).
        if (auto *review = qobject_cast<ReviewStepPage *>(m_page))
            review->setInputs(reviewInputs(m_state));
        m_title->setText(s.currentTitle());
        // The bar runs to 1000 so that steps divide finely: the second of seven steps gives 2000 /
        // 7, rounded to 286, and the last step fills the bar.
        m_progress->setValue(qRound(1000.0 * (s.stepIndex + 1) / s.stepCount()));
        // The last Finish's failure, until the next Finish starts.
        const auto *panel = m_errorArea->findChild<shell::ErrorPanel *>();
        // Three cases: no error removes an existing panel, a different error replaces it, and the
        // same exception leaves it as it is. The old panel is deleted at once and not later, so
        // the next findChild() cannot return it.
        if (!s.setupError && panel)
            delete panel;
        else if (s.setupError && (!panel || panel->error() != s.setupError)) {
            delete panel;
            auto *fresh = new shell::ErrorPanel(QStringLiteral("Setup"), s.setupError,
                                                s.setupErrorStack, nullptr, m_errorArea);
            fresh->setObjectName(QStringLiteral("setupError"));
            m_errorArea->layout()->addWidget(fresh);
        }
        m_errorArea->setVisible(bool(s.setupError));
        refreshButtons();
    }
    m_redrawing = false;
}

// Replaces everything below the screen's own layout with the widgets for the current mode. The
// step frame made for the done mode is still without a page; redraw() adds that through
// buildStepFrame().
void OnboardingScreen::buildBody()
{
    // The change of mode often comes from a button inside the old body. Deleting that body here
    // would destroy the button during its own click handler, so it is hidden now and deleted once
    // control is back in the event loop.
    if (m_body) {
        m_body->hide();
        m_body->deleteLater();
    }
    // These point into the old body and would dangle after its deletion. Modes without a step
    // frame leave them null, and refreshButtons() relies on that to do nothing.
    m_body = nullptr;
    m_frame = nullptr;
    m_page = nullptr;
    m_title = nullptr;
    m_close = nullptr;
    m_progress = nullptr;
    m_errorArea = nullptr;
    m_pageArea = nullptr;
    m_back = nullptr;
    m_next = nullptr;
    m_nextSpinner = nullptr;
    // An empty key makes redraw() build a page for the new step frame, even if the step is the
    // same as before.
    m_pageKey.reset();
    m_bodyMode = m_state->mode;
    std::weak_ptr<OnboardingState> weak = m_state;
    // Makes a callback that switches to the given mode. It holds the state weakly, so a late click
    // after the wizard has ended has no effect.
    auto setMode = [weak](OnboardingMode mode) {
        return [weak, mode] {
            if (std::shared_ptr<OnboardingState> s = weak.lock())
                s->setMode(mode);
        };
    };
    switch (m_state->mode) {
    case OnboardingMode::asking:
        m_body = buildDemoOffer(setMode(OnboardingMode::entering), setMode(OnboardingMode::done),
                                this);
        break;
    case OnboardingMode::entering: {
        // One slot is shared by the two functions below: the first waits for a pushed page and
        // reads the slot, the second stores the page's result in it.
        auto slot = std::make_shared<QVariant>();
        const OnboardingNavigation nav = m_navigation;
        intake::CropNavigation crop{
            [nav, slot](QWidget *page) { return pushForResult(nav, slot, page); },
            [nav, slot](QVariant result) {
                *slot = std::move(result);
                // The slot is filled before the pop, because closing the page is what lets the
                // waiting pushForResult() go on and read it.
                if (nav.pop)
                    nav.pop();
            }};
        // The building flag is passed for the first display; later changes reach the step through
        // setBuilding() in redraw().
        m_body = new OnboardingDemoStep(
            appDemoHostServices(std::move(crop), m_state->services().demoOcr),
            m_state->buildingDemoResult, setMode(OnboardingMode::done),
            [weak](QList<DemoReceiptResult> receipts) {
                return buildDemoExample(weak, std::move(receipts));
            },
            this);
        break;
    }
    case OnboardingMode::viewingCashbook: {
        // A container given with the services takes precedence; otherwise it is looked up from
        // this widget's place in the widget tree.
        state::ProviderContainer *outer = m_state->services().container
                                              ? m_state->services().container
                                              : state::ProviderScope::containerOf(this);
        const std::shared_ptr<const ExampleWorkspace> example = exampleOf(m_state->demoResult);
        // The Dashboard needs both the example and a container. If either is missing, the code
        // goes on to the placeholder with a button that leads to the set-up steps.
        if (example && outer) {
            m_body = new ExampleDashboardPage(example, setMode(OnboardingMode::done), this, outer);
            break;
        }
        // Without the example or the app's providers there is nothing to show: on to the steps.
        m_body = markedPlaceholder(QStringLiteral("Example Dashboard"),
                                   QStringLiteral("The example Dashboard is not available."), this);
        auto *go = new QPushButton(QStringLiteral("Continue to your real setup"), m_body);
        go->setObjectName(QStringLiteral("continueToSetup"));
        const auto done = setMode(OnboardingMode::done);
        connect(go, &QPushButton::clicked, go, [done] { done(); });
        // Heading, spacing and note occupy positions 0 to 2 and the stretch position 3, so
        // inserting at 3 puts the button right under the note, with the stretch pushed below it.
        static_cast<QVBoxLayout *>(m_body->layout())->insertWidget(3, go, 0, Qt::AlignHCenter);
        break;
    }
    case OnboardingMode::done: {
        m_body = new QWidget(this);
        m_body->setObjectName(QStringLiteral("stepFrame"));
        auto *column = new QVBoxLayout(m_body);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        // The app bar: the step's title; from Settings a way back.
        auto *bar = new QWidget(m_body);
        bar->setObjectName(QStringLiteral("appBar"));
        bar->setAutoFillBackground(true);
        QPalette palette = bar->palette();
        palette.setColor(QPalette::Window, shell::appTheme().barSurface);
        palette.setColor(QPalette::WindowText, shell::appTheme().barForeground);
        palette.setColor(QPalette::ButtonText, shell::appTheme().barForeground);
        bar->setPalette(palette);
        auto *row = new QHBoxLayout(bar);
        row->setContentsMargins(12, 10, 12, 10);
        m_close = nullptr;
        // The way back depends on the navigation having a close function, not on where the wizard
        // was opened. Without one m_close stays null.
        if (m_navigation.close) {
            m_close = new QToolButton(bar);
            m_close->setObjectName(QStringLiteral("wizardClose"));
            m_close->setText(QStringLiteral("Back"));
            m_close->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
            m_close->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            m_close->setAutoRaise(true);
            std::function<void()> close = m_navigation.close;
            connect(m_close, &QToolButton::clicked, m_close, [close] { close(); });
            row->addWidget(m_close);
        }
        m_title = new QLabel(bar);
        m_title->setObjectName(QStringLiteral("stepTitle"));
        QFont titleFont = shell::fontWithWeight(m_title->font(), 700);
        titleFont.setPixelSize(20);
        m_title->setFont(titleFont);
        row->addWidget(m_title, 1);
        column->addWidget(bar);
        m_progress = new QProgressBar(m_body);
        m_progress->setObjectName(QStringLiteral("stepProgress"));
        m_progress->setRange(0, 1000);
        m_progress->setTextVisible(false);
        m_progress->setMaximumHeight(6);
        column->addWidget(m_progress);
        // Stays hidden until redraw() finds a set-up error, and gets its panel from there. An
        // alpha of 28 out of 255 leaves about 11 percent of the error colour as a tint.
        m_errorArea = new QWidget(m_body);
        m_errorArea->setObjectName(QStringLiteral("setupErrorArea"));
        m_errorArea->setAutoFillBackground(true);
        QPalette tint = m_errorArea->palette();
        QColor error = shell::appTheme().error;
        error.setAlpha(28);
        tint.setColor(QPalette::Window, error);
        m_errorArea->setPalette(tint);
        auto *errorColumn = new QVBoxLayout(m_errorArea);
        errorColumn->setContentsMargins(12, 12, 12, 12);
        m_errorArea->hide();
        column->addWidget(m_errorArea);
        auto *pages = new QWidget(m_body);
        // buildStepFrame() adds its frames to this layout and uses the layout's parent widget as
        // their parent.
        m_pageArea = new QVBoxLayout(pages);
        m_pageArea->setContentsMargins(0, 0, 0, 0);
        column->addWidget(pages, 1);
        // The bottom bar.
        auto *bottom = new QWidget(m_body);
        auto *buttons = new QHBoxLayout(bottom);
        buttons->setContentsMargins(16, 16, 16, 16);
        m_back = new QPushButton(QStringLiteral("Back"), bottom);
        m_back->setObjectName(QStringLiteral("stepBack"));
        m_back->setFlat(true);
        connect(m_back, &QPushButton::clicked, this, [weak] {
            if (std::shared_ptr<OnboardingState> s = weak.lock())
                s->back();
        });
        m_next = new QPushButton(bottom);
        m_next->setObjectName(QStringLiteral("stepNext"));
        // The text is cleared while Finish runs; the minimum width keeps the button from shrinking
        // to nothing around the spinner.
        m_next->setMinimumWidth(120);
        shell::setButtonKind(m_next, shell::ButtonKind::Gradient);
        // The spinner lies inside the button, in the place of its text. refreshButtons() shows one
        // or the other, so the two do not overlap.
        auto *spinnerRow = new QHBoxLayout(m_next);
        spinnerRow->setContentsMargins(0, 0, 0, 0);
        m_nextSpinner = new shell::ProgressSpinner(20, 2, m_next);
        m_nextSpinner->setObjectName(QStringLiteral("finishBusy"));
        spinnerRow->addWidget(m_nextSpinner, 0, Qt::AlignCenter);
        m_nextSpinner->hide();
        connect(m_next, &QPushButton::clicked, this, [this] { pressNext(); });
        buttons->addWidget(m_back);
        buttons->addStretch(1);
        buttons->addWidget(m_next);
        column->addWidget(bottom);
        break;
    }
    }
    m_column->addWidget(m_body, 1);
    m_body->show();
}

// Needs the step frame from buildBody(), since it places the page in m_pageArea. The previous
// frame is hidden and deleted later for the same reason as an old body: the call may come from one
// of its own widgets.
void OnboardingScreen::buildStepFrame()
{
    if (m_frame) {
        m_frame->hide();
        m_frame->deleteLater();
    }
    const OnboardingPage page = m_state->currentPage();
    // at() throws std::out_of_range if the page has no place in the array, where plain indexing
    // would read past its end.
    const PageBuilder build = pageBuilders().at(static_cast<std::size_t>(page));
    m_page = build(*this);
    std::weak_ptr<OnboardingState> weak = m_state;
    // A fresh frame per step: each step reports its end once.
    m_frame = new ScrollEdgeArrows(
        m_page,
        [weak](bool reached) {
            // Only reaching the end is passed on. Scrolling up again reports false, which is
            // ignored, so a step once marked ready is not withdrawn here.
            std::shared_ptr<OnboardingState> s = weak.lock();
            if (s && reached)
                s->markStepReady();
        },
        m_pageArea->parentWidget());
    m_frame->setProperty("stepIndex", m_state->stepIndex);
    m_pageArea->addWidget(m_frame);
    m_frame->show();
}

// Runs at the end of every redraw in the done mode, and directly from the currency page while the
// business name is being typed, which updates Next without a full redraw. In the other modes there
// are no buttons and it returns at once.
void OnboardingScreen::refreshButtons()
{
    if (!m_next || m_state->mode != OnboardingMode::done)
        return;
    const OnboardingState &s = *m_state;
    m_back->setEnabled(s.stepIndex > 0);
    // While Finish is running Next is disabled, whatever canProceed() says. Back depends on the
    // step index alone.
    m_next->setEnabled(!s.busy && s.canProceed());
    m_next->setText(s.busy ? QString()
                           : (s.isLastStep() ? QStringLiteral("Finish") : QStringLiteral("Next")));
    m_nextSpinner->setVisible(s.busy);
}

// The conditions are checked again because the state may have changed since the buttons were last
// refreshed.
void OnboardingScreen::pressNext()
{
    if (!m_state->canProceed() || m_state->busy)
        return;
    if (m_state->isLastStep()) {
        // The task is launched without being awaited, as a click handler cannot wait for it.
        // finish() reports its own failures through the state, and redraw() shows them.
        shell::launchDetached(m_state->finish(), QStringLiteral("Onboarding: finish"));
        return;
    }
    m_state->next();
}

// Reads the loaded workspace once, as a starting point for the wizard; later changes to the
// provider are not followed here. A workspace still loading and a load that found none are treated
// alike: the wizard starts without one.
OnboardingScreen *buildOnboardingScreen(state::ProviderContainer &container,
                                        OnboardingNavigation navigation, bool openedFromSettings,
                                        bool creatingNewProject)
{
    std::optional<workspace::AppWorkspace> current;
    const auto loaded = container.read(workspace::workspaceProvider).valueOrNone();
    if (loaded && *loaded)
        current = **loaded;
    return new OnboardingScreen(OnboardingServices::fromContainer(container),
                                std::move(navigation), openedFromSettings, creatingNewProject,
                                current);
}

// Opens the wizard as a page of Settings. The context is copied because the push and pop functions
// are called long after this function has returned, when the reference may no longer be valid. Its
// container must not be null, as it is dereferenced here.
QWidget *settingsWizardPage(const home::HomeContext &context, home::PageClose close,
                            bool creatingNewProject)
{
    home::HomeContext c = context;
    OnboardingNavigation navigation;
    navigation.push = [c](QWidget *page) -> QCoro::Task<void> { co_await c.push(page); };
    navigation.pop = [c] { c.pop(); };
    navigation.close = std::move(close);
    return buildOnboardingScreen(*context.container, std::move(navigation), true,
                                 creatingNewProject);
}

} // namespace onboarding

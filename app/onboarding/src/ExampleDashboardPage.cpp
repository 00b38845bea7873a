/*
 * Shows the real dashboard over an example workspace built from the receipts entered during
 * onboarding. exampleDemoResult wraps the asynchronous build, and exampleOf recovers the typed
 * workspace from its result. The page then turns that workspace into provider overrides, opens a
 * ProviderScope with them and places a DashboardScreen inside, so the dashboard reads the
 * example's gateways. demoOverrides is the base set, and exampleDashboardOverrides extends it with
 * what the full dashboard needs.
 */
#include "onboarding/ExampleDashboardPage.h"

#include <home/dashboard/DashboardScreen.h>
#include <shell/RegionConfigProvider.h>
#include <shell/caches/ReferenceListsLoader.h>
#include <shell/theme/AppStyle.h>
#include <shell/theme/AppTheme.h>
#include <state/ProviderScope.h>
#include <workspace/ReferenceListsProviders.h>
#include <workspace/SharingProviders.h>
#include <workspace/WorkspaceProviders.h>
#include <workspace/cashbook/CashbookExportProviders.h>
#include <workspace/cashbook/CashbookProviders.h>
#include <workspace/cashbook/CashbookSummaryProviders.h>

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace onboarding {

namespace {

// A service that refers to its gateway, kept together with the gateways it uses.
template <typename Service> struct Held
{
    // The service is given *gateways.spreadsheets, not the parameter, because pair has been moved
    // from by then.
    template <typename... Args>
    explicit Held(workspace::GatewayPair pair, Args &&...args)
        : gateways(std::move(pair)), service(*gateways.spreadsheets, std::forward<Args>(args)...)
    {
    }

    // Declaration order matters: gateways is initialised before service, which takes a reference
    // into it, and is destroyed after it. Swapping the two would build the service from an
    // uninitialised member.
    workspace::GatewayPair gateways;
    Service service;
};

// Makes a service that can be handed out as an ordinary shared pointer while its gateways stay
// alive with it.
template <typename Service, typename... Args>
std::shared_ptr<Service> holding(workspace::GatewayPair gateways, Args &&...args)
{
    auto held = std::make_shared<Held<Service>>(std::move(gateways), std::forward<Args>(args)...);
    // The aliasing constructor returns a pointer to the service that shares ownership of the whole
    // Held. Releasing the last copy destroys the service and its gateways together.
    return std::shared_ptr<Service>(held, &held->service);
}

// Takes the list by value so that it lives in the coroutine frame; a reference could dangle once
// the task suspends.
QCoro::Task<DemoResult> buildExampleResult(QList<DemoReceiptResult> receipts)
{
    ExampleWorkspace example = co_await buildExampleWorkspace(std::move(receipts));
    // Moves the workspace to shared storage and drops its type, since DemoResult is the general
    // form callers pass around. exampleOf is the way back.
    DemoResult result = std::make_shared<ExampleWorkspace>(std::move(example));
    co_return result;
}

} // namespace

// Nothing is built until the returned function is called. The lambda is not a coroutine itself: it
// copies its list into buildExampleResult, so a running task does not depend on the lambda's
// captures, and a second call starts a fresh build from the same receipts.
BuildDemoResult exampleDemoResult(QList<DemoReceiptResult> receipts)
{
    return [receipts = std::move(receipts)] { return buildExampleResult(receipts); };
}

// The cast has no runtime check, so result must have come from exampleDemoResult; another kind of
// result would be misread. A null result stays null.
std::shared_ptr<const ExampleWorkspace> exampleOf(const DemoResult &result)
{
    return std::static_pointer_cast<ExampleWorkspace>(result);
}

// Covers the gateways, the workspace, its region settings and three services. Each service made
// through holding() gets its own copy of the pair, so it does not rely on example staying alive
// for its gateways.
std::vector<state::Override> demoOverrides(const ExampleWorkspace &example)
{
    const workspace::GatewayPair pair = example.gateways.pair();
    std::vector<state::Override> overrides;
    overrides.push_back(workspace::spreadsheetGatewayProvider.overrideWithValue(
        std::shared_ptr<workspace::SpreadsheetGateway>(pair.spreadsheets)));
    overrides.push_back(workspace::driveGatewayProvider.overrideWithValue(
        std::shared_ptr<workspace::DriveGateway>(pair.drive)));
    overrides.push_back(workspace::workspaceProvider.overrideWithValue(
        std::optional<workspace::AppWorkspace>(example.workspace)));
    overrides.push_back(shell::regionConfigProvider.overrideWithValue(
        std::optional<shell::RegionConfig>(example.regionConfig)));
    overrides.push_back(workspace::categoryServiceProvider.overrideWithValue(
        holding<workspace::CategoryService>(pair)));
    overrides.push_back(workspace::businessUseServiceProvider.overrideWithValue(
        holding<workspace::BusinessUseService>(pair)));
    // Its own category service (the cashbook makes one inside), the same settings reader and
    // timings as the app's.
    overrides.push_back(workspace::cashbookServiceProvider.overrideWithValue(
        holding<workspace::CashbookService>(
            pair, workspace::CashbookService::regionConfigReaderOver(pair.properties, pair.drive))));
    return overrides;
}

// Starts from the base set and adds storage, list loading and the derived providers that the
// dashboard reads.
std::vector<state::Override> exampleDashboardOverrides(const ExampleWorkspace &example)
{
    std::vector<state::Override> overrides = demoOverrides(example);
    const workspace::GatewayPair pair = example.gateways.pair();
    // The storage the seven stand for, whole: a provider built over the pair or the property
    // store would otherwise reach the user's account.
    overrides.push_back(workspace::gatewaysProvider.overrideWithValue(pair));
    overrides.push_back(workspace::filePropertyStoreProvider.overrideWithValue(
        std::shared_ptr<workspace::FilePropertyStore>(pair.properties)));
    // The lists are read from the example's spreadsheet and never cached on this device.
    overrides.push_back(shell::referenceListsLoaderProvider.overrideWithValue(
        std::make_shared<shell::ReferenceListsLoader>(std::make_shared<shell::ReferenceListsCache>(
            [] { return std::optional<QString>(); }))));
    // Everything the dashboard and its parts read over those, run again inside the scope.
    overrides.push_back(state::scoped(workspace::yearTabListProvider));
    // A new provider that the dashboard reads and that depends on the values replaced above
    // belongs in this run of entries too, so that it is evaluated against the example.
    overrides.push_back(state::scoped(workspace::cashbookSummaryProvider));
    overrides.push_back(state::scoped(workspace::cashbookExportOptionsProvider));
    overrides.push_back(state::scoped(workspace::cashbookExportProvider));
    overrides.push_back(state::scoped(workspace::businessUsePercentagesProvider));
    overrides.push_back(state::scoped(workspace::categoryColumnOrderProvider));
    overrides.push_back(state::scoped(workspace::processedReceiptsSharedProvider));
    overrides.push_back(state::scoped(workspace::referenceListsProvider));
    overrides.push_back(state::scoped(workspace::unitNamesProvider));
    overrides.push_back(state::scoped(workspace::categoryNamesProvider));
    overrides.push_back(state::scoped(workspace::knownMerchantNamesProvider));
    overrides.push_back(state::scoped(workspace::savedItemsProvider));
    overrides.push_back(state::scoped(workspace::referenceListsServiceProvider));
    overrides.push_back(state::scoped(workspace::unitsServiceProvider));
    // The export saves or shares a file and the edit page reads the photo and the local caches:
    // neither has an in-memory form, so both are refused with a message.
    overrides.push_back(
        home::dashboardActionRefusalProvider.overrideWithValue(std::optional<QString>(
            kExampleActionRefusal)));
    return overrides;
}

// example must not be null, as it is dereferenced while the scope is made. When outer is null, the
// enclosing container is looked up from parent, so a parent inside a scope or an explicit outer is
// expected.
ExampleDashboardPage::ExampleDashboardPage(std::shared_ptr<const ExampleWorkspace> example,
                                           std::function<void()> onContinue, QWidget *parent,
                                           state::ProviderContainer *outer)
    : QWidget(parent), m_example(std::move(example))
{
    setObjectName(QStringLiteral("exampleDashboardPage"));
    const shell::AppTheme &theme = shell::appTheme();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *banner = new QLabel(
        QStringLiteral("This is your example Dashboard and Cashbook, built from the receipts you "
                       "just entered — your real one will look exactly like this once you start "
                       "saving real receipts."),
        this);
    banner->setObjectName(QStringLiteral("exampleDashboardBanner"));
    // Keeps the label from guessing at rich text, so the sentence is shown literally.
    banner->setTextFormat(Qt::PlainText);
    banner->setWordWrap(true);
    banner->setAlignment(Qt::AlignCenter);
    banner->setMargin(12);
    // The label paints the palette's Window colour only with this on.
    banner->setAutoFillBackground(true);
    QPalette palette = banner->palette();
    palette.setColor(QPalette::Window, theme.primaryContainer);
    palette.setColor(QPalette::WindowText, theme.onPrimaryContainer);
    banner->setPalette(palette);
    column->addWidget(banner);

    // Made once: the scope and its overrides live as long as the page.
    m_scope = new state::ProviderScope(exampleDashboardOverrides(*m_example), this,
                                       outer ? outer : state::ProviderScope::containerOf(parent));
    // The context holds a plain pointer to the scope's container, so the scope has to be created
    // before the dashboard and outlive its use of that pointer.
    home::HomeContext context;
    context.container = &m_scope->container();
    // The example has no routes of its own, so the dashboard is given a callback that yields a
    // null router.
    context.router = [] { return static_cast<router::Router *>(nullptr); };
    m_dashboard = new home::DashboardScreen(context, {}, m_scope);
    // The dashboard is the page itself here: there is nowhere to go back to.
    if (auto *back = m_dashboard->findChild<QWidget *>(QStringLiteral("backButton")))
        back->hide();
    m_scope->setContent(m_dashboard);
    // The stretch gives spare height to the dashboard, while the banner and the bottom bar keep
    // their own.
    column->addWidget(m_scope, 1);

    auto *bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("exampleDashboardBottom"));
    auto *row = new QVBoxLayout(bottom);
    row->setContentsMargins(16, 16, 16, 16);
    m_continue = new QPushButton(QStringLiteral("Continue to your real setup"), bottom);
    m_continue->setObjectName(QStringLiteral("continueToSetup"));
    shell::setButtonKind(m_continue, shell::ButtonKind::Gradient);
    // The callback is moved into the connection and can run once per click; an empty one is
    // ignored. The page takes no step itself, so closing it or moving on is up to the callback.
    connect(m_continue, &QPushButton::clicked, this, [onContinue = std::move(onContinue)] {
        if (onContinue)
            onContinue();
    });
    row->addWidget(m_continue);
    column->addWidget(bottom);
}

// Child widgets are deleted by the QWidget base destructor, after m_example has been released, so
// nothing here needs deleting by hand.
ExampleDashboardPage::~ExampleDashboardPage() = default;

} // namespace onboarding

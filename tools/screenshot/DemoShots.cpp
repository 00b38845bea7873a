// The demo: the welcome dialog, the entry page wide and narrow, the results page on a month tab,
// the wizard's demo while the example is built, and the example Dashboard.
#include "Gallery.h"

#include <onboarding/DemoCashbookCard.h>
#include <onboarding/DemoScreen.h>
#include <onboarding/ExampleDashboardPage.h>
#include <shell/AppAssets.h>
#include <shell/widgets/Dialogs.h>
#include <state/ProviderScope.h>
#include <testsupport/RunTask.h>

#include <QLocale>
#include <QVBoxLayout>

namespace screenshot {

namespace {

using onboarding::DemoReceiptResult;
using onboarding::DemoReceiptType;

// An income passes nullopt as its category, which is not the same as an empty name.
DemoReceiptResult entry(DemoReceiptType type, const QString &merchant, double amount,
                        std::optional<QString> category, const QString &items)
{
    DemoReceiptResult r;
    r.type = type;
    r.merchant = merchant;
    // Today's date puts the receipts in the current month, the one results() selects. A fixed date
    // would leave that tab without them.
    r.date = QDate::currentDate();
    r.amount = amount;
    r.category = std::move(category);
    r.itemsText = items;
    // Rounded to whole cents: 44.35 / 11 = 4.0318... becomes 4.03, and 480 / 11 = 43.6363...
    // becomes 43.64.
    r.taxAmount = std::round(amount / 11 * 100) / 100;
    return r;
}

// Two expenses, 174.25 in total, and two incomes, 630 in total. The order matters to building(),
// which takes the first one, the fuel receipt.
QList<DemoReceiptResult> fourEntries()
{
    return {entry(DemoReceiptType::expense, QStringLiteral("Servo Bathurst"), 44.35,
                  QStringLiteral("Fuel"), QStringLiteral("Diesel")),
            entry(DemoReceiptType::income, QStringLiteral("Smith Landscaping"), 480, std::nullopt,
                  {}),
            entry(DemoReceiptType::expense, QStringLiteral("Hardware Co"), 129.9,
                  QStringLiteral("Tools"), QStringLiteral("Hedge trimmer, Gloves")),
            entry(DemoReceiptType::income, QStringLiteral("K. Darrow"), 150, std::nullopt, {})};
}

// Zero for the minimum load and the cross-fade keeps waiting and half-faded views out of the
// pictures, and a fixed seed keeps random choices alike from run to run. The camera answer is
// captured by value, since the function is called later.
onboarding::DemoHostServices services(bool camera)
{
    onboarding::DemoHostServices s;
    s.assets = onboarding::assetFolderLoader(shell::appAssetFolder());
    s.hasCamera = [camera]() -> QCoro::Task<bool> { co_return camera; };
    s.timings.minimumLoad = std::chrono::milliseconds(0);
    s.timings.crossFade = std::chrono::milliseconds(0);
    s.seed = 5;
    return s;
}

QWidget *welcome()
{
    return onboarding::buildDemoWelcomeDialog(nullptr, true);
}

// The width decides the layout, side by side at 900 and stacked at 500; the height is the same for
// both.
QWidget *entryPage(int width)
{
    auto *screen = new onboarding::DemoScreen(services(true), {});
    screen->resize(width, 860);
    return screen;
}

QWidget *results()
{
    auto *page = new onboarding::DemoResultsPage(fourEntries(), {}, {});
    // The tab is picked by its English month name, whatever the system's language. It is today's
    // month, where entry() has dated the four receipts.
    page->cashbookCard()->select(QLocale(QLocale::English).monthName(QDate::currentDate().month()));
    page->resize(900, 1400);
    return page;
}

QWidget *building()
{
    // Uses one entered receipt, with no camera on offer.
    auto *step = new onboarding::OnboardingDemoStep(services(false), true, {}, {});
    step->addEntered(fourEntries().front());
    step->resize(900, 860);
    return step;
}

QWidget *exampleDashboard()
{
    // The scope comes first, because the page is given both the scope and its container. The
    // example workspace is built to its end before the page is created, so the page starts with
    // finished data.
    auto *scope = new state::ProviderScope(state::ContainerOptions{});
    auto example = std::make_shared<onboarding::ExampleWorkspace>(
        testsupport::runTask(onboarding::buildExampleWorkspace(fourEntries())));
    auto *page = new onboarding::ExampleDashboardPage(example, {}, scope, &scope->container());
    scope->setContent(page);
    scope->resize(900, 900);
    return scope;
}

} // namespace

// The entry page appears twice with different widths, so those two entries wrap the call in a
// lambda; the others name their builder directly.
std::vector<Shot> demoShots()
{
    return {
        {QStringLiteral("demo-welcome"), QStringLiteral("demo: the welcome dialog"), welcome},
        {QStringLiteral("demo-entry-wide"),
         QStringLiteral("demo: the entry page at 900 wide (side by side)"),
         [] { return entryPage(900); }},
        {QStringLiteral("demo-entry-narrow"),
         QStringLiteral("demo: the entry page at 500 wide (stacked)"),
         [] { return entryPage(500); }},
        {QStringLiteral("demo-results"),
         QStringLiteral("demo: Here's what you get, the cashbook on this month's tab"), results},
        {QStringLiteral("demo-onboarding-building"),
         QStringLiteral("set-up wizard: the demo while the example is built"), building},
        {QStringLiteral("example-dashboard"),
         QStringLiteral("set-up wizard: the example Dashboard over four practice receipts"),
         exampleDashboard},
    };
}

} // namespace screenshot

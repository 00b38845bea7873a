#pragma once

// The set-up wizard's example Dashboard: the app's own "Dashboard and Cashbook" screen, unchanged,
// inside a nested provider scope whose overrides put the example workspace's in-memory stores in
// place of the user's Drive and Sheets. A banner says what it is; "Continue to your real setup"
// moves on to the set-up steps.

#include "onboarding/ExampleWorkspace.h"
#include "onboarding/OnboardingState.h"

#include <state/Container.h>

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QPushButton;

namespace state {
class ProviderScope;
}

namespace home {
class DashboardScreen;
}

namespace onboarding {

// The seven replacements of the app-wide providers: both gateways, the workspace, the regional
// settings and the category, business-use and cashbook services, all over the example's stores.
std::vector<state::Override> demoOverrides(const ExampleWorkspace &example);

// What the page's scope holds: the seven, the rest of the storage they stand for (the gateway
// pair, the file properties, a reference-lists cache that keeps nothing on this device), every
// provider the dashboard and its pages read that is built over them re-run inside the scope,
// and the refusal of the dashboard's actions that have no in-memory form.
std::vector<state::Override> exampleDashboardOverrides(const ExampleWorkspace &example);

// The wizard's build of the example from the entered receipts: an ExampleWorkspace held as the
// wizard's demo result.
BuildDemoResult exampleDemoResult(QList<DemoReceiptResult> receipts);
// The example a demo result holds; none for an empty result.
std::shared_ptr<const ExampleWorkspace> exampleOf(const DemoResult &result);

// Shown in place of the export and the receipt edit page.
inline const QString kExampleActionRefusal = QStringLiteral(
    "This is an example — sharing, downloading and editing receipts work once your real "
    "workspace is set up.");

class ExampleDashboardPage : public QWidget
{
    Q_OBJECT
public:
    // `outer`: the app-wide container the scope falls through to (default: the scope above
    // `parent`).
    ExampleDashboardPage(std::shared_ptr<const ExampleWorkspace> example,
                         std::function<void()> onContinue, QWidget *parent = nullptr,
                         state::ProviderContainer *outer = nullptr);
    ~ExampleDashboardPage() override;

    state::ProviderScope *scope() const { return m_scope; }
    home::DashboardScreen *dashboard() const { return m_dashboard; }
    QPushButton *continueButton() const { return m_continue; }

private:
    std::shared_ptr<const ExampleWorkspace> m_example;
    state::ProviderScope *m_scope = nullptr;
    home::DashboardScreen *m_dashboard = nullptr;
    QPushButton *m_continue = nullptr;
};

} // namespace onboarding

/*
 * Wires the demo and the diagnostics page to the router's stack. The demo's callbacks lock a weak
 * pointer at each use and do no more than tidy up when the router is gone; the diagnostics page
 * looks the router up in the container when its back signal comes.
 */
#include "approot/screens/DemoAndDiagnosticsPages.h"

#include "approot/routing/AppRoutes.h"
#include "shell/diagnostics/DiagnosticsScreen.h"
#include "shell/screens/ScreenParts.h"
#include "shell/theme/AppTheme.h"
#include "shell/theme/AppTitleWithLogo.h"

#include "shell/Async.h"
#include "shell/widgets/SnackMessage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <intake/photos/CameraCapture.h>
#include <intake/photos/CropReceiptScreen.h>
#include <intake/DiagnosticsServicesOf.h>
#include <intake/ocr/OcrCacheProviders.h>
#include <onboarding/DemoScreen.h>

#include <QTimer>
#include <QToolButton>

namespace shell {

namespace {

// A finished task with an empty result, for a push that has no router to go to.
QCoro::Task<QVariant> nothingPushed()
{
    co_return QVariant();
}

} // namespace

// The demo at "/demo": its crop screen goes over it on the router's stack, and "Sign up" and
// "Get Started" go to the sign-in route. The router is held weakly: it owns this page.
QWidget *buildDemoScreen(state::ProviderContainer &container)
{
    std::weak_ptr<router::Router> weak = container.read(routerProvider);
    intake::CropNavigation navigation{
        [weak](QWidget *screen) -> QCoro::Task<QVariant> {
            if (std::shared_ptr<router::Router> r = weak.lock())
                return r->push(screen, QStringLiteral("cropReceipt"));
            // The screen arrives as a bare pointer that no router will take over now, so it is
            // deleted here.
            delete screen;
            return nothingPushed();
        },
        [weak](QVariant result) {
            if (std::shared_ptr<router::Router> r = weak.lock())
                r->pop(std::move(result));
        }};
    return new onboarding::DemoScreen(
        onboarding::appDemoHostServices(std::move(navigation),
                                        container.read(intake::ocrEngineSetupProvider)),
        [weak](const QString &location) {
            // go can remove the demo page whose callback is still running, so it waits for the
            // next turn of the event loop. With the router as context the timer is dropped if the
            // router dies first, and the weak capture keeps the timer from prolonging its life.
            if (std::shared_ptr<router::Router> r = weak.lock())
                QTimer::singleShot(0, r.get(), [weak, location] {
                    if (std::shared_ptr<router::Router> again = weak.lock())
                        again->go(location);
                });
        });
}

// The diagnostics screen; "Back" pops it.
QWidget *buildDiagnosticsPage(state::ProviderContainer &container)
{
    state::ProviderContainer *c = &container;
    auto *page = new DiagnosticsScreen(intake::diagnosticsServicesOf(container));
    page->setObjectName(QStringLiteral("diagnosticsPage"));
    QObject::connect(page, &DiagnosticsScreen::backRequested, page,
                     [c] { c->read(routerProvider)->pop(); });
    return page;
}

} // namespace shell

#include "shell/MainEntry.h"

#include "shell/AppAssets.h"

#include "shell/Async.h"
#include "shell/BuildConfig.h"
#include "shell/DiagnosticsLog.h"
#include "shell/ErrorCapture.h"
#include "shell/diagnostics/DiagnosticsShareHandler.h"
#include "shell/platform/CloudProject.h"
#include "shell/theme/AppTheme.h"

#include <crashreport/CrashReporter.h>
#include <viewhost/Engine.h>

#include <state/ProviderScope.h>

#include <QApplication>
#include <QLayout>
#include <QLocale>

#include <functional>

namespace shell {

namespace {

// The app-wide provider scope fills the engine's view; the root view fills the scope. The scope
// keeps every app-wide provider for the run.
void showRootView(QWidget *view, const RootViewBuilder &buildRoot)
{
    auto *scope = new state::ProviderScope(state::ContainerOptions{}, view);
    if (buildRoot)
        scope->setContent(buildRoot(scope));
    if (view->layout())
        view->layout()->addWidget(scope);
    scope->show();
}

QCoro::Task<void> startCrashReporting(QPointer<QWidget> view, RootViewBuilder buildRoot)
{
    const crashreport::Options options = crashReportingOptions();
    // The runner is built before the await: GCC 12 destroys a lambda temporary (and its captured
    // pointer) twice when it sits inside a co_await expression that throws.
    std::function<QCoro::Task<void>()> runner = [view, buildRoot]() {
        return runApplication(view, buildRoot);
    };
    co_await crashreport::CrashReporter::instance().init(options, std::move(runner));
}

} // namespace

crashreport::Options crashReportingOptions()
{
    crashreport::Options options;
    options.dsn = QString::fromUtf8(buildconfig::kCrashReportDsn);
    return options;
}

CloudProjectOptions cloudProjectOptions()
{
    CloudProjectOptions options;
    options.apiKey = QString::fromUtf8(buildconfig::kCloudApiKey);
    options.appId = QString::fromUtf8(buildconfig::kCloudAppId);
    options.messagingSenderId = QString::fromUtf8(buildconfig::kCloudMessagingSenderId);
    options.projectId = QString::fromUtf8(buildconfig::kCloudProjectId);
    options.authDomain = QString::fromUtf8(buildconfig::kCloudAuthDomain);
    options.storageBucket = QString::fromUtf8(buildconfig::kCloudStorageBucket);
    return options;
}

void applyAppLocale(QWidget *view)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    QLocale::setDefault(english);
    // The host made the view under the system's locale; its children follow the view's.
    if (view)
        view->setLocale(english);
}

QCoro::Task<void> runApplication(QPointer<QWidget> view, RootViewBuilder buildRoot)
{
    CloudProjectOptions options = cloudProjectOptions();
    co_await CloudProject::initializeDefaultApp(std::move(options));
    if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance()))
        applyAppTheme(*app);
    if (view)
        showRootView(view, buildRoot);
}

int mainEntry(viewhost::ModuleHost *host, RootViewBuilder buildRoot)
{
    QWidget *view = host->rootView();
    if (!view)
        return 1;
    applyAppLocale(view);
    setAppAssetFolder(host->assetsPath());
    // The toolkit is the host's QApplication, already running.
    DiagnosticsLog::instance().append(QStringLiteral("App started: version ") +
                                      QString::fromUtf8(buildconfig::kAppVersion));
    // Both hooks come before the crash client and the cloud project, so that failures of those
    // steps are already logged.
    installToolkitErrorHook();
    installUncaughtErrorHook();
    // The desktop has no share sheet: the module itself answers the diagnostics screen's
    // "Download as .txt" by saving a copy into Downloads.
    installDiagnosticsShareHandler(host->messenger());
    host->setShutdownHandler([] { DiagnosticsLog::instance().drain(kShutdownLogDrain); });
    launchDetached(startCrashReporting(QPointer<QWidget>(view), std::move(buildRoot)), QString());
    return 0;
}

} // namespace shell

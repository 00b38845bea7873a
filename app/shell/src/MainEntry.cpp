#include "shell/MainEntry.h"

#include "shell/Async.h"
#include "shell/BuildConfig.h"
#include "shell/DiagnosticsLog.h"
#include "shell/ErrorCapture.h"
#include "shell/diagnostics/DiagnosticsShareHandler.h"
#include "shell/platform/CloudProject.h"

#include <crashreport/CrashReporter.h>
#include <viewhost/Engine.h>

#include <QLabel>
#include <QLayout>

#include <functional>

namespace shell {

namespace {

// The root page until the router takes over the view.
void showRootView(QWidget *view)
{
    auto *title = new QLabel(QStringLiteral("Brindlecourt"), view);
    title->setObjectName(QStringLiteral("rootTitle"));
    title->setAlignment(Qt::AlignCenter);
    QFont font = title->font();
    font.setPointSize(28);
    font.setBold(true);
    title->setFont(font);
    if (view->layout())
        view->layout()->addWidget(title);
    title->show();
}

QCoro::Task<void> startCrashReporting(QPointer<QWidget> view)
{
    const crashreport::Options options = crashReportingOptions();
    // The runner is built before the await: GCC 12 destroys a lambda temporary (and its captured
    // pointer) twice when it sits inside a co_await expression that throws.
    std::function<QCoro::Task<void>()> runner = [view]() { return runApplication(view); };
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

QCoro::Task<void> runApplication(QPointer<QWidget> view)
{
    CloudProjectOptions options = cloudProjectOptions();
    co_await CloudProject::initializeDefaultApp(std::move(options));
    if (view)
        showRootView(view);
}

int mainEntry(viewhost::ModuleHost *host)
{
    QWidget *view = host->rootView();
    if (!view)
        return 1;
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
    launchDetached(startCrashReporting(QPointer<QWidget>(view)), QString());
    return 0;
}

} // namespace shell

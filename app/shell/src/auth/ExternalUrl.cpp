#include "shell/auth/ExternalUrl.h"

#include "shell/DiagnosticsLog.h"
#include "shell/platform/UrlLauncher.h"

namespace shell::auth {

QCoro::Task<bool> openUrlExternally(QUrl uri)
{
    try {
        co_return co_await UrlLauncher::launch(uri);
    } catch (const std::exception &e) {
        // A launcher that is missing or fails is a launch that did not happen.
        DiagnosticsLog::instance().append(
            QStringLiteral("Could not launch a URL — %1").arg(QString::fromUtf8(e.what())));
        co_return false;
    }
}

namespace {
QCoro::Task<void> launchDetached(QUrl uri)
{
    co_await openUrlExternally(uri);
}
} // namespace

void openLinkExternally(const QString &link)
{
    // The task runs on by itself; its frame is freed when it ends.
    launchDetached(QUrl(link));
}

} // namespace shell::auth

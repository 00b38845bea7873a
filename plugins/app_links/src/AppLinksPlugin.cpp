#include "app_links/AppLinksPlugin.h"

#include <QRegularExpression>
#include <QUrl>

#include <optional>

namespace {

const QString kScheme = QStringLiteral("brindlecourt");

// Plug-ins live outside the module and cannot reach its diagnostics log: standard error it is.
// Lines name the kind of problem only; a link may carry a code or token in its query.
void logIgnored(const char *why)
{
    qWarning("app_links: ignored %s on the command line", why);
}

// The first well-formed brindlecourt: link among the arguments. Other URLs and malformed links
// are passed over (with a log line); plain arguments such as options are passed over silently.
std::optional<QString> initialLinkFrom(const std::vector<std::string> &arguments)
{
    static const QRegularExpression schemePrefix(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*):"));
    for (const std::string &raw : arguments) {
        const QString argument = QString::fromStdString(raw).trimmed();
        const QRegularExpressionMatch match = schemePrefix.match(argument);
        if (!match.hasMatch())
            continue;
        if (match.captured(1).compare(kScheme, Qt::CaseInsensitive) != 0) {
            logIgnored("a link that is not a brindlecourt: link");
            continue;
        }
        const QUrl url(argument, QUrl::StrictMode);
        if (!url.isValid()) {
            logIgnored("a malformed brindlecourt: link");
            continue;
        }
        return url.toString(QUrl::FullyEncoded);
    }
    return std::nullopt;
}

QCoro::Task<QVariant> answer(viewhost::MethodCall call, std::optional<QString> initial)
{
    if (call.method != QLatin1String("getInitialLink"))
        throw viewhost::NotImplemented();
    co_return initial ? QVariant(*initial) : QVariant();
}

} // namespace

void AppLinksPluginRegisterWithRegistrar(viewhost::PluginRegistrar *registrar)
{
    if (!registrar)
        return;
    // The link is taken once, at registration: the arguments do not change while the engine runs.
    const std::optional<QString> initial = initialLinkFrom(registrar->engineArguments());
    viewhost::MethodChannel channel(QString::fromLatin1(kAppLinksChannel), registrar->messenger());
    channel.setMethodCallHandler(
        [initial](viewhost::MethodCall call) { return answer(std::move(call), initial); });
}

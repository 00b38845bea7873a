/*
 * Checks a server manifest for a different build, asks the user, and then either runs a downloaded
 * installer or opens the download page. checkForUpdateAndPrompt() drives the flow: UpdateService
 * fetches the manifest, tells an installed copy from a portable one, downloads while hashing and
 * starts the installer. A failed check stays silent, whereas a failed download is reported in a
 * dialog. Because these are coroutines, the screen can vanish at each wait, and the code tests for
 * that before it touches the screen again. A separate call records that the app was opened.
 */
#include "home/screen/UpdateNotice.h"

#include <safejson/SafeJson.h>
#include <http/SocketHttpTransport.h>
#include <shell/Async.h>
#include <shell/BuildConfig.h>
#include <shell/DiagnosticsLog.h>
#include <shell/Errors.h>
#include <shell/auth/ExternalUrl.h>
#include <shell/widgets/Dialogs.h>

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <signalwait/SignalWait.h>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHostAddress>
#include <QJsonDocument>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace home {

namespace {

// The download is saved under this fixed name, whatever the manifest's address ends in.
const QString kInstallerName = QStringLiteral("Brindlecourt-Setup.exe");
// These make the installer run without its own windows or message boxes and keep it from
// restarting the system.
const QStringList kSilentSwitches = {QStringLiteral("/VERYSILENT"),
                                     QStringLiteral("/SUPPRESSMSGBOXES"),
                                     QStringLiteral("/NORESTART")};

class ProcessInstallerLauncher : public InstallerLauncher
{
public:
    bool startDetached(const QString &program, const QStringList &arguments) override
    {
        QProcess process;
        process.setProgram(program);
        process.setArguments(arguments);
        // The standard streams go to the null device because the started program outlives this
        // object and the app.
        process.setStandardInputFile(QProcess::nullDevice());
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        return process.startDetached();
    }
};

// Only a numeric address can pass: a host name such as localhost does not parse, leaves the
// address null and is refused.
bool isLoopbackHost(const QString &host)
{
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

// std::round moves halves away from zero, so 12.5 becomes 13.
QString roundedHalfAway(double value)
{
    return QString::number(static_cast<qint64>(std::round(value)));
}

} // namespace

UpdateProgressDialog::UpdateProgressDialog(QWidget *context)
    : shell::AppDialog(context, QString(), false)
{
    setObjectName(QStringLiteral("updateProgressDialog"));
    auto *top = new QHBoxLayout;
    m_spinner = new QProgressBar(this);
    m_spinner->setObjectName(QStringLiteral("downloadSpinner"));
    // Equal bounds turn a progress bar into a busy indicator with no position.
    m_spinner->setRange(0, 0);
    m_spinner->setFixedSize(16, 16);
    m_spinner->setTextVisible(false);
    m_status = new QLabel(QStringLiteral("Downloading…"), this);
    m_status->setObjectName(QStringLiteral("downloadStatus"));
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("downloadBar"));
    // A thousand steps let the bar move in tenths of a percent, finer than the whole percent in
    // the text.
    m_bar->setRange(0, 1000);
    m_bar->setTextVisible(false);
    top->addWidget(m_spinner);
    top->addWidget(m_bar, 1);
    top->addWidget(m_status);
    body()->addLayout(top);
    m_amount = new QLabel(this);
    m_amount->setObjectName(QStringLiteral("downloadAmount"));
    QFont small = m_amount->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    m_amount->setFont(small);
    body()->addWidget(m_amount);
    setMinimumWidth(320);
    setProgress(0, std::nullopt);
}

// A missing total, or one below 1, switches to the spinner and also rules out a division by zero.
// With 1572864 of 10485760 bytes the fraction is 0.15, so the bar stands at 150 and the texts read
// "15%" and "1.5 MB of 10 MB".
void UpdateProgressDialog::setProgress(qint64 received, std::optional<qint64> total)
{
    const bool known = total && *total >= 1;
    m_spinner->setVisible(!known);
    m_bar->setVisible(known);
    if (!known) {
        m_status->setText(QStringLiteral("Downloading…"));
        m_amount->setText(formatMegabytes(received) + QStringLiteral(" downloaded"));
        return;
    }
    // The clamp holds the display at 100% if more bytes arrive than the server announced.
    const double fraction = std::clamp(double(received) / double(*total), 0.0, 1.0);
    m_bar->setValue(int(std::round(fraction * 1000)));
    m_status->setText(roundedHalfAway(fraction * 100) + QLatin1Char('%'));
    m_amount->setText(formatMegabytes(received) + QStringLiteral(" of ") + formatMegabytes(*total));
}

// One MB is 1048576 bytes here. Amounts from 10 upwards lose their decimal, so 2621440 bytes read
// "2.5 MB" and 20971520 read "20 MB".
QString formatMegabytes(qint64 bytes)
{
    const double m = double(bytes) / 1048576.0;
    if (m >= 10)
        return roundedHalfAway(m) + QStringLiteral(" MB");
    return QString::number(m, 'f', 1) + QStringLiteral(" MB");
}

QString shortCommit(const QString &commit)
{
    return commit.size() > 7 ? commit.left(7) : commit;
}

// Gives nullopt when one of the four keys is missing or not a string, or when the manifest names
// the running build. The versionLabel must be there, though its value is not kept.
std::optional<AvailableUpdate> availableUpdateFrom(const QJsonObject &manifest,
                                                   const QString &ownCommit)
{
    for (const char *key : {"buildCommit", "versionLabel", "installerUrl", "portableUrl"})
        if (!manifest.value(QLatin1String(key)).isString())
            return std::nullopt;
    AvailableUpdate update;
    update.buildCommit = manifest.value(QLatin1String("buildCommit")).toString();
    // Commits have no order to compare, so any difference counts as an update, whichever build is
    // the older.
    if (update.buildCommit == ownCommit)
        return std::nullopt;
    update.installerUrl = manifest.value(QLatin1String("installerUrl")).toString();
    update.portableUrl = manifest.value(QLatin1String("portableUrl")).toString();
    // The digest is optional. Without it installerSha256 stays empty, and the prompt then leads to
    // the download page instead of running an installer. Trimming and lower case matter because it
    // is later compared byte for byte with the lower-case hex from downloadToFile().
    const QJsonValue digest = manifest.value(kInstallerDigestKey);
    if (digest.isString())
        update.installerSha256 = digest.toString().trimmed().toLower().toLatin1();
    return update;
}

// Both commits go into a single arg() call, which fills the two places in one pass, so a percent
// sign inside the first cannot be taken for a place marker.
QString updateNoticeText(const QString &remoteCommit, const QString &ownCommit, bool installed)
{
    QString text = QStringLiteral("A newer build (%1) is available — you have %2.")
                       .arg(shortCommit(remoteCommit), shortCommit(ownCommit));
    if (installed)
        text += QStringLiteral(" Install it now? The app will close and reopen once it's done.");
    else
        text += QStringLiteral(" This is the portable build, so you'll need to download and "
                               "extract the new version yourself.");
    return text;
}

std::shared_ptr<InstallerLauncher> processInstallerLauncher()
{
    return std::make_shared<ProcessInstallerLauncher>();
}

UpdateService::UpdateService(UpdateConfig config, std::shared_ptr<InstallerLauncher> launcher,
                             std::function<QCoro::Task<bool>(QUrl)> openUrl,
                             std::function<void(int)> exitApplication)
    : m_config(std::move(config)), m_launcher(std::move(launcher)),
      m_openUrl(std::move(openUrl)), m_exit(std::move(exitApplication))
{
}

// Every failure ends as nullopt: a refused root, a status other than 200, a body that is not a
// JSON object, or an exception. The caller cannot tell these from having no update, which keeps
// the check silent.
QCoro::Task<std::optional<QJsonObject>> UpdateService::fetchVersionManifest()
{
    if (m_config.serverRoot.isEmpty() || !isTrustedDownload(m_config.serverRoot))
        co_return std::nullopt;
    http::HttpRequest request;
    QUrl url = m_config.serverRoot;
    QString path = url.path();
    // The slash is added only when missing, so a root path of /app and one of /app/ both give
    // /app/version.json.
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    url.setPath(path + QStringLiteral("version.json"));
    request.url = url;
    // The bound is the transport's own, so a request past it really ends (its connection
    // closed) instead of running on after the check gave up on it.
    http::HttpClientOptions options;
    options.keepAlive = false;
    options.responseBodyTimeout = m_config.timings.manifestBound;
    // This local shares its name with the namespace, but a name before :: is looked up among
    // namespaces and types, so http::HttpResponse below still resolves.
    http::SocketHttpTransport http(m_config.timings.manifestBound, options);
    try {
        const http::HttpResponse response = co_await http.send(std::move(request));
        if (response.status != 200)
            co_return std::nullopt;
        const QJsonDocument document = safejson::parseDocument(response.body);
        if (!document.isObject())
            co_return std::nullopt;
        co_return document.object();
    } catch (...) {
        co_return std::nullopt;
    }
}

QCoro::Task<std::optional<AvailableUpdate>> UpdateService::fetchAvailableUpdate()
{
    const std::optional<QJsonObject> manifest = co_await fetchVersionManifest();
    if (!manifest)
        co_return std::nullopt;
    co_return availableUpdateFrom(*manifest, m_config.ownCommit);
}

// The uninstaller beside the executable marks an installed copy; without it the build is treated
// as portable. The disk is read at each call, so two calls can differ.
bool UpdateService::hasUninstaller() const
{
    return QFileInfo(QDir(m_config.executableFolder).filePath(QStringLiteral("unins000.exe")))
        .isFile();
}

// Accepts https with a host. Plain http passes only if the configuration allows it and the host is
// a numeric loopback address.
bool UpdateService::isTrustedDownload(const QUrl &url) const
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    if (url.scheme() == QLatin1String("https"))
        return true;
    return m_config.allowLoopbackHttp && url.scheme() == QLatin1String("http") &&
           isLoopbackHost(url.host());
}

// Writes the body to path and hashes it in the same pass, then returns the SHA-256 as lower-case
// hex. After a failed transfer the partial file is removed and an exception tells the cause. The
// progress callback may be empty.
QCoro::Task<QByteArray> UpdateService::downloadToFile(QUrl url, QString path,
                                                      DownloadProgress progress)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw shell::StateError(QStringLiteral("Could not write the update: ") +
                                file.errorString());

    // The manager and its reply are deleted later: this coroutine resumes inside the reply's own
    // finished signal, where deleting it directly is not allowed.
    auto *network = new QNetworkAccessManager;
    struct Release
    {
        QNetworkAccessManager *network;
        ~Release()
        {
            // The handlers below hold references to this coroutine's locals, and the reply lives
            // on until the deferred deletion runs. Cutting its connections first keeps a late
            // signal from reaching locals that are gone.
            for (QNetworkReply *reply : network->findChildren<QNetworkReply *>())
                QObject::disconnect(reply, nullptr, nullptr, nullptr);
            network->deleteLater();
        }
    } release{network};
    QNetworkRequest request(url);
    // Asks for an uncompressed body, so that the announced length and the received bytes measure
    // the same thing.
    request.setRawHeader("Accept-Encoding", "identity");
    // Redirects may only stay on https (or go nowhere less safe than where they started).
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply *r = network->get(request);

    QCryptographicHash hash(QCryptographicHash::Sha256);
    int status = 0;
    bool headersSeen = false;
    bool stalled = false;
    bool writeFailed = false;
    qint64 received = 0;
    std::optional<qint64> total;
    QTimer stall;
    stall.setSingleShot(true);
    // The timer is restarted with each chunk, so it limits a silence and not the whole download: a
    // slow transfer goes on as long as data keeps coming.
    stall.setInterval(m_config.timings.stallBound);
    QObject::connect(&stall, &QTimer::timeout, r, [&] {
        // The flag is set before abort(), since abort() emits finished and the code after the wait
        // needs to know why the reply ended.
        stalled = true;
        if (r->isRunning())
            r->abort();
    });
    // Runs from several places, because the status may first be seen in any of them; headersSeen
    // lets just the first call with a valid status take effect.
    auto onHeaders = [&] {
        if (headersSeen)
            return;
        const QVariant code = r->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!code.isValid())
            return;
        headersSeen = true;
        status = code.toInt();
        if (status != 200) {
            r->abort();
            return;
        }
        const QVariant length = r->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid())
            total = length.toLongLong();
        // Reports zero bytes as soon as the total is known, so the display can switch from spinner
        // to bar before any data arrives.
        if (progress)
            progress(0, total);
    };
    QObject::connect(r, &QNetworkReply::metaDataChanged, r, onHeaders);
    QObject::connect(r, &QNetworkReply::readyRead, r, [&] {
        onHeaders();
        // Keeps the body of an error response out of the file and the hash.
        if (status != 200)
            return;
        const QByteArray chunk = r->readAll();
        if (chunk.isEmpty())
            return;
        stall.start();
        // A short write counts as a failure too. The chunk is hashed only after it was written in
        // full, so the digest covers the bytes handed to the file.
        if (file.write(chunk) != chunk.size()) {
            writeFailed = true;
            r->abort();
            return;
        }
        hash.addData(chunk);
        received += chunk.size();
        if (progress)
            progress(received, total);
    });
    // Started before the first byte, so that connecting and waiting for headers are bounded as
    // well.
    stall.start();
    // A reply that has already finished would not emit the signal again, and waiting for it would
    // hang.
    if (!r->isFinished()) {
        const signalwait::SignalWait finished(r, &QNetworkReply::finished);
        co_await finished.emitted();
    }
    stall.stop();
    // Picks up the status of a reply that ended without one of the handlers having seen it.
    onHeaders();
    const QNetworkReply::NetworkError error = r->error();
    const QString errorString = r->errorString();
    file.close();
    // The order of the causes matters. A stall and a failed write both abort the reply, which
    // leaves a general network error behind, so they are tested first to give the real reason. A
    // 404 is then reported by its number, while a reply without any status has status 0 and
    // headersSeen false, and becomes a TransportError.
    if (stalled || writeFailed || status != 200 || error != QNetworkReply::NoError) {
        file.remove();
        if (stalled)
            throw shell::TimeoutError(
                QStringLiteral("The update download stopped: no data arrived for %1 seconds.")
                    .arg(m_config.timings.stallBound.count() / 1000.0),
                m_config.timings.stallBound);
        if (writeFailed)
            throw shell::StateError(QStringLiteral("Could not write the update to disk."));
        if (headersSeen && status != 200)
            throw shell::AppError(
                QStringLiteral("Could not download the update (HTTP %1).").arg(status));
        throw shell::TransportError(QStringLiteral("Could not download the update: ") + errorString,
                                    url.toString());
    }
    co_return hash.result().toHex();
}

// Returns true once the installer has started and the exit was requested, and false when the
// digest does not match. Other failures are thrown. The caller relies on this split to choose its
// message.
QCoro::Task<bool> UpdateService::downloadAndInstall(AvailableUpdate update,
                                                    DownloadProgress progress)
{
    QTemporaryDir folder(QDir(QDir::tempPath()).filePath(QStringLiteral("app_update_XXXXXX")));
    if (!folder.isValid())
        throw shell::StateError(QStringLiteral("Could not make a folder for the update: ") +
                                folder.errorString());
    const QString installer = folder.filePath(kInstallerName);
    // The folder is removed on every path but the hand-off (QTemporaryDir's own clean-up).
    const QByteArray digest =
        co_await downloadToFile(QUrl(update.installerUrl), installer, std::move(progress));
    // An empty published digest is refused here as well, so this method does not depend on its
    // caller having checked.
    if (update.installerSha256.isEmpty() || digest != update.installerSha256) {
        shell::DiagnosticsLog::instance().append(
            QStringLiteral("Update: the installer's SHA-256 does not match the published one; "
                           "not run"));
        co_return false;
    }
    if (!m_launcher->startDetached(installer, kSilentSwitches))
        throw shell::StateError(QStringLiteral("Could not start the installer."));
    // The installer runs from this folder, so clean-up is turned off once it has started. Before
    // this point a failure still removes the folder.
    folder.setAutoRemove(false);
    // With the handler from updateServiceProvider this asks the event loop to end and returns, so
    // the co_return after it is still reached.
    m_exit(0);
    co_return true;
}

UpdateProgressDialog *buildUpdateProgressDialog(QWidget *context)
{
    return new UpdateProgressDialog(context);
}

void setUpdateProgress(UpdateProgressDialog *dialog, qint64 received, std::optional<qint64> total)
{
    dialog->setProgress(received, total);
}

// Runs the whole exchange with the user. A null service ends it at once, and guard is tested after
// the waits that are followed by more work on the screen.
QCoro::Task<void> checkForUpdateAndPrompt(QWidget *screen, std::shared_ptr<UpdateService> service)
{
    if (!service)
        co_return;
    shell::ScreenGuard guard(screen);
    const std::optional<AvailableUpdate> update = co_await service->fetchAvailableUpdate();
    if (!update || !guard)
        co_return;
    // The download page is handed to the system's opener: only a web page over https, never a
    // local file or another scheme a manifest could name.
    if (!service->isTrustedDownload(QUrl(update->portableUrl))) {
        shell::DiagnosticsLog::instance().append(
            QStringLiteral("Update: the manifest's download page is not an https address; "
                           "no notice"));
        co_return;
    }
    const bool installed = service->hasUninstaller();
    shell::ConfirmOptions options;
    options.title = QStringLiteral("Update available");
    options.text = updateNoticeText(update->buildCommit, service->config().ownCommit, installed);
    options.cancelLabel = QStringLiteral("Later");
    options.confirmLabel = installed ? QStringLiteral("Update Now") : QStringLiteral("Download");
    const bool yes = co_await shell::showConfirmDialog(screen, options);
    if (!yes || !guard)
        co_return;
    const QUrl downloadPage(update->portableUrl);
    // Asked again: the copy may have changed while the dialog was open.
    if (!service->hasUninstaller()) {
        co_await service->openUrl(downloadPage);
        co_return;
    }
    // Code is only downloaded and run over a checked channel and with a published digest.
    if (!service->isTrustedDownload(QUrl(update->installerUrl)) ||
        update->installerSha256.isEmpty()) {
        shell::DiagnosticsLog::instance().append(
            QStringLiteral("Update: the installer is not offered over https with a digest; "
                           "opening the download page"));
        co_await service->openUrl(downloadPage);
        co_return;
    }
    // The dialog can be destroyed together with the screen while the download runs; the QPointer
    // then turns null, which the progress callback and the clean-up both check.
    QPointer<UpdateProgressDialog> dialog = buildUpdateProgressDialog(screen);
    // open() returns at once, which lets the download proceed while the dialog is showing.
    dialog->open();
    // The exception is kept for later because co_await is not allowed inside a catch handler, and
    // the error dialog has to be awaited.
    std::exception_ptr failure;
    bool installedNow = false;
    try {
        // Built apart: a temporary with a non-trivial destructor inside co_await is destroyed
        // twice by GCC 12.
        DownloadProgress progress = [dialog](qint64 received, std::optional<qint64> total) {
            if (dialog)
                dialog->setProgress(received, total);
        };
        installedNow = co_await service->downloadAndInstall(*update, std::move(progress));
    } catch (...) {
        failure = std::current_exception();
    }
    // The application is already on its way out, so the progress dialog is left as it is.
    if (installedNow)
        co_return;
    if (dialog) {
        dialog->done(0);
        dialog->deleteLater();
    }
    if (!guard)
        co_return;
    if (failure) {
        co_await shell::showMessageDialog(screen, QStringLiteral("Update failed"),
                                          shell::errorText(failure));
        co_return;
    }
    // Reached only when downloadAndInstall() returned false, which means a digest mismatch, so the
    // text can name that cause.
    co_await shell::showMessageDialog(
        screen, QStringLiteral("Update not installed"),
        QStringLiteral("The downloaded installer did not match the published checksum, so it was "
                       "not run. The download page will open instead."));
    co_await service->openUrl(downloadPage);
}

QCoro::Task<void> recordAppOpen(std::shared_ptr<shell::auth::CloudFunctionClient> functions)
{
    // Without a client there is nothing to send to, and the call ends quietly.
    if (!functions)
        co_return;
    try {
        nlohmann::ordered_json payload = {
            {"appVersion", shell::buildconfig::kAppVersion},
            {"buildCommit", shell::buildconfig::kBuildCommit},
        };
        (void)co_await functions->call(QStringLiteral("recordWindowsAppOpen"), std::move(payload));
    } catch (...) {
        // The record is best effort: a failure never reaches the user.
    }
}

// Builds the service for the running app: ownCommit is what the manifest is compared with, and
// executableFolder is where hasUninstaller() looks. The opener and the exit are passed in as
// functions, so UpdateService itself does not call them by name.
const state::Provider<std::shared_ptr<UpdateService>> updateServiceProvider(
    [](state::Ref &) {
        UpdateConfig config;
        config.serverRoot = QUrl(QString::fromUtf8(shell::buildconfig::kUpdateServerRoot));
        config.ownCommit = QString::fromUtf8(shell::buildconfig::kBuildCommit);
        config.executableFolder = QCoreApplication::applicationDirPath();
        return std::make_shared<UpdateService>(
            config, processInstallerLauncher(),
            [](QUrl url) { return shell::auth::openUrlExternally(std::move(url)); },
            [](int code) { QCoreApplication::exit(code); });
    },
    QStringLiteral("updateService"));

} // namespace home

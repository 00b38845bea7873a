#pragma once

// The update notice and the app-open record, both started when home is first shown.
//
// The check reads the update server's "/version.json"; a build commit other than this build's
// (older ones too: the manifest names the build to run) is offered in "Update available". A
// portable copy (no "unins000.exe" beside the executable) opens the download page; an installed
// copy downloads the installer and hands it over silently. Downloaded code only runs when it
// came over https and its SHA-256 equals the manifest's "installerSha256"; otherwise the
// download page opens instead.

#include <http/HttpTransport.h>
#include <shell/auth/CloudFunctionClient.h>
#include <shell/widgets/Dialogs.h>
#include <state/Providers.h>

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QProgressBar;

namespace home {

struct UpdateTimings
{
    // The manifest request: its status and headers, and then its body, each within this.
    std::chrono::milliseconds manifestBound{8000};
    std::chrono::milliseconds stallBound{60000};   // a download with no byte for this long fails
};

// Text of a byte count in MiB: whole numbers from 10, one decimal below; then " MB".
QString formatMegabytes(qint64 bytes);
// The first 7 characters of a commit longer than 7, else the whole text.
QString shortCommit(const QString &commit);

inline const QString kInstallerDigestKey = QStringLiteral("installerSha256");

struct AvailableUpdate
{
    QString buildCommit;
    QString installerUrl;
    QString portableUrl;
    QByteArray installerSha256; // lower-case hex; empty when the manifest has none
};

// The update a manifest offers this build, or none: all four texts must be there and the commit
// must differ from `ownCommit`. A key of another type is no update.
std::optional<AvailableUpdate> availableUpdateFrom(const QJsonObject &manifest,
                                                   const QString &ownCommit);

// The dialog's text for an installed or a portable copy.
QString updateNoticeText(const QString &remoteCommit, const QString &ownCommit, bool installed);

// Starts the installer on its own; true when it started.
class InstallerLauncher
{
public:
    virtual ~InstallerLauncher() = default;
    virtual bool startDetached(const QString &program, const QStringList &arguments) = 0;
};
std::shared_ptr<InstallerLauncher> processInstallerLauncher();

struct UpdateConfig
{
    QUrl serverRoot;          // https; empty: never check
    QString ownCommit;        // the build's full commit id
    QString executableFolder; // where "unins000.exe" of an installed copy lies
    // Tests serve downloads from 127.0.0.1 over http; everywhere else only https is used.
    bool allowLoopbackHttp = false;
    UpdateTimings timings;
};

// (received bytes, total bytes or none)
using DownloadProgress = std::function<void(qint64 received, std::optional<qint64> total)>;

class UpdateService
{
public:
    UpdateService(UpdateConfig config, std::shared_ptr<InstallerLauncher> launcher,
                  std::function<QCoro::Task<bool>(QUrl)> openUrl,
                  std::function<void(int)> exitApplication);

    const UpdateConfig &config() const { return m_config; }

    // The manifest as a JSON object; none on any failure, a status other than 200 or a time-out.
    // Each check goes out on a connection of its own, closed when the check ends.
    QCoro::Task<std::optional<QJsonObject>> fetchVersionManifest();
    QCoro::Task<std::optional<AvailableUpdate>> fetchAvailableUpdate();
    // An installed copy: "unins000.exe" lies beside the executable (asked afresh every time).
    bool hasUninstaller() const;
    // Whether the address may be downloaded and run (https, or loopback http where allowed).
    bool isTrustedDownload(const QUrl &url) const;

    // Writes the body to `path` and gives its SHA-256 (hex). A status other than 200, a broken
    // connection or a stall fails; the partial file is removed then.
    QCoro::Task<QByteArray> downloadToFile(QUrl url, QString path, DownloadProgress progress);
    // Downloads the installer into a new "app_update_" folder, checks its digest, starts it
    // detached with the silent switches and ends the program with 0. False (with the folder
    // removed) when the digest does not match.
    QCoro::Task<bool> downloadAndInstall(AvailableUpdate update, DownloadProgress progress);

    QCoro::Task<bool> openUrl(QUrl url) { return m_openUrl(std::move(url)); }

private:
    UpdateConfig m_config;
    std::shared_ptr<InstallerLauncher> m_launcher;
    std::function<QCoro::Task<bool>(QUrl)> m_openUrl;
    std::function<void(int)> m_exit;
};

// The download's progress: a spinner and "<n> downloaded" until the size is known, then a bar,
// the percentage and "<n> of <total>". It cannot be dismissed; its owner closes it.
class UpdateProgressDialog : public shell::AppDialog
{
    Q_OBJECT
public:
    explicit UpdateProgressDialog(QWidget *context);
    void setProgress(qint64 received, std::optional<qint64> total);

private:
    QProgressBar *m_spinner;
    QProgressBar *m_bar;
    QLabel *m_status;
    QLabel *m_amount;
};
UpdateProgressDialog *buildUpdateProgressDialog(QWidget *context);
void setUpdateProgress(UpdateProgressDialog *dialog, qint64 received, std::optional<qint64> total);

// The whole notice; never reports an error of the check itself.
QCoro::Task<void> checkForUpdateAndPrompt(QWidget *screen, std::shared_ptr<UpdateService> service);

// Tells the backend that the app was opened; every error is ignored.
QCoro::Task<void> recordAppOpen(std::shared_ptr<shell::auth::CloudFunctionClient> functions);

// The program's update service, from the build settings.
extern const state::Provider<std::shared_ptr<UpdateService>> updateServiceProvider;

} // namespace home

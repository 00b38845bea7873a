/*
 * Answers the shareLog call of the diagnostics channel by copying a log file into Downloads and
 * showing the copy in the file manager. The installed handler checks the path it is given, saves
 * the copy, reveals it and replies with the saved path. The reveal step is the one handed in at
 * installation or, when that is empty, a D-Bus request that falls back to opening the folder.
 */
#include "shell/diagnostics/DiagnosticsShareHandler.h"

#include "shell/FileSaver.h"
#include "shell/platform/Channels.h"

#include <viewhost/MethodChannel.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <stdexcept>

namespace shell {

namespace {

const QString kShareLog = QStringLiteral("shareLog");
const QString kCopyName = QStringLiteral("diagnostic_log.txt");

void openFolderOf(const QString &path)
{
    // For /tmp/a/log.txt this opens /tmp/a.
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
}

QCoro::Task<QVariant> handleCall(viewhost::MethodCall call, RevealInFileManager reveal)
{
    if (call.method != kShareLog)
        throw viewhost::NotImplemented();
    const QString path = call.argument(QStringLiteral("path")).toString();
    const QFileInfo info(path);
    // An absent argument reads as an empty path, and a relative one would depend on the working
    // directory, so both are turned away before a file is opened.
    if (path.isEmpty() || !info.isAbsolute() || !info.isFile() || !info.isReadable())
        throw viewhost::PlatformException(QStringLiteral("invalid-argument"),
                                          QStringLiteral("No readable log file at the path"));
    QString saved;
    try {
        saved = saveLogCopyToDownloads(path);
    } catch (const std::exception &e) {
        // The code save-failed lets the caller tell this case from invalid-argument; the text is
        // the exception's own message.
        throw viewhost::PlatformException(QStringLiteral("save-failed"),
                                          QString::fromUtf8(e.what()));
    }
    if (reveal)
        reveal(saved);
    else
        revealInFileManager(saved);
    co_return QVariant(saved);
}

} // namespace

QString saveLogCopyToDownloads(const QString &logPath)
{
    QFile file(logPath);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(
            QStringLiteral("Cannot read %1: %2").arg(logPath, file.errorString()).toStdString());
    const QByteArray bytes = file.readAll();
    return FileSaver::saveBytesToDownloads(bytes, kCopyName, QStringLiteral("text/plain"));
}

void revealInFileManager(const QString &path)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        openFolderOf(path);
        return;
    }
    QDBusMessage message = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    message << QStringList{QUrl::fromLocalFile(path).toString()} << QString();
    // The call does not block, so its outcome arrives after this function has returned: the path
    // is captured by value and the watcher deletes itself in its own slot.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(message));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [path](QDBusPendingCallWatcher *w) {
                         if (w->isError())
                             openFolderOf(path);
                         w->deleteLater();
                     });
}

void installDiagnosticsShareHandler(viewhost::BinaryMessenger *messenger,
                                    RevealInFileManager reveal)
{
    viewhost::MethodChannel channel(QString::fromLatin1(platform::channels::kDiagnostics),
                                    messenger);
    // handleCall is a coroutine, so it takes its own copy of reveal rather than a reference into
    // this lambda.
    channel.setMethodCallHandler(
        [reveal](viewhost::MethodCall call) { return handleCall(std::move(call), reveal); });
}

} // namespace shell

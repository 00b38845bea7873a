/*
 * Sends requests to the diagnostics share handler over a method channel and checks that the ones
 * it must refuse have no effect. Handler and channel share one messenger, so the handler has to be
 * installed before the first call, and a refusal reaches the test as an exception. HOME points to
 * a temporary folder meanwhile.
 */
#include "shell/diagnostics/DiagnosticsShareHandler.h"

#include <viewhost/MethodChannel.h>

#include "testsupport/RunTask.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace shell;

namespace {

// The parameters are taken by value, so the coroutine's frame owns them while it is suspended.
QCoro::Task<QVariant> call(viewhost::MethodChannel channel, QString method, QVariant path)
{
    QVariantMap args;
    args.insert(QStringLiteral("path"), path);
    QVariant arguments(args);
    co_return co_await channel.invokeMethod(std::move(method), std::move(arguments));
}

TEST(DiagnosticsShareHandler, RefusesWhatIsNotAnAbsolutePathOfAFileAndOtherMethods)
{
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", home.path().toUtf8());
    viewhost::BinaryMessenger messenger;
    int reveals = 0;
    installDiagnosticsShareHandler(&messenger, [&](const QString &) { ++reveals; });
    viewhost::MethodChannel channel(QStringLiteral("com.brindlecourt.app/diagnostics"), &messenger);

    const QString folder = home.path();
    // In order: no path, a relative path, a folder, and an absolute path where no file exists.
    const QString cases[] = {QString(), QStringLiteral("diagnostic_log.txt"), folder,
                             folder + QStringLiteral("/missing.txt")};
    for (const QString &path : cases) {
        try {
            testsupport::runTask(call(channel, QStringLiteral("shareLog"), path));
            ADD_FAILURE() << "accepted " << path.toStdString();
        } catch (const viewhost::PlatformException &e) {
            EXPECT_EQ(e.code(), QStringLiteral("invalid-argument")) << path.toStdString();
        }
    }
    // An unknown method must surface as unimplemented, not as an invalid argument.
    EXPECT_THROW(testsupport::runTask(call(channel, QStringLiteral("other"), folder)),
                 viewhost::MissingPluginException);
    EXPECT_EQ(reveals, 0);
    EXPECT_TRUE(QDir(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation))
                    .entryList(QDir::Files)
                    .isEmpty());
    qputenv("HOME", oldHome);
}

} // namespace

// The real executable in a process of its own.
#include "HostTestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Copies the executable and the libraries beside it (not data/) into folder.
void copyExecutableWithoutData(const QString &folder)
{
    const QDir bin(testsupport::buildBinDir());
    for (const QString &name : bin.entryList(QDir::Files)) {
        if (name == QStringLiteral("brindlecourt") || name.endsWith(QStringLiteral(".so"))) {
            ASSERT_TRUE(QFile::copy(bin.filePath(name), folder + QLatin1Char('/') + name));
        }
    }
    QFile::setPermissions(folder + QStringLiteral("/brindlecourt"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST(HostProcess, ModuleInTheWorkingDirectoryIsNeverLoaded)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString binFolder = root.filePath(QStringLiteral("bin"));
    const QString workFolder = root.filePath(QStringLiteral("work"));
    ASSERT_TRUE(QDir().mkpath(binFolder));
    ASSERT_TRUE(QDir().mkpath(workFolder + QStringLiteral("/data")));
    copyExecutableWithoutData(binFolder);
    // A working module planted in the current folder must not be picked up.
    ASSERT_TRUE(QFile::copy(realDataFolder() + QStringLiteral("/app.so"),
                            workFolder + QStringLiteral("/data/app.so")));

    QProcess process;
    process.setWorkingDirectory(workFolder);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(env);
    process.start(binFolder + QStringLiteral("/brindlecourt"), {});
    ASSERT_TRUE(process.waitForFinished(20000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_TRUE(process.readAllStandardError().contains("module not found"));
}

} // namespace

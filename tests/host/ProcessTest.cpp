// The real executable in a process of its own.
#include "HostTestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Copies the executable and the libraries beside it (not data/) into folder.
void copyExecutableWithoutData(const QString &folder)
{
    // Only plain files are listed, so the data folder stays behind and each test decides which
    // module, if any, lies beside the executable.
    const QDir bin(testsupport::buildBinDir());
    for (const QString &name : bin.entryList(QDir::Files)) {
        if (name == QStringLiteral("brindlecourt") || name.endsWith(QStringLiteral(".so"))) {
            // ASSERT_TRUE returns from the enclosing function without a value, so this helper has
            // to stay void.
            ASSERT_TRUE(QFile::copy(bin.filePath(name), folder + QLatin1Char('/') + name));
        }
    }
    // The owner's execute right is set explicitly, so that starting the copy does not depend on
    // the permissions that came with it.
    QFile::setPermissions(folder + QStringLiteral("/brindlecourt"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST(HostProcess, ModuleInTheWorkingDirectoryIsNeverLoaded)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    // The program's own folder gets no data folder, while the working directory gets one with a
    // real module. A lookup relative to the working directory would therefore succeed, and the
    // test would notice.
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
    // The offscreen platform lets the program run on a machine without a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(env);
    process.start(binFolder + QStringLiteral("/brindlecourt"), {});
    ASSERT_TRUE(process.waitForFinished(20000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    // A normal exit with code 1 shows that the program refused to go on by itself; a crash would
    // fail the exit status check above.
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_TRUE(process.readAllStandardError().contains("module not found"));
}

TEST(HostProcess, TheModuleGetsTheCommandLineAsGivenWhileQtStillActsOnItsOptions)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString binFolder = root.filePath(QStringLiteral("bin"));
    ASSERT_TRUE(QDir().mkpath(binFolder + QStringLiteral("/data")));
    copyExecutableWithoutData(binFolder);
    // The recorder module takes the place of the program's own beside the executable, where the
    // host looks for it.
    ASSERT_TRUE(QFile::copy(testModuleFolder("recorder") + QStringLiteral("/app.so"),
                            binFolder + QStringLiteral("/data/app.so")));
    const QString reportPath = root.filePath(QStringLiteral("report.json"));

    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The report's path travels in the environment because the command line is the thing being
    // tested and must hold nothing extra.
    env.insert(QStringLiteral("BRINDLE_RECORDER_REPORT"), reportPath);
    process.setProcessEnvironment(env);
    // -reverse and -style are Qt's own options; "two words" is one argument.
    const QStringList arguments{"one", "-reverse", "two words", "-style", "fusion", "three"};
    process.start(binFolder + QStringLiteral("/brindlecourt"), arguments);
    ASSERT_TRUE(process.waitForFinished(20000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();

    QFile file(reportPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject report = QJsonDocument::fromJson(file.readAll()).object();
    QStringList received;
    for (const QJsonValue &value : report.value(QStringLiteral("arguments")).toArray())
        received.append(value.toString());
    // Joining with a bar keeps the argument borders visible: "two words" split in two would read
    // "two|words" and differ.
    EXPECT_EQ(received.join(QLatin1Char('|')).toStdString(),
              arguments.join(QLatin1Char('|')).toStdString());
    // Qt takes the options it recognises out of the argument list it is given. Seeing their
    // effects here while the list above is still complete shows that both sides got them.
    EXPECT_TRUE(report.value(QStringLiteral("rightToLeft")).toBool());
    EXPECT_EQ(report.value(QStringLiteral("style")).toString(), QStringLiteral("fusion"));
}

} // namespace

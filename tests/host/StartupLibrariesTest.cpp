// What the program maps before its first frame: the executable's and the module's libraries as
// the loader resolves them (ldd). The libraries of features used later are loaded on first use
// and must not creep back in through a link line.
#include "HostTestSupport.h"

#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

QStringList linkedLibraries(const QString &file)
{
    QProcess ldd;
    ldd.start(QStringLiteral("ldd"), {file});
    if (!ldd.waitForFinished(30000) || ldd.exitCode() != 0)
        return {};
    QStringList names;
    for (const QString &line : QString::fromLocal8Bit(ldd.readAllStandardOutput()).split('\n')) {
        const QString name = line.trimmed().section(QLatin1Char(' '), 0, 0);
        if (!name.isEmpty())
            names.push_back(name);
    }
    return names;
}

TEST(StartupLibraries, FeaturesUsedLaterAreNotLinkedAtStart)
{
    const QString bin = testsupport::buildBinDir();
    // Each pattern: a library only a later feature needs (the camera, HEIF photos, QR codes,
    // PDF pages and printing, the document cache, written scans).
    const QRegularExpression later(QStringLiteral(
        "^lib(brindle_|pdf_raster_plugin|printing_plugin|Qt6Multimedia|Qt6PrintSupport|poppler|"
        "heif|qrencode|leveldb|snappy|jpeg|pulse|nss3)"));
    for (const QString &file : {bin + QStringLiteral("/brindlecourt"),
                                bin + QStringLiteral("/data/app.so")}) {
        const QStringList linked = linkedLibraries(file);
        ASSERT_GT(linked.size(), 10) << file.toStdString();
        for (const QString &name : linked)
            EXPECT_FALSE(later.match(name).hasMatch())
                << file.toStdString() << " links " << name.toStdString();
    }
}

} // namespace

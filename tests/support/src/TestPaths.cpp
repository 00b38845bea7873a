/*
 * Looks up the tests' directories in the environment at each call and falls back to paths compiled
 * in as macros.
 */
#include "testsupport/TestPaths.h"

#include <QCoreApplication>

namespace testsupport {

namespace {
QString fromEnv(const char *name, const QString &fallback)
{
    // A variable set to an empty text counts as unset, so the fallback is used then too.
    const QString value = qEnvironmentVariable(name);
    return value.isEmpty() ? fallback : value;
}
} // namespace

QString buildBinDir()
{
    return fromEnv("BRINDLE_BUILD_BIN", QStringLiteral(BRINDLE_BUILD_BIN_DEFAULT));
}

QString sourceDir() { return fromEnv("BRINDLE_SOURCE_DIR", QStringLiteral(BRINDLE_SOURCE_DIR_DEFAULT)); }

QString apiDescriptionsDir() { return sourceDir() + QStringLiteral("/tests/fakes/google/descriptions"); }

QString testBinDir() { return fromEnv("BRINDLE_TEST_BIN", QStringLiteral(BRINDLE_TEST_BIN_DEFAULT)); }

} // namespace testsupport

#pragma once

#include <testsupport/TestPaths.h>

#include <viewhost/Engine.h>

#include <QString>

// A project whose data folder is an absolute path (tests do not run beside the executable).
inline viewhost::EngineProject projectIn(const QString &dataFolder)
{
    return viewhost::EngineProject(dataFolder);
}

inline QString realDataFolder() { return testsupport::buildBinDir() + QStringLiteral("/data"); }

inline QString testModuleFolder(const char *name)
{
    return testsupport::testBinDir() + QStringLiteral("/modules/") + QString::fromLatin1(name);
}

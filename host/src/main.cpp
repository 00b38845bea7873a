#include "host/CommandLine.h"
#include "host/HostWindow.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brindlecourt"));

    viewhost::EngineProject project(QStringLiteral("data"));
    project.entrypointArguments = host::CommandLineArgsUtf8(argc, argv);
    return host::runHost(std::move(project));
}

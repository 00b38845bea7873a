#include "host/CommandLine.h"
#include "host/HostWindow.h"

#include <QApplication>

int main(int argc, char **argv)
{
    // The module gets the command line as it was given. QApplication acts on its own options
    // (-style, -reverse, ...) and removes them from argv, so the arguments are taken first.
    std::vector<std::string> arguments = host::CommandLineArgsUtf8(argc, argv);

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brindlecourt"));

    viewhost::EngineProject project(QStringLiteral("data"));
    project.entrypointArguments = std::move(arguments);
    return host::runHost(std::move(project));
}

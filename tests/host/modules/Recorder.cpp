// A module that keeps the arguments it was started with, for the tests to read.
#include <viewhost/Engine.h>

#include <QLabel>
#include <QLayout>

#include <string>
#include <vector>

namespace {
std::vector<std::string> g_arguments;
int g_starts = 0;
} // namespace

extern "C" __attribute__((visibility("default"))) int viewhost_main(viewhost::ModuleHost *host)
{
    ++g_starts;
    g_arguments = host->arguments();
    host->rootView()->layout()->addWidget(new QLabel(QStringLiteral("recorder")));
    return 0;
}

extern "C" __attribute__((visibility("default"))) const std::vector<std::string> *recordedArguments()
{
    return &g_arguments;
}

extern "C" __attribute__((visibility("default"))) int recordedStarts() { return g_starts; }

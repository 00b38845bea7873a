// The one exported symbol of data/app.so: the engine calls it when the view is created.
#include <approot/routing/AppRoot.h>
#include <shell/MainEntry.h>

#include <viewhost/Engine.h>

extern "C" __attribute__((visibility("default"))) int viewhost_main(viewhost::ModuleHost *host)
{
    return shell::mainEntry(host, shell::buildAppRoot);
}

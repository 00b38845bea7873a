// startup_bench's program child: the real host window over the real module (data/app.so of the
// build), whose first show follows the engine's first frame.
#include "FirstShow.h"

#include <host/HostWindow.h>

#include <QApplication>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    host::ViewHostWindow window{viewhost::EngineProject(QStringLiteral(BRINDLE_DATA_DIR))};
    startupbench::FirstShow filter;
    window.installEventFilter(&filter);
    if (!window.createTopLevel(QStringLiteral("Brindlecourt"), {10, 10}, {1280, 720}))
        return 1;
    return QApplication::exec();
}

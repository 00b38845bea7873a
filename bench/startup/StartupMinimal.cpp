// startup_bench's floor: a minimal Qt Widgets program, linked with Qt Widgets alone. A
// QApplication, a 1200x800 QWidget holding one label, shown, then ended from a zero-time timer.
#include "FirstShow.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QWidget window;
    window.resize(1200, 800);
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("Brindlecourt")));
    startupbench::FirstShow filter;
    window.installEventFilter(&filter);
    window.show();
    return QApplication::exec();
}

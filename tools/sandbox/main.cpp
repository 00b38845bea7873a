// brindle-sandbox: the whole program over fake Google services in the same process, with a test
// account that signs in without a browser. What is done there is kept in a state folder
// ("<XDG data home>/brindlecourt-sandbox" unless told otherwise), so the next start goes on.
//
//   brindle-sandbox [--reset] [--state DIR]

#include "Sandbox.h"

#include <shell/MainEntry.h>
#include <shell/theme/AppTheme.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QGuiApplication>
#include <QScreen>
#include <QSocketNotifier>
#include <QWidget>

#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Ctrl+C or a kill in the terminal ends the run as closing the window does, so the state is
// written on the way out: the handler only writes a byte, which the event loop reads.
int g_signalPipe[2] = {-1, -1};

void onStopSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[0], &byte, 1);
}

void quitOnStopSignals(QApplication &app)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(g_signalPipe[1], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [] {
        char byte = 0;
        [[maybe_unused]] const ssize_t got = ::read(g_signalPipe[1], &byte, 1);
        QCoreApplication::quit();
    });
    std::signal(SIGINT, onStopSignal);
    std::signal(SIGTERM, onStopSignal);
}

} // namespace

int main(int argc, char **argv)
{
    // The state folder is found (and the device files pointed into it) before the application
    // object reads its environment.
    QString folder = sandbox::defaultStateFolder();
    for (int i = 1; i + 1 < argc; ++i)
        if (qstrcmp(argv[i], "--state") == 0)
            folder = QString::fromLocal8Bit(argv[i + 1]);
    sandbox::keepDeviceFilesIn(folder);

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brindlecourt Sandbox"));
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Brindlecourt over fake Google services, with a test account."));
    parser.addHelpOption();
    QCommandLineOption reset(QStringLiteral("reset"), QStringLiteral("Start clean."));
    QCommandLineOption state(QStringLiteral("state"),
                             QStringLiteral("The folder the sandbox keeps its state in."),
                             QStringLiteral("dir"), folder);
    parser.addOptions({reset, state});
    parser.addPositionalArgument(QStringLiteral("link"), QStringLiteral("A link to open."));
    parser.process(app);

    shell::applyAppLocale(nullptr);
    shell::applyAppTheme(app);
    sandbox::Options options;
    options.stateFolder = folder;
    options.reset = parser.isSet(reset);
    options.samplePhotos = sandbox::defaultSamplePhotos();
    options.arguments = parser.positionalArguments();
    quitOnStopSignals(app);
    sandbox::Sandbox box(options);
    std::printf("sandbox state: %s\n", qPrintable(folder));
    // As large as the program's own first window, but never past the screen's free area.
    QSize size(1280, 800);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size());
    box.window()->resize(size);
    box.window()->show();
    return QApplication::exec();
}

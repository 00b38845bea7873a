// brindle-screenshot: renders the galleries of controls (and screens) offscreen to PNG files so
// that a reviewer can look at them without running the application.
//
//   brindle-screenshot [--out DIR] [--scale N] [--reduced-motion] [--list] [NAME ...]

#include "Gallery.h"

#include "shell/theme/AppTheme.h"
#include "shell/theme/Motion.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <cstdio>

namespace {
// Runs the event loop in turns of about 10 ms until the time is up, so settle(400) takes some 40
// turns and can overshoot by one. The queued calls, zero timers and detached jobs that the
// builders leave behind run here.
void settle(int milliseconds)
{
    // Lets layouts, deferred updates and the short animations finish.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds) {
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
}
} // namespace

int main(int argc, char **argv)
{
    // Must happen before QApplication is constructed, because that is when Qt picks its platform
    // plug-in. A value already set by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Renders control galleries to PNG."));
    parser.addHelpOption();
    QCommandLineOption out(QStringLiteral("out"), QStringLiteral("Output folder."),
                           QStringLiteral("dir"), QStringLiteral("screenshots"));
    QCommandLineOption scale(QStringLiteral("scale"), QStringLiteral("Device pixel ratio."),
                             QStringLiteral("n"), QStringLiteral("1"));
    QCommandLineOption reduced(QStringLiteral("reduced-motion"),
                               QStringLiteral("Render with reduced motion."));
    QCommandLineOption list(QStringLiteral("list"), QStringLiteral("List the pictures."));
    parser.addOptions({out, scale, reduced, list});
    parser.addPositionalArgument(QStringLiteral("name"), QStringLiteral("Pictures to render."));
    // Ends the program itself for --help and for an unknown option.
    parser.process(app);

    if (parser.isSet(list)) {
        for (const auto &shot : screenshot::shots())
            std::printf("%-12s %s\n", qPrintable(shot.name), qPrintable(shot.description));
        return 0;
    }
    // Theme and motion are set before the first builder runs, so every widget is created with
    // them.
    shell::applyAppTheme(app);
    shell::setReducedMotion(parser.isSet(reduced));
    // Text that is not a number converts to 0, so "abc" and 0.5 both end up as 1.
    const qreal ratio = std::max(1.0, parser.value(scale).toDouble());
    const QDir dir(parser.value(out));
    if (!QDir().mkpath(dir.absolutePath())) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(dir.absolutePath()));
        return 1;
    }
    const QStringList wanted = parser.positionalArguments();
    int written = 0;
    for (const auto &shot : screenshot::shots()) {
        // Without names every picture is rendered.
        if (!wanted.isEmpty() && !wanted.contains(shot.name))
            continue;
        QWidget *widget = shot.build();
        widget->setAttribute(Qt::WA_DontShowOnScreen, false);
        widget->show();
        settle(400);
        // Sized in device pixels: a 900 x 640 widget at ratio 2 needs 1800 x 1280. Setting the
        // ratio on the pixmap before render() lets the widget still paint in its own coordinates.
        QPixmap pixmap(widget->size() * ratio);
        pixmap.setDevicePixelRatio(ratio);
        // A new pixmap has undefined content, which would show wherever the widget paints no
        // background.
        pixmap.fill(widget->palette().color(QPalette::Window));
        widget->render(&pixmap);
        const QString path = dir.filePath(shot.name + QStringLiteral(".png"));
        if (!pixmap.save(path)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
        std::printf("%s\n", qPrintable(path));
        ++written;
        // Deleted before the next builder runs, so only one picture's widgets exist at a time.
        delete widget;
    }
    // Names that match nothing are skipped above; the run counts as failed only if no picture at
    // all was written.
    if (written == 0) {
        std::fprintf(stderr, "no picture matched; try --list\n");
        return 1;
    }
    return 0;
}

/*
 * Exercises the host's main window inside the test process, against a real data folder, a
 * recording module, or a folder that cannot start an engine. A window is built from a project, and
 * createTopLevel has to succeed before its view, engine or geometry can be looked at. Showing
 * comes later, from the event loop, so visibility is waited for instead of being checked at once.
 * runHost takes the same project through its own loop and gives back the exit code.
 */
#include "HostTestSupport.h"

#include <host/HostWindow.h>
#include <host/WindowScaling.h>

#include <testsupport/RunTask.h>

#include <QApplication>
#include <QLibrary>
#include <QTimer>

#include <gtest/gtest.h>

using namespace host;
using testsupport::waitUntil;

namespace {

TEST(HostWindow, HiddenUntilTheFirstFrameThenShownWithTheView)
{
    ViewHostWindow window(projectIn(realDataFolder()));
    ASSERT_TRUE(window.createTopLevel(QStringLiteral("Brindlecourt"), {10, 10}, {1280, 720}));
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Brindlecourt"));
    ASSERT_TRUE(waitUntil([&] { return window.isVisible(); }));
    QWidget *view = window.viewController()->view();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->parentWidget(), &window);
    EXPECT_EQ(view->geometry(), window.rect());

    // The view has to follow a later resize as well, not just fill the size it got at first.
    window.resize(900, 500);
    EXPECT_EQ(view->geometry(), window.rect());
}

TEST(HostWindow, GeometryIsScaledForTheMonitor)
{
    ViewHostWindow window(projectIn(realDataFolder()));
    ASSERT_TRUE(window.createTopLevel(QStringLiteral("Brindlecourt"), {10, 10}, {1280, 720}));
    const double dpi = TopLevelWindow::monitorDpi({10, 10});
    EXPECT_EQ(window.width(), scaleForDpi(1280, dpi));
    EXPECT_EQ(window.height(), scaleForDpi(720, dpi));
}

TEST(HostWindow, EngineThatCannotStartFailsCreationAndShowsNothing)
{
    for (const QString &folder :
         {testModuleFolder("noentry"), QStringLiteral("/nonexistent/brindlecourt-data")}) {
        ViewHostWindow window(projectIn(folder));
        EXPECT_FALSE(window.createTopLevel(QStringLiteral("Brindlecourt"), {10, 10}, {640, 480}))
            << qPrintable(folder);
        // Events are run before the check, so that a show queued during the failed creation would
        // be noticed.
        QCoreApplication::processEvents();
        EXPECT_FALSE(window.isVisible());
        EXPECT_EQ(runHost(projectIn(folder)), 1);
    }
}

TEST(HostWindow, ClosingEndsTheLoopWithExitCodeZero)
{
    // runHost blocks in its own loop, so the close has to come from a timer. Ticks that find no
    // visible window do nothing, and the next one tries again 10 ms later.
    QTimer closer;
    closer.setInterval(10);
    QObject::connect(&closer, &QTimer::timeout, [] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<ViewHostWindow *>(w) && w->isVisible())
                w->close();
    });
    closer.start();
    EXPECT_EQ(runHost(projectIn(realDataFolder())), 0);
}

TEST(HostWindow, ModuleGetsTheArgumentsAfterTheProgramName)
{
    viewhost::EngineProject project = projectIn(testModuleFolder("recorder"));
    // A space and a two-byte UTF-8 letter (C3 A9), so that splitting or re-encoding an argument
    // would show in the comparison.
    project.entrypointArguments = {"brindlecourt:///demo", "two words", "caf\xc3\xa9"};
    ViewHostWindow window(project);
    ASSERT_TRUE(window.createTopLevel(QStringLiteral("Brindlecourt"), {10, 10}, {640, 480}));
    QLibrary module(testModuleFolder("recorder") + QStringLiteral("/app.so"));
    ASSERT_TRUE(module.load());
    using Recorded = const std::vector<std::string> *(*)();
    auto recorded = reinterpret_cast<Recorded>(module.resolve("recordedArguments"));
    auto starts = reinterpret_cast<int (*)()>(module.resolve("recordedStarts"));
    ASSERT_NE(recorded, nullptr);
    ASSERT_NE(starts, nullptr);
    // The count is a global of the module and may already be above zero from an earlier start in
    // this process, so a rise is awaited and not a fixed value.
    const int before = starts();
    ASSERT_TRUE(waitUntil([&] { return starts() > before; }));
    EXPECT_EQ(*recorded(), project.entrypointArguments);
}

TEST(HostWindow, TopLevelEventsGoToTheModuleFirst)
{
    ViewHostWindow window(projectIn(testModuleFolder("recorder")));
    ASSERT_TRUE(window.createTopLevel(QStringLiteral("Brindlecourt"), {10, 10}, {640, 480}));
    viewhost::Engine *engine = window.viewController()->engine();
    ASSERT_NE(engine, nullptr);
    // Nothing handled: the window processes the event itself.
    QEvent probe(QEvent::User);
    // An empty optional means that nobody handled the event, which differs from a handler
    // answering with some result.
    EXPECT_FALSE(engine->handleTopLevelWindowEvent(&probe).has_value());
}

} // namespace

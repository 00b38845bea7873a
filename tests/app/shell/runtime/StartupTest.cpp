// Start-up, the two error hooks and the crash callback, over the program's own log and
// crash-report client, with the documents folder in a home of this process's own.
#include <shell/Async.h>
#include <shell/DiagnosticReportSender.h>
#include <shell/DiagnosticsLog.h>
#include <shell/ErrorCapture.h>
#include <shell/MainEntry.h>
#include <shell/PreferenceFiles.h>
#include <shell/widgets/Dialogs.h>

#include <crashreport/CrashReporter.h>
#include <fakes/FakeCrashReportServer.h>
#include <testsupport/RunTask.h>
#include <viewhost/Engine.h>
#include <viewhost/MethodChannel.h>

#include <QCalendarWidget>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <stdexcept>

using shell::DiagnosticsLog;
using testsupport::runTask;
using testsupport::waitUntil;

namespace {

// The program's root view is the router's; these tests only need to see that one appears.
QWidget *titleOnly(QWidget *scope)
{
    // The tests look the root page up by this object name, so it must match the name given to
    // findChild.
    auto *title = new QLabel(QStringLiteral("Brindlecourt"), scope);
    title->setObjectName(QStringLiteral("rootTitle"));
    return title;
}

// Set once by OwnHome::SetUp, which the test framework runs before the first test.
// OwnHome::documents() dereferences it and so must not be called during static initialisation.
QTemporaryDir *g_home = nullptr;

// One home serves the whole process, unlike a home per test, because the log and the crash-report
// client are reached through process-wide instances. Files therefore outlive a test, and
// StartupTest::SetUp resets the preference and the log each time.
class OwnHome : public ::testing::Environment
{
public:
    void SetUp() override
    {
        g_home = new QTemporaryDir;
        qputenv("HOME", QFile::encodeName(g_home->path()));
        qunsetenv("XDG_CONFIG_HOME");
        QDir().mkpath(documents());
    }
    static QString documents() { return g_home->path() + QStringLiteral("/Documents"); }
};
// Registering from a static initialiser puts the environment in place before the tests are run.
// The framework takes ownership of the object, so nothing here deletes it.
const auto *const g_env = ::testing::AddGlobalTestEnvironment(new OwnHome);

// Separates two cases that are easy to confuse: nullopt leaves no file at all, while an empty
// array leaves a file of zero bytes.
void setConsent(const std::optional<QByteArray> &content)
{
    const QString path =
        OwnHome::documents() + QStringLiteral("/diagnostics_reporting_preference.txt");
    QFile::remove(path);
    if (content) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(*content);
    }
}

// The smallest host that mainEntry can run against. It supplies a root view with a layout and
// keeps the shutdown handler; the other two handlers are dropped. It offers no messenger, so the
// tests place theirs through the fixture's scoped default.
class FakeHost : public viewhost::ModuleHost
{
public:
    // A layout constructed with a widget installs itself on it and is owned by it, so the bare new
    // needs no matching delete.
    FakeHost() : m_view(new QWidget) { new QVBoxLayout(m_view.get()); }
    const std::vector<std::string> &arguments() const override { return m_args; }
    QWidget *rootView() const override { return m_view.get(); }
    viewhost::BinaryMessenger *messenger() const override { return nullptr; }
    QString assetsPath() const override { return {}; }
    void setTopLevelEventHandler(std::function<std::optional<bool>(QEvent *)>) override {}
    void setFontsReloadedHandler(std::function<void()>) override {}
    void setShutdownHandler(std::function<void()> handler) override
    {
        shutdown = std::move(handler);
    }

    // Empty until mainEntry registers its handler. Tests check it before calling, since invoking
    // an empty std::function throws.
    std::function<void()> shutdown;

private:
    std::vector<std::string> m_args;
    // Owns the view, and with it the child widgets that start-up puts there, so they go away
    // together with the host.
    std::unique_ptr<QWidget> m_view;
};

// Each test begins with a fresh fake server, the crash client pointed at it, no consent file and
// an empty log. Tests that expect crash reports must grant consent themselves.
class StartupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_server.listen());
        crashreport::Options options;
        options.dsn = m_server.dsn();
        crashreport::CrashReporter::instance().start(options);
        setConsent(std::nullopt);
        runTask(DiagnosticsLog::instance().clear());
    }
    // Crash reports that reached the service.
    int crashReports() const
    {
        // Counts by message text, so reports sent by hand, which carry "(manual)", are left out.
        int n = 0;
        for (const auto &e : m_server.envelopes())
            if (e.event()[QStringLiteral("message")][QStringLiteral("formatted")].toString() ==
                QLatin1String("Diagnostic report (after a crash)"))
                ++n;
        return n;
    }
    void settle()
    {
        // Waits up to five seconds for the client to hand over what it has queued. Without this, a
        // count of zero could merely mean that a report had not arrived yet.
        ASSERT_TRUE(runTask(crashreport::CrashReporter::instance().flush(std::chrono::seconds(5))));
    }

    fakes::FakeCrashReportServer m_server;
    // Must be declared before m_scoped, which holds its address: members are destroyed in reverse
    // order, so the default is given up while the messenger still exists.
    viewhost::BinaryMessenger m_messenger;
    viewhost::ScopedDefaultMessenger m_scoped{&m_messenger};
};

TEST_F(StartupTest, LogsTheStartLineThenInitialisesTheCloudProjectThenShowsTheRootPage)
{
    QVariantMap init;
    viewhost::MethodChannel core(QStringLiteral("brindlecourt/firebase_core"), &m_messenger);
    // The test plays the far side of the channel: it keeps the arguments of the call for later
    // checks and answers with a project name so that start-up can go on. The map is captured by
    // reference and is declared first so that it outlives the channel.
    core.setMethodCallHandler([&init](viewhost::MethodCall call) -> QCoro::Task<QVariant> {
        init = call.arguments.toMap();
        QVariantMap reply;
        reply.insert(QStringLiteral("name"), QStringLiteral("[DEFAULT]"));
        co_return reply;
    });
    FakeHost host;
    ASSERT_EQ(shell::mainEntry(&host, titleOnly), 0);
    // A return value of 0 does not mean that the page is there yet, so the wait lets the event
    // loop run until the label turns up under the host's view.
    ASSERT_TRUE(waitUntil([&] {
        return host.rootView()->findChild<QLabel *>(QStringLiteral("rootTitle")) != nullptr;
    }));
    EXPECT_EQ(init.value(QStringLiteral("name")).toString(), QStringLiteral("[DEFAULT]"));
    EXPECT_TRUE(init.value(QStringLiteral("options")).toMap().contains(QStringLiteral("apiKey")));

    const QStringList lines =
        runTask(DiagnosticsLog::instance().readAll()).split(QLatin1Char('\n'));
    ASSERT_FALSE(lines.isEmpty());
    // Only the end of the line is compared, because what stands before the two separating spaces
    // is not fixed.
    EXPECT_TRUE(lines.first().endsWith(QStringLiteral("  App started: version 1.0.0+2")))
        << qPrintable(lines.first());
    ASSERT_TRUE(host.shutdown);
    host.shutdown(); // waits for the log, returns
}

TEST_F(StartupTest, TheAppIsInUsEnglishWhateverTheSystemLanguage)
{
    // A German desktop: the host's view is made under the system's locale.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    FakeHost host;
    // Confirms the starting point: the view was made under German, so the en_US found on it later
    // must have been set by mainEntry on an existing widget.
    ASSERT_EQ(host.rootView()->locale().language(), QLocale::German);
    ASSERT_EQ(shell::mainEntry(&host, titleOnly), 0);

    const QLocale app;
    EXPECT_EQ(app.name(), QStringLiteral("en_US"));
    EXPECT_EQ(app.toString(QDate(2026, 3, 5), QStringLiteral("dddd d MMMM yyyy")),
              QStringLiteral("Thursday 5 March 2026"));
    // German would swap the two separators and give "1.234,50", so this tells the two locales
    // apart.
    EXPECT_EQ(app.toString(1234.5, 'f', 2), QStringLiteral("1,234.50"));
    EXPECT_EQ(host.rootView()->locale().name(), QStringLiteral("en_US"));

    auto *child = new QWidget(host.rootView());
    // Child widgets take their locale from the parent, so setting it on the root view reaches
    // pages and dialogs made later.
    EXPECT_EQ(child->locale().name(), QStringLiteral("en_US"));
    shell::AppDialog *picker = shell::buildDatePickerDialog(
        child, shell::normaliseDateRange(QDate(2026, 1, 1), QDate(2026, 3, 5), QDate(2026, 12, 31)),
        {});
    auto *calendar = picker->findChild<QCalendarWidget *>(QStringLiteral("datePickerCalendar"));
    ASSERT_NE(calendar, nullptr);
    // The calendar takes its first day from the locale: Sunday for the United States, where
    // Germany would give Monday.
    EXPECT_EQ(calendar->firstDayOfWeek(), Qt::Sunday);
    EXPECT_EQ(calendar->locale().name(), QStringLiteral("en_US"));
    delete picker;
    ASSERT_TRUE(host.shutdown);
    host.shutdown();
    QLocale::setDefault(before);
}

TEST_F(StartupTest, FailedCloudInitialisationIsAnUncaughtCrashAndNoRootPageAppears)
{
    viewhost::MethodChannel core(QStringLiteral("brindlecourt/firebase_core"), &m_messenger);
    // The co_return after the throw is never reached, but it makes the lambda a coroutine. The
    // exception is then stored in the task and surfaces where the task is awaited, not at the
    // call.
    core.setMethodCallHandler([](viewhost::MethodCall) -> QCoro::Task<QVariant> {
        throw viewhost::PlatformException(QStringLiteral("duplicate-app"),
                                          QStringLiteral("already exists"));
        co_return QVariant();
    });
    FakeHost host;
    // Still 0, because the failure comes up in work that goes on after mainEntry has returned. It
    // shows in the log, not in the return value.
    ASSERT_EQ(shell::mainEntry(&host, titleOnly), 0);
    ASSERT_TRUE(waitUntil([&] {
        return runTask(DiagnosticsLog::instance().readAll())
            .contains(QStringLiteral("  CRASH (uncaught): PlatformException(duplicate-app"));
    }));
    // The error, then a stack where it surfaced, never "null".
    const QString log = runTask(DiagnosticsLog::instance().readAll());
    // Cuts away the earlier log, such as the start line, so that lines[0] is the crash entry's
    // first line and lines[1] the top of its stack.
    const QString entry = log.mid(log.indexOf(QStringLiteral("CRASH (uncaught): ")));
    const QStringList lines = entry.split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 2);
    EXPECT_TRUE(lines[0].contains(QStringLiteral("already exists"))) << qPrintable(entry);
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("#0 "))) << qPrintable(entry);
    EXPECT_FALSE(entry.contains(QStringLiteral("\nnull"))) << qPrintable(entry);
    EXPECT_FALSE(host.rootView()->findChild<QLabel *>(QStringLiteral("rootTitle")));
    // The build has no crash-report address: the restarted client sends nothing.
    EXPECT_FALSE(crashreport::CrashReporter::instance().isEnabled());
}

class Throwing : public QObject
{
public:
    // Throws for QEvent::User alone. Other events, including those Qt sends on its own, keep their
    // normal handling and do not add to the crash count.
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::User)
            throw std::runtime_error("boom in a handler");
        return QObject::event(e);
    }
};

TEST_F(StartupTest, AnExceptionEscapingAnEventHandlerIsAToolkitCrash)
{
    setConsent(QByteArray("true"));
    shell::installToolkitErrorHook();
    Throwing target;
    QEvent sent(QEvent::User);
    // The exception must not reach this caller. The guard catches it and reports the event as not
    // handled, hence false.
    EXPECT_FALSE(QCoreApplication::sendEvent(&target, &sent));
    // Posted events take the same guard.
    QCoreApplication::postEvent(&target, new QEvent(QEvent::User));
    QCoreApplication::processEvents();

    const QString text = runTask(DiagnosticsLog::instance().readAll());
    // One entry for the sent event and one for the posted event. With consent given, each of them
    // also leads to a report of its own.
    EXPECT_EQ(text.count(QStringLiteral("  CRASH (Viewhost): boom in a handler\n")), 2)
        << qPrintable(text);
    ASSERT_TRUE(waitUntil([&] { return crashReports() == 2; }));
}

TEST_F(StartupTest, OnlyAPreferenceOfExactlyTrueSendsACrashReport)
{
    const struct
    {
        std::optional<QByteArray> file;
        int reports;
    } cases[] = {
        {QByteArray("true"), 1}, {QByteArray(" true\n"), 1}, {QByteArray("false"), 0},
        {QByteArray("True"), 0}, {QByteArray(""), 0},        {std::nullopt, 0},
    };
    // The log must hold something, because the sender refuses a blank one. Otherwise even the
    // cases with consent would yield no report.
    DiagnosticsLog::instance().append(QStringLiteral("something happened"));
    int expected = 0;
    for (const auto &c : cases) {
        setConsent(c.file);
        runTask(shell::reportCrash());
        settle();
        // The server keeps its envelopes through the whole loop, so the expectation is a running
        // total: 1, 2, then 2 for each of the remaining cases.
        expected += c.reports;
        EXPECT_EQ(crashReports(), expected) << (c.file ? c.file->constData() : "<no file>");
    }
}

TEST_F(StartupTest, UncaughtErrorsOfDetachedWorkAreLoggedAndReportedWithConsent)
{
    shell::installUncaughtErrorHook();
    setConsent(QByteArray("true"));
    // The lambda is a temporary that is gone after this statement. That is fine for its coroutine
    // because it captures nothing. The co_return is there only to make it a coroutine, so the
    // error travels in the detached task.
    shell::launchDetached([]() -> QCoro::Task<void> {
        throw std::runtime_error("lost in the background");
        co_return;
    }());
    ASSERT_TRUE(waitUntil([&] { return crashReports() == 1; }));
    const QString text = runTask(DiagnosticsLog::instance().readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("  CRASH (uncaught): lost in the background\n")))
        << qPrintable(text);
}

TEST_F(StartupTest, DiagnosticReportSendsTheWholeLogAndRefusesABlankOne)
{
    auto &sender = shell::DiagnosticReportSender::instance();
    // SetUp has just cleared the log, so there is nothing to send: the result is false and, once
    // flushed, no request has reached the server.
    EXPECT_FALSE(runTask(sender.send(QStringLiteral("manual"))));
    settle();
    EXPECT_TRUE(m_server.requests().isEmpty());

    DiagnosticsLog::instance().append(QStringLiteral("  Save: padded message  "));
    EXPECT_TRUE(runTask(sender.send(QStringLiteral("manual"))));
    // The reason "crash" becomes "after a crash" in the message, while "manual" is used as it
    // stands. crashReports() relies on that wording.
    EXPECT_TRUE(runTask(sender.send(QStringLiteral("crash"))));
    ASSERT_TRUE(waitUntil([&] { return m_server.requests().size() == 2; }));
    const auto envelopes = m_server.envelopes();
    EXPECT_EQ(
        envelopes[0].event()[QStringLiteral("message")][QStringLiteral("formatted")].toString(),
        QStringLiteral("Diagnostic report (manual)"));
    EXPECT_EQ(
        envelopes[1].event()[QStringLiteral("message")][QStringLiteral("formatted")].toString(),
        QStringLiteral("Diagnostic report (after a crash)"));
    const auto *attachment = envelopes[0].attachment(QStringLiteral("diagnostic_log.txt"));
    ASSERT_TRUE(attachment);
    EXPECT_EQ(attachment->header[QStringLiteral("content_type")].toString(),
              QStringLiteral("text/plain"));
    const QString log = runTask(DiagnosticsLog::instance().readAll());
    // The log read now can be compared with the attachment of the earlier send only because
    // nothing has been appended in between.
    EXPECT_EQ(QString::fromUtf8(attachment->payload), log);
    // Four spaces stand before "Save": two that separate the entry from what precedes it and two
    // from the message itself. Messages are thus stored untrimmed at both ends.
    EXPECT_TRUE(log.endsWith(QStringLiteral("    Save: padded message  \n")));
    // The entries are breadcrumbs of the event too.
    EXPECT_TRUE(envelopes[0].event()[QStringLiteral("breadcrumbs")].toObject().contains(
        QStringLiteral("values")));
}

} // namespace

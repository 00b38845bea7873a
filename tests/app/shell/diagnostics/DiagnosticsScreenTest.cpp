/*
 * Drives the diagnostics screen as a user would: tests find buttons by their text, click them,
 * answer the dialogs and then check snack messages, state flags and what reached the services.
 * Those services work against fake ends: a local crash report server, a fake Drive and folders
 * inside a temporary home. Actions run as coroutines on the event loop, so a click is usually
 * followed by a wait for its visible result. A test should answer the dialogs it opens, since the
 * action behind one stays suspended until then.
 */
#include "shell/diagnostics/DiagnosticsScreen.h"
#include "shell/DiagnosticReportSender.h"
#include "shell/DiagnosticsLog.h"
#include "shell/DiagnosticsReportingSetting.h"
#include "shell/diagnostics/DiagnosticsShareHandler.h"
#include "shell/widgets/Dialogs.h"
#include "shell/widgets/PressableCard.h"
#include "shell/widgets/SnackMessage.h"
#include "shell/widgets/TwoOptionToggle.h"

#include <crashreport/CrashReporter.h>
#include <fakes/FakeCrashReportServer.h>
#include <fakes/FakeGateways.h>
#include <intake/ocr/OcrCacheService.h>
#include <viewhost/MethodChannel.h>

#include "testsupport/RunTask.h"

#include <QEvent>
#include <QPointer>

#include <functional>

#include <gtest/gtest.h>

#include <QClipboard>
#include <QCoro/QCoroTimer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <memory>

using namespace shell;
using testsupport::runTask;
using testsupport::waitUntil;

namespace {

// Calls back whenever the watched widget's enabled state changes.
class EnabledWatcher : public QObject
{
public:
    explicit EnabledWatcher(std::function<void()> onChange) : m_onChange(std::move(onChange)) {}
    // Qt sends EnabledChange after the state has flipped, so the callback reads the new value.
    // Returning false lets the event go on to the widget.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::EnabledChange)
            m_onChange();
        return false;
    }

private:
    std::function<void()> m_onChange;
};

// Matches the whole text, so "Clear" never picks "Clear OCR cache", and gives null when no button
// fits.
QPushButton *buttonIn(QWidget *w, const QString &text)
{
    for (QPushButton *b : w->findChildren<QPushButton *>())
        if (b->text() == text)
            return b;
    return nullptr;
}

// Hidden dialogs are skipped, because a closed one stays a child of the window until it is
// deleted.
AppDialog *openDialog(QWidget *window)
{
    for (AppDialog *d : window->findChildren<AppDialog *>())
        if (d->isVisible())
            return d;
    return nullptr;
}

// Waits for a dialog over the window; its title and body text.
struct SeenDialog
{
    QString title;
    QString text;
};
// Copies the texts of an open dialog and leaves it open; the caller still has to answer it. An
// empty result means that none appeared within five seconds.
std::optional<SeenDialog> awaitDialog(QWidget *window)
{
    if (!waitUntil([&] { return openDialog(window) != nullptr; }, std::chrono::seconds(5)))
        return std::nullopt;
    AppDialog *d = openDialog(window);
    SeenDialog seen{d->windowTitle(), {}};
    // The title can also appear as a label, so a label equal to it is left out and the rest are
    // joined without a separator.
    for (QLabel *l : d->findChildren<QLabel *>())
        if (l->text() != d->windowTitle())
            seen.text += l->text();
    return seen;
}

// Clicks a button of the open dialog and waits until the dialog is deleted. A failed ASSERT ends
// this helper alone, and the calling test carries on.
void answer(QWidget *window, const QString &button)
{
    ASSERT_TRUE(waitUntil([&] { return openDialog(window) != nullptr; }));
    // A QPointer turns null when the dialog is deleted, which a plain pointer couldn't show.
    const QPointer<AppDialog> dialog = openDialog(window);
    QPushButton *b = buttonIn(dialog, button);
    ASSERT_NE(b, nullptr) << button.toStdString();
    b->click();
    // The awaiting action resumes on a later turn of the event loop and then deletes the
    // dialog: gone means the action has gone on, so no test ends with it still suspended.
    ASSERT_TRUE(waitUntil([&] { return dialog.isNull(); })) << button.toStdString();
}

// Yields the folder once *release is true, like a workspace load that takes a while.
QCoro::Task<std::optional<QString>> folderOnceReleased(const bool *release)
{
    // Polls through the pointer every 5 ms, so the flag must outlive the task.
    while (!*release)
        co_await QCoro::sleepFor(std::chrono::milliseconds(5));
    co_return QStringLiteral("ocr-folder");
}

QString snackText(QWidget *window)
{
    SnackMessage *snack = SnackMessage::current(window);
    return snack ? snack->text() : QString();
}

// Reads the folder through a pointer at the time of the call, so a test can change or clear it
// after the services are built.
QCoro::Task<std::optional<QString>> currentFolder(const std::optional<QString> *folder)
{
    co_return *folder;
}

QCoro::Task<std::optional<QString>> failingFolderLookup()
{
    throw std::runtime_error("offline");
    // Never reached, but it makes this function a coroutine. Without it the exception would leave
    // the call directly and not come through the awaited task.
    co_return std::nullopt;
}

// Builds the whole set of services anew for each test, around a temporary home folder and a crash
// reporter that talks to the local server.
class DiagnosticsScreenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        oldHome = qgetenv("HOME");
        // HOME is redirected before the log, the setting and the cache are built, so folders
        // derived from it fall inside the temporary one. TearDown puts the old value back.
        qputenv("HOME", home.path().toUtf8());
        qunsetenv("XDG_DOWNLOAD_DIR");
        qunsetenv("XDG_DOCUMENTS_DIR");
        QDir().mkpath(home.filePath(QStringLiteral("Documents")));
        // The server has to listen first, as its DSN is what the reporter is started with.
        ASSERT_TRUE(server.listen());
        crashreport::Options options;
        options.dsn = server.dsn();
        reporter.start(options);
        const QString documents = home.filePath(QStringLiteral("logdocs"));
        QDir().mkpath(documents);
        // The order follows the dependencies: the log is given the started reporter, and the
        // sender takes both.
        log = std::make_unique<DiagnosticsLog>(DiagnosticsLog::Options{
            [documents]() -> std::optional<QString> { return documents; }, &reporter});
        sender = std::make_unique<DiagnosticReportSender>(*log, reporter);
        setting = std::make_unique<DiagnosticsReportingSetting>();
        local = std::make_shared<intake::LocalOcrCacheStore>(
            [docs = home.filePath(QStringLiteral("ocrdocs"))]() -> std::optional<QString> {
                return docs;
            });
        ocr = std::make_unique<intake::OcrCacheService>(drive, local);
        window.resize(900, 900);
        // Child widgets count as visible only under a shown window, and openDialog relies on
        // isVisible.
        window.show();
    }

    void TearDown() override
    {
        // The screen goes first, while the services it points to are still alive.
        screen.reset();
        qputenv("HOME", oldHome);
    }

    // Hands out raw pointers and lambdas over this fixture, so a screen must not outlive it. The
    // result is a separate object that a test can alter before building its own screen, as two
    // tests do to swap the folder lookup.
    DiagnosticsServices services()
    {
        DiagnosticsServices s;
        s.log = log.get();
        s.reportSender = sender.get();
        s.crashReporter = &reporter;
        s.reportingSetting = setting.get();
        s.ocrCacheFolderId = [this]() { return currentFolder(&workspaceFolder); };
        s.clearOcrCache = [this](QString folder) { return ocr->clearAll(std::move(folder)); };
        return s;
    }

    // Replaces any earlier screen and waits for its first load, so tests can read the log text at
    // once. It uses EXPECT because ASSERT can't be used in a function that returns a value.
    DiagnosticsScreen &open()
    {
        screen.reset(new DiagnosticsScreen(services(), &window));
        screen->resize(window.size());
        screen->show();
        EXPECT_TRUE(waitUntil([&] { return !screen->isLoading(); }));
        return *screen;
    }

    void writeLog(const QStringList &messages)
    {
        for (const QString &m : messages)
            log->append(m);
        // Waits for the appended lines to be written; a screen opened sooner could load an
        // incomplete log.
        ASSERT_TRUE(log->drain(std::chrono::seconds(5)));
    }

    // Members are destroyed in reverse order, and the services depend on it: the sender goes
    // before the log, the log before the reporter, and the reporter before the server.
    QTemporaryDir home;
    QByteArray oldHome;
    fakes::FakeCrashReportServer server;
    crashreport::CrashReporter reporter;
    std::unique_ptr<DiagnosticsLog> log;
    std::unique_ptr<DiagnosticReportSender> sender;
    std::unique_ptr<DiagnosticsReportingSetting> setting;
    fakes::FakeDriveGateway drive;
    std::shared_ptr<intake::LocalOcrCacheStore> local;
    std::unique_ptr<intake::OcrCacheService> ocr;
    std::optional<QString> workspaceFolder = QStringLiteral("ocr-folder");
    // The window is the screen's parent and must be declared before it. The screen then dies first
    // and leaves its parent; the other way round the window would delete it and the unique_ptr
    // would delete it again.
    QWidget window;
    std::unique_ptr<DiagnosticsScreen> screen;
};

TEST_F(DiagnosticsScreenTest, ShowsTheLogNewestFirstWithoutBlankLinesAndCopiesItAsStored)
{
    writeLog({QStringLiteral("first"), QStringLiteral("second\n"), QStringLiteral("third")});
    DiagnosticsScreen &s = open();
    // The newline inside "second\n" adds a blank line, so the split gives first, second, blank,
    // third and the empty piece after the last line end.
    const QStringList stored = s.logText().split(QLatin1Char('\n'));
    ASSERT_EQ(stored.size(), 5); // four lines, the blank one included, and the final line end
    EXPECT_TRUE(stored[3].endsWith(QStringLiteral("third")));

    auto *view = s.findChild<QPlainTextEdit *>(QStringLiteral("logView"));
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isVisible());
    const QStringList shown = view->toPlainText().split(QLatin1Char('\n'));
    ASSERT_EQ(shown.size(), 3);
    EXPECT_TRUE(shown[0].endsWith(QStringLiteral("third")));
    EXPECT_TRUE(shown[2].endsWith(QStringLiteral("first")));

    buttonIn(&s, QStringLiteral("Copy"))->click();
    // Copy takes the stored text with its blank line and old order, not what the view shows.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), s.logText());
    EXPECT_EQ(snackText(&window), QStringLiteral("Diagnostic log copied."));
}

TEST_F(DiagnosticsScreenTest, AnEmptyLogShowsNothingLoggedAndSendsNoReport)
{
    DiagnosticsScreen &s = open();
    auto *area = s.findChild<QStackedWidget *>(QStringLiteral("logArea"));
    EXPECT_EQ(area->currentWidget()->objectName(), QStringLiteral("emptyLogLabel"));

    buttonIn(&s, QStringLiteral("Send Diagnostics now"))->click();
    const auto dialog = awaitDialog(&window);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->title, QStringLiteral("Send failed"));
    EXPECT_EQ(dialog->text,
              QStringLiteral("Couldn't send the report — check your connection and try again."));
    answer(&window, QStringLiteral("OK"));
    EXPECT_FALSE(s.isSendingReport());
    // With an empty log no request reaches the server, although the dialog speaks of the
    // connection.
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(DiagnosticsScreenTest, SendsTheReportAndTheTestErrorToTheEndpoint)
{
    writeLog({QStringLiteral("Upload: receipt saved")});
    DiagnosticsScreen &s = open();

    QPushButton *send = buttonIn(&s, QStringLiteral("Send Diagnostics now"));
    QPushButton *testError = buttonIn(&s, QStringLiteral("Send test error to Sentry"));
    // Busy until the log has been read and the report handed over; only this button. The send
    // may finish before click() returns, so the busy state is observed as the button changes.
    bool disabledWhileBusy = false;
    bool otherButtonStayedEnabled = true;
    EnabledWatcher watcher([&] {
        if (!send->isEnabled()) {
            // The event arrives inside setEnabled, so this is true only if the screen marks itself
            // as sending before it disables the button.
            disabledWhileBusy = s.isSendingReport();
            otherButtonStayedEnabled = testError->isEnabled();
        }
    });
    send->installEventFilter(&watcher);
    send->click();
    ASSERT_TRUE(waitUntil([&] { return !s.isSendingReport(); }));
    send->removeEventFilter(&watcher);
    EXPECT_TRUE(disabledWhileBusy);
    EXPECT_TRUE(otherButtonStayedEnabled);
    EXPECT_TRUE(send->isEnabled());
    EXPECT_EQ(snackText(&window), QStringLiteral("Diagnostic report sent."));

    buttonIn(&s, QStringLiteral("Send test error to Sentry"))->click();
    ASSERT_TRUE(waitUntil(
        [&] { return snackText(&window) == QStringLiteral("Test error sent to Sentry."); }));
    EXPECT_FALSE(s.isSendingTestError());

    // The report and the test error were sent one after the other, each awaited, so index 0 is the
    // report and 1 the error.
    ASSERT_TRUE(waitUntil([&] { return server.envelopes().size() == 2; }));
    const auto envelopes = server.envelopes();
    const QJsonObject report = envelopes[0].event();
    EXPECT_EQ(report.value("message").toObject().value("formatted").toString(),
              QStringLiteral("Diagnostic report (manual)"));
    const auto *attachment = envelopes[0].attachment(QStringLiteral("diagnostic_log.txt"));
    ASSERT_NE(attachment, nullptr);
    EXPECT_TRUE(attachment->payload.contains("Upload: receipt saved"));
    EXPECT_EQ(attachment->header.value("content_type").toString(), QStringLiteral("text/plain"));
    const QJsonObject error =
        envelopes[1].event().value("exception").toObject().value("values").toArray()[0].toObject();
    EXPECT_EQ(error.value("value").toString(),
              QStringLiteral("Test error from Diagnostics screen"));
    EXPECT_TRUE(error.contains("stacktrace"));
}

TEST_F(DiagnosticsScreenTest, AReportOrTestErrorTheServiceNeverTookShowsSendFailed)
{
    writeLog({QStringLiteral("Upload: receipt saved")});
    QString unreachableDsn;
    {
        // Borrows a port and gives it up at the end of the block, leaving a DSN that no server
        // answers.
        fakes::FakeCrashReportServer closed;
        ASSERT_TRUE(closed.listen());
        unreachableDsn = closed.dsn();
    }
    struct Case
    {
        const char *name;
        std::function<void()> arrange;
    };
    // The cases run in order on one screen and their changes stay in place: the first makes the
    // server answer 500, the second restarts the reporter with the dead DSN.
    const Case cases[] = {
        {"refused", [this] { server.setReply(500); }},
        {"nobody listening",
         [this, unreachableDsn] {
             crashreport::Options options;
             options.dsn = unreachableDsn;
             reporter.start(options);
         }},
    };
    DiagnosticsScreen &s = open();
    for (const Case &c : cases) {
        c.arrange();
        for (const QString &button : {QStringLiteral("Send Diagnostics now"),
                                      QStringLiteral("Send test error to Sentry")}) {
            buttonIn(&s, button)->click();
            const auto dialog = awaitDialog(&window);
            ASSERT_TRUE(dialog) << c.name << " " << qPrintable(button);
            EXPECT_EQ(dialog->title, QStringLiteral("Send failed"));
            EXPECT_EQ(
                dialog->text,
                QStringLiteral("Couldn't send the report — check your connection and try again."));
            answer(&window, QStringLiteral("OK"));
            EXPECT_FALSE(s.isSendingReport());
            EXPECT_FALSE(s.isSendingTestError());
            EXPECT_TRUE(snackText(&window).isEmpty()) << c.name << " " << qPrintable(button);
        }
    }
}

TEST_F(DiagnosticsScreenTest, DownloadSavesACopyIntoDownloadsAndFailsWithoutAHandler)
{
    writeLog({QStringLiteral("line one")});
    // Declared before the scope object that is given its address, so it outlives it.
    viewhost::BinaryMessenger messenger;
    viewhost::ScopedDefaultMessenger scoped(&messenger);
    DiagnosticsScreen &s = open();

    // No handler on the channel: the share fails and says so.
    buttonIn(&s, QStringLiteral("Download as .txt"))->click();
    auto dialog = awaitDialog(&window);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->title, QStringLiteral("Share failed"));
    EXPECT_EQ(dialog->text, QStringLiteral("Couldn't share the log — try Copy instead."));
    answer(&window, QStringLiteral("OK"));

    QStringList revealed;
    installDiagnosticsShareHandler(&messenger, [&](const QString &p) { revealed << p; });
    for (int i = 0; i < 2; ++i) {
        buttonIn(&s, QStringLiteral("Download as .txt"))->click();
        // Waiting here lets the first copy exist before the second click, which must then choose
        // the name with (2).
        ASSERT_TRUE(waitUntil([&] { return revealed.size() == i + 1; }));
    }
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    EXPECT_EQ(revealed, (QStringList{downloads + QStringLiteral("/diagnostic_log.txt"),
                                     downloads + QStringLiteral("/diagnostic_log (2).txt")}));
    // The snack says what happened: saved, and where.
    const QString saved = QStringLiteral("Diagnostic log saved to ") +
                          QDir::toNativeSeparators(revealed[1]) + QLatin1Char('.');
    // The snack may come later than the reveal, so it gets its own wait.
    ASSERT_TRUE(waitUntil([&] { return snackText(&window) == saved; }))
        << qPrintable(snackText(&window));
    QFile copy(revealed[1]);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(copy.readAll()), s.logText());
}

TEST_F(DiagnosticsScreenTest, ClearAsksFirstThenEmptiesTheLog)
{
    writeLog({QStringLiteral("keep me")});
    DiagnosticsScreen &s = open();

    buttonIn(&s, QStringLiteral("Clear"))->click();
    auto dialog = awaitDialog(&window);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->title, QStringLiteral("Clear diagnostic log?"));
    answer(&window, QStringLiteral("Cancel"));
    EXPECT_FALSE(s.logText().isEmpty());

    buttonIn(&s, QStringLiteral("Clear"))->click();
    answer(&window, QStringLiteral("Clear"));
    ASSERT_TRUE(
        waitUntil([&] { return snackText(&window) == QStringLiteral("Diagnostic log cleared."); }));
    EXPECT_TRUE(s.logText().isEmpty());
    EXPECT_FALSE(s.isLoading());
    EXPECT_EQ(
        s.findChild<QStackedWidget *>(QStringLiteral("logArea"))->currentWidget()->objectName(),
        QStringLiteral("emptyLogLabel"));
    // Reads the log itself, since an empty view could hide lines still stored.
    EXPECT_TRUE(runTask(log->readAll()).isEmpty());
}

TEST_F(DiagnosticsScreenTest, ClearOcrCacheCountsWhatDriveTrashed)
{
    struct Case
    {
        int files;
        QString message;
    };
    const Case cases[] = {
        {2, QStringLiteral("OCR cache cleared (2 cached receipts).")},
        {1, QStringLiteral("OCR cache cleared (1 cached receipt).")},
        {0, QStringLiteral("OCR cache cleared.")},
    };
    DiagnosticsScreen &s = open();
    // The count in the message follows the files in Drive: 2 gives the plural, 1 the singular and
    // 0 no count at all.
    for (const Case &c : cases) {
        for (int i = 0; i < c.files; ++i)
            drive.addFile(QStringLiteral("r%1.json").arg(i), QStringLiteral("ocr-folder"));
        const QString localFolder = *runTask(local->directory());
        // The temporary QFile closes at the end of the statement, so the file isn't held open
        // while the cache is cleared.
        QFile(localFolder + QStringLiteral("/r.json")).open(QIODevice::WriteOnly);

        buttonIn(&s, QStringLiteral("Clear OCR cache"))->click();
        auto dialog = awaitDialog(&window);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->title, QStringLiteral("Clear OCR cache?"));
        answer(&window, QStringLiteral("Clear"));
        ASSERT_TRUE(waitUntil([&] { return snackText(&window) == c.message; })) << c.files;
        EXPECT_FALSE(s.isClearingOcrCache());
        EXPECT_TRUE(drive.filesIn(QStringLiteral("ocr-folder")).isEmpty());
        EXPECT_FALSE(QDir(localFolder).exists());
    }
}

TEST_F(DiagnosticsScreenTest, ClearOcrCacheFailuresShowTheirDialogs)
{
    DiagnosticsScreen &s = open();
    struct Case
    {
        const char *name;
        std::function<void()> arrange;
        QString text;
    };
    const Case cases[] = {
        {"no workspace", [this] { workspaceFolder.reset(); },
         QStringLiteral("Couldn't find your workspace — try signing in again.")},
    };
    for (const Case &c : cases) {
        // Resetting the folder works after the screen is open because the lookup reads it when the
        // action runs.
        c.arrange();
        buttonIn(&s, QStringLiteral("Clear OCR cache"))->click();
        answer(&window, QStringLiteral("Clear"));
        auto dialog = awaitDialog(&window);
        ASSERT_TRUE(dialog) << c.name;
        EXPECT_EQ(dialog->title, QStringLiteral("Clear failed"));
        EXPECT_EQ(dialog->text, c.text);
        answer(&window, QStringLiteral("OK"));
        EXPECT_FALSE(s.isClearingOcrCache());
    }

    // A step that throws.
    DiagnosticsServices failing = services();
    // Replaces a single step, so the exception comes from the folder lookup and ends in the
    // general message.
    failing.ocrCacheFolderId = &failingFolderLookup;
    screen.reset(new DiagnosticsScreen(failing, &window));
    screen->show();
    buttonIn(screen.get(), QStringLiteral("Clear OCR cache"))->click();
    answer(&window, QStringLiteral("Clear"));
    auto dialog = awaitDialog(&window);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(
        dialog->text,
        QStringLiteral("Couldn't clear the OCR cache — check your connection and try again."));
    answer(&window, QStringLiteral("OK"));
}

TEST_F(DiagnosticsScreenTest, AnActionWhoseScreenClosedEndsSilently)
{
    writeLog({QStringLiteral("something")});
    bool release = false;
    DiagnosticsServices slow = services();
    // The task keeps the address of release, so the local must live until the action has ended.
    slow.ocrCacheFolderId = [&release]() { return folderOnceReleased(&release); };
    drive.addFile(QStringLiteral("a.json"), QStringLiteral("ocr-folder"));
    screen.reset(new DiagnosticsScreen(slow, &window));
    screen->show();
    ASSERT_TRUE(waitUntil([&] { return !screen->isLoading(); }));
    buttonIn(screen.get(), QStringLiteral("Clear OCR cache"))->click();
    answer(&window, QStringLiteral("Clear"));
    // Closes the screen first and releases the folder after, so the action resumes with its screen
    // already gone.
    QTimer::singleShot(20, &window, [&] {
        screen.reset();
        release = true;
    });
    ASSERT_TRUE(waitUntil([&] { return release; }));
    waitUntil([] { return false; }, std::chrono::milliseconds(100)); // let the action resume
    EXPECT_EQ(openDialog(&window), nullptr);
    EXPECT_TRUE(snackText(&window).isEmpty());
    // The workspace was never reached, so nothing in Drive was touched.
    EXPECT_EQ(drive.filesIn(QStringLiteral("ocr-folder")).size(), 1);
}

TEST_F(DiagnosticsScreenTest, TheToggleSetsTheReportingChoice)
{
    DiagnosticsScreen &s = open();
    auto *toggle = s.findChild<TwoOptionToggle *>(QStringLiteral("reportingToggle"));
    ASSERT_NE(toggle, nullptr);
    EXPECT_FALSE(toggle->secondSelected());
    toggle->optionCard(1)->tap();
    // The tap is waited for through the setting, and the toggle has to agree by then.
    ASSERT_TRUE(waitUntil([&] { return setting->state(); }));
    EXPECT_TRUE(toggle->secondSelected());
    auto *refresh = s.findChild<QToolButton *>(QStringLiteral("refreshButton"));
    EXPECT_EQ(refresh->toolTip(), QStringLiteral("Refresh"));
    EXPECT_TRUE(refresh->isEnabled());
}

} // namespace

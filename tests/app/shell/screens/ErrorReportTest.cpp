// The error panel's message, its report and the multi-failure copy.

#include <shell/Errors.h>
#include <shell/auth/AuthErrors.h>
#include <shell/screens/ErrorPanel.h>
#include <shell/screens/ErrorReport.h>
#include <shell/widgets/SnackMessage.h>

#include <testsupport/RunTask.h>

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QStringList>
#include <QTest>
#include <QToolButton>

#include <stdexcept>

using namespace shell;
using testsupport::runTask;
using testsupport::waitUntil;

namespace {
// Gives n lines joined by n - 1 line breaks, with none at the end, so the line count is exact at
// the limit.
QString linesText(int n)
{
    QStringList lines;
    for (int i = 1; i <= n; ++i)
        lines << QStringLiteral("#%1 frame").arg(i);
    return lines.join(QLatin1Char('\n'));
}

// Wraps a value of any copyable type, including a plain int, as if it had been thrown, so no try
// block is needed. The static type E is the type that later handlers see.
template <typename E> std::exception_ptr errorOf(E e)
{
    return std::make_exception_ptr(std::move(e));
}
} // namespace

TEST(ErrorReport, StackTextIsCutAfterTwentyFiveLines)
{
    // 25 lines pass unchanged, and from 26 on the first 25 are kept and the rest counted: 26 - 25
    // = 1 and 40 - 25 = 15. The wording stays "lines" even for one.
    EXPECT_EQ(cutStackText(linesText(25)), linesText(25));
    EXPECT_EQ(cutStackText(linesText(26)), linesText(25) + "\n… (1 more lines truncated)");
    EXPECT_EQ(cutStackText(linesText(40)), linesText(25) + "\n… (15 more lines truncated)");
    EXPECT_EQ(cutStackText(QString()), QString());
}

// Some errors carry text meant for the user and show it as it is. Others, including plain standard
// exceptions, values that are no exception and a null pointer, give the general sentence, so raw
// text like "backend" does not reach the panel.
TEST(ErrorReport, PanelMessagesByKind)
{
    const QString slow = QStringLiteral(
        "This is taking longer than expected — likely a slow or interrupted connection.");
    struct Case
    {
        std::exception_ptr error;
        QString message;
    };
    const Case cases[] = {
        // Any time-out reads as a slow connection, except the wait for the browser's sign-in,
        // which says what happened.
        {errorOf(TimeoutError(QStringLiteral("Request timed out."), std::chrono::seconds(40))),
         slow},
        {errorOf(auth::SignInTimeoutError()), QStringLiteral("Sign-in timed out.")},
        {errorOf(TransportError(QStringLiteral("Connection refused"))), slow},
        {errorOf(StateError(QStringLiteral("Not signed in."))), QStringLiteral("Not signed in.")},
        // What the token service and the function client raise when nobody is signed in.
        {errorOf(auth::NotSignedInError()), QStringLiteral("Not signed in.")},
        {errorOf(ApiError(500, QStringLiteral("backend"))),
         QStringLiteral("Something went wrong.")},
        {errorOf(ChangeConflictError(QStringLiteral("This client was changed elsewhere."))),
         QStringLiteral("This client was changed elsewhere.")},
        {errorOf(ProjectFolderMissingError()), QStringLiteral("Something went wrong.")},
        {errorOf(std::runtime_error("raw")), QStringLiteral("Something went wrong.")},
        {errorOf(42), QStringLiteral("Something went wrong.")},
        {nullptr, QStringLiteral("Something went wrong.")},
    };
    // The failure output uses errorText, which describes the underlying error, because several
    // rows share the same expected message.
    for (const Case &c : cases)
        EXPECT_EQ(errorPanelMessage(c.error), c.message) << qPrintable(errorText(c.error));
}

TEST(ErrorReport, ReportLinesNameTheContextTypeErrorDeviceAndStack)
{
    const auto error = errorOf(TimeoutError(QStringLiteral("Sign-in timed out."),
                                            std::chrono::minutes(5)));
    // The stack has 30 lines, so the report must contain it shortened, with a note on the 5 that
    // were left out.
    const QString report = runTask(buildErrorReport(QStringLiteral("Sign-in"), error,
                                                    linesText(30)));
    const QStringList lines = report.split(QLatin1Char('\n'));
    // Has to be an ASSERT: the indexed checks below would otherwise read past the end of a short
    // list.
    ASSERT_GE(lines.size(), 8);
    EXPECT_EQ(lines[0], "Context: Sign-in");
    EXPECT_EQ(lines[1], "Error type: TimeoutError");
    // The duration is written as hours, minutes, seconds and microseconds, so five minutes become
    // 0:05:00.000000. The prefix here differs from the type name on the line above.
    EXPECT_EQ(lines[2], "Error: TimeoutException after 0:05:00.000000: Sign-in timed out.");
    EXPECT_EQ(lines[3], "");
    // Device details depend on the machine running the test, so only the fixed parts of the line
    // are compared.
    EXPECT_TRUE(lines[4].startsWith("Device: ")) << qPrintable(lines[4]);
    EXPECT_TRUE(lines[4].contains(" (build ")) << qPrintable(lines[4]);
    EXPECT_EQ(lines[5], "");
    EXPECT_EQ(lines[6], "Stack trace:");
    EXPECT_TRUE(report.endsWith(cutStackText(linesText(30)) + "\n"));

    // Type names come without their namespace. A null pointer has a name too, so a report can be
    // built without a real error.
    EXPECT_EQ(errorTypeName(errorOf(std::runtime_error("x"))), "runtime_error");
    EXPECT_EQ(errorTypeName(errorOf(42)), "int");
    EXPECT_EQ(errorTypeName(nullptr), "Null");
}

TEST(ErrorReport, PanelCopiesTheReportAndSaysSo)
{
    QWidget window;
    window.resize(400, 300);
    auto *panel = new ErrorPanel(QStringLiteral("Workspace load"),
                                 errorOf(StateError(QStringLiteral("Workspace not resolved."))),
                                 QStringLiteral("#0 here"), nullptr, &window);
    panel->resize(300, 100);
    window.show();
    EXPECT_EQ(panel->message(), "Workspace not resolved.");
    // Emptied first, so that text left by an earlier test cannot satisfy the wait below.
    QGuiApplication::clipboard()->clear();
    auto *copy = panel->findChild<QToolButton *>(QStringLiteral("copyFullDetails"));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->text(), "Copy full details");
    QTest::mouseClick(copy, Qt::LeftButton);
    // The click returns before the report is built, so the clipboard is polled while the event
    // loop runs. The snack message is awaited separately, as it need not be there at the moment
    // the text is.
    ASSERT_TRUE(waitUntil([] {
        return QGuiApplication::clipboard()->text().startsWith("Context: Workspace load\n");
    }));
    // The report adds "Bad state: ", while the panel's own message shows the bare text.
    EXPECT_TRUE(QGuiApplication::clipboard()->text().contains(
        "Error: Bad state: Workspace not resolved.\n"));
    ASSERT_TRUE(waitUntil([&] { return SnackMessage::current(&window) != nullptr; }));
    EXPECT_EQ(SnackMessage::current(&window)->text(), "Error details copied to clipboard");
}

TEST(ErrorReport, FailureDetailsJoinEveryReport)
{
    QWidget window;
    window.resize(400, 300);
    window.show();
    std::vector<FailedItem> items;
    items.push_back({QStringLiteral("receipt-a.jpg"), errorOf(ApiError(404, "gone")), "#0 a"});
    items.push_back({QStringLiteral("receipt-b.jpg"), errorOf(TransportError("reset")), "#0 b"});
    // Awaited to its end, so unlike after the click above, the clipboard and the snack message can
    // be checked without polling.
    runTask(copyFailureDetails(&window, items));
    const QStringList reports =
        QGuiApplication::clipboard()->text().split(failureReportSeparator());
    // Exactly two parts for two items means that the separator stands between reports and not
    // after the last one.
    ASSERT_EQ(reports.size(), 2);
    EXPECT_TRUE(reports[0].startsWith("Context: receipt-a.jpg\nError type: ApiError\n"));
    EXPECT_TRUE(reports[1].startsWith("Context: receipt-b.jpg\nError type: TransportError\n"));
    EXPECT_EQ(failureReportSeparator(), "\n\n" + QString(40, '-') + "\n\n");
    ASSERT_TRUE(SnackMessage::current(&window));
    EXPECT_EQ(SnackMessage::current(&window)->text(), "Failure details copied to clipboard");

    // A screen that is gone gets nothing: no clipboard change and no snack message.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    // The null window stands for the closed screen. The marker text set just before would be
    // overwritten if the copy still took place.
    runTask(copyFailureDetails(nullptr, items));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");
}

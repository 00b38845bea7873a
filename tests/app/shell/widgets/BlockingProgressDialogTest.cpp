// The busy dialog over work that must not be interrupted: what it shows, that nothing closes
// it but the end of the work, and that it closes its own dialog and no other.

#include "shell/widgets/BlockingProgressDialog.h"
#include "shell/widgets/ProgressSpinner.h"

#include "testsupport/RunTask.h"

#include <gtest/gtest.h>

#include <QCoro/QCoroTimer>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QTest>

#include <stdexcept>

using namespace shell;
using testsupport::runTask;

namespace {

// Searches all descendants of the window but returns only a visible dialog with the expected name.
// A dialog that is closed and not yet deleted therefore counts as gone, and null means that no
// busy dialog is showing.
AppDialog *openBusyDialog(QWidget *window)
{
    for (AppDialog *d : window->findChildren<AppDialog *>())
        if (d->isVisible() && d->objectName() == QLatin1String("blockingProgressDialog"))
            return d;
    return nullptr;
}

TEST(BlockingProgressDialog, ShowsTheMessageBesideASpinnerAndIgnoresEscape)
{
    QWidget window;
    window.resize(600, 400);
    window.show();
    // A QPointer because the dialog may be deleted once the work ends; the check after the task
    // accepts both a deleted and a hidden dialog.
    QPointer<AppDialog> seen;
    // The action captures locals by reference. They stay valid because runTask below returns only
    // when the work has finished, inside the same test body.
    std::function<QCoro::Task<int>()> action = [&]() -> QCoro::Task<int> {
        co_await QCoro::sleepFor(std::chrono::milliseconds(20));
        seen = openBusyDialog(&window);
        EXPECT_TRUE(seen);
        // A plain if instead of ASSERT: that macro leaves by a return statement, which a coroutine
        // may not contain.
        if (seen) {
            EXPECT_TRUE(seen->isModal());
            EXPECT_FALSE(seen->isDismissible());
            QTest::keyClick(seen, Qt::Key_Escape);
            // Escape and a direct reject() are two ways of closing a dialog, and neither may hide
            // this one while the work runs.
            seen->reject();
            EXPECT_TRUE(seen->isVisible());
            auto *spinner = seen->findChild<ProgressSpinner *>();
            EXPECT_TRUE(spinner && spinner->size() == QSize(20, 20) && spinner->stroke() == 2);
            auto *label = seen->findChild<QLabel *>("blockingProgressMessage");
            EXPECT_TRUE(label && label->text() == QStringLiteral("Deleting receipt…") &&
                        label->wordWrap());
            auto *row = seen->findChild<QHBoxLayout *>();
            EXPECT_TRUE(row && row->spacing() == 16);
        }
        co_return 42;
    };
    auto work = runWithBlockingProgressDialog(std::move(action),
                                              QStringLiteral("Deleting receipt…"), &window);
    // The action's result must come through the wrapper unchanged.
    EXPECT_EQ(runTask(std::move(work)), 42);
    EXPECT_TRUE(!seen || !seen->isVisible());
    EXPECT_EQ(openBusyDialog(&window), nullptr);
}

TEST(BlockingProgressDialog, AFailureIsPassedOnAfterTheDialogCloses)
{
    QWidget window;
    window.show();
    std::function<QCoro::Task<void>()> action = []() -> QCoro::Task<void> {
        co_await QCoro::sleepFor(std::chrono::milliseconds(5));
        // Thrown after the first suspension, so the exception has to travel through the task and
        // not straight up the call stack.
        throw std::runtime_error("move refused");
    };
    auto work =
        runWithBlockingProgressDialog(std::move(action), QStringLiteral("Working"), &window);
    EXPECT_THROW(
        {
            try {
                runTask(std::move(work));
            } catch (const std::runtime_error &e) {
                EXPECT_STREQ(e.what(), "move refused");
                // Thrown again so that the outer EXPECT_THROW sees it; the inner block is there
                // only to check the message as well as the type.
                throw;
            }
        },
        std::runtime_error);
    EXPECT_EQ(openBusyDialog(&window), nullptr);
}

TEST(BlockingProgressDialog, ClosesItsOwnDialogNotTheOneOnTop)
{
    QWidget window;
    window.show();
    QPointer<AppDialog> onTop;
    std::function<QCoro::Task<void>()> action = [&]() -> QCoro::Task<void> {
        // Opened from within the work, so it comes after the busy dialog and is still open when
        // the work ends. Closing whichever dialog is topmost would close this one by mistake.
        onTop = buildMessageDialog(&window, QStringLiteral("Later"), QStringLiteral("On top"));
        onTop->open();
        co_await QCoro::sleepFor(std::chrono::milliseconds(5));
    };
    auto work =
        runWithBlockingProgressDialog(std::move(action), QStringLiteral("Working"), &window);
    runTask(std::move(work));
    EXPECT_EQ(openBusyDialog(&window), nullptr);
    ASSERT_TRUE(onTop);
    EXPECT_TRUE(onTop->isVisible());
    // The message dialog is still open at this point, so the test disposes of it itself.
    delete onTop.data();
}

TEST(BlockingProgressDialog, ClosesAlsoWhenTheScreenHasGone)
{
    QWidget window;
    window.show();
    QPointer<QWidget> screen = new QWidget(&window);
    std::function<QCoro::Task<void>()> action = [&]() -> QCoro::Task<void> {
        co_await QCoro::sleepFor(std::chrono::milliseconds(5));
        // Deletes the very widget that was given as the dialog's parent while the work is under
        // way. The window itself survives, so it can still be searched afterwards for a dialog
        // left open.
        delete screen.data();
    };
    auto work =
        runWithBlockingProgressDialog(std::move(action), QStringLiteral("Working"), screen.data());
    runTask(std::move(work));
    EXPECT_FALSE(screen);
    EXPECT_EQ(openBusyDialog(&window), nullptr);

    // The whole window gone takes the dialog with it; the work still ends cleanly.
    auto *doomed = new QWidget;
    doomed->show();
    // The pointer is captured by value and not used after the delete. Here the window goes before
    // the action first suspends, and the result 7 must still arrive.
    std::function<QCoro::Task<int>()> closing = [doomed]() -> QCoro::Task<int> {
        delete doomed;
        co_await QCoro::sleepFor(std::chrono::milliseconds(5));
        co_return 7;
    };
    auto more =
        runWithBlockingProgressDialog(std::move(closing), QStringLiteral("Working"), doomed);
    EXPECT_EQ(runTask(std::move(more)), 7);
}

} // namespace

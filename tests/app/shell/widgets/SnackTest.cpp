/*
 * Checks that a window shows one snack message at a time and that each deletes itself after its
 * display time. The time comes from shared control timings, so each test saves them, shortens the
 * delay and puts them back at the end. QPointer turns null on deletion, which is how the tests see
 * a message expire.
 */
#include "shell/widgets/ControlTimings.h"
#include "shell/widgets/SnackMessage.h"

#include "testsupport/RunTask.h"

#include <gtest/gtest.h>

#include <QPointer>

using namespace shell;

TEST(SnackMessage, ANewMessageReplacesTheCurrentOneAtOnceAndEachExpires)
{
    const ControlTimings saved = controlTimings();
    controlTimings().snackDisplayMs = 150;
    QWidget window;
    window.resize(600, 400);
    window.show();
    auto *child = new QWidget(&window);

    QPointer<SnackMessage> first =
        showSnackMessage(child, QStringLiteral("Business name updated."));
    ASSERT_TRUE(first);
    // The message was asked for from a child widget but belongs to the top-level window.
    EXPECT_EQ(first->parentWidget(), &window);
    EXPECT_EQ(SnackMessage::current(&window), first.data());
    // At the bottom, centred.
    EXPECT_NEAR(first->geometry().center().x(), 300, 1);
    EXPECT_GT(first->geometry().top(), 300);

    QPointer<SnackMessage> second = showSnackMessage(&window, QStringLiteral("Saved."));
    // The replaced message may be deleted already or only hidden; both count as gone.
    EXPECT_TRUE(!first || !first->isVisible());
    EXPECT_EQ(SnackMessage::current(&window), second.data());
    EXPECT_EQ(second->text(), QStringLiteral("Saved."));

    ASSERT_TRUE(testsupport::waitUntil([&] { return second.isNull(); }));
    EXPECT_EQ(SnackMessage::current(&window), nullptr);
    EXPECT_TRUE(first.isNull());
    controlTimings() = saved;
}

TEST(SnackMessage, StaysForItsDisplayTime)
{
    const ControlTimings saved = controlTimings();
    controlTimings().snackDisplayMs = 400;
    QWidget window;
    window.resize(400, 300);
    window.show();
    QPointer<SnackMessage> snack = showSnackMessage(&window, QStringLiteral("Hello"));
    // Half of the 400 ms has passed here, so the wait must run out with the message still there.
    EXPECT_FALSE(
        testsupport::waitUntil([&] { return snack.isNull(); }, std::chrono::milliseconds(200)));
    EXPECT_TRUE(testsupport::waitUntil([&] { return snack.isNull(); }));
    controlTimings() = saved;
}

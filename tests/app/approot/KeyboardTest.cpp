// Keys on the pages around sign-in: Tab stops, Return, Escape.

#include "AppTestSupport.h"

#include <shell/widgets/KeyboardKeys.h>

#include <testsupport/RunTask.h>

#include <QAbstractButton>
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

using namespace apptest;
using testsupport::waitUntil;

namespace {

class Keyboard : public AppFixture
{
protected:
    void SetUp() override { shell::installKeyboardKeys(*QCoreApplication::instance()); }

    QWidget *activeWindow()
    {
        QWidget *window = m_scope->window();
        QApplication::setActiveWindow(window);
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        return window;
    }

    static void press(QWidget *window, Qt::Key key)
    {
        QWidget *target = QApplication::focusWidget();
        QTest::keyClick(target ? target : window, key);
    }

    // The widgets Tab visits from the start, in order, until it comes round again.
    static QList<QWidget *> tabCycle(QWidget *window, int limit = 40)
    {
        QList<QWidget *> stops;
        for (int i = 0; i < limit; ++i) {
            press(window, Qt::Key_Tab);
            QWidget *now = QApplication::focusWidget();
            if (!now || stops.contains(now))
                break;
            stops.append(now);
        }
        return stops;
    }
};

} // namespace

TEST_F(Keyboard, TheSignInPageHasItsThreeControlsAsTabStopsAndReturnPressesThem)
{
    startApp();
    ASSERT_TRUE(waitForLocation("/sign-in"));
    QWidget *window = activeWindow();
    QStringList names;
    for (QWidget *stop : tabCycle(window))
        names.append(stop->objectName());
    EXPECT_EQ(names, (QStringList{QStringLiteral("signInButton"), QStringLiteral("privacyPolicy"),
                                  QStringLiteral("viewDiagnostics")}));

    // Return on the focused "View Diagnostics" opens the page; Escape leaves it again.
    auto *diagnostics = currentPage()->findChild<QWidget *>(QStringLiteral("viewDiagnostics"));
    ASSERT_TRUE(diagnostics);
    diagnostics->setFocus(Qt::TabFocusReason);
    QTest::keyClick(diagnostics, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return currentPage()->objectName() != "signInScreen"; }));
    QTest::keyClick(window, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return currentPage()->objectName() == "signInScreen"; }));

    // Enter (the keypad's too) on the focused sign-in button starts the sign-in.
    auto *signIn = pushButtonNamed(currentPage(), QStringLiteral("signInButton"));
    ASSERT_TRUE(signIn);
    signIn->setFocus(Qt::TabFocusReason);
    QTest::keyClick(signIn, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(waitUntil([&] { return !browser.launched.isEmpty(); }));
    // The sign-in it started runs to its end before the test does.
    EXPECT_TRUE(waitForLocation("/")) << qPrintable(location());
}

TEST_F(Keyboard, ReturnWithTheFocusNowhereSignsInThroughThePagesDefaultButton)
{
    startApp();
    ASSERT_TRUE(waitForLocation("/sign-in"));
    QWidget *window = activeWindow();
    if (QWidget *focus = QApplication::focusWidget())
        focus->clearFocus();
    QTest::keyClick(window, Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] { return !browser.launched.isEmpty(); }));
    EXPECT_TRUE(waitForLocation("/")) << qPrintable(location());
}

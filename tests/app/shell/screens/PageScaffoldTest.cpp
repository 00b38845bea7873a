// The page scaffold: the error slot keeps the panel of the same error, the body shows one of
// loading, the failure with its retry, or the content.

#include <shell/screens/ErrorPanel.h>
#include <shell/screens/PageScaffold.h>

#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <stdexcept>

using namespace shell;

TEST(PageScaffold, TheSlotKeepsThePanelOfTheSameErrorAndReplacesAnother)
{
    QWidget page;
    // The page owns the slot as its child. The page is shown before any error is set, because
    // isVisible is true only when the ancestors are shown as well.
    auto *slot = new ErrorSlot(QStringLiteral("Load"), &page);
    slot->setPanelName(QStringLiteral("loadError"));
    page.show();
    // Exception pointers compare equal only when they refer to the same exception object. Each is
    // therefore made once and reused; a second one with the same text would count as another
    // error.
    const std::exception_ptr first = std::make_exception_ptr(std::runtime_error("first"));
    const std::exception_ptr second = std::make_exception_ptr(std::runtime_error("second"));

    slot->showError(first, QStringLiteral("stack"));
    // A QPointer turns null when its widget is destroyed, so it tells a kept panel from a replaced
    // one.
    QPointer<ErrorPanel> panel = slot->panel();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->objectName(), QStringLiteral("loadError"));
    EXPECT_EQ(panel->contextLabel(), QStringLiteral("Load"));
    EXPECT_TRUE(slot->isVisible());

    slot->showError(first, QStringLiteral("stack"));
    EXPECT_EQ(slot->panel(), panel.data());

    slot->showError(second, QStringLiteral("stack"));
    ASSERT_TRUE(slot->panel());
    // No event loop runs in between, so the old panel must be deleted within showError itself and
    // not by deleteLater.
    EXPECT_TRUE(panel.isNull());
    EXPECT_EQ(slot->panel()->error(), second);

    slot->showError(nullptr, QString());
    EXPECT_FALSE(slot->panel());
    EXPECT_FALSE(slot->isVisible());
}

TEST(PageScaffold, TheBodyShowsOneStateAtATimeAndItsRetryCallsBack)
{
    QWidget page;
    auto *body = new PageBody(QStringLiteral("Load"),
                              {QStringLiteral("loading"), QStringLiteral("loadError")}, &page);
    // Counts how many of the three known names exist below the body and requires one, the expected
    // one. findChild also finds hidden widgets, so an old state must be removed, not just hidden.
    const auto only = [&](const char *name) {
        int shown = 0;
        for (const char *n : {"loading", "loadError", "content"})
            shown += body->findChild<QWidget *>(QString::fromLatin1(n)) != nullptr;
        return shown == 1 && body->findChild<QWidget *>(QString::fromLatin1(name)) != nullptr;
    };
    using List = state::AsyncValue<int>;
    const std::exception_ptr failure = std::make_exception_ptr(std::runtime_error("down"));

    // False means that the body shows the state itself and the caller has nothing to add. True, as
    // for the data further down, means that the caller has to supply the content.
    EXPECT_FALSE(body->showUnlessReady(List::loading()));
    EXPECT_TRUE(only("loading"));

    int retries = 0;
    // The retry callback is optional and only stored here. It runs on a click, which calls it
    // directly, so the counter can be checked at once.
    EXPECT_FALSE(body->showUnlessReady(List::failure(failure, QStringLiteral("at")),
                                       [&] { ++retries; }));
    EXPECT_TRUE(only("loadError"));
    ASSERT_TRUE(body->errorPanel());
    EXPECT_EQ(body->errorPanel()->error(), failure);
    auto *retry = body->findChild<QPushButton *>(QStringLiteral("retryButton"));
    ASSERT_TRUE(retry);
    retry->click();
    EXPECT_EQ(retries, 1);

    // A retry under way shows the indicator again, not the old failure.
    EXPECT_FALSE(body->showUnlessReady(List::failure(failure).reloading()));
    EXPECT_TRUE(only("loading"));
    EXPECT_FALSE(body->errorPanel());

    EXPECT_TRUE(body->showUnlessReady(List::data(3)));
    auto *content = new QLabel(QStringLiteral("3"));
    content->setObjectName(QStringLiteral("content"));
    // The label was made without a parent and is found below the body afterwards, so showContent
    // takes it into its widget tree.
    body->showContent(content);
    EXPECT_TRUE(only("content"));
    EXPECT_EQ(body->current(), content);

    // No retry given: the panel alone.
    body->showError(failure, QString());
    EXPECT_FALSE(body->findChild<QPushButton *>(QStringLiteral("retryButton")));
}

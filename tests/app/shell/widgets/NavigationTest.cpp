#include "shell/widgets/PageNavigation.h"

#include "testsupport/RunTask.h"

#include <gtest/gtest.h>

#include <QCoro/QCoroTimer>
#include <QTimer>
#include <QWidget>

#include <stdexcept>

using namespace shell;

namespace {
// The timer suspends the coroutine, so "pushed" and "closed" fall in different turns of the event
// loop. The log is held by pointer and must outlive the task.
QCoro::Task<std::optional<bool>> closeLater(QWidget *page, std::optional<bool> result,
                                            std::vector<std::string> *log)
{
    log->push_back("pushed");
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(10);
    co_await timer;
    delete page;
    log->push_back("closed");
    co_return result;
}

QCoro::Task<std::optional<bool>> failing(QWidget *page)
{
    delete page;
    throw std::runtime_error("navigation failed");
    // Never reached, but a co_return makes this function a coroutine, so the exception is kept in
    // the task and not thrown from the call itself.
    co_return std::nullopt;
}
} // namespace

TEST(OpenPageThenRefresh, RefreshesAfterThePageClosesWhateverItsResult)
{
    for (std::optional<bool> result : {std::optional<bool>(true), std::optional<bool>(false),
                                       std::optional<bool>()}) {
        std::vector<std::string> log;
        QObject owner;
        testsupport::runTask(openPageThenRefresh(
            &owner, [&] { log.push_back("refresh"); },
            [&, result](QWidget *page) { return closeLater(page, result, &log); },
            [] { return new QWidget; }));
        EXPECT_EQ(log, (std::vector<std::string>{"pushed", "closed", "refresh"}));
    }
}

TEST(OpenPageThenRefresh, SkipsTheRefreshOfAnOwnerThatWentAndPassesFailuresOn)
{
    std::vector<std::string> log;
    auto *owner = new QObject;
    testsupport::runTask(openPageThenRefresh(
        owner, [&] { log.push_back("refresh"); },
        [&, owner](QWidget *page) {
            // The owner goes while the page is still open, so by closing time there is nothing to
            // refresh.
            delete owner;
            return closeLater(page, true, &log);
        },
        [] { return new QWidget; }));
    EXPECT_EQ(log, (std::vector<std::string>{"pushed", "closed"}));

    QObject alive;
    int refreshed = 0;
    EXPECT_THROW(testsupport::runTask(openPageThenRefresh(
                     &alive, [&] { ++refreshed; }, failing, [] { return new QWidget; })),
                 std::runtime_error);
    // The refresh still ran once although the navigation failed, and the caller got the exception
    // too.
    EXPECT_EQ(refreshed, 1);
}

/*
 * Plays the app's page stack for a test: a push shows the widget in a window and suspends the
 * pushing coroutine on a promise, and popping the newest entry fulfils that promise, after which
 * the coroutine deletes the page and returns the value.
 */
#pragma once

// Pages pushed by the screens under test, each shown in a window of its own and closed by the
// test with a value, top first.

#include <wifidevices/PageNavigation.h>

#include <QCoro/QCoroFuture>
#include <QFuture>
#include <QPointer>
#include <QPromise>
#include <QWidget>

#include <memory>
#include <vector>

struct PageRig
{
    struct Entry
    {
        QPointer<QWidget> page;
        std::shared_ptr<QPromise<QVariant>> closing;
    };
    std::vector<Entry> pages;
    int pushed = 0;

    wifidevices::PageNavigation navigation()
    {
        // Both lambdas capture this rig, so it must stay in place and outlive any push still
        // suspended.
        return {[this](QWidget *p) -> QCoro::Task<QVariant> {
                    auto closing = std::make_shared<QPromise<QVariant>>();
                    closing->start();
                    pages.push_back({p, closing});
                    ++pushed;
                    p->resize(420, 700);
                    p->show();
                    QFuture<QVariant> closed = closing->future();
                    const QVariant result = co_await closed;
                    delete p;
                    co_return result;
                },
                [this](QVariant v) { pop(v); }};
    }

    QWidget *top() const { return pages.empty() ? nullptr : pages.back().page.data(); }

    void pop(QVariant v = {})
    {
        if (pages.empty())
            return;
        // Taken off before its promise finishes, so whatever resumes finds the stack already
        // updated.
        Entry entry = pages.back();
        pages.pop_back();
        entry.closing->addResult(v);
        entry.closing->finish();
    }
};

#pragma once

// A hand-opened wait for asynchronous builds under test: each wait() suspends until open().

#include <QCoro/QCoroTask>

#include <coroutine>
#include <deque>
#include <memory>
#include <optional>
#include <stdexcept>

namespace statetest {

template <typename T> class Latch
{
public:
    struct State
    {
        std::optional<T> value;
        std::exception_ptr error;
        std::coroutine_handle<> waiter;
    };

    struct Awaiter
    {
        std::shared_ptr<State> state;
        bool await_ready() const noexcept { return state->value || state->error; }
        void await_suspend(std::coroutine_handle<> h) noexcept { state->waiter = h; }
        T await_resume() const
        {
            if (state->error)
                std::rethrow_exception(state->error);
            return *state->value;
        }
    };

    // A new pending wait; the loads open them in order.
    Awaiter wait()
    {
        auto s = std::make_shared<State>();
        m_pending.push_back(s);
        return Awaiter{s};
    }

    std::size_t pending() const { return m_pending.size(); }

    // Completes the oldest (or, from the back, the newest) pending wait.
    void open(T value, bool newest = false)
    {
        settle(newest, [&](State &s) { s.value = value; });
    }
    void fail(std::exception_ptr e, bool newest = false)
    {
        settle(newest, [&](State &s) { s.error = e; });
    }

private:
    template <typename F> void settle(bool newest, F f)
    {
        if (m_pending.empty())
            throw std::logic_error("no pending wait");
        auto s = newest ? m_pending.back() : m_pending.front();
        if (newest)
            m_pending.pop_back();
        else
            m_pending.pop_front();
        f(*s);
        if (auto h = std::exchange(s->waiter, nullptr))
            h.resume();
    }

    std::deque<std::shared_ptr<State>> m_pending;
};

} // namespace statetest

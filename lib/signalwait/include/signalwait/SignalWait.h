#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <coroutine>
#include <memory>
#include <optional>
#include <utility>

namespace signalwait {

namespace detail {

// What the connections and the timer write and the posted wake-up reads. The waiting coroutine
// is resumed from a fresh turn of the event loop, at most once however often the signal fires,
// and never after the wait (and this state) is gone.
struct WaitState : std::enable_shared_from_this<WaitState>
{
    QObject context; // receiver of every connection: they end with the state
    QTimer timer;
    bool emitted = false;
    bool senderGone = false;
    std::coroutine_handle<> waiter;
    bool wakePosted = false;

    WaitState() { timer.setSingleShot(true); }

    void settle()
    {
        timer.stop();
        wake();
    }
    void wake()
    {
        if (!waiter || wakePosted)
            return;
        wakePosted = true;
        QTimer::singleShot(0, [weak = weak_from_this()] {
            const std::shared_ptr<WaitState> self = weak.lock();
            if (!self)
                return;
            self->wakePosted = false;
            if (auto h = std::exchange(self->waiter, nullptr))
                h.resume();
        });
    }
};

} // namespace detail

// One emission of a Qt signal, awaited. The wait is armed when it is made, so an emission
// during whatever starts the work (a job finishing inside start(), a dialog answered at once)
// is not missed; `co_await wait.emitted()` or `co_await wait.emittedWithin(limit)` then gives
// true once the signal came, false when the limit passed or the sender was destroyed first
// (after a limit passed, the wait may be awaited again).
//
//     signalwait::SignalWait finished(job, &Job::finished);
//     job->start();
//     co_await finished.emitted();
//
// Unlike QCoro's own signal awaiting (a queued connection per wait, so a signal emitted twice
// before the first call is delivered resumes the coroutine twice, the second time into a frame
// that may be gone), every emission only sets a flag and posts one wake-up, which checks that
// the wait still exists. The signal's arguments are not kept: read the sender's state after.
// Use from the sender's thread only.
class SignalWait
{
public:
    template <typename Sender, typename Signal>
    SignalWait(Sender *sender, Signal signal) : m_state(std::make_shared<detail::WaitState>())
    {
        detail::WaitState *state = m_state.get();
        if (!sender) {
            state->senderGone = true;
            return;
        }
        QObject::connect(sender, signal, &state->context, [state] {
            state->emitted = true;
            state->settle();
        });
        QObject::connect(sender, &QObject::destroyed, &state->context, [state] {
            state->senderGone = true;
            state->settle();
        });
        QObject::connect(&state->timer, &QTimer::timeout, &state->context,
                         [state] { state->wake(); });
    }
    ~SignalWait() = default;
    SignalWait(const SignalWait &) = delete;
    SignalWait &operator=(const SignalWait &) = delete;

    // The signal came (so far).
    bool hasEmitted() const { return m_state->emitted; }

    struct Awaiter
    {
        std::shared_ptr<detail::WaitState> state;
        std::optional<std::chrono::milliseconds> limit;

        bool await_ready() const noexcept
        {
            return state->emitted || state->senderGone || (limit && limit->count() <= 0);
        }
        void await_suspend(std::coroutine_handle<> h)
        {
            state->waiter = h;
            if (limit)
                state->timer.start(*limit);
        }
        bool await_resume() const noexcept
        {
            state->timer.stop();
            return state->emitted;
        }
    };

    // Waits with no limit: true once the signal came, false when the sender was destroyed.
    Awaiter emitted() const { return Awaiter{m_state, std::nullopt}; }
    // The same, also ending (false) when `limit` passes first.
    Awaiter emittedWithin(std::chrono::milliseconds limit) const { return Awaiter{m_state, limit}; }

private:
    std::shared_ptr<detail::WaitState> m_state;
};

} // namespace signalwait

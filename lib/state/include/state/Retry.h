#pragma once

#include <chrono>
#include <exception>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace state {

// Decides whether a failed asynchronous provider is tried again: the delay before retry number
// retryCount + 1, or none to stay failed.
using RetryPolicy =
    std::function<std::optional<std::chrono::milliseconds>(int retryCount, std::exception_ptr)>;

// Up to 10 retries; 200 ms before the first, doubling to at most 6.4 s. A programming error
// (std::logic_error and its kin) is never retried.
std::optional<std::chrono::milliseconds> defaultRetry(int retryCount, std::exception_ptr error);

// Never retries.
std::optional<std::chrono::milliseconds> noRetry(int retryCount, std::exception_ptr error);

// Runs a callback after a delay. The default uses a single-shot QTimer; tests pass a
// ManualScheduler so retries run on a fake clock.
using Scheduler = std::function<void(std::chrono::milliseconds delay, std::function<void()>)>;

Scheduler timerScheduler();

// A fake clock: callbacks run only when advance() moves time past their due time.
class ManualScheduler
{
public:
    Scheduler scheduler();

    // Moves the clock on, running every callback that falls due, in due order (callbacks may
    // schedule more; those run too when they fall due within the advance).
    void advance(std::chrono::milliseconds by);

    // The delays still waiting, measured from now, soonest first.
    std::vector<std::chrono::milliseconds> pending() const;

    std::chrono::milliseconds now() const { return m_now; }

private:
    std::chrono::milliseconds m_now{0};
    long long m_sequence = 0;
    std::map<std::pair<std::chrono::milliseconds, long long>, std::function<void()>> m_due;
};

} // namespace state

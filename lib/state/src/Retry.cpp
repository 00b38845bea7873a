#include "state/Retry.h"

#include <QTimer>

#include <stdexcept>

namespace state {

std::optional<std::chrono::milliseconds> defaultRetry(int retryCount, std::exception_ptr error)
{
    static constexpr int maxRetries = 10;
    static constexpr std::chrono::milliseconds firstDelay{200};
    static constexpr std::chrono::milliseconds longestDelay{6400};
    if (retryCount >= maxRetries)
        return std::nullopt;
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const std::logic_error &) {
        return std::nullopt; // a programming error fails the same way every time
    } catch (...) {
    }
    auto delay = firstDelay;
    for (int i = 0; i < retryCount && delay < longestDelay; ++i)
        delay *= 2;
    return std::min(delay, longestDelay);
}

std::optional<std::chrono::milliseconds> noRetry(int, std::exception_ptr)
{
    return std::nullopt;
}

Scheduler timerScheduler()
{
    return [](std::chrono::milliseconds delay, std::function<void()> callback) {
        QTimer::singleShot(delay, std::move(callback));
    };
}

Scheduler ManualScheduler::scheduler()
{
    return [this](std::chrono::milliseconds delay, std::function<void()> callback) {
        m_due.emplace(std::make_pair(m_now + delay, m_sequence++), std::move(callback));
    };
}

void ManualScheduler::advance(std::chrono::milliseconds by)
{
    const auto until = m_now + by;
    while (!m_due.empty() && m_due.begin()->first.first <= until) {
        auto node = m_due.extract(m_due.begin());
        m_now = node.key().first;
        node.mapped()();
    }
    m_now = until;
}

std::vector<std::chrono::milliseconds> ManualScheduler::pending() const
{
    std::vector<std::chrono::milliseconds> out;
    for (const auto &[key, callback] : m_due)
        out.push_back(key.first - m_now);
    return out;
}

} // namespace state

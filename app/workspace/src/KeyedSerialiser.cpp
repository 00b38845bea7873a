/*
 * Makes callers with the same key take turns in the order they entered. Each caller leaves a
 * future as the key's tail and waits for the one it replaced.
 */
#include "workspace/KeyedSerialiser.h"

#include <QCoroFuture>
#include <QPromise>

namespace workspace {

QCoro::Task<KeyedSerialiser::Turn> KeyedSerialiser::enter(QString key)
{
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    const quint64 ticket = ++m_nextTicket;
    std::optional<QFuture<void>> previous;
    if (const auto it = m_tails.constFind(key); it != m_tails.cend())
        previous = it->done;
    // Stored before any wait, so the next caller queues behind this one.
    m_tails.insert(key, Tail{promise->future(), ticket});

    std::weak_ptr<KeyedSerialiser *> self = m_self;
    Turn turn(nullptr, [promise, self, key, ticket](void *) {
        promise->finish();
        if (auto owner = self.lock())
            (*owner)->leave(key, ticket);
    });
    if (previous && !previous->isFinished())
        co_await *previous;
    co_return turn;
}

void KeyedSerialiser::leave(const QString &key, quint64 ticket)
{
    // A later caller may have replaced the tail; only its own ticket may remove it.
    const auto it = m_tails.find(key);
    if (it != m_tails.end() && it->ticket == ticket)
        m_tails.erase(it);
}

} // namespace workspace

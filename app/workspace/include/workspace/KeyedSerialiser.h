#pragma once

#include <QCoro/QCoroTask>
#include <QFuture>
#include <QHash>
#include <QString>

#include <memory>

namespace workspace {

// Runs work one at a time per key on the event loop: enter(key) completes once every earlier
// turn of that key has ended, and the turn it yields ends when the last copy of it is dropped
// (also when the work throws). Different keys never wait for each other.
class KeyedSerialiser
{
public:
    using Turn = std::shared_ptr<void>;

    QCoro::Task<Turn> enter(QString key);
    // Whether a turn of the key is held or waited for.
    bool busy(const QString &key) const { return m_tails.contains(key); }

private:
    struct Tail
    {
        QFuture<void> done;
        quint64 ticket = 0;
    };

    void leave(const QString &key, quint64 ticket);

    QHash<QString, Tail> m_tails;
    quint64 m_nextTicket = 0;
    // Lets a turn that outlives the serialiser end without touching it.
    std::shared_ptr<KeyedSerialiser *> m_self = std::make_shared<KeyedSerialiser *>(this);
};

} // namespace workspace

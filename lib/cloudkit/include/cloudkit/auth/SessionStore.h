#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace cloudkit::auth {

// Where a cloud session survives between runs: a secret store, never a plain file. The value is
// opaque text (it holds the session's refresh token).
class SessionStore
{
public:
    virtual ~SessionStore() = default;
    virtual QCoro::Task<std::optional<QString>> load() = 0;
    virtual QCoro::Task<void> save(QString value) = 0;
    virtual QCoro::Task<void> clear() = 0;
};

// Keeps the session for this run only.
class MemorySessionStore : public SessionStore
{
public:
    QCoro::Task<std::optional<QString>> load() override
    {
        const std::optional<QString> value = m_value; // a copy: co_return would move it out
        co_return value;
    }
    QCoro::Task<void> save(QString value) override
    {
        m_value = std::move(value);
        co_return;
    }
    QCoro::Task<void> clear() override
    {
        m_value.reset();
        co_return;
    }

private:
    std::optional<QString> m_value;
};

} // namespace cloudkit::auth

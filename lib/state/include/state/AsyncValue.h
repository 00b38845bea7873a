#pragma once

#include <QString>

#include <concepts>
#include <exception>
#include <optional>
#include <stdexcept>
#include <utility>

namespace state {

// The state of an asynchronous provider: loading, a value, an error (with a stack text), or a
// mix while it reloads. The three flags are independent:
//   first load          isLoading
//   loaded              hasValue
//   failed              hasError (and hasValue when an earlier load had succeeded)
//   reloading / retry   isLoading, keeping the earlier value and error
template <typename T> class AsyncValue
{
public:
    static AsyncValue loading() { return AsyncValue(); }

    static AsyncValue data(T value)
    {
        AsyncValue v;
        v.m_loading = false;
        v.m_value.emplace(std::move(value));
        return v;
    }

    static AsyncValue failure(std::exception_ptr error, QString stack = {})
    {
        AsyncValue v;
        v.m_loading = false;
        v.m_error = std::move(error);
        v.m_stack = std::move(stack);
        return v;
    }

    bool isLoading() const { return m_loading; }
    bool hasValue() const { return m_value.has_value(); }
    bool hasError() const { return m_error != nullptr; }

    // The value; hasValue() must hold.
    const T &value() const
    {
        if (!m_value)
            throw std::logic_error("AsyncValue has no value");
        return *m_value;
    }

    // The value, also the earlier one kept while reloading or after a failure; none before the
    // first success.
    std::optional<T> valueOrNone() const { return m_value; }

    // The value only when settled on it: none while loading and when failed.
    std::optional<T> settledValue() const
    {
        if (m_loading || m_error)
            return std::nullopt;
        return m_value;
    }

    const std::exception_ptr &error() const { return m_error; }
    const QString &stackTrace() const { return m_stack; }

    // Loading again, keeping this state's value and error.
    AsyncValue reloading() const
    {
        AsyncValue v = *this;
        v.m_loading = true;
        return v;
    }

    // Failed, keeping this state's value.
    AsyncValue failedKeepingValue(std::exception_ptr error, QString stack = {}) const
    {
        AsyncValue v = *this;
        v.m_loading = false;
        v.m_error = std::move(error);
        v.m_stack = std::move(stack);
        return v;
    }

    bool operator==(const AsyncValue &other) const requires std::equality_comparable<T>
    {
        return m_loading == other.m_loading && m_error == other.m_error && m_value == other.m_value;
    }

private:
    AsyncValue() = default;

    bool m_loading = true;
    std::optional<T> m_value;
    std::exception_ptr m_error;
    QString m_stack;
};

} // namespace state

#pragma once

// The provider kinds. Providers are declared once (as a rule `inline const` objects at namespace
// scope) and must outlive every container that reads them.
//
//   Provider<T>            a value computed by build(Ref&)
//   StateProvider<T>       a settable value; build(Ref&) gives the initial one; set()/update()
//   NotifierProvider<N>    a value owned by a Notifier<T> subclass N with its own methods
//   FutureProvider<T>      AsyncValue<T> from a coroutine build(Ref) -> QCoro::Task<T>;
//                          failures retried by the container's policy
//   StreamProvider<T>      AsyncValue<T> fed by events: build(Ref, StreamSink<T>) subscribes
//                          and registers its unsubscribe with ref.onDispose
//   Family<P, Key>         one provider P per key value, made on first use: family(key)
//   select(p, f)           a Provider of f(value of p): notifies only when f's result changes
//
// Every kind takes a Lifetime after its name: Lifetime::app (the default) keeps the value for
// the container's life; Lifetime::whileWatched releases it when nobody watches it any more.
//
// An asynchronous build takes its Ref BY VALUE (it lives across awaits) and should take other
// parameters by value too.
//
//   inline const state::FutureProvider<int> countProvider(
//       [](state::Ref ref) -> QCoro::Task<int> {
//           const auto id = ref.watch(userIdProvider);
//           co_return co_await countFor(id);
//       });
//   auto v = container.read(countProvider);      // AsyncValue<int>
//   int n = co_await state::future(container, countProvider);

#include "state/AsyncValue.h"
#include "state/Container.h"

#include <QCoro/QCoroTask>

#include <algorithm>
#include <chrono>
#include <concepts>
#include <coroutine>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <type_traits>

namespace state {

namespace detail {

template <typename V> bool sameValue(const V &a, const V &b)
{
    if constexpr (std::equality_comparable<V>)
        return a == b;
    else
        return false;
}

// A callable without state: a lambda without captures (or an empty function object) that is
// called as const.
template <typename F, typename R, typename... A>
concept StatelessCallable =
    std::is_class_v<F> && std::is_empty_v<F> && std::is_trivially_default_constructible_v<F> &&
    std::is_trivially_copyable_v<F> && std::is_invocable_r_v<R, const F &, A...>;

// A provider's build (or retry policy), held by value. A plain function or a lambda without
// captures is kept as a function pointer: declaring a provider then allocates nothing and runs
// no code of its own, which matters for the hundreds of providers made at static
// initialisation. Anything else is kept in a std::function shared by every copy, so an
// element and the loads running on it keep the function (and what it captured) alive.
template <typename Sig> class BuildFn;
template <typename R, typename... A> class BuildFn<R(A...)>
{
public:
    using Function = std::function<R(A...)>;

    constexpr BuildFn() noexcept = default;
    constexpr BuildFn(R (*plain)(A...)) noexcept : m_plain(plain) {}

    template <typename F>
        requires StatelessCallable<F, R, A...>
    constexpr BuildFn(F) noexcept : m_plain(&callStateless<F>)
    {
    }

    template <typename F>
        requires(!std::is_same_v<std::remove_cvref_t<F>, BuildFn> &&
                 !StatelessCallable<std::remove_cvref_t<F>, R, A...> &&
                 !std::is_same_v<std::decay_t<F>, R (*)(A...)> &&
                 std::is_constructible_v<Function, F>)
    BuildFn(F &&f) : m_shared(std::make_shared<const Function>(std::forward<F>(f)))
    {
    }

    // Whether a function was given at all (an empty std::function counts as given).
    bool given() const noexcept { return m_plain != nullptr || m_shared != nullptr; }

    // As a std::function (empty when none was given, or when an empty one was).
    Function function() const
    {
        if (m_plain)
            return m_plain;
        return m_shared ? *m_shared : Function();
    }

    R operator()(A... args) const
    {
        if (m_plain)
            return m_plain(std::forward<A>(args)...);
        return callShared(m_shared.get(), std::forward<A>(args)...);
    }

private:
    // Out of line: inlined into a value provider's build, g++ 12 warns of the optional the
    // value moves through.
    [[gnu::noinline]] static R callShared(const Function *function, A... args)
    {
        if (!function)
            throw std::bad_function_call();
        return (*function)(std::forward<A>(args)...);
    }

    // The closure object lives for the program's life: a coroutine lambda runs on it.
    template <typename F> static R callStateless(A... args)
    {
        static constexpr F f{};
        return f(std::forward<A>(args)...);
    }

    R (*m_plain)(A...) = nullptr;
    std::shared_ptr<const Function> m_shared;
};

} // namespace detail

// Storage, listeners and change notification for an element whose value is a V.
template <typename V> class TypedElement : public ElementBase
{
public:
    using ElementBase::ElementBase;

    // The current value, built when needed. Rethrows a build error of a value provider.
    const V &get()
    {
        ensureFresh();
        if (m_error)
            std::rethrow_exception(m_error);
        return *m_value;
    }

    template <typename F> Subscription addListener(F callback, bool fireImmediately)
    {
        const V &now = get();
        const std::uint64_t id = m_nextListenerId++;
        m_listeners.emplace_back(id,
                                 std::function<void(const V &, const V &)>(std::move(callback)));
        Subscription subscription(weak_from_this(), id);
        if (fireImmediately)
            m_listeners.back().second(now, now);
        return subscription;
    }

    void removeListener(std::uint64_t id) override
    {
        std::erase_if(m_listeners, [id](const auto &l) { return l.first == id; });
        this->releaseIfUnwatched();
    }
    bool hasListeners() const override { return !m_listeners.empty(); }
    bool endedInError() const override { return m_error != nullptr; }
    bool isSettled() const override { return built(); }

protected:
    // Stores the value. After the first build, a different value dirties the dependents and
    // calls the listeners (previous, next); the first build only stores. A value set while the
    // build runs is announced when the build has finished, so dependents never read an element
    // in the middle of its build.
    void setValue(V value)
    {
        if (m_value && !m_error && detail::sameValue(*m_value, value))
            return;
        std::optional<V> previous = std::move(m_value);
        const bool hadError = m_error != nullptr;
        m_value.emplace(std::move(value));
        m_error = nullptr;
        announce(std::move(previous), hadError);
    }

    void setError(std::exception_ptr error)
    {
        std::optional<V> previous = std::move(m_value);
        const bool hadError = m_error != nullptr;
        m_value.reset();
        m_error = std::move(error);
        announce(std::move(previous), hadError);
    }

    void beforeBuild() override { m_hadBuild = built(); }

    void afterBuild() override
    {
        m_hadBuild = true;
        if (!m_pending)
            return;
        Pending pending = std::move(*m_pending);
        m_pending.reset();
        if (pending.previous && !pending.hadError && m_value && !m_error &&
            detail::sameValue(*pending.previous, *m_value))
            return; // changed and changed back within the build
        publish(pending.previous, pending.hadError);
    }

    Ref makeRef() { return Ref(weak_from_this(), generation(), &owner()); }

    std::optional<V> m_value;
    std::exception_ptr m_error;

private:
    struct Pending
    {
        std::optional<V> previous;
        bool hadError = false;
    };

    void announce(std::optional<V> previous, bool hadError)
    {
        if (!m_hadBuild)
            return;
        if (isBuilding()) {
            if (!m_pending)
                m_pending = Pending{std::move(previous), hadError};
            return;
        }
        publish(previous, hadError);
    }

    void publish(const std::optional<V> &previous, bool hadError)
    {
        markDependentsDirty();
        if (previous && !hadError && m_value)
            notify(*previous);
    }

    void notify(const V &previous)
    {
        auto keepAlive = this->shared_from_this(); // a listener may let go of the last watch
        const V next = *m_value; // listeners may change the value again
        std::vector<std::uint64_t> ids;
        for (const auto &l : m_listeners)
            ids.push_back(l.first);
        for (std::uint64_t id : ids) {
            auto it = std::find_if(m_listeners.begin(), m_listeners.end(),
                                   [id](const auto &l) { return l.first == id; });
            if (it == m_listeners.end())
                continue;
            auto callback = it->second;
            callback(previous, next);
        }
    }

    std::vector<std::pair<std::uint64_t, std::function<void(const V &, const V &)>>> m_listeners;
    std::uint64_t m_nextListenerId = 1;
    bool m_hadBuild = false;
    std::optional<Pending> m_pending;
};

// ---- value and settable state ----

template <typename T> class SyncElement : public TypedElement<T>
{
public:
    using Build = std::function<T(Ref &)>;
    using BuildArg = detail::BuildFn<T(Ref &)>;

    SyncElement(ProviderContainer &owner, const ProviderBase &provider, BuildArg build)
        : TypedElement<T>(owner, provider), m_build(std::move(build))
    {
    }

    void set(T value)
    {
        this->get();
        this->setValue(std::move(value));
    }

protected:
    void performBuild() override
    {
        Ref ref = this->makeRef();
        try {
            this->setValue(m_build(ref));
        } catch (...) {
            this->setError(std::current_exception());
        }
    }

private:
    BuildArg m_build;
};

template <typename T> class Provider : public ProviderBase
{
public:
    using Value = T;
    using Element = SyncElement<T>;
    using Build = typename Element::Build;
    using BuildArg = typename Element::BuildArg;

    explicit Provider(BuildArg build, QString name = {}, Lifetime lifetime = Lifetime::app)
        : ProviderBase(std::move(name), lifetime), m_build(std::move(build))
    {
    }

    std::shared_ptr<ElementBase> createElement(ProviderContainer &owner) const override
    {
        return std::make_shared<Element>(owner, *this, m_build);
    }

    Override overrideWith(Build build) const
    {
        BuildArg shared(std::move(build));
        return Override{this, [this, shared](ProviderContainer &owner) {
                            return std::make_shared<Element>(owner, *this, shared);
                        },
                        {}};
    }

    Override overrideWithValue(T value) const
    {
        return overrideWith([value](Ref &) { return value; });
    }

private:
    BuildArg m_build;
};

template <typename T> class StateProvider : public Provider<T>
{
public:
    using Provider<T>::Provider;
};

// Sets a settable state (notifies when the value differs).
template <typename T>
void setState(ProviderContainer &container, const StateProvider<T> &provider, T value)
{
    container.elementFor(provider).set(std::move(value));
}

template <typename T, typename F>
void updateState(ProviderContainer &container, const StateProvider<T> &provider, F change)
{
    auto &element = container.elementFor(provider);
    element.set(change(element.get()));
}

// ---- notifier ----

template <typename N> class NotifierElement;

// Base of notifiers: build() gives the value (ref() is usable inside it and in methods);
// setState() changes it.
template <typename T> class Notifier
{
public:
    using State = T;
    virtual ~Notifier() = default;

    virtual T build() = 0;

    const T &state() const { return *m_state; }

protected:
    void setState(T value) { m_setter(std::move(value)); }
    const Ref &ref() const { return *m_ref; }

private:
    template <typename N> friend class NotifierElement;
    std::optional<Ref> m_ref;
    const T *m_state = nullptr;
    std::function<void(T)> m_setter;
};

template <typename N> class NotifierElement : public TypedElement<typename N::State>
{
public:
    using T = typename N::State;
    using Factory = std::function<std::unique_ptr<N>()>;

    NotifierElement(ProviderContainer &owner, const ProviderBase &provider, Factory factory)
        : TypedElement<T>(owner, provider), m_factory(std::move(factory))
    {
    }

    N &notifier()
    {
        this->get();
        return *m_notifier;
    }

protected:
    void performBuild() override
    {
        if (!m_notifier) {
            m_notifier = m_factory();
            m_notifier->m_setter = [this](T v) {
                this->setValue(std::move(v));
                m_notifier->m_state = &*this->m_value;
            };
        }
        m_notifier->m_ref.emplace(this->makeRef());
        try {
            this->setValue(m_notifier->build());
            m_notifier->m_state = &*this->m_value;
        } catch (...) {
            this->setError(std::current_exception());
        }
    }

private:
    Factory m_factory;
    std::unique_ptr<N> m_notifier;
};

template <typename N> class NotifierProvider : public ProviderBase
{
public:
    using Value = typename N::State;
    using Element = NotifierElement<N>;
    using Factory = typename Element::Factory;

    explicit NotifierProvider(
        Factory factory = [] { return std::make_unique<N>(); }, QString name = {},
        Lifetime lifetime = Lifetime::app)
        : ProviderBase(std::move(name), lifetime), m_factory(std::move(factory))
    {
    }

    std::shared_ptr<ElementBase> createElement(ProviderContainer &owner) const override
    {
        return std::make_shared<Element>(owner, *this, m_factory);
    }

    Override overrideWithNotifier(Factory factory) const
    {
        return Override{this, [this, factory](ProviderContainer &owner) {
                            return std::make_shared<Element>(owner, *this, factory);
                        },
                        {}};
    }

private:
    Factory m_factory;
};

// The notifier object, to call its methods.
template <typename N> N &notifier(ProviderContainer &container, const NotifierProvider<N> &provider)
{
    return container.elementFor(provider).notifier();
}

// ---- asynchronous ----

template <typename T> class AsyncElement : public TypedElement<AsyncValue<T>>
{
public:
    using TypedElement<AsyncValue<T>>::TypedElement;

    // Resumes `waiter` at the next settled outcome (value or error) of a current load.
    void awaitSettled(std::coroutine_handle<> waiter) { m_waiters.push_back(waiter); }

    // Someone awaiting a value keeps the provider active, so a dependency change reloads it.
    bool hasListeners() const override
    {
        return TypedElement<AsyncValue<T>>::hasListeners() || !m_waiters.empty();
    }

    bool endedInError() const override
    {
        return this->m_value && this->m_value->hasError() && !this->m_value->isLoading();
    }
    bool isSettled() const override
    {
        return this->built() && this->m_value && !this->m_value->isLoading();
    }

    // Takes the value by reference and stays out of line: inlined into a stream build with its
    // value moved in, g++ 12 warns of a moved empty optional.
    [[gnu::noinline]] void settleValue(std::uint64_t generation, T &&value)
    {
        if (generation != this->generation())
            return; // a load that was invalidated or superseded
        auto keepAlive = this->shared_from_this();
        m_retryCount = 0;
        this->setValue(AsyncValue<T>::data(std::move(value)));
        this->releaseDropped();
        resumeWaiters();
    }

    void settleError(std::uint64_t generation, std::exception_ptr error, bool mayRetry)
    {
        if (generation != this->generation())
            return;
        auto keepAlive = this->shared_from_this();
        const AsyncValue<T> failed = this->m_value ? this->m_value->failedKeepingValue(error)
                                                   : AsyncValue<T>::failure(error);
        this->setValue(failed);
        this->releaseDropped();
        if (mayRetry)
            scheduleRetry(generation, error);
        resumeWaiters();
    }

protected:
    // Starts the load of this build; it ends in settleValue/settleError with `generation`.
    virtual void startLoad(Ref ref, std::uint64_t generation) = 0;
    virtual RetryPolicy retryPolicy() const { return this->owner().options().retry; }
    bool keepsDroppedUntilSettled() const override { return true; }

    void performBuild() override
    {
        if (!m_retrying)
            m_retryCount = 0;
        m_retrying = false;
        if (!this->m_value)
            this->m_value.emplace(AsyncValue<T>::loading());
        else
            this->setValue(this->m_value->reloading());
        startLoad(this->makeRef(), this->generation());
    }

private:
    void scheduleRetry(std::uint64_t generation, const std::exception_ptr &error)
    {
        const RetryPolicy policy = retryPolicy();
        if (!policy)
            return;
        const auto delay = policy(m_retryCount, error);
        if (!delay)
            return;
        std::weak_ptr<ElementBase> weak = this->weak_from_this();
        this->owner().options().scheduler(*delay, [weak, generation] {
            auto self = std::static_pointer_cast<AsyncElement>(weak.lock());
            if (!self || self->generation() != generation)
                return; // rebuilt or invalidated since: that load counts, not this retry
            self->m_retrying = true;
            ++self->m_retryCount;
            self->invalidate();
        });
    }

    void afterBuild() override
    {
        TypedElement<AsyncValue<T>>::afterBuild();
        if (std::exchange(m_resumeAfterBuild, false))
            resumeWaiters();
    }

    void resumeWaiters()
    {
        if (this->isBuilding()) {
            // A load that settled within its own build: waiters read the element, so they
            // resume once the build is over.
            m_resumeAfterBuild = true;
            return;
        }
        auto waiters = std::exchange(m_waiters, {});
        if (waiters.empty())
            return;
        auto keepAlive = this->shared_from_this(); // a waiter may let go of the last watch
        for (auto h : waiters)
            h.resume();
        // Those who awaited have their value; with nobody else watching, it goes.
        this->releaseIfUnwatched();
    }

    std::vector<std::coroutine_handle<>> m_waiters;
    int m_retryCount = 0;
    bool m_retrying = false;
    bool m_resumeAfterBuild = false;
};

template <typename T> class FutureElement : public AsyncElement<T>
{
public:
    using Build = std::function<QCoro::Task<T>(Ref)>;
    using BuildArg = detail::BuildFn<QCoro::Task<T>(Ref)>;
    // A provider's own retry policy; none given: the container's.
    using RetryArg = detail::BuildFn<std::optional<std::chrono::milliseconds>(int, std::exception_ptr)>;

    FutureElement(ProviderContainer &owner, const ProviderBase &provider, BuildArg build,
                  RetryArg retry)
        : AsyncElement<T>(owner, provider), m_build(std::move(build)), m_retry(std::move(retry))
    {
    }

protected:
    void startLoad(Ref ref, std::uint64_t generation) override
    {
        (void)run(m_build, std::move(ref),
                  std::static_pointer_cast<FutureElement>(this->shared_from_this()), generation);
    }

    RetryPolicy retryPolicy() const override
    {
        return m_retry.given() ? m_retry.function() : AsyncElement<T>::retryPolicy();
    }

private:
    // Holds the build function (whose lambda object the coroutine runs on) and only a weak
    // link to the element, so the load may outlive both the element and the container.
    static QCoro::Task<void> run(BuildArg build, Ref ref,
                                 std::weak_ptr<FutureElement> element, std::uint64_t generation)
    {
        std::optional<T> value;
        std::exception_ptr error;
        try {
            value.emplace(co_await build(ref));
        } catch (...) {
            error = std::current_exception();
        }
        auto self = element.lock();
        if (!self)
            co_return;
        if (error)
            self->settleError(generation, error, true);
        else
            self->settleValue(generation, std::move(*value));
    }

    BuildArg m_build;
    RetryArg m_retry;
};

template <typename T> class FutureProvider : public ProviderBase
{
public:
    using Value = AsyncValue<T>;
    using ValueType = T;
    using Element = FutureElement<T>;
    using Build = typename Element::Build;
    using BuildArg = typename Element::BuildArg;
    using RetryArg = typename Element::RetryArg;

    // `retry` replaces the container's policy for this provider (noRetry: never).
    explicit FutureProvider(BuildArg build, QString name = {}, RetryArg retry = {},
                            Lifetime lifetime = Lifetime::app)
        : ProviderBase(std::move(name), lifetime), m_build(std::move(build)),
          m_retry(std::move(retry))
    {
    }
    FutureProvider(BuildArg build, QString name, Lifetime lifetime, RetryArg retry = {})
        : FutureProvider(std::move(build), std::move(name), std::move(retry), lifetime)
    {
    }

    std::shared_ptr<ElementBase> createElement(ProviderContainer &owner) const override
    {
        return std::make_shared<Element>(owner, *this, m_build, m_retry);
    }

    Override overrideWith(Build build) const
    {
        BuildArg shared(std::move(build));
        return Override{this, [this, shared](ProviderContainer &owner) {
                            return std::make_shared<Element>(owner, *this, shared, m_retry);
                        },
                        {}};
    }

    Override overrideWithValue(T value) const
    {
        return overrideWith([value](Ref) { return ready(value); });
    }

private:
    static QCoro::Task<T> ready(T value) { co_return value; }

    BuildArg m_build;
    RetryArg m_retry;
};

template <typename T> class StreamElement;

// What a stream build feeds: each add() is the provider's new value, addError() its failure.
// A sink of a replaced build does nothing.
template <typename T> class StreamSink
{
public:
    StreamSink(std::weak_ptr<StreamElement<T>> element, std::uint64_t generation)
        : m_element(std::move(element)), m_generation(generation)
    {
    }

    void add(T value) const
    {
        if (auto e = m_element.lock())
            e->settleValue(m_generation, std::move(value));
    }
    void addError(std::exception_ptr error) const
    {
        if (auto e = m_element.lock())
            e->settleError(m_generation, std::move(error), false);
    }

private:
    std::weak_ptr<StreamElement<T>> m_element;
    std::uint64_t m_generation;
};

template <typename T> class StreamElement : public AsyncElement<T>
{
public:
    using Build = std::function<void(Ref, StreamSink<T>)>;
    using BuildArg = detail::BuildFn<void(Ref, StreamSink<T>)>;

    StreamElement(ProviderContainer &owner, const ProviderBase &provider, BuildArg build)
        : AsyncElement<T>(owner, provider), m_build(std::move(build))
    {
    }

protected:
    void startLoad(Ref ref, std::uint64_t generation) override
    {
        StreamSink<T> sink(std::static_pointer_cast<StreamElement>(this->shared_from_this()),
                           generation);
        try {
            m_build(std::move(ref), sink);
        } catch (...) {
            sink.addError(std::current_exception());
        }
    }

private:
    BuildArg m_build;
};

template <typename T> class StreamProvider : public ProviderBase
{
public:
    using Value = AsyncValue<T>;
    using ValueType = T;
    using Element = StreamElement<T>;
    using Build = typename Element::Build;
    using BuildArg = typename Element::BuildArg;

    explicit StreamProvider(BuildArg build, QString name = {}, Lifetime lifetime = Lifetime::app)
        : ProviderBase(std::move(name), lifetime), m_build(std::move(build))
    {
    }

    std::shared_ptr<ElementBase> createElement(ProviderContainer &owner) const override
    {
        return std::make_shared<Element>(owner, *this, m_build);
    }

    Override overrideWith(Build build) const
    {
        BuildArg shared(std::move(build));
        return Override{this, [this, shared](ProviderContainer &owner) {
                            return std::make_shared<Element>(owner, *this, shared);
                        },
                        {}};
    }

private:
    BuildArg m_build;
};

// ---- awaiting an asynchronous provider ----

namespace detail {

template <typename E> struct SettledAwaiter
{
    E *element;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) { element->awaitSettled(h); }
    void await_resume() const noexcept {}
};

} // namespace detail

namespace detail {

template <typename P>
QCoro::Task<typename P::ValueType> settled(ProviderContainer &container, const P &provider,
                                           bool startsWatching)
{
    using E = typename P::Element;
    auto &element = container.elementFor(provider);
    if (startsWatching)
        element.beforeFirstWatch();
    std::weak_ptr<E> weak = std::static_pointer_cast<E>(element.shared_from_this());
    for (;;) {
        auto self = weak.lock();
        if (!self)
            throw std::runtime_error("provider container destroyed while awaiting a value");
        const auto current = self->get();
        if (!current.isLoading()) {
            if (current.hasError())
                std::rethrow_exception(current.error());
            co_return current.value();
        }
        SettledAwaiter<E> awaiter{self.get()}; // built apart: no braces in co_await
        self.reset();
        co_await awaiter;
    }
}

} // namespace detail

// The provider's value once its current load has settled; rethrows its error. Starts the load
// when the provider was never read, and again when it ended in an error that nobody listens
// to. (A value already there and not reloading comes at once.)
template <typename P>
QCoro::Task<typename P::ValueType> future(ProviderContainer &container, const P &provider)
{
    return detail::settled(container, provider, true);
}

// future() that also makes the calling build depend on the provider. A failed dependency is
// not built again from here: its own rebuild would rebuild the caller, and so on.
template <typename P> QCoro::Task<typename P::ValueType> watchFuture(Ref ref, const P &provider)
{
    (void)ref.watch(provider);
    co_return co_await detail::settled(ref.container(), provider, false);
}

// ---- families and selectors ----

namespace detail {
template <typename P, typename Key> struct KeyedBuild;
template <typename T, typename Key> struct KeyedBuild<Provider<T>, Key>
{
    using type = BuildFn<T(Ref &, Key)>;
};
template <typename T, typename Key> struct KeyedBuild<FutureProvider<T>, Key>
{
    using type = BuildFn<QCoro::Task<T>(Ref, Key)>;
};
template <typename T, typename Key> struct KeyedBuild<StreamProvider<T>, Key>
{
    using type = BuildFn<void(Ref, StreamSink<T>, Key)>;
};
} // namespace detail

// One provider per key: `family(key)` makes it on first use and keeps it for the family's life.
// The build takes the key as its last parameter: build(ref, key) (a stream build: build(ref,
// sink, key)). P is Provider<T>, FutureProvider<T> or StreamProvider<T>; Key needs operator<.
// Every member has the family's lifetime; a whileWatched member is released on its own.
template <typename P, typename Key> class Family
{
public:
    using KeyedBuild = typename detail::KeyedBuild<P, Key>::type;

    explicit Family(KeyedBuild build, QString name = {}, Lifetime lifetime = Lifetime::app)
        : m_build(std::move(build)), m_name(std::move(name)), m_lifetime(lifetime)
    {
    }

    const P &operator()(const Key &key) const
    {
        auto found = m_members.find(key);
        if (found != m_members.end())
            return *found->second;
        typename P::Build bound = [build = m_build, key](auto &&...args) {
            return build(std::forward<decltype(args)>(args)..., key);
        };
        auto made = std::make_unique<P>(std::move(bound), m_name, m_lifetime);
        return *m_members.emplace(key, std::move(made)).first->second;
    }

    // Whether the provider is one of this family's members.
    bool isMember(const ProviderBase &provider) const
    {
        return std::any_of(m_members.begin(), m_members.end(),
                           [&provider](const auto &member) { return member.second.get() == &provider; });
    }

private:
    KeyedBuild m_build;
    QString m_name;
    Lifetime m_lifetime;
    mutable std::map<Key, std::unique_ptr<P>> m_members;
};

// Every member of the family, whenever made, runs its own build in the child container.
template <typename P, typename Key> Override scoped(const Family<P, Key> &family)
{
    Override o;
    o.covers = [&family](const ProviderBase &provider) { return family.isMember(provider); };
    return o;
}

// A Provider of f(value of source): its listeners and dependents hear of a change of the
// source only when f's result changes.
template <typename P, typename F> auto select(const P &source, F f, QString name = {})
{
    using R = std::decay_t<std::invoke_result_t<F, const typename P::Value &>>;
    return Provider<R>([&source, f](Ref &ref) { return f(ref.watch(source)); }, std::move(name));
}

} // namespace state

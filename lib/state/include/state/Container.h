#pragma once

// The provider container: where provider values live.
//
// Rules (see docs/architecture.md, "App-wide state"):
// - A provider is a description (a build function); its value lives in an element that a
//   container creates on the first read and keeps for the container's life.
// - ref.watch(p) inside a build records a dependency: when p's value changes, the dependent is
//   rebuilt. ref.read(p) and container.read(p) take the current value without subscribing.
// - A value "changes" only when the new one differs (operator== where the type has one).
//   Dependents of a changed element are marked dirty; those that someone listens to (directly
//   or through their own dependents) are rebuilt at once, the others on their next read. A
//   dirty element rebuilds its dirty dependencies first, so it never sees a half-updated graph.
// - listen(p, cb) calls cb(previous, next) after each change, listeners in the order they were
//   added; the subscription ends when the Subscription object goes.
// - invalidate(p) discards the value: the next read (or at once, when listened to) builds it
//   again. An asynchronous load still in flight is discarded when it ends.
// - A child container (ProviderContainer(parent, overrides)) holds its own elements for the
//   providers it overrides; every other provider falls through to the parent's element.
// - A provider declared Lifetime::whileWatched is released when the last one watching it goes
//   (a listener, someone awaiting its value, a dependent): its value and pending work are
//   dropped and the next read builds it anew. A read alone does not watch.
// - A provider that ended in an error and that nobody listens to is built again when someone
//   starts listening to it or awaits its value (a screen opened again), together with the
//   failed values it depends on. So is a whileWatched value that only a plain read left.
// - Everything runs on one thread (the UI thread); nothing locks.

#include "state/Retry.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <unordered_map>
#include <vector>

namespace state {

class ProviderContainer;
class ElementBase;
class ProviderBase;

// How long a provider's value lives in its container.
enum class Lifetime {
    app,          // from the first read for the container's life (services, sign-in state)
    whileWatched, // released when no listener, awaiting reader or dependent is left
};

// Ends a listen() subscription when closed or destroyed. Safe after the container is gone.
class Subscription
{
public:
    Subscription() = default;
    Subscription(std::weak_ptr<ElementBase> element, std::uint64_t id);
    Subscription(Subscription &&other) noexcept;
    Subscription &operator=(Subscription &&other) noexcept;
    Subscription(const Subscription &) = delete;
    Subscription &operator=(const Subscription &) = delete;
    ~Subscription();

    void close();
    bool isActive() const;

private:
    std::weak_ptr<ElementBase> m_element;
    std::uint64_t m_id = 0;
};

// The dirty queue shared by a container and its children.
struct Graph
{
    std::vector<std::weak_ptr<ElementBase>> queue;
    bool flushing = false;
    void flush();
};

class ElementBase : public std::enable_shared_from_this<ElementBase>
{
public:
    ElementBase(ProviderContainer &owner, const ProviderBase &provider);
    virtual ~ElementBase();
    ElementBase(const ElementBase &) = delete;
    ElementBase &operator=(const ElementBase &) = delete;

    ProviderContainer &owner() const { return *m_owner; }
    const ProviderBase &provider() const { return *m_provider; }
    std::uint64_t generation() const { return m_generation; }

    // Builds when dirty (dirty dependencies first).
    void ensureFresh();
    // Discards the value; rebuilt at once when active, else on the next read.
    void invalidate();
    bool isActive() const;

    void addDependency(ElementBase &dependency);
    void addDisposer(std::function<void()> disposer);
    void keepSubscription(Subscription subscription);

    virtual void removeListener(std::uint64_t id) = 0;
    virtual bool hasListeners() const = 0;

    // Someone listens, awaits the value or depends on it.
    bool isWatched() const { return hasListeners() || !m_dependents.empty(); }
    // A whileWatched element that nobody watches leaves its container (and is destroyed once
    // the last caller holding it returns).
    void releaseIfUnwatched();
    // The build ended in an error (an asynchronous one: settled, not loading again).
    virtual bool endedInError() const = 0;
    // Built and not loading.
    virtual bool isSettled() const = 0;
    // Builds again the failed dependencies nobody listens to, then this one when it failed.
    void rebuildFailed();
    // Someone starts listening or awaiting: unless someone already listens, a whileWatched
    // value left by a plain read is built anew, and failed values are built again.
    void beforeFirstWatch();

protected:
    // Computes the value. Called with dependencies and disposers of the last build cleared.
    virtual void performBuild() = 0;
    // Around every build (also one that threw).
    virtual void beforeBuild() {}
    virtual void afterBuild() {}
    bool isBuilding() const { return m_building; }
    // Call after the value changed: dirty dependents, then flush.
    void markDependentsDirty();
    bool built() const { return m_built; }
    // An asynchronous build watches some of its dependencies after an await: the dependencies
    // its last build had are kept until the load settles, then those not watched again may go.
    virtual bool keepsDroppedUntilSettled() const { return false; }
    void releaseDropped();

private:
    friend struct Graph;
    void clearBuildState();

    ProviderContainer *m_owner;
    const ProviderBase *m_provider;
    std::vector<ElementBase *> m_dependencies;
    std::vector<ElementBase *> m_dependents;
    std::vector<std::function<void()>> m_disposers;
    std::vector<Subscription> m_subscriptions;
    std::vector<std::weak_ptr<ElementBase>> m_dropped;
    std::uint64_t m_generation = 0;
    bool m_dirty = true;
    bool m_building = false;
    bool m_built = false;
};

// The handle a build function gets. Cheap to copy; an asynchronous build keeps it by value
// across its awaits. Once the element has been rebuilt or is gone, the handle is stale: watch
// then only reads, and isCurrent() is false.
class Ref
{
public:
    Ref(std::weak_ptr<ElementBase> element, std::uint64_t generation, ProviderContainer *owner)
        : m_element(std::move(element)), m_generation(generation), m_owner(owner)
    {
    }

    // The provider's value, rebuilding this one when it changes.
    template <typename P> decltype(auto) watch(const P &provider) const;

    // The provider's value without subscribing.
    template <typename P> decltype(auto) read(const P &provider) const;

    // Calls back on changes of the provider until this build is replaced.
    template <typename P, typename F> void listen(const P &provider, F callback) const;

    // Runs when this build is replaced or the element is destroyed.
    void onDispose(std::function<void()> disposer) const;

    // Rebuild this provider (e.g. after a background refresh).
    void invalidateSelf() const;

    // True while this is still the element's current build and the element exists.
    bool isCurrent() const;

    ProviderContainer &container() const { return *m_owner; }

private:
    std::shared_ptr<ElementBase> current() const;

    std::weak_ptr<ElementBase> m_element;
    std::uint64_t m_generation;
    ProviderContainer *m_owner;
};

// What every provider kind has: a name for messages and how to make its element.
class ProviderBase
{
public:
    explicit ProviderBase(QString name = {}, Lifetime lifetime = Lifetime::app)
        : m_name(std::move(name)), m_lifetime(lifetime)
    {
    }
    virtual ~ProviderBase() = default;
    ProviderBase(const ProviderBase &) = delete;
    ProviderBase &operator=(const ProviderBase &) = delete;

    const QString &name() const { return m_name; }
    Lifetime lifetime() const { return m_lifetime; }
    virtual std::shared_ptr<ElementBase> createElement(ProviderContainer &owner) const = 0;

private:
    QString m_name;
    Lifetime m_lifetime;
};

// A replacement of one provider inside a child container. Made by the providers'
// overrideWithValue / overrideWith / overrideWithNotifier, or scoped(p) for the provider's own
// build re-run in the child (so it watches the child's overrides). scoped(family) instead names
// a group: every provider `covers` accepts (each member of the family, also those made later)
// runs its own build in the child.
struct Override
{
    const ProviderBase *provider = nullptr;
    std::function<std::shared_ptr<ElementBase>(ProviderContainer &)> makeElement;
    std::function<bool(const ProviderBase &)> covers;
};

Override scoped(const ProviderBase &provider);

struct ContainerOptions
{
    RetryPolicy retry = defaultRetry;
    Scheduler scheduler; // empty: QTimer
};

class ProviderContainer
{
public:
    explicit ProviderContainer(ContainerOptions options = {});
    // A root container whose own elements for these providers come from the overrides. Every
    // other provider of the container watches them, so a whole graph can run over a few
    // replaced services (a test's fakes in place of the live clients).
    ProviderContainer(ContainerOptions options, std::vector<Override> overrides);
    // A child scope; it shares the parent's retry policy and scheduler.
    ProviderContainer(ProviderContainer &parent, std::vector<Override> overrides);
    ~ProviderContainer();
    ProviderContainer(const ProviderContainer &) = delete;
    ProviderContainer &operator=(const ProviderContainer &) = delete;

    // The current value (T for value kinds, AsyncValue<T> for asynchronous ones), created on
    // first read. A value provider whose build threw rethrows.
    template <typename P> decltype(auto) read(const P &provider)
    {
        return elementFor(provider).get();
    }

    // cb(previous, next) after each change; with fireImmediately also once now (previous ==
    // next).
    // A failed value that nobody listened to is built again first (see beforeFirstWatch).
    template <typename P, typename F>
    [[nodiscard]] Subscription listen(const P &provider, F callback, bool fireImmediately = false)
    {
        auto &element = elementFor(provider);
        element.beforeFirstWatch();
        return element.addListener(std::move(callback), fireImmediately);
    }

    void invalidate(const ProviderBase &provider);

    // invalidate, then read: the new value (asynchronous kinds: loading again).
    template <typename P> decltype(auto) refresh(const P &provider)
    {
        invalidate(provider);
        return read(provider);
    }

    // The element of a provider in the container that holds it (this one, a parent, or a
    // child scope's override), created when missing.
    ElementBase &element(const ProviderBase &provider);

    template <typename P> typename P::Element &elementFor(const P &provider)
    {
        return static_cast<typename P::Element &>(element(provider));
    }

    const ContainerOptions &options() const { return m_options; }
    std::shared_ptr<Graph> graph() const { return m_graph; }
    ProviderContainer *parent() const { return m_parent; }

    // Whether the container holds an element for the provider now (never read, or released:
    // no).
    bool holds(const ProviderBase &provider);

private:
    friend class ElementBase;
    // Takes the element out of this container; it is destroyed when the last holder lets go.
    void release(ElementBase &element);

    ProviderContainer *holderOf(const ProviderBase &provider);
    bool holdsOwn(const ProviderBase &provider) const;
    void addOverride(Override o);

    ProviderContainer *m_parent = nullptr;
    ContainerOptions m_options;
    std::shared_ptr<Graph> m_graph;
    std::unordered_map<const ProviderBase *, Override> m_overrides;
    std::vector<std::function<bool(const ProviderBase &)>> m_scopedGroups;
    // Insertion order kept so elements are destroyed newest first.
    std::vector<std::shared_ptr<ElementBase>> m_elementOrder;
    std::unordered_map<const ProviderBase *, std::shared_ptr<ElementBase>> m_elements;
    bool m_closing = false;
};

// ---- Ref templates ----

template <typename P> decltype(auto) Ref::watch(const P &provider) const
{
    auto &dependency = m_owner->elementFor(provider);
    // Bring the dependency up to date before linking to it, so its rebuild cannot dirty the
    // build that is running now.
    decltype(auto) value = dependency.get();
    if (auto self = current())
        self->addDependency(dependency);
    return value;
}

template <typename P> decltype(auto) Ref::read(const P &provider) const
{
    return m_owner->read(provider);
}

template <typename P, typename F> void Ref::listen(const P &provider, F callback) const
{
    auto self = current();
    if (!self)
        return;
    self->keepSubscription(m_owner->listen(provider, std::move(callback)));
}

} // namespace state

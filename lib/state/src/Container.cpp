/*
 * Keeps a graph of lazily built elements, one per provider in the container that holds it, and
 * rebuilds them when something they depend on changes. Containers own the elements through shared
 * pointers, while the graph links them by raw pointers in both directions, so every edge must be
 * removed from both ends. A change marks elements dirty and queues them weakly. The flush then
 * rebuilds those a listener reaches, and the others stay dirty until ensureFresh is next called on
 * them. The generation number rises with each invalidation or rebuild, which is how a Ref learns
 * that its build was replaced.
 */
#include "state/Container.h"

#include <algorithm>

namespace state {

// ---- Subscription ----

Subscription::Subscription(std::weak_ptr<ElementBase> element, std::uint64_t id)
    : m_element(std::move(element)), m_id(id)
{
}

// Id 0 means empty. Moving a subscription with id 7 leaves 0 behind, so the source's destructor
// does not remove the listener that now belongs to the target.
Subscription::Subscription(Subscription &&other) noexcept
    : m_element(std::move(other.m_element)), m_id(std::exchange(other.m_id, 0))
{
}

Subscription &Subscription::operator=(Subscription &&other) noexcept
{
    if (this != &other) {
        // The listener held so far must be removed first, or its id would be overwritten and it
        // would stay registered.
        close();
        m_element = std::move(other.m_element);
        m_id = std::exchange(other.m_id, 0);
    }
    return *this;
}

Subscription::~Subscription()
{
    close();
}

void Subscription::close()
{
    if (m_id == 0)
        return;
    // The element may already be gone, in which case there is nothing to remove. Resetting the id
    // makes repeated calls harmless.
    if (auto element = m_element.lock())
        element->removeListener(m_id);
    m_element.reset();
    m_id = 0;
}

bool Subscription::isActive() const
{
    return m_id != 0 && !m_element.expired();
}

// ---- Graph ----

void Graph::flush()
{
    // A nested call returns at once, since the outer loop will reach whatever was queued
    // meanwhile.
    if (flushing)
        return;
    flushing = true;
    // Elements rebuilt here may dirty more; the loop takes them too.
    while (!queue.empty()) {
        auto next = queue.front().lock();
        // Taken off the queue before the rebuild, which may append to it. Elements that no
        // listener reaches are dropped here but keep their dirty flag.
        queue.erase(queue.begin());
        if (next && next->m_dirty && next->isActive()) {
            try {
                next->ensureFresh();
            } catch (...) {
                // A value build that throws keeps its error for the next reader.
            }
        }
    }
    flushing = false;
}

// ---- ElementBase ----

ElementBase::ElementBase(ProviderContainer &owner, const ProviderBase &provider)
    : m_owner(&owner), m_provider(&provider)
{
}

ElementBase::~ElementBase()
{
    // Each list is emptied by the exchange before it is walked, so code run from the loop cannot
    // disturb the iteration.
    for (auto &d : std::exchange(m_disposers, {}))
        d();
    m_subscriptions.clear();
    for (ElementBase *dependent : std::exchange(m_dependents, {}))
        std::erase(dependent->m_dependencies, this);
    for (ElementBase *dependency : std::exchange(m_dependencies, {})) {
        std::erase(dependency->m_dependents, this);
        m_dropped.push_back(dependency->weak_from_this());
    }
    // Dependencies that only this one watched go with it.
    releaseDropped();
}

void ElementBase::clearBuildState()
{
    for (auto &d : std::exchange(m_disposers, {}))
        d();
    m_subscriptions.clear();
    for (ElementBase *dependency : m_dependencies) {
        std::erase(dependency->m_dependents, this);
        // Remembered instead of released now, because the coming build may watch the same
        // dependency again.
        m_dropped.push_back(dependency->weak_from_this());
    }
    m_dependencies.clear();
}

void ElementBase::releaseDropped()
{
    // If the last build watched A and B and the new one watches only A, both are in m_dropped, but
    // A is found among the dependencies and only B is considered for release.
    for (auto &weak : std::exchange(m_dropped, {})) {
        auto dependency = weak.lock();
        if (dependency && std::find(m_dependencies.begin(), m_dependencies.end(),
                                    dependency.get()) == m_dependencies.end())
            dependency->releaseIfUnwatched();
    }
}

void ElementBase::releaseIfUnwatched()
{
    if (m_provider->lifetime() != Lifetime::whileWatched || m_building || isWatched() ||
        m_owner->m_closing)
        return;
    // May drop the last reference to this element, so nothing may touch it afterwards unless the
    // caller holds a shared pointer, as releaseDropped does.
    m_owner->release(*this);
}

void ElementBase::beforeFirstWatch()
{
    if (hasListeners())
        return;
    // A settled while-watched element that nobody watches is discarded so that the new watcher
    // gets a new build. In other cases only failed elements are invalidated.
    if (m_provider->lifetime() == Lifetime::whileWatched && !isWatched() && isSettled()) {
        invalidate();
        return;
    }
    rebuildFailed();
}

void ElementBase::rebuildFailed()
{
    auto keepAlive = shared_from_this();
    // Weak copies, because invalidating one dependency can rebuild or release others. Failed
    // dependencies are handled before this element, so its own rebuild comes after theirs.
    std::vector<std::weak_ptr<ElementBase>> dependencies;
    for (ElementBase *dependency : m_dependencies)
        dependencies.push_back(dependency->weak_from_this());
    for (auto &weak : dependencies) {
        auto dependency = weak.lock();
        if (dependency && !dependency->hasListeners())
            dependency->rebuildFailed();
    }
    if (endedInError())
        invalidate();
}

void ElementBase::ensureFresh()
{
    if (m_building)
        throw std::logic_error("provider depends on itself: " + m_provider->name().toStdString());
    // Dependencies first, also when this one is not marked: a change further up marks only
    // the elements next to it, and a dependency that changes now dirties this one.
    const auto dependencies = m_dependencies;
    for (ElementBase *dependency : dependencies)
        dependency->ensureFresh();
    if (!m_dirty)
        return;
    auto keepAlive = shared_from_this();
    clearBuildState();
    ++m_generation;
    // Cleared before the build, so that an invalidation arriving while it runs leaves the element
    // dirty again.
    m_dirty = false;
    beforeBuild();
    m_building = true;
    std::exception_ptr failure;
    try {
        performBuild();
    } catch (...) {
        // Held back until the flags are reset and the cleanup is done, then rethrown to the
        // caller.
        failure = std::current_exception();
    }
    m_building = false;
    m_built = true;
    afterBuild();
    if (!keepsDroppedUntilSettled())
        releaseDropped();
    if (failure)
        std::rethrow_exception(failure);
}

void ElementBase::invalidate()
{
    // A new generation at once: whatever the last build still has in flight is stale now.
    ++m_generation;
    m_dirty = true;
    auto graph = m_owner->graph();
    graph->queue.push_back(weak_from_this());
    graph->flush();
}

bool ElementBase::isActive() const
{
    // An element without listeners still counts as active when any chain of dependents ends in one
    // that has them.
    if (hasListeners())
        return true;
    return std::any_of(m_dependents.begin(), m_dependents.end(),
                       [](const ElementBase *d) { return d->isActive(); });
}

void ElementBase::addDependency(ElementBase &dependency)
{
    if (&dependency == this)
        throw std::logic_error("provider watches itself: " + m_provider->name().toStdString());
    // Watching the same provider twice in one build gives a single edge.
    if (std::find(m_dependencies.begin(), m_dependencies.end(), &dependency) !=
        m_dependencies.end())
        return;
    m_dependencies.push_back(&dependency);
    dependency.m_dependents.push_back(this);
}

void ElementBase::addDisposer(std::function<void()> disposer)
{
    m_disposers.push_back(std::move(disposer));
}

void ElementBase::keepSubscription(Subscription subscription)
{
    m_subscriptions.push_back(std::move(subscription));
}

void ElementBase::markDependentsDirty()
{
    auto graph = m_owner->graph();
    for (ElementBase *dependent : m_dependents) {
        if (!dependent->m_dirty) {
            dependent->m_dirty = true;
            ++dependent->m_generation;
        }
        graph->queue.push_back(dependent->weak_from_this());
    }
    // Flushed only after the loop, since rebuilding a dependent unlinks it from m_dependents while
    // that list would still be being walked.
    graph->flush();
}

// ---- Ref ----

std::shared_ptr<ElementBase> Ref::current() const
{
    auto element = m_element.lock();
    // A Ref made at generation 3 yields null once the element reaches 4, even though the element
    // is still alive.
    if (!element || element->generation() != m_generation)
        return nullptr;
    return element;
}

void Ref::onDispose(std::function<void()> disposer) const
{
    if (auto self = current())
        self->addDisposer(std::move(disposer));
    else
        disposer(); // the build is already replaced: release at once
}

void Ref::invalidateSelf() const
{
    if (auto self = m_element.lock())
        self->invalidate();
}

bool Ref::isCurrent() const
{
    return current() != nullptr;
}

// ---- ProviderContainer ----

Override scoped(const ProviderBase &provider)
{
    // The provider is captured by reference and must outlive the override. With covers left empty,
    // addOverride files it under this one provider.
    return Override{
        &provider, [&provider](ProviderContainer &owner) { return provider.createElement(owner); },
        {}};
}

ProviderContainer::ProviderContainer(ContainerOptions options)
    : m_options(std::move(options)), m_graph(std::make_shared<Graph>())
{
    if (!m_options.scheduler)
        m_options.scheduler = timerScheduler();
    // Without a policy in the options, failures are not retried; defaultRetry has to be asked for.
    if (!m_options.retry)
        m_options.retry = noRetry;
}

ProviderContainer::ProviderContainer(ContainerOptions options, std::vector<Override> overrides)
    : ProviderContainer(std::move(options))
{
    for (auto &o : overrides)
        addOverride(std::move(o));
}

// The child keeps a raw pointer to its parent, which must outlive it. Sharing the graph lets one
// flush serve elements of both.
ProviderContainer::ProviderContainer(ProviderContainer &parent, std::vector<Override> overrides)
    : m_parent(&parent), m_options(parent.m_options), m_graph(parent.m_graph)
{
    for (auto &o : overrides)
        addOverride(std::move(o));
}

void ProviderContainer::addOverride(Override o)
{
    if (o.covers) {
        m_scopedGroups.push_back(std::move(o.covers));
        return;
    }
    const ProviderBase *provider = o.provider;
    // A later override for the same provider replaces the earlier one.
    m_overrides[provider] = std::move(o);
}

bool ProviderContainer::holdsOwn(const ProviderBase &provider) const
{
    if (m_overrides.count(&provider))
        return true;
    return std::any_of(m_scopedGroups.begin(), m_scopedGroups.end(),
                       [&provider](const auto &covers) { return covers(provider); });
}

ProviderContainer::~ProviderContainer()
{
    // Stops element destructors from calling release on this container while its lists are being
    // emptied. The order list then lets go of the elements newest first.
    m_closing = true;
    m_elements.clear();
    while (!m_elementOrder.empty())
        m_elementOrder.pop_back();
}

ProviderContainer *ProviderContainer::holderOf(const ProviderBase &provider)
{
    // The nearest container with its own override wins, otherwise the root. If a child overrides
    // only P, reading Q through that child still uses the root's element.
    for (ProviderContainer *c = this; c; c = c->m_parent) {
        if (c->holdsOwn(provider))
            return c;
        if (!c->m_parent)
            return c;
    }
    return this;
}

ElementBase &ProviderContainer::element(const ProviderBase &provider)
{
    ProviderContainer *holder = holderOf(provider);
    auto found = holder->m_elements.find(&provider);
    if (found != holder->m_elements.end())
        return *found->second;
    auto o = holder->m_overrides.find(&provider);
    // Created for the holder, not for the container that was asked. A provider matched only by a
    // group has no entry here and uses its own factory.
    std::shared_ptr<ElementBase> created = o != holder->m_overrides.end()
                                               ? o->second.makeElement(*holder)
                                               : provider.createElement(*holder);
    holder->m_elements.emplace(&provider, created);
    holder->m_elementOrder.push_back(created);
    return *created;
}

bool ProviderContainer::holds(const ProviderBase &provider)
{
    ProviderContainer *holder = holderOf(provider);
    return holder->m_elements.count(&provider) != 0;
}

void ProviderContainer::release(ElementBase &element)
{
    // The identity check leaves alone a different element registered for the same provider.
    auto found = m_elements.find(&element.provider());
    if (found == m_elements.end() || found->second.get() != &element)
        return;
    // Out of both lists before it is destroyed: its destruction may release more.
    std::shared_ptr<ElementBase> released = std::move(found->second);
    m_elements.erase(found);
    std::erase(m_elementOrder, released);
}

void ProviderContainer::invalidate(const ProviderBase &provider)
{
    ProviderContainer *holder = holderOf(provider);
    auto found = holder->m_elements.find(&provider);
    if (found == holder->m_elements.end())
        return; // never read: nothing to discard
    // The flush may release the element from the map, so this reference keeps it alive until the
    // call returns.
    auto keep = found->second;
    keep->invalidate();
}

} // namespace state

#pragma once

#include "state/Container.h"

#include <QObject>
#include <QWidget>

#include <memory>
#include <utility>

namespace state {

// A widget that holds a provider container for the widgets inside it. The app-wide one wraps
// the root view; a nested one with overrides gives a part of the screen its own values (the
// demo's dashboard). Descendants find theirs with ProviderScope::containerOf(widget).
class ProviderScope : public QWidget
{
    Q_OBJECT
public:
    // The app-wide scope: a new root container.
    explicit ProviderScope(ContainerOptions options = {}, QWidget *parent = nullptr);
    // The app-wide scope over a root container with overrides of its own.
    ProviderScope(ContainerOptions options, std::vector<Override> overrides,
                  QWidget *parent = nullptr);
    // A nested scope: a child of the nearest scope above `parent` (or of `outer` when given).
    ProviderScope(std::vector<Override> overrides, QWidget *parent,
                  ProviderContainer *outer = nullptr);
    ~ProviderScope() override;

    ProviderContainer &container() { return *m_container; }

    // Puts the content widget into the scope (it fills the scope).
    void setContent(QWidget *content);

    // The container of the nearest scope at or above `widget`; none outside every scope.
    static ProviderContainer *containerOf(const QWidget *widget);

private:
    std::unique_ptr<ProviderContainer> m_container;
};

// Keeps `subscription` open while `owner` exists: it ends when the owner is destroyed (a screen
// subscribes this way and never has to unsubscribe by hand).
void keepWhileAlive(QObject *owner, Subscription subscription);

// listen() bound to a widget's (or any object's) life.
template <typename P, typename F>
void listenWhileAlive(QObject *owner, ProviderContainer &container, const P &provider, F callback,
                      bool fireImmediately = false)
{
    keepWhileAlive(owner, container.listen(provider, std::move(callback), fireImmediately));
}

} // namespace state

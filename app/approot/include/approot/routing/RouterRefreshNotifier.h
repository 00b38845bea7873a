#pragma once

#include <state/Container.h>

#include <QObject>

#include <vector>

namespace shell {

// Tells the router to run its redirect again whenever the start-up flag, the account, the
// workspace or its settings change. Changes that arrive together (a sign-in reloads all three)
// are answered with one refresh on the next turn of the event loop, never in the middle of a
// navigation.
class RouterRefreshNotifier : public QObject
{
    Q_OBJECT
public:
    explicit RouterRefreshNotifier(state::ProviderContainer &container, QObject *parent = nullptr);

Q_SIGNALS:
    void changed();

private:
    void schedule();

    std::vector<state::Subscription> m_subscriptions;
    bool m_pending = false;
};

} // namespace shell

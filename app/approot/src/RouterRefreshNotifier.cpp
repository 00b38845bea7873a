/*
 * Turns changes in any of the four watched providers into one queued changed() signal, however
 * many of them change before the event loop runs again.
 */
#include "approot/routing/RouterRefreshNotifier.h"

#include "shell/AppProviders.h"
#include "shell/RegionConfigProvider.h"

#include <workspace/WorkspaceProviders.h>

#include <QTimer>

namespace shell {

RouterRefreshNotifier::RouterRefreshNotifier(state::ProviderContainer &container, QObject *parent)
    : QObject(parent)
{
    auto onChange = [this](const auto &, const auto &) { schedule(); };
    m_subscriptions.push_back(container.listen(splashDoneProvider, onChange));
    m_subscriptions.push_back(container.listen(authStateProvider, onChange));
    m_subscriptions.push_back(container.listen(workspace::workspaceProvider, onChange));
    m_subscriptions.push_back(container.listen(regionConfigProvider, onChange));
}

void RouterRefreshNotifier::schedule()
{
    if (m_pending)
        return;
    m_pending = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before emitting, so a provider change caused by a changed() handler schedules
        // another round instead of being dropped.
        m_pending = false;
        Q_EMIT changed();
    });
}

} // namespace shell

/*
 * Plays the intro and holds the start-up screen until the animation has ended and the account and
 * workspace have settled. The animation sets m_completed and provider changes update m_ready; both
 * paths call finishCheck(), so whichever condition is met last triggers the hand-over through
 * splashDoneProvider.
 */
#include "approot/screens/StartupScreen.h"

#include "approot/screens/IntroTimeline.h"
#include "shell/AppProviders.h"
#include "shell/RegionConfigProvider.h"
#include "shell/theme/IntroLogo.h"
#include "shell/theme/Motion.h"

#include <state/ProviderScope.h>
#include <workspace/WorkspaceProviders.h>

#include <QTimer>
#include <QVBoxLayout>

namespace shell {

// Ready means there is nothing left to wait for, not that all went well. A failed account check,
// nobody signed in, or a failed workspace load also gives true, which leaves the choice of the
// next page to the redirect rules.
StartupStatus startupStatus(state::ProviderContainer &container)
{
    const auto auth = container.read(authStateProvider);
    if (auth.isLoading())
        return {QStringLiteral("Checking your account…"), false};
    if (auth.hasError() || !auth.hasValue() || !auth.value())
        return {QStringLiteral("Almost ready…"), true};
    if (container.read(workspace::workspaceProvider).isLoading() ||
        container.read(regionConfigProvider).isLoading())
        return {QStringLiteral("Loading your workspace…"), false};
    return {QStringLiteral("Almost ready…"), true};
}

StartupScreen::StartupScreen(state::ProviderContainer &container, QWidget *parent)
    : QWidget(parent), m_container(container)
{
    setObjectName(QStringLiteral("startupScreen"));
    setAutoFillBackground(true);
    auto *column = new QVBoxLayout(this);
    m_logo = new IntroLogo(this);
    column->addStretch(1);
    column->addWidget(m_logo, 0, Qt::AlignCenter);
    column->addStretch(1);

    m_intro.setStartValue(0.0);
    m_intro.setEndValue(1.0);
    connect(&m_intro, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { showFrame(value.toReal()); });
    connect(&m_intro, &QVariantAnimation::finished, this, [this] {
        showFrame(1.0);
        m_completed = true;
        finishCheck();
    });

    auto onChange = [this](const auto &, const auto &) { rebuild(); };
    state::listenWhileAlive(this, m_container, authStateProvider, onChange);
    state::listenWhileAlive(this, m_container, workspace::workspaceProvider, onChange);
    state::listenWhileAlive(this, m_container, regionConfigProvider, onChange);
    showFrame(0);
    // This can already set m_ready, but m_completed stays false until the screen has been shown,
    // so the constructor cannot end the start-up.
    rebuild();
}

QString StartupScreen::statusText() const
{
    return m_logo->statusText();
}

void StartupScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Show events come again after a hide; the intro starts on the first one only.
    if (m_started)
        return;
    m_started = true;
    const int duration = animationDuration(startupTimings().introMs);
    // With no duration there is no animation to wait for, so the end state is set directly.
    if (duration <= 0) {
        showFrame(1.0);
        m_completed = true;
        finishCheck();
        return;
    }
    m_intro.setDuration(duration);
    m_intro.start();
}

void StartupScreen::rebuild()
{
    const StartupStatus status = startupStatus(m_container);
    m_logo->setStatusText(status.text);
    // Can go back to false, for example when the account check ends and the workspace load begins.
    m_ready = status.ready;
    finishCheck();
}

void StartupScreen::finishCheck()
{
    if (m_finished || !m_completed || !m_ready)
        return;
    // Set before the timer is queued, so further provider changes do not queue a second hand-over.
    m_finished = true;
    // After the current frame, and only while this screen is still the one shown.
    QTimer::singleShot(0, this, [this] {
        if (isVisible())
            state::setState(m_container, splashDoneProvider, true);
    });
}

void StartupScreen::showFrame(qreal t)
{
    m_logo->setProgress(introProgressAt(t));
}

} // namespace shell

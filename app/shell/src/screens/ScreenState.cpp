/*
 * Ties callbacks to the life of a screen widget: some run when it is first shown or polished, some
 * after its first paint, and some on disposal. An event filter on the screen sets off the first
 * two kinds, and the destructor calls dispose for the last. EntranceAnimation separately makes
 * sure that an entrance plays once.
 */
#include "shell/screens/ScreenState.h"

#include "shell/Async.h"
#include "shell/theme/Motion.h"

#include <QEvent>
#include <QPropertyAnimation>
#include <QVariantAnimation>

namespace shell {

ScreenState::ScreenState(QWidget *screen) : QObject(screen), m_screen(screen)
{
    screen->installEventFilter(this);
    // A screen that is already visible may send no further Show event. Queuing the start leaves
    // the caller time to register its callbacks.
    if (screen->isVisible())
        QMetaObject::invokeMethod(this, &ScreenState::runStart, Qt::QueuedConnection);
}

ScreenState::~ScreenState()
{
    dispose();
}

void ScreenState::onStart(std::function<void()> start)
{
    if (m_started) {
        start();
        return;
    }
    m_start.push_back(std::move(start));
}

void ScreenState::afterFirstFrame(std::function<void()> work)
{
    // After the first paint the work is still queued, so it never runs inside the call that
    // registers it.
    if (m_painted) {
        QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
        return;
    }
    m_afterFrame.push_back(std::move(work));
}

void ScreenState::onDispose(std::function<void()> release)
{
    m_dispose.push_back(std::move(release));
}

bool ScreenState::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_screen) {
        if (event->type() == QEvent::Show || event->type() == QEvent::Polish)
            runStart();
        else if (event->type() == QEvent::Paint && !m_painted) {
            m_painted = true;
            // After the paint has finished, so that sizes and scroll extents are known.
            QMetaObject::invokeMethod(this, &ScreenState::runAfterFirstFrame, Qt::QueuedConnection);
        }
    }
    return QObject::eventFilter(watched, event);
}

void ScreenState::runStart()
{
    if (m_started || !m_screen)
        return;
    m_started = true;
    // The list is moved out before the loop, so a callback can register more without changing what
    // is being walked. As m_started is already set, such a late callback runs at once.
    for (std::function<void()> &start : std::exchange(m_start, {}))
        start();
}

void ScreenState::runAfterFirstFrame()
{
    if (!m_screen)
        return;
    for (std::function<void()> &work : std::exchange(m_afterFrame, {}))
        work();
}

void ScreenState::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    std::vector<std::function<void()>> releases = std::exchange(m_dispose, {});
    // Runs in reverse, so what was registered last, and may rely on earlier things, is released
    // first.
    for (auto it = releases.rbegin(); it != releases.rend(); ++it)
        (*it)();
}

namespace detail {

void launchPendingLoad(QCoro::Task<void> task)
{
    launchDetached(std::move(task), QStringLiteral("Screen: start load"));
}

} // namespace detail

int EntranceAnimation::durationFor(int normalMs)
{
    return reducedMotion() ? reducedMotionMs : normalMs;
}

bool EntranceAnimation::startOnce(QAbstractAnimation &animation, int normalMs)
{
    if (m_started)
        return false;
    m_started = true;
    // An animation group has no duration of its own to set, so it keeps that of its parts.
    if (auto *variant = qobject_cast<QVariantAnimation *>(&animation))
        variant->setDuration(durationFor(normalMs));
    animation.stop();
    animation.setCurrentTime(0);
    animation.start();
    return true;
}

} // namespace shell

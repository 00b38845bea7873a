#pragma once

// The frame every stateful screen follows. Creation: the screen's constructor sets its starting
// values. Start: run once, before the screen's first paint; it starts its loads without waiting
// for them (each held as a PendingLoad: loading, a value or an error) and registers work for
// after the first frame, which runs once, after the first layout and paint. Disposal: what the
// screen made is released when it goes, in the reverse order of registration. A load that
// finishes after the screen has gone is dropped.

#include <state/AsyncValue.h>

#include <QAbstractAnimation>
#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace shell {

// A load a screen started: what it is now. Applied (the screen redrawn) only while the screen
// is shown.
template <typename T> class PendingLoad
{
public:
    const state::AsyncValue<T> &value() const { return m_value; }
    bool isLoading() const { return m_value.isLoading(); }

    state::AsyncValue<T> m_value = state::AsyncValue<T>::loading();
};

class ScreenState : public QObject
{
    Q_OBJECT
public:
    // Watches the screen for its first show and paint; disposes with it.
    explicit ScreenState(QWidget *screen);
    ~ScreenState() override;

    // Runs once, before the first paint (or at once when the screen is already shown).
    void onStart(std::function<void()> start);
    // Runs once, after the first paint, while the screen lives.
    void afterFirstFrame(std::function<void()> work);
    // Releases something the screen made; run when the screen goes, last registered first.
    void onDispose(std::function<void()> release);

    // Runs the releases now (once). A screen whose releases touch its own members calls this
    // from its destructor: by the time the frame itself goes with the screen's children, those
    // members are gone.
    void dispose();

    bool hasStarted() const { return m_started; }
    bool hasPaintedFirstFrame() const { return m_painted; }
    bool isShown() const { return !m_screen.isNull(); }

    // Starts the task now and returns at once. When it ends and the screen still exists, the
    // outcome goes into the load and `applied` (the redraw) runs.
    template <typename T>
    std::shared_ptr<PendingLoad<T>> startLoad(QCoro::Task<T> task,
                                              std::function<void()> applied = {});

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void runStart();
    void runAfterFirstFrame();

    QPointer<QWidget> m_screen;
    std::vector<std::function<void()>> m_start;
    std::vector<std::function<void()>> m_afterFrame;
    std::vector<std::function<void()>> m_dispose;
    bool m_started = false;
    bool m_painted = false;
    bool m_disposed = false;
};

namespace detail {

template <typename T>
QCoro::Task<void> runPendingLoad(QCoro::Task<T> task, std::shared_ptr<PendingLoad<T>> load,
                                 QPointer<QObject> screen, std::function<void()> applied)
{
    std::optional<T> value;
    std::exception_ptr error;
    try {
        value.emplace(co_await std::move(task));
    } catch (...) {
        error = std::current_exception();
    }
    if (!screen)
        co_return;
    if (error)
        load->m_value = state::AsyncValue<T>::failure(error);
    else
        load->m_value = state::AsyncValue<T>::data(std::move(*value));
    if (applied)
        applied();
}

void launchPendingLoad(QCoro::Task<void> task);

} // namespace detail

template <typename T>
std::shared_ptr<PendingLoad<T>> ScreenState::startLoad(QCoro::Task<T> task,
                                                       std::function<void()> applied)
{
    auto load = std::make_shared<PendingLoad<T>>();
    detail::launchPendingLoad(detail::runPendingLoad<T>(
        std::move(task), load, QPointer<QObject>(m_screen.data()), std::move(applied)));
    return load;
}

// A screen's entrance animation: started once, from the beginning, when the screen first has
// what it shows; under reduced motion it runs 250 ms instead of its own length.
class EntranceAnimation
{
public:
    static constexpr int reducedMotionMs = 250;

    // True when this call started it.
    bool startOnce(QAbstractAnimation &animation, int normalMs);
    // Runs the releases now (once). A screen whose releases touch its own members calls this
    // from its destructor: by the time the frame itself goes with the screen's children, those
    // members are gone.
    void dispose();

    bool hasStarted() const { return m_started; }
    static int durationFor(int normalMs);

private:
    bool m_started = false;
};

// Review controls watching an optional value count it as empty exactly when it is absent.
template <typename T> bool countsAsEmpty(const std::optional<T> &value)
{
    return !value.has_value();
}

} // namespace shell

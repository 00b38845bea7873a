/*
 * Decides whether home shows the card about importing by e-mail, and stores its dismissal per user
 * in a document. emailNudgeDismissedProvider starts a watch on that document through startWatch()
 * and turns each snapshot into a bool, which emailNudgeShown() judges. A dismissal takes the other
 * way round: it is written through the store, and the watch then reports the new value, so nothing
 * here hides the card directly. NudgeWatch is shared between the provider's disposal and a watch
 * that may still be starting.
 */
#include "home/screen/EmailNudge.h"

#include <shell/AppProviders.h>
#include <shell/Async.h>
#include <shell/DiagnosticsLog.h>
#include <shell/Errors.h>
#include <shell/theme/AppTheme.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace home {

namespace {

const QString kField = QStringLiteral("emailReceiptsIn");

// Replaces the base class's timer with the document store's own listening, which is why watch()
// leaves its interval argument unnamed.
class CloudEmailNudgeStore : public EmailNudgeStore
{
public:
    QCoro::Task<shell::DocumentSnapshot> read(QString path) override
    {
        shell::DocumentStore store;
        co_return co_await store.get(std::move(path));
    }

    QCoro::Task<void> mergeField(QString path, QString field, QVariant value) override
    {
        QVariantMap data;
        data.insert(field, value);
        shell::DocumentStore store;
        co_await store.merge(path, data);
        // Reached only when the merge has succeeded, as an exception leaves the coroutine before
        // this line. The base class's watch() reads again on this signal.
        Q_EMIT written(path);
    }

    // The plug-in's listen: it reads on its own after each write and every refresh interval.
    QCoro::Task<StopWatching> watch(QString path, std::chrono::milliseconds, OnSnapshot onSnapshot,
                                    OnError onError) override
    {
        shell::DocumentStore store;
        // The store reports a code and a message, while OnError takes an exception; code "a" with
        // message "b" arrives as a TransportError reading "a: b".
        shell::DocumentStore::ListenErrorHandler failed = [onError](const QString &code,
                                                                    const QString &message) {
            if (onError)
                onError(std::make_exception_ptr(
                    shell::TransportError(code + QStringLiteral(": ") + message)));
        };
        const qint64 id =
            co_await store.listen(std::move(path), std::move(onSnapshot), std::move(failed));
        // Captures the id alone, so it can be called after the store object is gone. Stopping is a
        // plain call that cannot wait, hence the detached task.
        StopWatching stop = [id] {
            shell::launchDetached(shell::DocumentStore::unlisten(id),
                                  QStringLiteral("Home: e-mail nudge unlisten"));
        };
        co_return stop;
    }
};

// Passes failures to the callback instead of letting them leave the task. The try block also
// covers got(), so an exception thrown there reaches failed() too. The store is not touched after
// the wait.
QCoro::Task<void> readOnce(QPointer<EmailNudgeStore> store, QString path,
                           EmailNudgeStore::OnSnapshot got, EmailNudgeStore::OnError failed)
{
    if (!store)
        co_return;
    try {
        const shell::DocumentSnapshot snapshot = co_await store->read(path);
        if (got)
            got(snapshot);
    } catch (...) {
        if (failed)
            failed(std::current_exception());
    }
}

// The watch of one build: started at once, stopped when the build is disposed (also when that
// happens before the watch has started).
struct NudgeWatch
{
    bool disposed = false;
    // Set by the first snapshot; from then on failed reads are dropped and the last value stands.
    bool hadValue = false;
    EmailNudgeStore::StopWatching stop;
};

// Holds the store by shared pointer, so it stays alive until the watch has started, even if the
// provider lets go of it meanwhile.
QCoro::Task<void> startWatch(std::shared_ptr<EmailNudgeStore> store, QString path,
                             std::chrono::milliseconds refresh, state::StreamSink<bool> sink,
                             std::shared_ptr<NudgeWatch> watch)
{
    EmailNudgeStore::OnSnapshot got = [sink, watch](const shell::DocumentSnapshot &snapshot) {
        watch->hadValue = true;
        sink.add(emailNudgeDismissedFrom(snapshot));
    };
    // A failed read after the first value keeps that value; the next read tries again.
    EmailNudgeStore::OnError failed = [sink, watch](std::exception_ptr error) {
        if (!watch->hadValue)
            sink.addError(std::move(error));
    };
    try {
        EmailNudgeStore::StopWatching stop =
            co_await store->watch(std::move(path), refresh, std::move(got), std::move(failed));
        // Disposal during the wait finds no stop function to call and only sets the flag. The
        // watch that has just started must then be stopped here, or it would go on with no one to
        // end it.
        if (watch->disposed)
            stop();
        else
            watch->stop = std::move(stop);
    } catch (...) {
        if (!watch->disposed)
            sink.addError(std::current_exception());
    }
}

} // namespace

// User "u1" gets the path "homeNudgeDismissals/u1", so each user has a separate document.
QString emailNudgePath(const QString &uid)
{
    return QStringLiteral("homeNudgeDismissals/") + uid;
}

// A missing document, a missing field and a null value all mean "not dismissed", so a user without
// a stored choice sees the card.
bool emailNudgeDismissedFrom(const shell::DocumentSnapshot &snapshot)
{
    if (!snapshot.exists || snapshot.data.isEmpty())
        return false;
    const QVariant value = snapshot.data.value(kField);
    if (!value.isValid() || value.isNull())
        return false;
    return value.toBool();
}

QCoro::Task<EmailNudgeStore::StopWatching> EmailNudgeStore::watch(QString path,
                                                                  std::chrono::milliseconds refresh,
                                                                  OnSnapshot onSnapshot,
                                                                  OnError onError)
{
    // The timer stands for the whole watch: it is the context object of both connections, so
    // deleting it ends the regular reads and those after a write. It has no parent, so the caller
    // must keep the returned function and call it to free the timer.
    auto *timer = new QTimer;
    QPointer<EmailNudgeStore> self(this);
    auto readNow = [self, path, onSnapshot, onError] {
        shell::launchDetached(readOnce(self, path, onSnapshot, onError),
                              QStringLiteral("Home: e-mail nudge read"));
    };
    timer->setInterval(refresh);
    QObject::connect(timer, &QTimer::timeout, timer, readNow);
    QObject::connect(this, &EmailNudgeStore::written, timer, [path, readNow](const QString &w) {
        if (w == path)
            readNow();
    });
    timer->start();
    // The first read happens at once; otherwise the first value would come only after a full
    // interval.
    readNow();
    QPointer<QTimer> owned(timer);
    // The QPointer makes a second call harmless, because it is null by then and deleting null does
    // nothing.
    StopWatching stop = [owned] { delete owned.data(); };
    co_return stop;
}

QCoro::Task<void> EmailNudgeStore::dismissEmailNudge(QString uid)
{
    co_await mergeField(emailNudgePath(uid), kField, true);
}

std::shared_ptr<EmailNudgeStore> cloudEmailNudgeStore()
{
    return std::make_shared<CloudEmailNudgeStore>();
}

const state::Provider<std::shared_ptr<EmailNudgeStore>>
    emailNudgeStoreProvider([](state::Ref &) { return cloudEmailNudgeStore(); },
                            QStringLiteral("emailNudgeStore"));

const state::Provider<EmailNudgeTimings>
    emailNudgeTimingsProvider([](state::Ref &) { return EmailNudgeTimings{}; },
                              QStringLiteral("emailNudgeTimings"));

const state::StreamProvider<bool> emailNudgeDismissedProvider(
    [](state::Ref ref, state::StreamSink<bool> sink) {
        const std::optional<QString> uid = ref.watch(shell::signedInUserId);
        // With no one signed in the answer is "dismissed", which hides the card, and no watch is
        // started.
        if (!uid) {
            sink.add(true);
            return;
        }
        std::shared_ptr<EmailNudgeStore> store = ref.watch(emailNudgeStoreProvider);
        const EmailNudgeTimings timings = ref.watch(emailNudgeTimingsProvider);
        auto watch = std::make_shared<NudgeWatch>();
        // Registered before the watch is launched, so a disposal during the start is noticed as
        // well.
        ref.onDispose([watch] {
            watch->disposed = true;
            if (watch->stop)
                watch->stop();
        });
        shell::launchDetached(startWatch(store, emailNudgePath(*uid), timings.refresh, sink, watch),
                              QStringLiteral("Home: e-mail nudge watch"));
    },
    QStringLiteral("emailNudgeDismissed"));

// Asks for a known value of false without an error. While loading there is no value and the card
// stays hidden, so it does not flash up for a user who has dismissed it.
bool emailNudgeShown(const state::AsyncValue<bool> &dismissed)
{
    const std::optional<bool> value = dismissed.valueOrNone();
    return value && !*value && !dismissed.hasError();
}

QCoro::Task<void> dismissEmailNudge(state::ProviderContainer &container)
{
    const std::optional<QString> uid = container.read(shell::signedInUserId);
    if (!uid)
        co_return;
    std::shared_ptr<EmailNudgeStore> store = container.read(emailNudgeStoreProvider);
    try {
        co_await store->dismissEmailNudge(*uid);
    } catch (...) {
        // A failed write is only logged; no new value reaches the watch, so the card stays and can
        // be dismissed again.
        shell::DiagnosticsLog::instance().append(
            QStringLiteral("Home: e-mail nudge dismissal failed — ") +
            shell::errorText(std::current_exception()));
    }
}

// The card only emits setUpRequested and dismissRequested; whoever creates it must connect them.
EmailNudgeCard::EmailNudgeCard(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("emailNudgeCard"));
    setFrameShape(QFrame::StyledPanel);
    auto *row = new QHBoxLayout(this);
    auto *icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(24, 24));
    row->addWidget(icon);
    auto *texts = new QVBoxLayout;
    auto *title = new QLabel(QStringLiteral("Import receipts by email"), this);
    title->setFont(shell::fontWithWeight(title->font(), 600));
    auto *text =
        new QLabel(QStringLiteral("Forward receipt emails straight into your queue."), this);
    QFont small = text->font();
    small.setPixelSize(12);
    text->setFont(small);
    texts->addWidget(title);
    texts->addWidget(text);
    row->addLayout(texts, 1);
    auto *setUp = new QPushButton(QStringLiteral("Set up"), this);
    setUp->setObjectName(QStringLiteral("nudgeSetUp"));
    QObject::connect(setUp, &QPushButton::clicked, this, &EmailNudgeCard::setUpRequested);
    row->addWidget(setUp);
    auto *close = new QToolButton(this);
    close->setObjectName(QStringLiteral("nudgeDismiss"));
    close->setToolTip(QStringLiteral("Dismiss"));
    close->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    close->setAutoRaise(true);
    QObject::connect(close, &QToolButton::clicked, this, &EmailNudgeCard::dismissRequested);
    row->addWidget(close);
}

} // namespace home

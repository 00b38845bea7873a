/*
 * Decides whether the e-mail import card is shown, from one flag kept in a document per user. The
 * stream provider reads that document at once, again on a timer, and again when the store reports
 * a write to the same path. Dismissing writes the flag through the store, whose written signal
 * then makes the provider read the new value. The card itself only emits signals and leaves
 * storing and hiding to its owner.
 */
#include "home/EmailNudge.h"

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
        // The store writes whole documents: the current fields are read first and kept.
        shell::DocumentStore store;
        // A failed read throws here, before the write, so the stored document is not replaced by
        // one holding just this field.
        shell::DocumentSnapshot now = co_await store.get(path, shell::DocumentSource::server);
        QVariantMap data = now.exists ? now.data : QVariantMap();
        data.insert(field, value);
        co_await store.set(path, data);
        // Reached only after the write succeeded; the provider below listens for this signal to
        // read again without waiting for its timer.
        Q_EMIT written(path);
    }
};

// Reads the document and hands its value to the sink; a failed read after the first value keeps
// that value (the next read tries again).
QCoro::Task<void> readInto(std::shared_ptr<EmailNudgeStore> store, QString path,
                           state::StreamSink<bool> sink, std::shared_ptr<bool> hadValue)
{
    try {
        const shell::DocumentSnapshot snapshot = co_await store->read(path);
        *hadValue = true;
        sink.add(emailNudgeDismissedFrom(snapshot));
    } catch (...) {
        // Only a failure before the first successful read reaches the sink. If the first read
        // gives false and the second fails, listeners keep false and the card stays up.
        if (!*hadValue)
            sink.addError(std::current_exception());
    }
}

} // namespace

QString emailNudgePath(const QString &uid)
{
    return QStringLiteral("homeNudgeDismissals/") + uid;
}

bool emailNudgeDismissedFrom(const shell::DocumentSnapshot &snapshot)
{
    // A missing document, an empty one or one without the field all count as not dismissed, so a
    // new user gets the card.
    if (!snapshot.exists || snapshot.data.isEmpty())
        return false;
    const QVariant value = snapshot.data.value(kField);
    if (!value.isValid() || value.isNull())
        return false;
    return value.toBool();
}

QCoro::Task<void> EmailNudgeStore::dismissEmailNudge(QString uid)
{
    co_await mergeField(emailNudgePath(uid), kField, true);
}

std::shared_ptr<EmailNudgeStore> cloudEmailNudgeStore()
{
    return std::make_shared<CloudEmailNudgeStore>();
}

const state::Provider<std::shared_ptr<EmailNudgeStore>> emailNudgeStoreProvider(
    [](state::Ref &) { return cloudEmailNudgeStore(); }, QStringLiteral("emailNudgeStore"));

const state::Provider<EmailNudgeTimings> emailNudgeTimingsProvider(
    [](state::Ref &) { return EmailNudgeTimings{}; }, QStringLiteral("emailNudgeTimings"));

const state::StreamProvider<bool> emailNudgeDismissedProvider(
    [](state::Ref ref, state::StreamSink<bool> sink) {
        const std::optional<QString> uid = ref.watch(shell::signedInUserId);
        if (!uid) {
            // With nobody signed in the flag is reported as dismissed, which keeps the card
            // hidden, and no timer or read is started.
            sink.add(true);
            return;
        }
        std::shared_ptr<EmailNudgeStore> store = ref.watch(emailNudgeStoreProvider);
        const EmailNudgeTimings timings = ref.watch(emailNudgeTimingsProvider);
        const QString path = emailNudgePath(*uid);
        // Shared by all reads this provider run starts, so a later read knows whether an earlier
        // one delivered a value.
        auto hadValue = std::make_shared<bool>(false);
        auto readNow = [store, path, sink, hadValue] {
            shell::launchDetached(readInto(store, path, sink, hadValue),
                                  QStringLiteral("Home: e-mail nudge read"));
        };
        auto *timer = new QTimer;
        timer->setInterval(timings.refresh);
        QObject::connect(timer, &QTimer::timeout, timer, readNow);
        // The timer is the context object of both connections, so deleting it on dispose ends the
        // periodic reads and the reaction to writes together. Writes to other paths are ignored.
        QObject::connect(store.get(), &EmailNudgeStore::written, timer,
                         [path, readNow](const QString &written) {
                             if (written == path)
                                 readNow();
                         });
        timer->start();
        ref.onDispose([timer] { delete timer; });
        // A QTimer first fires after a full interval, so this call supplies the first value. It
        // comes after the connections, so a write reported from here on is noticed.
        readNow();
    },
    QStringLiteral("emailNudgeDismissed"));

bool emailNudgeShown(const state::AsyncValue<bool> &dismissed)
{
    // The card needs a known value of false and no error: while loading, after a failure or once
    // dismissed it stays hidden, so it does not flash up before the first read ends.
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
        // A failed write is logged and not passed on to the caller. With the cloud store no
        // written signal follows, so the provider is not prompted to read again.
        shell::DiagnosticsLog::instance().append(
            QStringLiteral("Home: e-mail nudge dismissal failed — ")
            + shell::errorText(std::current_exception()));
    }
}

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
    auto *text = new QLabel(QStringLiteral("Forward receipt emails straight into your queue."),
                            this);
    QFont small = text->font();
    small.setPixelSize(12);
    text->setFont(small);
    texts->addWidget(title);
    texts->addWidget(text);
    // Stretch 1 gives the texts the spare width, which keeps both buttons at the far end of the
    // row.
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

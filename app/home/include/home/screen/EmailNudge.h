#pragma once

// The invitation on home to set up e-mail import, and its dismissal, kept per account in the
// document "homeNudgeDismissals/<uid>" (field emailReceiptsIn), so a dismissal holds on every
// device.
//
// The document store's REST interface has no push, so watching the document means reading it:
// once when watched (server, else the cache), again after every write of it through the store,
// and every refresh interval (60 s) while anyone watches.

#include <shell/platform/DocumentStore.h>
#include <state/AsyncValue.h>
#include <state/Providers.h>

#include <QCoro/QCoroTask>
#include <QFrame>
#include <QObject>
#include <QString>
#include <QVariant>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>

namespace home {

struct EmailNudgeTimings
{
    std::chrono::milliseconds refresh{60000};
};

QString emailNudgePath(const QString &uid);
// False when the document is missing, has no field emailReceiptsIn or it is empty; else its
// truth value.
bool emailNudgeDismissedFrom(const shell::DocumentSnapshot &snapshot);

// Reads, merge-writes and watches the nudge documents.
class EmailNudgeStore : public QObject
{
    Q_OBJECT
public:
    using OnSnapshot = std::function<void(const shell::DocumentSnapshot &)>;
    using OnError = std::function<void(std::exception_ptr)>;
    using StopWatching = std::function<void()>;

    virtual QCoro::Task<shell::DocumentSnapshot> read(QString path) = 0;
    // Sets one field, keeping the document's other fields.
    virtual QCoro::Task<void> mergeField(QString path, QString field, QVariant value) = 0;
    // Snapshots of the document until the returned function is called. This one reads it now,
    // after every write through this store (written) and every refresh interval.
    virtual QCoro::Task<StopWatching> watch(QString path, std::chrono::milliseconds refresh,
                                            OnSnapshot onSnapshot, OnError onError);

    // The nudge's two operations for one account.
    QCoro::Task<void> dismissEmailNudge(QString uid);

Q_SIGNALS:
    void written(const QString &path);
};

// The store over the cloud document store; it watches through the plug-in's listen.
std::shared_ptr<EmailNudgeStore> cloudEmailNudgeStore();

extern const state::Provider<std::shared_ptr<EmailNudgeStore>> emailNudgeStoreProvider;
extern const state::Provider<EmailNudgeTimings> emailNudgeTimingsProvider;
// True with nobody signed in (nothing to show); otherwise the watched document's value.
extern const state::StreamProvider<bool> emailNudgeDismissedProvider;

// The card shows only once the value is there and is false: never while loading or failed.
bool emailNudgeShown(const state::AsyncValue<bool> &dismissed);

// The close button: writes the dismissal for the signed-in user (nothing without one). A failed
// write is logged and the card stays.
QCoro::Task<void> dismissEmailNudge(state::ProviderContainer &container);

class EmailNudgeCard : public QFrame
{
    Q_OBJECT
public:
    explicit EmailNudgeCard(QWidget *parent = nullptr);

Q_SIGNALS:
    void setUpRequested();
    void dismissRequested();
};

} // namespace home

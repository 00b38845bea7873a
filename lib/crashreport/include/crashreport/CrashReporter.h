#pragma once

#include "crashreport/Dsn.h"
#include "crashreport/Envelope.h"
#include "crashreport/Scope.h"
#include "crashreport/Types.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QObject>

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>

class QNetworkAccessManager;

namespace crashreport {

using ScopeCallback = std::function<void(Scope &)>;

// The crash-report client. It sends only what it is asked to capture: there is no automatic
// capture of errors, sessions or logs, so nothing leaves the machine unless the program decides
// to send it. Breadcrumbs and the user may be set from any thread; captures and flush() belong to
// the thread the client lives in (the UI thread).
class CrashReporter : public QObject
{
    Q_OBJECT
public:
    explicit CrashReporter(QObject *parent = nullptr);
    ~CrashReporter() override;

    // The program's client; created on first use, never destroyed.
    static CrashReporter &instance();

    // Starts (or restarts) the client with these options; enabled only with a usable DSN.
    void start(Options options);
    // Starts the client, then runs the app runner and waits for it. Whatever the runner throws
    // reaches the caller: the client captures nothing by itself.
    QCoro::Task<void> init(Options options, std::function<QCoro::Task<void>()> appRunner = {});
    bool isEnabled() const;
    Options options() const;

    void addBreadcrumb(Breadcrumb breadcrumb) noexcept;
    void setUser(std::optional<User> user);
    // A copy of the client's scope as the next event would carry it.
    Scope scope() const;

    // Sends a message event. configure receives a copy of the scope for this event alone (to add
    // attachments, for example). Gives the event id, or an empty text when nothing is sent
    // (disabled, or the service asked us to wait).
    QString captureMessage(const QString &message, Level level = Level::Info,
                           const ScopeCallback &configure = {});
    QString captureException(const ExceptionInfo &exception, const ScopeCallback &configure = {});

    // Like the captures above, but completes with the upload's outcome: true only when the
    // service accepted the event; false when nothing was sent (disabled, paused by the service),
    // the service refused it or it could not be reached. The arguments are read before the first
    // wait only.
    QCoro::Task<bool> sendMessage(const QString &message, Level level = Level::Info,
                                  const ScopeCallback &configure = {});
    QCoro::Task<bool> sendException(const ExceptionInfo &exception,
                                    const ScopeCallback &configure = {});

    // Waits until every started upload has finished, at most timeout; true when none is left.
    QCoro::Task<bool> flush(std::chrono::milliseconds timeout);
    int pendingUploads() const { return m_pending; }

Q_SIGNALS:
    // After each upload: its event id and whether the service accepted it.
    void uploadFinished(const QString &eventId, bool accepted);

private:
    struct Prepared
    {
        QString eventId;
        QByteArray envelope;
    };
    // The event ready for upload, or none when the client sends nothing at the moment.
    std::optional<Prepared> prepare(Event event, const ScopeCallback &configure);
    QString capture(Event event, const ScopeCallback &configure);
    QCoro::Task<bool> upload(QString eventId, QByteArray envelope);

    mutable std::mutex m_mutex; // guards m_options, m_dsn and m_scope
    Options m_options;
    std::optional<Dsn> m_dsn;
    Scope m_scope;

    QNetworkAccessManager *m_network = nullptr;
    int m_pending = 0;
    QDateTime m_blockedUntil; // set from a 429 answer's Retry-After
};

} // namespace crashreport

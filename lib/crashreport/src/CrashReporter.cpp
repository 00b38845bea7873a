/*
 * Builds crash-report events and posts them to the service. A capture or send call fills an Event,
 * prepare joins it with a copy of the shared scope and turns it into an envelope, and upload posts
 * that and reports the outcome. The options, the address and the scope sit behind one mutex, which
 * is released before callbacks, waits and signals. A 429 answer sets a pause that prepare checks
 * before building the next event.
 */
#include "crashreport/CrashReporter.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <QCoro/QCoroNetworkReply>
#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTimer>

namespace crashreport {

namespace {
// Used when a 429 answer has no Retry-After that reads as a positive number of seconds.
constexpr int kDefaultRetryAfterSeconds = 60;
}

CrashReporter::CrashReporter(QObject *parent) : QObject(parent) {}

CrashReporter::~CrashReporter() = default;

CrashReporter &CrashReporter::instance()
{
    // The static's initialiser runs once even if several threads arrive together. If the first use
    // is on a worker thread, the client is moved to the application's thread, where prepare
    // expects to run; this needs the application object to exist by then.
    static CrashReporter *client = [] {
        auto *c = new CrashReporter;
        if (QCoreApplication *app = QCoreApplication::instance())
            c->moveToThread(app->thread());
        return c;
    }();
    return *client;
}

void CrashReporter::start(Options options)
{
    // An address that does not parse leaves m_dsn empty, and that alone is what disables the
    // client.
    std::optional<Dsn> dsn = Dsn::parse(options.dsn);
    std::lock_guard lock(m_mutex);
    m_options = std::move(options);
    m_dsn = std::move(dsn);
    // A smaller ring drops the oldest entries at once.
    QList<Breadcrumb> kept = m_scope.breadcrumbs();
    m_scope.clearBreadcrumbs();
    for (Breadcrumb &b : kept)
        m_scope.addBreadcrumb(std::move(b), m_options.maxBreadcrumbs);
    // A restart also lifts a pause the service had asked for.
    m_blockedUntil = {};
}

// The runner is taken by value so that it lives in the coroutine's frame. A lambda coroutine uses
// its captures through the function object, which must outlast the wait.
QCoro::Task<void> CrashReporter::init(Options options, std::function<QCoro::Task<void>()> appRunner)
{
    start(std::move(options));
    if (appRunner)
        co_await appRunner();
}

bool CrashReporter::isEnabled() const
{
    std::lock_guard lock(m_mutex);
    return m_dsn.has_value();
}

Options CrashReporter::options() const
{
    std::lock_guard lock(m_mutex);
    return m_options;
}

// Entries are kept while the client is disabled too, so history from before start() can go out
// with a later event. Until then the default limit of 100 applies.
void CrashReporter::addBreadcrumb(Breadcrumb breadcrumb) noexcept
{
    try {
        std::lock_guard lock(m_mutex);
        m_scope.addBreadcrumb(std::move(breadcrumb), m_options.maxBreadcrumbs);
    } catch (...) {
        // A lost breadcrumb must never disturb the caller.
    }
}

void CrashReporter::setUser(std::optional<User> user)
{
    std::lock_guard lock(m_mutex);
    m_scope.setUser(std::move(user));
}

Scope CrashReporter::scope() const
{
    std::lock_guard lock(m_mutex);
    // The copy is made before the lock is released, so the caller can read it without holding the
    // mutex.
    return m_scope;
}

QString CrashReporter::captureMessage(const QString &message, Level level,
                                      const ScopeCallback &configure)
{
    Event event;
    event.level = level;
    event.message = message;
    return capture(std::move(event), configure);
}

QString CrashReporter::captureException(const ExceptionInfo &exception,
                                        const ScopeCallback &configure)
{
    Event event;
    event.level = Level::Error;
    event.exception = exception;
    return capture(std::move(event), configure);
}

// The reference arguments are used up by prepare before the first co_await. A QCoro task starts
// running at the call, so they are still alive then.
QCoro::Task<bool> CrashReporter::sendMessage(const QString &message, Level level,
                                             const ScopeCallback &configure)
{
    Event event;
    event.level = level;
    event.message = message;
    std::optional<Prepared> prepared = prepare(std::move(event), configure);
    if (!prepared)
        co_return false;
    co_return co_await upload(std::move(prepared->eventId), std::move(prepared->envelope));
}

QCoro::Task<bool> CrashReporter::sendException(const ExceptionInfo &exception,
                                               const ScopeCallback &configure)
{
    Event event;
    event.level = Level::Error;
    event.exception = exception;
    std::optional<Prepared> prepared = prepare(std::move(event), configure);
    if (!prepared)
        co_return false;
    co_return co_await upload(std::move(prepared->eventId), std::move(prepared->envelope));
}

QString CrashReporter::capture(Event event, const ScopeCallback &configure)
{
    std::optional<Prepared> prepared = prepare(std::move(event), configure);
    if (!prepared)
        return {};
    // Nobody waits for the outcome; uploadFinished reports it.
    upload(prepared->eventId, std::move(prepared->envelope));
    return prepared->eventId;
}

std::optional<CrashReporter::Prepared> CrashReporter::prepare(Event event,
                                                              const ScopeCallback &configure)
{
    Q_ASSERT(QThread::currentThread() == thread());
    Scope scope;
    QString dsnText;
    {
        std::lock_guard lock(m_mutex);
        if (!m_dsn)
            return {};
        if (m_blockedUntil.isValid() && QDateTime::currentDateTimeUtc() < m_blockedUntil)
            return {};
        scope = m_scope;
        dsnText = m_dsn->text();
        event.release = m_options.release;
        event.environment = m_options.environment;
    }
    if (configure)
        configure(scope);
    // Set after the callback, so the time is that of the finished event.
    event.eventId = Envelope::newEventId();
    event.timestamp = QDateTime::currentDateTimeUtc();
    QByteArray envelope = Envelope::build(event, scope, dsnText);
    return Prepared{event.eventId, std::move(envelope)};
}

QCoro::Task<bool> CrashReporter::upload(QString eventId, QByteArray envelope)
{
    QUrl url;
    QString key;
    std::chrono::milliseconds timeout;
    {
        std::lock_guard lock(m_mutex);
        if (!m_dsn)
            co_return false;
        url = m_dsn->envelopeUrl();
        key = m_dsn->publicKey();
        timeout = m_options.sendTimeout;
    }
    // Created at the first upload, so a client that never sends has no network manager.
    if (!m_network)
        m_network = new QNetworkAccessManager(this);
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray(Envelope::kContentType));
    const QString auth =
        QStringLiteral("Sentry sentry_version=7, sentry_client=%1/%2, sentry_key=%3")
            .arg(QString::fromLatin1(Envelope::kSdkName),
                 QString::fromLatin1(Envelope::kSdkVersion), key);
    request.setRawHeader("X-Sentry-Auth", auth.toUtf8());
    request.setTransferTimeout(int(timeout.count()));

    ++m_pending;
    // The client can be destroyed while the coroutine waits, so its members are used again only
    // after this pointer has been checked.
    QPointer<CrashReporter> self(this);
    QNetworkReply *reply = m_network->post(request, envelope);
    co_await reply;
    // Without an HTTP answer the attribute is missing and the status reads as 0, which counts as
    // not accepted.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray retryAfter = reply->rawHeader("Retry-After");
    const bool accepted = reply->error() == QNetworkReply::NoError && status >= 200 && status < 300;
    reply->deleteLater();
    if (!self)
        co_return false;
    // Lowered before the signal, so a slot that reads pendingUploads() no longer counts this
    // upload.
    --m_pending;
    if (status == 429) {
        bool ok = false;
        // "120" pauses for 120 seconds; "0", a negative number or an HTTP date falls back to the
        // default. Uploads already under way are not stopped.
        int seconds = retryAfter.trimmed().toInt(&ok);
        if (!ok || seconds <= 0)
            seconds = kDefaultRetryAfterSeconds;
        // The lock ends with this block, before the signal, so that a slot may call isEnabled() or
        // scope().
        std::lock_guard lock(m_mutex);
        m_blockedUntil = QDateTime::currentDateTimeUtc().addSecs(seconds);
    }
    Q_EMIT uploadFinished(eventId, accepted);
    co_return accepted;
}

QCoro::Task<bool> CrashReporter::flush(std::chrono::milliseconds timeout)
{
    QPointer<CrashReporter> self(this);
    const QDateTime deadline = QDateTime::currentDateTimeUtc().addMSecs(timeout.count());
    // Polls the counter in short waits, during which the event loop can finish uploads. With a
    // timeout of 25 ms the waits are about 10, 10 and 5 ms; with 0 and an upload pending, the
    // answer is false at once.
    while (self && self->m_pending > 0) {
        const qint64 left = QDateTime::currentDateTimeUtc().msecsTo(deadline);
        if (left <= 0)
            co_return false;
        QTimer timer;
        timer.setSingleShot(true);
        timer.start(std::chrono::milliseconds(std::min<qint64>(left, 10)));
        co_await timer;
    }
    co_return true;
}

} // namespace crashreport

/*
 * Runs one scan as a plain TCP conversation and hands the outcome to the caller as a stream of
 * events. NativeScanClient::scan starts produceNativeScan, which runs on by itself and fills an
 * EventChannel that the generator empties. Below it, runNativeScanWithRetries repeats
 * runNativeScanAttempt, and each attempt sends its commands in a fixed order through a
 * NativeSocketReader, which turns socket signals into awaitable reads. The state shared between
 * signal handlers, timers and coroutines has no lock, so all of it has to run on one thread with a
 * running event loop.
 */
#include "devices/NativeScan.h"

#include "devices/DeviceLog.h"

#include <shell/Errors.h>

#include <QCoro/QCoroTask>
#include <signalwait/SignalWait.h>
#include <QCoro/QCoroTimer>
#include <QNetworkProxy>
#include <QTimer>

#include <algorithm>
#include <deque>

namespace devices {

namespace {

void log(const QString &line)
{
    deviceLog(QStringLiteral("Brother native: ") + line);
}

// Raises the one exception type that runNativeScanAttempt passes on unchanged and that the retry
// loop catches.
[[noreturn]] void fail(const QString &message)
{
    throw shell::BrotherNativeScanException(message);
}

QString modeText(ColorMode mode)
{
    return mode == ColorMode::grayscale ? QStringLiteral("CGRAY") : QStringLiteral("CCOLOR");
}

// Both axes get the same value, so 300 becomes "300,300".
QString resolutionText(const ScanRequest &r)
{
    return QStringLiteral("%1,%1").arg(r.resolution);
}

} // namespace

// Case is ignored but position is not: the name has to begin with the word. A missing name gives
// false.
bool madeByBrother(const std::optional<QString> &makeAndModel)
{
    return makeAndModel && makeAndModel->toLower().startsWith(QLatin1String("brother"));
}

// A frame is 0x1B, the letter, a line feed, then each parameter followed by its own line feed, and
// 0x80 as the end mark. "Q" without parameters therefore gives the four bytes 1B 51 0A 80.
QByteArray buildNativeScanCommand(const QString &letter, const QStringList &parameters)
{
    QByteArray frame;
    frame += char(0x1B);
    frame += letter.toLatin1();
    frame += char(0x0A);
    for (const QString &p : parameters) {
        frame += p.toLatin1();
        frame += char(0x0A);
    }
    frame += char(0x80);
    return frame;
}

// The area starts at the top left corner and is cut, not scaled, to the two caps: a request of
// 2550 by 3300 gives "0,0,2464,3300".
QString nativeScanArea(const ScanRequest &r)
{
    return QStringLiteral("0,0,%1,%2").arg(std::min(r.width, 2464)).arg(std::min(r.height, 3435));
}

QByteArray nativeScanInquiry(const ScanRequest &r)
{
    return buildNativeScanCommand(QStringLiteral("I"),
                                  {QStringLiteral("R=") + resolutionText(r),
                                   QStringLiteral("M=") + modeText(r.colorMode),
                                   QStringLiteral("D=SIN")});
}

QByteArray nativeScanStart(const ScanRequest &r)
{
    return buildNativeScanCommand(
        QStringLiteral("X"),
        {QStringLiteral("R=") + resolutionText(r), QStringLiteral("M=") + modeText(r.colorMode),
         QStringLiteral("C=JPEG"), QStringLiteral("J=MID"), QStringLiteral("B=50"),
         QStringLiteral("N=50"), QStringLiteral("A=") + nativeScanArea(r),
         QStringLiteral("D=SIN")});
}

// ---- NativeSocketReader ----

NativeSocketReader::NativeSocketReader(NativeScanConfig config)
    : m_config(config), m_context(std::make_unique<QObject>())
{
}

NativeSocketReader::~NativeSocketReader()
{
    detach();
}

// All handlers hang on m_context, so detach() can cut them in one call without touching other
// connections of the socket.
void NativeSocketReader::attach(QTcpSocket *socket)
{
    m_socket = socket;
    QObject *context = m_context.get();
    QObject::connect(socket, &QTcpSocket::readyRead, context, [this] {
        if (!m_socket)
            return;
        QByteArray chunk = m_socket->readAll();
        if (!chunk.isEmpty())
            m_chunks.append(std::move(chunk));
        wake();
    });
    // Bytes still in the socket are taken before the end is marked, otherwise the tail of the last
    // page would be lost.
    QObject::connect(socket, &QTcpSocket::disconnected, context, [this] {
        if (m_socket && m_socket->bytesAvailable() > 0)
            m_chunks.append(m_socket->readAll());
        m_ended = true;
        wake();
    });
    QObject::connect(socket, &QTcpSocket::errorOccurred, context,
                     [this](QAbstractSocket::SocketError error) {
                         if (m_socket && m_socket->bytesAvailable() > 0)
                             m_chunks.append(m_socket->readAll());
                         // The scanner closing its end is the end of the data, not a failure.
                         if (error == QAbstractSocket::RemoteHostClosedError)
                             m_ended = true;
                         else if (!m_error && m_socket)
                             m_error = m_socket->errorString();
                         // The first error cuts every handler, so a disconnected signal that
                         // follows is not seen here. That is why a remote close has to set m_ended
                         // in this handler too.
                         QObject::disconnect(m_socket, nullptr, m_context.get(), nullptr);
                         wake();
                     });
    // Bytes that came in before the handlers were connected raise no new readyRead, so they are
    // collected by hand.
    if (socket->bytesAvailable() > 0)
        m_chunks.append(socket->readAll());
}

// Can be called again without effect, since the socket pointer is null after the first call. The
// destructor relies on this after runNativeScanAttempt has already detached.
void NativeSocketReader::detach()
{
    if (m_socket)
        QObject::disconnect(m_socket, nullptr, m_context.get(), nullptr);
    m_socket = nullptr;
}

// Joins the unread rest of m_bytes and all queued chunks into one buffer and moves the read
// position back to 0. Without queued chunks nothing is copied, so repeated calls cost little.
void NativeSocketReader::compact()
{
    if (m_chunks.isEmpty())
        return;
    QByteArray joined;
    qsizetype total = unread();
    for (const QByteArray &c : m_chunks)
        total += c.size();
    joined.reserve(total);
    joined.append(m_bytes.constData() + m_position, unread());
    for (const QByteArray &c : m_chunks)
        joined.append(c);
    m_chunks.clear();
    m_bytes = std::move(joined);
    m_position = 0;
}

// Does nothing when no coroutine waits; the data stays queued and is found at the next read.
// m_wakePosted folds several signals in one turn into a single resume, and the weak pointer lets
// the timer fire harmlessly after the reader is gone.
void NativeSocketReader::wake()
{
    if (!m_waiter || m_wakePosted)
        return;
    m_wakePosted = true;
    // Resumed from a fresh turn of the event loop, never from inside a socket signal.
    QTimer::singleShot(0, [weak = weak_from_this()] {
        const auto self = weak.lock();
        if (!self)
            return;
        self->m_wakePosted = false;
        // The waiter is cleared before resuming because the coroutine may suspend again at once
        // and store a new handle, which must not be overwritten.
        if (auto h = std::exchange(self->m_waiter, nullptr))
            h.resume();
    });
}

// Suspends the calling coroutine until wake() is called, either by a socket handler or by its own
// timer. It does not report which of them it was, so callers compare the reader's state
// afterwards. The reader has room for one waiter only, so two reads must not overlap.
struct NativeSocketReader::Wake
{
    NativeSocketReader *reader;
    std::chrono::milliseconds limit;
    // Lives as long as the awaiter, so leaving the caller's scope also stops a timer that has not
    // fired yet.
    std::shared_ptr<QTimer> timer = std::make_shared<QTimer>();

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h)
    {
        reader->m_waiter = h;
        timer->setSingleShot(true);
        NativeSocketReader *r = reader;
        QObject::connect(timer.get(), &QTimer::timeout, r->m_context.get(), [r] { r->wake(); });
        timer->start(limit);
    }
    void await_resume() const noexcept {}
};

// Answers whether new bytes came within the limit, not whether any are there. With 10 unread
// bytes, 5 more give 15 > 10 and true; a timeout leaves 10 > 10 and false. After the end of the
// data it returns false without waiting, and a socket error throws.
QCoro::Task<bool> NativeSocketReader::waitForData(std::chrono::milliseconds limit)
{
    compact();
    if (m_error)
        fail(QStringLiteral("Socket error: ") + *m_error);
    if (m_ended && m_chunks.isEmpty())
        co_return false;
    const qsizetype before = unread();
    // Keeps the reader alive while the coroutine is suspended, as the timer and wake() hold no
    // strong reference.
    const auto keepAlive = shared_from_this();
    Wake wait{this, limit};
    co_await wait;
    if (m_error)
        fail(QStringLiteral("Socket error: ") + *m_error);
    compact();
    co_return unread() > before;
}

// The timeout applies to each wait, not to the whole count, so a slow but steady sender can take
// longer. On false, the bytes received so far stay in the buffer.
QCoro::Task<bool> NativeSocketReader::ensureAvailable(qsizetype count)
{
    compact();
    while (unread() < count)
        if (!co_await waitForData(m_config.readTimeout))
            co_return false;
    co_return true;
}

// Answers are not parsed for a length or an end mark: one is taken as complete once responseQuiet
// passes without new bytes. Everything buffered by then belongs to it, so the next command may
// only be sent after this returns.
QCoro::Task<QByteArray> NativeSocketReader::readResponse()
{
    compact();
    if (unread() == 0 && !co_await waitForData(m_config.readTimeout))
        fail(QStringLiteral("Connection closed while awaiting a response"));
    while (co_await waitForData(m_config.responseQuiet)) {
        if (unread() > m_config.maxAnswerBytes)
            fail(QStringLiteral("Scanner answer exceeds %1 KiB").arg(m_config.maxAnswerBytes / 1024));
    }
    // Checked again because the whole answer may have been there before the loop, whose body then
    // never ran.
    if (unread() > m_config.maxAnswerBytes)
        fail(QStringLiteral("Scanner answer exceeds %1 KiB").arg(m_config.maxAnswerBytes / 1024));
    QByteArray answer = m_bytes.mid(m_position);
    m_bytes.clear();
    m_position = 0;
    co_return answer;
}

// Passes each page to the handler and waits for it before looking for the next one. Chunks that
// arrive meanwhile queue up in m_chunks and are picked up on the next round.
QCoro::Task<void> NativeSocketReader::readImageStream(NativePageHandler handler)
{
    const auto keepAlive = shared_from_this();
    NativeFrameReader frames(m_config.maxPageBytes);
    // What is left of the answers, then every chunk as it came: never joined before its page
    // ends.
    frames.append(m_bytes.mid(m_position));
    m_bytes.clear();
    m_position = 0;
    while (true) {
        for (QByteArray &chunk : m_chunks)
            frames.append(std::move(chunk));
        m_chunks.clear();
        NativeFrameReader::Step step = frames.next();
        if (step.kind == NativeFrameReader::Step::Kind::Page) {
            co_await handler(std::move(step.page));
            continue;
        }
        if (step.kind == NativeFrameReader::Step::Kind::JobComplete)
            co_return;
        // Tested only after frames.next(), so pages that were complete before the error are still
        // delivered.
        if (m_error)
            fail(QStringLiteral("Socket error: ") + *m_error);
        const bool idle = frames.idle();
        bool more = !m_chunks.isEmpty();
        if (!more && !m_ended) {
            // Between pages the shorter question is whether another page follows, so idleAfterPage
            // applies; inside a page it is readTimeout.
            Wake wait{this, idle ? m_config.idleAfterPage : m_config.readTimeout};
            co_await wait;
            if (m_error)
                fail(QStringLiteral("Socket error: ") + *m_error);
            more = !m_chunks.isEmpty();
        }
        if (!more) {
            if (idle)
                co_return; // the scanner is done after its last page
            // The data stopped inside a frame. The frame reader is told so, and anything it throws
            // goes to the caller.
            frames.endOfData();
            co_return;
        }
    }
}

// ---- attempts ----

QCoro::Task<void> runNativeScanAttempt(NativeScanConfig config, QString host, ScanRequest request,
                                       NativePageHandler handler)
{
    // One complete conversation on a socket of its own: connect, greeting, Q, I, X, image stream.
    // Nothing is kept between attempts.
    log(QStringLiteral("connecting to %1:%2").arg(host).arg(config.port));
    auto socket = std::make_unique<QTcpSocket>();
    socket->setProxy(QNetworkProxy::NoProxy);
    socket->connectToHost(host, config.port);
    // The state is looked at first, because a connected signal that was already emitted would not
    // come again.
    bool connected = socket->state() == QAbstractSocket::ConnectedState;
    if (!connected) {
        const signalwait::SignalWait up(socket.get(), &QAbstractSocket::connected);
        connected = co_await up.emittedWithin(config.connectTimeout);
    }
    if (!connected) {
        // UnknownSocketError is the value of a socket that has reported no error, so it is read as
        // the wait running out.
        const QString error = socket->state() == QAbstractSocket::ConnectedState
                                  ? QString()
                                  : (socket->error() == QAbstractSocket::UnknownSocketError
                                         ? QStringLiteral("Connection timed out")
                                         : socket->errorString());
        socket->abort();
        fail(QStringLiteral("Brother native scan failed: ") + error);
    }
    // Has to be a shared_ptr, since the reader calls shared_from_this() and weak_from_this().
    auto reader = std::make_shared<NativeSocketReader>(config);
    // Kept instead of thrown on, so that detach and abort run on success and failure alike.
    std::exception_ptr failure;
    try {
        reader->attach(socket.get());
        const QByteArray greetingBytes = co_await reader->readResponse();
        const QString greeting = QString::fromLatin1(greetingBytes);
        log(QStringLiteral("greeting \"%1\"").arg(greeting.trimmed()));
        if (!greeting.startsWith(QLatin1String("+OK")))
            fail(QStringLiteral("Scanner not ready (greeting: %1)").arg(greeting.trimmed()));

        socket->write(buildNativeScanCommand(QStringLiteral("Q")));
        socket->flush();
        const QByteArray q = co_await reader->readResponse();
        log(QStringLiteral("Q answered (%1B)").arg(q.size()));

        socket->write(nativeScanInquiry(request));
        socket->flush();
        const QByteArray i = co_await reader->readResponse();
        log(QStringLiteral("I answered (%1B)").arg(i.size()));

        // No readResponse() after X: what follows is the image stream, which would be swallowed as
        // an answer.
        socket->write(nativeScanStart(request));
        socket->flush();
        log(QStringLiteral("X sent — reading image stream"));
        co_await reader->readImageStream(handler);
        log(QStringLiteral("job complete"));
    } catch (const shell::BrotherNativeScanException &) {
        failure = std::current_exception();
    } catch (...) {
        // Other exceptions, including those from the page handler, are wrapped so that the retry
        // loop sees a single type.
        failure = std::make_exception_ptr(shell::BrotherNativeScanException(
            QStringLiteral("Brother native scan failed: ")
            + shell::errorText(std::current_exception())));
    }
    // Detached first, so that signals raised by abort() do not reach the reader.
    reader->detach();
    socket->abort();
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<void> runNativeScanWithRetries(NativeScanConfig config, QString host,
                                           ScanRequest request, NativePageHandler handler)
{
    // Shared, because the handler below is copied on its way down and all copies must count
    // together.
    auto delivered = std::make_shared<int>(0);
    NativePageHandler counting = [delivered, handler](QByteArray page) -> QCoro::Task<void> {
        // Counted before the handler runs, so a page whose handler throws still rules out a retry.
        ++*delivered;
        co_await handler(std::move(page));
    };
    for (int attempt = 1; attempt <= NativeScanConfig::kAttempts; ++attempt) {
        // The second attempt waits retryWaits[0], the third retryWaits[1].
        if (attempt > 1)
            co_await QCoro::sleepFor(config.retryWaits[size_t(attempt - 2)]);
        std::exception_ptr failure;
        QString message;
        try {
            co_await runNativeScanAttempt(config, host, request, counting);
            co_return;
        } catch (const shell::BrotherNativeScanException &e) {
            failure = std::current_exception();
            message = e.message();
        } catch (...) {
            throw;
        }
        // Pages already delivered cannot be taken back: a repeat would deliver them twice.
        if (*delivered > 0 || attempt == NativeScanConfig::kAttempts) {
            if (*delivered == 0)
                log(QStringLiteral("attempt %1 failed (%2)").arg(attempt).arg(message));
            std::rethrow_exception(failure);
        }
        log(QStringLiteral("attempt %1 failed (%2) — retrying").arg(attempt).arg(message));
    }
}

namespace {

// Events handed from the running scan to the generator; the scan keeps running (and its events
// are dropped) when the generator is gone.
struct EventChannel : std::enable_shared_from_this<EventChannel>
{
    std::deque<ScanEvent> events;
    // Means that no more events will come. Events still queued are delivered first.
    bool closed = false;
    // Set when the generator goes away. push() then discards events, so the scan needs no check of
    // its own.
    bool dropped = false;
    std::coroutine_handle<> waiter;
    bool wakePosted = false;

    void push(ScanEvent e)
    {
        if (dropped)
            return;
        events.push_back(std::move(e));
        wake();
    }
    void close()
    {
        closed = true;
        wake();
    }
    void wake()
    {
        // Same scheme as NativeSocketReader::wake(): one posted resume at a time, from a fresh
        // turn of the event loop.
        if (!waiter || wakePosted)
            return;
        wakePosted = true;
        QTimer::singleShot(0, [weak = weak_from_this()] {
            const auto self = weak.lock();
            if (!self)
                return;
            self->wakePosted = false;
            if (auto h = std::exchange(self->waiter, nullptr))
                h.resume();
        });
    }
};

// Does not suspend when there is something to read or the channel is closed, as no later wake-up
// would be certain to come.
struct ChannelWait
{
    EventChannel *channel;
    bool await_ready() const noexcept { return channel->closed || !channel->events.empty(); }
    void await_suspend(std::coroutine_handle<> h) { channel->waiter = h; }
    void await_resume() const noexcept {}
};

// Parameters are taken by value because this coroutine can outlive the generator that started it.
// For one page the events are started, scanning 1, received 1, scanning 2, finished: the next page
// is announced before it is known whether there is one.
QCoro::Task<void> produceNativeScan(NativeScanConfig config, QString host, ScanRequest request,
                                    std::shared_ptr<EventChannel> channel)
{
    auto page = std::make_shared<int>(1);
    channel->push(ScanEvent::started());
    channel->push(ScanEvent::scanningPage(1));
    NativePageHandler handler = [channel, page](QByteArray bytes) -> QCoro::Task<void> {
        channel->push(ScanEvent::pageReceived(*page, std::move(bytes)));
        ++*page;
        channel->push(ScanEvent::scanningPage(*page));
        co_return;
    };
    try {
        co_await runNativeScanWithRetries(config, host, request, handler);
        channel->push(ScanEvent::finished());
    } catch (...) {
        // Also after pages: they stand, but the scan did fail and says so.
        channel->push(ScanEvent::failed(std::current_exception()));
    }
    // Comes after the last event, so the generator finds finished or failed in the queue before it
    // sees the end.
    channel->close();
}

} // namespace

QCoro::AsyncGenerator<ScanEvent> NativeScanClient::scan(QString host, ScanRequest request) const
{
    auto channel = std::make_shared<EventChannel>();
    // Runs however the generator ends, also when it is destroyed halfway. Clearing the waiter
    // keeps an already posted wake-up from resuming a destroyed coroutine.
    struct DropOnExit
    {
        std::shared_ptr<EventChannel> channel;
        ~DropOnExit()
        {
            channel->dropped = true;
            channel->events.clear();
            channel->waiter = nullptr;
        }
    } dropOnExit{channel};
    // Runs on by itself; started only when the subscriber starts listening (this body).
    (void)produceNativeScan(m_config, host, request, channel);
    while (true) {
        while (!channel->events.empty()) {
            // Taken off the queue before the yield, since the scan may push more events while the
            // generator is suspended there.
            ScanEvent event = std::move(channel->events.front());
            channel->events.pop_front();
            co_yield event;
        }
        if (channel->closed)
            break;
        ChannelWait wait{channel.get()};
        co_await wait;
    }
}

} // namespace devices

#pragma once

#include "devices/NativeFrameReader.h"
#include "devices/ScanTypes.h"

#include <QByteArray>
#include <QCoro/QCoroAsyncGenerator>
#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTcpSocket>

#include <array>
#include <chrono>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace devices {

// The native scan protocol's settings and time values. Tests shrink the times.
struct NativeScanConfig
{
    std::chrono::milliseconds connectTimeout{3000};
    // Any wait for the scanner's data.
    std::chrono::milliseconds readTimeout{120000};
    quint16 port = 54921;
    // An answer is complete once the scanner has been quiet this long.
    std::chrono::milliseconds responseQuiet{400};
    // After a complete page, this much silence ends the job.
    std::chrono::milliseconds idleAfterPage{20000};
    // Waits before the second and third attempt (only while no page has arrived).
    std::array<std::chrono::milliseconds, 2> retryWaits{std::chrono::milliseconds(800),
                                                        std::chrono::milliseconds(1500)};
    // Bounds of what the scanner sends: one answer, one page.
    qsizetype maxAnswerBytes = 64 * 1024;
    qint64 maxPageBytes = NativeFrameReader::kMaxPageBytes;

    static constexpr int kAttempts = 3;
};

// True when the make-and-model text names the maker first ("Brother MFC-L2710DW").
bool madeByBrother(const std::optional<QString> &makeAndModel);

// ESC, the letter, LF, each KEY=VALUE then LF, 0x80.
QByteArray buildNativeScanCommand(const QString &letter, const QStringList &parameters = {});

// "0,0,<width>,<height>" in 1/300 inch, held to the scanner's 2464 × 3435 maximum.
QString nativeScanArea(const ScanRequest &request);
// The I and X frames of a request.
QByteArray nativeScanInquiry(const ScanRequest &request);
QByteArray nativeScanStart(const ScanRequest &request);

using NativePageHandler = std::function<QCoro::Task<void>(QByteArray page)>;

// Collects what a connection receives and hands it out to one waiting party at a time.
class NativeSocketReader : public std::enable_shared_from_this<NativeSocketReader>
{
public:
    explicit NativeSocketReader(NativeScanConfig config);
    ~NativeSocketReader();

    void attach(QTcpSocket *socket);
    void detach();

    // Joins the chunks received since the last call onto the unread bytes.
    void compact();
    // True when more bytes are unread after the wait; false at the end of data or after the
    // limit. Throws "Socket error: …" when the connection failed.
    QCoro::Task<bool> waitForData(std::chrono::milliseconds limit);
    QCoro::Task<bool> ensureAvailable(qsizetype count);
    // Everything the scanner sends until it has been quiet for a moment.
    QCoro::Task<QByteArray> readResponse();
    // Cuts the image stream into pages and awaits the handler for each.
    QCoro::Task<void> readImageStream(NativePageHandler handler);

    qsizetype unread() const { return m_bytes.size() - m_position; }

private:
    struct Wake;
    void wake();

    NativeScanConfig m_config;
    QPointer<QTcpSocket> m_socket;
    QByteArray m_bytes;
    qsizetype m_position = 0;
    QList<QByteArray> m_chunks;
    bool m_ended = false;
    std::optional<QString> m_error;
    std::coroutine_handle<> m_waiter;
    bool m_wakePosted = false;
    std::unique_ptr<QObject> m_context; // owns the connections and the wait timer
};

// One attempt: connect, greeting, Q, I, X, image stream. Every failure is a
// shell::BrotherNativeScanException.
QCoro::Task<void> runNativeScanAttempt(NativeScanConfig config, QString host, ScanRequest request,
                                       NativePageHandler handler);
// Up to three attempts while no page has been delivered.
QCoro::Task<void> runNativeScanWithRetries(NativeScanConfig config, QString host,
                                           ScanRequest request, NativePageHandler handler);

class NativeScanClient
{
public:
    explicit NativeScanClient(NativeScanConfig config = {}) : m_config(config) {}
    const NativeScanConfig &config() const { return m_config; }

    // Started, ScanningPage(1), then per page PageReceived(n) and ScanningPage(n + 1), then
    // Finished, or Failed with the last error (pages delivered before a failure stand). Dropping
    // the generator does not stop an attempt under way; its further events are discarded.
    QCoro::AsyncGenerator<ScanEvent> scan(QString host, ScanRequest request) const;

private:
    NativeScanConfig m_config;
};

} // namespace devices

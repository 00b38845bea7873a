#pragma once

#include "devices/DiscoveredDevices.h"
#include "devices/ScanTypes.h"

#include <QByteArray>
#include <QCoro/QCoroAsyncGenerator>
#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>

#include <array>
#include <chrono>
#include <optional>

namespace devices {

// Every time limit and size bound of eSCL. Tests shrink the times.
struct EsclTimings
{
    std::chrono::milliseconds connect{5000};
    std::chrono::milliseconds open{5000};
    // The reply head of a request, and again its body (a separate allowance).
    std::chrono::milliseconds request{20000};
    // NextDocument: the scanner may be scanning the page before it answers.
    std::chrono::milliseconds nextDocument{300000};
    // Waits after the first and the second silent ScanJobs submission (a sleeping scanner).
    std::array<std::chrono::milliseconds, 2> noResponseWaits{std::chrono::milliseconds(2000),
                                                             std::chrono::milliseconds(4000)};

    static constexpr int kMaxShorterRetries = 20;
    static constexpr qint64 kMaxCapabilitiesBytes = 1 << 20;
    static constexpr qint64 kMaxPageBytes = qint64(64) << 20;
};

struct EsclReply
{
    int statusCode = 0;
    std::optional<QString> location;
    QByteArray body;
};

// One scanner over eSCL. Holds no connection: each exchange opens its own and closes it.
class EsclClient
{
public:
    explicit EsclClient(QString baseUrl, EsclTimings timings = {});

    const QString &baseUrl() const { return m_baseUrl; }
    const EsclTimings &timings() const { return m_timings; }

    // One exchange. Transport failures and time-outs (shell::TransportError /
    // shell::TimeoutError) come out as they are.
    QCoro::Task<EsclReply> send(QUrl url, QByteArray method,
                                std::optional<QByteArray> contentType = std::nullopt,
                                std::optional<QByteArray> body = std::nullopt,
                                std::optional<std::chrono::milliseconds> timeout = std::nullopt,
                                qint64 maxBodyBytes = EsclTimings::kMaxCapabilitiesBytes) const;

    QCoro::Task<ScannerCapabilities> getCapabilities() const;
    // The job URL, always on the scanner's own scheme, host and port.
    QCoro::Task<QString> submitScanJob(ScanRequest request) const;
    // The next page's bytes, or nothing when the job has no more pages.
    QCoro::Task<std::optional<QByteArray>> nextDocument(QString jobUrl) const;
    // Never throws.
    QCoro::Task<void> deleteJob(QString jobUrl) const;

    // The job URL for a Location value: a relative one is resolved against the ScanJobs URL; of
    // an absolute one only the path and query are kept, on the scanner's own origin, so a device
    // cannot send later requests elsewhere.
    QString jobUrlFor(const QString &location) const;

private:
    QString m_baseUrl;
    EsclTimings m_timings;
};

// A whole scan: submit (with the shorter-region and no-response retries), fetch the pages,
// delete the job. minHeight: the chosen input source's minimum height, 0 when unknown. Nothing
// escapes the stream: every failure is one Failed event.
QCoro::AsyncGenerator<ScanEvent> runEsclScan(EsclClient client, ScanRequest request,
                                             int minHeight);

// The next height after a 409: 85 % (truncated), at least one less, never below the minimum.
int shorterScanHeight(int height, int minHeight);

} // namespace devices

/*
 * Talks to a network scanner over eSCL, one HTTP exchange per call, and drives a whole scan as a
 * stream of events. EsclClient's requests go through send(), which doesn't judge the HTTP status;
 * its callers decide what counts as an error. runEsclScan() submits a job, retrying in some cases,
 * then asks for page after page until the scanner has none left, and at the end deletes the job.
 * The job URL from submitScanJob() links these steps, as nextDocument() and deleteJob() both work
 * on it.
 */
#include "devices/EsclClient.h"

#include "devices/DeviceLog.h"
#include "devices/EsclCapabilities.h"

#include <http/SocketHttpClient.h>
#include <shell/Errors.h>

#include <QCoro/QCoroTimer>

#include <algorithm>
#include <cmath>

namespace devices {

namespace {

void log(const QString &line)
{
    deviceLog(QStringLiteral("WiFi scan: ") + line);
}

} // namespace

EsclClient::EsclClient(QString baseUrl, EsclTimings timings)
    : m_baseUrl(std::move(baseUrl)), m_timings(timings)
{
}

// Does not look at the status, so a caller that cares has to check it. Arguments are taken by
// value because the coroutine may still be suspended when the caller's temporaries are gone; the
// EsclClient itself is only referenced and must outlive the task.
QCoro::Task<EsclReply> EsclClient::send(QUrl url, QByteArray method,
                                        std::optional<QByteArray> contentType,
                                        std::optional<QByteArray> body,
                                        std::optional<std::chrono::milliseconds> timeout,
                                        qint64 maxBodyBytes) const
{
    http::HttpClientOptions options;
    options.connectTimeout = m_timings.connect;
    options.openTimeout = m_timings.open;
    // A caller's timeout replaces the limits on both head and body of the reply. Connecting and
    // opening keep their own, so a long wait for a page doesn't also lengthen the wait for an
    // unreachable scanner.
    options.responseHeadTimeout = timeout.value_or(m_timings.request);
    options.responseBodyTimeout = timeout.value_or(m_timings.request);
    options.maxHeadBytes = 64 * 1024;
    options.maxBodyBytes = maxBodyBytes;
    options.keepAlive = false;
    // Scanners sit on the local network; a proxy set up for the web must not see them.
    options.bypassProxy = true;
    http::SocketHttpClient client(options);

    http::HttpRequest request;
    request.method = std::move(method);
    request.url = std::move(url);
    request.setHeader("Connection", "close");
    if (body) {
        request.setHeader("Content-Type", contentType.value_or(QByteArray()));
        request.body = std::move(*body);
    }
    const http::HttpResponse response = co_await client.send(std::move(request));
    EsclReply reply;
    reply.statusCode = response.status;
    // A null value leaves the location unset while an empty one is stored; submitScanJob() treats
    // both as missing.
    if (const QByteArray location = response.header("location"); !location.isNull())
        reply.location = QString::fromUtf8(location);
    reply.body = response.body;
    co_return reply;
}

QCoro::Task<ScannerCapabilities> EsclClient::getCapabilities() const
{
    const EsclReply reply = co_await send(QUrl(m_baseUrl + QStringLiteral("/ScannerCapabilities")),
                                          "GET", std::nullopt, std::nullopt, std::nullopt,
                                          EsclTimings::kMaxCapabilitiesBytes);
    // An error page must not reach the parser as if it were a capabilities document.
    if (reply.statusCode < 200 || reply.statusCode > 299)
        throw shell::EsclRequestException(
            QStringLiteral("ScannerCapabilities request failed with HTTP %1").arg(reply.statusCode),
            reply.statusCode);
    co_return parseScannerCapabilities(reply.body);
}

// Turns a Location header into the URL used for the rest of the job. A relative one is resolved
// against the ScanJobs URL, so /eSCL/ScanJobs/7 gets the scanner's scheme, host and port in front.
QString EsclClient::jobUrlFor(const QString &location) const
{
    const QUrl scanJobs(m_baseUrl + QStringLiteral("/ScanJobs"));
    const QUrl given(location);
    if (given.isRelative())
        return scanJobs.resolved(given).toString();
    // An absolute Location contributes only its path and query; scheme, host and port stay those
    // of m_baseUrl. The comparison below affects the log alone.
    QUrl job = scanJobs;
    job.setPath(given.path());
    job.setQuery(given.query());
    if (given.scheme() != scanJobs.scheme() || given.host() != scanJobs.host()
        || given.port(-1) != scanJobs.port(-1))
        log(QStringLiteral("Location %1 is not on the scanner; using its path at %2")
                .arg(location, job.toString()));
    return job.toString();
}

QCoro::Task<QString> EsclClient::submitScanJob(ScanRequest request) const
{
    const EsclReply reply =
        co_await send(QUrl(m_baseUrl + QStringLiteral("/ScanJobs")), "POST",
                      QByteArray("text/xml; charset=utf-8"),
                      buildScanSettingsXml(request).toLatin1(), std::nullopt,
                      EsclTimings::kMaxCapabilitiesBytes);
    if (reply.statusCode < 200 || reply.statusCode > 299)
        throw shell::EsclRequestException(
            QStringLiteral("ScanJobs submission failed with HTTP %1").arg(reply.statusCode),
            reply.statusCode);
    // Without a Location there is no URL to fetch pages from, so even an accepted job fails here.
    // runEsclScan() takes this exception type as an answer from the scanner, so it doesn't lead to
    // the no-response waits.
    if (!reply.location || reply.location->trimmed().isEmpty())
        throw shell::EsclRequestException(QStringLiteral("ScanJobs response had no Location header"));
    co_return jobUrlFor(reply.location->trimmed());
}

// A value is a page, even if its body is empty; nullopt means there are no more. The separate
// timeout leaves room for the scanner to finish the page before it replies.
QCoro::Task<std::optional<QByteArray>> EsclClient::nextDocument(QString jobUrl) const
{
    const EsclReply reply =
        co_await send(QUrl(jobUrl + QStringLiteral("/NextDocument")), "GET", std::nullopt,
                      std::nullopt, m_timings.nextDocument, EsclTimings::kMaxPageBytes);
    if (reply.statusCode >= 200 && reply.statusCode <= 299) {
        std::optional<QByteArray> page = reply.body;
        co_return page;
    }
    // These two statuses mark the normal end of the job. Others outside 2xx, such as 500, throw
    // and end the scan as failed.
    if (reply.statusCode == 404 || reply.statusCode == 410)
        co_return std::nullopt;
    throw shell::EsclRequestException(
        QStringLiteral("NextDocument request failed with HTTP %1").arg(reply.statusCode),
        reply.statusCode);
}

// Best effort: neither an exception nor an error status reaches the caller, so awaiting this after
// a scan can't change the outcome already reported.
QCoro::Task<void> EsclClient::deleteJob(QString jobUrl) const
{
    try {
        const QUrl url(jobUrl, QUrl::StrictMode);
        if (!url.isValid() || url.host().isEmpty())
            co_return;
        (void)co_await send(url, "DELETE");
    } catch (...) {
        // The scanner forgets finished jobs by itself; a failed clean-up changes nothing.
    }
}

// Gives the next height to try: 85 % rounded down, but not below minHeight. From 3507 that is 2980
// with a minimum of 1000, and 3000 with a minimum of 3000. While height is above minHeight the
// result is smaller than height, so each retry really shrinks the scan.
int shorterScanHeight(int height, int minHeight)
{
    int next = static_cast<int>(std::floor(height * 0.85));
    next = std::min(next, height - 1);
    return std::max(next, minHeight);
}

// The body runs only while the consumer asks for the next event. The job is deleted after the last
// event, so the consumer has to keep asking past finished or failed until the generator ends.
QCoro::AsyncGenerator<ScanEvent> runEsclScan(EsclClient client, ScanRequest request,
                                             int minHeight)
{
    co_yield ScanEvent::started();
    int noResponse = 0;
    int shorterRetries = 0;
    QString jobUrl;
    while (true) {
        log(QStringLiteral("POST ScanJobs (attempt %1, height=%2)")
                .arg(noResponse + 1 + shorterRetries)
                .arg(request.height));
        // Exceptions are stored and handled further down because C++ allows neither co_await nor
        // co_yield inside a catch block.
        std::exception_ptr error;
        std::optional<int> refusedStatus;
        bool refused = false;
        try {
            jobUrl = co_await client.submitScanJob(request);
        } catch (const shell::EsclRequestException &e) {
            error = std::current_exception();
            // The scanner did answer, as opposed to the catch-all below, which counts as no
            // response. The two cases have separate retry rules and counters.
            refused = true;
            refusedStatus = e.statusCode();
        } catch (...) {
            error = std::current_exception();
        }
        if (!error) {
            log(QStringLiteral("ScanJobs accepted — job=") + jobUrl);
            break;
        }
        if (refused) {
            if (refusedStatus == 409 && minHeight < request.height
                && shorterRetries < EsclTimings::kMaxShorterRetries) {
                const int next = shorterScanHeight(request.height, minHeight);
                log(QStringLiteral("ScanJobs rejected with HTTP 409 at height %1 — retrying at %2")
                        .arg(request.height)
                        .arg(next));
                co_yield ScanEvent::retryingShorter();
                request = request.withHeight(next);
                ++shorterRetries;
                continue;
            }
            log(QStringLiteral("ScanJobs rejected: ") + shell::errorText(error));
            co_yield ScanEvent::failed(error);
            co_return;
        }
        // At most two waits, so the third post without an answer gives up. noResponseWaits needs
        // entries 0 and 1. A 409 in between doesn't reset the counter, which keeps the total
        // number of attempts bounded.
        if (noResponse < 2) {
            const auto wait = client.timings().noResponseWaits[size_t(noResponse)];
            log(QStringLiteral("ScanJobs got no response (%1) — retrying in %2s (waking scanner?)")
                    .arg(shell::errorText(error))
                    .arg(double(wait.count()) / 1000.0));
            co_await QCoro::sleepFor(wait);
            co_yield ScanEvent::started();
            ++noResponse;
            continue;
        }
        log(QStringLiteral("ScanJobs got no response after %1 attempts: %2")
                .arg(noResponse + 1)
                .arg(shell::errorText(error)));
        co_yield ScanEvent::failed(error);
        co_return;
    }

    for (int page = 1;; ++page) {
        co_yield ScanEvent::scanningPage(page);
        std::optional<QByteArray> bytes;
        std::exception_ptr error;
        try {
            bytes = co_await client.nextDocument(jobUrl);
        } catch (...) {
            error = std::current_exception();
        }
        if (error) {
            // Leaves by break, not co_return, so that the job is still deleted on the scanner.
            co_yield ScanEvent::failed(error);
            break;
        }
        if (!bytes) {
            co_yield ScanEvent::finished();
            break;
        }
        co_yield ScanEvent::pageReceived(page, std::move(*bytes));
    }
    co_await client.deleteJob(jobUrl);
}

} // namespace devices

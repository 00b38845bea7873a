/*
 * Sends a document to a printer over IPP and reports progress as events. submitPrintJob first asks
 * for the supported formats, then sends the PDF as it is or renders it to JPEG pages, and repeats
 * the submission while the printer gives no answer. The attempt functions never throw for a failed
 * request; they sort the result into an AttemptOutcome, which alone decides between success,
 * giving up and another try.
 */
#include "devices/PrintJob.h"

#include <shell/DiagnosticsLog.h>
#include <shell/Errors.h>
#include <shell/platform/PdfRaster.h>

#include <QCoro/QCoroTimer>

namespace devices {

namespace {
void log(const QString &line)
{
    shell::DiagnosticsLog::instance().append(QStringLiteral("WiFi print: ") + line);
}

std::exception_ptr ippError(const QString &message)
{
    // Packed rather than thrown, because outcomes and events carry their errors as values.
    return std::make_exception_ptr(shell::IppRequestException(message));
}

// The refusal text: the printer's own status message when it gave one.
std::exception_ptr rejection(const IppReply &reply, const QString &fallback)
{
    return ippError(reply.statusMessage().value_or(fallback));
}

// One attempt of a job. A refusal ends the job; a failure to get an answer may be retried.
struct AttemptOutcome
{
    // A finished attempt has exactly one of the three set.
    bool accepted = false;
    std::exception_ptr refusal;
    std::exception_ptr noAnswer;
};

// Any reply counts as an answer, so an unsuccessful status is a refusal; only an exception counts
// as no answer.
QCoro::Task<AttemptOutcome> attemptPdf(IppClient client, QByteArray pdf, QString name)
{
    AttemptOutcome outcome;
    try {
        const IppReply reply = co_await client.printJob(pdf, name);
        if (reply.isSuccessful())
            outcome.accepted = true;
        else
            outcome.refusal =
                rejection(reply, QStringLiteral("Printer rejected the job (status %1)")
                                     .arg(formatIppStatus(reply.statusCode)));
    } catch (...) {
        outcome.noAnswer = std::current_exception();
    }
    co_return outcome;
}

// Creates a job, then sends the pages one by one under its id. The job is accepted only when every
// page was. An exception at any point makes it no answer, and the next attempt starts over with
// createJob.
QCoro::Task<AttemptOutcome> attemptRaster(IppClient client, std::vector<QByteArray> pages,
                                          QString name)
{
    AttemptOutcome outcome;
    try {
        const IppReply created = co_await client.createJob(name);
        if (!created.isSuccessful()) {
            outcome.refusal =
                rejection(created, QStringLiteral("Printer rejected the job (status %1)")
                                       .arg(formatIppStatus(created.statusCode)));
            co_return outcome;
        }
        const std::optional<qint64> jobId = created.jobId();
        // Without an id no page can be sent. This is a refusal, so it is not tried again.
        if (!jobId) {
            outcome.refusal =
                ippError(QStringLiteral("Printer accepted the job but did not return a job id"));
            co_return outcome;
        }
        for (size_t i = 0; i < pages.size(); ++i) {
            // Tells the printer that the job is complete: with three pages it is true only for i =
            // 2.
            const bool last = i + 1 == pages.size();
            const IppReply page = co_await client.sendDocument(*jobId, pages[i], last);
            if (!page.isSuccessful()) {
                outcome.refusal =
                    rejection(page, QStringLiteral("Printer rejected page %1 (status %2)")
                                        .arg(i + 1)
                                        .arg(formatIppStatus(page.statusCode)));
                co_return outcome;
            }
        }
        outcome.accepted = true;
    } catch (...) {
        outcome.noAnswer = std::current_exception();
    }
    co_return outcome;
}

// Whole seconds lose their decimals: 3000 ms gives "3", 2500 ms gives "2.5".
QString seconds(std::chrono::milliseconds wait)
{
    return QString::number(double(wait.count()) / 1000.0);
}
} // namespace

// No value means the formats are unknown, because the request failed, the attribute is absent or
// it holds something other than text. No exception leaves this function, so a failed query does
// not stop the print.
QCoro::Task<std::optional<QStringList>> readSupportedFormats(IppClient client)
{
    try {
        const IppReply reply = co_await client.getPrinterAttributes();
        const auto it = reply.attributes.constFind(QStringLiteral("document-format-supported"));
        if (it == reply.attributes.constEnd())
            co_return std::nullopt;
        QStringList formats;
        for (const IppValue &value : *it) {
            const QString *text = std::get_if<QString>(&value);
            // Caught by the handler below, which logs it and returns no value.
            if (!text)
                throw shell::IppRequestException(
                    QStringLiteral("document-format-supported holds a value that is not a text"));
            // Repeated names are dropped and the printer's order is kept, since the list may be
            // shown in the failure message.
            if (!formats.contains(*text))
                formats.append(*text);
        }
        co_return formats;
    } catch (...) {
        log(QStringLiteral("could not read document-format-supported, trying application/pdf "
                           "anyway: ") +
            shell::errorText(std::current_exception()));
    }
    co_return std::nullopt;
}

// Pages that rendered to nothing are dropped, so the result can be shorter than the document or
// even empty. The caller has to check for that.
QCoro::Task<std::vector<QByteArray>> renderPagesForPrinting(QByteArray pdf)
{
    std::vector<QByteArray> rendered = co_await shell::PdfRaster::renderAllPages(
        std::move(pdf), 4.0, shell::RasterFormat::Jpeg, 90);
    std::vector<QByteArray> pages;
    for (QByteArray &page : rendered)
        if (!page.isEmpty())
            pages.push_back(std::move(page));
    co_return pages;
}

// Yields sending, then either failed or accepted and completed; each retry yields sending once
// more. completed follows accepted directly, without asking the printer how the job is getting on.
QCoro::AsyncGenerator<PrintJobEvent> submitPrintJob(IppClient client, QByteArray pdf,
                                                    QString documentName)
{
    co_yield PrintJobEvent::sending();

    const std::optional<QStringList> listed = co_await readSupportedFormats(client);
    // Unknown formats become an empty list, which choosePrintFormat answers with sending the PDF.
    const QStringList formats = listed.value_or(QStringList());
    const PrintFormatChoice choice = choosePrintFormat(formats);

    if (choice == PrintFormatChoice::unsupported) {
        co_yield PrintJobEvent::failed(ippError(
            QStringLiteral("This printer doesn't accept PDF or plain JPEG pages (it only listed: "
                           "%1) — try Print instead.")
                .arg(formats.join(QStringLiteral(", ")))));
        co_return;
    }

    std::vector<QByteArray> pages;
    if (choice == PrintFormatChoice::rasterizeToJpeg) {
        log(QStringLiteral("printer does not list application/pdf as supported — rendering pages "
                           "to JPEG instead"));
        // Carried out of the handler because C++ allows no co_yield inside a catch block.
        std::exception_ptr renderError;
        try {
            pages = co_await renderPagesForPrinting(pdf);
        } catch (...) {
            renderError = std::current_exception();
        }
        if (renderError) {
            co_yield PrintJobEvent::failed(renderError);
            co_return;
        }
        if (pages.empty()) {
            co_yield PrintJobEvent::failed(
                ippError(QStringLiteral("Couldn't prepare this document to print.")));
            co_return;
        }
    }

    const IppTimings timings = client.timings();
    // Has no end condition of its own: each round returns or waits for the next. Pages were
    // rendered before the loop, so a retry sends the same ones again.
    for (int attempt = 1;; ++attempt) {
        AttemptOutcome outcome;
        if (choice == PrintFormatChoice::sendPdfDirectly) {
            log(QStringLiteral("submitting job (attempt %1, format=application/pdf)").arg(attempt));
            outcome = co_await attemptPdf(client, pdf, documentName);
        } else {
            log(QStringLiteral("creating job for %1 rasterized page(s) (attempt %2)")
                    .arg(pages.size())
                    .arg(attempt));
            outcome = co_await attemptRaster(client, pages, documentName);
        }

        if (outcome.accepted) {
            co_yield PrintJobEvent::accepted();
            co_yield PrintJobEvent::completed();
            co_return;
        }
        // The printer has answered, so asking again is pointless.
        if (outcome.refusal) {
            co_yield PrintJobEvent::failed(outcome.refusal);
            co_return;
        }

        const QString error = shell::errorText(outcome.noAnswer);
        // Must come before the lookup below: the wait after attempt 1 is retryWaits[0], and there
        // is none to use after the last attempt.
        if (attempt >= IppTimings::kAttempts) {
            log(QStringLiteral("no response after %1 attempts: %2").arg(attempt).arg(error));
            co_yield PrintJobEvent::failed(outcome.noAnswer);
            co_return;
        }
        const std::chrono::milliseconds wait = timings.retryWaits[size_t(attempt - 1)];
        log(QStringLiteral("no response (%1) — retrying in %2s (waking printer?)")
                .arg(error, seconds(wait)));
        co_await QCoro::sleepFor(wait);
        co_yield PrintJobEvent::sending();
    }
}

} // namespace devices

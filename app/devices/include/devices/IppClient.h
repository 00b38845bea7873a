#pragma once

#include "devices/IppCodec.h"
#include "devices/IppTimings.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>

#include <optional>

namespace devices {

// Talks IPP to one printer. The printer URI (ipp:// or ipps://) goes into every request's
// "printer-uri"; the requests themselves travel over http or https to the same host, port
// and path.
class IppClient
{
public:
    static constexpr const char *kUserName = "Brindlecourt";
    static constexpr int kDefaultIppPort = 631;

    explicit IppClient(QString printerUri, IppTimings timings = {});

    const QString &printerUri() const { return m_printerUri; }
    const QUrl &httpUrl() const { return m_httpUrl; }
    const IppTimings &timings() const { return m_timings; }

    // One POST of an encoded request; the parsed reply, or shell::TimeoutError /
    // shell::TransportError (no answer) or shell::IppRequestException (an HTTP error status or
    // a reply that cannot be read).
    QCoro::Task<IppReply> post(QByteArray request) const;

    QCoro::Task<IppReply> printJob(QByteArray pdf, QString documentName) const;
    QCoro::Task<IppReply> createJob(QString documentName) const;
    QCoro::Task<IppReply> sendDocument(qint64 jobId, QByteArray jpeg, bool last) const;
    QCoro::Task<IppReply> getPrinterAttributes() const;

    // The first eight bytes of a request: version 1.1, the operation, the request id.
    static void requestHeader(QByteArray &buffer, quint16 operationId, qint32 requestId);
    // The operation-attributes group shared by Print-Job, Create-Job and Get-Printer-Attributes.
    QByteArray operationAttributes(const std::optional<QString> &documentFormat,
                                   const std::optional<QString> &jobName) const;

    // The request bodies, each taking the next request id.
    QByteArray printJobRequest(const QByteArray &pdf, const QString &documentName) const;
    QByteArray createJobRequest(const QString &documentName) const;
    QByteArray sendDocumentRequest(qint64 jobId, const QByteArray &jpeg, bool last) const;
    QByteArray getPrinterAttributesRequest() const;

    // The printer URI with its scheme swapped for the one that carries the request: https for
    // ipps, http otherwise. A URI without a port keeps IPP's own port, 631.
    static QUrl httpUrlFor(const QString &printerUri);

private:
    QString m_printerUri;
    QUrl m_httpUrl;
    IppTimings m_timings;
};

} // namespace devices

#pragma once

#include "devices/IppTimings.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QUrl>

namespace devices {

struct PrinterHttpResponse
{
    int status = 0;
    QByteArray body;
};

// One HTTP/1.1 POST on a connection of its own, closed afterwards ("Connection: close"). Each
// phase has its own limit (IppTimings): connecting, opening (TLS for https, with the usual
// certificate checks), sending and receiving the head, reading the body. An expired limit
// throws shell::TimeoutError, a failed or broken connection shell::TransportError; any HTTP
// status is returned.
class PrinterHttpClient
{
public:
    // Replies larger than this are refused: no printer answer comes close.
    static constexpr qsizetype kMaxHeadBytes = 64 * 1024;
    static constexpr qsizetype kMaxBodyBytes = 16 * 1024 * 1024;

    static QCoro::Task<PrinterHttpResponse> post(QUrl url, QByteArray contentType, QByteArray body,
                                                 IppTimings timings);
};

} // namespace devices

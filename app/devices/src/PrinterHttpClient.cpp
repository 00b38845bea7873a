/*
 * Runs one HTTP POST as a coroutine: it starts an exchange, waits for finished(), then returns the
 * response or rethrows the stored error.
 */
#include "devices/PrinterHttpClient.h"

#include "PrinterHttpExchange.h"

#include <QCoro/QCoroSignal>

#include <memory>

namespace devices {

namespace {
// The coroutine resumes inside the exchange's own signal, so deletion is left to the event loop.
struct DeleteLater
{
    void operator()(QObject *object) const { object->deleteLater(); }
};
} // namespace

QCoro::Task<PrinterHttpResponse> PrinterHttpClient::post(QUrl url, QByteArray contentType,
                                                         QByteArray body, IppTimings timings)
{
    std::unique_ptr<PrinterHttpExchange, DeleteLater> exchange(
        new PrinterHttpExchange(std::move(url), std::move(contentType), std::move(body), timings));
    exchange->start();
    co_await qCoro(exchange.get(), &PrinterHttpExchange::finished);
    if (exchange->error())
        std::rethrow_exception(exchange->error());
    co_return exchange->response();
}

} // namespace devices

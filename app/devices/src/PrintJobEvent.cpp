#include "devices/PrintJobEvent.h"

#include "devices/IppRequestException.h"
#include "devices/PrinterTransportError.h"

#include <viewhost/MethodChannel.h>

namespace devices {

QString PrintJobEvent::errorText() const
{
    return error ? describePrintError(error) : QString();
}

QString describePrintError(const std::exception_ptr &error)
{
    if (!error)
        return {};
    try {
        std::rethrow_exception(error);
    } catch (const IppRequestException &e) {
        return e.toString();
    } catch (const PrinterTransportError &e) {
        return e.message();
    } catch (const viewhost::PlatformException &e) {
        return e.message().isEmpty() ? e.code() : e.message();
    } catch (const std::exception &e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

} // namespace devices

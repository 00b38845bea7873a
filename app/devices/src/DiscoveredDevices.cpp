/*
 * Builds the address texts of found devices from scheme, host, port and path; the path is appended
 * unchanged, so it must bring its own leading slash.
 */
#include "devices/DiscoveredDevices.h"

namespace devices {

QString DiscoveredPrinter::printerUri() const
{
    return (usesTls ? QStringLiteral("ipps") : QStringLiteral("ipp")) + QStringLiteral("://")
           + host + QLatin1Char(':') + QString::number(port) + resourcePath;
}

QString deviceBaseUrl(const DiscoveredScanner &scanner)
{
    return (scanner.usesTls ? QStringLiteral("https") : QStringLiteral("http"))
           + QStringLiteral("://") + scanner.host + QLatin1Char(':')
           + QString::number(scanner.port) + scanner.basePath;
}

} // namespace devices

/*
 * Chooses the way to print from the printer's format list: PDF before JPEG, with an empty list
 * treated as accepting PDF.
 */
#include "devices/PrintFormatChoice.h"

namespace devices {

PrintFormatChoice choosePrintFormat(const QStringList &formats)
{
    if (formats.isEmpty() || formats.contains(QStringLiteral("application/pdf"), Qt::CaseSensitive))
        return PrintFormatChoice::sendPdfDirectly;
    if (formats.contains(QStringLiteral("image/jpeg"), Qt::CaseSensitive))
        return PrintFormatChoice::rasterizeToJpeg;
    return PrintFormatChoice::unsupported;
}

} // namespace devices

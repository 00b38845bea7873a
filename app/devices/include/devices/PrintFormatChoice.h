#pragma once

#include <QStringList>

namespace devices {

// How a PDF reaches a printer: as it is, as one JPEG per page, or not at all.
enum class PrintFormatChoice { sendPdfDirectly, rasterizeToJpeg, unsupported };

// Nothing listed means "try the PDF"; membership is exact and case-sensitive.
PrintFormatChoice choosePrintFormat(const QStringList &formats);

} // namespace devices

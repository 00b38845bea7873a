#pragma once

#include "devices/IppClient.h"
#include "devices/PrintFormatChoice.h"
#include "devices/PrintJobEvent.h"

#include <QByteArray>
#include <QCoro/QCoroAsyncGenerator>
#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace devices {

// The printer's "document-format-supported" in its own order without repeats; nothing when
// the printer does not say or cannot be asked (the failure is logged, never thrown).
QCoro::Task<std::optional<QStringList>> readSupportedFormats(IppClient client);

// The OCR-size JPEG of every page (four times the page size in points, quality 90), through
// the PDF rasteriser plug-in; pages that render to nothing are left out.
QCoro::Task<std::vector<QByteArray>> renderPagesForPrinting(QByteArray pdf);

// Prints a PDF: asks for the accepted formats, then sends the PDF in one Print-Job, or renders
// the pages and sends them one by one into a Create-Job, or fails with an explanation. A
// printer that does not answer gets two more attempts after the retry waits; a refusal is
// final. Every failure arrives as one Failed event; nothing is thrown past the stream.
//
// Cancel by destroying the generator between events: the job goes no further.
QCoro::AsyncGenerator<PrintJobEvent> submitPrintJob(IppClient client, QByteArray pdf,
                                                    QString documentName);

} // namespace devices

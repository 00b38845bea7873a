#pragma once

// A receipt file becomes page images: a PDF one per page (rendered by the rasteriser plug-in),
// an image file one page of its own bytes. Callers choose by MIME type: "application/pdf" goes
// to renderPdfPagesForOcr, everything else to pageImagesFromImageBytes.

#include "intake/photos/ReceiptPageImage.h"

#include <workspace/DriveGateway.h>

#include <state/Providers.h>

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <functional>
#include <optional>

namespace intake {

// The render sizes: OCR images at four times the page size in points, display images at 1.5.
inline constexpr double kPdfOcrScale = 4.0;
inline constexpr double kPdfDisplayScale = 1.5;
inline constexpr int kPdfOcrJpegQuality = 90;
inline constexpr int kPdfDisplayJpegQuality = 85;
// The rasteriser refuses larger renders.
inline constexpr qint64 kPdfMaxRenderPixels = 100'000'000;

// The pixel size of a page render at scale, shrunk in proportion to the largest size within
// the rasteriser's limit (a 72-dpi photo PDF at four times is often beyond it). Empty for a
// page without size.
QSize pdfRenderSize(QSizeF pagePoints, double scale);

// Every page rendered: onPage(n) (1-based) is called before page n is opened; a page that
// renders nothing is left out. None when no page rendered (also for a PDF without pages).
// A file the rasteriser cannot open, and render errors, are thrown; pages and the document
// are closed in every case.
QCoro::Task<std::optional<ReceiptPageImages>>
renderPdfPagesForOcr(QByteArray pdfBytes, std::function<void(int)> onPage = {});

// Page 1 rendered once for display (JPEG 85 at 1.5 times); both byte fields hold it. None
// without pages or when it renders nothing.
QCoro::Task<std::optional<ReceiptPageImage>> renderPdfFirstPageForDisplay(QByteArray pdfBytes);

// One page of the file's own bytes (not re-encoded) with its upright size, when the bytes
// decode; none otherwise. Decodes on the calling thread: the UI thread uses the Task form.
std::optional<ReceiptPageImages> pageImagesFromImageBytes(const QByteArray &bytes);
QCoro::Task<std::optional<ReceiptPageImages>> pageImagesFromImageBytesAsync(QByteArray bytes);

// A receipt file's preview: its own bytes when they are an image, else its first PDF page
// rendered for display; none for bytes that are neither. Download and render errors are thrown.
QCoro::Task<std::optional<QByteArray>> receiptPreviewImageBytes(workspace::DriveGateway &drive,
                                                                QString fileId);

// The same per Drive file id, over the app's Drive gateway (the demo one in demo mode).
extern const state::Family<state::FutureProvider<std::optional<QByteArray>>, QString>
    receiptPreviewImageBytesProvider;

} // namespace intake

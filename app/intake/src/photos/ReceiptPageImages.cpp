/*
 * Turns a receipt, PDF or image, into page images with their sizes, and into bytes for a preview.
 * PDF pages are rendered to JPEG within a pixel limit, and the document is closed after rendering
 * whether or not that failed. Image files are decoded only to prove them readable and to learn
 * their size; their bytes pass through unchanged. The preview tries the download as an image first
 * and then as a PDF.
 */
#include "intake/photos/ReceiptPageImages.h"

#include "intake/photos/ImageDecoding.h"

#include <shell/platform/PdfRaster.h>
#include <viewhost/MethodChannel.h>
#include <workspace/WorkspaceProviders.h>

#include <QBuffer>
#include <QCoro/QCoroFuture>
#include <QImageReader>
#include <QtConcurrent>

#include <cmath>
#include <exception>

namespace intake {

using shell::PdfRaster;
using shell::RasterFormat;

QSize pdfRenderSize(QSizeF pagePoints, double scale)
{
    // Written as a negated test so that a NaN side is turned down too, which a plain comparison
    // with zero would let pass.
    if (!(pagePoints.width() > 0) || !(pagePoints.height() > 0))
        return {};
    double w = pagePoints.width() * scale;
    double h = pagePoints.height() * scale;
    if (w * h > double(kPdfMaxRenderPixels)) {
        // The area changes with the square of the sides, hence the root: a page at four times the
        // limit has both sides halved.
        const double shrink = std::sqrt(double(kPdfMaxRenderPixels) / (w * h));
        w *= shrink;
        h *= shrink;
    }
    // A very narrow page still gets at least one pixel each way.
    QSize size(std::max(1, int(std::lround(w))), std::max(1, int(std::lround(h))));
    // Rounding up may step over the limit by a row or a column.
    while (qint64(size.width()) * size.height() > kPdfMaxRenderPixels) {
        // Taking from the longer side changes the proportions least.
        if (size.width() >= size.height())
            size.rwidth() -= 1;
        else
            size.rheight() -= 1;
    }
    return size;
}

namespace {

// The size of an encoded render, read from its header; empty when there is no image.
QSize renderedSize(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    return size.isValid() ? size : QSize();
}

// A page without a usable size gives an empty array, which callers treat as no image.
QCoro::Task<QByteArray> renderJpeg(int handle, int page, QSizeF points, double scale, int quality)
{
    const QSize size = pdfRenderSize(points, scale);
    if (size.isEmpty())
        co_return QByteArray();
    co_return co_await PdfRaster::renderPageAtSize(handle, page, size, RasterFormat::Jpeg, quality);
}

} // namespace

QCoro::Task<std::optional<ReceiptPageImages>> renderPdfPagesForOcr(QByteArray pdfBytes,
                                                                   std::function<void(int)> onPage)
{
    const shell::PdfDocumentInfo document = co_await PdfRaster::open(std::move(pdfBytes));
    ReceiptPageImages pages;
    // The exception is stored because co_await is not allowed inside a catch block, and the
    // document has to be closed before the error goes on.
    std::exception_ptr failure;
    try {
        for (int i = 0; i < document.pageCount(); ++i) {
            // Counts from 1 and is called before the render, so pages that are then skipped are
            // reported as well.
            if (onPage)
                onPage(i + 1);
            const QSizeF points = document.pageSizes[std::size_t(i)];
            const QByteArray ocr =
                co_await renderJpeg(document.handle, i, points, kPdfOcrScale, kPdfOcrJpegQuality);
            // Measured from the encoded image and not taken from the requested size, so the
            // numbers describe the bytes they are stored with.
            const QSize ocrSize = renderedSize(ocr);
            // A page without an image is left out, so a position in the result need not match the
            // page number in the document.
            if (ocrSize.isEmpty())
                continue;
            QByteArray display = co_await renderJpeg(document.handle, i, points, kPdfDisplayScale,
                                                     kPdfDisplayJpegQuality);
            // A failed display render does not lose the page; the picture made for OCR stands in
            // for it.
            if (display.isEmpty())
                display = ocr;
            // The width and height are those of the OCR image; the display image is rendered at
            // its own scale.
            pages.append({ocr, ocrSize.width(), ocrSize.height(), display});
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // Pages are not held open between renders by this facade; the document is closed here.
    co_await PdfRaster::close(document.handle);
    if (failure)
        std::rethrow_exception(failure);
    if (pages.isEmpty())
        co_return std::nullopt;
    co_return pages;
}

// Renders only page one, at display scale, and uses the same bytes for both roles. A document
// without pages gives nullopt, while a render error is thrown on once the document is closed.
QCoro::Task<std::optional<ReceiptPageImage>> renderPdfFirstPageForDisplay(QByteArray pdfBytes)
{
    const shell::PdfDocumentInfo document = co_await PdfRaster::open(std::move(pdfBytes));
    std::optional<ReceiptPageImage> page;
    std::exception_ptr failure;
    try {
        if (document.pageCount() > 0) {
            const QByteArray bytes = co_await renderJpeg(document.handle, 0, document.pageSizes[0],
                                                         kPdfDisplayScale, kPdfDisplayJpegQuality);
            const QSize size = renderedSize(bytes);
            if (!size.isEmpty())
                page = ReceiptPageImage{bytes, size.width(), size.height(), bytes};
        }
    } catch (...) {
        failure = std::current_exception();
    }
    co_await PdfRaster::close(document.handle);
    if (failure)
        std::rethrow_exception(failure);
    co_return page;
}

// Gives a single page. The size is that of the decoded picture, with any scaling left out, while
// both byte fields hold the original file.
std::optional<ReceiptPageImages> pageImagesFromImageBytes(const QByteArray &bytes)
{
    const std::optional<QImage> decoded = decodeImageBytes(bytes);
    if (!decoded)
        return std::nullopt;
    return ReceiptPageImages{{bytes, decoded->width(), decoded->height(), bytes}};
}

QCoro::Task<std::optional<ReceiptPageImages>> pageImagesFromImageBytesAsync(QByteArray bytes)
{
    QFuture<std::optional<ReceiptPageImages>> work =
        QtConcurrent::run([bytes]() { return pageImagesFromImageBytes(bytes); });
    co_return co_await work;
}

QCoro::Task<std::optional<QByteArray>> receiptPreviewImageBytes(workspace::DriveGateway &drive,
                                                                QString fileId)
{
    const QByteArray bytes = co_await drive.downloadFile(std::move(fileId));
    // The decoded result serves only as a test that the file is an image; the preview is the
    // downloaded file itself.
    if (co_await pageImagesFromImageBytesAsync(bytes))
        co_return bytes;
    std::optional<ReceiptPageImage> first;
    try {
        first = co_await renderPdfFirstPageForDisplay(bytes);
    } catch (const viewhost::PlatformException &e) {
        // Neither an image nor a PDF: no preview. Other render failures are the caller's.
        if (e.code() == QLatin1String("invalid-pdf"))
            co_return std::nullopt;
        throw;
    }
    if (!first)
        co_return std::nullopt;
    // For this page the OCR and display bytes are the same, so either would do.
    co_return first->ocrImageBytes;
}

const state::Family<state::FutureProvider<std::optional<QByteArray>>, QString>
    receiptPreviewImageBytesProvider(
        [](state::Ref ref, QString fileId) -> QCoro::Task<std::optional<QByteArray>> {
            // Held in the coroutine so that the gateway lives until the download ends, since the
            // function below takes it only by reference.
            std::shared_ptr<workspace::DriveGateway> drive =
                ref.watch(workspace::driveGatewayProvider);
            co_return co_await receiptPreviewImageBytes(*drive, std::move(fileId));
        },
        QStringLiteral("receiptPreviewImageBytes"), state::Lifetime::whileWatched);

} // namespace intake

#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <vector>

namespace shell {

enum class RasterFormat { Png, Jpeg };

// An open PDF inside the rasteriser plug-in.
struct PdfDocumentInfo
{
    int handle = 0;
    std::vector<QSizeF> pageSizes; // in points
    int pageCount() const { return int(pageSizes.size()); }
};

// PDF pages to images, through the rasteriser plug-in (rendering runs off the UI thread).
// A file that is not a PDF fails with viewhost::PlatformException.
//
// Channel "brindlecourt/pdf_raster":
//   open {bytes} or {path} -> {handle, pages: [{width, height}]}
//   render {handle, page (0-based), scale, format: "png"|"jpeg", quality} -> bytes
//   render {handle, page, width, height, format, quality} -> bytes (that many pixels)
//   close {handle}
// A render that gives no image answers null (empty bytes here); callers leave the page out.
class PdfRaster
{
public:
    static QCoro::Task<PdfDocumentInfo> open(QByteArray pdf);
    static QCoro::Task<PdfDocumentInfo> openFile(QString path);
    // scale 1.0 renders one pixel per point (72 dpi).
    static QCoro::Task<QByteArray> renderPage(int handle, int page, double scale,
                                              RasterFormat format, int quality = 90);
    // Renders to exactly size pixels (4 x 200 by 4 x 500 for an OCR image of a 200 x 500 page).
    static QCoro::Task<QByteArray> renderPageAtSize(int handle, int page, QSize size,
                                                    RasterFormat format, int quality = 90);
    static QCoro::Task<void> close(int handle);

    // Opens, renders every page and closes again.
    static QCoro::Task<std::vector<QByteArray>> renderAllPages(QByteArray pdf, double scale,
                                                               RasterFormat format, int quality);
};

} // namespace shell

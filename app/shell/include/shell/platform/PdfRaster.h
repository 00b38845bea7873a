#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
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
//   close {handle}
class PdfRaster
{
public:
    static QCoro::Task<PdfDocumentInfo> open(QByteArray pdf);
    static QCoro::Task<PdfDocumentInfo> openFile(QString path);
    // scale 1.0 renders one pixel per point (72 dpi).
    static QCoro::Task<QByteArray> renderPage(int handle, int page, double scale,
                                              RasterFormat format, int quality = 90);
    static QCoro::Task<void> close(int handle);

    // Opens, renders every page and closes again.
    static QCoro::Task<std::vector<QByteArray>> renderAllPages(QByteArray pdf, double scale,
                                                               RasterFormat format, int quality);
};

} // namespace shell

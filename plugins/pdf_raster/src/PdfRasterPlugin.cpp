#include "pdf_raster/PdfRasterPlugin.h"

#include <QBuffer>
#include <QCoro/QCoroFuture>
#include <QFileInfo>
#include <QImage>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <poppler-qt6.h>

#include <cmath>
#include <map>
#include <memory>
#include <mutex>

namespace {

// A render larger than this (in pixels) is refused rather than left to exhaust memory; an A4
// page at 4x is about 8 million.
constexpr double kMaxRenderPixels = 100.0 * 1000 * 1000;

viewhost::PlatformException invalidArgument(const QString &message)
{
    return viewhost::PlatformException(QStringLiteral("invalid-argument"), message);
}

// One open PDF. Poppler does not render one document from two threads at once, so renders of
// a document take its lock; different documents render in parallel.
struct OpenDocument
{
    std::mutex mutex;
    std::unique_ptr<Poppler::Document> document;
    std::vector<QSizeF> pageSizes;
};

// The documents open on the channel, by handle. Lives as long as the registrar.
class Documents : public QObject
{
public:
    int add(std::shared_ptr<OpenDocument> document)
    {
        const int handle = m_next++;
        m_open.emplace(handle, std::move(document));
        return handle;
    }
    std::shared_ptr<OpenDocument> find(int handle) const
    {
        auto it = m_open.find(handle);
        return it == m_open.end() ? nullptr : it->second;
    }
    void remove(int handle) { m_open.erase(handle); }

private:
    std::map<int, std::shared_ptr<OpenDocument>> m_open;
    int m_next = 1;
};

struct Loaded
{
    std::shared_ptr<OpenDocument> document;
    QString errorCode;
    QString errorMessage;
};

// Parses the PDF (on a worker thread) and reads its page sizes in points.
Loaded load(QByteArray bytes, QString path)
{
    Loaded result;
    std::unique_ptr<Poppler::Document> document =
        path.isEmpty() ? Poppler::Document::loadFromData(bytes) : Poppler::Document::load(path);
    if (!document) {
        result.errorCode = QStringLiteral("invalid-pdf");
        result.errorMessage = QStringLiteral("The file is not a readable PDF.");
        return result;
    }
    if (document->isLocked()) {
        result.errorCode = QStringLiteral("locked-pdf");
        result.errorMessage = QStringLiteral("The PDF is protected by a password.");
        return result;
    }
    document->setRenderHint(Poppler::Document::Antialiasing);
    document->setRenderHint(Poppler::Document::TextAntialiasing);
    auto open = std::make_shared<OpenDocument>();
    for (int i = 0; i < document->numPages(); ++i) {
        std::unique_ptr<Poppler::Page> page = document->page(i);
        open->pageSizes.push_back(page ? page->pageSizeF() : QSizeF());
    }
    open->document = std::move(document);
    result.document = std::move(open);
    return result;
}

struct RenderRequest
{
    int page = 0;
    double scale = 1.0; // used when size is empty
    QSize size;
    QByteArray format; // "PNG" or "JPEG"
    int quality = 90;
};

// Renders and encodes one page on a worker thread. Empty bytes: the page gave no image.
QByteArray render(std::shared_ptr<OpenDocument> open, RenderRequest request)
{
    std::lock_guard lock(open->mutex);
    std::unique_ptr<Poppler::Page> page = open->document->page(request.page);
    const QSizeF points = open->pageSizes[std::size_t(request.page)];
    if (!page || points.isEmpty())
        return {};
    double xres = 72.0 * request.scale;
    double yres = xres;
    if (request.size.isValid()) {
        xres = 72.0 * request.size.width() / points.width();
        yres = 72.0 * request.size.height() / points.height();
    }
    QImage image = page->renderToImage(xres, yres);
    if (image.isNull())
        return {};
    // Poppler rounds the page box its own way; a size asked for is the size given.
    if (request.size.isValid() && image.size() != request.size)
        image = image.scaled(request.size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (request.format == "JPEG")
        image = image.convertToFormat(QImage::Format_RGB888);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, request.format.constData(), request.quality))
        return {};
    return bytes;
}

QVariantMap describe(int handle, const OpenDocument &open)
{
    QVariantList pages;
    for (const QSizeF &size : open.pageSizes) {
        QVariantMap page;
        page.insert(QStringLiteral("width"), size.width());
        page.insert(QStringLiteral("height"), size.height());
        pages.append(page);
    }
    QVariantMap reply;
    reply.insert(QStringLiteral("handle"), handle);
    reply.insert(QStringLiteral("pages"), pages);
    return reply;
}

QCoro::Task<QVariant> openDocument(QPointer<Documents> documents, viewhost::MethodCall call)
{
    const QVariant bytes = call.argument(QStringLiteral("bytes"));
    const QVariant path = call.argument(QStringLiteral("path"));
    if (bytes.typeId() != QMetaType::QByteArray && path.typeId() != QMetaType::QString)
        throw invalidArgument(QStringLiteral("open needs the PDF's bytes or a path."));
    QString file;
    if (bytes.typeId() != QMetaType::QByteArray) {
        file = path.toString();
        if (!QFileInfo(file).isFile())
            throw viewhost::PlatformException(QStringLiteral("not-found"),
                                              QStringLiteral("There is no file at that path."));
    }
    const Loaded loaded = co_await QtConcurrent::run(load, bytes.toByteArray(), file);
    if (!loaded.document)
        throw viewhost::PlatformException(loaded.errorCode, loaded.errorMessage);
    if (!documents)
        throw viewhost::PlatformException(QStringLiteral("closed"),
                                          QStringLiteral("The rasteriser has shut down."));
    const int handle = documents->add(loaded.document);
    co_return describe(handle, *loaded.document);
}

QCoro::Task<QVariant> renderPage(QPointer<Documents> documents, viewhost::MethodCall call)
{
    const std::shared_ptr<OpenDocument> open =
        documents ? documents->find(call.argument(QStringLiteral("handle")).toInt()) : nullptr;
    if (!open)
        throw viewhost::PlatformException(QStringLiteral("unknown-document"),
                                          QStringLiteral("No open PDF has that handle."));
    RenderRequest request;
    bool ok = false;
    request.page = call.argument(QStringLiteral("page")).toInt(&ok);
    if (!ok || request.page < 0 || request.page >= int(open->pageSizes.size()))
        throw viewhost::PlatformException(QStringLiteral("invalid-page"),
                                          QStringLiteral("The PDF has no such page."));
    const QSizeF points = open->pageSizes[std::size_t(request.page)];
    const QVariant width = call.argument(QStringLiteral("width"));
    const QVariant height = call.argument(QStringLiteral("height"));
    double pixels = 0;
    if (width.isValid() || height.isValid()) {
        request.size = QSize(width.toInt(), height.toInt());
        if (request.size.isEmpty())
            throw invalidArgument(QStringLiteral("A render size must be positive."));
        pixels = double(request.size.width()) * request.size.height();
    } else {
        const QVariant scale = call.argument(QStringLiteral("scale"));
        request.scale = scale.isValid() ? scale.toDouble() : 1.0;
        if (!(request.scale > 0) || !std::isfinite(request.scale))
            throw invalidArgument(QStringLiteral("A render scale must be positive."));
        pixels = points.width() * request.scale * points.height() * request.scale;
    }
    if (pixels > kMaxRenderPixels)
        throw invalidArgument(QStringLiteral("The render is too large."));

    const QString format = call.argument(QStringLiteral("format")).toString();
    if (format.isEmpty() || format == QLatin1String("png"))
        request.format = "PNG";
    else if (format == QLatin1String("jpeg") || format == QLatin1String("jpg"))
        request.format = "JPEG";
    else
        throw invalidArgument(QStringLiteral("The image format must be png or jpeg."));
    const QVariant quality = call.argument(QStringLiteral("quality"));
    request.quality = quality.isValid() ? std::clamp(quality.toInt(), 0, 100) : 90;

    const QByteArray bytes = co_await QtConcurrent::run(render, open, request);
    // No image is answered as nothing, so callers can leave the page out.
    co_return bytes.isEmpty() ? QVariant() : QVariant(bytes);
}

QCoro::Task<QVariant> handle(QPointer<Documents> documents, viewhost::MethodCall call)
{
    if (call.method == QLatin1String("open"))
        co_return co_await openDocument(documents, std::move(call));
    if (call.method == QLatin1String("render"))
        co_return co_await renderPage(documents, std::move(call));
    if (call.method == QLatin1String("close")) {
        // A render still running keeps its document until it ends.
        if (documents)
            documents->remove(call.argument(QStringLiteral("handle")).toInt());
        co_return QVariant();
    }
    throw viewhost::NotImplemented();
}

} // namespace

void PdfRasterPluginRegisterWithRegistrar(viewhost::PluginRegistrar *registrar)
{
    if (!registrar)
        return;
    auto *documents = new Documents;
    registrar->adopt(documents);
    viewhost::MethodChannel channel(QString::fromLatin1(kPdfRasterChannel), registrar->messenger());
    channel.setMethodCallHandler([documents = QPointer<Documents>(documents)](
                                     viewhost::MethodCall call) {
        return handle(documents, std::move(call));
    });
}

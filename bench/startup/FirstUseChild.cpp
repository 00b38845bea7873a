// One first use in a fresh process, for firstuse_bench: the Qt application and a shown
// 1200x800 window (as the program has them by then), then one feature used once, timed, and the
// milliseconds printed. With --preload the feature's libraries are loaded before the clock
// starts, as they were when the program linked them at start. The PDF page is rasterised after
// five idle seconds, as a user's first one comes (the program loads its libraries in the
// background three seconds after start).
//   firstuse_child camera [--preload]           open the camera window (as this machine has it)
//   firstuse_child heic <file> [--preload]      decode one HEIC photo at full size
//   firstuse_child pdf <file> [--preload]       open a PDF and rasterise its first page (4x)
//   firstuse_child cache <folder> [--preload]   open the document cache, write and read one entry
//   firstuse_child jpeg <file> [--preload]      write one scanned page (decoded first) as a JPEG
#include <cloudkit/firestore/DocumentCache.h>
#include <devices/PageStitching.h>
#include <host/PluginRegistration.h>
#include <intake/photos/CameraCapture.h>
#include <intake/photos/ImageDecoding.h>
#include <shell/platform/PdfRaster.h>
#include <testsupport/RunTask.h>
#include <viewhost/Engine.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonObject>
#include <QTimer>
#include <QWidget>

#include <dlfcn.h>

#include <cstdio>
#include <map>
#include <memory>

namespace {

// The libraries each feature loads on first use, in the program's library folder.
const std::map<QString, QStringList> kFeatureLibraries = {
    {QStringLiteral("camera"), {QStringLiteral("libbrindle_camera.so")}},
    {QStringLiteral("heic"), {QStringLiteral("libbrindle_heif.so")}},
    {QStringLiteral("pdf"), {QStringLiteral("libpdf_raster_plugin.so")}},
    {QStringLiteral("cache"), {QStringLiteral("libbrindle_leveldb.so")}},
    {QStringLiteral("jpeg"), {QStringLiteral("libbrindle_jpeg.so")}},
};

// Hands out registrars on one messenger, as the engine does.
class Registry : public viewhost::PluginRegistry
{
public:
    viewhost::PluginRegistrar *registrarForPlugin(const QString &name) override
    {
        auto &slot = registrars[name];
        if (!slot)
            slot = std::make_unique<viewhost::PluginRegistrar>(name, &messenger, nullptr);
        return slot.get();
    }
    viewhost::BinaryMessenger messenger;
    std::map<QString, std::unique_ptr<viewhost::PluginRegistrar>> registrars;
};

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QCoro::Task<bool> rasteriseFirstPage(QByteArray pdf)
{
    const shell::PdfDocumentInfo info = co_await shell::PdfRaster::open(std::move(pdf));
    if (info.pageCount() < 1)
        co_return false;
    const QSizeF points = info.pageSizes.front();
    const QSize pixels(int(points.width() * 4), int(points.height() * 4));
    const QByteArray page = co_await shell::PdfRaster::renderPageAtSize(
        info.handle, 0, pixels, shell::RasterFormat::Jpeg, 90);
    co_await shell::PdfRaster::close(info.handle);
    co_return !page.isEmpty();
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty() || !kFeatureLibraries.count(args.first()))
        return 2;
    const QString feature = args.first();
    const QString input = args.value(1);

    QWidget window;
    window.resize(1200, 800);
    window.show();
    QCoreApplication::processEvents();

    Registry registry;
    viewhost::ScopedDefaultMessenger scope(&registry.messenger);
    host::RegisterAllPlugins(&registry);
    if (feature == QStringLiteral("pdf")) {
        // The program loads the PDF rasteriser's libraries in the background a few seconds
        // after start: a user's first receipt PDF comes later than that, so the use is timed
        // after an idle wait past that load, with or without the preload.
        QEventLoop idle;
        QTimer::singleShot(host::kPdfRasterBackgroundLoad + std::chrono::seconds(2), &idle,
                           &QEventLoop::quit);
        idle.exec();
    }
    const QByteArray bytes =
        input.isEmpty() || feature == QStringLiteral("cache") ? QByteArray() : readFile(input);
    // The page to write is decoded before the clock, as the stitching has it by then.
    const QImage page = feature == QStringLiteral("jpeg") ? devices::decodeScannedPage(bytes, 256)
                                                          : QImage();

    if (args.contains(QStringLiteral("--preload"))) {
        // The program's library folder: build/bin, beside this program's folder's parent.
        const QDir bin(QCoreApplication::applicationDirPath() + QStringLiteral("/../../bin"));
        for (const QString &name : kFeatureLibraries.at(feature)) {
            const QByteArray path = bin.absoluteFilePath(name).toLocal8Bit();
            if (QFile::exists(bin.absoluteFilePath(name)))
                dlopen(path.constData(), RTLD_LAZY | RTLD_LOCAL);
        }
    }

    QElapsedTimer clock;
    clock.start();
    bool ok = false;
    if (feature == QStringLiteral("camera")) {
        auto *dialog = new intake::CameraCaptureDialog(&window);
        dialog->show();
        QCoreApplication::processEvents();
        ok = dialog->isVisible();
        delete dialog;
    } else if (feature == QStringLiteral("heic")) {
        const std::optional<QImage> image = intake::decodeImageBytes(bytes);
        ok = image && !image->isNull();
    } else if (feature == QStringLiteral("cache")) {
        cloudkit::firestore::DocumentCache cache(input);
        QJsonObject fields;
        fields.insert(QStringLiteral("name"), QStringLiteral("Workspace"));
        cache.put(QStringLiteral("workspaces/w1"), {true, fields});
        const auto read = cache.get(QStringLiteral("workspaces/w1"));
        ok = read && read->exists;
    } else if (feature == QStringLiteral("jpeg")) {
        ok = !page.isNull() && !devices::encodeJpeg444(page, 92).isEmpty();
    } else {
        ok = testsupport::runTask(rasteriseFirstPage(bytes));
    }
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    if (!ok)
        return 1;
    std::printf("first-use ms=%.3f\n", ms);
    return 0;
}

// The typed facades over the plug-ins' channels.
#include "shell/platform/AppLinks.h"
#include "shell/platform/Channels.h"
#include "shell/platform/CloudProject.h"
#include "shell/platform/FilePicker.h"
#include "shell/platform/PdfRaster.h"
#include "shell/platform/Printing.h"
#include "shell/platform/SecureStorage.h"
#include "shell/platform/UrlLauncher.h"

#include <viewhost/MethodChannel.h>

#include <QUrl>

namespace shell {

namespace {
// GCC 12 miscompiles braced initialisers inside co_await expressions, so the argument maps are
// always built before the await.
QCoro::Task<QVariant> call(const char *channel, QString method, QVariant args = {})
{
    // The channel object is held in this coroutine's frame, so it lives until the reply has come.
    // A method without arguments, such as getInitialLink, sends the default invalid QVariant.
    viewhost::MethodChannel ch(QString::fromLatin1(channel));
    co_return co_await ch.invokeMethod(std::move(method), std::move(args));
}

// Groups keep the order given; no groups make an empty list, which pickFiles() and
// chooseSaveLocation() still send.
QVariantList groupsToVariant(const std::vector<FileTypeGroup> &groups)
{
    QVariantList list;
    for (const FileTypeGroup &g : groups)
        list.append(QVariantMap{{QStringLiteral("label"), g.label},
                                {QStringLiteral("extensions"), g.extensions}});
    return list;
}

// Turns an invalid or null reply into nullopt, so that callers can test for absence; toString()
// alone would make it an empty string.
std::optional<QString> optionalString(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return v.toString();
}

// Missing fields do not fail here: a reply without a handle gives 0, and one without pages gives
// no sizes. The sizes keep the order of the reply.
PdfDocumentInfo documentInfo(const QVariant &reply)
{
    const QVariantMap map = reply.toMap();
    PdfDocumentInfo info;
    info.handle = map.value(QStringLiteral("handle")).toInt();
    for (const QVariant &page : map.value(QStringLiteral("pages")).toList()) {
        const QVariantMap p = page.toMap();
        info.pageSizes.emplace_back(p.value(QStringLiteral("width")).toDouble(),
                                    p.value(QStringLiteral("height")).toDouble());
    }
    return info;
}
} // namespace

QCoro::Task<std::optional<QString>> SecureStorage::read(QString key)
{
    QVariantMap args;
    args.insert(QStringLiteral("key"), key);
    const QVariant v = co_await call(platform::channels::kKeychain, QStringLiteral("read"), args);
    co_return optionalString(v);
}

QCoro::Task<void> SecureStorage::write(QString key, QString value)
{
    QVariantMap args;
    args.insert(QStringLiteral("key"), key);
    args.insert(QStringLiteral("value"), value);
    // The value of the reply is dropped, so a failure can reach the caller only as an exception
    // from the call.
    co_await call(platform::channels::kKeychain, QStringLiteral("write"), args);
}

QCoro::Task<void> SecureStorage::remove(QString key)
{
    QVariantMap args;
    args.insert(QStringLiteral("key"), key);
    co_await call(platform::channels::kKeychain, QStringLiteral("delete"), args);
}

QCoro::Task<bool> SecureStorage::contains(QString key)
{
    QVariantMap args;
    args.insert(QStringLiteral("key"), key);
    const QVariant v =
        co_await call(platform::channels::kKeychain, QStringLiteral("containsKey"), args);
    // An invalid reply reads as false, the same as a key that is not there.
    co_return v.toBool();
}

QCoro::Task<bool> UrlLauncher::launch(QUrl url)
{
    QVariantMap args;
    // FullyEncoded keeps the text a valid URL on its way over the channel: a space goes out as
    // %20.
    args.insert(QStringLiteral("url"), url.toString(QUrl::FullyEncoded));
    const QVariant v = co_await call(platform::channels::kUrlLauncher, QStringLiteral("launch"), args);
    co_return v.toBool();
}

QCoro::Task<bool> UrlLauncher::canLaunch(QUrl url)
{
    QVariantMap args;
    args.insert(QStringLiteral("url"), url.toString(QUrl::FullyEncoded));
    const QVariant v =
        co_await call(platform::channels::kUrlLauncher, QStringLiteral("canLaunch"), args);
    co_return v.toBool();
}

QCoro::Task<std::optional<QString>> AppLinks::initialLink()
{
    const QVariant v = co_await call(platform::channels::kAppLinks, QStringLiteral("getInitialLink"));
    co_return optionalString(v);
}

// Cuts the start link down to its path and query; scheme, host and fragment are dropped. Path
// /join with query code=7 gives /join?code=7, and a link with a host alone gives "/". No link
// stays nullopt, so it differs from a link to the root.
QCoro::Task<std::optional<QString>> AppLinks::initialLocation()
{
    const std::optional<QString> link = co_await initialLink();
    if (!link)
        co_return std::nullopt;
    const QUrl url(*link);
    QString path = url.path();
    if (path.isEmpty())
        path = QStringLiteral("/");
    // query() comes without its question mark, so it is put back here.
    if (url.hasQuery())
        path += QLatin1Char('?') + url.query();
    co_return path;
}

QCoro::Task<std::optional<QStringList>>
FilePicker::pickFiles(QString dialogTitle, std::vector<FileTypeGroup> groups, bool allowMultiple)
{
    QVariantMap args;
    args.insert(QStringLiteral("dialogTitle"), dialogTitle);
    args.insert(QStringLiteral("allowMultiple"), allowMultiple);
    args.insert(QStringLiteral("groups"), groupsToVariant(groups));
    const QVariant v = co_await call(platform::channels::kFilePicker, QStringLiteral("pickFiles"), args);
    // Checked before the conversion because toStringList() would turn a null reply into an empty
    // list, and the caller could not tell the two apart.
    if (!v.isValid() || v.isNull())
        co_return std::nullopt;
    co_return v.toStringList();
}

QCoro::Task<std::optional<QString>> FilePicker::pickFolder(QString dialogTitle)
{
    QVariantMap args;
    args.insert(QStringLiteral("dialogTitle"), dialogTitle);
    const QVariant v =
        co_await call(platform::channels::kFilePicker, QStringLiteral("getDirectoryPath"), args);
    co_return optionalString(v);
}

// No file content is passed along, so writing to the returned location is left to the caller.
QCoro::Task<std::optional<QString>>
FilePicker::chooseSaveLocation(QString dialogTitle, QString fileName, std::vector<FileTypeGroup> groups)
{
    QVariantMap args;
    args.insert(QStringLiteral("dialogTitle"), dialogTitle);
    args.insert(QStringLiteral("fileName"), fileName);
    args.insert(QStringLiteral("groups"), groupsToVariant(groups));
    const QVariant v = co_await call(platform::channels::kFilePicker, QStringLiteral("saveFile"), args);
    co_return optionalString(v);
}

// Sends the whole document as bytes, where openFile() sends a path to the same "open" method.
// Either way the caller has to pass the handle in the result to close() when done with it.
QCoro::Task<PdfDocumentInfo> PdfRaster::open(QByteArray pdf)
{
    QVariantMap args;
    args.insert(QStringLiteral("bytes"), pdf);
    const QVariant v = co_await call(platform::channels::kPdfRaster, QStringLiteral("open"), args);
    co_return documentInfo(v);
}

QCoro::Task<PdfDocumentInfo> PdfRaster::openFile(QString path)
{
    QVariantMap args;
    args.insert(QStringLiteral("path"), path);
    const QVariant v = co_await call(platform::channels::kPdfRaster, QStringLiteral("open"), args);
    co_return documentInfo(v);
}

// Needs a handle from open() or openFile() that has not been closed. It shares the "render" method
// with renderPageAtSize(): this one sends a scale, the other a width and height, and the keys
// present tell the two requests apart.
QCoro::Task<QByteArray> PdfRaster::renderPage(int handle, int page, double scale, RasterFormat format,
                                              int quality)
{
    QVariantMap args;
    args.insert(QStringLiteral("handle"), handle);
    args.insert(QStringLiteral("page"), page);
    args.insert(QStringLiteral("scale"), scale);
    // A format other than Png goes out as jpeg; quality is sent with both.
    args.insert(QStringLiteral("format"),
                format == RasterFormat::Png ? QStringLiteral("png") : QStringLiteral("jpeg"));
    args.insert(QStringLiteral("quality"), quality);
    const QVariant v = co_await call(platform::channels::kPdfRaster, QStringLiteral("render"), args);
    // A reply without bytes comes back as an empty array, not as an exception.
    co_return v.toByteArray();
}

QCoro::Task<QByteArray> PdfRaster::renderPageAtSize(int handle, int page, QSize size,
                                                    RasterFormat format, int quality)
{
    QVariantMap args;
    args.insert(QStringLiteral("handle"), handle);
    args.insert(QStringLiteral("page"), page);
    args.insert(QStringLiteral("width"), size.width());
    args.insert(QStringLiteral("height"), size.height());
    args.insert(QStringLiteral("format"),
                format == RasterFormat::Png ? QStringLiteral("png") : QStringLiteral("jpeg"));
    args.insert(QStringLiteral("quality"), quality);
    const QVariant v = co_await call(platform::channels::kPdfRaster, QStringLiteral("render"), args);
    co_return v.toByteArray();
}

QCoro::Task<void> PdfRaster::close(int handle)
{
    QVariantMap args;
    args.insert(QStringLiteral("handle"), handle);
    co_await call(platform::channels::kPdfRaster, QStringLiteral("close"), args);
}

// Opens, renders and closes in one call, so the caller never holds a handle. Pages come back in
// order from index 0, each requested after the one before it has answered. One failed page fails
// the whole call and the pages already rendered are dropped; a document without pages gives an
// empty vector.
QCoro::Task<std::vector<QByteArray>> PdfRaster::renderAllPages(QByteArray pdf, double scale,
                                                               RasterFormat format, int quality)
{
    // Stands outside the try because a failed open leaves no handle to close.
    const PdfDocumentInfo info = co_await open(std::move(pdf));
    std::vector<QByteArray> pages;
    std::exception_ptr failure;
    try {
        for (int i = 0; i < info.pageCount(); ++i)
            pages.push_back(co_await renderPage(info.handle, i, scale, format, quality));
    } catch (...) {
        // co_await is not allowed inside a catch handler, so the exception is kept here and thrown
        // again after close(). A failure at index 2 of 5 thus skips the last two pages but still
        // sends the close.
        failure = std::current_exception();
    }
    co_await close(info.handle);
    if (failure)
        std::rethrow_exception(failure);
    co_return pages;
}

QCoro::Task<bool> Printing::printPdf(QByteArray pdf, QString jobName)
{
    QVariantMap args;
    args.insert(QStringLiteral("bytes"), pdf);
    args.insert(QStringLiteral("jobName"), jobName);
    const QVariant v = co_await call(platform::channels::kPrinting, QStringLiteral("printPdf"), args);
    // An invalid reply reads as false.
    co_return v.toBool();
}

QCoro::Task<void> CloudProject::initializeDefaultApp(CloudProjectOptions options)
{
    QVariantMap map;
    map.insert(QStringLiteral("apiKey"), options.apiKey);
    map.insert(QStringLiteral("appId"), options.appId);
    map.insert(QStringLiteral("messagingSenderId"), options.messagingSenderId);
    map.insert(QStringLiteral("projectId"), options.projectId);
    map.insert(QStringLiteral("authDomain"), options.authDomain);
    map.insert(QStringLiteral("storageBucket"), options.storageBucket);
    QVariantMap args;
    // Firebase itself uses this name for the app that is meant when none is named. The options
    // travel in a nested map beside it, and all six are sent even when empty.
    args.insert(QStringLiteral("name"), QStringLiteral("[DEFAULT]"));
    args.insert(QStringLiteral("options"), map);
    co_await call(platform::channels::kFirebaseCore, QStringLiteral("initializeApp"), args);
}

} // namespace shell

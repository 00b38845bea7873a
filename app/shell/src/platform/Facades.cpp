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
viewhost::MethodChannel channel(const char *name)
{
    return viewhost::MethodChannel(QString::fromLatin1(name));
}

QVariantList groupsToVariant(const std::vector<FileTypeGroup> &groups)
{
    QVariantList list;
    for (const FileTypeGroup &g : groups)
        list.append(QVariantMap{{QStringLiteral("label"), g.label},
                                {QStringLiteral("extensions"), g.extensions}});
    return list;
}

std::optional<QString> optionalString(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return v.toString();
}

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
    const QVariant v = co_await channel(platform::channels::kKeychain)
                           .invokeMethod(QStringLiteral("read"), QVariantMap{{QStringLiteral("key"), key}});
    co_return optionalString(v);
}

QCoro::Task<void> SecureStorage::write(QString key, QString value)
{
    co_await channel(platform::channels::kKeychain)
        .invokeMethod(QStringLiteral("write"),
                      QVariantMap{{QStringLiteral("key"), key}, {QStringLiteral("value"), value}});
}

QCoro::Task<void> SecureStorage::remove(QString key)
{
    co_await channel(platform::channels::kKeychain)
        .invokeMethod(QStringLiteral("delete"), QVariantMap{{QStringLiteral("key"), key}});
}

QCoro::Task<bool> SecureStorage::contains(QString key)
{
    const QVariant v = co_await channel(platform::channels::kKeychain)
                           .invokeMethod(QStringLiteral("containsKey"),
                                         QVariantMap{{QStringLiteral("key"), key}});
    co_return v.toBool();
}

QCoro::Task<bool> UrlLauncher::launch(QUrl url)
{
    const QVariant v = co_await channel(platform::channels::kUrlLauncher)
                           .invokeMethod(QStringLiteral("launch"),
                                         QVariantMap{{QStringLiteral("url"), url.toString(QUrl::FullyEncoded)}});
    co_return v.toBool();
}

QCoro::Task<bool> UrlLauncher::canLaunch(QUrl url)
{
    const QVariant v = co_await channel(platform::channels::kUrlLauncher)
                           .invokeMethod(QStringLiteral("canLaunch"),
                                         QVariantMap{{QStringLiteral("url"), url.toString(QUrl::FullyEncoded)}});
    co_return v.toBool();
}

QCoro::Task<std::optional<QString>> AppLinks::initialLink()
{
    const QVariant v =
        co_await channel(platform::channels::kAppLinks).invokeMethod(QStringLiteral("getInitialLink"));
    co_return optionalString(v);
}

QCoro::Task<std::optional<QString>> AppLinks::initialLocation()
{
    const std::optional<QString> link = co_await initialLink();
    if (!link)
        co_return std::nullopt;
    const QUrl url(*link);
    QString path = url.path();
    if (path.isEmpty())
        path = QStringLiteral("/");
    if (url.hasQuery())
        path += QLatin1Char('?') + url.query();
    co_return path;
}

QCoro::Task<std::optional<QStringList>>
FilePicker::pickFiles(QString dialogTitle, std::vector<FileTypeGroup> groups, bool allowMultiple)
{
    const QVariant v = co_await channel(platform::channels::kFilePicker)
                           .invokeMethod(QStringLiteral("pickFiles"),
                                         QVariantMap{{QStringLiteral("dialogTitle"), dialogTitle},
                                                     {QStringLiteral("allowMultiple"), allowMultiple},
                                                     {QStringLiteral("groups"), groupsToVariant(groups)}});
    if (!v.isValid() || v.isNull())
        co_return std::nullopt;
    co_return v.toStringList();
}

QCoro::Task<std::optional<QString>> FilePicker::pickFolder(QString dialogTitle)
{
    const QVariant v = co_await channel(platform::channels::kFilePicker)
                           .invokeMethod(QStringLiteral("getDirectoryPath"),
                                         QVariantMap{{QStringLiteral("dialogTitle"), dialogTitle}});
    co_return optionalString(v);
}

QCoro::Task<std::optional<QString>>
FilePicker::chooseSaveLocation(QString dialogTitle, QString fileName, std::vector<FileTypeGroup> groups)
{
    const QVariant v = co_await channel(platform::channels::kFilePicker)
                           .invokeMethod(QStringLiteral("saveFile"),
                                         QVariantMap{{QStringLiteral("dialogTitle"), dialogTitle},
                                                     {QStringLiteral("fileName"), fileName},
                                                     {QStringLiteral("groups"), groupsToVariant(groups)}});
    co_return optionalString(v);
}

QCoro::Task<PdfDocumentInfo> PdfRaster::open(QByteArray pdf)
{
    const QVariant v = co_await channel(platform::channels::kPdfRaster)
                           .invokeMethod(QStringLiteral("open"), QVariantMap{{QStringLiteral("bytes"), pdf}});
    co_return documentInfo(v);
}

QCoro::Task<PdfDocumentInfo> PdfRaster::openFile(QString path)
{
    const QVariant v = co_await channel(platform::channels::kPdfRaster)
                           .invokeMethod(QStringLiteral("open"), QVariantMap{{QStringLiteral("path"), path}});
    co_return documentInfo(v);
}

QCoro::Task<QByteArray> PdfRaster::renderPage(int handle, int page, double scale, RasterFormat format,
                                              int quality)
{
    const QVariant v =
        co_await channel(platform::channels::kPdfRaster)
            .invokeMethod(QStringLiteral("render"),
                          QVariantMap{{QStringLiteral("handle"), handle},
                                      {QStringLiteral("page"), page},
                                      {QStringLiteral("scale"), scale},
                                      {QStringLiteral("format"), format == RasterFormat::Png
                                                                     ? QStringLiteral("png")
                                                                     : QStringLiteral("jpeg")},
                                      {QStringLiteral("quality"), quality}});
    co_return v.toByteArray();
}

QCoro::Task<void> PdfRaster::close(int handle)
{
    co_await channel(platform::channels::kPdfRaster)
        .invokeMethod(QStringLiteral("close"), QVariantMap{{QStringLiteral("handle"), handle}});
}

QCoro::Task<std::vector<QByteArray>> PdfRaster::renderAllPages(QByteArray pdf, double scale,
                                                               RasterFormat format, int quality)
{
    const PdfDocumentInfo info = co_await open(std::move(pdf));
    std::vector<QByteArray> pages;
    std::exception_ptr failure;
    try {
        for (int i = 0; i < info.pageCount(); ++i)
            pages.push_back(co_await renderPage(info.handle, i, scale, format, quality));
    } catch (...) {
        failure = std::current_exception();
    }
    co_await close(info.handle);
    if (failure)
        std::rethrow_exception(failure);
    co_return pages;
}

QCoro::Task<bool> Printing::printPdf(QByteArray pdf, QString jobName)
{
    const QVariant v = co_await channel(platform::channels::kPrinting)
                           .invokeMethod(QStringLiteral("printPdf"),
                                         QVariantMap{{QStringLiteral("bytes"), pdf},
                                                     {QStringLiteral("jobName"), jobName}});
    co_return v.toBool();
}

QCoro::Task<void> CloudProject::initializeDefaultApp(CloudProjectOptions options)
{
    const QVariantMap map{{QStringLiteral("apiKey"), options.apiKey},
                          {QStringLiteral("appId"), options.appId},
                          {QStringLiteral("messagingSenderId"), options.messagingSenderId},
                          {QStringLiteral("projectId"), options.projectId},
                          {QStringLiteral("authDomain"), options.authDomain},
                          {QStringLiteral("storageBucket"), options.storageBucket}};
    co_await channel(platform::channels::kFirebaseCore)
        .invokeMethod(QStringLiteral("initializeApp"),
                      QVariantMap{{QStringLiteral("name"), QStringLiteral("[DEFAULT]")},
                                  {QStringLiteral("options"), map}});
}

} // namespace shell

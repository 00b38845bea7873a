#include "shell/FileSaver.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <unistd.h>

namespace shell {

namespace {

QString cleanName(const QString &fileName)
{
    const QString name = sanitizeFileName(fileName);
    return name.isEmpty() ? FileSaver::defaultFileName() : name;
}

QString candidate(const QString &folder, const QString &name, int n)
{
    if (n < 2)
        return folder + QLatin1Char('/') + name;
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot < 0 ? name : name.left(dot);
    const QString extension = dot < 0 ? QString() : name.mid(dot);
    return folder + QLatin1Char('/') + stem + QStringLiteral(" (%1)").arg(n) + extension;
}

// Creates the file exclusively at the first free name, so two saves running at once can never
// replace each other's file, and writes and flushes the bytes.
QString writeUnique(const QString &folder, const QString &fileName, const QByteArray &bytes)
{
    const QString name = cleanName(fileName);
    for (int n = 1;; ++n) {
        const QString path = candidate(folder, name, n);
        QFile file(path);
        if (file.exists())
            continue;
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (file.exists())
                continue; // taken between the check and the open
            throw std::runtime_error(
                QStringLiteral("Could not create %1: %2").arg(path, file.errorString()).toStdString());
        }
        // On the disk before the caller tells the user the file is saved, not just handed to
        // the system's cache.
        const bool written = file.write(bytes) == bytes.size() && file.flush();
        const bool synced = written && ::fsync(file.handle()) == 0;
        if (!synced) {
            const QString error =
                written ? QString::fromLocal8Bit(std::strerror(errno)) : file.errorString();
            file.close();
            file.remove();
            throw std::runtime_error(
                QStringLiteral("Could not write %1: %2").arg(path, error).toStdString());
        }
        file.close();
        return path;
    }
}

} // namespace

QString sanitizeFileName(const QString &text)
{
    QString result = text;
    for (QChar &c : result) {
        switch (c.unicode()) {
        case '<': case '>': case ':': case '"': case '/': case '\\': case '|': case '?': case '*':
            c = QLatin1Char('_');
            break;
        default:
            break;
        }
    }
    int end = int(result.size());
    while (end > 0 && (result.at(end - 1) == QLatin1Char(' ') || result.at(end - 1) == QLatin1Char('.')))
        --end;
    result.truncate(end);
    return result;
}

QString FileSaver::downloadsFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QDir().mkpath(folder);
    return folder;
}

QString FileSaver::saveBytesToDownloads(const QByteArray &bytes, const QString &fileName,
                                        const QString &, const QString &)
{
    return writeUnique(downloadsFolder(), fileName, bytes);
}

QString FileSaver::writeBytesToDownloads(const QByteArray &bytes, const QString &fileName,
                                         const QString &subFolder)
{
    QString folder = downloadsFolder();
    const QString sub = sanitizeFileName(subFolder);
    if (!sub.isEmpty()) {
        folder += QLatin1Char('/') + sub;
        if (!QDir().mkpath(folder))
            throw std::runtime_error(
                QStringLiteral("Could not create the folder %1").arg(folder).toStdString());
    }
    return writeUnique(folder, fileName, bytes);
}

QString FileSaver::uniqueDownloadFile(const QString &folder, const QString &fileName)
{
    const QString name = cleanName(fileName);
    for (int n = 1;; ++n) {
        const QString path = candidate(folder, name, n);
        if (!QFileInfo::exists(path))
            return path;
    }
}

bool FileSaver::shareLinkByEmail(const QString &link, const QString &)
{
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(link);
    return false;
}

} // namespace shell

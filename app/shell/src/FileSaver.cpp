#include "shell/FileSaver.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <unistd.h>

namespace shell {

namespace {

// What the file systems the program writes to allow in one name.
constexpr qsizetype kMaxNameBytes = 255;

qsizetype utf8Size(QStringView text)
{
    qsizetype bytes = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80)
            bytes += 1;
        else if (c < 0x800)
            bytes += 2;
        else if (QChar::isHighSurrogate(c) && i + 1 < text.size() &&
                 QChar::isLowSurrogate(text[i + 1].unicode())) {
            bytes += 4;
            ++i;
        } else
            bytes += 3;
    }
    return bytes;
}

// The longest start of the text that takes at most maxBytes in UTF-8, never splitting a
// surrogate pair.
QString utf8Prefix(const QString &text, qsizetype maxBytes)
{
    qsizetype bytes = 0;
    qsizetype end = 0;
    while (end < text.size()) {
        const bool pair = text.at(end).isHighSurrogate() && end + 1 < text.size() &&
                          text.at(end + 1).isLowSurrogate();
        const qsizetype width = pair ? 2 : 1;
        const qsizetype size = utf8Size(QStringView(text).mid(end, width));
        if (bytes + size > maxBytes)
            break;
        bytes += size;
        end += width;
    }
    return text.left(end);
}

// stem + suffix + extension within the byte limit: the stem is cut, and the extension kept
// unless it alone leaves no room for a stem.
QString fitName(const QString &stem, const QString &suffix, const QString &extension)
{
    const qsizetype fixed = utf8Size(suffix) + utf8Size(extension);
    if (fixed >= kMaxNameBytes)
        return utf8Prefix(stem + extension, kMaxNameBytes - utf8Size(suffix)) + suffix;
    return utf8Prefix(stem, kMaxNameBytes - fixed) + suffix + extension;
}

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
    return folder + QLatin1Char('/') + fitName(stem, QStringLiteral(" (%1)").arg(n), extension);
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
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '<': case '>': case ':': case '"': case '/': case '\\': case '|': case '?': case '*':
            result += QLatin1Char('_');
            break;
        default:
            // Control characters (line breaks, escapes, C1 codes) have no place in a name a
            // user reads back in a file manager or a terminal.
            if (c.category() != QChar::Other_Control)
                result += c;
            break;
        }
    }
    // A leading dot would hide the file.
    qsizetype start = 0;
    while (start < result.size() && result.at(start) == QLatin1Char('.'))
        ++start;
    result.remove(0, start);

    const auto trimEnd = [](QString &name) {
        qsizetype end = name.size();
        while (end > 0 && (name.at(end - 1) == QLatin1Char(' ') || name.at(end - 1) == QLatin1Char('.')))
            --end;
        name.truncate(end);
    };
    trimEnd(result);
    if (utf8Size(result) > kMaxNameBytes) {
        const qsizetype dot = result.lastIndexOf(QLatin1Char('.'));
        const QString stem = dot <= 0 ? result : result.left(dot);
        const QString extension = dot <= 0 ? QString() : result.mid(dot);
        result = fitName(stem, QString(), extension);
        trimEnd(result);
    }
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

namespace {

// Downloads/<subFolder>, created when missing; Downloads itself when the name cleans to nothing.
QString downloadsSubFolder(const QString &subFolder)
{
    QString folder = FileSaver::downloadsFolder();
    const QString sub = sanitizeFileName(subFolder);
    if (!sub.isEmpty()) {
        folder += QLatin1Char('/') + sub;
        if (!QDir().mkpath(folder))
            throw std::runtime_error(
                QStringLiteral("Could not create the folder %1").arg(folder).toStdString());
    }
    return folder;
}

} // namespace

QString FileSaver::writeBytesToDownloads(const QByteArray &bytes, const QString &fileName,
                                         const QString &subFolder)
{
    return writeUnique(downloadsSubFolder(subFolder), fileName, bytes);
}

DownloadFile::DownloadFile(QString fileName, const QString &subFolder)
    : m_folder(downloadsSubFolder(subFolder)), m_fileName(std::move(fileName))
{
}

DownloadFile::~DownloadFile() = default; // an uncommitted temporary file removes itself

bool DownloadFile::begin()
{
    if (m_file) {
        if (m_file->resize(0) && m_file->seek(0))
            return true;
        m_error = m_file->errorString();
        return false;
    }
    m_file = std::make_unique<QTemporaryFile>(m_folder + QStringLiteral("/.download-XXXXXX.part"));
    if (m_file->open())
        return true;
    m_error = QStringLiteral("Could not create a file in %1: %2").arg(m_folder, m_file->errorString());
    m_file.reset();
    return false;
}

bool DownloadFile::write(const char *data, qsizetype size)
{
    if (!m_file && !begin())
        return false;
    if (m_file->write(data, size) == size)
        return true;
    m_error = QStringLiteral("Could not write %1: %2").arg(m_fileName, m_file->errorString());
    return false;
}

QString DownloadFile::commit()
{
    if (!m_file && !begin())
        throw std::runtime_error(m_error.toStdString());
    // On the disk before the caller tells the user the file is saved.
    if (!m_file->flush() || ::fsync(m_file->handle()) != 0)
        throw std::runtime_error(QStringLiteral("Could not write %1: %2")
                                     .arg(m_fileName, QString::fromLocal8Bit(std::strerror(errno)))
                                     .toStdString());
    const QString name = cleanName(m_fileName);
    for (int n = 1;; ++n) {
        const QString path = candidate(m_folder, name, n);
        if (QFileInfo::exists(path))
            continue;
        // QTemporaryFile::rename never replaces an existing file.
        if (m_file->rename(path)) {
            m_file->setAutoRemove(false);
            m_file->close();
            m_file.reset();
            return path;
        }
        if (QFileInfo::exists(path))
            continue; // taken between the check and the rename
        throw std::runtime_error(
            QStringLiteral("Could not create %1: %2").arg(path, m_file->errorString()).toStdString());
    }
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

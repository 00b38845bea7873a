/*
 * Remembers the reference lists of each spreadsheet in one JSON file, as an object keyed by
 * spreadsheet id. Reading and writing both go through the file's path, which is found on first use
 * and then kept, and both block the calling thread. Their failures are absorbed: a read gives no
 * entry and a write leaves things as they are.
 */
#include "shell/caches/ReferenceListsCache.h"

#include "shell/DocumentsFolder.h"
#include "shell/caches/CacheFiles.h"

#include <safejson/SafeJson.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <stdexcept>

namespace shell {

namespace {

// The file's object; an empty, unreadable or non-object content gives none.
std::optional<QJsonObject> objectIn(const QByteArray &bytes)
{
    // A newly created cache file is empty, which is normal and simply means there are no entries
    // yet.
    if (bytes.trimmed().isEmpty())
        return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument document = safejson::parseDocument(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

std::optional<QJsonObject> readObject(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return objectIn(file.readAll());
}

} // namespace

ReferenceListsCache::ReferenceListsCache() : ReferenceListsCache(&documentsFolderPath) {}

ReferenceListsCache::ReferenceListsCache(std::function<std::optional<QString>()> documentsFolder)
    : m_documentsFolder(std::move(documentsFolder))
{
}

QString ReferenceListsCache::file()
{
    // The path is kept only after every step has worked, so a call that failed for lack of a
    // folder tries again the next time.
    if (!m_file) {
        const std::optional<QString> folder =
            m_documentsFolder ? m_documentsFolder() : std::nullopt;
        if (!folder)
            throw DocumentsFolderUnavailable();
        const QString path = *folder + QLatin1Char('/') + QLatin1String(kFileName);
        if (!QFile::exists(path)) {
            QFile created(path);
            // NewOnly refuses to open a file that already exists, so one created since the check
            // above is not truncated. That case is no error, hence the second look.
            if (!created.open(QIODevice::WriteOnly | QIODevice::NewOnly) && !QFile::exists(path))
                throw std::runtime_error(
                    QStringLiteral("Cannot create %1").arg(path).toStdString());
        }
        m_file = path;
    }
    return *m_file;
}

std::optional<ReferenceLists> ReferenceListsCache::entryIn(const QByteArray &fileBytes,
                                                          const QString &spreadsheetId)
{
    const std::optional<QJsonObject> object = objectIn(fileBytes);
    if (!object)
        return std::nullopt;
    // An unknown id gives an undefined value, which the conversion turns into no entry.
    return ReferenceLists::fromJson(object->value(spreadsheetId));
}

std::optional<ReferenceLists> ReferenceListsCache::readEntry(const QString &spreadsheetId)
{
    try {
        const std::optional<QJsonObject> object = readObject(file());
        if (!object)
            return std::nullopt;
        return ReferenceLists::fromJson(object->value(spreadsheetId));
    } catch (...) {
        return std::nullopt;
    }
}

void ReferenceListsCache::writeEntry(const QString &spreadsheetId, const ReferenceLists &lists)
{
    try {
        const QString path = file();
        // The whole file is rewritten, so the other spreadsheets' entries must be read first and
        // carried over. Content that does not parse is replaced by an object with just this entry.
        QJsonObject object = readObject(path).value_or(QJsonObject());
        object.insert(spreadsheetId, lists.toJson());
        writeFileAtomically(path, QJsonDocument(object).toJson(QJsonDocument::Compact));
    } catch (...) {
        // A cache that cannot be written only costs the next start a spreadsheet read.
    }
}

} // namespace shell

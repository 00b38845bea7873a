#include "cloudkit/firestore/DocumentCache.h"

#include "LevelDbModule.h"

#include <safejson/SafeJson.h>
#include <viewhost/OnDemand.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>

#include <cstdio>

namespace cloudkit::firestore {

namespace {
QByteArray keyOf(const QString &path)
{
    return "doc/" + path.toUtf8();
}

const LevelDbFunctions *levelDb()
{
    static const LevelDbFunctions *const functions = [] {
        auto *entry = viewhost::resolveOnDemandAs<LevelDbFunctionsEntry>(kLevelDbLibrary,
                                                                         kLevelDbFunctionsSymbol);
        return entry ? entry() : nullptr;
    }();
    return functions;
}
} // namespace

DocumentCache::DocumentCache(const QString &directory)
{
    if (directory.isEmpty() || !QDir().mkpath(directory)) {
        std::fprintf(stderr, "cloud_firestore: no cache folder; reads need the server\n");
        return;
    }
    const LevelDbFunctions *functions = levelDb();
    if (!functions) {
        std::fprintf(stderr, "cloud_firestore: no cache library; reads need the server\n");
        return;
    }
    char *error = nullptr;
    void *db = functions->open(QFile::encodeName(QDir(directory).absolutePath()).constData(), &error);
    if (!db) {
        std::fprintf(stderr, "cloud_firestore: cache not opened (%s); reads need the server\n",
                     error ? error : "unknown error");
        functions->release(error);
        return;
    }
    m_functions = functions;
    m_db = db;
}

DocumentCache::~DocumentCache()
{
    if (m_db)
        m_functions->close(m_db);
}

std::optional<CachedDocument> DocumentCache::get(const QString &path) const
{
    if (!m_db)
        return std::nullopt;
    const QByteArray key = keyOf(path);
    char *value = nullptr;
    std::size_t valueSize = 0;
    if (!m_functions->get(m_db, key.constData(), std::size_t(key.size()), &value, &valueSize))
        return std::nullopt;
    const QByteArray bytes(value, qsizetype(valueSize));
    m_functions->release(value);
    const QJsonDocument json = safejson::parseDocument(bytes);
    if (!json.isObject())
        return std::nullopt;
    CachedDocument document;
    document.exists = json.object().value(QStringLiteral("exists")).toBool();
    document.fields = json.object().value(QStringLiteral("fields")).toObject();
    return document;
}

void DocumentCache::put(const QString &path, const CachedDocument &document)
{
    if (!m_db)
        return;
    QJsonObject json;
    json.insert(QStringLiteral("exists"), document.exists);
    if (document.exists)
        json.insert(QStringLiteral("fields"), document.fields);
    const QByteArray bytes = QJsonDocument(json).toJson(QJsonDocument::Compact);
    // A lost cache entry only costs an offline read, so the write need not be synced.
    const QByteArray key = keyOf(path);
    m_functions->put(m_db, key.constData(), std::size_t(key.size()), bytes.constData(),
                     std::size_t(bytes.size()));
}

} // namespace cloudkit::firestore

#include "cloudkit/firestore/DocumentCache.h"

#include <leveldb/db.h>
#include <safejson/SafeJson.h>

#include <QDir>
#include <QJsonDocument>

#include <cstdio>

namespace cloudkit::firestore {

namespace {
std::string keyOf(const QString &path)
{
    return "doc/" + path.toStdString();
}
} // namespace

DocumentCache::DocumentCache(const QString &directory)
{
    if (directory.isEmpty() || !QDir().mkpath(directory)) {
        std::fprintf(stderr, "cloud_firestore: no cache folder; reads need the server\n");
        return;
    }
    leveldb::Options options;
    options.create_if_missing = true;
    leveldb::DB *db = nullptr;
    const leveldb::Status status =
        leveldb::DB::Open(options, QDir(directory).absolutePath().toStdString(), &db);
    if (!status.ok()) {
        std::fprintf(stderr, "cloud_firestore: cache not opened (%s); reads need the server\n",
                     status.ToString().c_str());
        return;
    }
    m_db.reset(db);
}

DocumentCache::~DocumentCache() = default;

std::optional<CachedDocument> DocumentCache::get(const QString &path) const
{
    if (!m_db)
        return std::nullopt;
    std::string value;
    if (!m_db->Get(leveldb::ReadOptions(), keyOf(path), &value).ok())
        return std::nullopt;
    const QJsonDocument json = safejson::parseDocument(QByteArray::fromStdString(value));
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
    m_db->Put(leveldb::WriteOptions(), keyOf(path), bytes.toStdString());
}

} // namespace cloudkit::firestore

#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace cloudkit::firestore {

struct LevelDbFunctions;

// The last known state of one document: its REST fields, or known to be missing.
struct CachedDocument
{
    bool exists = false;
    QJsonObject fields;
};

// The documents last read or written, kept on disk in a LevelDB database so that reads still
// answer while the server cannot be reached. One open database per folder (LevelDB locks it);
// when it cannot be opened the store works without a cache and says why once on standard error.
// LevelDB itself is loaded with the first cache (bin/libbrindle_leveldb.so).
class DocumentCache
{
public:
    explicit DocumentCache(const QString &directory);
    ~DocumentCache();
    DocumentCache(const DocumentCache &) = delete;
    DocumentCache &operator=(const DocumentCache &) = delete;

    bool isOpen() const { return m_db != nullptr; }

    std::optional<CachedDocument> get(const QString &path) const;
    void put(const QString &path, const CachedDocument &document);

private:
    const LevelDbFunctions *m_functions = nullptr;
    void *m_db = nullptr;
};

} // namespace cloudkit::firestore

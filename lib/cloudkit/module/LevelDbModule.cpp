// libbrindle_leveldb.so: LevelDB behind the document cache's table of functions.
#include "firestore/LevelDbModule.h"

#include <leveldb/db.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using cloudkit::firestore::LevelDbFunctions;

char *copyOf(const std::string &text)
{
    auto *copy = static_cast<char *>(std::malloc(text.size() + 1));
    if (copy) {
        std::memcpy(copy, text.data(), text.size());
        copy[text.size()] = '\0';
    }
    return copy;
}

void *openDb(const char *folder, char **error)
{
    leveldb::Options options;
    options.create_if_missing = true;
    leveldb::DB *db = nullptr;
    const leveldb::Status status = leveldb::DB::Open(options, folder, &db);
    if (!status.ok()) {
        *error = copyOf(status.ToString());
        return nullptr;
    }
    return db;
}

void closeDb(void *db)
{
    delete static_cast<leveldb::DB *>(db);
}

bool getValue(void *db, const char *key, std::size_t keySize, char **value, std::size_t *valueSize)
{
    std::string found;
    if (!static_cast<leveldb::DB *>(db)
             ->Get(leveldb::ReadOptions(), leveldb::Slice(key, keySize), &found)
             .ok())
        return false;
    *value = copyOf(found);
    *valueSize = found.size();
    return *value != nullptr;
}

bool putValue(void *db, const char *key, std::size_t keySize, const char *value,
              std::size_t valueSize)
{
    return static_cast<leveldb::DB *>(db)
        ->Put(leveldb::WriteOptions(), leveldb::Slice(key, keySize), leveldb::Slice(value, valueSize))
        .ok();
}

void release(void *memory)
{
    std::free(memory);
}

const LevelDbFunctions kFunctions{&openDb, &closeDb, &getValue, &putValue, &release};

} // namespace

extern "C" __attribute__((visibility("default"))) const LevelDbFunctions *brindle_leveldb_functions()
{
    return &kFunctions;
}

#pragma once

// What libbrindle_leveldb.so offers the document cache: one table of functions behind one C
// symbol, so that LevelDB and snappy are loaded when the first cache is opened, not at start.

#include <cstddef>

namespace cloudkit::firestore {

struct LevelDbFunctions
{
    // Opens (creating it when missing) the database in the folder; null on failure, with the
    // reason in *error (freed with release).
    void *(*open)(const char *folder, char **error);
    void (*close)(void *db);
    // The value of a key into *value (freed with release); false when there is none or the read
    // fails.
    bool (*get)(void *db, const char *key, std::size_t keySize, char **value, std::size_t *valueSize);
    // Writes one value, not synced.
    bool (*put)(void *db, const char *key, std::size_t keySize, const char *value, std::size_t valueSize);
    void (*release)(void *memory);
};

inline constexpr const char *kLevelDbLibrary = "libbrindle_leveldb.so";
inline constexpr const char *kLevelDbFunctionsSymbol = "brindle_leveldb_functions";
using LevelDbFunctionsEntry = const LevelDbFunctions *();

} // namespace cloudkit::firestore

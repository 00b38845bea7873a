#pragma once

#include "shell/caches/ReferenceLists.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include <state/Providers.h>

namespace shell {

// "reference_lists_cache.json" in the documents folder: one JSON object mapping a Reference
// Lists spreadsheet id to that spreadsheet's lists, so several workspaces (or accounts) share
// the file without mixing their lists. The file is small and is read and written whole on the
// UI thread, so two loads never interleave a read-modify-write; each write replaces the file
// atomically, so no reader (another instance of the program included) sees half of one.
class ReferenceListsCache
{
public:
    static constexpr const char *kFileName = "reference_lists_cache.json";

    ReferenceListsCache(); // over the user's documents folder
    explicit ReferenceListsCache(std::function<std::optional<QString>()> documentsFolder);

    // The cache file's path, made once per run and created (empty) when missing. Throws when
    // there is no documents folder.
    QString file();

    // The stored lists of the spreadsheet; none when the file is empty, damaged, not an object
    // or holds no usable entry for the id. Never throws.
    std::optional<ReferenceLists> readEntry(const QString &spreadsheetId);
    // The same reading rules on the file's bytes.
    static std::optional<ReferenceLists> entryIn(const QByteArray &fileBytes,
                                                 const QString &spreadsheetId);
    // Puts the lists under the id (replacing an older entry) and rewrites the file; content
    // that is not an object counts as empty. Errors are ignored.
    void writeEntry(const QString &spreadsheetId, const ReferenceLists &lists);

private:
    std::function<std::optional<QString>()> m_documentsFolder;
    std::optional<QString> m_file;
};

// The program's cache file, made on first use and kept for the run.
inline const state::Provider<std::shared_ptr<ReferenceListsCache>> referenceListsCacheProvider(
    [](state::Ref &) { return std::make_shared<ReferenceListsCache>(); },
    QStringLiteral("referenceListsCacheProvider"));

} // namespace shell

#pragma once

// The stored form of one receipt's OCR: per page its word boxes and line boxes as fractions of
// the page image, so the boxes fit whatever size the page is decoded at later. Field candidates
// are not stored; they are computed again on every load. Entries are shared between devices
// through the workspace's "OCR Cache" folder, so the JSON form is fixed.

#include "intake/ocr/OcrRecords.h"
#include "intake/photos/ReceiptPageImage.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>

namespace intake {

// A box as fractions of the page image's width (left, width) and height (top, height).
struct OcrCacheBoundingBox
{
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;

    // "OcrCacheBoundingBox(left: 0.25, top: …, width: …, height: …)"
    QString toString() const;
    bool operator==(const OcrCacheBoundingBox &other) const;
    std::size_t hash() const;
};

struct OcrCacheTextBlock
{
    QString text;
    OcrCacheBoundingBox boundingBox;

    QString toString() const;
    bool operator==(const OcrCacheTextBlock &other) const;
    std::size_t hash() const;
};

using OcrCachePageBlocks = QList<QList<OcrCacheTextBlock>>;

class OcrCacheEntry
{
public:
    // Every entry this program writes has this version; others are not used.
    static constexpr int kCurrentSchemaVersion = 2;

    OcrCacheEntry() = default;
    // microsecond is the part of the time below its millisecond (0..999): QDateTime keeps only
    // milliseconds and other devices write six fraction digits.
    OcrCacheEntry(int schemaVersion, OcrCachePageBlocks blocksByPage,
                  OcrCachePageBlocks linesByPage, QDateTime generatedAt, bool fromWeakEngine,
                  int generatedAtMicrosecond = 0);

    int schemaVersion() const { return m_schemaVersion; }
    const OcrCachePageBlocks &blocksByPage() const { return m_blocksByPage; }
    const OcrCachePageBlocks &linesByPage() const { return m_linesByPage; }
    const QDateTime &generatedAt() const { return m_generatedAt; }
    int generatedAtMicrosecond() const { return m_generatedAtMicrosecond; }
    // True when any page of the run needed the local OCR program.
    bool fromWeakEngine() const { return m_fromWeakEngine; }

    // Compact JSON, keys in the fixed order: schemaVersion, blocksByPage, linesByPage,
    // generatedAt, fromWeakEngine.
    nlohmann::ordered_json toJson() const;
    QByteArray toJsonBytes() const;
    // None when a required key is missing or a value has the wrong type. An absent or null
    // "schemaVersion" reads as 2, an absent or null "fromWeakEngine" as true.
    static std::optional<OcrCacheEntry> fromJson(const nlohmann::ordered_json &object);
    // UTF-8 JSON text as stored in a file; none for anything unreadable.
    static std::optional<OcrCacheEntry> fromJsonBytes(const QByteArray &bytes);

    // The entry of a finished run: page i's words and lines as fractions of pages[i]'s size
    // (a page left unread has no blocks), version 2, made now. Callers build one only when the
    // result has a candidate list per page image.
    static OcrCacheEntry fromDocumentResult(bool fromWeakEngine, const ReceiptPageImages &pages,
                                            const DocumentOcrResult &result);

    QString toString() const;
    bool operator==(const OcrCacheEntry &other) const;
    std::size_t hash() const;

private:
    int m_schemaVersion = kCurrentSchemaVersion;
    OcrCachePageBlocks m_blocksByPage;
    OcrCachePageBlocks m_linesByPage;
    QDateTime m_generatedAt;
    bool m_fromWeakEngine = true;
    int m_generatedAtMicrosecond = 0;
};

// Reads "2025-03-04T09:15:02.123456" and the other ISO-8601 forms other devices write (a "T"
// or a blank, any number of fraction digits, "Z" or an offset); the microseconds below the
// millisecond come back in *microsecond. An invalid time on anything else.
QDateTime parseIsoTimestamp(const QString &text, int *microsecond = nullptr);

// The entry's pages as page results in pixels of the given page images: words from the blocks,
// lines from the lines, full text the line texts joined with "\n". None unless the entry is of
// version 2 and has exactly one page of blocks and of lines per page image.
std::optional<QList<OcrPageResult>> cachedOcrPages(const OcrCacheEntry &entry,
                                                   const ReceiptPageImages &pages);

} // namespace intake

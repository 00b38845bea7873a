/*
 * Stores the OCR result of a document as page-relative boxes, converts it to and from JSON, and
 * rebuilds page results from it. fromDocumentResult() makes an entry and toJsonBytes() serialises
 * it; on the way back fromJsonBytes() and fromJson() check the structure, and cachedOcrPages()
 * decides whether the entry fits the given pages. Blocks and lines are parallel lists with one
 * element per page, so a page's position is its identity and must survive every step.
 */
#include "intake/ocr/OcrCacheEntry.h"

#include "intake/ocr/OcrGeometry.h"

#include <shell/Records.h>
#include <shell/TextForms.h>

#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace intake {

namespace records = shell::records;
using Json = nlohmann::ordered_json;

// ---- records ----

QString OcrCacheBoundingBox::toString() const
{
    return records::TextForm("OcrCacheBoundingBox")
        .field("left", left)
        .field("top", top)
        .field("width", width)
        .field("height", height)
        .str();
}

bool OcrCacheBoundingBox::operator==(const OcrCacheBoundingBox &o) const
{
    return records::fieldsEqual(left, o.left, top, o.top, width, o.width, height, o.height);
}

std::size_t OcrCacheBoundingBox::hash() const
{
    return records::HashBuilder("OcrCacheBoundingBox")
        .add(left)
        .add(top)
        .add(width)
        .add(height)
        .value();
}

QString OcrCacheTextBlock::toString() const
{
    return records::TextForm("OcrCacheTextBlock")
        .field("text", text)
        .field("boundingBox", boundingBox)
        .str();
}

bool OcrCacheTextBlock::operator==(const OcrCacheTextBlock &o) const
{
    return records::fieldsEqual(text, o.text, boundingBox, o.boundingBox);
}

std::size_t OcrCacheTextBlock::hash() const
{
    return records::HashBuilder("OcrCacheTextBlock").add(text).add(boundingBox).value();
}

// QDateTime stops at milliseconds, so the remaining microseconds, 0 to 999, are carried in a
// separate field and clamped to that range.
OcrCacheEntry::OcrCacheEntry(int schemaVersion, OcrCachePageBlocks blocksByPage,
                             OcrCachePageBlocks linesByPage, QDateTime generatedAt,
                             bool fromWeakEngine, int generatedAtMicrosecond)
    : m_schemaVersion(schemaVersion), m_blocksByPage(std::move(blocksByPage)),
      m_linesByPage(std::move(linesByPage)), m_generatedAt(std::move(generatedAt)),
      m_fromWeakEngine(fromWeakEngine),
      m_generatedAtMicrosecond(std::clamp(generatedAtMicrosecond, 0, 999))
{
}

QString OcrCacheEntry::toString() const
{
    const QString time =
        m_generatedAt.isValid()
            ? shell::textforms::dateTimeText(m_generatedAt, m_generatedAtMicrosecond)
            : QStringLiteral("null");
    return records::TextForm("OcrCacheEntry")
        .field("schemaVersion", m_schemaVersion)
        .field("blocksByPage", m_blocksByPage)
        .field("linesByPage", m_linesByPage)
        .field("generatedAt", time)
        .field("fromWeakEngine", m_fromWeakEngine)
        .str();
}

// The microsecond part is compared as well, since two entries can share the same QDateTime and
// still differ below the millisecond. hash() has to cover the same fields as this comparison.
bool OcrCacheEntry::operator==(const OcrCacheEntry &o) const
{
    return records::fieldsEqual(m_schemaVersion, o.m_schemaVersion, m_blocksByPage,
                                o.m_blocksByPage, m_linesByPage, o.m_linesByPage, m_generatedAt,
                                o.m_generatedAt, m_generatedAtMicrosecond,
                                o.m_generatedAtMicrosecond, m_fromWeakEngine, o.m_fromWeakEngine);
}

std::size_t OcrCacheEntry::hash() const
{
    records::HashBuilder builder("OcrCacheEntry");
    builder.add(m_schemaVersion);
    // Page by page: the shared hash helper does not reach into nested lists.
    for (const OcrCachePageBlocks *pages : {&m_blocksByPage, &m_linesByPage}) {
        // The counts mark the page boundaries. Without them, two pages with one block each would
        // feed the same values as one page holding both blocks.
        builder.add(pages->size());
        for (const QList<OcrCacheTextBlock> &page : *pages) {
            builder.add(page.size());
            for (const OcrCacheTextBlock &block : page)
                builder.add(block);
        }
    }
    return builder.add(m_generatedAt).add(m_generatedAtMicrosecond).add(m_fromWeakEngine).value();
}

// ---- JSON ----

namespace {

Json pagesToJson(const OcrCachePageBlocks &pages)
{
    Json out = Json::array();
    for (const QList<OcrCacheTextBlock> &page : pages) {
        // A page without blocks is still written, as an empty array, so later pages keep their
        // index.
        Json blocks = Json::array();
        for (const OcrCacheTextBlock &block : page) {
            Json box = Json::object();
            // Stored as reals (0.0, not 0) whatever the value, as every device writes them.
            box["left"] = double(block.boundingBox.left);
            box["top"] = double(block.boundingBox.top);
            box["width"] = double(block.boundingBox.width);
            box["height"] = double(block.boundingBox.height);
            Json object = Json::object();
            object["text"] = block.text.toStdString();
            object["boundingBox"] = std::move(box);
            blocks.push_back(std::move(object));
        }
        out.push_back(std::move(blocks));
    }
    return out;
}

// Thrown by the reading helpers below to abandon a parse from any depth; fromJson() catches it and
// returns nullopt.
struct Unreadable
{
};

// Returns a reference into the given object, so that object must outlive the result. A key that is
// present with a null value passes here and is refused by the callers' type checks.
const Json &required(const Json &object, const char *key)
{
    const auto it = object.find(key);
    if (it == object.end())
        throw Unreadable{};
    return *it;
}

double number(const Json &object, const char *key)
{
    const Json &value = required(object, key);
    if (!value.is_number())
        throw Unreadable{};
    return value.get<double>();
}

// All or nothing: one malformed page, block or coordinate rejects the whole entry, unlike
// parseCloudOcrBoxes(), which skips elements that are not objects.
OcrCachePageBlocks pagesFromJson(const Json &value)
{
    if (!value.is_array())
        throw Unreadable{};
    OcrCachePageBlocks pages;
    pages.reserve(qsizetype(value.size()));
    for (const Json &page : value) {
        if (!page.is_array())
            throw Unreadable{};
        QList<OcrCacheTextBlock> blocks;
        blocks.reserve(qsizetype(page.size()));
        for (const Json &block : page) {
            if (!block.is_object())
                throw Unreadable{};
            const Json &text = required(block, "text");
            const Json &box = required(block, "boundingBox");
            if (!text.is_string() || !box.is_object())
                throw Unreadable{};
            OcrCacheTextBlock read;
            read.text = QString::fromStdString(text.get<std::string>());
            read.boundingBox = {number(box, "left"), number(box, "top"), number(box, "width"),
                                number(box, "height")};
            blocks.append(std::move(read));
        }
        pages.append(std::move(blocks));
    }
    return pages;
}

// The integer part of a stored number, kept inside int.
int integerPart(const Json &value)
{
    // Expects a number. Values are limited to the int range and fractions are cut towards zero:
    // 3000000000 becomes 2147483647, 2.9 becomes 2 and -2.9 becomes -2.
    if (value.is_number_integer()) {
        // Unsigned values need their own branch: one above the signed 64-bit maximum would turn
        // negative if read as int64_t.
        if (value.is_number_unsigned())
            return int(std::min<std::uint64_t>(value.get<std::uint64_t>(),
                                               std::numeric_limits<int>::max()));
        return int(std::clamp<std::int64_t>(value.get<std::int64_t>(),
                                            std::numeric_limits<int>::min(),
                                            std::numeric_limits<int>::max()));
    }
    const double d = std::trunc(value.get<double>());
    // Clamping does not remove a NaN, and converting one to int is undefined behaviour, so
    // non-finite values are refused first.
    if (!std::isfinite(d))
        throw Unreadable{};
    return int(std::clamp(d, double(std::numeric_limits<int>::min()),
                          double(std::numeric_limits<int>::max())));
}

} // namespace

Json OcrCacheEntry::toJson() const
{
    Json out = Json::object();
    out["schemaVersion"] = m_schemaVersion;
    out["blocksByPage"] = pagesToJson(m_blocksByPage);
    out["linesByPage"] = pagesToJson(m_linesByPage);
    out["generatedAt"] =
        shell::textforms::isoTimestamp(m_generatedAt, m_generatedAtMicrosecond).toStdString();
    out["fromWeakEngine"] = m_fromWeakEngine;
    return out;
}

QByteArray OcrCacheEntry::toJsonBytes() const
{
    return QByteArray::fromStdString(toJson().dump());
}

// Returns nullopt for anything malformed. Both page lists and the timestamp are required, while
// schemaVersion and fromWeakEngine may be absent or null. An entry with a different version is
// still returned; cachedOcrPages() is where it gets turned down.
std::optional<OcrCacheEntry> OcrCacheEntry::fromJson(const Json &object)
{
    if (!object.is_object())
        return std::nullopt;
    try {
        // An entry without a version counts as the current one.
        int version = kCurrentSchemaVersion;
        if (const auto it = object.find("schemaVersion"); it != object.end() && !it->is_null()) {
            if (!it->is_number())
                return std::nullopt;
            version = integerPart(*it);
        }
        OcrCachePageBlocks blocks = pagesFromJson(required(object, "blocksByPage"));
        OcrCachePageBlocks lines = pagesFromJson(required(object, "linesByPage"));
        const Json &stamp = required(object, "generatedAt");
        if (!stamp.is_string())
            return std::nullopt;
        int microsecond = 0;
        QDateTime generatedAt =
            parseIsoTimestamp(QString::fromStdString(stamp.get<std::string>()), &microsecond);
        if (!generatedAt.isValid())
            return std::nullopt;
        // An entry that does not say which kind of engine produced it is treated as coming from
        // the weak one.
        bool weak = true;
        if (const auto it = object.find("fromWeakEngine"); it != object.end() && !it->is_null()) {
            if (!it->is_boolean())
                return std::nullopt;
            weak = it->get<bool>();
        }
        return OcrCacheEntry(version, std::move(blocks), std::move(lines), std::move(generatedAt),
                             weak, microsecond);
    } catch (const Unreadable &) {
        return std::nullopt;
    } catch (const nlohmann::json::exception &) {
        return std::nullopt;
    }
}

std::optional<OcrCacheEntry> OcrCacheEntry::fromJsonBytes(const QByteArray &bytes)
{
    // Malformed UTF-8 and bad JSON are both unreadable.
    const Json parsed = Json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr,
                                    /*allow_exceptions=*/false);
    // With exceptions off, the parser reports failure through a discarded value; empty input ends
    // here too.
    if (parsed.is_discarded())
        return std::nullopt;
    return fromJson(parsed);
}

// Reads a date with optional time, fraction and zone, and returns an invalid QDateTime for
// anything else. A missing time means midnight. The microsecond output may be null; otherwise it
// is zeroed first, so it is defined on failure as well.
QDateTime parseIsoTimestamp(const QString &text, int *microsecond)
{
    // Groups 1 to 3 are the date, 4 to 6 the time, 7 the fraction and 8 the zone. Each later part
    // of the time is nested in the one before, so minutes need hours and a fraction needs seconds.
    // The pattern checks digit counts only; ranges are checked below.
    static const QRegularExpression form(
        QStringLiteral("^([+-]?\\d{4,6})-(\\d{2})-(\\d{2})"
                       "(?:[T ](\\d{2})(?::?(\\d{2})(?::?(\\d{2})(?:[.,](\\d+))?)?)?)?"
                       " ?(Z|z|[+-]\\d{2}(?::?\\d{2})?)?$"));
    if (microsecond)
        *microsecond = 0;
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return {};
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!date.isValid())
        return {};
    const int hour = m.captured(4).toInt();
    const int minute = m.captured(5).toInt();
    const int second = m.captured(6).toInt();
    // Padded on the right because the digits are decimal places: "5" becomes 500000 microseconds,
    // not 5. Digits past the sixth are cut without rounding, so "1234567" gives 123456, which is
    // 123 ms here and 456 in the microsecond output.
    const QString fraction = (m.captured(7) + QStringLiteral("000000")).left(6);
    const int micros = fraction.toInt();
    // Checked by hand because QDateTime replaces an invalid time with midnight, which would let an
    // hour of 25 pass as a valid timestamp. A 24:00 or a leap second is refused too.
    if (hour > 23 || minute > 59 || second > 59)
        return {};
    const QTime time(hour, minute, second, micros / 1000);
    const QString zone = m.captured(8);
    QDateTime result;
    // Without a zone the time is taken as local time on this machine.
    if (zone.isEmpty()) {
        result = QDateTime(date, time);
    } else if (zone == QLatin1String("Z") || zone == QLatin1String("z")) {
        result = QDateTime(date, time, Qt::UTC);
    } else {
        const int sign = zone.startsWith(QLatin1Char('-')) ? -1 : 1;
        QString digits = zone.mid(1);
        digits.remove(QLatin1Char(':'));
        // "+05:30" leaves the digits 0530 and gives 5 * 60 + 30 = 330 minutes, so 10:00 becomes
        // 04:30 UTC. For "+05" the minutes part is empty and counts as 0.
        const int offsetMinutes = digits.left(2).toInt() * 60 + digits.mid(2).toInt();
        // Kept as the same instant in UTC, as a reader of a zoned time does.
        result = QDateTime(date, time, Qt::OffsetFromUTC, sign * offsetMinutes * 60).toUTC();
    }
    if (!result.isValid())
        return {};
    if (microsecond)
        *microsecond = micros % 1000;
    return result;
}

// ---- building and rebuilding ----

namespace {

// Converts pixel boxes to page-relative ones using the size of the page they were found on;
// boxesOf() goes the other way with the size of the page at hand when reading.
QList<OcrCacheTextBlock> blocksOf(const QList<OcrTextBox> &boxes, const ReceiptPageImage &page)
{
    QList<OcrCacheTextBlock> blocks;
    blocks.reserve(boxes.size());
    for (const OcrTextBox &box : boxes) {
        const OcrRect f = toPageFractions(box.rect, page.width, page.height);
        blocks.append({box.text, {f.left, f.top, f.width, f.height}});
    }
    return blocks;
}

QList<OcrTextBox> boxesOf(const QList<OcrCacheTextBlock> &blocks, const ReceiptPageImage &page)
{
    QList<OcrTextBox> boxes;
    boxes.reserve(blocks.size());
    for (const OcrCacheTextBlock &block : blocks) {
        const OcrCacheBoundingBox &b = block.boundingBox;
        boxes.append({block.text, fromPageFractions({b.left, b.top, b.width, b.height}, page.width,
                                                    page.height)});
    }
    return boxes;
}

} // namespace

// Only words and lines are stored. The page's full text is left out, and cachedOcrPages() builds
// it again from the lines.
OcrCacheEntry OcrCacheEntry::fromDocumentResult(bool fromWeakEngine, const ReceiptPageImages &pages,
                                                const DocumentOcrResult &result)
{
    OcrCachePageBlocks blocks;
    OcrCachePageBlocks lines;
    for (qsizetype i = 0; i < result.pageResults.size(); ++i) {
        const std::optional<OcrPageResult> &page = result.pageResults[i];
        const ReceiptPageImage image = i < pages.size() ? pages[i] : ReceiptPageImage{};
        // A page without a result still adds an empty list to both sides. Leaving it out would
        // shift the later pages and make the counts fail the check in cachedOcrPages().
        blocks.append(page ? blocksOf(page->words, image) : QList<OcrCacheTextBlock>{});
        lines.append(page ? blocksOf(page->lines, image) : QList<OcrCacheTextBlock>{});
    }
    const QDateTime now = QDateTime::currentDateTime();
    return OcrCacheEntry(kCurrentSchemaVersion, std::move(blocks), std::move(lines), now,
                         fromWeakEngine);
}

// Rebuilds page results for the given page images, or returns nullopt if the entry does not fit
// them. The weak-engine flag is not looked at here, so a caller that cares has to test it itself.
std::optional<QList<OcrPageResult>> cachedOcrPages(const OcrCacheEntry &entry,
                                                   const ReceiptPageImages &pages)
{
    // Both counts must equal the number of pages before the loop may index the two lists with the
    // same i.
    if (entry.schemaVersion() != OcrCacheEntry::kCurrentSchemaVersion ||
        entry.blocksByPage().size() != pages.size() || entry.linesByPage().size() != pages.size())
        return std::nullopt;
    QList<OcrPageResult> results;
    results.reserve(pages.size());
    for (qsizetype i = 0; i < pages.size(); ++i) {
        OcrPageResult page;
        QStringList texts;
        for (const OcrCacheTextBlock &line : entry.linesByPage()[i])
            texts.append(line.text);
        // The text is the stored lines joined by newlines, so it can differ in layout from the
        // full text the engine first returned; a page without lines gets an empty text.
        page.fullText = texts.join(QLatin1Char('\n'));
        page.words = boxesOf(entry.blocksByPage()[i], pages[i]);
        page.lines = boxesOf(entry.linesByPage()[i], pages[i]);
        results.append(std::move(page));
    }
    return results;
}

} // namespace intake

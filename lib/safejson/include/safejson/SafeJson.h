#pragma once

// Every reader of JSON that comes from outside the program (sheet cells, file properties, cache
// files, service replies) parses through these. Our own code walks parsed values recursively, so
// a crafted document nested a few ten thousand levels deep would overflow the stack; past
// kMaxJsonDepth a document counts as unreadable and its reader takes its usual fallback.
//
// Numbers in JSON are doubles or 64-bit integers of either sign; converting one to a narrower or
// signed type is undefined when it does not fit, so every conversion of a reply's number to an
// integer goes through integerOf, which says "no" instead.

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QString>

#include <cstdint>
#include <optional>
#include <string_view>

namespace safejson {

// Far deeper than anything the program writes (three levels at most) or a service answers.
inline constexpr int kMaxJsonDepth = 64;

// True when no array or object in the text nests deeper than maxDepth. Brackets inside strings
// do not count; the text need not be valid JSON (the parser judges that).
bool depthWithin(std::string_view text, int maxDepth = kMaxJsonDepth);

// The parsed value, or none when the text is malformed or nested too deep.
std::optional<nlohmann::json> parse(std::string_view text, int maxDepth = kMaxJsonDepth);
std::optional<nlohmann::ordered_json> parseOrdered(std::string_view text,
                                                   int maxDepth = kMaxJsonDepth);
std::optional<nlohmann::json> parse(const QString &text, int maxDepth = kMaxJsonDepth);

// QJsonDocument::fromJson with the same bound: a document nested too deep is a null document
// and, when asked, the error QJsonParseError::DeepNesting.
QJsonDocument parseDocument(const QByteArray &bytes, QJsonParseError *error = nullptr,
                            int maxDepth = kMaxJsonDepth);

// The whole number a double holds, truncated toward zero, when it lies inside [min, max];
// none for NaN, the infinities and anything outside.
std::optional<std::int64_t> integerOf(double value, std::int64_t min = INT64_MIN,
                                      std::int64_t max = INT64_MAX);
// The same for a JSON number of either library; none for a value that is not a number.
std::optional<std::int64_t> integerOf(const nlohmann::json &value, std::int64_t min = INT64_MIN,
                                      std::int64_t max = INT64_MAX);
std::optional<std::int64_t> integerOf(const nlohmann::ordered_json &value,
                                      std::int64_t min = INT64_MIN,
                                      std::int64_t max = INT64_MAX);
std::optional<std::int64_t> integerOf(const QJsonValue &value, std::int64_t min = INT64_MIN,
                                      std::int64_t max = INT64_MAX);

} // namespace safejson

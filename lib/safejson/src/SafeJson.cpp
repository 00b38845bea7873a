/*
 * Parses JSON text under a nesting limit and reads numbers from it as range-checked 64-bit
 * integers. The parse functions scan the raw text with depthWithin first and hand it to nlohmann
 * or Qt only when the limit holds. The integerOf overloads read stored integers exactly and send
 * floating-point ones through the double overload, which drops the fraction. A refusal is an empty
 * optional, or a null document on the Qt path.
 */
#include "safejson/SafeJson.h"

#include <cmath>

namespace safejson {

// Judges depth alone, in one pass that builds nothing, so unclosed or mismatched brackets can
// still give true. With maxDepth 1, [1] passes and [[1]] is refused at its second bracket.
bool depthWithin(std::string_view text, int maxDepth)
{
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
        case '"':
            inString = true;
            break;
        case '[':
        case '{':
            if (++depth > maxDepth)
                return false;
            break;
        case ']':
        case '}':
            // A stray closer makes the text malformed; the parser refuses it.
            if (depth > 0)
                --depth;
            break;
        default:
            break;
        }
    }
    return true;
}

namespace {
template <typename Json> std::optional<Json> parseBounded(std::string_view text, int maxDepth)
{
    if (!depthWithin(text, maxDepth))
        return std::nullopt;
    // With exceptions off, malformed text yields a discarded value, which becomes the empty
    // optional below.
    Json value = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded())
        return std::nullopt;
    return value;
}

template <typename Json>
std::optional<std::int64_t> integerOfJson(const Json &value, std::int64_t min, std::int64_t max)
{
    switch (value.type()) {
    case nlohmann::json::value_t::number_integer: {
        const std::int64_t v = value.template get<std::int64_t>();
        if (v < min || v > max)
            return std::nullopt;
        return v;
    }
    case nlohmann::json::value_t::number_unsigned: {
        const std::uint64_t v = value.template get<std::uint64_t>();
        // Must come before the signed casts: 2^63 would turn negative there and could pass the
        // range test.
        if (v > std::uint64_t(INT64_MAX))
            return std::nullopt;
        if (std::int64_t(v) < min || std::int64_t(v) > max)
            return std::nullopt;
        return std::int64_t(v);
    }
    case nlohmann::json::value_t::number_float:
        return integerOf(value.template get<double>(), min, max);
    default:
        return std::nullopt;
    }
}
} // namespace

std::optional<nlohmann::json> parse(std::string_view text, int maxDepth)
{
    return parseBounded<nlohmann::json>(text, maxDepth);
}

std::optional<nlohmann::ordered_json> parseOrdered(std::string_view text, int maxDepth)
{
    return parseBounded<nlohmann::ordered_json>(text, maxDepth);
}

std::optional<nlohmann::json> parse(const QString &text, int maxDepth)
{
    const std::string utf8 = text.toStdString();
    return parse(std::string_view(utf8), maxDepth);
}

QJsonDocument parseDocument(const QByteArray &bytes, QJsonParseError *error, int maxDepth)
{
    if (!depthWithin(std::string_view(bytes.constData(), size_t(bytes.size())), maxDepth)) {
        if (error) {
            // The offset stays 0 because the scan does not report where the limit was passed.
            error->error = QJsonParseError::DeepNesting;
            error->offset = 0;
        }
        return {};
    }
    return QJsonDocument::fromJson(bytes, error);
}

std::optional<std::int64_t> integerOf(double value, std::int64_t min, std::int64_t max)
{
    if (!std::isfinite(value))
        return std::nullopt;
    // Truncates towards zero before the range test, so -0.9 meets a min of 0 and 10.7 meets a max
    // of 10.
    const double whole = std::trunc(value);
    // 2^63 is exact as a double; every double below it (and at or above -2^63) converts.
    constexpr double kLimit = 9223372036854775808.0;
    if (whole >= kLimit || whole < -kLimit)
        return std::nullopt;
    // The cast is defined only because NaN, infinities and values outside 64 bits have already
    // returned.
    const auto v = static_cast<std::int64_t>(whole);
    if (v < min || v > max)
        return std::nullopt;
    return v;
}

std::optional<std::int64_t> integerOf(const nlohmann::json &value, std::int64_t min,
                                      std::int64_t max)
{
    return integerOfJson(value, min, max);
}

std::optional<std::int64_t> integerOf(const nlohmann::ordered_json &value, std::int64_t min,
                                      std::int64_t max)
{
    return integerOfJson(value, min, max);
}

std::optional<std::int64_t> integerOf(const QJsonValue &value, std::int64_t min,
                                      std::int64_t max)
{
    if (!value.isDouble())
        return std::nullopt;
    // Qt keeps whole numbers that fit as 64-bit integers and the rest as doubles.
    const QVariant variant = value.toVariant();
    // Read without passing through a double, which would round 9007199254740993 to
    // 9007199254740992.
    if (variant.typeId() == QMetaType::LongLong) {
        const qint64 v = variant.toLongLong();
        if (v < min || v > max)
            return std::nullopt;
        return v;
    }
    return integerOf(value.toDouble(), min, max);
}

} // namespace safejson

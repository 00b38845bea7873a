#include "shell/TextForms.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <system_error>

namespace shell::textforms {

namespace {

// Shortest round-trip digits of a finite, non-zero, positive value, and the position of the
// decimal point: value = 0.d1d2...dk * 10^point.
struct ShortestDigits
{
    std::string digits;
    int point = 0;
};

ShortestDigits shortestDigits(double value)
{
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::scientific);
    const std::string text(buffer.data(), result.ptr);
    const auto e = text.find('e');
    ShortestDigits out;
    for (std::size_t i = 0; i < e; ++i)
        if (text[i] != '.')
            out.digits += text[i];
    out.point = std::atoi(text.c_str() + e + 1) + 1;
    return out;
}

QString twoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

QString yearText(int year)
{
    if (year >= 0 && year <= 9999)
        return QStringLiteral("%1").arg(year, 4, 10, QLatin1Char('0'));
    const QString digits = QStringLiteral("%1").arg(std::abs(year), 6, 10, QLatin1Char('0'));
    return (year < 0 ? QStringLiteral("-") : QStringLiteral("+")) + digits;
}

QString timestamp(const QDateTime &time, int microsecond, QChar separator)
{
    const bool utc = time.timeSpec() == Qt::UTC;
    const QDateTime t = utc ? time : time.toLocalTime();
    const QDate d = t.date();
    const QTime c = t.time();
    QString out = yearText(d.year()) + QLatin1Char('-') + twoDigits(d.month()) + QLatin1Char('-') +
                  twoDigits(d.day()) + separator + twoDigits(c.hour()) + QLatin1Char(':') +
                  twoDigits(c.minute()) + QLatin1Char(':') + twoDigits(c.second()) +
                  QLatin1Char('.') + QStringLiteral("%1").arg(c.msec(), 3, 10, QLatin1Char('0'));
    if (microsecond > 0 && microsecond < 1000)
        out += QStringLiteral("%1").arg(microsecond, 3, 10, QLatin1Char('0'));
    if (utc)
        out += QLatin1Char('Z');
    return out;
}

std::string trimmedLatin1(QStringView text)
{
    const QStringView t = text.trimmed();
    std::string out;
    out.reserve(std::size_t(t.size()));
    for (QChar c : t) {
        if (c.unicode() > 0x7f)
            return {}; // no digit beyond ASCII counts; an empty text reads as none
        out += char(c.unicode());
    }
    return out;
}

} // namespace

QString realText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    if (value == 0)
        return std::signbit(value) ? QStringLiteral("-0.0") : QStringLiteral("0.0");

    const QString sign = value < 0 ? QStringLiteral("-") : QString();
    const ShortestDigits s = shortestDigits(std::fabs(value));
    const int k = int(s.digits.size());
    const int n = s.point;
    const QString digits = QString::fromLatin1(s.digits.data(), k);
    if (k <= n && n <= 21)
        return sign + digits + QString(n - k, QLatin1Char('0')) + QStringLiteral(".0");
    if (0 < n && n <= 21)
        return sign + digits.left(n) + QLatin1Char('.') + digits.mid(n);
    if (-6 < n && n <= 0)
        return sign + QStringLiteral("0.") + QString(-n, QLatin1Char('0')) + digits;
    const int exponent = n - 1;
    const QString exponentText = (exponent < 0 ? QStringLiteral("e-") : QStringLiteral("e+")) +
                                 QString::number(std::abs(exponent));
    if (k == 1)
        return sign + digits + exponentText;
    return sign + digits.left(1) + QLatin1Char('.') + digits.mid(1) + exponentText;
}

namespace {

// The digits of |value| rounded half away from zero to `decimals` places, given its expansion
// to at least one more place (`digits`, with a point), whose extra places decide the rounding.
QString roundedFixed(double value, int decimals, const char *digits, std::size_t length)
{
    const char *point = std::find(digits, digits + length, '.');
    const std::size_t wholeLength = std::size_t(point - digits);
    // Whole digits, the kept fraction digits, and room for a carry into a new leading digit.
    char kept[64 + 24];
    std::size_t n = 0;
    kept[n++] = '0';
    for (std::size_t i = 0; i < wholeLength; ++i)
        kept[n++] = digits[i];
    for (int i = 0; i < decimals; ++i)
        kept[n++] = point[1 + i];
    if (point[1 + decimals] >= '5') {
        std::size_t i = n - 1;
        while (kept[i] == '9')
            kept[i--] = '0';
        ++kept[i];
    }
    const std::size_t first = kept[0] == '0' ? 1 : 0;
    const std::size_t whole = wholeLength + 1 - first;
    QString out;
    out.reserve(qsizetype(whole + std::size_t(decimals) + 2));
    if (value < 0)
        out += QLatin1Char('-');
    out += QLatin1String(kept + first, qsizetype(whole));
    if (decimals > 0) {
        out += QLatin1Char('.');
        out += QLatin1String(kept + first + whole, decimals);
    }
    return out;
}

} // namespace

QString fixedText(double value, int decimals)
{
    decimals = std::clamp(decimals, 0, 20);
    if (!std::isfinite(value) || std::fabs(value) >= 1e21)
        return realText(value);

    // Scaled to whole units of the last kept place, the value rounds exactly like its exact
    // binary value unless the scaled double lies too close to a half to tell (the scaling
    // itself may be off by half a unit in its last place): those go the longer ways below.
    static constexpr double powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,
                                        1e7,  1e8,  1e9,  1e10, 1e11, 1e12, 1e13,
                                        1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20};
    const double scaled = std::fabs(value) * powers[decimals];
    if (scaled < 0x1p50) {
        const double whole = std::floor(scaled);
        const double fraction = scaled - whole;
        const double margin = scaled * 0x1p-48 + 1e-9;
        if (std::fabs(fraction - 0.5) > margin) {
            const auto units = static_cast<unsigned long long>(whole) + (fraction > 0.5 ? 1 : 0);
            char digits[32];
            char *end = std::to_chars(digits, digits + sizeof digits, units).ptr;
            std::size_t length = std::size_t(end - digits);
            // At least one whole digit before the point.
            char padded[64];
            const std::size_t width = std::max(length, std::size_t(decimals) + 1);
            std::fill(padded, padded + (width - length), '0');
            std::copy(digits, end, padded + (width - length));
            const std::size_t wholeDigits = width - std::size_t(decimals);
            QString out;
            out.reserve(qsizetype(width) + 2);
            if (value < 0)
                out += QLatin1Char('-');
            out += QLatin1String(padded, qsizetype(wholeDigits));
            if (decimals > 0) {
                out += QLatin1Char('.');
                out += QLatin1String(padded + wholeDigits, decimals);
            }
            return out;
        }
    }

    // Thirty places beyond the kept ones decide the rounding in all but one case: when they
    // read 5 followed by zeros, the value may lie on the tie or either side of it, and only the
    // exact decimal expansion of the binary value (a double has at most 1074 fraction digits)
    // tells, so the rounding digit is never itself the product of a rounding.
    constexpr int extra = 30;
    char quick[21 + 1 + 20 + extra + 8];
    const auto quickEnd = std::to_chars(quick, quick + sizeof quick, std::fabs(value),
                                        std::chars_format::fixed, decimals + extra);
    const char *point = std::find(quick, quickEnd.ptr, '.');
    const char *tail = point + 1 + decimals;
    const bool onTheTie = tail[0] == '5' && std::all_of(tail + 1, tail + extra, [](char c) {
                              return c == '0';
                          });
    if (!onTheTie)
        return roundedFixed(value, decimals, quick, std::size_t(quickEnd.ptr - quick));

    static constexpr int exactDigits = 1080;
    std::string buffer(1200, '\0');
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(),
                                      std::fabs(value), std::chars_format::fixed, exactDigits);
    return roundedFixed(value, decimals, buffer.data(), std::size_t(result.ptr - buffer.data()));
}

QString isoTimestamp(const QDateTime &time, int microsecond)
{
    return timestamp(time, microsecond, QLatin1Char('T'));
}

const QTimeZone &systemZone()
{
    static const QTimeZone zone = QTimeZone::systemTimeZone();
    return zone;
}

ZoneOffsets::ZoneOffsets(QTimeZone zone) : m_zone(std::move(zone)) {}

const ZoneOffsets::Span &ZoneOffsets::spanAt(qint64 utcMsecs)
{
    if (utcMsecs >= m_span.from && utcMsecs < m_span.to)
        return m_span;
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(utcMsecs, Qt::UTC);
    Span found;
    found.offsetSeconds = m_zone.offsetFromUtc(at);
    found.from = std::numeric_limits<qint64>::min();
    found.to = std::numeric_limits<qint64>::max();
    if (m_zone.hasTransitions()) {
        const QTimeZone::OffsetData before = m_zone.previousTransition(at);
        const QTimeZone::OffsetData after = m_zone.nextTransition(at);
        // At the very instant of a change the previous transition is the one before it: the
        // stretch then starts here.
        if (before.atUtc.isValid())
            found.from = before.offsetFromUtc == found.offsetSeconds
                             ? before.atUtc.toMSecsSinceEpoch()
                             : utcMsecs;
        if (after.atUtc.isValid())
            found.to = after.atUtc.toMSecsSinceEpoch();
    }
    found.fixed = QTimeZone(found.offsetSeconds);
    m_span = found;
    return m_span;
}

QDateTime ZoneOffsets::fromMSecsSinceEpoch(qint64 msecs)
{
    // In a zone of the offset that holds at that instant: the same wall-clock reading as the
    // zone's own, found without asking the zone again.
    return QDateTime::fromMSecsSinceEpoch(msecs, spanAt(msecs).fixed);
}

qint64 ZoneOffsets::toMSecsSinceEpoch(QDate date, QTime time)
{
    // The wall-clock reading as if it were UTC, moved by the offset that holds there. Far from
    // any change of offset (no change moves the clock by a day) no other offset can give the
    // same reading; near one the reading may be skipped or repeated, and the zone decides.
    constexpr qint64 aDay = 86'400'000;
    const qint64 wall = QDateTime(date, time, Qt::UTC).toMSecsSinceEpoch();
    const qint64 utc = wall - qint64(spanAt(wall).offsetSeconds) * 1000;
    const Span &span = spanAt(utc);
    if (wall - qint64(span.offsetSeconds) * 1000 == utc && utc >= span.from + aDay &&
        utc <= span.to - aDay)
        return utc;
    return QDateTime(date, time, m_zone).toMSecsSinceEpoch();
}

namespace {

ZoneOffsets &systemOffsets()
{
    thread_local ZoneOffsets offsets(systemZone());
    return offsets;
}

} // namespace

QDateTime localFromMSecsSinceEpoch(qint64 msecs)
{
    return systemOffsets().fromMSecsSinceEpoch(msecs);
}

qint64 msecsSinceEpoch(const QDateTime &time)
{
    if (time.timeSpec() != Qt::LocalTime || !time.isValid())
        return time.toMSecsSinceEpoch();
    return systemOffsets().toMSecsSinceEpoch(time.date(), time.time());
}

QString dateTimeText(const QDateTime &time, int microsecond)
{
    return timestamp(time, microsecond, QLatin1Char(' '));
}

std::optional<double> parseDecimal(QStringView text)
{
    std::string s = trimmedLatin1(text);
    if (s.empty())
        return std::nullopt;
    bool negative = false;
    std::size_t start = 0;
    if (s[0] == '+' || s[0] == '-') {
        negative = s[0] == '-';
        start = 1;
    }
    const std::string body = s.substr(start);
    if (body == "NaN")
        return std::nan("");
    if (body == "Infinity")
        return negative ? -HUGE_VAL : HUGE_VAL;
    if (body.empty() || !(std::isdigit((unsigned char)body[0]) || body[0] == '.'))
        return std::nullopt;
    for (char c : body)
        if (!(std::isdigit((unsigned char)c) || c == '.' || c == 'e' || c == 'E' || c == '+' ||
              c == '-'))
            return std::nullopt;

    double value = 0;
    const auto result =
        std::from_chars(body.data(), body.data() + body.size(), value, std::chars_format::general);
    if (result.ptr != body.data() + body.size())
        return std::nullopt;
    if (result.ec == std::errc::result_out_of_range) {
        // Too large or too small for a double: the nearest reading is infinity or zero.
        const auto e = body.find_first_of("eE");
        const bool tiny = e != std::string::npos && e + 1 < body.size() && body[e + 1] == '-';
        value = tiny ? 0.0 : HUGE_VAL;
    } else if (result.ec != std::errc()) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

std::optional<qint64> parseInteger(QStringView text)
{
    std::string s = trimmedLatin1(text);
    if (!s.empty() && s[0] == '+')
        s.erase(0, 1);
    if (s.empty() || s[0] == '+')
        return std::nullopt;
    long long value = 0;
    const auto result = std::from_chars(s.data(), s.data() + s.size(), value, 10);
    if (result.ec != std::errc() || result.ptr != s.data() + s.size())
        return std::nullopt;
    return qint64(value);
}

QString columnLetters(int column)
{
    QString out;
    while (column > 0) {
        const int rest = (column - 1) % 26;
        out.prepend(QChar(u'A' + rest));
        column = (column - 1) / 26;
    }
    return out;
}

int compareTextsNormalised(const QString &a, const QString &b)
{
    return a.toLower().compare(b.toLower(), Qt::CaseSensitive);
}

QString formatDateDmy(const QDate &date)
{
    return QStringLiteral("%1/%2/%3")
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.year());
}

} // namespace shell::textforms

#pragma once

// The common rules of the shared value records: text form, equality and hash.
//
// Text form: "TypeName(field: value, field: value)", fields in the record's fixed order;
// "TypeName()" without fields. Value texts:
//   QString                     unchanged, no quotes; std::optional none prints "null"
//   whole numbers               decimal digits
//   double                      textforms::realText ("12.0", "1e+21", "NaN")
//   bool                        "true" / "false"
//   QDateTime                   textforms::dateTimeText ("2024-03-05 14:07:09.042", "Z" if UTC);
//                               an invalid one prints "null"
//   enumerations                enumText ("ReceiptType.income")
//   lists                       "[a, b]"; maps "{k: v, k: v}"
//   records                     their own toString()
//
// Equality (valueEquals): reals are equal when numerically equal or bit-for-bit identical (a NaN
// equals the same NaN, 0.0 equals -0.0); times when they denote the same instant and both are
// UTC or both local; lists element by element in order, maps by keys and deep values; records
// by their operator==. Hash (valueHash, HashBuilder) agrees with that equality.
//
// A record then reads:
//
//   struct CategorySplit {
//       QString category;
//       double amount = 0;
//       QString toString() const {
//           return shell::records::TextForm("CategorySplit")
//               .field("category", category).field("amount", amount).str();
//       }
//       bool operator==(const CategorySplit &o) const {
//           return shell::records::fieldsEqual(category, o.category, amount, o.amount);
//       }
//       std::size_t hash() const {
//           return shell::records::HashBuilder("CategorySplit").add(category).add(amount).value();
//       }
//   };

#include "shell/EnumText.h"
#include "shell/TextForms.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>

#include <bit>
#include <cmath>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <type_traits>
#include <vector>

namespace shell::records {

template <typename T>
concept Record = requires(const T &v)
{
    {
        v.toString()
        } -> std::convertible_to<QString>;
};

template <typename T>
concept NamedEnum = std::is_enum_v<T> && HasEnumNames<T>::value;

// ---- text ----

inline QString valueText(const QString &v)
{
    return v;
}
inline QString valueText(const char *v)
{
    return QString::fromUtf8(v);
}
inline QString valueText(bool v)
{
    return v ? QStringLiteral("true") : QStringLiteral("false");
}
inline QString valueText(double v)
{
    return textforms::realText(v);
}
inline QString valueText(const QDateTime &v)
{
    return v.isValid() ? textforms::dateTimeText(v) : QStringLiteral("null");
}

template <std::integral T>
requires(!std::same_as<T, bool>) QString valueText(T v)
{
    return QString::number(v);
}

template <NamedEnum E> QString valueText(E v)
{
    return enumText(v);
}

template <Record R> QString valueText(const R &v)
{
    return v.toString();
}

template <typename T> QString valueText(const std::optional<T> &v);
template <typename T> QString valueText(const QList<T> &v);
template <typename T> QString valueText(const std::vector<T> &v);
template <typename K, typename V> QString valueText(const QMap<K, V> &v);

template <typename T> QString valueText(const std::optional<T> &v)
{
    return v ? valueText(*v) : QStringLiteral("null");
}

template <typename Range> QString listText(const Range &items)
{
    QString out = QStringLiteral("[");
    bool first = true;
    for (const auto &item : items) {
        if (!first)
            out += QStringLiteral(", ");
        first = false;
        out += valueText(item);
    }
    return out + QLatin1Char(']');
}

template <typename T> QString valueText(const QList<T> &v)
{
    return listText(v);
}

template <typename T> QString valueText(const std::vector<T> &v)
{
    return listText(v);
}

template <typename K, typename V> QString valueText(const QMap<K, V> &v)
{
    QString out = QStringLiteral("{");
    bool first = true;
    for (auto it = v.cbegin(); it != v.cend(); ++it) {
        if (!first)
            out += QStringLiteral(", ");
        first = false;
        out += valueText(it.key()) + QStringLiteral(": ") + valueText(it.value());
    }
    return out + QLatin1Char('}');
}

// Builds "TypeName(a: 1, b: x)".
class TextForm
{
public:
    explicit TextForm(const char *typeName) : m_text(QString::fromLatin1(typeName) + '(') {}

    template <typename T> TextForm &field(const char *name, const T &value)
    {
        if (m_fields++ > 0)
            m_text += QStringLiteral(", ");
        m_text += QString::fromLatin1(name) + QStringLiteral(": ") + valueText(value);
        return *this;
    }

    // A record with one unnamed component prints it alone: "MerchantColumnEntry(X.y)".
    template <typename T> TextForm &component(const T &value)
    {
        if (m_fields++ > 0)
            m_text += QStringLiteral(", ");
        m_text += valueText(value);
        return *this;
    }

    QString str() const { return m_text + QLatin1Char(')'); }

private:
    QString m_text;
    int m_fields = 0;
};

// ---- equality ----

inline bool realEquals(double a, double b)
{
    return a == b || std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

inline bool dateTimeEquals(const QDateTime &a, const QDateTime &b)
{
    if (a.isValid() != b.isValid())
        return false;
    if (!a.isValid())
        return true;
    return (a.timeSpec() == Qt::UTC) == (b.timeSpec() == Qt::UTC) &&
           a.toMSecsSinceEpoch() == b.toMSecsSinceEpoch();
}

template <typename T> bool valueEquals(const T &a, const T &b);

template <typename T> bool valueEquals(const std::optional<T> &a, const std::optional<T> &b)
{
    if (a.has_value() != b.has_value())
        return false;
    return !a || valueEquals(*a, *b);
}

template <typename Range> bool rangeEquals(const Range &a, const Range &b)
{
    if (a.size() != b.size())
        return false;
    auto ib = b.begin();
    for (auto ia = a.begin(); ia != a.end(); ++ia, ++ib)
        if (!valueEquals(*ia, *ib))
            return false;
    return true;
}

template <typename T> bool valueEquals(const QList<T> &a, const QList<T> &b)
{
    return rangeEquals(a, b);
}

template <typename T> bool valueEquals(const std::vector<T> &a, const std::vector<T> &b)
{
    return rangeEquals(a, b);
}

template <typename K, typename V> bool valueEquals(const QMap<K, V> &a, const QMap<K, V> &b)
{
    if (a.size() != b.size())
        return false;
    for (auto it = a.cbegin(); it != a.cend(); ++it) {
        auto other = b.constFind(it.key());
        if (other == b.cend() || !valueEquals(it.value(), other.value()))
            return false;
    }
    return true;
}

template <typename T> bool valueEquals(const T &a, const T &b)
{
    if constexpr (std::is_same_v<T, double> || std::is_same_v<T, float>)
        return realEquals(a, b);
    else if constexpr (std::is_same_v<T, QDateTime>)
        return dateTimeEquals(a, b);
    else
        return a == b;
}

// fieldsEqual(a1, b1, a2, b2, ...): every pair equal by valueEquals, in order.
inline bool fieldsEqual()
{
    return true;
}

template <typename T, typename... Rest>
bool fieldsEqual(const T &a, const T &b, const Rest &...rest)
{
    return valueEquals(a, b) && fieldsEqual(rest...);
}

// ---- hash ----

inline std::size_t combine(std::size_t seed, std::size_t h)
{
    return seed ^ (h + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

template <typename T> std::size_t valueHash(const T &v);

template <typename T> std::size_t valueHash(const std::optional<T> &v)
{
    return v ? combine(1, valueHash(*v)) : 0;
}

template <typename Range> std::size_t rangeHash(const Range &items)
{
    std::size_t seed = 0x51ed;
    for (const auto &item : items)
        seed = combine(seed, valueHash(item));
    return seed;
}

template <typename T> std::size_t valueHash(const QList<T> &v)
{
    return rangeHash(v);
}

template <typename T> std::size_t valueHash(const std::vector<T> &v)
{
    return rangeHash(v);
}

template <typename K, typename V> std::size_t valueHash(const QMap<K, V> &v)
{
    // QMap iterates in key order, so equal maps hash alike.
    std::size_t seed = 0x3a9;
    for (auto it = v.cbegin(); it != v.cend(); ++it)
        seed = combine(combine(seed, valueHash(it.key())), valueHash(it.value()));
    return seed;
}

template <typename T> std::size_t valueHash(const T &v)
{
    if constexpr (std::is_same_v<T, double>) {
        const double d = v == 0 ? 0.0 : v; // 0.0 and -0.0 are equal, so they must hash alike
        return std::hash<std::uint64_t>{}(std::bit_cast<std::uint64_t>(d));
    } else if constexpr (std::is_same_v<T, QDateTime>) {
        if (!v.isValid())
            return 0x1d;
        return combine(std::size_t(v.toMSecsSinceEpoch()), v.timeSpec() == Qt::UTC ? 1 : 2);
    } else if constexpr (std::is_enum_v<T>) {
        return std::size_t(static_cast<long long>(v)) + 0x45;
    } else if constexpr (requires { v.hash(); }) {
        return std::size_t(v.hash());
    } else {
        return std::size_t(qHash(v));
    }
}

// One combination of a record's type and its fields' hashes in order.
class HashBuilder
{
public:
    explicit HashBuilder(const char *typeName) : m_seed(qHash(QLatin1String(typeName))) {}

    template <typename T> HashBuilder &add(const T &v)
    {
        m_seed = combine(m_seed, valueHash(v));
        return *this;
    }

    std::size_t value() const { return m_seed; }

private:
    std::size_t m_seed;
};

} // namespace shell::records

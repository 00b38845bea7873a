#pragma once

// Names and text forms of the program's enumerations.
//
// Every enumeration E declares its type name and value names once, in declaration order, with
// SHELL_ENUM_NAMES(E, "TypeName", "value0", "value1", ...). Then:
//   enumName(v)          the bare value name, the stored form ("expense")
//   enumText(v)          the text form: type name, ".", value name ("ReceiptType.expense")
//   enumIndex(v)         the position, from 0
//   enumFromName<E>(s)   the value stored under a name, none for an unknown name
//   enumValues<E>()      every value in declaration order

#include <QString>
#include <QStringView>

#include <array>
#include <optional>
#include <type_traits>
#include <vector>

namespace shell {

template <typename E>
struct EnumNames; // specialised by SHELL_ENUM_NAMES

template <typename E, typename = void>
struct HasEnumNames : std::false_type
{
};

template <typename E>
struct HasEnumNames<E, std::void_t<decltype(EnumNames<E>::typeName)>> : std::true_type
{
};

template <typename E>
constexpr int enumIndex(E value)
{
    return static_cast<int>(value);
}

template <typename E>
constexpr int enumCount()
{
    return static_cast<int>(EnumNames<E>::names.size());
}

template <typename E>
QString enumName(E value)
{
    const int i = enumIndex(value);
    if (i < 0 || i >= enumCount<E>())
        return QString::number(i);
    return QString::fromLatin1(EnumNames<E>::names[std::size_t(i)]);
}

template <typename E>
QString enumText(E value)
{
    return QString::fromLatin1(EnumNames<E>::typeName) + QLatin1Char('.') + enumName(value);
}

template <typename E>
std::optional<E> enumFromName(QStringView name)
{
    for (int i = 0; i < enumCount<E>(); ++i)
        if (name == QLatin1String(EnumNames<E>::names[std::size_t(i)]))
            return static_cast<E>(i);
    return std::nullopt;
}

template <typename E>
std::vector<E> enumValues()
{
    std::vector<E> out;
    for (int i = 0; i < enumCount<E>(); ++i)
        out.push_back(static_cast<E>(i));
    return out;
}

} // namespace shell

// Use at global scope (outside any namespace): the macro opens namespace shell itself.
#define SHELL_ENUM_NAMES(Type, TypeName, ...)                                                  \
    namespace shell {                                                                          \
    template <>                                                                                \
    struct EnumNames<Type>                                                                     \
    {                                                                                          \
        static constexpr const char *typeName = TypeName;                                      \
        static constexpr auto names = std::to_array<const char *>({__VA_ARGS__});              \
    };                                                                                         \
    }

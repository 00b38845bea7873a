#pragma once

// Shared by the fuzz targets: the input as text, and split into lines and tab-separated cells,
// so that seeds stay readable (one sheet row per line, cells separated by tabs).
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>

namespace fuzz {

inline QByteArray bytesOf(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

inline QString textOf(const uint8_t *data, size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
}

inline QStringList linesOf(const QString &text)
{
    return text.split(QLatin1Char('\n'));
}

inline QStringList cellsOf(const QString &line)
{
    return line.split(QLatin1Char('\t'));
}

} // namespace fuzz

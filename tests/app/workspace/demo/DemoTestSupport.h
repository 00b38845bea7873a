#pragma once

#include <workspace/CellValue.h>

#include <QList>
#include <QStringList>

#include <ostream>

// Cells compared by what they show, so that a test reads as the grid a user would see.
inline QList<QStringList> texts(const workspace::CellRows &rows)
{
    QList<QStringList> out;
    for (const auto &row : rows) {
        QStringList cells;
        for (const auto &cell : row)
            cells.append(cell.toText());
        out.append(cells);
    }
    return out;
}

inline workspace::CellRows grid(const QList<QStringList> &rows)
{
    workspace::CellRows out;
    for (const QStringList &row : rows)
        out.append(workspace::textRow(row));
    return out;
}

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &value, std::ostream *os)
{
    *os << '"' << value.toStdString() << '"';
}
inline void PrintTo(const QStringList &value, std::ostream *os)
{
    *os << '[' << value.join(QStringLiteral(", ")).toStdString() << ']';
}
QT_END_NAMESPACE

#include "workspace/CellValue.h"

#include <QLocale>
#include <QStringList>

namespace workspace {

namespace {

// Typed into a sheet, text is parsed: "=", "+", "-" and "@" begin a formula, and numbers,
// truth values, dates, times, percentages and amounts with a currency sign become values of
// their own ("True" comes back as "TRUE", "007" as "7", "12/03" as a date). What Sheets reads as
// a value depends on the spreadsheet's locale, so no list of patterns can be sure to catch
// everything: every outside text is written behind the apostrophe that tells the sheet "this
// is text", which the sheet drops from the value it keeps.
bool needsTextMarker(const QString &value)
{
    return !value.isEmpty();
}

} // namespace

CellValue CellValue::text(const QString &value)
{
    CellValue cell;
    cell.m_kind = Kind::Text;
    cell.m_text = value;
    return cell;
}

CellValue CellValue::entered(const QString &value)
{
    CellValue cell;
    cell.m_kind = Kind::Entered;
    cell.m_text = value;
    return cell;
}

CellValue CellValue::noValue()
{
    CellValue cell;
    cell.m_kind = Kind::NoValue;
    return cell;
}

CellValue CellValue::number(double value)
{
    CellValue cell;
    cell.m_kind = Kind::Number;
    cell.m_number = value;
    return cell;
}

CellValue CellValue::boolean(bool value)
{
    CellValue cell;
    cell.m_kind = Kind::Boolean;
    cell.m_number = value ? 1.0 : 0.0;
    return cell;
}

CellValue CellValue::fromJson(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return text(value.toString());
    case QJsonValue::Double:
        return number(value.toDouble());
    case QJsonValue::Bool:
        return boolean(value.toBool());
    default:
        return empty();
    }
}

QJsonValue CellValue::toUserEntered() const
{
    switch (m_kind) {
    case Kind::Empty:
        return QString();
    case Kind::NoValue:
        return QJsonValue(QJsonValue::Null);
    case Kind::Text:
        return needsTextMarker(m_text) ? QStringLiteral("'") + m_text : m_text;
    case Kind::Entered:
        return m_text;
    case Kind::Number:
        return m_number;
    case Kind::Boolean:
        return m_number != 0.0;
    }
    return QString();
}

QString CellValue::toText() const
{
    switch (m_kind) {
    case Kind::Empty:
    case Kind::NoValue:
        return QString();
    case Kind::Text:
    case Kind::Entered:
        return m_text;
    case Kind::Number:
        return QString::number(m_number, 'g', QLocale::FloatingPointShortest);
    case Kind::Boolean:
        return m_number != 0.0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    }
    return QString();
}

bool CellValue::operator==(const CellValue &other) const
{
    return m_kind == other.m_kind && m_text == other.m_text && m_number == other.m_number;
}

CellRow textRow(const QStringList &texts)
{
    CellRow row;
    row.reserve(texts.size());
    for (const QString &t : texts)
        row.append(CellValue::text(t));
    return row;
}

} // namespace workspace

#pragma once

#include <QJsonValue>
#include <QList>
#include <QString>

namespace workspace {

// One cell as the program writes or reads it. Values are written as a user would type them, so
// the kind says who wrote the text: text that came from outside (the user, OCR, e-mail, an
// assistant) is always kept by the sheet as exactly that text, even when it looks like a
// formula, a number, a truth value, a date or an amount (it is sent behind the text
// apostrophe), while the program's own input (formulas, dates and amounts in the user's text
// forms) is entered as typed and parsed by the sheet.
class CellValue
{
public:
    enum class Kind { Empty, Text, Entered, Number, Boolean, NoValue };

    CellValue() = default;

    // A blank cell: a write clears whatever the cell held.
    static CellValue empty() { return {}; }
    // No value at all (sent as null): a write leaves the cell as it was, and an appended row
    // leaves it blank.
    static CellValue noValue();
    // Outside text: stays literally this text in the sheet.
    static CellValue text(const QString &value);
    // The program's own input typed as a user would: a formula ("=SUM(B2:B9)"), a date or an
    // amount in the user's text form. Never build one from outside text.
    static CellValue entered(const QString &value);
    static CellValue formula(const QString &value) { return entered(value); }
    static CellValue number(double value);
    static CellValue boolean(bool value);

    // A value read back from the sheet: strings are text, numbers and truth values keep their
    // kind, anything else is empty.
    static CellValue fromJson(const QJsonValue &value);
    // The value to send with the "USER_ENTERED" input option.
    QJsonValue toUserEntered() const;

    Kind kind() const { return m_kind; }
    bool isEmpty() const { return m_kind == Kind::Empty || m_kind == Kind::NoValue; }
    // The text of a text or entered cell; numbers in their shortest exact form, truth values
    // as "TRUE" or "FALSE", empty and no value as "".
    QString toText() const;
    double toNumber() const { return m_number; }
    bool toBool() const { return m_number != 0.0; }

    bool operator==(const CellValue &other) const;

private:
    Kind m_kind = Kind::Empty;
    QString m_text;
    double m_number = 0.0;
};

using CellRow = QList<CellValue>;
using CellRows = QList<CellRow>;

// Convenience for tests and simple callers: a row of outside texts.
CellRow textRow(const QStringList &texts);

} // namespace workspace

#pragma once

#include "fakegoogle/FakeHttp.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace fakegoogle {

class FakeDrive;

// One cell as the sheet keeps it after parsing what was typed.
struct FakeCell
{
    enum class Kind { Empty, Text, Number, Boolean, Formula, Date };
    Kind kind = Kind::Empty;
    QString text;     // text, the formula, or what was typed for numbers and dates
    double number = 0; // numbers, truth values (1/0) and dates (serial day number)

    bool isEmpty() const { return kind == Kind::Empty; }
};

struct FakeProtectedRange
{
    int id = 0;
    QString description;
    int startRowIndex = -1; // -1: unbounded
    int endRowIndex = -1;
    int startColumnIndex = -1;
    int endColumnIndex = -1;
    bool warningOnly = false;
};

struct FakeSheet
{
    qint64 sheetId = 0;
    QString title;
    int rowCount = 1000;
    int columnCount = 26;
    bool hideGridlines = false;
    QList<QList<FakeCell>> rows;
    QList<FakeProtectedRange> protectedRanges;
    QSet<int> hiddenColumns;
    QMap<int, int> columnWidths;
    QMap<int, int> rowHeights;

    FakeCell cell(int rowIndex, int columnIndex) const;
    void setCell(int rowIndex, int columnIndex, const FakeCell &cell);
};

struct FakeSpreadsheet
{
    QString id;
    QString title;
    // Decides how typed dates are read: "en_US" month first, any other day first (a
    // spreadsheet made without one has the account's, here "en_GB"); a year first is read
    // year-month-day everywhere.
    QString locale = QStringLiteral("en_GB");
    QList<FakeSheet> sheets;
    // Every formatting request applied (repeatCell, mergeCells, addBanding, ...), in order.
    QList<QJsonObject> formatting;
};

// Parses a value as Sheets does under "USER_ENTERED" in an English-language locale (figures-only
// dates month first in "en_US", day first otherwise): a leading
// apostrophe keeps the rest as text; "=", and "+", "-" or "@" before something that is not a
// number, begin a formula; numbers (with thousands separators, exponents, percent signs,
// currency signs or parentheses), truth values in any letter case, dates (with or without a
// year, in figures or with month names) and times are recognised; anything else is text.
FakeCell parseUserEntered(const QJsonValue &value, const QString &locale = QStringLiteral("en_GB"));

// Sheets' spreadsheets and values: tabs, grids, protected ranges, dimensions, appends after
// the table, and a record of formatting.
class FakeSheets
{
public:
    explicit FakeSheets(FakeDrive &drive);

    // Creates a spreadsheet (and its Drive file in My Drive); an empty list gives "Sheet1".
    QString addSpreadsheet(const QString &title, const QStringList &tabs);
    FakeSpreadsheet *spreadsheet(const QString &id);
    FakeSheet *sheet(const QString &spreadsheetId, const QString &title);
    // 1-based row and column.
    FakeCell cell(const QString &spreadsheetId, const QString &title, int row, int column);

    // The spreadsheets (tabs, cells, dimensions, protections, formatting) as JSON and back; the
    // Drive files of the spreadsheets are kept by FakeDrive::saveState.
    QJsonObject saveState() const;
    void loadState(const QJsonObject &state);

    // path is relative to "v4/spreadsheets" ("" or "/<id>...").
    FakeResponse handle(const FakeRequest &request, const QString &path);

private:
    FakeResponse create(const FakeRequest &request);
    FakeResponse get(const FakeRequest &request, FakeSpreadsheet &book);
    FakeResponse batchUpdate(const FakeRequest &request, FakeSpreadsheet &book);
    FakeResponse values(const FakeRequest &request, FakeSpreadsheet &book, const QString &range,
                        const QString &action);
    FakeResponse batchGet(const FakeRequest &request, FakeSpreadsheet &book);
    FakeResponse batchUpdateValues(const FakeRequest &request, FakeSpreadsheet &book);
    FakeSpreadsheet &createBook(const QString &title, const QStringList &tabs);
    // The spreadsheet of a Drive file made through files.create.
    FakeSpreadsheet &holdBook(const QString &id, const QString &title, const QStringList &tabs);
    qint64 newSheetId();

    FakeDrive &m_drive;
    QList<FakeSpreadsheet> m_books;
    qint64 m_nextSheetId = 1000001;
};

} // namespace fakegoogle

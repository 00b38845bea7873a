// The fake Google stores as JSON and back: a tool that runs the program over the fakes keeps its
// Drive and spreadsheets from one run to the next with these.

#include "fakegoogle/FakeDrive.h"
#include "fakegoogle/FakeGoogleServer.h"
#include "fakegoogle/FakeSheets.h"

#include <QJsonArray>

namespace fakegoogle {

namespace {

// An invalid time becomes an empty string, which timeOf turns back into an invalid time, so a time
// that was never set survives a save and a load. The milliseconds are written too; the plain ISO
// format would cut them off.
QString timeText(const QDateTime &time) { return time.toString(Qt::ISODateWithMs); }
QDateTime timeOf(const QJsonValue &value)
{
    return QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
}

QJsonArray strings(const QStringList &list) { return QJsonArray::fromStringList(list); }
// A value that is missing or not an array gives an empty list. An element that is not a string
// comes back as an empty string instead of being dropped, so the number of elements stays the
// same.
QStringList stringsOf(const QJsonValue &value)
{
    QStringList out;
    for (const QJsonValue &v : value.toArray())
        out.append(v.toString());
    return out;
}

// JSON object keys must be strings, so the int keys are written in decimal, as in {"3": 120}. The
// object sorts its keys as text, "10" before "2", which does no harm because intMapOf puts them
// back into a map ordered by number.
QJsonObject intMap(const QMap<int, int> &map)
{
    QJsonObject out;
    for (auto it = map.begin(); it != map.end(); ++it)
        out.insert(QString::number(it.key()), it.value());
    return out;
}
QMap<int, int> intMapOf(const QJsonValue &value)
{
    QMap<int, int> out;
    const QJsonObject object = value.toObject();
    // A key or value that is not a number reads as 0 without an error.
    for (auto it = object.begin(); it != object.end(); ++it)
        out.insert(it.key().toInt(), it.value().toInt());
    return out;
}

// Works as a pair with fileOf: a field has to be written here and read there under the same key,
// or it is silently lost or reset on loading.
QJsonObject fileJson(const FakeDriveFile &file)
{
    QJsonObject json;
    json.insert(QStringLiteral("id"), file.id);
    json.insert(QStringLiteral("name"), file.name);
    json.insert(QStringLiteral("mimeType"), file.mimeType);
    json.insert(QStringLiteral("parents"), strings(file.parents));
    QJsonObject props;
    for (auto it = file.appProperties.begin(); it != file.appProperties.end(); ++it)
        props.insert(it.key(), it.value());
    json.insert(QStringLiteral("appProperties"), props);
    json.insert(QStringLiteral("trashed"), file.trashed);
    // The content can be any bytes, while a JSON string holds text, so it goes through base64. The
    // two bytes of "Hi" are stored as "SGk=". Base64 is plain ASCII, so the Latin-1 conversions on
    // both sides lose nothing.
    json.insert(QStringLiteral("content"), QString::fromLatin1(file.content.toBase64()));
    json.insert(QStringLiteral("createdTime"), timeText(file.createdTime));
    // modifiedTime is optional, and a file without one leaves the key out. fileOf relies on the
    // presence of the key to tell "not set" from "set".
    if (file.modifiedTime)
        json.insert(QStringLiteral("modifiedTime"), timeText(*file.modifiedTime));
    QJsonArray permissions;
    for (const FakePermission &p : file.permissions)
        permissions.append(QJsonObject{{QStringLiteral("id"), p.id},
                                       {QStringLiteral("type"), p.type},
                                       {QStringLiteral("role"), p.role}});
    json.insert(QStringLiteral("permissions"), permissions);
    return json;
}

// Missing keys raise no error: strings and lists come back empty and trashed comes back false.
FakeDriveFile fileOf(const QJsonObject &json)
{
    FakeDriveFile file;
    file.id = json.value(QStringLiteral("id")).toString();
    file.name = json.value(QStringLiteral("name")).toString();
    file.mimeType = json.value(QStringLiteral("mimeType")).toString();
    file.parents = stringsOf(json.value(QStringLiteral("parents")));
    const QJsonObject props = json.value(QStringLiteral("appProperties")).toObject();
    for (auto it = props.begin(); it != props.end(); ++it)
        file.appProperties.insert(it.key(), it.value().toString());
    file.trashed = json.value(QStringLiteral("trashed")).toBool();
    file.content =
        QByteArray::fromBase64(json.value(QStringLiteral("content")).toString().toLatin1());
    file.createdTime = timeOf(json.value(QStringLiteral("createdTime")));
    // Without this check a file saved without the key would come back with a modifiedTime that is
    // set but holds an invalid time.
    if (json.contains(QStringLiteral("modifiedTime")))
        file.modifiedTime = timeOf(json.value(QStringLiteral("modifiedTime")));
    for (const QJsonValue &v : json.value(QStringLiteral("permissions")).toArray()) {
        const QJsonObject p = v.toObject();
        file.permissions.append(FakePermission{p.value(QStringLiteral("id")).toString(),
                                               p.value(QStringLiteral("type")).toString(),
                                               p.value(QStringLiteral("role")).toString()});
    }
    return file;
}

// A cell's place is its index, so empty rows and empty cells are written as well; leaving one out
// would shift everything behind it. Each cell is a three-element array of kind, text and number,
// in the order rowsOf reads them.
QJsonArray rowsJson(const QList<QList<FakeCell>> &rows)
{
    QJsonArray out;
    for (const QList<FakeCell> &row : rows) {
        QJsonArray cells;
        // The kind is saved as the enumerator's integer value. Reordering the enumerators of
        // FakeCell::Kind would therefore change the meaning of states already saved.
        for (const FakeCell &cell : row)
            cells.append(QJsonArray{int(cell.kind), cell.text, cell.number});
        out.append(cells);
    }
    return out;
}

QList<QList<FakeCell>> rowsOf(const QJsonValue &value)
{
    QList<QList<FakeCell>> rows;
    for (const QJsonValue &r : value.toArray()) {
        QList<FakeCell> row;
        for (const QJsonValue &c : r.toArray()) {
            // QJsonArray::at() gives an undefined value past the end, so a cell array that is too
            // short fills the rest with 0, an empty string and 0.0. The kind is cast as it stands
            // and has to be a value that rowsJson wrote.
            const QJsonArray parts = c.toArray();
            FakeCell cell;
            cell.kind = FakeCell::Kind(parts.at(0).toInt());
            cell.text = parts.at(1).toString();
            cell.number = parts.at(2).toDouble();
            row.append(cell);
        }
        rows.append(row);
    }
    return rows;
}

QJsonObject sheetJson(const FakeSheet &sheet)
{
    QJsonObject json;
    // The 64-bit id travels as a double, which holds whole numbers exactly up to 2^53; sheetOf
    // casts it back.
    json.insert(QStringLiteral("sheetId"), double(sheet.sheetId));
    json.insert(QStringLiteral("title"), sheet.title);
    json.insert(QStringLiteral("rowCount"), sheet.rowCount);
    json.insert(QStringLiteral("columnCount"), sheet.columnCount);
    json.insert(QStringLiteral("hideGridlines"), sheet.hideGridlines);
    json.insert(QStringLiteral("rows"), rowsJson(sheet.rows));
    QJsonArray protectedRanges;
    for (const FakeProtectedRange &p : sheet.protectedRanges)
        protectedRanges.append(QJsonObject{{QStringLiteral("id"), p.id},
                                           {QStringLiteral("description"), p.description},
                                           {QStringLiteral("startRowIndex"), p.startRowIndex},
                                           {QStringLiteral("endRowIndex"), p.endRowIndex},
                                           {QStringLiteral("startColumnIndex"), p.startColumnIndex},
                                           {QStringLiteral("endColumnIndex"), p.endColumnIndex},
                                           {QStringLiteral("warningOnly"), p.warningOnly}});
    json.insert(QStringLiteral("protectedRanges"), protectedRanges);
    // The hidden columns are a set with no fixed iteration order, so two saves of the same sheet
    // may list them differently. Loading inserts them into a set again, where neither order nor
    // duplicates matter.
    QJsonArray hidden;
    for (int column : sheet.hiddenColumns)
        hidden.append(column);
    json.insert(QStringLiteral("hiddenColumns"), hidden);
    json.insert(QStringLiteral("columnWidths"), intMap(sheet.columnWidths));
    json.insert(QStringLiteral("rowHeights"), intMap(sheet.rowHeights));
    return json;
}

// Mirrors sheetJson key by key. Missing numbers load as 0 and missing lists as empty, so an empty
// object gives a sheet of 0 rows and 0 columns.
FakeSheet sheetOf(const QJsonObject &json)
{
    FakeSheet sheet;
    sheet.sheetId = qint64(json.value(QStringLiteral("sheetId")).toDouble());
    sheet.title = json.value(QStringLiteral("title")).toString();
    sheet.rowCount = json.value(QStringLiteral("rowCount")).toInt();
    sheet.columnCount = json.value(QStringLiteral("columnCount")).toInt();
    sheet.hideGridlines = json.value(QStringLiteral("hideGridlines")).toBool();
    sheet.rows = rowsOf(json.value(QStringLiteral("rows")));
    for (const QJsonValue &v : json.value(QStringLiteral("protectedRanges")).toArray()) {
        const QJsonObject p = v.toObject();
        FakeProtectedRange range;
        range.id = p.value(QStringLiteral("id")).toInt();
        range.description = p.value(QStringLiteral("description")).toString();
        range.startRowIndex = p.value(QStringLiteral("startRowIndex")).toInt();
        range.endRowIndex = p.value(QStringLiteral("endRowIndex")).toInt();
        range.startColumnIndex = p.value(QStringLiteral("startColumnIndex")).toInt();
        range.endColumnIndex = p.value(QStringLiteral("endColumnIndex")).toInt();
        range.warningOnly = p.value(QStringLiteral("warningOnly")).toBool();
        sheet.protectedRanges.append(range);
    }
    for (const QJsonValue &v : json.value(QStringLiteral("hiddenColumns")).toArray())
        sheet.hiddenColumns.insert(v.toInt());
    sheet.columnWidths = intMapOf(json.value(QStringLiteral("columnWidths")));
    sheet.rowHeights = intMapOf(json.value(QStringLiteral("rowHeights")));
    return sheet;
}

} // namespace

// The counters are saved with the files so that a loaded drive carries on from where the saved one
// stopped.
QJsonObject FakeDrive::saveState() const
{
    QJsonArray files;
    for (const FakeDriveFile &file : m_files)
        files.append(fileJson(file));
    return QJsonObject{{QStringLiteral("rootId"), m_rootId},
                       {QStringLiteral("nextId"), m_nextId},
                       {QStringLiteral("clock"), m_clock},
                       {QStringLiteral("files"), files}};
}

// Replaces the current contents and does not merge with them. An empty object leaves a drive
// without files, with nextId 1 and clock 0.
void FakeDrive::loadState(const QJsonObject &state)
{
    // The current root id is the fallback, so a state without one keeps the root this drive
    // already has.
    m_rootId = state.value(QStringLiteral("rootId")).toString(m_rootId);
    m_nextId = state.value(QStringLiteral("nextId")).toInt(1);
    m_clock = state.value(QStringLiteral("clock")).toInt(0);
    // Without the clearing, loading into a drive that already has files would append to them, and
    // a second load would give every file twice.
    m_files.clear();
    for (const QJsonValue &v : state.value(QStringLiteral("files")).toArray())
        m_files.append(fileOf(v.toObject()));
}

QJsonObject FakeSheets::saveState() const
{
    QJsonArray books;
    for (const FakeSpreadsheet &book : m_books) {
        QJsonArray sheets;
        for (const FakeSheet &sheet : book.sheets)
            sheets.append(sheetJson(sheet));
        // The formatting entries are JSON objects already, so they are stored unchanged and in
        // their order.
        QJsonArray formatting;
        for (const QJsonObject &f : book.formatting)
            formatting.append(f);
        books.append(QJsonObject{{QStringLiteral("id"), book.id},
                                 {QStringLiteral("title"), book.title},
                                 {QStringLiteral("locale"), book.locale},
                                 {QStringLiteral("sheets"), sheets},
                                 {QStringLiteral("formatting"), formatting}});
    }
    return QJsonObject{{QStringLiteral("nextSheetId"), double(m_nextSheetId)},
                       {QStringLiteral("books"), books}};
}

// Like the drive's load, this drops the books held so far before it reads the new ones.
void FakeSheets::loadState(const QJsonObject &state)
{
    // The fallback applies when the key is missing or not a number. The value passes through a
    // double, as the sheet ids do.
    m_nextSheetId = qint64(state.value(QStringLiteral("nextSheetId")).toDouble(1000001));
    m_books.clear();
    for (const QJsonValue &v : state.value(QStringLiteral("books")).toArray()) {
        const QJsonObject json = v.toObject();
        FakeSpreadsheet book;
        book.id = json.value(QStringLiteral("id")).toString();
        book.title = json.value(QStringLiteral("title")).toString();
        // The fallback is the locale a newly made FakeSpreadsheet starts with. It is used only
        // when the key is missing or not a string; a saved empty locale stays empty.
        book.locale = json.value(QStringLiteral("locale")).toString(book.locale);
        for (const QJsonValue &s : json.value(QStringLiteral("sheets")).toArray())
            book.sheets.append(sheetOf(s.toObject()));
        for (const QJsonValue &f : json.value(QStringLiteral("formatting")).toArray())
            book.formatting.append(f.toObject());
        m_books.append(book);
    }
}

// Only the drive and the spreadsheets are kept. The request log, the faults and the violations
// that a server also holds are not part of the state.
QJsonObject FakeGoogleServer::saveState() const
{
    return QJsonObject{{QStringLiteral("drive"), m_drive.saveState()},
                       {QStringLiteral("sheets"), m_sheets.saveState()}};
}

// A spreadsheet's tabs are found by the id of its Drive file, so both halves should come from the
// same save. A half that is missing reads as an empty object, which empties that part instead of
// leaving it as it was.
void FakeGoogleServer::loadState(const QJsonObject &state)
{
    m_drive.loadState(state.value(QStringLiteral("drive")).toObject());
    m_sheets.loadState(state.value(QStringLiteral("sheets")).toObject());
}

} // namespace fakegoogle

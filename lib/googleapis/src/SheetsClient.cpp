/*
 * Maps Sheets v4 operations on spreadsheets and cell values to JSON calls on one ApiClient. The
 * path helpers check the spreadsheet id and encode the range, and methods append the service's
 * verb, such as ":append", after them. Reads return raw JSON or ValueRange structs; the value
 * writes drop the answer, so they report failure only by throwing when awaited.
 */
#include "googleapis/SheetsClient.h"

#include "googleapis/Ids.h"

namespace googleapis {

namespace {

QString sheetPath(const QString &spreadsheetId)
{
    return QStringLiteral("v4/spreadsheets/") + checkedId(spreadsheetId);
}

// The range is escaped as one segment: "My Tab!A1:B2" becomes "My%20Tab%21A1%3AB2". Its colon is
// thus never confused with the plain colon of a verb appended afterwards.
QString valuesPath(const QString &spreadsheetId, const QString &range)
{
    return sheetPath(spreadsheetId) + QStringLiteral("/values/") + ApiClient::encodeSegment(range);
}

} // namespace

// The service path is empty because the paths built here already begin with "v4/".
SheetsClient::SheetsClient(std::shared_ptr<http::HttpTransport> transport, QString rootUrl)
    : m_api(std::move(transport), std::move(rootUrl), QString())
{
}

// Returns the answer unconverted. If it is to go through sheetPropertiesFromJson, a non-empty
// fields must include the tabs' properties.
QCoro::Task<QJsonObject> SheetsClient::getSpreadsheet(QString spreadsheetId, QString fields)
{
    const QString path = sheetPath(spreadsheetId);
    QueryParams query;
    query.addIf(!fields.isEmpty(), QStringLiteral("fields"), fields);
    co_return co_await m_api.callJson("GET", path, query, std::nullopt);
}

QCoro::Task<QJsonObject> SheetsClient::createSpreadsheet(QJsonObject spreadsheet)
{
    const std::optional<QJsonObject> body = spreadsheet;
    co_return co_await m_api.callJson("POST", QStringLiteral("v4/spreadsheets"), QueryParams(),
                                      body);
}

// The service applies the requests in array order and as a unit: if one is invalid, none takes
// effect.
QCoro::Task<QJsonObject> SheetsClient::batchUpdate(QString spreadsheetId, QJsonArray requests)
{
    const QString path = sheetPath(spreadsheetId) + QStringLiteral(":batchUpdate");
    QJsonObject payload;
    payload.insert(QStringLiteral("requests"), requests);
    const std::optional<QJsonObject> body = payload;
    co_return co_await m_api.callJson("POST", path, QueryParams(), body);
}

QCoro::Task<ValueRange> SheetsClient::getValues(QString spreadsheetId, QString range,
                                                QString majorDimension)
{
    // The two empty strings make the longer overload leave both render options out, so the
    // service's defaults apply.
    co_return co_await getValues(std::move(spreadsheetId), std::move(range),
                                 std::move(majorDimension), QString(), QString());
}

QCoro::Task<ValueRange> SheetsClient::getValues(QString spreadsheetId, QString range,
                                                QString majorDimension, QString valueRenderOption,
                                                QString dateTimeRenderOption)
{
    const QString path = valuesPath(spreadsheetId, range);
    QueryParams query;
    // Sent even when empty, unlike the render options. It decides whether the inner arrays of the
    // result are rows or columns.
    query.add(QStringLiteral("majorDimension"), majorDimension);
    if (!valueRenderOption.isEmpty())
        query.add(QStringLiteral("valueRenderOption"), valueRenderOption);
    if (!dateTimeRenderOption.isEmpty())
        query.add(QStringLiteral("dateTimeRenderOption"), dateTimeRenderOption);
    const QJsonObject json = co_await m_api.callJson("GET", path, query, std::nullopt);
    co_return ValueRange::fromJson(json);
}

QCoro::Task<QList<ValueRange>> SheetsClient::batchGetValues(QString spreadsheetId,
                                                            QStringList ranges,
                                                            QString majorDimension)
{
    const QString path = sheetPath(spreadsheetId) + QStringLiteral("/values:batchGet");
    QueryParams query;
    query.add(QStringLiteral("majorDimension"), majorDimension);
    // The name is repeated once per range, as in ranges=A1&ranges=B2, which is how the service
    // takes a list.
    for (const QString &range : ranges)
        query.add(QStringLiteral("ranges"), range);
    const QJsonObject json = co_await m_api.callJson("GET", path, query, std::nullopt);
    QList<ValueRange> out;
    // The results follow the order of the requested ranges, so callers can match them by position.
    // A missing array gives an empty list.
    for (const QJsonValue &range : json.value(QStringLiteral("valueRanges")).toArray())
        out.append(ValueRange::fromJson(range.toObject()));
    co_return out;
}

// valueInputOption decides whether text is stored as given or interpreted as if typed into a cell,
// for example as a formula or a date.
QCoro::Task<void> SheetsClient::updateValues(QString spreadsheetId, QString range,
                                             QJsonArray rows, QString valueInputOption)
{
    const QString path = valuesPath(spreadsheetId, range);
    QueryParams query;
    query.add(QStringLiteral("valueInputOption"), valueInputOption);
    QJsonObject payload;
    payload.insert(QStringLiteral("values"), rows);
    const std::optional<QJsonObject> body = payload;
    co_await m_api.callJson("PUT", path, query, body);
}

// The range here only locates a table; the rows go after that table's end, not into the range
// itself. insertDataOption decides whether cells below are overwritten or new rows inserted.
QCoro::Task<void> SheetsClient::appendValues(QString spreadsheetId, QString range,
                                             QJsonArray rows, QString valueInputOption,
                                             QString insertDataOption)
{
    const QString path = valuesPath(spreadsheetId, range) + QStringLiteral(":append");
    QueryParams query;
    query.add(QStringLiteral("valueInputOption"), valueInputOption);
    query.add(QStringLiteral("insertDataOption"), insertDataOption);
    QJsonObject payload;
    payload.insert(QStringLiteral("values"), rows);
    const std::optional<QJsonObject> body = payload;
    co_await m_api.callJson("POST", path, query, body);
}

QCoro::Task<void> SheetsClient::clearValues(QString spreadsheetId, QString range)
{
    const QString path = valuesPath(spreadsheetId, range) + QStringLiteral(":clear");
    // A set, empty object makes callJson post "{}" with a JSON content type; nullopt would send
    // neither.
    const std::optional<QJsonObject> body = QJsonObject();
    co_await m_api.callJson("POST", path, QueryParams(), body);
}

// Only range and values are sent for each item, so the service reads the inner arrays as rows. A
// ValueRange fetched by columns does not record that and would be written transposed.
QCoro::Task<void> SheetsClient::batchUpdateValues(QString spreadsheetId, QString valueInputOption,
                                                  QList<ValueRange> data)
{
    const QString path = sheetPath(spreadsheetId) + QStringLiteral("/values:batchUpdate");
    QJsonArray ranges;
    for (const ValueRange &range : data) {
        QJsonObject item;
        item.insert(QStringLiteral("range"), range.range);
        item.insert(QStringLiteral("values"), range.values);
        ranges.append(item);
    }
    QJsonObject payload;
    // In this call the option belongs to the body, not to the query as in updateValues.
    payload.insert(QStringLiteral("valueInputOption"), valueInputOption);
    payload.insert(QStringLiteral("data"), ranges);
    const std::optional<QJsonObject> body = payload;
    co_await m_api.callJson("POST", path, QueryParams(), body);
}

} // namespace googleapis

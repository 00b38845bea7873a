#pragma once

#include "googleapis/ApiClient.h"
#include "googleapis/SheetsModels.h"

#include <QCoro/QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

#include <memory>

namespace googleapis {

// The Sheets v4 calls the program makes. Ranges are A1 texts; they are percent-encoded into
// the path, spreadsheet ids are checked against the id alphabet.
class SheetsClient
{
public:
    static constexpr const char *kDefaultRoot = "https://sheets.googleapis.com/";

    explicit SheetsClient(std::shared_ptr<http::HttpTransport> transport,
                          QString rootUrl = QString::fromLatin1(kDefaultRoot));

    QCoro::Task<QJsonObject> getSpreadsheet(QString spreadsheetId, QString fields);
    QCoro::Task<QJsonObject> createSpreadsheet(QJsonObject spreadsheet);
    QCoro::Task<QJsonObject> batchUpdate(QString spreadsheetId, QJsonArray requests);

    QCoro::Task<ValueRange> getValues(QString spreadsheetId, QString range,
                                      QString majorDimension);
    // With the render options of the read ("UNFORMATTED_VALUE", "FORMATTED_STRING"); an empty
    // option is left to the service's default.
    QCoro::Task<ValueRange> getValues(QString spreadsheetId, QString range,
                                      QString majorDimension, QString valueRenderOption,
                                      QString dateTimeRenderOption);
    QCoro::Task<QList<ValueRange>> batchGetValues(QString spreadsheetId, QStringList ranges,
                                                  QString majorDimension);
    QCoro::Task<void> updateValues(QString spreadsheetId, QString range, QJsonArray rows,
                                   QString valueInputOption);
    QCoro::Task<void> appendValues(QString spreadsheetId, QString range, QJsonArray rows,
                                   QString valueInputOption, QString insertDataOption);
    QCoro::Task<void> clearValues(QString spreadsheetId, QString range);
    QCoro::Task<void> batchUpdateValues(QString spreadsheetId, QString valueInputOption,
                                        QList<ValueRange> data);

private:
    ApiClient m_api;
};

} // namespace googleapis

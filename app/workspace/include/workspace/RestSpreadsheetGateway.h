/*
 * Reads, writes and lays out Google Sheets tabs for code that holds a SpreadsheetGateway, through
 * the one SheetsClient it owns. Cell contents are addressed by tab title and 1-based numbers,
 * while structural changes such as deleting a row or tab need the numeric sheet id, so callers
 * usually take that from listTabs first. Cells pass through encodeRows and decodeRows as JSON
 * arrays, and structural changes travel as batch update requests.
 */
#pragma once

#include "workspace/SpreadsheetGateway.h"

#include <googleapis/SheetsClient.h>
#include <googleapis/SheetsModels.h>

#include <memory>

namespace workspace {

// The block range of writeBlock: from (startColumn, startRow) over the longest row.
QString blockRange(const QString &tab, int startColumn, int startRow, const CellRows &rows);

// Rows as the values calls carry them, each cell in its "USER_ENTERED" form.
QJsonArray encodeRows(const CellRows &rows);
// Sheets leaves trailing empty cells and rows out of its answers, so the rows in `values` can
// differ in length and be fewer than the range asked for.
CellRows decodeRows(const QJsonArray &values);

// The live SpreadsheetGateway over the Sheets v4 REST API. Stateless.
class RestSpreadsheetGateway : public SpreadsheetGateway
{
public:
    explicit RestSpreadsheetGateway(std::shared_ptr<http::HttpTransport> transport,
                                    QString rootUrl = QString::fromLatin1(
                                        googleapis::SheetsClient::kDefaultRoot));

    QCoro::Task<CellRows> readRange(QString cellPart, QString spreadsheetId,
                                    QString tab) override;
    // Without this override the base form would answer as readRange, and a long number displayed
    // rounded would lose its digits.
    QCoro::Task<CellRows> readRangeRendered(QString cellPart, QString spreadsheetId, QString tab,
                                            CellRendering rendering) override;
    // The results carry no tab names, so match them to the requests by position.
    QCoro::Task<QList<CellRows>> batchRead(QList<RangeRequest> ranges,
                                           QString spreadsheetId) override;
    QCoro::Task<TabIds> listTabs(QString spreadsheetId) override;
    QCoro::Task<TabColumnCounts> tabColumnCounts(QString spreadsheetId) override;
    QCoro::Task<QList<TabProperties>> listTabProperties(QString spreadsheetId) override;
    QCoro::Task<QString> createSpreadsheet(QStringList tabTitles, QString title) override;
    QCoro::Task<QString> createSpreadsheetWithTabs(QList<NewTab> tabs, QString title,
                                                   QString locale) override;
    // Without this override the base form would run, which adds tabs at the default size and
    // ignores the locale.
    QCoro::Task<void> shapeSpreadsheet(QString spreadsheetId, QList<NewTab> tabs,
                                       QString locale) override;
    // `existing` is the caller's own listing, so take it shortly before: Sheets refuses to add a
    // second tab with a title already in use.
    QCoro::Task<void> ensureTabWithHeader(TabIds existing, CellRow header, QString spreadsheetId,
                                          QString tab, int headerRowNumber = 1) override;
    // Sheet id 0 is a real tab, commonly the first one of a spreadsheet, so never use 0 to mean
    // "no tab"; findTabId returns an empty optional for that.
    QCoro::Task<void> deleteTab(qint64 sheetId, QString spreadsheetId) override;
    QCoro::Task<void> renameTabToInvoices(qint64 sheetId, QString spreadsheetId) override;
    QCoro::Task<void> setTabIndexes(QList<QPair<qint64, int>> indexes,
                                    QString spreadsheetId) override;
    QCoro::Task<void> appendRows(CellRows rows, QString spreadsheetId, QString tab) override;
    QCoro::Task<void> appendRow(CellRow row, QString spreadsheetId, QString tab,
                                QString startCell = QStringLiteral("A1")) override;
    QCoro::Task<void> writeRow(CellRow row, int rowNumber, QString spreadsheetId,
                               QString tab) override;
    // Column comes before row here and in writeBlock. Both are ints, so swapping them compiles and
    // writes to the wrong cell.
    QCoro::Task<void> writeCell(int column, int rowNumber, QString spreadsheetId, QString tab,
                                CellValue value) override;
    QCoro::Task<void> writeBlock(QString spreadsheetId, int startColumn, int startRow,
                                 QString tab, CellRows rows) override;
    QCoro::Task<void> writeCategories(QString spreadsheetId, QStringList names) override;
    QCoro::Task<void> writeItemCategoryDefaults(QList<QPair<int, CellRow>> rows,
                                                QString spreadsheetId) override;
    QCoro::Task<void> clearRowsFrom(int columnCount, int firstRow, QString spreadsheetId,
                                    QString tab) override;
    // Sheet row 5 is rowIndex 4 here but rowNumber 5 in writeRow. Rows below move up, so after
    // this delete the old row 7 is row 6; delete several from the bottom up.
    QCoro::Task<void> deleteRow(int rowIndex, qint64 sheetId, QString spreadsheetId) override;
    QCoro::Task<void> hideColumns(int lastColumn, qint64 sheetId, QString spreadsheetId,
                                  int firstColumn) override;
    QCoro::Task<bool> hasHeaderProtection(qint64 sheetId, QString spreadsheetId) override;
    QCoro::Task<void> protectHeaderRow(int rowNumber, qint64 sheetId,
                                       QString spreadsheetId) override;
    QCoro::Task<void> applyDimensionOps(QList<DimensionRequest> ops,
                                        QString spreadsheetId) override;
    // Operations for tabs 7, 9 and 7 make two batches, the first holding both of tab 7's. If one
    // batch fails, the other tab may already be formatted.
    QCoro::Task<void> applyFormatting(QColor accent, QList<SheetFormatOp> ops,
                                      QString spreadsheetId) override;

private:
    // The tabs' properties named by `fields` (inside "sheets.properties(…)"), in tab order.
    QCoro::Task<QList<googleapis::SheetProperties>> tabProperties(QString spreadsheetId,
                                                                  QString fields);
    // Two calls are two separate batches: the first stays applied when the second fails.
    QCoro::Task<void> batchUpdateOne(QString spreadsheetId, QJsonObject request);
    // Sheets applies the requests in array order, so one that relies on another must come after
    // it.
    QCoro::Task<void> sendBatch(QString spreadsheetId, QJsonArray requests);

    googleapis::SheetsClient m_client;
};

} // namespace workspace

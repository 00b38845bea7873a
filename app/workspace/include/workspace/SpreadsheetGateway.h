#pragma once

#include "workspace/CellValue.h"
#include "workspace/DimensionRequest.h"
#include "workspace/GridLimits.h"
#include "workspace/SheetFormatOp.h"

#include <QColor>
#include <QCoro/QCoroTask>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

namespace workspace {

// One tab as listed: its position among the tabs (from 0), sheet id and title.
struct TabProperties
{
    int index = 0;
    qint64 sheetId = 0;
    QString title;

    bool operator==(const TabProperties &) const = default;
};

// One range of a batch read: the cell part ("A2:A") of a tab.
struct RangeRequest
{
    QString range;
    QString tab;
};

// Tab title -> value, in the spreadsheet's tab order.
using TabIds = QList<QPair<QString, qint64>>;
using TabColumnCounts = QList<QPair<QString, int>>;

// A tab of a new spreadsheet with its grid size; 0 keeps Sheets' default (1000 rows, 26
// columns). Sheets refuses writes beyond the grid, so a tab that will hold more is made larger.
struct NewTab
{
    QString title;
    int rowCount = 0;
    int columnCount = 0;
};
std::optional<qint64> findTabId(const TabIds &tabs, const QString &title);

// How a read gives the cells back.
enum class CellRendering {
    // Every cell as the sheet shows it.
    formatted,
    // Numbers as numbers, whatever their display (a long number shown rounded still reads in
    // full); dates and times as the text the sheet shows.
    numbersUnformatted,
};

// The program's one interface to Google Sheets; a live form over the REST API and a demo form
// in memory. Values are written as a user would type them and read by rows. Failures
// propagate unchanged; nothing here retries. Row and column numbers are 1-based unless said.
class SpreadsheetGateway
{
public:
    virtual ~SpreadsheetGateway() = default;

    virtual QCoro::Task<CellRows> readRange(QString cellPart, QString spreadsheetId,
                                            QString tab) = 0;
    // readRange with the given rendering. Gateways whose cells hold what was typed (the demo's
    // memory) have nothing to render and answer as readRange.
    virtual QCoro::Task<CellRows> readRangeRendered(QString cellPart, QString spreadsheetId,
                                                    QString tab, CellRendering rendering);
    virtual QCoro::Task<QList<CellRows>> batchRead(QList<RangeRequest> ranges,
                                                   QString spreadsheetId) = 0;
    virtual QCoro::Task<TabIds> listTabs(QString spreadsheetId) = 0;
    virtual QCoro::Task<TabColumnCounts> tabColumnCounts(QString spreadsheetId) = 0;
    virtual QCoro::Task<QList<TabProperties>> listTabProperties(QString spreadsheetId) = 0;
    virtual QCoro::Task<QString> createSpreadsheet(QStringList tabTitles, QString title) = 0;
    // The same with sized tabs and a locale ("en_GB"; empty: the account's), which decides how
    // typed dates and numbers are read.
    virtual QCoro::Task<QString> createSpreadsheetWithTabs(QList<NewTab> tabs, QString title,
                                                           QString locale) = 0;
    // A spreadsheet made elsewhere (through Drive: one tab "Sheet1") given the tabs and locale
    // createSpreadsheetWithTabs would have given it. Tabs already there are kept and "Sheet1"
    // goes unless named; the REST form sends it all in one batch, which Sheets applies whole
    // or not at all, so a call after a lost answer finds the work done and sends nothing. The
    // base form adds the tabs one by one at the default size and keeps the locale.
    virtual QCoro::Task<void> shapeSpreadsheet(QString spreadsheetId, QList<NewTab> tabs,
                                               QString locale);
    // A tab missing from `existing` is added wide enough for the header (never narrower than
    // the default grid) before the header is written.
    virtual QCoro::Task<void> ensureTabWithHeader(TabIds existing, CellRow header,
                                                  QString spreadsheetId, QString tab,
                                                  int headerRowNumber = 1) = 0;
    virtual QCoro::Task<void> deleteTab(qint64 sheetId, QString spreadsheetId) = 0;
    virtual QCoro::Task<void> renameTabToInvoices(qint64 sheetId, QString spreadsheetId) = 0;
    // sheet id -> index, sent in list order.
    virtual QCoro::Task<void> setTabIndexes(QList<QPair<qint64, int>> indexes,
                                            QString spreadsheetId) = 0;
    virtual QCoro::Task<void> appendRows(CellRows rows, QString spreadsheetId, QString tab) = 0;
    virtual QCoro::Task<void> appendRow(CellRow row, QString spreadsheetId, QString tab,
                                        QString startCell = QStringLiteral("A1")) = 0;
    virtual QCoro::Task<void> writeRow(CellRow row, int rowNumber, QString spreadsheetId,
                                       QString tab) = 0;
    virtual QCoro::Task<void> writeCell(int column, int rowNumber, QString spreadsheetId,
                                        QString tab, CellValue value) = 0;
    virtual QCoro::Task<void> writeBlock(QString spreadsheetId, int startColumn, int startRow,
                                         QString tab, CellRows rows) = 0;
    virtual QCoro::Task<void> writeCategories(QString spreadsheetId, QStringList names) = 0;
    // row number -> row, sent in list order.
    virtual QCoro::Task<void> writeItemCategoryDefaults(QList<QPair<int, CellRow>> rows,
                                                        QString spreadsheetId) = 0;
    virtual QCoro::Task<void> clearRowsFrom(int columnCount, int firstRow, QString spreadsheetId,
                                            QString tab) = 0;
    // rowIndex is 0-based.
    virtual QCoro::Task<void> deleteRow(int rowIndex, qint64 sheetId, QString spreadsheetId) = 0;
    virtual QCoro::Task<void> hideColumns(int lastColumn, qint64 sheetId, QString spreadsheetId,
                                          int firstColumn) = 0;
    virtual QCoro::Task<void> protectHeaderRow(int rowNumber, qint64 sheetId,
                                               QString spreadsheetId) = 0;
    // Whether the tab already carries the header protection, so that a set-up finished after a
    // lost answer adds no second one. The base form says no: gateways that keep their cells in
    // memory never lose an answer.
    virtual QCoro::Task<bool> hasHeaderProtection(qint64 sheetId, QString spreadsheetId)
    {
        (void)sheetId;
        (void)spreadsheetId;
        co_return false;
    }
    virtual QCoro::Task<void> applyDimensionOps(QList<DimensionRequest> ops,
                                                QString spreadsheetId) = 0;
    // One batch update per tab, all sent at once; fails with the first failure.
    virtual QCoro::Task<void> applyFormatting(QColor accent, QList<SheetFormatOp> ops,
                                              QString spreadsheetId) = 0;
};

// The description of the warning-only protection of a header row.
extern const QString kHeaderProtectionText;

} // namespace workspace

#pragma once

#include "workspace/SpreadsheetGateway.h"
#include "workspace/demo/DemoSpreadsheetStore.h"

#include <memory>

namespace workspace {

// The SpreadsheetGateway of demo mode over a DemoSpreadsheetStore: the same operations as the
// live form, answered in memory. Writes create the spreadsheet or tab they name; reads of a
// missing one give nothing. Values are kept as written and read back as the sheet would show
// them without a formula engine: typed input comes back as its text. Formatting, hidden
// columns and header protection have no place in the store and change nothing.
//
// Failures, all as the live service refuses the same request: a batch read naming a missing
// tab (shell::StateError "Unable to parse range: <tab>!<range>"), a second tab of one title
// (shell::ApiError 400), and reordering by a sheet id the spreadsheet lacks (shell::StateError).
class DemoSpreadsheetGateway : public SpreadsheetGateway
{
public:
    explicit DemoSpreadsheetGateway(std::shared_ptr<DemoSpreadsheetStore> store);

    DemoSpreadsheetStore &store() { return *m_store; }

    QCoro::Task<CellRows> readRange(QString cellPart, QString spreadsheetId,
                                    QString tab) override;
    QCoro::Task<QList<CellRows>> batchRead(QList<RangeRequest> ranges,
                                           QString spreadsheetId) override;
    QCoro::Task<TabIds> listTabs(QString spreadsheetId) override;
    QCoro::Task<TabColumnCounts> tabColumnCounts(QString spreadsheetId) override;
    QCoro::Task<QList<TabProperties>> listTabProperties(QString spreadsheetId) override;
    QCoro::Task<QString> createSpreadsheet(QStringList tabTitles, QString title) override;
    // Demo tabs have no grid limits and no locale: the sizes and the locale are not kept.
    QCoro::Task<QString> createSpreadsheetWithTabs(QList<NewTab> tabs, QString title,
                                                   QString locale) override;
    QCoro::Task<void> ensureTabWithHeader(TabIds existing, CellRow header, QString spreadsheetId,
                                          QString tab, int headerRowNumber) override;
    QCoro::Task<void> deleteTab(qint64 sheetId, QString spreadsheetId) override;
    QCoro::Task<void> renameTabToInvoices(qint64 sheetId, QString spreadsheetId) override;
    QCoro::Task<void> setTabIndexes(QList<QPair<qint64, int>> indexes,
                                    QString spreadsheetId) override;
    QCoro::Task<void> appendRows(CellRows rows, QString spreadsheetId, QString tab) override;
    QCoro::Task<void> appendRow(CellRow row, QString spreadsheetId, QString tab,
                                QString startCell) override;
    QCoro::Task<void> writeRow(CellRow row, int rowNumber, QString spreadsheetId,
                               QString tab) override;
    QCoro::Task<void> writeCell(int column, int rowNumber, QString spreadsheetId, QString tab,
                                CellValue value) override;
    QCoro::Task<void> writeBlock(QString spreadsheetId, int startColumn, int startRow,
                                 QString tab, CellRows rows) override;
    QCoro::Task<void> writeCategories(QString spreadsheetId, QStringList names) override;
    QCoro::Task<void> writeItemCategoryDefaults(QList<QPair<int, CellRow>> rows,
                                                QString spreadsheetId) override;
    QCoro::Task<void> clearRowsFrom(int columnCount, int firstRow, QString spreadsheetId,
                                    QString tab) override;
    QCoro::Task<void> deleteRow(int rowIndex, qint64 sheetId, QString spreadsheetId) override;
    QCoro::Task<void> hideColumns(int lastColumn, qint64 sheetId, QString spreadsheetId,
                                  int firstColumn) override;
    QCoro::Task<void> protectHeaderRow(int rowNumber, qint64 sheetId,
                                       QString spreadsheetId) override;
    QCoro::Task<void> applyDimensionOps(QList<DimensionRequest> ops,
                                        QString spreadsheetId) override;
    QCoro::Task<void> applyFormatting(QColor accent, QList<SheetFormatOp> ops,
                                      QString spreadsheetId) override;

    // The rows of a cell part ("A2:C", "B", "3:5") of a tab, as readRange gives them.
    static CellRows readCells(const DemoSheet &tab, const QString &cellPart);

private:
    // The spreadsheet's tabs in tab order (a copy); none for an unknown id.
    QList<DemoSpreadsheet::Tab> tabsOf(const QString &spreadsheetId) const;

    std::shared_ptr<DemoSpreadsheetStore> m_store;
};

} // namespace workspace

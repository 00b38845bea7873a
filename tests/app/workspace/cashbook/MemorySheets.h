#pragma once

// A spreadsheet gateway in memory for the cashbook's tests: tabs of text rows, the calls it
// was given, and faults to inject into the next call of a kind (fail before applying it, or
// apply it and then lose the answer).

#include <workspace/SpreadsheetGateway.h>

#include <QMap>
#include <QStringList>

#include <functional>
#include <stdexcept>

namespace cashbooktest {

using namespace workspace;

class MemorySheets : public SpreadsheetGateway
{
public:
    enum class Fault { none, failBefore, loseAnswerAfter, errorStatus };

    struct Tab
    {
        qint64 sheetId = 0;
        int columnCount = 26;
        QList<QStringList> rows;
    };

    // Per spreadsheet: tab title -> tab, in creation order via `order`.
    QMap<QString, QMap<QString, Tab>> books;
    QMap<QString, QStringList> order;
    QStringList calls;                // "readRange Tab!A1:Z20" and the like
    QMap<QString, QList<Fault>> faults; // call name -> faults for its next calls, in turn
    qint64 nextSheetId = 100;
    // Runs before every call returns: lets a test interleave work.
    std::function<void(const QString &)> onCall;

    Tab &addTab(const QString &book, const QString &title, QList<QStringList> rows = {});

    QCoro::Task<CellRows> readRange(QString cellPart, QString spreadsheetId, QString tab) override;
    QCoro::Task<QList<CellRows>> batchRead(QList<RangeRequest>, QString) override;
    QCoro::Task<TabIds> listTabs(QString spreadsheetId) override;
    QCoro::Task<TabColumnCounts> tabColumnCounts(QString spreadsheetId) override;
    QCoro::Task<QList<TabProperties>> listTabProperties(QString spreadsheetId) override;
    QCoro::Task<QString> createSpreadsheet(QStringList, QString) override;
    QCoro::Task<QString> createSpreadsheetWithTabs(QList<NewTab>, QString, QString) override;
    QCoro::Task<void> ensureTabWithHeader(TabIds existing, CellRow header, QString spreadsheetId,
                                          QString tab, int headerRowNumber) override;
    QCoro::Task<void> deleteTab(qint64, QString) override;
    QCoro::Task<void> renameTabToInvoices(qint64, QString) override;
    QCoro::Task<void> setTabIndexes(QList<QPair<qint64, int>> indexes,
                                    QString spreadsheetId) override;
    QCoro::Task<void> appendRows(CellRows, QString, QString) override;
    QCoro::Task<void> appendRow(CellRow row, QString spreadsheetId, QString tab,
                                QString startCell) override;
    QCoro::Task<void> writeRow(CellRow row, int rowNumber, QString spreadsheetId,
                               QString tab) override;
    QCoro::Task<void> writeCell(int, int, QString, QString, CellValue) override;
    QCoro::Task<void> writeBlock(QString, int, int, QString, CellRows) override;
    QCoro::Task<void> writeCategories(QString spreadsheetId, QStringList names) override;
    QCoro::Task<void> writeItemCategoryDefaults(QList<QPair<int, CellRow>>, QString) override;
    QCoro::Task<void> clearRowsFrom(int, int, QString, QString) override;
    QCoro::Task<void> deleteRow(int, qint64, QString) override;
    QCoro::Task<void> hideColumns(int lastColumn, qint64 sheetId, QString spreadsheetId,
                                  int firstColumn) override;
    QCoro::Task<void> protectHeaderRow(int rowNumber, qint64 sheetId,
                                       QString spreadsheetId) override;
    QCoro::Task<void> applyDimensionOps(QList<DimensionRequest>, QString) override;
    QCoro::Task<void> applyFormatting(QColor, QList<SheetFormatOp>, QString) override;

private:
    // Throws the injected fault meant to strike before the call's effect.
    Fault takeFault(const QString &call);
    static void raise(Fault fault);
};

} // namespace cashbooktest

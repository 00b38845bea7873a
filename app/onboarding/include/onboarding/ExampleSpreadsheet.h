#pragma once

// What the user's cashbook spreadsheet will look like before any receipt is saved: a captioned
// card with a sideways-scrolling table imitating one tab (one column per spreadsheet column, one
// row per receipt), the column list such a table has for a set of categories, and the card of
// the demo's results page filled from the practice receipts.

#include "onboarding/DemoReceiptResult.h"

#include <QColor>
#include <QList>
#include <QMap>
#include <QStringList>
#include <QWidget>

#include <optional>

class QTableWidget;

namespace onboarding {

// The eight categories of every demo, in order.
extern const QStringList exampleCategories;

// An em dash: a cell the row has no value for.
inline const QString kNoValueCell = QStringLiteral("—");
inline const QString kExampleSpreadsheetNote =
    QStringLiteral("Example spreadsheet with information you have selected");

struct ExampleSpreadsheetColumn
{
    QString name;
    bool builtIn = false; // the fixed columns of every cashbook; the others are categories
    bool operator==(const ExampleSpreadsheetColumn &) const = default;
};

// "Merchant", "Items", one column per category in order, then "Income", "Quantity", "Notes".
QList<ExampleSpreadsheetColumn> exampleSpreadsheetColumns(const QStringList &categories);

// One row per receipt, as column name → cell text.
using ExampleRow = QMap<QString, QString>;

struct ExampleSpreadsheetCardOptions
{
    QList<ExampleSpreadsheetColumn> columns;
    QList<ExampleRow> rows;
    QString title;
    QString caption;
    // With a heading colour every heading label and cell takes textColour.
    std::optional<QColor> headerColour;
    std::optional<QColor> rowColour;          // rows 0, 2, 4, ...
    std::optional<QColor> alternateRowColour; // rows 1, 3, 5, ...
    std::optional<QColor> textColour;
    std::optional<QColor> titleStripColour;   // none: a surface colour of the theme
};

class ExampleSpreadsheetCard : public QWidget
{
    Q_OBJECT
public:
    explicit ExampleSpreadsheetCard(ExampleSpreadsheetCardOptions options,
                                    QWidget *parent = nullptr);
    QTableWidget *table() const { return m_table; }

private:
    QTableWidget *m_table = nullptr;
};

// The rows of the practice receipts, in the order given: the merchant, the items when there are
// any, an expense's amount (two decimals) under its category, an income's under "Income".
QList<ExampleRow> demoReceiptRows(const QList<DemoReceiptResult> &entries);

inline const QString kDemoReceiptsTitle = QStringLiteral("Receipts");
inline const QString kDemoReceiptsCaption =
    QStringLiteral("This is exactly the layout your own Google Sheet gets — one row per receipt, "
                   "one column per category.");

// The results page's card: the practice receipts in the dashboard table's colours.
ExampleSpreadsheetCard *buildDemoReceiptsSheet(const QList<DemoReceiptResult> &entries,
                                               QWidget *parent = nullptr);

} // namespace onboarding

/*
 * Describes where each column stands in a cashbook tab and converts between that description and a
 * title row. The order is the date, the visible columns, an optional tax column, an optional
 * separator and the app columns. buildHeaderRow writes this order, parseHeaderRow reads it back
 * and the number methods compute positions from it, so a change to one must be matched in the
 * others.
 */
#include "workspace/cashbook/CashbookLayout.h"

#include "shell/Records.h"
#include "shell/TextForms.h"

namespace workspace {

const QStringList &CashbookLayout::appColumnNames()
{
    // This is the order on the sheet. RowId has to stay first, because parseHeaderRow takes it as
    // the start of the app columns and rowIdColumnNumber points at the first of them.
    static const QStringList names = {
        QStringLiteral("RowId"),           QStringLiteral("Merchant"),
        QStringLiteral("Amount"),          QStringLiteral("Category"),
        QStringLiteral("Type"),            QStringLiteral("Items"),
        QStringLiteral("Deductions"),      QStringLiteral("SourceFileId"),
        QStringLiteral("ProcessedFileId"), QStringLiteral("CreatedAt"),
        QStringLiteral("LinkedReceiptGroupId"), QStringLiteral("CategorySplits")};
    return names;
}

int CashbookLayout::columnCount() const
{
    return visibleColumnCount() + taxColumnCount() + separatorCount() + 1 + kAppColumnCount;
}

int CashbookLayout::separatorColumnNumber() const
{
    // Column numbers start at 1 and the date takes the first. With 5 visible columns, a tax column
    // and a separator, the tax is 7, the separator 8 and RowId 9; without a separator this number
    // falls on RowId itself.
    return visibleColumnCount() + taxColumnCount() + 2;
}

int CashbookLayout::rowIdColumnNumber() const
{
    return visibleColumnCount() + taxColumnCount() + separatorCount() + 2;
}

QString CashbookLayout::dataRange() const
{
    return QStringLiteral("A") + QString::number(headerRow + 1) + QLatin1Char(':') +
           shell::textforms::columnLetters(columnCount());
}

QStringList CashbookLayout::buildHeaderRow() const
{
    QStringList header;
    header.reserve(columnCount());
    header.append(cashbookHeaders::date);
    for (const auto &column : columns)
        header.append(column.headerText());
    if (taxColumnName)
        header.append(*taxColumnName);
    if (hasSeparator)
        header.append(cashbookHeaders::separator);
    header.append(appColumnNames());
    return header;
}

std::optional<CashbookLayout> CashbookLayout::parseHeaderRow(const QStringList &cells,
                                                             int rowNumber,
                                                             const std::optional<QString> &taxName)
{
    if (cells.isEmpty() || cells.front() != cashbookHeaders::date)
        return std::nullopt;
    qsizetype r = cells.indexOf(cashbookHeaders::rowId, 1);
    if (r < 1)
        return std::nullopt;

    CashbookLayout layout;
    layout.headerRow = rowNumber;
    // Works backwards from RowId. For Date, Income, Food, VAT, separator, RowId, r starts at 5,
    // drops to 4 at the separator and to 3 at a tax named VAT, which leaves indexes 1 and 2 as
    // columns. The r >= 2 tests keep the date cell from being taken for either.
    layout.hasSeparator = r >= 2 && cells.at(r - 1) == cashbookHeaders::separator;
    if (layout.hasSeparator)
        --r;
    if (taxName && r >= 2 && cells.at(r - 1) == *taxName) {
        layout.taxColumnName = *taxName;
        --r;
    }
    bool hasIncome = false;
    layout.columns.reserve(r - 1);
    for (qsizetype i = 1; i < r; ++i) {
        auto entry = CashbookColumnEntry::forName(cells.at(i));
        hasIncome = hasIncome || entry.variant() == CashbookColumnEntry::Variant::income;
        layout.columns.append(std::move(entry));
    }
    // A parsed layout therefore has at least one column, which layoutOfHeaderRows relies on when
    // it calls columns.last().
    if (!hasIncome)
        return std::nullopt;
    return layout;
}

bool CashbookLayout::isReservedColumnName(const QString &name)
{
    static const QStringList reserved = [] {
        QStringList names = {cashbookHeaders::date,     cashbookHeaders::merchant,
                             cashbookHeaders::items,    cashbookHeaders::income,
                             cashbookHeaders::quantity, cashbookHeaders::notes,
                             cashbookHeaders::separator};
        names.append(appColumnNames());
        for (auto &n : names)
            n = n.toCaseFolded();
        return names;
    }();
    return reserved.contains(name.trimmed().toCaseFolded());
}

QString CashbookLayout::toString() const
{
    return shell::records::TextForm("CashbookLayout")
        .field("columns", columns)
        .field("headerRow", headerRow)
        .field("hasSeparator", hasSeparator)
        .field("taxColumnName", taxColumnName)
        .str();
}

bool CashbookLayout::operator==(const CashbookLayout &o) const
{
    return columns == o.columns && headerRow == o.headerRow && hasSeparator == o.hasSeparator &&
           taxColumnName == o.taxColumnName;
}

std::size_t CashbookLayout::hash() const
{
    return shell::records::HashBuilder("CashbookLayout")
        .add(columns)
        .add(headerRow)
        .add(hasSeparator)
        .add(taxColumnName)
        .value();
}

} // namespace workspace

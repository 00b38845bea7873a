/*
 * Reads and extends the category list, which fills column A of one tab from row 2 down.
 * readCategories feeds both readCategoryList, which drops reserved column names, and
 * ensureBuiltInColumns, which keeps them and writes the list back if a built-in header is missing.
 * rowOf works on readRows instead, where each row read gives one entry, so that an index still
 * tells the row. No list is kept between calls.
 */
#include "workspace/cashbook/CategoryService.h"

#include "workspace/cashbook/CashbookColumnEntry.h"
#include "workspace/cashbook/CashbookLayout.h"
#include "workspace/cashbook/TextColumns.h"

namespace workspace {

const QString CategoryService::kTab = QStringLiteral("Categories");

QCoro::Task<QStringList> CategoryService::readCategories(QString referenceListsId)
{
    const CellRows rows = co_await m_sheets.readRange(QStringLiteral("A2:A"),
                                                      std::move(referenceListsId), kTab);
    co_return firstColumnTexts(rows);
}

QCoro::Task<QStringList> CategoryService::readCategoryList(QString referenceListsId)
{
    const QStringList all = co_await readCategories(std::move(referenceListsId));
    QStringList names;
    for (const QString &name : all)
        if (!CashbookLayout::isReservedColumnName(name))
            names.append(name);
    co_return names;
}

QCoro::Task<QStringList> CategoryService::ensureBuiltInColumns(QString referenceListsId)
{
    // The id is copied, not moved, because the write below needs it again.
    QStringList names = co_await readCategories(referenceListsId);
    QStringList leading;
    for (const QString &name : {cashbookHeaders::merchant, cashbookHeaders::items})
        if (!names.contains(name))
            leading.append(name);
    QStringList trailing;
    for (const QString &name :
         {cashbookHeaders::income, cashbookHeaders::quantity, cashbookHeaders::notes})
        if (!names.contains(name))
            trailing.append(name);
    if (leading.isEmpty() && trailing.isEmpty())
        co_return names;
    // Headers already present keep their place. A list of Food and notes becomes merchant, items,
    // Food, notes, income, quantity.
    QStringList list = leading + names + trailing;
    co_await m_sheets.writeCategories(std::move(referenceListsId), list);
    co_return list;
}

QCoro::Task<QStringList> CategoryService::readRows(QString referenceListsId)
{
    const CellRows rows = co_await m_sheets.readRange(QStringLiteral("A2:A"),
                                                      std::move(referenceListsId), kTab);
    QStringList texts;
    texts.reserve(rows.size());
    for (const CellRow &row : rows)
        texts.append(cellText(row, 0));
    co_return texts;
}

QCoro::Task<std::optional<int>> CategoryService::rowOf(QString referenceListsId, QString name)
{
    // This may put names in front of the list and shift its rows, so the rows are read only
    // afterwards.
    co_await ensureBuiltInColumns(referenceListsId);
    const QStringList rows = co_await readRows(std::move(referenceListsId));
    const QString wanted = name.trimmed().toLower();
    // Blank rows are skipped but still counted: in Food, blank, Fuel, the name "fuel" gives 3, the
    // zero-based index of sheet row 4. An empty name matches nothing.
    for (qsizetype i = 0; i < rows.size(); ++i)
        if (!rows.at(i).trimmed().isEmpty() && rows.at(i).toLower() == wanted)
            co_return std::optional<int>(int(i) + 1);
    co_return std::nullopt;
}

QCoro::Task<bool> CategoryService::addCategory(QString referenceListsId, QString name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        co_return false;
    // Reserved names are absent from this comparison; addCategoryToSheets turns them away before
    // it calls here.
    const QStringList existing = co_await readCategoryList(referenceListsId);
    for (const QString &category : existing)
        if (category.compare(trimmed, Qt::CaseInsensitive) == 0)
            co_return false;
    CellRows rows;
    rows.append(CellRow{CellValue::text(trimmed)});
    co_await m_sheets.appendRows(std::move(rows), std::move(referenceListsId), kTab);
    co_return true;
}

} // namespace workspace

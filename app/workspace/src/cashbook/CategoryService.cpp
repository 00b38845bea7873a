#include "workspace/cashbook/CategoryService.h"

#include "workspace/cashbook/CashbookColumnEntry.h"
#include "workspace/cashbook/CashbookLayout.h"
#include "workspace/cashbook/TextColumns.h"

namespace workspace {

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
    QStringList list = leading + names + trailing;
    co_await m_sheets.writeCategories(std::move(referenceListsId), list);
    co_return list;
}

} // namespace workspace

#include "workspace/cashbook/BusinessUseService.h"

#include "shell/TextForms.h"
#include "workspace/cashbook/TextColumns.h"

#include <exception>

namespace workspace {

const QString BusinessUseService::kTab = QStringLiteral("Business %");

QCoro::Task<void> BusinessUseService::ensureTab(QString referenceListsId)
{
    TabIds tabs = co_await m_sheets.listTabs(referenceListsId);
    CellRow header;
    header.append(CellValue::text(QStringLiteral("Category")));
    header.append(CellValue::text(QStringLiteral("Business %")));
    if (!findTabId(tabs, kTab)) {
        // Two reads at once (two years' summaries) may both find the tab missing, and an adding
        // may land with its answer lost: when the tab is there after a failure, it is used.
        std::exception_ptr failure;
        try {
            co_await m_sheets.ensureTabWithHeader(std::move(tabs), header, referenceListsId, kTab);
            co_return;
        } catch (...) {
            failure = std::current_exception();
        }
        const TabIds now = co_await m_sheets.listTabs(referenceListsId);
        if (!findTabId(now, kTab))
            std::rethrow_exception(failure);
    }
    // A tab whose adding lost its answer, or whose header write failed, has no header yet.
    const CellRows top =
        co_await m_sheets.readRange(QStringLiteral("A1:B1"), referenceListsId, kTab);
    if (top.isEmpty() || top.first().isEmpty())
        co_await m_sheets.writeRow(std::move(header), 1, std::move(referenceListsId), kTab);
}

QCoro::Task<void> BusinessUseService::setPercentage(QString referenceListsId, QString category,
                                                   std::optional<double> percentage)
{
    co_await ensureTab(referenceListsId);
    const CellRows names =
        co_await m_sheets.readRange(QStringLiteral("A2:A"), referenceListsId, kTab);
    const QString value = percentage ? shell::textforms::realText(*percentage) : QString();
    // A row is the category's when the names agree ignoring letter case, so a category renamed
    // in case keeps its one row instead of gaining a second. Column A keeps its text.
    const QString wanted = category.toLower();
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (names.at(i).isEmpty() || cellText(names.at(i), 0).toLower() != wanted)
            continue;
        const int rowNumber = static_cast<int>(i) + 2;
        co_await m_sheets.writeCell(2, rowNumber, std::move(referenceListsId), kTab,
                                    CellValue::entered(value));
        co_return;
    }
    CellRow row;
    row.append(CellValue::text(category));
    row.append(CellValue::entered(value));
    co_await m_sheets.appendRow(std::move(row), std::move(referenceListsId), kTab);
}

QCoro::Task<BusinessPercentages> BusinessUseService::readPercentages(QString referenceListsId)
{
    co_await ensureTab(referenceListsId);
    const CellRows rows =
        co_await m_sheets.readRange(QStringLiteral("A2:B"), std::move(referenceListsId), kTab);
    co_return percentagesFromRows(rows);
}

BusinessPercentages BusinessUseService::percentagesFromRows(const CellRows &rows)
{
    BusinessPercentages result;
    for (const auto &row : rows) {
        const QString name = cellText(row, 0);
        if (name.trimmed().isEmpty())
            continue;
        const QString value = cellText(row, 1).trimmed();
        if (value.isEmpty())
            continue;
        const auto number = shell::textforms::parseDecimal(value);
        if (!number)
            continue;
        auto existing = std::find_if(result.begin(), result.end(),
                                     [&name](const auto &pair) { return pair.first == name; });
        if (existing != result.end())
            existing->second = *number;
        else
            result.append(qMakePair(name, *number));
    }
    return result;
}

} // namespace workspace

/*
 * Reads the merchant, category and unit names of a reference lists spreadsheet, in one batch where
 * possible. If the batch throws or comes back with a different number of parts, each list is read
 * by itself, and a failure there reaches the caller. Both ways pass the merchant and category rows
 * through the same filters; UnitsService supplies the units.
 */
#include "workspace/ReferenceListsReader.h"

#include "workspace/UnitsService.h"

#include <shell/TextForms.h>

#include <algorithm>

namespace workspace {

namespace {

const QString kMerchantTab = QStringLiteral("MerchantList");
const QString kCategoriesTab = QStringLiteral("Categories");
const QString kFirstColumn = QStringLiteral("A2:A");

QStringList firstCellTexts(const CellRows &rows)
{
    QStringList texts;
    texts.reserve(rows.size());
    for (const CellRow &row : rows) {
        // value(0) copes with a row that has no cells. The text keeps its outer spaces; only the
        // blank test trims.
        QString text = row.value(0).toText();
        if (!text.trimmed().isEmpty())
            texts.append(std::move(text));
    }
    return texts;
}

QStringList merchantNames(const CellRows &rows)
{
    QStringList names = firstCellTexts(rows);
    // Stable, so names that compare equal stay in sheet order.
    std::stable_sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        return shell::textforms::compareTextsNormalised(a, b) < 0;
    });
    return names;
}

QStringList categoryNames(const CellRows &rows, const ReservedNameTest &isReserved)
{
    QStringList names = firstCellTexts(rows);
    // An empty test would throw when called, so without one every name stays.
    if (isReserved)
        names.removeIf([&](const QString &name) { return isReserved(name); });
    return names;
}

} // namespace

QCoro::Task<shell::ReferenceLists> readReferenceListsFromSpreadsheet(SpreadsheetGateway &gateway,
                                                                     QString spreadsheetId,
                                                                     ReservedNameTest isReserved)
{
    QList<RangeRequest> ranges;
    ranges.append(RangeRequest{kFirstColumn, kMerchantTab});
    ranges.append(RangeRequest{kFirstColumn, kCategoriesTab});
    ranges.append(RangeRequest{UnitsService::kRange, UnitsService::kTab});
    std::optional<QList<CellRows>> batch;
    try {
        batch = co_await gateway.batchRead(ranges, spreadsheetId);
    } catch (...) {
        // A catch block may not co_await, so the fallback has to come after it.
        batch.reset(); // read each list by itself below
    }
    // The parts are told apart by position alone, in the order of the requests above.
    if (batch && batch->size() == 3) {
        co_return shell::ReferenceLists(merchantNames(batch->at(0)),
                                        categoryNames(batch->at(1), isReserved),
                                        UnitsService::unitNamesFromRows(batch->at(2)));
    }
    const CellRows merchants =
        co_await gateway.readRange(kFirstColumn, spreadsheetId, kMerchantTab);
    const CellRows categories =
        co_await gateway.readRange(kFirstColumn, spreadsheetId, kCategoriesTab);
    UnitsService units(gateway);
    QStringList unitNames = co_await units.readUnits(spreadsheetId);
    co_return shell::ReferenceLists(merchantNames(merchants), categoryNames(categories, isReserved),
                                    std::move(unitNames));
}

} // namespace workspace

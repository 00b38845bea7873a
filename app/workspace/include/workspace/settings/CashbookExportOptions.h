#pragma once

#include "workspace/DriveItem.h"

#include <shell/Enums.h>

#include <QList>

#include <optional>

namespace workspace {

// How the cashbook export lays out its spreadsheet; saved on the Reference Lists spreadsheet
// after each export so the next one starts from the same choice.
struct CashbookExportOptions
{
    shell::MerchantItemsShape shape = shell::MerchantItemsShape::combined;
    bool hyperlink = true;
    bool includeTax = true;
    // A set kept in insertion order: no column appears twice.
    QList<shell::TaxSummaryColumn> taxSummaryColumns = allTaxSummaryColumns();

    static QList<shell::TaxSummaryColumn> allTaxSummaryColumns();

    // What is used when nothing is stored: combined, with links and tax, all four columns.
    static CashbookExportOptions defaults() { return {}; }

    // None without properties or without a known shape name; unknown or repeated column names
    // are skipped, and only the exact text "false" turns a flag off.
    static std::optional<CashbookExportOptions> fromProperties(
        const std::optional<AppProperties> &properties);
    // The four keys with their stored texts.
    AppProperties toProperties() const;

    QString toString() const;
    // Element by element: QList's own comparison of plain values hands memcmp a null pointer
    // when one list is empty and the other an emptied one (Qt 6.4).
    bool operator==(const CashbookExportOptions &other) const;
};

} // namespace workspace

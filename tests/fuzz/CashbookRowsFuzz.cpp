// The cashbook's cells can be edited by anyone who can edit the sheet. The first line is taken
// as the header row (tab-separated cells); when it is no header, the program's own header is
// used. Every further line is a data row: it decodes to an entry or to none, and an entry
// encodes back to a row of the layout's width.
#include "FuzzText.h"

#include <workspace/cashbook/CashbookLayout.h>
#include <workspace/cashbook/ReceiptEntry.h>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace workspace;
    const QStringList lines = fuzz::linesOf(fuzz::textOf(data, size));
    const std::optional<QString> tax =
        (size > 0 && data[0] % 2) ? std::optional<QString>(QStringLiteral("GST")) : std::nullopt;
    std::optional<CashbookLayout> layout =
        CashbookLayout::parseHeaderRow(fuzz::cellsOf(lines.first()), 1, tax);
    if (!layout) {
        static const CashbookLayout fallback = [] {
            CashbookLayout own;
            own.columns = {CashbookColumnEntry::merchantColumn(shell::MerchantColumnKind::merchant),
                           CashbookColumnEntry::categoryColumn(QStringLiteral("Food")),
                           CashbookColumnEntry::incomeColumn(),
                           CashbookColumnEntry::quantityColumn(),
                           CashbookColumnEntry::notesColumn()};
            own.taxColumnName = QStringLiteral("GST");
            return own;
        }();
        layout = fallback;
    }
    (void)layout->buildHeaderRow();
    for (const shell::DateFormatPreference order :
         {shell::DateFormatPreference::dayMonthYear, shell::DateFormatPreference::yearMonthDay}) {
        shell::RegionConfig config;
        config.dateFormatPreference = order;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const std::optional<ReceiptEntry> entry =
                ReceiptEntry::fromRowTexts(fuzz::cellsOf(lines.at(i)), config, *layout);
            if (entry && entry->rowId.trimmed().isEmpty())
                std::abort(); // a row without a RowId is no entry
            if (entry)
                (void)ReceiptEntry::toRow(config, *entry, *layout);
        }
    }
    return 0;
}

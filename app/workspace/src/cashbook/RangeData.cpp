/*
 * Polls a sheet range until the cells expected to hold something do. waitForRangeData reads the
 * range again and again, and rangeDataMissing judges each read.
 */
#include "workspace/cashbook/RangeData.h"

#include "shell/TextForms.h"
#include "workspace/cashbook/TextColumns.h"

#include <QCoro/QCoroTimer>

#include <algorithm>

namespace workspace {

// Only presence is checked, so a cell with a different value counts as arrived. A row past the end
// of the read is treated as empty.
bool rangeDataMissing(const CellRows &expected, const CellRows &read)
{
    for (qsizetype r = 0; r < expected.size(); ++r) {
        const CellRow &want = expected.at(r);
        for (qsizetype c = 0; c < want.size(); ++c) {
            if (want.at(c).toText().isEmpty())
                continue;
            const CellRow none;
            const CellRow &got = r < read.size() ? read.at(r) : none;
            if (cellText(got, c).trimmed().isEmpty())
                return true;
        }
    }
    return false;
}

QCoro::Task<void> waitForRangeData(SpreadsheetGateway &sheets, QString spreadsheetId, QString tab,
                                   CellRows expected, CashbookTimings timings)
{
    if (expected.isEmpty())
        co_return; // nothing to wait for
    qsizetype width = 1;
    for (const auto &row : expected)
        width = std::max(width, row.size());
    // Three expected rows, the widest with four cells, give A1:D3.
    const QString range = QStringLiteral("A1:") + shell::textforms::columnLetters(int(width)) +
                          QString::number(expected.size());
    // With rangeDataReads at 3 there are up to three reads and two pauses. Running out of reads
    // ends the wait without an error.
    for (int read = 1; read <= timings.rangeDataReads; ++read) {
        const CellRows rows = co_await sheets.readRange(range, spreadsheetId, tab);
        if (!rangeDataMissing(expected, rows))
            co_return;
        if (read < timings.rangeDataReads)
            co_await QCoro::sleepFor(timings.rangeDataPollInterval);
    }
}

} // namespace workspace

#pragma once

#include "workspace/demo/DemoSpreadsheet.h"

#include <QPair>

#include <map>

namespace workspace {

// The in-memory spreadsheets of demo mode and the onboarding example. Two counters number what
// it makes up: spreadsheets ("demo-spreadsheet-<n>") and sheet ids, one sequence for all tabs
// of all spreadsheets. Writes create what they name (an empty spreadsheet, a tab at the end with
// the next sheet id); reads of a missing spreadsheet or tab create nothing. Synchronous, used
// from the event loop only; nothing is written to disk.
class DemoSpreadsheetStore
{
public:
    // A tab with the next sheet id and no rows.
    DemoSheet newSheet();
    // The id for a new spreadsheet (takes the next number).
    QString newSpreadsheetId();
    // Adds (or replaces) a spreadsheet under the id.
    DemoSpreadsheet &add(const QString &id, DemoSpreadsheet spreadsheet);

    const DemoSpreadsheet *spreadsheet(const QString &id) const;
    DemoSpreadsheet *spreadsheet(const QString &id);
    const DemoSheet *sheet(const QString &spreadsheetId, const QString &title) const;

    // For writes: the spreadsheet, made empty when missing; the tab, added last when missing.
    // The spreadsheet reference stays valid for the store's life; the tab reference until that
    // spreadsheet's tabs change.
    DemoSpreadsheet &spreadsheetForWrite(const QString &id);
    DemoSheet &sheetForWrite(const QString &spreadsheetId, const QString &title);

    // The tab with that sheet id in that spreadsheet, or none.
    DemoSheet *findSheet(const QString &spreadsheetId, qint64 sheetId);

    // Moves one column (0-based) within every row that holds it; the target is clamped into
    // each row's own length.
    static void moveColumn(DemoSheet &tab, int from, int to);

    // Puts the named tabs at their target positions, lowest target first, each clamped to the
    // current number of tabs; the other tabs keep their relative order. A later entry for the
    // same sheet id replaces an earlier one. Fails with a shell::StateError, changing nothing,
    // when a target names a sheet id the spreadsheet lacks; a missing spreadsheet is left alone.
    void reorderTabs(const QString &spreadsheetId, const QList<QPair<qint64, int>> &targets);

    qint64 nextSpreadsheetNumber() const { return m_nextSpreadsheetNumber; }
    qint64 nextSheetId() const { return m_nextSheetId; }

private:
    std::map<QString, DemoSpreadsheet> m_spreadsheets;
    qint64 m_nextSpreadsheetNumber = 0;
    qint64 m_nextSheetId = 0;
};

} // namespace workspace

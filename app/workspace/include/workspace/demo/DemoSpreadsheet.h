#pragma once

#include "workspace/demo/DemoSheet.h"

#include <QList>
#include <QString>

namespace workspace {

// A spreadsheet of the in-memory store: named tabs in tab order (the order they were added,
// until the tabs are reordered). Its own title is not kept: nothing reads it back.
class DemoSpreadsheet
{
public:
    struct Tab
    {
        QString title;
        DemoSheet sheet;
    };

    QList<Tab> tabs;

    DemoSheet *tab(const QString &title);
    const DemoSheet *tab(const QString &title) const;
    // The first tab (in tab order) with that sheet id.
    Tab *tabWithSheetId(qint64 sheetId);
    qsizetype indexOf(const QString &title) const;
    // Files the sheet under the title: in place of a tab of that title, else last.
    DemoSheet &put(const QString &title, DemoSheet sheet);
    // Removes every tab with that sheet id.
    void removeSheetId(qint64 sheetId);
};

} // namespace workspace

#include "intake/MerchantDetectionSettingsService.h"

#include "QtPrinters.h"

#include <testsupport/RunTask.h>

#include <QMap>

#include <gtest/gtest.h>

using namespace intake;

namespace {

// An in-memory spreadsheet: tab name to a grid of cell texts.
class MemorySheets
{
public:
    QMap<QString, QList<SheetRow>> tabs;
    int reads = 0;

    QCoro::Task<QMap<QString, int>> listTabs(QString)
    {
        QMap<QString, int> listing;
        for (auto it = tabs.begin(); it != tabs.end(); ++it)
            listing.insert(it.key(), int(listing.size()));
        co_return listing;
    }

    QCoro::Task<void> ensureTabWithHeader(QMap<QString, int> listing, SheetRow header, QString,
                                          QString tab)
    {
        if (!listing.contains(tab))
            tabs.insert(tab, QList<SheetRow>());
        write(tab, 1, 1, QList<SheetRow>{header});
        co_return;
    }

    QCoro::Task<QList<QVariantList>> readRange(QString range, QString, QString tab)
    {
        ++reads;
        EXPECT_EQ(range, "A2:D51");
        QList<QVariantList> rows;
        const QList<SheetRow> grid = tabs.value(tab);
        for (qsizetype r = 1; r < grid.size() && r <= 50; ++r) {
            QVariantList row;
            for (const QString &cell : grid.at(r).mid(0, 4))
                row.append(cell);
            rows.append(row);
        }
        co_return rows;
    }

    QCoro::Task<void> writeRows(QString, int column, int row, QString tab, QList<SheetRow> rows)
    {
        write(tab, column, row, rows);
        co_return;
    }

    QString cell(const QString &tab, int column, int row) const
    {
        return tabs.value(tab).value(row - 1).value(column - 1);
    }

private:
    void write(const QString &tab, int column, int row, const QList<SheetRow> &rows)
    {
        QList<SheetRow> &grid = tabs[tab];
        for (qsizetype i = 0; i < rows.size(); ++i) {
            while (grid.size() < row + i)
                grid.append(SheetRow());
            SheetRow &target = grid[row - 1 + i];
            for (qsizetype j = 0; j < rows.at(i).size(); ++j) {
                while (target.size() < column + j)
                    target.append(QString());
                target[column - 1 + j] = rows.at(i).at(j);
            }
        }
    }
};

} // namespace

TEST(MerchantDetectionSettingsService, aMissingTabIsCreatedWithTheDefaults)
{
    MemorySheets sheets;
    MerchantDetectionSettingsService service(sheets);
    const MerchantDetectionSettings loaded = testsupport::runTask(service.load("sheet"));
    EXPECT_EQ(loaded, defaultMerchantDetectionSettings());
    const QString tab = "MerchantDetectionSettings";
    EXPECT_EQ(sheets.tabs.value(tab).value(0), (SheetRow{"Stopword", "", "Setting", "Value"}));
    EXPECT_EQ(sheets.cell(tab, 1, 2), "TOTAL");
    EXPECT_EQ(sheets.cell(tab, 1, 24), "APPROVED");
    EXPECT_EQ(sheets.cell(tab, 1, 25), "");
    EXPECT_EQ(sheets.tabs.value(tab).size(), 51);
    EXPECT_EQ(sheets.cell(tab, 3, 2), "Require whole merchant name match");
    EXPECT_EQ(sheets.cell(tab, 4, 2), "false");
    EXPECT_EQ(sheets.cell(tab, 4, 3), "2");
}

TEST(MerchantDetectionSettingsService, anExistingTabIsReadNotReset)
{
    MemorySheets sheets;
    MerchantDetectionSettingsService service(sheets);
    MerchantDetectionSettings custom;
    custom.stopWords = {"RECEIPT"};
    custom.requireWholeMatch = true;
    custom.minimumWordLength = 4;
    testsupport::runTask(service.ensureTab("sheet"));
    testsupport::runTask(service.writeTab("sheet", custom));
    EXPECT_EQ(testsupport::runTask(service.load("sheet")), custom);
    EXPECT_EQ(sheets.reads, 1);
}

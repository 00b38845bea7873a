// The dashboard's pieces over a small example year: the Summary with tax, a month in the
// separate shape, the expanded options card, an empty month and a failed load.

#include "Gallery.h"

#include "home/CashbookOptionsCard.h"
#include "home/CashbookViews.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace screenshot {

namespace {

shell::RegionConfig exampleRegion()
{
    shell::RegionConfig config;
    config.financialYearStartMonth = 7;
    config.taxName = QStringLiteral("GST");
    return config;
}

workspace::ReceiptEntry row(QDate date, const QString &merchant, double amount,
                            const QString &category, bool income = false)
{
    workspace::ReceiptEntry e;
    e.rowId = merchant + date.toString(Qt::ISODate);
    e.date = date;
    e.merchant = merchant;
    e.amount = amount;
    e.category = category;
    e.taxAmount = amount / 11.0;
    e.type = income ? shell::ReceiptType::income : shell::ReceiptType::expense;
    return e;
}

workspace::CashbookSummary exampleYear()
{
    workspace::ReceiptEntry tools = row(QDate(2024, 8, 14), QStringLiteral("Hardware Barn"), 86.4,
                                        QStringLiteral("Tools"));
    tools.items = {QStringLiteral("Drill bits"), QStringLiteral("Sandpaper")};
    tools.notes = QStringLiteral("Job 112");
    const QList<workspace::ReceiptEntry> rows = {
        row(QDate(2024, 7, 3), QStringLiteral("Fuel Stop"), 72.15, QStringLiteral("Fuel")),
        tools,
        row(QDate(2024, 8, 20), QStringLiteral("Fuel Stop"), 64.9, QStringLiteral("Fuel")),
        row(QDate(2024, 8, 30), QStringLiteral("Greenway Homes"), 1450, QString(), true),
        row(QDate(2024, 10, 2), QStringLiteral("Parts Direct"), 230, QStringLiteral("Repairs")),
        row(QDate(2025, 2, 11), QStringLiteral("Greenway Homes"), 980, QString(), true),
    };
    return workspace::buildCashbookSummary(
        rows, {QStringLiteral("Fuel"), QStringLiteral("Tools")},
        {QStringLiteral("Merchant"), QStringLiteral("Items"), QStringLiteral("Fuel"),
         QStringLiteral("Tools"), QStringLiteral("Income"), QStringLiteral("Quantity"),
         QStringLiteral("Notes")},
        {{QStringLiteral("Fuel"), 60}}, QStringLiteral("FY2024-25"), exampleRegion());
}

QWidget *framed(QWidget *content, QSize size)
{
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    scroll->setFixedSize(size);
    return scroll;
}

QWidget *summaryShot()
{
    return framed(home::buildSummaryView(exampleYear(), exampleRegion(), {}), QSize(900, 1100));
}

QWidget *monthShot()
{
    const workspace::CashbookSummary year = exampleYear();
    workspace::CashbookExportOptions options;
    options.shape = shell::MerchantItemsShape::separate;
    return framed(home::buildMonthView(year.monthIncomes[1], year.monthExpenses[1],
                                       year.columnCategories, exampleRegion(), options,
                                       [](const workspace::ReceiptEntry &) {}),
                  QSize(900, 520));
}

QWidget *optionsShot()
{
    auto *card = new home::CashbookOptionsCard({}, QStringLiteral("GST"), {});
    card->setExpanded(true);
    card->setFixedWidth(520);
    return card;
}

QWidget *emptyMonthShot()
{
    return framed(home::buildMonthView({}, {}, {}, exampleRegion(), {}, {}), QSize(520, 120));
}

QWidget *errorShot()
{
    auto *w = new QWidget;
    w->setFixedSize(620, 100);
    auto *column = new QVBoxLayout(w);
    auto *label = new QLabel(QStringLiteral(
        "Could not load FY2024-25: the financial year's start month 13 is not a month (1–12)"));
    label->setWordWrap(true);
    column->addWidget(label);
    return w;
}

} // namespace

std::vector<Shot> dashboardShots()
{
    return {
        {QStringLiteral("dashboard-summary"), QStringLiteral("dashboard: the year's Summary with GST"),
         summaryShot},
        {QStringLiteral("dashboard-month"),
         QStringLiteral("dashboard: August in the separate merchant / items shape"), monthShot},
        {QStringLiteral("dashboard-options"), QStringLiteral("dashboard: the expanded options card"),
         optionsShot},
        {QStringLiteral("dashboard-empty-month"),
         QStringLiteral("dashboard: a month without receipts"), emptyMonthShot},
        {QStringLiteral("dashboard-error"), QStringLiteral("dashboard: a year that failed to load"),
         errorShot},
    };
}

} // namespace screenshot

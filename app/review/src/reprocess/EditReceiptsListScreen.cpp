#include "review/reprocess/EditReceiptsListScreen.h"

#include <shell/Async.h>
#include <shell/Errors.h>

#include <QActionGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace review {

QString receiptListSortLabel(ReceiptListSort sort)
{
    switch (sort) {
    case ReceiptListSort::nameAscending:
        return QStringLiteral("Name (A → Z)");
    case ReceiptListSort::nameDescending:
        return QStringLiteral("Name (Z → A)");
    case ReceiptListSort::addedOldestFirst:
        return QStringLiteral("Date Added (Oldest First)");
    case ReceiptListSort::addedNewestFirst:
        break;
    }
    return QStringLiteral("Date Added (Newest First)");
}

QList<workspace::ReceiptEntry> sortReceipts(QList<workspace::ReceiptEntry> records,
                                            ReceiptListSort sort)
{
    using workspace::ReceiptEntry;
    auto byName = [](const ReceiptEntry &a, const ReceiptEntry &b) {
        return a.merchant.toLower() < b.merchant.toLower();
    };
    auto byAdded = [](const ReceiptEntry &a, const ReceiptEntry &b) {
        if (a.createdAt != b.createdAt)
            return a.createdAt < b.createdAt;
        return a.rowId < b.rowId;
    };
    switch (sort) {
    case ReceiptListSort::nameAscending:
        std::stable_sort(records.begin(), records.end(), byName);
        break;
    case ReceiptListSort::nameDescending:
        std::stable_sort(records.begin(), records.end(),
                         [&](const ReceiptEntry &a, const ReceiptEntry &b) { return byName(b, a); });
        break;
    case ReceiptListSort::addedOldestFirst:
        std::stable_sort(records.begin(), records.end(), byAdded);
        break;
    case ReceiptListSort::addedNewestFirst:
        std::stable_sort(records.begin(), records.end(),
                         [&](const ReceiptEntry &a, const ReceiptEntry &b) { return byAdded(b, a); });
        break;
    }
    return records;
}

QString receiptListTitle(const workspace::ReceiptEntry &record,
                         const std::optional<shell::RegionConfig> &region)
{
    const QString merchant =
        record.merchant.isEmpty() ? QStringLiteral("(no merchant)") : record.merchant;
    const QString symbol = region ? region->currencySymbol : QStringLiteral("$");
    return merchant + QStringLiteral(" — ") + symbol + QString::number(record.amount, 'f', 2);
}

EditReceiptsListScreen::EditReceiptsListScreen(EditReceiptsListServices services,
                                               std::function<void()> close, QWidget *parent)
    : QWidget(parent), m_services(std::move(services)), m_close(std::move(close))
{
    setObjectName(QStringLiteral("editReceiptsListScreen"));
    auto *column = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    m_back = new QToolButton(this);
    m_back->setObjectName(QStringLiteral("backButton"));
    m_back->setText(QStringLiteral("←"));
    m_back->setToolTip(QStringLiteral("Back"));
    connect(m_back, &QToolButton::clicked, this, [this] {
        if (m_selectedYear)
            backToChooser();
        else if (m_close)
            m_close();
    });
    bar->addWidget(m_back);
    m_title = new QLabel(this);
    QFont font = m_title->font();
    font.setPointSizeF(font.pointSizeF() * 1.3);
    m_title->setFont(font);
    bar->addWidget(m_title, 1);
    m_sortButton = new QToolButton(this);
    m_sortButton->setObjectName(QStringLiteral("sortButton"));
    m_sortButton->setText(QStringLiteral("Sort"));
    m_sortButton->setToolTip(QStringLiteral("Sort"));
    m_sortButton->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(m_sortButton);
    auto *group = new QActionGroup(menu);
    for (ReceiptListSort sort : kReceiptListSorts) {
        QAction *action = menu->addAction(receiptListSortLabel(sort));
        action->setCheckable(true);
        action->setData(int(sort));
        group->addAction(action);
        connect(action, &QAction::triggered, this, [this, sort] { setSort(sort); });
    }
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        for (QAction *action : menu->actions())
            action->setChecked(action->data().toInt() == int(m_sort));
    });
    m_sortButton->setMenu(menu);
    bar->addWidget(m_sortButton);
    column->addLayout(bar);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *page = new QWidget(scroll);
    auto *pageColumn = new QVBoxLayout(page);
    pageColumn->setContentsMargins(16, 16, 16, 16);
    m_message = new QLabel(page);
    m_message->setObjectName(QStringLiteral("listMessage"));
    m_message->setWordWrap(true);
    m_message->setAlignment(Qt::AlignCenter);
    pageColumn->addWidget(m_message);
    m_list = new QWidget(page);
    m_listColumn = new QVBoxLayout(m_list);
    m_listColumn->setContentsMargins(0, 0, 0, 0);
    m_listColumn->setSpacing(12);
    pageColumn->addWidget(m_list);
    pageColumn->addStretch(1);
    scroll->setWidget(page);
    column->addWidget(scroll, 1);

    showChooser();
    shell::launchDetached(loadFinancialYears(), QStringLiteral("Edit receipts: years"));
}

QCoro::Task<void> EditReceiptsListScreen::loadFinancialYears()
{
    QPointer<EditReceiptsListScreen> self(this);
    QStringList years;
    std::optional<QString> error;
    try {
        const std::optional<workspace::AppWorkspace> ws = co_await m_services.workspace();
        if (ws && !ws->spreadsheetId.isEmpty())
            years = co_await m_services.cashbook->listYearTabs(ws->spreadsheetId);
    } catch (...) {
        error = shell::errorText(std::current_exception());
    }
    if (!self)
        co_return;
    m_years = years;
    m_yearsError = error;
    if (!m_selectedYear)
        showChooser();
}

QCoro::Task<void> EditReceiptsListScreen::loadYear(QString year)
{
    QPointer<EditReceiptsListScreen> self(this);
    const int ticket = ++m_loadTicket;
    std::optional<workspace::AppWorkspace> ws;
    std::optional<shell::RegionConfig> region;
    try {
        ws = co_await m_services.workspace();
        region = co_await m_services.regionConfig();
    } catch (...) {
    }
    if (!self || ticket != m_loadTicket || !ws || !region)
        co_return;
    m_region = region;
    m_selectedYear = year;
    m_records.reset();
    m_recordsError.reset();
    showYear();
    std::optional<QList<workspace::ReceiptEntry>> records;
    std::optional<QString> error;
    try {
        records = co_await m_services.cashbook->readEntries(year, ws->referenceListsSpreadsheetId,
                                                           *region, ws->spreadsheetId);
    } catch (...) {
        error = shell::errorText(std::current_exception());
    }
    if (!self || ticket != m_loadTicket)
        co_return;
    m_records = records;
    m_recordsError = error;
    ++m_yearLoads;
    if (m_selectedYear == year)
        showYear();
}

QCoro::Task<void> EditReceiptsListScreen::openReceipt(workspace::ReceiptEntry record)
{
    if (!m_selectedYear || !m_services.openReceipt)
        co_return;
    QPointer<EditReceiptsListScreen> self(this);
    const QString year = *m_selectedYear;
    std::function<QCoro::Task<bool>(workspace::ReceiptEntry, QString)> open =
        m_services.openReceipt;
    const bool changed = co_await open(std::move(record), year);
    if (self && changed && m_selectedYear == year)
        co_await loadYear(year);
}

void EditReceiptsListScreen::backToChooser()
{
    ++m_loadTicket;
    m_selectedYear.reset();
    showChooser();
}

void EditReceiptsListScreen::setSort(ReceiptListSort sort)
{
    m_sort = sort;
    if (m_selectedYear)
        showYear();
}

std::optional<QList<workspace::ReceiptEntry>> EditReceiptsListScreen::shownRecords() const
{
    if (!m_records)
        return std::nullopt;
    return sortReceipts(*m_records, m_sort);
}

QString EditReceiptsListScreen::titleText() const
{
    return m_title->text();
}

QString EditReceiptsListScreen::messageText() const
{
    return m_message->isVisible() || !m_message->isHidden() ? m_message->text() : QString();
}

QStringList EditReceiptsListScreen::rowTitles() const
{
    return m_rowTitles;
}

namespace {

void clearColumn(QVBoxLayout *column)
{
    while (QLayoutItem *item = column->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

QPushButton *listRow(const QString &title, const QString &subtitle, QWidget *parent)
{
    QString text = title;
    if (!subtitle.isEmpty())
        text += QStringLiteral("\n") + subtitle;
    auto *button = new QPushButton(text + QStringLiteral("   ›"), parent);
    button->setStyleSheet(QStringLiteral("text-align: left; padding: 12px;"));
    return button;
}

} // namespace

void EditReceiptsListScreen::showChooser()
{
    m_title->setText(QStringLiteral("Edit Previously Entered Receipts"));
    m_sortButton->hide();
    clearColumn(m_listColumn);
    m_rowTitles.clear();
    QString message;
    if (m_yearsError)
        message = QStringLiteral("Couldn't load financial years: ") + *m_yearsError;
    if (m_years && m_years->isEmpty())
        message += (message.isEmpty() ? QString() : QStringLiteral("\n\n")) +
                   QStringLiteral("No financial-year tabs found yet.");
    m_message->setText(message);
    m_message->setHidden(message.isEmpty());
    if (!m_years)
        return;
    for (const QString &year : *m_years) {
        QPushButton *row = listRow(QStringLiteral("🗀  ") + year, QString(), m_list);
        row->setObjectName(QStringLiteral("year_") + year);
        connect(row, &QPushButton::clicked, this, [this, year] {
            shell::launchDetached(loadYear(year), QStringLiteral("Edit receipts: year"));
        });
        m_listColumn->addWidget(row);
        m_rowTitles.append(year);
    }
}

void EditReceiptsListScreen::showYear()
{
    const QString year = m_selectedYear.value_or(QString());
    m_title->setText(year);
    m_sortButton->show();
    clearColumn(m_listColumn);
    m_rowTitles.clear();
    QString message;
    if (m_recordsError)
        message = QStringLiteral("Couldn't load receipts: ") + *m_recordsError;
    else if (m_records && m_records->isEmpty())
        message = QStringLiteral("No receipts in ") + year + QStringLiteral(".");
    m_message->setText(message);
    m_message->setHidden(message.isEmpty());
    const std::optional<QList<workspace::ReceiptEntry>> records = shownRecords();
    if (!records)
        return;
    for (const workspace::ReceiptEntry &record : *records) {
        const QString title = receiptListTitle(record, m_region);
        const QString subtitle =
            m_region ? workspace::cashbookCells::formatDateCell(record.date, *m_region) : QString();
        QPushButton *row = listRow(title, subtitle, m_list);
        row->setObjectName(QStringLiteral("receipt_") + record.rowId);
        const workspace::ReceiptEntry copy = record;
        connect(row, &QPushButton::clicked, this, [this, copy] {
            shell::launchDetached(openReceipt(copy), QStringLiteral("Edit receipts: open"));
        });
        m_listColumn->addWidget(row);
        m_rowTitles.append(title);
    }
}

} // namespace review

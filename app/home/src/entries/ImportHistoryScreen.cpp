/*
 * Fills a page with the receipts of earlier e-mail imports and keeps it in step with a provider.
 * The constructor builds the header and the page body, shows the provider's present value and then
 * subscribes, so display() handles the first value and the later ones alike. For each ready list
 * display() makes a new widget, a notice or a table, and hands it to the page body.
 */
#include "home/entries/ImportHistoryScreen.h"

#include "home/HomePages.h"

#include <shell/screens/PageScaffold.h>
#include <shell/screens/ScreenParts.h>

#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QTableWidget>
#include <QVBoxLayout>

namespace home {

// Converts to local time before taking the date and the time apart, so both belong to the user's
// zone: 23:30 UTC on 5 March, seen at UTC+2, gives "Mar 6, 2024" followed by half past one in the
// locale's short form.
QString importTimeText(const QDateTime &time)
{
    const QLocale locale;
    const QDateTime local = time.toLocalTime();
    return locale.toString(local.date(), QStringLiteral("MMM d, yyyy")) + QLatin1Char(' ') +
           locale.toString(local.time(), QLocale::ShortFormat);
}

ImportHistoryScreen::ImportHistoryScreen(state::ProviderContainer &container, PageClose close,
                                         QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("importHistoryScreen"));
    setAutoFillBackground(true);
    auto *outer = new QVBoxLayout(this);
    outer->addLayout(pageHeader(this, QStringLiteral("Import history"), std::move(close)));
    m_body = new shell::PageBody(QStringLiteral("Import history"),
                                 {QStringLiteral("historyLoading"), QString()}, this);
    outer->addWidget(m_body, 1);
    display(container.read(intake::importedEmailReceiptsProvider));
    m_subscription = container.listen(intake::importedEmailReceiptsProvider,
                                      [this](const auto &, const auto &next) { display(next); });
}

void ImportHistoryScreen::display(
    const state::AsyncValue<QList<intake::ImportedEmailReceipt>> &list)
{
    // Only a ready list gets past this test; otherwise the body stays as showUnlessReady() left
    // it.
    if (!m_body->showUnlessReady(list))
        return;
    const QList<intake::ImportedEmailReceipt> rows =
        list.valueOrNone().value_or(QList<intake::ImportedEmailReceipt>());
    if (rows.isEmpty()) {
        QLabel *text = shell::centredText(QString::fromUtf8(kImportHistoryEmptyText), this);
        text->setObjectName(QStringLiteral("historyEmpty"));
        text->setContentsMargins(24, 24, 24, 24);
        m_body->showContent(text);
        return;
    }
    auto *table = new QTableWidget(int(rows.size()), 3, this);
    table->setObjectName(QStringLiteral("historyTable"));
    table->setHorizontalHeaderLabels(
        {QStringLiteral("File"), QStringLiteral("Imported"), QStringLiteral("From")});
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int i = 0; i < rows.size(); ++i) {
        const intake::ImportedEmailReceipt &row = rows[i];
        table->setItem(i, 0, new QTableWidgetItem(row.fileName));
        table->setItem(i, 1, new QTableWidgetItem(importTimeText(row.importedAt)));
        // A missing sender and an empty one look the same to the user, a dash.
        table->setItem(i, 2,
                       new QTableWidgetItem(row.sender && !row.sender->isEmpty()
                                                ? *row.sender
                                                : QStringLiteral("—")));
    }
    table->resizeColumnsToContents();
    // The caps must follow resizeColumnsToContents(), which would overwrite them: a column of 350
    // pixels shrinks to 200, one of 120 stays.
    table->setColumnWidth(0, std::min(table->columnWidth(0), 200));
    table->setColumnWidth(2, std::min(table->columnWidth(2), 220));
    table->setContentsMargins(16, 16, 16, 16);
    m_body->showContent(table);
}

QWidget *buildImportHistoryPage(const HomeContext &context, PageClose close)
{
    return new ImportHistoryScreen(*context.container, std::move(close));
}

} // namespace home

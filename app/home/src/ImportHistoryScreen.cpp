/*
 * Shows the receipts imported by e-mail and follows their provider while the screen exists. The
 * constructor builds the header and an empty body, draws the current state and then listens, and
 * each change goes through display again. display replaces the single content widget of the body
 * with a busy bar, an error panel, an empty note or a table.
 */
#include "home/ImportHistoryScreen.h"

#include "home/HomePages.h"

#include <shell/screens/ErrorPanel.h>
#include <shell/screens/ScreenParts.h>

#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace home {

// Converts to local time first, so that the date is right for times close to midnight. The order
// of the date parts is fixed, while the month name and the time format come from the default
// locale.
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
    m_body = new QVBoxLayout;
    outer->addLayout(m_body, 1);
    // Draws what the provider holds now, so the body is not blank until the first change. m_body
    // has to exist by this point.
    display(container.read(intake::importedEmailReceiptsProvider));
    m_subscription = container.listen(intake::importedEmailReceiptsProvider,
                                      [this](const auto &, const auto &next) { display(next); });
}

// Rows already known win over loading and error: a reload, or a reload that failed, keeps the
// table up as long as the value still carries the earlier list.
void ImportHistoryScreen::display(
    const state::AsyncValue<QList<intake::ImportedEmailReceipt>> &list)
{
    // The old widget leaves the body at once but is deleted later, in case it is still handling an
    // event. Each branch below sets m_content again, so it does not keep pointing at the widget on
    // its way out.
    if (m_content) {
        m_content->hide();
        m_content->setParent(nullptr);
        m_content->deleteLater();
    }
    if (list.isLoading() && !list.hasValue()) {
        auto *spinner = new QProgressBar(this);
        spinner->setObjectName(QStringLiteral("historyLoading"));
        // A range of 0 to 0 makes the bar a busy indicator without a percentage.
        spinner->setRange(0, 0);
        spinner->setMaximumWidth(120);
        m_content = spinner;
        m_body->addWidget(spinner, 1, Qt::AlignCenter);
        return;
    }
    if (list.hasError() && !list.hasValue()) {
        auto *panel = new shell::ErrorPanel(QStringLiteral("Import history"), list.error(),
                                            list.stackTrace(), nullptr, this);
        panel->setContentsMargins(16, 16, 16, 16);
        m_content = panel;
        m_body->addWidget(panel, 1);
        return;
    }
    // A state with neither value, error nor loading falls back to an empty list and so shows the
    // empty note.
    const QList<intake::ImportedEmailReceipt> rows =
        list.valueOrNone().value_or(QList<intake::ImportedEmailReceipt>());
    if (rows.isEmpty()) {
        QLabel *text = shell::centredText(QString::fromUtf8(kImportHistoryEmptyText), this);
        text->setObjectName(QStringLiteral("historyEmpty"));
        text->setContentsMargins(24, 24, 24, 24);
        m_content = text;
        m_body->addWidget(text, 1);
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
        // A missing sender and an empty one both show as a dash.
        table->setItem(i, 2,
                       new QTableWidgetItem(row.sender && !row.sender->isEmpty()
                                                ? *row.sender
                                                : QStringLiteral("—")));
    }
    // Needs the filled cells to measure. The file and sender columns are then capped, so a file
    // column measured at 340 becomes 200 while one of 120 stays as it is.
    table->resizeColumnsToContents();
    table->setColumnWidth(0, std::min(table->columnWidth(0), 200));
    table->setColumnWidth(2, std::min(table->columnWidth(2), 220));
    table->setContentsMargins(16, 16, 16, 16);
    m_content = table;
    m_body->addWidget(table, 1);
}

QWidget *buildImportHistoryPage(const HomeContext &context, PageClose close)
{
    return new ImportHistoryScreen(*context.container, std::move(close));
}

} // namespace home

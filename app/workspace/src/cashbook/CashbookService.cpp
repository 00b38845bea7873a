/*
 * Manages the year tabs of a cashbook spreadsheet and the receipt rows in them: it creates and
 * repairs tabs, and appends, reads, finds and deletes rows. Row operations depend on the tab's
 * CashbookLayout, which comes from its title row or, for a new tab, from defaultLayout.
 * ensureYearTab prepares a tab for saving and shares one run among overlapping calls through
 * m_ensuring, while m_undressed remembers tabs whose set-up did not finish. Layout reads may be
 * repeated after a lost response, whereas an append is checked by RowId instead of being sent
 * again.
 */
#include "workspace/cashbook/CashbookService.h"

#include "shell/DiagnosticsLog.h"
#include "shell/Errors.h"
#include "shell/TextForms.h"
#include "workspace/cashbook/LostResponse.h"
#include "workspace/settings/DriveSettings.h"
#include "workspace/cashbook/TextColumns.h"
#include "workspace/cashbook/YearTabs.h"

#include <algorithm>
#include <coroutine>
#include <vector>

namespace workspace {

namespace {

void logLine(const QString &line)
{
    shell::DiagnosticsLog::instance().append(line);
}

QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

bool rowsAreBlank(const CellRows &rows)
{
    for (const auto &row : rows)
        for (const auto &cell : row)
            if (!cell.toText().trimmed().isEmpty())
                return false;
    return true;
}

// The names the tax settings offer, and "Tax", which the demo and the example workspace use.
bool isTaxNameTheAppWrites(const QString &header)
{
    return header == QLatin1String("Tax") || shell::taxNamePresets().contains(header);
}

std::optional<int> columnCountOf(const TabColumnCounts &counts, const QString &tab)
{
    for (const auto &[title, count] : counts)
        if (title == tab)
            return count;
    return std::nullopt;
}

} // namespace

// One run of ensureYearTab that later overlapping calls for the same tab wait for.
struct CashbookService::SharedRun
{
    bool finished = false;
    std::optional<CashbookLayout> layout;
    std::exception_ptr error;
    std::vector<std::coroutine_handle<>> waiters;

    struct Awaiter
    {
        std::shared_ptr<SharedRun> run;
        bool await_ready() const noexcept { return run->finished; }
        void await_suspend(std::coroutine_handle<> h) { run->waiters.push_back(h); }
        void await_resume() const noexcept {}
    };
};

CashbookService::CashbookService(SpreadsheetGateway &sheets,
                                 RegionConfigReader readRegionConfig, CashbookTimings timings)
    : m_sheets(sheets), m_timings(timings), m_categories(sheets),
      m_readRegionConfig(std::move(readRegionConfig))
{
}

CashbookService::~CashbookService() = default;

namespace {

// Holds the store and the gateway for as long as the read runs.
QCoro::Task<std::optional<shell::RegionConfig>> readRegionConfigOf(
    std::shared_ptr<FilePropertyStore> store, std::shared_ptr<DriveGateway> drive,
    QString legacyId, QString primaryId)
{
    DriveSettings settings(std::move(store), std::move(drive));
    co_return co_await settings.readRegionConfig(std::move(legacyId), std::move(primaryId));
}

} // namespace

CashbookService::RegionConfigReader CashbookService::regionConfigReaderOver(
    std::shared_ptr<FilePropertyStore> store, std::shared_ptr<DriveGateway> drive)
{
    return [store = std::move(store), drive = std::move(drive)](QString legacyId,
                                                                QString primaryId) {
        // The lambda is not a coroutine itself. It copies the pointers into the parameters of
        // readRegionConfigOf, so a read that has started can go on even if the reader is destroyed
        // before it ends.
        return readRegionConfigOf(store, drive, std::move(legacyId), std::move(primaryId));
    };
}

// ---- year tabs ----

QCoro::Task<CashbookTabContext> CashbookService::loadTabContext(QString referenceListsId,
                                                                QString cashbookId)
{
    CashbookTabContext context;
    context.referenceListsId = referenceListsId;
    context.columnCounts = co_await m_sheets.tabColumnCounts(cashbookId);
    // The cashbook goes in as the legacy id and the reference lists as the primary one. Both are
    // plain strings, so swapping them would still compile. An empty tax name counts as no tax
    // column.
    const auto config = co_await m_readRegionConfig(cashbookId, referenceListsId);
    if (config && !config->taxName.isEmpty())
        context.taxColumnName = config->taxName;
    co_return context;
}

QCoro::Task<std::optional<CashbookLayout>> CashbookService::layoutOfHeaderRows(
    CashbookTabContext context, QString tab, CellRows rows)
{
    std::optional<CashbookLayout> layout;
    // The first row that parses wins and later rows are ignored. Row numbers start at 1, so titles
    // found at index 2 get headerRow 3.
    for (qsizetype i = 0; i < rows.size() && !layout; ++i)
        layout = CashbookLayout::parseHeaderRow(rowTexts(rows.at(i)), int(i + 1),
                                                context.taxColumnName);
    if (!layout || layout->taxColumnName || !context.taxColumnName || !layout->hasSeparator)
        co_return layout;

    // The tax is tracked, but the column before the separator is not headed by its name. When
    // that header is a tax name the app itself writes, and no category of the list, it is
    // this tab's tax column under the name the tax had when the tab was made (GST renamed
    // VAT): reading it as a category would drop every stored tax amount. Only a known tax
    // name counts: a category column the user has since removed from the list ("Travel") is
    // never taken for tax, or untaxed rows would read its amounts as their tax.
    const CashbookColumnEntry &last = layout->columns.last();
    if (!last.isCategory() || !isTaxNameTheAppWrites(last.categoryName()))
        co_return layout;
    const QStringList categories = co_await m_categories.readCategories(context.referenceListsId);
    if (categories.contains(last.categoryName()))
        co_return layout;
    // Copied out first, since last refers into the list and removeLast destroys that element. For
    // columns Income, Food, GST with the tax now called VAT, the result is Income and Food with
    // GST as the tax column. One column only changes its role, so the separator and RowId keep
    // their positions.
    const QString formerName = last.categoryName();
    layout->columns.removeLast();
    layout->taxColumnName = formerName;
    logLine(QStringLiteral("Cashbook: tab ") + quoted(tab) + QStringLiteral(" keeps its tax column ") +
            quoted(formerName) + QStringLiteral(" (tax now named ") +
            quoted(*context.taxColumnName) + QLatin1Char(')'));
    co_return layout;
}

QCoro::Task<std::optional<CashbookLayout>> CashbookService::findLayout(CashbookTabContext context,
                                                                       QString cashbookId,
                                                                       QString tab)
{
    const auto count = columnCountOf(context.columnCounts, tab);
    if (!count)
        co_return std::nullopt;
    // The tab's own width keeps the range inside its grid: 20 columns end it at column T. A count
    // of 0 is raised to 1, because there is no letter for column 0.
    const QString range = QStringLiteral("A1:") +
                          shell::textforms::columnLetters(std::max(*count, 1)) +
                          QString::number(kHeaderSearchRows);
    CellRows rows = co_await m_sheets.readRange(range, cashbookId, tab);
    co_return co_await layoutOfHeaderRows(std::move(context), std::move(tab), std::move(rows));
}

QCoro::Task<std::optional<CashbookLayout>> CashbookService::findLayoutOfTab(
    QString referenceListsId, QString cashbookId, QString tab)
{
    CashbookTabContext context = co_await loadTabContext(referenceListsId, cashbookId);
    co_return co_await findLayout(std::move(context), std::move(cashbookId), std::move(tab));
}

// Describes a tab that has no titles yet: the columns in the order ensureBuiltInColumns gives, a
// tax column only when the region has a tax name, and the titles in row 1. The year tab itself is
// written later, by ensureYearTabOnce.
QCoro::Task<CashbookLayout> CashbookService::defaultLayout(QString referenceListsId,
                                                           QString cashbookId)
{
    const auto config = co_await m_readRegionConfig(cashbookId, referenceListsId);
    const QStringList names = co_await m_categories.ensureBuiltInColumns(referenceListsId);
    CashbookLayout layout;
    for (const QString &name : names)
        layout.columns.append(CashbookColumnEntry::forName(name));
    layout.hasSeparator = true;
    if (config && !config->taxName.isEmpty())
        layout.taxColumnName = config->taxName;
    layout.headerRow = 1;
    co_return layout;
}

QCoro::Task<CashbookLayout> CashbookService::ensureYearTab(QString referenceListsId,
                                                           QString cashbookId, QString tab)
{
    // The newline keeps the two parts apart: without it, id "ab" with tab "c" and id "a" with tab
    // "bc" would share a key.
    const QString key = cashbookId + QLatin1Char('\n') + tab;
    if (const auto it = m_ensuring.constFind(key); it != m_ensuring.cend()) {
        // The run is copied out of the map, as its entry is gone by the time this caller resumes.
        // A waiter gets the same layout or the same exception as the call that did the work.
        const std::shared_ptr<SharedRun> run = it.value();
        SharedRun::Awaiter awaiter{run};
        co_await awaiter;
        if (run->error)
            std::rethrow_exception(run->error);
        co_return *run->layout;
    }

    const auto run = std::make_shared<SharedRun>();
    // There is no suspension point between the lookup above and this insert, so a second call on
    // the same thread cannot slip in and start its own run.
    m_ensuring.insert(key, run);
    try {
        run->layout = co_await ensureYearTabOnce(referenceListsId, cashbookId, tab);
    } catch (...) {
        // Kept rather than rethrown at once, so that the steps below run on failure too. Otherwise
        // the key would stay in m_ensuring and the waiters would never resume.
        run->error = std::current_exception();
    }
    // The order matters: with the key gone before anyone resumes, a waiter that calls
    // ensureYearTab again starts a new run instead of joining this finished one. Each resume()
    // runs its waiter right here until it suspends again or ends, so the outcome has to be
    // complete by then.
    m_ensuring.remove(key);
    run->finished = true;
    for (const auto waiter : std::exchange(run->waiters, {}))
        waiter.resume();
    if (run->error)
        std::rethrow_exception(run->error);
    co_return *run->layout;
}

// There are three cases. A tab with readable titles is widened if needed and any unfinished set-up
// is completed; a missing or blank tab gets the default layout and the full set-up; a tab with
// other content throws before anything is written to it.
QCoro::Task<CashbookLayout> CashbookService::ensureYearTabOnce(QString referenceListsId,
                                                               QString cashbookId, QString tab)
{
    TabIds tabs = co_await m_sheets.listTabs(cashbookId);
    const bool missing = !findTabId(tabs, tab);
    const QString undressedKey = cashbookId + QLatin1Char('\n') + tab;
    std::optional<int> count;
    if (!missing) {
        CashbookTabContext context = co_await loadTabContext(referenceListsId, cashbookId);
        count = columnCountOf(context.columnCounts, tab);
        CellRows rows;
        if (count) {
            const QString range = QStringLiteral("A1:") +
                                  shell::textforms::columnLetters(std::max(*count, 1)) +
                                  QString::number(kHeaderSearchRows);
            rows = co_await m_sheets.readRange(range, cashbookId, tab);
        }
        // Judged before rows is moved into layoutOfHeaderRows. When the tab has no column count
        // nothing was read, so blank stays false and the tab is refused rather than taken for an
        // empty one.
        const bool blank = count && rowsAreBlank(rows);
        const auto layout = co_await layoutOfHeaderRows(std::move(context), tab, std::move(rows));
        if (layout) {
            co_await widenToLayout(*layout, tabs, count.value_or(kDefaultTabColumns), cashbookId,
                                   tab);
            // The key is left by an earlier call that failed before dressNewTab was through.
            // Without this check the readable titles would make the tab look complete, and the
            // missing protection or hidden columns would not be added.
            if (m_undressed.contains(undressedKey)) {
                logLine(QStringLiteral("Cashbook: tab ") + quoted(tab) +
                        QStringLiteral(" was added but not set up — finishing its set-up"));
                co_await dressNewTab(*layout, cashbookId, tab, true);
                m_undressed.remove(undressedKey);
            }
            co_return *layout;
        }
        // Rows appended under a guessed layout into a tab whose header cannot be read would
        // never be read back. Only a tab with nothing in it gets the column titles written;
        // anything else is the user's and stays untouched.
        if (!blank)
            throw shell::StateError(
                QStringLiteral("The cashbook tab ") + quoted(tab) +
                QStringLiteral(" has no column titles the app can read (a row starting with "
                               "\"Date\" in its first 20 rows), so nothing was saved to it. "
                               "Restore its title row, or rename the tab so that the app can "
                               "create a new one."));
    }

    const CashbookLayout layout = co_await defaultLayout(referenceListsId, cashbookId);
    CellRow header = textRow(layout.buildHeaderRow());
    // Recorded before the first write, because a write can take effect on the sheet and still
    // throw when its answer is lost. The key is removed only after dressNewTab returns, so a
    // failure in between leaves it for the next call.
    m_undressed.insert(undressedKey);
    if (missing) {
        // The list is moved away here, so tabs must not be read after this branch. dressNewTab
        // lists the tabs again, which also gives it the id of the tab just added.
        co_await m_sheets.ensureTabWithHeader(std::move(tabs), std::move(header), cashbookId,
                                              tab, layout.headerRow);
    } else {
        logLine(QStringLiteral("Cashbook: tab ") + quoted(tab) +
                QStringLiteral(" was empty — writing its column titles"));
        // An empty tab can be one that was added at the default width and never got its
        // titles (Sheets refused the write beyond its grid): it is widened first.
        co_await widenToLayout(layout, tabs, count.value_or(kDefaultTabColumns), cashbookId, tab);
        co_await m_sheets.writeRow(std::move(header), layout.headerRow, cashbookId, tab);
    }
    co_await dressNewTab(layout, cashbookId, tab);
    m_undressed.remove(undressedKey);
    co_return layout;
}

QCoro::Task<void> CashbookService::widenToLayout(CashbookLayout layout, TabIds tabs,
                                                 int columnCount, QString cashbookId,
                                                 QString tab)
{
    const auto sheetId = findTabId(tabs, tab);
    if (!sheetId)
        co_return;
    const auto widen = widenColumnsTo(*sheetId, columnCount, layout.columnCount());
    if (!widen)
        co_return;
    logLine(QStringLiteral("Cashbook: tab ") + quoted(tab) + QStringLiteral(" has ") +
            QString::number(columnCount) + QStringLiteral(" columns — widening it to ") +
            QString::number(layout.columnCount()));
    QList<DimensionRequest> ops;
    ops.append(*widen);
    co_await m_sheets.applyDimensionOps(std::move(ops), std::move(cashbookId));
}

QCoro::Task<void> CashbookService::dressNewTab(CashbookLayout layout, QString cashbookId,
                                               QString tab, bool resuming)
{
    const TabIds tabs = co_await m_sheets.listTabs(cashbookId);
    if (const auto sheetId = findTabId(tabs, tab)) {
        bool protectedAlready = false;
        // A resumed set-up may already have got as far as the protection, so this is looked up
        // first to avoid adding a second one. A first set-up skips the extra request.
        if (resuming)
            protectedAlready = co_await m_sheets.hasHeaderProtection(*sheetId, cashbookId);
        if (!protectedAlready)
            co_await m_sheets.protectHeaderRow(layout.headerRow, *sheetId, cashbookId);
        co_await m_sheets.hideColumns(layout.columnCount(), *sheetId, cashbookId,
                                      layout.separatorColumnNumber());
    }
    co_await reorderTabs(cashbookId);
}

QCoro::Task<void> CashbookService::reorderTabs(QString cashbookId)
{
    // The order is read afresh and set whole, so a second try after a failure (or a lost
    // answer) lands the same order.
    std::exception_ptr failure;
    for (int attempt = 0; attempt < 2; ++attempt) {
        failure = nullptr;
        try {
            co_await reorderTabsOnce(cashbookId);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!failure)
            co_return;
    }
    // After two failures the error is logged and dropped. The rows of a tab do not depend on its
    // place, so a save does not fail over the order.
    logLine(QStringLiteral("Tab order: failed for ") + cashbookId + QStringLiteral(" — ") +
            shell::errorText(failure) + QStringLiteral(" (tab order unaffected)"));
}

QCoro::Task<void> CashbookService::reorderTabsOnce(QString cashbookId)
{
    {
        const QList<TabProperties> props = co_await m_sheets.listTabProperties(cashbookId);
        QList<TabProperties> years;
        for (const auto &tab : props)
            if (isYearTabName(tab.title))
                years.append(tab);
        // Equal keys (2024 and FY2024-25) keep their current order.
        std::stable_sort(years.begin(), years.end(), [](const auto &a, const auto &b) {
            return yearTabKey(a.title) < yearTabKey(b.title);
        });
        // Only tabs in the wrong place are moved. With Invoices at 0, 2025 at 1 and 2024 at 2, the
        // sorted years want 2024 at 0 and 2025 at 1, so 2024 moves to 0 and Invoices to 2, right
        // after the years.
        QList<QPair<qint64, int>> moves;
        for (qsizetype j = 0; j < years.size(); ++j)
            if (years.at(j).index != int(j))
                moves.append(qMakePair(years.at(j).sheetId, int(j)));
        for (const auto &tab : props)
            if (tab.title == QLatin1String("Invoices") && tab.index != int(years.size()))
                moves.append(qMakePair(tab.sheetId, int(years.size())));
        if (!moves.isEmpty())
            co_await m_sheets.setTabIndexes(std::move(moves), cashbookId);
    }
}

QCoro::Task<TabIds> CashbookService::yearTabIds(QString cashbookId)
{
    const TabIds tabs = co_await m_sheets.listTabs(std::move(cashbookId));
    TabIds years;
    for (const auto &entry : tabs)
        if (isYearTabName(entry.first))
            years.append(entry);
    co_return years;
}

QCoro::Task<QStringList> CashbookService::listYearTabs(QString cashbookId)
{
    const TabIds years = co_await yearTabIds(std::move(cashbookId));
    QStringList names;
    for (const auto &entry : years)
        names.append(entry.first);
    // Newest year first, the reverse of the order reorderTabsOnce gives the tabs. Titles with the
    // same year keep the order of the spreadsheet.
    std::stable_sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        return yearOfTabTitle(a) > yearOfTabTitle(b);
    });
    co_return names;
}

// ---- appending ----

QCoro::Task<void> CashbookService::appendEntry(ReceiptEntry entry, QString referenceListsId,
                                               shell::RegionConfig config, QString cashbookId,
                                               std::optional<CashbookLayout> layout)
{
    const QString tab = yearTabName(entry.date, config);
    CashbookLayout resolved;
    // A caller that passes a layout skips ensureYearTab, so the tab must already exist with
    // exactly that layout; otherwise the values would land under the wrong titles.
    if (layout)
        resolved = *layout;
    else
        resolved = co_await ensureYearTab(referenceListsId, cashbookId, tab);
    CellRow row = ReceiptEntry::toRow(config, entry, resolved);
    // Points the append at the title row: headerRow 3 gives "A3", which ties the new row to the
    // table headed there even when other rows lie above it.
    const QString startCell = QStringLiteral("A") + QString::number(resolved.headerRow);

    std::exception_ptr lost;
    try {
        co_await m_sheets.appendRow(std::move(row), cashbookId, tab, startCell);
        co_return;
    } catch (...) {
        if (!shell::isLostResponse(std::current_exception()))
            throw;
        // Saved so that the recovery can run after the handler, since C++ does not allow co_await
        // inside a catch block. Errors other than a lost response have already been rethrown.
        lost = std::current_exception();
    }
    co_await recoverLostAppend(std::move(entry), lost, std::move(resolved), std::move(cashbookId),
                               tab);
}

// Decides from the sheet whether the append took effect, and never sends the row again, which
// could store the receipt twice. A normal return means the row is there; if it is absent, the
// original failure is rethrown. An error from the lookup itself reaches the caller in its place.
QCoro::Task<void> CashbookService::recoverLostAppend(ReceiptEntry entry,
                                                     std::exception_ptr failure,
                                                     CashbookLayout layout, QString cashbookId,
                                                     QString tab)
{
    logLine(QStringLiteral("Append: lost response (") + shell::errorText(failure) +
            QStringLiteral(") — checking ") + quoted(tab) + QStringLiteral(" for RowId ") +
            entry.rowId);
    const auto row = co_await findRowByRowId(std::move(layout), entry.rowId,
                                             std::move(cashbookId), tab);
    if (!row) {
        logLine(QStringLiteral("Append: RowId ") + entry.rowId +
                QStringLiteral(" not found — genuinely failed"));
        std::rethrow_exception(failure);
    }
    logLine(QStringLiteral("Append: RowId ") + entry.rowId + QStringLiteral(" found at row ") +
            QString::number(*row) + QStringLiteral(" — append had actually succeeded"));
}

QCoro::Task<std::optional<int>> CashbookService::findRowByRowId(CashbookLayout layout,
                                                                QString rowId,
                                                                QString spreadsheetId,
                                                                QString tab)
{
    const QString letters = shell::textforms::columnLetters(layout.rowIdColumnNumber());
    // Covers just the RowId column below the titles, open at the bottom: RowId in column 9 and
    // titles in row 1 give "I2:I".
    const QString range = letters + QString::number(layout.headerRow + 1) + QLatin1Char(':') +
                          letters;
    const CellRows rows = co_await m_sheets.readRange(range, std::move(spreadsheetId),
                                                      std::move(tab));
    // Index 0 is the row under the titles, so with headerRow 1 a match at index 2 is sheet row 4.
    // This relies on blank rows keeping their place in rows. The first match wins.
    for (qsizetype i = 0; i < rows.size(); ++i)
        if (cellText(rows.at(i), 0) == rowId)
            co_return layout.headerRow + 1 + int(i);
    co_return std::nullopt;
}

// ---- reading ----

QCoro::Task<std::optional<CashbookLayout>> CashbookService::resolveLayout(
    QString referenceListsId, QString cashbookId, QString tab)
{
    // The operation only starts the member coroutine, which owns copies of its arguments.
    std::function<QCoro::Task<std::optional<CashbookLayout>>()> operation =
        [this, referenceListsId, cashbookId, tab] {
            // The ids are copied rather than moved, because the retry may call this a second time.
            return findLayoutOfTab(referenceListsId, cashbookId, tab);
        };
    co_return co_await retryOnceOnLostResponse(std::move(operation),
                                               QStringLiteral("Resolve layout"),
                                               m_timings.lostResponseRetryDelay);
}

// Does without the column-count and region-config requests of loadTabContext, because the caller
// already knows that the tab exists and supplies the tax name. The column counts in the context
// stay empty, which works because layoutOfHeaderRows does not use them.
QCoro::Task<std::optional<CashbookLayout>> CashbookService::layoutOfHeldTab(
    QString referenceListsId, std::optional<QString> taxName, QString cashbookId, QString tab)
{
    CashbookTabContext context;
    context.referenceListsId = std::move(referenceListsId);
    context.taxColumnName = std::move(taxName);
    // Whole rows: the range needs no column count and stays inside the tab's grid.
    const QString range = QStringLiteral("1:") + QString::number(kHeaderSearchRows);
    CellRows rows = co_await m_sheets.readRange(range, cashbookId, tab);
    co_return co_await layoutOfHeaderRows(std::move(context), std::move(tab), std::move(rows));
}

QCoro::Task<QList<ReceiptEntry>> CashbookService::readEntries(QString tab,
                                                              QString referenceListsId,
                                                              shell::RegionConfig config,
                                                              QString cashbookId,
                                                              std::optional<QStringList> heldTabs)
{
    std::optional<CashbookLayout> layout;
    if (heldTabs) {
        // A tab outside the held list yields no entries, and without a request. An empty list
        // therefore gives nothing for any tab, while nullopt makes resolveLayout look the tab up.
        if (!heldTabs->contains(tab))
            co_return QList<ReceiptEntry>();
        std::optional<QString> taxName;
        if (!config.taxName.isEmpty())
            taxName = config.taxName;
        // The operation only starts the member coroutine, which owns copies of its arguments.
        std::function<QCoro::Task<std::optional<CashbookLayout>>()> operation =
            [this, referenceListsId, taxName, cashbookId, tab] {
                return layoutOfHeldTab(referenceListsId, taxName, cashbookId, tab);
            };
        layout = co_await retryOnceOnLostResponse(std::move(operation),
                                                  QStringLiteral("Resolve layout"),
                                                  m_timings.lostResponseRetryDelay);
    } else {
        layout = co_await resolveLayout(referenceListsId, cashbookId, tab);
    }
    if (!layout)
        co_return QList<ReceiptEntry>();
    const CellRows rows = co_await m_sheets.readRange(layout->dataRange(), cashbookId, tab);
    QList<ReceiptEntry> entries;
    entries.reserve(rows.size());
    // Rows that fromRow cannot turn into an entry are left out, so a position in entries is not a
    // sheet row number; findRowByRowId gives that.
    for (const auto &row : rows)
        if (auto entry = ReceiptEntry::fromRow(row, config, *layout))
            entries.append(std::move(*entry));
    co_return entries;
}

// ---- linked rows and deleting ----

QCoro::Task<QList<ReceiptEntry>> CashbookService::findLinkedExpenses(
    QDate date, QString rowId, QString groupId, QString referenceListsId, QString cashbookId,
    shell::RegionConfig config)
{
    // The date serves only to pick the tab, so rows of the same group in another year's tab are
    // not returned.
    const QString tab = yearTabName(date, config);
    const auto layout = co_await resolveLayout(referenceListsId, cashbookId, tab);
    QList<ReceiptEntry> linked;
    if (!layout)
        co_return linked;
    const CellRows rows = co_await m_sheets.readRange(layout->dataRange(), cashbookId, tab);
    for (const auto &row : rows) {
        auto entry = ReceiptEntry::fromRow(row, config, *layout);
        if (entry && entry->linkedReceiptGroupId == groupId && entry->rowId != rowId)
            linked.append(std::move(*entry));
    }
    co_return linked;
}

QCoro::Task<void> CashbookService::deleteRowByRowId(QString referenceListsId, QString cashbookId,
                                                    QString rowId, QString tab)
{
    const QString tabMissing = QStringLiteral("Tab ") + quoted(tab) + QStringLiteral(" not found.");
    const auto layout = co_await resolveLayout(referenceListsId, cashbookId, tab);
    if (!layout)
        throw shell::StateError(tabMissing);
    const TabIds tabs = co_await m_sheets.listTabs(cashbookId);
    const auto sheetId = findTabId(tabs, tab);
    if (!sheetId)
        throw shell::StateError(tabMissing);
    // Looked up last, close to the delete, as row numbers shift whenever a row above is added or
    // removed.
    const auto row = co_await findRowByRowId(*layout, rowId, cashbookId, tab);
    if (!row)
        throw shell::StateError(QStringLiteral("No row with RowId ") + quoted(rowId) +
                                QStringLiteral(" found in tab ") + quoted(tab) +
                                QLatin1Char('.'));
    // Sheet rows count from 1 and deleteRow from 0, so row 5 is passed as 4. The request is not
    // wrapped in the lost-response retry: a repeat could remove the row that had moved up into
    // that place.
    co_await m_sheets.deleteRow(*row - 1, *sheetId, cashbookId);
}

} // namespace workspace

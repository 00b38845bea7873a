/*
 * Builds a year's cashbook as a separate spreadsheet in Drive and puts it in place of the year's
 * earlier export. generate asks the user and calls build, which lets one build per workspace and
 * year through to buildOnce. That gathers the entries and lists, lays them out with
 * buildCashbookExportGrids, writes and styles the tabs, then marks the new file and trashes the
 * old one. Progress comes back through a sink into CashbookExportState, which signals its
 * listeners. m_unfinished can remember a file whose build stopped before marking, so the next
 * build of that year carries on with it.
 */
#include "workspace/cashbook/CashbookExport.h"

#include "shell/Async.h"
#include "shell/DiagnosticsLog.h"
#include "shell/Errors.h"
#include "shell/TextForms.h"
#include "shell/auth/ExternalUrl.h"
#include "shell/theme/AppTheme.h"
#include "shell/widgets/Dialogs.h"
#include "shell/widgets/SnackMessage.h"
#include "workspace/cashbook/CategoryService.h"
#include "workspace/cashbook/RangeData.h"
#include "workspace/settings/DriveSettings.h"
#include "workspace/settings/PropertyKeys.h"

#include <QCoro/QCoroTimer>
#include <QUuid>
#include <QTime>

#include <vector>

namespace workspace {

namespace {

using Phase = CashbookExportProgress::Phase;

// The total shown while tabs are written and checked. It is fixed rather than counted from the
// grids, so it has to match what buildCashbookExportGrids produces: twelve months plus the
// summary.
constexpr int kTabCount = 13;

QString phaseText(Phase phase)
{
    switch (phase) {
    case Phase::reading:
        return QStringLiteral("Reading the year…");
    case Phase::creating:
        return QStringLiteral("Creating the spreadsheet…");
    case Phase::writing:
        return QStringLiteral("Writing");
    case Phase::waiting:
        return QStringLiteral("Checking");
    case Phase::styling:
        return QStringLiteral("Styling…");
    case Phase::replacing:
        return QStringLiteral("Replacing the previous export…");
    }
    return {};
}

// The exports of one workspace live in its root folder; lookups and the trash stay there.
DriveSettings settingsFor(const CashbookExport::Services &services, const QString &rootFolderId)
{
    return DriveSettings(services.properties, services.drive,
                         WorkspaceScope{rootFolderId, QStringList{rootFolderId}});
}

// What the grids need besides the entries. It is filled either from a preload or by three
// overlapping reads that each write their own field, so they do not disturb one another.
struct YearData
{
    QStringList categories;
    std::optional<QStringList> order;
    BusinessPercentages percentages;
};

// The result goes into a field because the reads are collected in one list of void tasks. This and
// the two wrappers below keep references to the service and to the target, so both must outlive
// the task.
QCoro::Task<void> readCategoriesInto(CategoryService &service, QString id, YearData &out)
{
    out.categories = co_await service.readCategoryList(std::move(id));
}

QCoro::Task<void> readOrderInto(CategoryService &service, QString id, YearData &out)
{
    out.order = co_await service.ensureBuiltInColumns(std::move(id));
}

QCoro::Task<void> readPercentagesInto(BusinessUseService &service, QString id, YearData &out)
{
    out.percentages = co_await service.readPercentages(std::move(id));
}

// Shared by reference among the tab tasks of one phase. The number is how many tabs are done, in
// whatever order they finish, not the position of a particular tab. With an empty sink the
// counting goes on and nothing is reported.
struct Counter
{
    int done = 0;
    Phase phase;
    CashbookExport::ProgressSink sink;

    void report() const
    {
        if (sink)
            sink(CashbookExportProgress{phase, done, kTabCount});
    }
    void step()
    {
        ++done;
        report();
    }
};

// The id, title and rows are taken by value so the coroutine owns them while suspended; only the
// gateway and the counter are references and must outlive it. A write that throws is not counted.
QCoro::Task<void> writeTab(SpreadsheetGateway &sheets, QString id, QString tab, CellRows rows,
                           Counter &counter)
{
    co_await sheets.writeBlock(std::move(id), 1, 1, std::move(tab), std::move(rows));
    counter.step();
}

QCoro::Task<void> waitForTab(SpreadsheetGateway &sheets, QString id, QString tab, CellRows rows,
                             CashbookTimings timings, Counter &counter)
{
    try {
        co_await waitForRangeData(sheets, std::move(id), std::move(tab), std::move(rows), timings);
    } catch (...) {
        // The wait only gives the service time to settle; a failed read of it changes nothing.
    }
    // Outside the try block, so a tab whose wait failed is counted too and the phase still reaches
    // its total.
    counter.step();
}

// Tried twice: the same cell written again lands the same (a lost answer or a refusal once
// leaves no tab without its logo).
QCoro::Task<void> writeLogo(SpreadsheetGateway &sheets, QString id, QString tab)
{
    const CellRows logo{CellRow{CellValue::entered(QStringLiteral("Brindlecourt"))}};
    try {
        // The first try passes copies because the second still needs id and tab; only the last use
        // may move them. A second failure goes on to the caller.
        co_await sheets.writeBlock(id, 1, 1, tab, logo);
        co_return;
    } catch (...) {
    }
    co_await sheets.writeBlock(std::move(id), 1, 1, std::move(tab), logo);
}

QString isoDateTime(const QDate &date)
{
    return shell::textforms::isoTimestamp(QDateTime(date, QTime(0, 0)));
}

// Big enough for what is written; Sheets' defaults otherwise.
NewTab sizedTab(const QString &title, const CellRows &rows)
{
    NewTab tab;
    tab.title = title;
    // For example, 1200 rows that are 9 wide give a tab of 1200 by 26, and 40 rows that are 30
    // wide give 1000 by 30.
    tab.rowCount = std::max(1000, static_cast<int>(rows.size()));
    tab.columnCount = std::max(26, gridWidth(rows));
    return tab;
}

} // namespace

// Does the layout without reading or writing any spreadsheet, so everything it needs comes in as
// arguments. The order of the steps counts: the category list is settled before entries are mapped
// to it, and the month grids are finished before the summary, which is built from them. An empty
// log function means that excluded entries are dropped silently.
CashbookExportGrids buildCashbookExportGrids(
    const QList<ReceiptEntry> &entries, const QStringList &yearCategories,
    const std::optional<QStringList> &columnOrder, const BusinessPercentages &percentages,
    const CashbookExportOptions &options, const shell::RegionConfig &config, const QString &label,
    std::optional<QString> name, const std::function<void(const QString &)> &log)
{
    CashbookExportGrids out;
    // 3. Tax label.
    if (options.includeTax && !config.taxName.isEmpty())
        out.taxLabel = config.taxName;

    // 4. Expenses whose category is gone land in "Uncategorised".
    QStringList categories = yearCategories;
    const bool unknown = std::any_of(entries.cbegin(), entries.cend(), [&](const ReceiptEntry &e) {
        return e.isExpenseWithUnlistedCategory(categories);
    });
    // The fallback has to join the list before entries are mapped and columns are ordered below,
    // or the expenses moved to it would have no column. A year that already lists a category of
    // that name does not get it twice.
    if (unknown && !categories.contains(ReceiptEntry::kUncategorised))
        categories.append(ReceiptEntry::kUncategorised);

    // 5-6. The months and each entry's month.
    out.months = financialYearMonths(yearTabStartDate(label, config));
    const qsizetype n = out.months.size();
    // One bucket per month. Index k means the same month in these lists, in out.months, in
    // out.monthGrids and in the quantity texts, so none of them may skip or reorder a month, even
    // one without entries.
    QList<QList<ReceiptEntry>> incomes(n);
    QList<QList<ReceiptEntry>> expenses(n);
    for (const ReceiptEntry &entry : entries) {
        const std::optional<int> month = monthIndexForDate(entry.date, out.months);
        if (!month) {
            if (log)
                log(QStringLiteral("Cashbook export: entry dated ") + isoDateTime(entry.date) +
                    QStringLiteral(" falls outside financial year ") + label +
                    QStringLiteral(" — excluded."));
            continue;
        }
        if (entry.type == shell::ReceiptType::income)
            incomes[*month].append(entry);
        else
            expenses[*month].append(entry.withKnownCategories(categories));
    }

    // 7-8. The grids.
    CashbookSheetInputs inputs;
    inputs.financialYearLabel = label;
    inputs.name = std::move(name);
    inputs.taxLabel = out.taxLabel;
    inputs.shape = options.shape;
    inputs.hyperlink = options.hyperlink;
    inputs.config = config;
    inputs.categories = applyColumnOrder(categories, columnOrder);
    inputs.taxSummaryColumns = options.taxSummaryColumns;

    QStringList incomeQuantities;
    QStringList expenseQuantities;
    for (qsizetype k = 0; k < n; ++k) {
        out.monthGrids.append(buildMonthGrid(inputs, expenses[k], incomes[k]));
        incomeQuantities.append(monthQuantityText(incomes[k]));
        expenseQuantities.append(monthQuantityText(expenses[k]));
    }
    out.summary = buildSummaryGrid(inputs, percentages, expenseQuantities, incomeQuantities,
                                   out.monthGrids, out.months);
    // Months come first in year order and the summary last. The month's name becomes the tab
    // title, and styling later finds the tab by that same name, so the two must stay equal.
    for (qsizetype k = 0; k < n; ++k)
        out.tabs.append({out.months[k].name, out.monthGrids[k].rows});
    out.tabs.append({kSummaryTab, out.summary.rows});
    return out;
}

QString CashbookExportProgress::text() const
{
    // A phase first reports 0 tabs done, which is shown as tab 1. After five tabs the text reads
    // "Writing tab 5 of 13…". The other phases report 0 of 0, so their numbers are left out here.
    if (phase == Phase::writing || phase == Phase::waiting)
        return phaseText(phase) + QStringLiteral(" tab ") + QString::number(std::max(step, 1)) +
               QStringLiteral(" of ") + QString::number(steps) + QStringLiteral("…");
    return phaseText(phase);
}

// Progress is cleared before the signal goes out, so a listener that sees the idle state does not
// also see progress left from the run that ended.
void CashbookExportState::setBusy(bool busy)
{
    if (!busy)
        m_progress.reset();
    m_busy = busy;
    Q_EMIT changed();
}

void CashbookExportState::setProgress(std::optional<CashbookExportProgress> progress)
{
    m_progress = progress;
    Q_EMIT changed();
}

CashbookExport::CashbookExport(Services services, UserName userName, CashbookExportTimings timings,
                               Logger log)
    : m_services(std::move(services)), m_userName(std::move(userName)), m_timings(timings),
      m_log(std::move(log))
{
}

void CashbookExport::log(const QString &line) const
{
    if (m_log)
        m_log(line);
    else
        shell::DiagnosticsLog::instance().append(line);
}

QString CashbookExport::exportTitle(const QString &financialYearLabel)
{
    return QStringLiteral("Cashbook ") + financialYearLabel;
}

QString CashbookExport::editUrl(const QString &spreadsheetId)
{
    return QStringLiteral("https://docs.google.com/spreadsheets/d/") + spreadsheetId +
           QStringLiteral("/edit");
}

QString CashbookExport::confirmText(const QString &financialYearLabel)
{
    return QStringLiteral("This creates a real, downloadable cashbook spreadsheet in your Drive "
                          "for ") +
           financialYearLabel +
           QStringLiteral(", using the options above. If one already exists for this year, it "
                          "will be replaced — your live spreadsheet itself is never changed.");
}

// The locale decides how Sheets reads a typed date: 03/04 is 4 March under en_US and 3 April under
// en_GB, so a mismatch with the user's order would swap day and month. Day first leaves the switch
// and shares the final return with any value not handled above.
QString CashbookExport::localeFor(shell::DateFormatPreference order)
{
    switch (order) {
    case shell::DateFormatPreference::monthDayYear:
        return QStringLiteral("en_US");
    case shell::DateFormatPreference::yearMonthDay:
        return QStringLiteral("en_CA");
    case shell::DateFormatPreference::dayMonthYear:
        break;
    }
    return QStringLiteral("en_GB");
}

QCoro::Task<CashbookExportResult> CashbookExport::build(CashbookExportRequest request,
                                                        ProgressSink progress)
{
    // The dashboard and the Share & Download screen may both start the same year: one build
    // at a time, so the second finds and replaces the first's export.
    const KeyedSerialiser::Turn turn = co_await m_serialiser.enter(
        request.rootFolderId + QLatin1Char('\n') + request.financialYearLabel);
    // Awaited here rather than handed on, so that turn stays alive until buildOnce has ended,
    // whether by returning or by throwing. The key joins folder and label, so builds of other
    // years or workspaces use a different one.
    co_return co_await buildOnce(std::move(request), std::move(progress));
}

// The order of the steps protects the year's existing export: the new file is created, filled and
// marked before the old one is trashed, so an exception on the way leaves the old export where it
// was. Failures in writing or marking reach the caller, while those in waiting, styling and
// trashing do not. Call it only through build, which keeps two builds of one year apart.
QCoro::Task<CashbookExportResult> CashbookExport::buildOnce(CashbookExportRequest request,
                                                            ProgressSink progress)
{
    const auto report = [&progress](Phase phase) {
        if (progress)
            progress(CashbookExportProgress{phase, 0, 0});
    };
    SpreadsheetGateway &sheets = *m_services.sheets;
    const QString &label = request.financialYearLabel;
    report(Phase::reading);

    // 1. Entries.
    // (No co_await inside a conditional expression: GCC mishandles the operands' lifetimes.)
    QList<ReceiptEntry> entries;
    if (request.preload)
        entries = request.preload->entries;
    else
        entries = co_await m_services.cashbook->readEntries(label, request.referenceListsId,
                                                            request.config, request.cashbookId);
    // No spreadsheet has been created at this point, so a year without entries leaves none behind.
    // The result without an id is how generate tells this case from a failure, which arrives as an
    // exception.
    if (entries.isEmpty())
        co_return CashbookExportResult{};

    // 2. Categories, saved order and percentages.
    YearData year;
    if (request.preload) {
        year.categories = request.preload->categories;
        year.order = request.preload->columnOrder;
        year.percentages = request.preload->percentages;
    } else {
        CategoryService categories(sheets);
        BusinessUseService businessUse(sheets);
        std::vector<QCoro::Task<void>> reads;
        // QCoro tasks start running when they are called, so the three reads overlap instead of
        // queueing. They hold references to the two services declared in this block and to year,
        // and therefore have to be awaited before the block ends.
        reads.push_back(readCategoriesInto(categories, request.referenceListsId, year));
        reads.push_back(readOrderInto(categories, request.referenceListsId, year));
        reads.push_back(readPercentagesInto(businessUse, request.referenceListsId, year));
        co_await shell::awaitAll(std::move(reads));
    }

    // 3-8. The grids.
    std::optional<QString> name;
    // The business name wins, and the user's name is asked for only when it is blank. Without
    // either source, name stays unset.
    if (!request.config.businessName.isEmpty())
        name = request.config.businessName;
    else if (m_userName)
        name = m_userName();
    const std::function<void(const QString &)> logLine = [this](const QString &line) { log(line); };
    const CashbookExportGrids built =
        buildCashbookExportGrids(entries, year.categories, year.order, year.percentages,
                                 request.options, request.config, label, name, logLine);
    // These are references into built, not copies, so built has to stay alive and unchanged for
    // the rest of the function.
    const QList<CashbookMonth> &months = built.months;
    const QList<CashbookMonthGrid> &grids = built.monthGrids;
    const CashbookSummaryGrid &summary = built.summary;
    const std::optional<QString> &taxLabel = built.taxLabel;
    const QList<QPair<QString, CellRows>> &tabs = built.tabs;

    // 9. The export this one replaces, looked up before anything is created.
    DriveSettings settings = settingsFor(m_services, request.rootFolderId);
    const std::optional<QString> previous = co_await settings.findCashbookExport(label);

    // 10. The new spreadsheet, in the project folder. Its grids are sized for what goes in, and
    // its locale reads the typed dates in the user's order.
    // Made through Drive straight in the folder, so a lost answer is found again by its marker
    // (one made through Sheets would land in My Drive). After a failed build of this year the
    // spreadsheet it made is carried on with, so a retry leaves one export, not one per try.
    report(Phase::creating);
    const QString title = exportTitle(label);
    QList<NewTab> newTabs;
    for (const auto &[name, rows] : tabs)
        newTabs.append(sizedTab(name, rows));
    const QString locale = localeFor(request.config.dateFormatPreference);
    // Made of the same parts as the key used in build, so no other build works on this key's entry
    // in m_unfinished while this one runs.
    const QString key = request.rootFolderId + QLatin1Char('\n') + label;
    std::optional<Unfinished> earlier;
    if (const auto it = m_unfinished.constFind(key); it != m_unfinished.cend()) {
        const std::optional<QString> found = co_await m_services.drive->findFileByProperty(
            propertykeys::kCashbookExportAttempt, it->attempt);
        if (found == it->spreadsheetId)
            earlier = *it;
        else
            m_unfinished.remove(key);
    }
    QString id;
    bool styledBefore = false;
    if (earlier) {
        id = earlier->spreadsheetId;
        styledBefore = earlier->styled;
        // The earlier try may have stopped before its shaping was finished, because the file is
        // remembered before it is shaped. A file that is carried on therefore goes through the
        // same shaping as a new one.
        co_await sheets.shapeSpreadsheet(id, newTabs, locale);
        if (earlier->renamed)
            co_await m_services.drive->renameFile(id, title);
    } else {
        // A fresh marker for each new file, stored both on the file and in m_unfinished. The next
        // build looks the file up by this marker and carries on only when the id found is the
        // remembered one.
        const QString attempt = QUuid::createUuid().toString(QUuid::WithoutBraces);
        QMap<QString, QString> properties;
        properties.insert(propertykeys::kCashbookExportAttempt, attempt);
        const std::optional<QString> made = co_await m_services.drive->createSpreadsheetFile(
            title, request.rootFolderId, properties);
        if (made) {
            id = *made;
            // Remembered before the first call that could fail on the new file, so a failure from
            // here on leads the next build back to it.
            m_unfinished.insert(key, Unfinished{id, attempt});
            co_await sheets.shapeSpreadsheet(id, newTabs, locale);
        } else {
            // When Drive returns no file, Sheets creates it with its tabs already in place, and it
            // is then moved into the workspace folder. This path adds nothing to m_unfinished,
            // which is why the later steps check whether an entry exists before updating it.
            id = co_await sheets.createSpreadsheetWithTabs(newTabs, title, locale);
            co_await m_services.drive->moveToFolder(id, request.rootFolderId, std::nullopt);
        }
    }

    // 11. Every tab at once.
    Counter written{0, Phase::writing, progress};
    written.report();
    std::exception_ptr writeFailure;
    try {
        std::vector<QCoro::Task<void>> writes;
        for (const auto &[name, rows] : tabs)
            writes.push_back(writeTab(sheets, id, name, rows, written));
        co_await shell::awaitAll(std::move(writes));
    } catch (...) {
        // Only stored here, because C++ does not allow co_await inside a catch handler and the
        // rename below has to be awaited.
        writeFailure = std::current_exception();
    }
    if (writeFailure) {
        // Noted before the rename is tried, so a rename that went through but lost its answer is
        // still undone by the next build. Giving the plain title to a file that never got the
        // suffix changes nothing.
        if (const auto it = m_unfinished.find(key); it != m_unfinished.end())
            it->renamed = true;
        try {
            co_await m_services.drive->renameFile(id, title + kIncompleteSuffix);
        } catch (...) {
            // The write's failure is the one that counts.
        }
        std::rethrow_exception(writeFailure);
    }

    // 12. Until the data reads back.
    Counter arrived{0, Phase::waiting, progress};
    arrived.report();
    {
        std::vector<QCoro::Task<void>> waits;
        for (const auto &[name, rows] : tabs)
            waits.push_back(waitForTab(sheets, id, name, rows, m_timings.dataWait, arrived));
        co_await shell::awaitAll(std::move(waits));
    }

    // 13. Styling and the logo; neither failure stops the export.
    report(Phase::styling);
    const bool withTax = taxLabel.has_value();
    // A spreadsheet an earlier build of this year styled is not styled again: formatting twice
    // would band the same ranges twice, which Sheets refuses.
    bool styled = styledBefore;
    if (!styled) {
        try {
            const TabIds sheetIds = co_await sheets.listTabs(id);
            QList<SheetFormatOp> ops;
            // Formatting addresses a tab by its sheet id, so each title is looked up first. A tab
            // that is not found is left out and the others are still styled.
            for (qsizetype k = 0; k < months.size(); ++k)
                if (const auto sheetId = findTabId(sheetIds, months[k].name))
                    ops.append(monthTabFormatting(*sheetId, grids[k], withTax));
            if (const auto sheetId = findTabId(sheetIds, kSummaryTab))
                ops.append(summaryTabFormatting(*sheetId, summary, withTax));
            co_await sheets.applyFormatting(request.accent, ops, id);
            styled = true;
            // Recorded in the entry as well as in the local: the local lets the logos go ahead
            // now, and the entry keeps a later build from styling again if marking fails below.
            if (const auto it = m_unfinished.find(key); it != m_unfinished.end())
                it->styled = true;
        } catch (...) {
            log(QStringLiteral("Cashbook export: styling failed for ") + id +
                QStringLiteral(" — ") + shell::errorText(std::current_exception()) +
                QStringLiteral(" (the data itself is unaffected)"));
        }
    }
    // Logos go only onto a styled spreadsheet. One styled by an earlier build gets its logos
    // again, since that build may have stopped before writing them.
    if (styled) {
        try {
            std::vector<QCoro::Task<void>> logos;
            for (const auto &[name, rows] : tabs)
                logos.push_back(writeLogo(sheets, id, name));
            co_await shell::awaitAll(std::move(logos));
        } catch (...) {
            log(QStringLiteral("Cashbook export: logo write failed for ") + id +
                QStringLiteral(" — ") + shell::errorText(std::current_exception()) +
                QStringLiteral(" (the data itself is unaffected)"));
        }
    }

    // 14. Marked: from now on this is the year's export. A failure keeps the previous one.
    report(Phase::replacing);
    co_await settings.markCashbookExport(label, id);
    // Forgotten only once marking has succeeded. If marking throws, the entry is still there and
    // the next build carries on with this finished file instead of making another.
    m_unfinished.remove(key);

    // 15. The previous export, and any other marked export of the year (one that a build
    // elsewhere finished meanwhile), to the trash.
    QStringList stale;
    // The two ids can be equal: an earlier build may have marked this file and lost the answer, so
    // the lookup in step 9 already found it. Without the comparison the export just finished would
    // go to the trash.
    if (previous && *previous != id)
        stale.append(*previous);
    // A failed search is only logged, and the previous export, already in the list, is still
    // trashed.
    try {
        const QStringList marked = co_await settings.findCashbookExports(label);
        for (const QString &other : marked)
            if (other != id && !stale.contains(other))
                stale.append(other);
    } catch (...) {
        log(QStringLiteral("Cashbook export: could not look for other exports of ") + label +
            QStringLiteral(" — ") + shell::errorText(std::current_exception()));
    }
    for (const QString &old : stale) {
        // Tried twice: trashing a trashed file changes nothing.
        try {
            co_await m_services.drive->trashFile(old);
            continue;
        } catch (...) {
        }
        try {
            co_await m_services.drive->trashFile(old);
        } catch (...) {
            // The new export is already marked by now, so an old file that stays behind is logged
            // and does not turn the build into a failure.
            log(QStringLiteral("Cashbook export: could not trash previous export ") + old +
                QStringLiteral(" — ") + shell::errorText(std::current_exception()));
        }
    }

    // 16.
    co_return CashbookExportResult{id};
}

shell::AppDialog *buildCashbookExportConfirmDialog(QWidget *context,
                                                   const QString &financialYearLabel)
{
    shell::ConfirmOptions options;
    options.title = QStringLiteral("Share / Download Cashbook?");
    options.text = CashbookExport::confirmText(financialYearLabel);
    options.cancelLabel = QStringLiteral("Cancel");
    options.confirmLabel = QStringLiteral("Continue");
    return shell::buildConfirmDialog(context, options);
}

// Runs one export from the screen: confirmation, build, saving the options, then a message. Both
// the screen and the state may be destroyed while this is suspended, so guard and holder are set
// up before the first wait and checked again before either is used after one.
QCoro::Task<void> CashbookExport::generate(QWidget *screen, CashbookExportState *state,
                                           std::optional<AppWorkspace> workspace,
                                           QString financialYearLabel, shell::RegionConfig config,
                                           std::optional<CashbookExportPreload> loaded,
                                           CashbookExportOptions options)
{
    if (!workspace || !state || state->busy())
        co_return;
    const shell::ScreenGuard guard(screen);
    const QPointer<CashbookExportState> holder(state);
    const QString label = financialYearLabel;

    const bool yes = co_await shell::runDialog(buildCashbookExportConfirmDialog(screen, label)) ==
                     QDialog::Accepted;
    // Busy is checked a second time because another export may have started on the same state
    // while the dialog was open. Nothing is awaited between this check and setBusy, so two runs
    // cannot both pass it.
    if (!yes || !guard || !holder || holder->busy())
        co_return;

    holder->setBusy(true);
    // co_return stays out of the try block: GCC destroys the frame's locals twice otherwise.
    std::optional<QString> id;
    std::optional<QString> failure;
    try {
        CashbookExportRequest request;
        request.accent = shell::appTheme().primary;
        request.financialYearLabel = label;
        request.options = options;
        request.referenceListsId = workspace->referenceListsSpreadsheetId;
        request.config = config;
        request.rootFolderId = workspace->rootFolderId;
        request.cashbookId = workspace->spreadsheetId;
        request.preload = std::move(loaded);
        // A named sink: GCC destroys a lambda temporary of a co_await expression twice.
        ProgressSink sink = [holder](const CashbookExportProgress &p) {
            // The sink keeps the guarded pointer, not the raw one, so reports that arrive after
            // the state is destroyed are dropped while the build itself goes on.
            if (holder)
                holder->setProgress(p);
        };
        const CashbookExportResult result = co_await build(std::move(request), std::move(sink));
        // Empty when the year had no entries. The options are saved in that case too, and the
        // empty id is dealt with after the try block.
        id = result.spreadsheetId;
        // Tried twice: the export is made by now, and a failure here would have the user make
        // it again; the same options written twice land the same.
        DriveSettings settings = settingsFor(m_services, workspace->rootFolderId);
        bool saved = false;
        try {
            co_await settings.writeCashbookExportOptions(workspace->referenceListsSpreadsheetId,
                                                         options);
            saved = true;
        } catch (...) {
        }
        if (!saved)
            co_await settings.writeCashbookExportOptions(workspace->referenceListsSpreadsheetId,
                                                         options);
    } catch (...) {
        failure = shell::errorText(std::current_exception());
    }
    if (!guard || !holder)
        co_return;
    if (failure) {
        // Ended before the dialog is awaited, or the state would show a running export until the
        // user closes the message.
        holder->setBusy(false);
        co_await shell::showMessageDialog(screen, QStringLiteral("Export failed"),
                                          QStringLiteral("Couldn't generate the cashbook: ") +
                                              *failure);
        co_return;
    }
    if (!id) {
        holder->setBusy(false);
        shell::showSnackMessage(screen, QStringLiteral("No receipts found for ") + label +
                                            QStringLiteral(" — nothing to export."));
        co_return;
    }
    // The state stays busy through this delay, so another export cannot be started from it before
    // the link has been opened.
    co_await QCoro::sleepFor(m_timings.openDelay);
    if (!guard || !holder)
        co_return;
    holder->setBusy(false);
    shell::auth::openLinkExternally(editUrl(*id));
    shell::showSnackMessage(screen,
                            QStringLiteral("Cashbook for ") + label + QStringLiteral(" is ready."));
}

} // namespace workspace

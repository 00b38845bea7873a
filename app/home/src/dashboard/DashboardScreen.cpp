/*
 * Shows one financial year of a cashbook as a screen: a year selector, export options, an export
 * button, and tabs with a summary or the tables of a single month. State lives in members of
 * DashboardScreen, and rebuild() reads the providers and constructs the whole body again from
 * both. Provider changes and widget signals reach it through zero-delay timers, so it runs after
 * the notification or signal that asked for it. Two paths leave the screen as detached coroutines:
 * startExport() generates the cashbook and then announces that its options were saved, and
 * openEntry() opens a receipt and afterwards has the year read again. Export progress bypasses the
 * rebuild and updates the existing button and label in place.
 */
#include "home/dashboard/DashboardScreen.h"

#include "home/dashboard/CashbookOptionsCard.h"
#include "home/dashboard/CashbookViews.h"
#include "home/HomePages.h"
#include "entries/ReprocessEntries.h"

#include <shell/screens/PageScaffold.h>
#include <shell/Async.h>
#include <shell/Errors.h>
#include <shell/RegionConfigProvider.h>
#include <shell/screens/ErrorPanel.h>
#include <shell/screens/ScreenParts.h>
#include <shell/theme/Icons.h>
#include <shell/widgets/PageNavigation.h>
#include <shell/widgets/SnackMessage.h>
#include <shell/WriteRefresh.h>
#include <workspace/WorkspaceProviders.h>
#include <workspace/cashbook/CashbookExportProviders.h>
#include <workspace/cashbook/CashbookSummaryProviders.h>
#include <workspace/cashbook/YearTabs.h>

#include <QComboBox>
#include <QDate>
#include <QFrame>
#include <QPointer>
#include <QLabel>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace home {

namespace {

const QString kTitle = QStringLiteral("Dashboard and Cashbook");
const QString kExportText = QStringLiteral("Share / Download Cashbook");

QWidget *spinner(QWidget *parent, const QString &name)
{
    return shell::buildLoadingIndicator(name, parent);
}

// Plain text format matters because error messages and year names pass through here: with Qt's
// automatic detection, a message containing something like <b> would be rendered as markup instead
// of being shown as written.
QLabel *plainLabel(const QString &text, const QString &name, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

} // namespace

// An empty value lets actions through; a text blocks them and is what the user gets to read. This
// default refuses nothing. refused() reads it afresh for each export or receipt opened, so the
// screen needs no rebuild when it changes.
const state::Provider<std::optional<QString>> dashboardActionRefusalProvider(
    [](state::Ref &) { return std::optional<QString>(); },
    QStringLiteral("dashboardActionRefusal"));

// Holds a function instead of a date, so the day is looked up at the moment of the call and does
// not go stale in the container.
const state::Provider<std::function<QDate()>> dashboardTodayProvider(
    [](state::Ref &) { return std::function<QDate()>([] { return QDate::currentDate(); }); },
    QStringLiteral("dashboardTodayProvider"));

// The export state is a child of the screen and is created before the first rebuild, because
// rebuild() asks it whether an export is running. The context's container is dereferenced here
// without a check and must be present.
DashboardScreen::DashboardScreen(HomeContext context, PageClose close, QWidget *parent)
    : QWidget(parent), m_context(std::move(context)), m_selectedTab(kSummaryTabLabel),
      m_exportState(new workspace::CashbookExportState(this))
{
    setObjectName(QStringLiteral("dashboardScreen"));
    setAutoFillBackground(true);
    auto *outer = new QVBoxLayout(this);
    outer->addLayout(pageHeader(this, kTitle, std::move(close)));
    m_body = new QVBoxLayout;
    outer->addLayout(m_body, 1);
    state::ProviderContainer &container = *m_context.container;
    const auto again = [this](const auto &, const auto &) { scheduleRebuild(); };
    m_subscriptions.push_back(container.listen(shell::regionConfigProvider, again));
    m_subscriptions.push_back(container.listen(workspace::workspaceProvider, again));
    m_subscriptions.push_back(container.listen(workspace::yearTabListProvider, again));
    m_subscriptions.push_back(container.listen(workspace::cashbookExportOptionsProvider, again));
    connect(m_exportState, &workspace::CashbookExportState::changed, this,
            &DashboardScreen::showExportState);
    // The first build is direct, not scheduled, so the screen has content, if only a spinner, as
    // soon as it is constructed.
    rebuild();
}

void DashboardScreen::scheduleRebuild()
{
    // Listeners fire inside the container's notification; build once, after it.
    if (m_pending)
        return;
    // Collapses a burst into one build: if three providers notify before the event loop turns, the
    // first sets the flag and the other two return early. The flag is cleared before rebuild()
    // runs, so a change arriving during the build schedules another one instead of being lost.
    m_pending = true;
    QTimer::singleShot(0, this, [this] {
        m_pending = false;
        rebuild();
    });
}

// Goes back to the summary tab, since month tabs belong to the year that was being shown.
void DashboardScreen::selectYear(const QString &year)
{
    m_selectedYear = year;
    m_selectedTab = kSummaryTabLabel;
    rebuild();
}

void DashboardScreen::selectTab(const QString &tab)
{
    m_selectedTab = tab;
    rebuild();
}

void DashboardScreen::setOptions(const workspace::CashbookExportOptions &options)
{
    m_options = options;
    rebuild();
}

// Keeps one subscription, for the year on display. rebuild() calls this every time, so without the
// comparison each rebuild would subscribe again to the same year.
void DashboardScreen::watchSummary(const QString &year)
{
    if (m_watchedYear == year)
        return;
    m_watchedYear = year;
    m_summarySubscription = m_context.container->listen(
        workspace::cashbookSummaryProvider(year),
        [this](const auto &, const auto &) { scheduleRebuild(); });
}

// Replaces the body in a fixed order: rescue what must survive, drop the old content, then show a
// spinner, an error or the full page. Each early return leaves m_exportButton null, which
// showExportState() relies on to know there is nothing to update.
void DashboardScreen::rebuild()
{
    state::ProviderContainer &container = *m_context.container;
    // The tab strip outlives the body: kept, its chips move their colours to a new selection
    // and its row stays scrolled where the user left it.
    if (m_tabStrip) {
        m_tabStrip->hide();
        // Must happen before the old content is deleted below. The strip sits inside that content,
        // and Qt would destroy it along with its parent.
        m_tabStrip->setParent(this);
    }
    // Only a full page has an offset to save. If a spinner or error was showing, the last saved
    // offset stays and is applied when the page returns.
    if (auto *old = qobject_cast<QScrollArea *>(m_content))
        m_scrollTop = old->verticalScrollBar()->value();
    // Both widgets are children of the content about to go, so the pointers are cleared first.
    m_exportButton = nullptr;
    m_exportProgress = nullptr;
    if (m_content) {
        m_content->hide();
        m_content->setParent(nullptr);
        // Deferred deletion lets a handler of a widget in the old content finish before that
        // widget is destroyed.
        m_content->deleteLater();
        m_content = nullptr;
    }
    const auto show = [this](QWidget *content, Qt::Alignment align = {}) {
        m_content = content;
        m_body->addWidget(content, 1, align);
    };

    const state::AsyncValue<std::optional<shell::RegionConfig>> configValue =
        container.read(shell::regionConfigProvider);
    const std::optional<shell::RegionConfig> config =
        configValue.hasValue() ? configValue.value() : std::nullopt;
    // The default year is picked once, when the region configuration first becomes available;
    // later rebuilds keep the user's choice. Past the check below, config is set and therefore
    // m_selectedYear is too, which is why both are dereferenced freely from there on.
    if (config && !m_selectedYear)
        m_selectedYear =
            workspace::yearTabName(container.read(dashboardTodayProvider)(), *config);
    const auto workspaceValue = container.read(workspace::workspaceProvider);
    if (!config || !workspaceValue.hasValue()) {
        show(spinner(this, QStringLiteral("dashboardLoading")), Qt::AlignCenter);
        return;
    }
    const auto optionsValue = container.read(workspace::cashbookExportOptionsProvider);
    // The saved options only seed the screen's own copy. Once m_options is set, later provider
    // values do not overwrite what the user changed on the card.
    if (!m_options && optionsValue.hasValue()) {
        m_options = optionsValue.value();
        // Month tables always link their merchants, and an export started here runs with links.
        m_options->hyperlink = true;
    }
    const auto yearsValue = container.read(workspace::yearTabListProvider);
    if (!m_options && optionsValue.hasError() && !optionsValue.hasValue()) {
        // Never a spinner for good: without the saved options nothing below can be shown.
        QLabel *error = plainLabel(QStringLiteral("Could not load: ") +
                                       shell::userErrorText(optionsValue.error()),
                                   QStringLiteral("dashboardError"), this);
        error->setAlignment(Qt::AlignCenter);
        show(error);
        return;
    }
    // Loading counts only while there is no earlier value. During a reload the previous years stay
    // on screen instead of flashing a spinner, and the error case below follows the same rule.
    if (!m_options || (yearsValue.isLoading() && !yearsValue.hasValue())) {
        show(spinner(this, QStringLiteral("dashboardLoading")), Qt::AlignCenter);
        return;
    }
    if (yearsValue.hasError() && !yearsValue.hasValue()) {
        QLabel *error = plainLabel(QStringLiteral("Could not load: ") +
                                       shell::userErrorText(yearsValue.error()),
                                   QStringLiteral("dashboardError"), this);
        error->setAlignment(Qt::AlignCenter);
        show(error);
        return;
    }

    QStringList years = yearsValue.value();
    // A workspace without year tabs still offers the selected year, so the selector has an item
    // and first() below has something to return.
    if (years.isEmpty())
        years = {*m_selectedYear};
    // Descending text order, so the first item is the highest name and serves as the fallback on
    // the next line.
    std::sort(years.begin(), years.end(), std::greater<QString>());
    // The shown year can differ from the selected one. If the list holds 2022 and 2021 while 2023
    // is selected, 2022 is shown, but the selection stays 2023 and takes effect once that year
    // appears in the list. Export, receipts and the summary all use the shown year.
    m_shownYear = years.contains(*m_selectedYear) ? *m_selectedYear : years.first();

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("dashboardScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *page = new QWidget(scroll);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(16, 8, 16, 16);

    column->addWidget(plainLabel(QStringLiteral("Financial year"), QString(), page));
    auto *selector = new QComboBox(page);
    selector->setObjectName(QStringLiteral("financialYearSelector"));
    selector->addItems(years);
    selector->setCurrentText(m_shownYear);
    // textActivated fires for a user's choice only, so setCurrentText() above does not start
    // another rebuild. The timer lets the combo box finish its own signal before selectYear()
    // removes it from the screen.
    connect(selector, &QComboBox::textActivated, this, [this](const QString &year) {
        QTimer::singleShot(0, this, [this, year] { selectYear(year); });
    });
    column->addWidget(selector);

    auto *card = new CashbookOptionsCard(
        *m_options, config->taxName, [this](const workspace::CashbookExportOptions &next) {
            QTimer::singleShot(0, this, [this, next] { setOptions(next); });
        },
        page);
    // Applied before connecting, so restoring the state is not reported back as a change. The
    // member carries the open or closed state over to the card that the next rebuild creates.
    card->setExpanded(m_optionsExpanded);
    connect(card, &CashbookOptionsCard::expandedChanged, this,
            [this](bool expanded) { m_optionsExpanded = expanded; });
    column->addWidget(card);

    // Subscribes before reading, so a summary that finishes loading later triggers a rebuild and
    // replaces the spinner.
    watchSummary(m_shownYear);
    const auto summaryValue = container.read(workspace::cashbookSummaryProvider(m_shownYear));
    if (summaryValue.isLoading() && !summaryValue.hasValue()) {
        column->addWidget(spinner(page, QStringLiteral("summaryLoading")), 0, Qt::AlignHCenter);
    } else if (summaryValue.hasError() && !summaryValue.hasValue()) {
        column->addWidget(plainLabel(QStringLiteral("Could not load ") + m_shownYear +
                                         QStringLiteral(": ") +
                                         shell::userErrorText(summaryValue.error()),
                                     QStringLiteral("summaryError"), page));
    } else {
        const workspace::CashbookSummary summary = summaryValue.value();
        m_yearHasEntries = !summary.entries.isEmpty();
        m_exportButton = new shell::BusyButton(kExportText, shell::IconShape::Share, true, page);
        m_exportButton->setObjectName(QStringLiteral("cashbookExportButton"));
        connect(m_exportButton, &QPushButton::clicked, this, &DashboardScreen::startExport);
        column->addWidget(m_exportButton);
        m_exportProgress = plainLabel(QString(), QStringLiteral("cashbookExportProgress"), page);
        column->addWidget(m_exportProgress);
        // The new button starts out idle, so an export already running has to be reflected on it
        // at once. It needs m_yearHasEntries and both pointers set first.
        showExportState();

        auto *yearCard = new QFrame(page);
        yearCard->setObjectName(QStringLiteral("yearCard"));
        yearCard->setStyleSheet(
            QStringLiteral("#yearCard { background: #F7F9FC; border-radius: 12px; }"));
        auto *cardColumn = new QVBoxLayout(yearCard);
        QStringList labels;
        for (const workspace::CashbookMonth &month : summary.monthPeriods)
            labels.append(month.name);
        labels.append(kSummaryTabLabel);
        // Covers a selected month that the reloaded year no longer has.
        if (!labels.contains(m_selectedTab))
            m_selectedTab = kSummaryTabLabel;
        if (m_tabStrip) {
            m_tabStrip->setLabels(labels, m_selectedTab);
        } else {
            // Created without a parent; adding it to the card's layout below gives it one. The
            // callback is deferred like the other selectors, because selectTab() moves the strip
            // while its click is still being handled.
            m_tabStrip = new SheetTabStrip(labels, m_selectedTab, [this](QString tab) {
                QTimer::singleShot(0, this, [this, tab] { selectTab(tab); });
            });
        }
        cardColumn->addWidget(m_tabStrip);
        // Undoes the explicit hide() at the top of the rebuild, which showing the parent would not
        // do.
        m_tabStrip->show();
        auto *divider = new QFrame(yearCard);
        divider->setFrameShape(QFrame::HLine);
        divider->setFixedHeight(1);
        cardColumn->addWidget(divider);
        if (m_selectedTab == kSummaryTabLabel) {
            cardColumn->addWidget(buildSummaryView(summary, *config, *m_options, yearCard));
        } else {
            // Labels were filled from monthPeriods in order with the summary tab last, so a
            // month's label position is also its index in the income and expense lists: the third
            // tab gives 2. Putting the summary tab first would shift every month by one.
            const qsizetype m = labels.indexOf(m_selectedTab);
            cardColumn->addWidget(buildMonthView(
                summary.monthIncomes.value(m), summary.monthExpenses.value(m),
                summary.columnCategories, *config, *m_options,
                [this](const workspace::ReceiptEntry &entry) { openEntry(entry); }, yearCard));
        }
        column->addWidget(yearCard);
    }
    column->addStretch(1);
    scroll->setWidget(page);
    show(scroll);
    // A rebuild (a tab chosen, the year read again after an edit) keeps the page where the user
    // had scrolled it, once the new page is tall enough again.
    if (m_scrollTop > 0) {
        QScrollBar *bar = scroll->verticalScrollBar();
        const int top = m_scrollTop;
        auto pending = std::make_shared<QMetaObject::Connection>();
        *pending = connect(bar, &QScrollBar::rangeChanged, bar, [bar, top, pending](int, int max) {
            bar->setValue(std::min(top, max));
            if (max >= top)
                QObject::disconnect(*pending);
        });
        // Once the user scrolls, their position is the one that counts.
        connect(bar, &QScrollBar::actionTriggered, bar,
                [pending](int) { QObject::disconnect(*pending); });
    }
}

// Runs on each change of the export state and once per full rebuild. Without a button it asks for
// a rebuild, which calls back here if a summary can be shown.
void DashboardScreen::showExportState()
{
    // In place: the export reports its phase many times, and a rebuild would redo every table.
    if (!m_exportButton) {
        scheduleRebuild();
        return;
    }
    const bool busy = m_exportState->busy();
    m_exportButton->setText(busy ? QStringLiteral("Generating…") : kExportText);
    m_exportButton->setBusy(busy);
    // A year without entries has nothing to export, so the button stays disabled even when idle.
    m_exportButton->setEnabled(!busy && m_yearHasEntries);
    const std::optional<workspace::CashbookExportProgress> progress = m_exportState->progress();
    m_exportProgress->setText(busy && progress ? progress->text() : QString());
    m_exportProgress->setVisible(busy && progress);
}

// Reports the refusal to the user as well as returning it, so callers simply stop on true.
bool DashboardScreen::refused()
{
    const std::optional<QString> message =
        m_context.container->read(dashboardActionRefusalProvider);
    if (!message)
        return false;
    shell::showSnackMessage(this, *message);
    return true;
}

void DashboardScreen::startExport()
{
    // The busy test comes first, so a click during a running export is ignored without showing a
    // refusal.
    if (m_exportState->busy() || refused())
        return;
    state::ProviderContainer &container = *m_context.container;
    const auto configValue = container.read(shell::regionConfigProvider);
    const auto workspaceValue = container.read(workspace::workspaceProvider);
    const auto summaryValue = container.read(workspace::cashbookSummaryProvider(m_shownYear));
    // The providers are read again because they may have changed since the button was built. If
    // any piece is unavailable, the click does nothing.
    if (!configValue.hasValue() || !configValue.value() || !workspaceValue.hasValue() ||
        !summaryValue.hasValue() || !m_options)
        return;
    const workspace::CashbookSummary summary = summaryValue.value();
    // Hands over data the summary has already loaded for the shown year.
    workspace::CashbookExportPreload preload;
    preload.entries = summary.entries;
    preload.categories = summary.categoryNames;
    preload.columnOrder = summary.columnOrder;
    preload.percentages = summary.businessUsePercent;
    const std::shared_ptr<workspace::CashbookExport> exporter =
        container.read(workspace::cashbookExportProvider);
    // The export saves the options it ran with.
    auto run = [](state::ProviderContainer *container,
                  QCoro::Task<void> generate) -> QCoro::Task<void> {
        co_await std::move(generate);
        shell::wrote(*container, shell::Write::exportOptionsSaved);
    };
    shell::launchDetached(run(&container,
                              exporter->generate(this, m_exportState, workspaceValue.value(),
                                                 m_shownYear, *configValue.value(), preload,
                                                 *m_options)),
                          QStringLiteral("Cashbook export"));
}

void DashboardScreen::openEntry(const workspace::ReceiptEntry &entry)
{
    if (refused())
        return;
    // The dashboard reloads its year after any return from the reprocess screen.
    const HomeContext context = m_context;
    // Copied because m_shownYear may change while the other screen is open, and the year to read
    // again is the one the receipt was opened from.
    const QString year = m_shownYear;
    QPointer<DashboardScreen> self(this);
    auto run = [](HomeContext context, workspace::ReceiptEntry entry, QString year,
                  QPointer<DashboardScreen> self) -> QCoro::Task<void> {
        co_await openReprocessScreen(context, std::move(entry), year);
        // A save or delete there has set the year reading again already.
        if (self && !context.container->read(workspace::cashbookSummaryProvider(year)).isLoading())
            context.container->invalidate(workspace::cashbookSummaryProvider(year));
    };
    shell::launchDetached(run(context, entry, year, self),
                          QStringLiteral("Dashboard receipt edit"));
}

// The screen is returned without a parent, so the caller owns it until it is placed in another
// widget.
QWidget *buildDashboardPage(const HomeContext &context, PageClose close)
{
    return new DashboardScreen(context, std::move(close));
}

} // namespace home

#pragma once

// "Dashboard and Cashbook": one financial year of the cashbook read in the app. A year
// selector, the cashbook options card, the "Share / Download Cashbook" export and a card of
// month tabs over the year's Summary or one month's tables. It only reads; the export and the
// receipt edit page it opens do the writing.

#include "home/HomeDestinations.h"

#include <state/Container.h>
#include <state/Providers.h>
#include <workspace/cashbook/CashbookExport.h>
#include <workspace/settings/CashbookExportOptions.h>

#include <QDate>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace shell {
class BusyButton;
}

namespace home {

// When set, the message the dashboard shows in place of the actions that leave its providers'
// stores (the export, which also saves or shares a file, and the receipt edit page, which reads
// the receipt's photo and the local caches). None by default: the actions run. The set-up
// wizard's example Dashboard sets it, since its in-memory example has no form of either.
extern const state::Provider<std::optional<QString>> dashboardActionRefusalProvider;

class SheetTabStrip;

class DashboardScreen : public QWidget
{
    Q_OBJECT
public:
    // Reads through `context.container`, so a nested scope (the demo) can run it on its own.
    DashboardScreen(HomeContext context, PageClose close, QWidget *parent = nullptr);

    std::optional<QString> selectedYear() const { return m_selectedYear; }
    QString selectedTab() const { return m_selectedTab; }
    std::optional<workspace::CashbookExportOptions> options() const { return m_options; }
    workspace::CashbookExportState *exportState() const { return m_exportState; }
    // The year shown (selectedYear when it has a tab, else the newest tab).
    QString shownYear() const { return m_shownYear; }

    void selectYear(const QString &year);
    void selectTab(const QString &tab);
    void setOptions(const workspace::CashbookExportOptions &options);
    // Builds the body again from the providers' current values.
    void rebuild();

private:
    void scheduleRebuild();
    void watchSummary(const QString &year);
    void startExport();
    void showExportState();
    void openEntry(const workspace::ReceiptEntry &entry);
    // Shows the refusal and answers true when the actions are refused here.
    bool refused();

    HomeContext m_context;
    QVBoxLayout *m_body = nullptr;
    QWidget *m_content = nullptr;
    QPointer<SheetTabStrip> m_tabStrip;
    QPointer<shell::BusyButton> m_exportButton;
    QPointer<QLabel> m_exportProgress;
    bool m_yearHasEntries = false;
    int m_scrollTop = 0;
    std::optional<QString> m_selectedYear;
    QString m_selectedTab;
    QString m_shownYear;
    std::optional<workspace::CashbookExportOptions> m_options;
    workspace::CashbookExportState *m_exportState;
    std::vector<state::Subscription> m_subscriptions;
    state::Subscription m_summarySubscription;
    std::optional<QString> m_watchedYear;
    bool m_pending = false;
    bool m_optionsExpanded = false;
};

// Today's date as the dashboard reads it to pick the year it opens on; tests fix the day.
extern const state::Provider<std::function<QDate()>> dashboardTodayProvider;

QWidget *buildDashboardPage(const HomeContext &context, PageClose close);

inline const QString kSummaryTabLabel = QStringLiteral("Summary");

} // namespace home

// The home screen in both layouts, Settings, the update notice and the import history, each over
// provider values of its own (no network: the update check and the app-open record are off).

#include "Gallery.h"

#include <home/screen/EmailNudge.h>
#include <home/screen/HomeScreen.h>
#include <home/screen/HomeStats.h>
#include <home/entries/ImportHistoryScreen.h>
#include <home/settings/SettingsScreen.h>
#include <home/screen/UpdateNotice.h>
#include <intake/email/ImportedEmailReceipts.h>
#include <invoicing/records/InvoiceListProvider.h>
#include <shell/AppProviders.h>
#include <shell/RegionConfigProvider.h>
#include <shell/widgets/Dialogs.h>
#include <state/ProviderScope.h>
#include <workspace/WorkspaceProviders.h>

#include <QHBoxLayout>

namespace screenshot {

namespace {

// The three count overrides in over() return this task, with 1284, 17 and 6. Nothing is awaited in
// it, so the value is there as soon as the coroutine has run.
QCoro::Task<int> countOf(int n)
{
    co_return n;
}

// Two paid records and one sent one. Just the status is set, so a screen that reads a number,
// client or total from these records gets the defaults of InvoiceRecord.
QCoro::Task<QList<invoicing::InvoiceRecord>> someInvoices()
{
    QList<invoicing::InvoiceRecord> list;
    for (auto status : {invoicing::InvoiceStatus::paid, invoicing::InvoiceStatus::paid,
                        invoicing::InvoiceStatus::sent}) {
        invoicing::InvoiceRecord record;
        record.status = status;
        list.append(record);
    }
    co_return list;
}

// Feeds regionConfigProvider in over(), not the Settings page itself. The fields not set here keep
// the defaults of RegionConfig.
QCoro::Task<std::optional<shell::RegionConfig>> settings()
{
    shell::RegionConfig config;
    config.businessName = QStringLiteral("Hollow Oak Joinery");
    config.currencySymbol = QStringLiteral("£");
    config.taxName = QStringLiteral("VAT");
    co_return config;
}

// A finished task that holds no workspace, which is a different state from one that is still
// loading or has failed.
QCoro::Task<std::optional<workspace::AppWorkspace>> noWorkspace()
{
    co_return std::nullopt;
}

// Puts a picture's widget inside a ProviderScope whose providers answer with fixed values. The
// order matters: the overrides are collected first because the scope's constructor takes them, and
// build runs last because it needs the container of the finished scope. The returned scope is the
// picture; its fixed size, not the size of the content, decides how large the image is.
QWidget *over(QSize size, std::function<QWidget *(state::ProviderContainer &)> build)
{
    std::vector<state::Override> overrides;
    overrides.push_back(shell::authStateProvider.overrideWith(
        [](state::Ref, state::StreamSink<std::optional<shell::auth::CloudUser>> sink) {
            sink.add(shell::auth::CloudUser{QStringLiteral("u1"), QString(), QString()});
        }));
    overrides.push_back(
        workspace::workspaceProvider.overrideWith([](state::Ref) { return noWorkspace(); }));
    overrides.push_back(
        shell::regionConfigProvider.overrideWith([](state::Ref) { return settings(); }));
    // The three counts differ, so a figure that turns up in the wrong place can be spotted in the
    // picture.
    overrides.push_back(
        home::homeProcessedCountProvider.overrideWith([](state::Ref) { return countOf(1284); }));
    overrides.push_back(
        home::homeDeletedCountProvider.overrideWith([](state::Ref) { return countOf(17); }));
    overrides.push_back(
        home::homeRemainingCountProvider.overrideWith([](state::Ref) { return countOf(6); }));
    overrides.push_back(
        invoicing::invoiceListProvider.overrideWith([](state::Ref) { return someInvoices(); }));
    overrides.push_back(home::emailNudgeDismissedProvider.overrideWith(
        [](state::Ref, state::StreamSink<bool> sink) { sink.add(false); }));
    overrides.push_back(intake::importedEmailReceiptsProvider.overrideWith(
        [](state::Ref, state::StreamSink<QList<intake::ImportedEmailReceipt>> sink) {
            // A fixed moment keeps the picture the same from one run to the next. The second row
            // is two days older, 12 March 2026 at 09:41, and has no address, so both forms of a
            // row are covered.
            const QDateTime at(QDate(2026, 3, 14), QTime(9, 41));
            sink.add({{QStringLiteral("fuel-receipt.pdf"), QStringLiteral("me@example.com"), at},
                      {QStringLiteral("timber-yard.jpg"), std::nullopt, at.addDays(-2)}});
        }));
    overrides.push_back(home::updateServiceProvider.overrideWithValue(nullptr));
    overrides.push_back(shell::cloudFunctionClientProvider.overrideWithValue(nullptr));
    state::ContainerOptions options;
    options.retry = state::noRetry;
    auto *scope = new state::ProviderScope(options, std::move(overrides));
    scope->setFixedSize(size);
    scope->setContent(build(scope->container()));
    return scope;
}

// The context keeps the address of the container, so the container must outlive whatever screen
// receives it. In over() it belongs to the scope that also holds the screen. The router callback
// answers null, so nothing in these pictures can navigate; the cast gives the lambda a Router
// pointer as its return type.
home::HomeContext contextOf(state::ProviderContainer &c)
{
    home::HomeContext context;
    context.container = &c;
    context.router = [] { return static_cast<router::Router *>(nullptr); };
    return context;
}

QWidget *homeWide()
{
    return over(QSize(1100, 760),
                [](state::ProviderContainer &c) { return home::buildHomeScreen(contextOf(c)); });
}

QWidget *homeCompact()
{
    return over(QSize(520, 900), [](state::ProviderContainer &c) {
        // The screen is constructed directly, unlike in homeWide(), because toggleMore() is called
        // on it before it is handed back as a plain widget.
        auto *screen = new home::HomeScreen(contextOf(c));
        screen->toggleMore();
        return screen;
    });
}

// The empty callback fills the page's second argument and does nothing when called. The height of
// 1500 gives the long list room in a single picture.
QWidget *settingsPage()
{
    return over(QSize(720, 1500), [](state::ProviderContainer &c) {
        return home::buildSettingsPage(contextOf(c), [] {});
    });
}

// The two rows come from the importedEmailReceiptsProvider override in over(); a row added there
// needs more than the 360 pixels of height to be judged here.
QWidget *importHistory()
{
    return over(QSize(720, 360), [](state::ProviderContainer &c) {
        return home::buildImportHistoryPage(contextOf(c), [] {});
    });
}

// Needs no provider scope, since the dialogs are built from plain options. The installed wording
// is on the left and the portable one on the right, following the order of the loop.
QWidget *updateDialogs()
{
    auto *w = new QWidget;
    w->setAutoFillBackground(true);
    w->setFixedSize(1180, 300);
    auto *row = new QHBoxLayout(w);
    row->setContentsMargins(24, 24, 24, 24);
    row->setSpacing(24);
    const QString remote = QStringLiteral("9f3c2a1b7e5d4c3b2a1908f7e6d5c4b3a2918070");
    const QString own = QStringLiteral("1a2b3c4d5e6f708192a3b4c5d6e7f8091a2b3c4d");
    for (bool installed : {true, false}) {
        shell::ConfirmOptions options;
        options.title = QStringLiteral("Update available");
        options.text = home::updateNoticeText(remote, own, installed);
        options.cancelLabel = QStringLiteral("Later");
        options.confirmLabel =
            installed ? QStringLiteral("Update Now") : QStringLiteral("Download");
        shell::AppDialog *dialog = shell::buildConfirmDialog(nullptr, options);
        // As a plain Qt::Widget the dialog is drawn inside the row instead of as a window of its
        // own.
        dialog->setWindowFlags(Qt::Widget);
        // The dialogs are created without a parent; adding them to the layout of w makes w their
        // owner. Top alignment keeps their own height instead of stretching them over the row.
        row->addWidget(dialog, 0, Qt::AlignTop);
    }
    return w;
}

QWidget *updateProgress()
{
    auto *w = new QWidget;
    w->setAutoFillBackground(true);
    w->setFixedSize(760, 200);
    auto *row = new QHBoxLayout(w);
    row->setContentsMargins(24, 24, 24, 24);
    row->setSpacing(24);
    auto *unknown = home::buildUpdateProgressDialog(nullptr);
    // 3 * 1048576 + 400000 is 3545728 bytes, about 3.4 MiB. Without a total there is no fraction
    // to show.
    home::setUpdateProgress(unknown, 3 * 1048576 + 400000, std::nullopt);
    auto *known = home::buildUpdateProgressDialog(nullptr);
    // 23 of 61 MiB, so this bar stands at roughly 38 percent.
    home::setUpdateProgress(known, 23 * 1048576, 61 * 1048576);
    for (QWidget *dialog : {static_cast<QWidget *>(unknown), static_cast<QWidget *>(known)}) {
        dialog->setWindowFlags(Qt::Widget);
        row->addWidget(dialog, 0, Qt::AlignTop);
    }
    return w;
}

} // namespace

// Lists functions, not widgets: a screen is built when the tool calls the build of its Shot. The
// names become file names, so they have to differ from those in the other lists too.
std::vector<Shot> homeShots()
{
    return {
        {QStringLiteral("home"), QStringLiteral("home, wide layout"), homeWide},
        {QStringLiteral("home-compact"), QStringLiteral("home, compact layout, More open"),
         homeCompact},
        {QStringLiteral("settings"), QStringLiteral("the Settings list"), settingsPage},
        {QStringLiteral("update-dlg"), QStringLiteral("update notice, installed and portable"),
         updateDialogs},
        {QStringLiteral("update-progress"),
         QStringLiteral("update download, size unknown and known"), updateProgress},
        {QStringLiteral("import-history"), QStringLiteral("import history with two rows"),
         importHistory},
    };
}

} // namespace screenshot

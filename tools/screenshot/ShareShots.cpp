// Share & Download, the bulk download dialog, the project folder picker in both modes, the
// Drive folder browser and Settings' link-sharing card, over provider values of their own (no
// network).

#include "Gallery.h"

#include <home/sharing/BulkDownload.h>
#include <home/settings/SettingsScreen.h>
#include <home/sharing/ShareDownloadScreen.h>
#include <shell/AppProviders.h>
#include <shell/RegionConfigProvider.h>
#include <state/ProviderScope.h>
#include <workspace/SharingProviders.h>
#include <workspace/WorkspaceProviders.h>
#include <workspace/picker/ProjectFolderPicker.h>

#include <QHBoxLayout>

namespace screenshot {

namespace {

QCoro::Task<std::optional<workspace::AppWorkspace>> aWorkspace()
{
    workspace::AppWorkspace ws;
    ws.rootFolderId = QStringLiteral("root-folder");
    ws.spreadsheetId = QStringLiteral("cashbook");
    // Maps a folder's name to its id. The name is the same text that the finished download dialog
    // below carries as its title argument.
    ws.subfolderIds.insert(QStringLiteral("Processed Receipts"), QStringLiteral("processed"));
    co_return ws;
}

// Stands for the sharing switch being on, which the "sharing-card" picture shows.
QCoro::Task<bool> shared()
{
    co_return true;
}

// Differs from a plain scope set-up in one step: the workspace is loaded before build() runs, so a
// screen that looks at it while being constructed finds a value and not a pending load.
QWidget *over(QSize size, std::function<QWidget *(state::ProviderContainer &)> build)
{
    std::vector<state::Override> overrides;
    overrides.push_back(
        workspace::workspaceProvider.overrideWith([](state::Ref) { return aWorkspace(); }));
    overrides.push_back(shell::regionConfigProvider.overrideWith(
        [](state::Ref) -> QCoro::Task<std::optional<shell::RegionConfig>> {
            // An empty config is still a value; std::nullopt would instead mean that no settings
            // exist. The lambda captures nothing, so the coroutine does not depend on the lambda
            // object staying alive.
            co_return shell::RegionConfig{};
        }));
    overrides.push_back(workspace::processedReceiptsSharedProvider.overrideWith(
        [](state::Ref) { return shared(); }));
    state::ContainerOptions options;
    options.retry = state::noRetry;
    auto *scope = new state::ProviderScope(options, std::move(overrides));
    scope->setFixedSize(size);
    (void)scope->container().read(workspace::workspaceProvider);
    // The read above starts the workspace provider, and this delivers any events its result still
    // waits for. Moving build() ahead of these two steps would show the screen in its loading
    // state.
    QCoreApplication::processEvents();
    scope->setContent(build(scope->container()));
    return scope;
}

QWidget *shareScreen()
{
    return over(QSize(760, 560), [](state::ProviderContainer &c) {
        return new home::ShareDownloadScreen(c, [] {});
    });
}

// Nothing scrolls the page before the picture is taken, so only what fits into the 1500 pixels of
// height can appear in it.
QWidget *sharingCard()
{
    return over(QSize(720, 1500), [](state::ProviderContainer &c) {
        home::HomeContext context;
        // A plain pointer to the container inside the scope that over() returns; it stays valid as
        // long as that scope does.
        context.container = &c;
        // There is no router here, which is enough for a page that is drawn but never clicked. The
        // cast gives the lambda a Router pointer as its return type.
        context.router = [] { return static_cast<router::Router *>(nullptr); };
        return static_cast<QWidget *>(new home::SettingsScreen(context, [] {}));
    });
}

// Puts the dialogs side by side, aligned at the top. Adding them to the layout makes them children
// of w, so the caller has one widget to delete.
QWidget *row(QSize size, std::initializer_list<QWidget *> dialogs)
{
    auto *w = new QWidget;
    w->setAutoFillBackground(true);
    w->setFixedSize(size);
    auto *r = new QHBoxLayout(w);
    r->setContentsMargins(24, 24, 24, 24);
    r->setSpacing(24);
    for (QWidget *d : dialogs) {
        // Clears the window type so that each dialog is drawn as part of w.
        d->setWindowFlags(Qt::Widget);
        r->addWidget(d, 0, Qt::AlignTop);
    }
    return w;
}

// No download runs: both dialogs are built with null and empty arguments and are given a state by
// hand. The first stands at 17 of 48.
QWidget *bulkDialogs()
{
    auto *running = new home::BulkDownloadDialog(nullptr, nullptr, {}, QStringLiteral("2025"));
    home::BulkDownloadState a;
    a.total = 48;
    a.processed = 17;
    running->showState(a);
    auto *done = new home::BulkDownloadDialog(nullptr, nullptr, {},
                                              QStringLiteral("Processed Receipts"));
    home::BulkDownloadState b;
    b.total = 48;
    b.processed = 48;
    // Has to agree with the list of names below, which holds two; processed equals total because
    // this dialog shows a finished run.
    b.failed = 2;
    b.failedNames = {QStringLiteral("fuel-0412.jpg"), QStringLiteral("Mileage.xlsx")};
    b.finished = true;
    done->showState(b);
    return row(QSize(900, 360), {running, done});
}

workspace::FolderPickerServices noServices()
{
    return workspace::FolderPickerServices{};
}

// The flag selects the mode: false is set-up, true is switch. Only the switching picker is given
// known projects, and they are passed in directly because its services are empty.
QWidget *pickers()
{
    auto *setup = new workspace::ProjectFolderPicker(noServices(), false, {});
    auto *switching = new workspace::ProjectFolderPicker(noServices(), true, {});
    switching->showKnownProjects({{QStringLiteral("a"), QStringLiteral("Hollow Oak Joinery")},
                                  {QStringLiteral("b"), QStringLiteral("Weekend Market Stall")}});
    auto *w = row(QSize(1100, 480), {setup, switching});
    return w;
}

QWidget *browser()
{
    auto *b = new workspace::DriveFolderBrowser(nullptr, {}, {});
    // Both entries carry Drive's MIME type for folders, and their ids only need to differ from
    // each other.
    b->showListing({{QStringLiteral("root"), QStringLiteral("My Drive")},
                    {QStringLiteral("w"), QStringLiteral("Work")}},
                   {{QStringLiteral("1"), QStringLiteral("2024 Books"),
                     QStringLiteral("application/vnd.google-apps.folder"), std::nullopt},
                    {QStringLiteral("2"), QStringLiteral("Joinery"),
                     QStringLiteral("application/vnd.google-apps.folder"), std::nullopt}});
    b->setFixedSize(640, 420);
    return b;
}

} // namespace

// The order here is only the order of listing and rendering; each builder makes its own widgets
// and values, so entries can be moved or added freely.
std::vector<Shot> shareShots()
{
    return {
        {QStringLiteral("share-download"), QStringLiteral("Share & Download, both cards"),
         shareScreen},
        {QStringLiteral("bulk-download"),
         QStringLiteral("bulk download running, and done with two failures"), bulkDialogs},
        {QStringLiteral("folder-picker"),
         QStringLiteral("the project folder picker in set-up and switch mode"), pickers},
        {QStringLiteral("folder-browser"), QStringLiteral("the Drive folder browser"), browser},
        {QStringLiteral("sharing-card"),
         QStringLiteral("Settings with the link-sharing card switched on"), sharingCard},
    };
}

} // namespace screenshot

#include "approot/screens/PlaceholderScreens.h"

#include "approot/routing/AppRoutes.h"
#include "approot/screens/SignInActions.h"
#include "shell/AppProviders.h"
#include "shell/Async.h"
#include "shell/OcrRunSpeedSetting.h"
#include "shell/diagnostics/DiagnosticsScreen.h"
#include "shell/screens/ScreenParts.h"
#include "shell/theme/AppTheme.h"
#include "shell/theme/AppTitleWithLogo.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include <intake/BulkOcrController.h>
#include <intake/ImportReceipts.h>
#include <intake/ImportReceiptsScreen.h>
#include <intake/OcrCacheProviders.h>
#include <intake/PreScanScreen.h>
#include <workspace/WorkspaceProviders.h>

namespace shell {

namespace {

// A navy bar with the title and, on the right, whatever the page adds.
QWidget *titleBar(QWidget *page, const QString &secondLine, QHBoxLayout **rightSide)
{
    auto *bar = new QWidget(page);
    bar->setObjectName(QStringLiteral("titleBar"));
    bar->setAutoFillBackground(true);
    QPalette palette = bar->palette();
    palette.setColor(QPalette::Window, appTheme().barSurface);
    palette.setColor(QPalette::WindowText, appTheme().barForeground);
    palette.setColor(QPalette::ButtonText, appTheme().barForeground);
    bar->setPalette(palette);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(16, 10, 12, 10);
    QFont style = fontWithWeight(bar->font(), 700);
    style.setPixelSize(20);
    row->addWidget(new AppTitleWithLogo(style, secondLine, bar));
    row->addStretch(1);
    if (rightSide)
        *rightSide = row;
    return bar;
}

QWidget *plainPage(const QString &objectName, const QString &title, const QString &note,
                   QHBoxLayout **rightSide = nullptr)
{
    auto *page = new QWidget;
    page->setObjectName(objectName);
    page->setAutoFillBackground(true);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(titleBar(page, QString(), rightSide));
    column->addStretch(1);
    auto *heading = new QLabel(title, page);
    heading->setObjectName(QStringLiteral("pageTitle"));
    heading->setAlignment(Qt::AlignCenter);
    QFont font = fontWithWeight(heading->font(), 700);
    font.setPixelSize(26);
    heading->setFont(font);
    column->addWidget(heading);
    if (!note.isEmpty()) {
        column->addSpacing(8);
        QLabel *text = centredText(note, page);
        QPalette palette = text->palette();
        palette.setColor(QPalette::WindowText, appTheme().onSurfaceVariant);
        text->setPalette(palette);
        column->addWidget(text);
    }
    column->addStretch(2);
    return page;
}

// The workspace's OCR cache folder once the workspace has loaded; none without a workspace.
QCoro::Task<std::optional<QString>> ocrCacheFolderOfWorkspace(state::ProviderContainer *container)
{
    const std::optional<workspace::AppWorkspace> ws =
        co_await state::future(*container, workspace::workspaceProvider);
    if (!ws)
        co_return std::nullopt;
    QString folder = ws->ocrCacheFolderId;
    co_return folder;
}

// The service is taken when the clear starts (the demo Drive in demo mode) and held until it ends.
QCoro::Task<int> clearOcrCacheWith(std::shared_ptr<intake::OcrCacheService> service,
                                   QString ocrCacheFolderId)
{
    co_return co_await service->clearAll(std::move(ocrCacheFolderId));
}

// The pre-scan screen over the app's controller; "Back" pops it (a run goes on).
QCoro::Task<void> openPreScanScreen(state::ProviderContainer *c)
{
    auto *screen = new intake::PreScanScreen(c->read(intake::bulkOcrControllerProvider),
                                             c->read(ocrRunSpeedSettingProvider));
    std::shared_ptr<router::Router> router = c->read(routerProvider);
    QObject::connect(screen, &intake::PreScanScreen::backRequested, screen,
                     [router] { router->pop(); });
    co_await router->push(screen, QStringLiteral("preScan"));
}

// The stand-in home's part of an import: its progress line and the first failure's log.
intake::ImportHost standInImportHost(QWidget *page, QLabel *progress)
{
    intake::ImportHost host;
    host.screen = page;
    auto counts = std::make_shared<std::pair<int, int>>(0, 0);
    QPointer<QLabel> line(progress);
    auto showCounts = [line, counts] {
        if (line)
            line->setText(QStringLiteral("Importing %1/%2…").arg(counts->first).arg(counts->second));
    };
    host.start = [counts, showCounts, line](int total) {
        *counts = {0, total};
        showCounts();
        if (line)
            line->show();
    };
    host.step = [counts, showCounts] {
        ++counts->first;
        showCounts();
    };
    host.done = [line] {
        if (line)
            line->hide();
    };
    return host;
}

QCoro::Task<void> runDeviceImport(state::ProviderContainer *c, intake::ImportHost host)
{
    std::shared_ptr<router::Router> router = c->read(routerProvider);
    intake::ImportActionRunners runners;
    runners.files = [c, host](bool preScan) {
        return intake::importPickedFiles(intake::preScanServicesOf(*c), host, preScan);
    };
    runners.folder = [c, host](bool preScan) {
        return intake::importFromFolder(intake::preScanServicesOf(*c), host, preScan);
    };
    std::function<QCoro::Task<QVariant>(QWidget *)> push = [router](QWidget *page) {
        return router->push(page, QStringLiteral("importReceipts"));
    };
    std::function<void(QVariant)> pop = [router](QVariant result) { router->pop(result); };
    co_await intake::importFromDeviceAction(std::move(host), std::move(push), std::move(pop),
                                            std::move(runners));
}

} // namespace

DiagnosticsServices diagnosticsServicesOf(state::ProviderContainer &container)
{
    state::ProviderContainer *c = &container;
    DiagnosticsServices services = DiagnosticsServices::program();
    services.ocrCacheFolderId = [c]() { return ocrCacheFolderOfWorkspace(c); };
    services.clearOcrCache = [c](QString folderId) {
        return clearOcrCacheWith(c->read(intake::ocrCacheServiceProvider), std::move(folderId));
    };
    return services;
}

// Stand-in for the home dashboard, which its own work replaces; it keeps the menu's sign-out.
QWidget *buildHomeScreen(state::ProviderContainer &container)
{
    QHBoxLayout *right = nullptr;
    QWidget *page = plainPage(QStringLiteral("homeScreen"), QStringLiteral("Home"),
                              QStringLiteral("Your receipts and cashbook will appear here."),
                              &right);
    auto *menuButton = new QToolButton(page);
    menuButton->setObjectName(QStringLiteral("homeMenu"));
    menuButton->setText(QStringLiteral("Menu"));
    menuButton->setAutoRaise(true);
    menuButton->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(menuButton);
    QAction *signOut = menu->addAction(QStringLiteral("Sign out"));
    signOut->setObjectName(QStringLiteral("signOutAction"));
    menuButton->setMenu(menu);
    right->addWidget(menuButton);
    state::ProviderContainer *c = &container;
    QObject::connect(signOut, &QAction::triggered, page, [page, c] {
        launchDetached(confirmAndSignOut(page, c->read(authServiceProvider)),
                       QStringLiteral("HomeScreen.signOut"));
    });

    // The receipt entries that have landed, until the home dashboard places them itself.
    auto *entries = new QWidget(page);
    entries->setObjectName(QStringLiteral("homeEntries"));
    entries->setMaximumWidth(520);
    auto *entryColumn = new QVBoxLayout(entries);
    QWidget *tile = intake::preScanTile(c->read(intake::bulkOcrControllerProvider), [c] {
        launchDetached(openPreScanScreen(c), QStringLiteral("Home: pre-scan"));
    });
    entryColumn->addWidget(tile);
    auto *importButton = new QPushButton(QStringLiteral("Import Receipts From Device"), entries);
    importButton->setObjectName(QStringLiteral("importFromDeviceButton"));
    entryColumn->addWidget(importButton);
    auto *importProgress = new QLabel(entries);
    importProgress->setObjectName(QStringLiteral("importProgress"));
    importProgress->hide();
    entryColumn->addWidget(importProgress);
    QObject::connect(importButton, &QPushButton::clicked, page, [page, c, importProgress] {
        launchDetached(runDeviceImport(c, standInImportHost(page, importProgress)),
                       QStringLiteral("Home: import from device"));
    });
    auto *column = static_cast<QVBoxLayout *>(page->layout());
    column->insertWidget(column->count() - 1, entries, 0, Qt::AlignHCenter);
    return page;
}

// Stand-in for the set-up wizard (first-run form), which its own work replaces.
QWidget *buildOnboardingScreen(state::ProviderContainer &)
{
    return plainPage(QStringLiteral("onboardingScreen"), QStringLiteral("Set up your project"),
                     QStringLiteral("Choose where your receipts and cashbook will live."));
}

// Stand-in for the demo, which its own work replaces.
QWidget *buildDemoScreen(state::ProviderContainer &)
{
    return plainPage(QStringLiteral("demoScreen"), QStringLiteral("Demo"),
                     QStringLiteral("Try the receipt screens without signing in."));
}

// The diagnostics screen; "Back" pops it.
QWidget *buildDiagnosticsPage(state::ProviderContainer &container)
{
    state::ProviderContainer *c = &container;
    auto *page = new DiagnosticsScreen(diagnosticsServicesOf(container));
    page->setObjectName(QStringLiteral("diagnosticsPage"));
    QObject::connect(page, &DiagnosticsScreen::backRequested, page,
                     [c] { c->read(routerProvider)->pop(); });
    return page;
}

} // namespace shell

#include "approot/screens/PlaceholderScreens.h"

#include "approot/routing/AppRoutes.h"
#include "shell/diagnostics/DiagnosticsScreen.h"
#include "shell/screens/ScreenParts.h"
#include "shell/theme/AppTheme.h"
#include "shell/theme/AppTitleWithLogo.h"

#include "shell/Async.h"
#include "shell/widgets/SnackMessage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <intake/CameraCapture.h>
#include <intake/CropReceiptScreen.h>
#include <intake/DiagnosticsServicesOf.h>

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

} // namespace

namespace {

// The demo's camera action as far as it is built: the photo, auto-crop and the crop screen.
QCoro::Task<void> demoCameraAction(QPointer<QWidget> page, state::ProviderContainer *container)
{
    std::shared_ptr<router::Router> router = container->read(routerProvider);
    intake::CropNavigation navigation{
        [router](QWidget *screen) { return router->push(screen, QStringLiteral("cropReceipt")); },
        [router](QVariant result) { router->pop(std::move(result)); }};
    intake::QtCameraPicker picker;
    auto capturing = intake::captureAndCropReceiptPhoto(picker, page, std::move(navigation));
    const std::optional<QByteArray> cropped = co_await std::move(capturing);
    if (cropped && page)
        showSnackMessage(page, QStringLiteral("Cropped photo ready."));
}

} // namespace

// Stand-in for the demo, which its own work replaces. It offers the camera action, which is
// built, so the camera window and the crop screen can be reached.
QWidget *buildDemoScreen(state::ProviderContainer &container)
{
    QHBoxLayout *right = nullptr;
    QWidget *page = plainPage(QStringLiteral("demoScreen"), QStringLiteral("Demo"),
                              QStringLiteral("Try the receipt screens without signing in."),
                              &right);
    auto *camera = new QPushButton(QStringLiteral("Scan a receipt with your camera"), page);
    camera->setObjectName(QStringLiteral("demoCameraAction"));
    state::ProviderContainer *c = &container;
    QPointer<QWidget> guard = page;
    QObject::connect(camera, &QPushButton::clicked, page, [guard, c] {
        launchDetached(demoCameraAction(guard, c), QStringLiteral("Camera capture"));
    });
    right->addWidget(camera);
    return page;
}

// The diagnostics screen; "Back" pops it.
QWidget *buildDiagnosticsPage(state::ProviderContainer &container)
{
    state::ProviderContainer *c = &container;
    auto *page = new DiagnosticsScreen(intake::diagnosticsServicesOf(container));
    page->setObjectName(QStringLiteral("diagnosticsPage"));
    QObject::connect(page, &DiagnosticsScreen::backRequested, page,
                     [c] { c->read(routerProvider)->pop(); });
    return page;
}

} // namespace shell

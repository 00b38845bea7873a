/*
 * Builds an interim demo page around DemoReceiptStep, and the diagnostics page. The demo is driven
 * by one shared DemoPageState and one rebuild function: callbacks change the state, then run
 * rebuild, which hands the step fresh inputs and makes the layout toggle anew. The step's
 * callbacks and the toggle hold rebuild weakly; the peek connection holds it strongly and so
 * decides how long it lives. Rebuild has to run once before the page is returned, because the step
 * is created with empty inputs.
 */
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
#include <intake/OcrCacheProviders.h>
#include <onboarding/DemoReceiptStep.h>
#include <review/process/ReceiptPageViewer.h>

#include "shell/AppAssets.h"

#include <QTimer>
#include <QToolButton>

namespace shell {

namespace {

// A navy bar with the title and, on the right, whatever the page adds.
QWidget *titleBar(QWidget *page, const QString &secondLine, QHBoxLayout **rightSide)
{
    auto *bar = new QWidget(page);
    bar->setObjectName(QStringLiteral("titleBar"));
    // Without this the palette's Window colour would not be painted on a plain child widget.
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
    // rightSide may be null. The row it receives belongs to the bar, so the caller adds to it but
    // does not delete it.
    if (rightSide)
        *rightSide = row;
    return bar;
}

} // namespace

namespace {

// What the interim demo page keeps between rebuilds of its step.
struct DemoPageState
{
    QList<onboarding::DemoReceipt> pool = onboarding::demoReceipts();
    QList<onboarding::DemoReceiptResult> entered;
    // Empty until the toggle is first used; the toggle therefore flips effectiveLayout and not
    // this value.
    std::optional<review::ReceiptLayoutMode> layout;
    bool peeking = false;
};

constexpr int kDemoReceiptCount = 4;

QCoro::Task<QVariant> nothingPushed()
{
    co_return QVariant();
}

} // namespace

// Interim host of the practice receipt step until the demo screen proper replaces it: the pool
// of samples, Skip, the layout toggle, hold-to-peek and the two own-photo actions. After the
// fourth receipt it says so and offers nothing more.
QWidget *buildDemoScreen(state::ProviderContainer &container)
{
    QHBoxLayout *right = nullptr;
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("demoScreen"));
    page->setAutoFillBackground(true);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(titleBar(page, QStringLiteral("Demo (interim)"), &right));

    // On the heap and shared, because the callbacks go on using it after this function has
    // returned.
    auto state = std::make_shared<DemoPageState>();
    // Weakly: the router owns this page, and the step keeps its navigation.
    std::weak_ptr<router::Router> router = container.read(routerProvider);
    intake::CropNavigation navigation{
        [router](QWidget *screen) -> QCoro::Task<QVariant> {
            if (std::shared_ptr<router::Router> r = router.lock())
                return r->push(screen, QStringLiteral("cropReceipt"));
            // Nobody else takes the screen once the router is gone.
            delete screen;
            return nothingPushed();
        },
        [router](QVariant result) {
            if (std::shared_ptr<router::Router> r = router.lock())
                r->pop(std::move(result));
        }};
    onboarding::DemoOwnPhotoServices photo = onboarding::demoOwnPhotoServices(
        std::move(navigation), container.read(intake::ocrEngineSetupProvider));

    auto *step = new onboarding::DemoReceiptStep(
        {}, onboarding::assetFolderLoader(appAssetFolder()), std::move(photo), {}, std::nullopt,
        page);
    // Shares the step's place in the column: both have stretch 1 and rebuild shows exactly one of
    // them.
    auto *done = new QLabel(QStringLiteral("All four practice receipts are entered. Nothing was "
                                           "stored."),
                            page);
    done->setObjectName(QStringLiteral("demoDone"));
    done->setAlignment(Qt::AlignCenter);
    done->hide();
    column->addWidget(step, 1);
    column->addWidget(done, 1);

    auto *gallery = new QPushButton(QStringLiteral("Import a receipt from your device"), page);
    gallery->setObjectName(QStringLiteral("demoGalleryAction"));
    auto *camera = new QPushButton(QStringLiteral("Scan a receipt with your camera"), page);
    camera->setObjectName(QStringLiteral("demoCameraAction"));
    auto *skip = new QPushButton(QStringLiteral("Skip this receipt"), page);
    skip->setObjectName(QStringLiteral("demoSkip"));
    auto *toggleHolder = new QWidget(page);
    auto *toggleRow = new QHBoxLayout(toggleHolder);
    toggleRow->setContentsMargins(0, 0, 0, 0);
    auto *peek = new review::HoldToPeekButton(page);
    for (QWidget *w : std::initializer_list<QWidget *>{gallery, camera, skip, toggleHolder, peek})
        right->addWidget(w);

    // Stands for the whole page inside rebuild: the widgets captured there as bare pointers are
    // descendants of the same page, so a null guard means they must not be touched either.
    QPointer<onboarding::DemoReceiptStep> guard = step;
    // The step's inputs from the page's state; run after every change of that state.
    auto rebuild = std::make_shared<std::function<void()>>();
    *rebuild = [guard, state, done, toggleHolder, toggleRow, skip, gallery, camera, peek,
                weak = std::weak_ptr<std::function<void()>>(rebuild)] {
        if (!guard)
            return;
        // With three receipts entered the step still shows, as number 4; the fourth save makes
        // this true and swaps the step for the closing label.
        const bool finished = state->entered.size() >= kDemoReceiptCount;
        guard->setVisible(!finished);
        done->setVisible(finished);
        for (QWidget *w : std::initializer_list<QWidget *>{skip, gallery, camera, peek, toggleHolder})
            w->setEnabled(!finished);
        onboarding::DemoReceiptStepInputs in;
        in.receiptNumber = static_cast<int>(state->entered.size()) + 1;
        // Reads the count when called, not when rebuilt: 0 or 2 entered give an expense, 1 or 3 an
        // income.
        in.nextType = [state] {
            return state->entered.size() % 2 == 0 ? onboarding::DemoReceiptType::expense
                                                  : onboarding::DemoReceiptType::income;
        };
        in.pool = state->pool;
        // Takes every entry with the picked image path out of the pool, so the next inputs no
        // longer offer it; entries are not put back.
        in.onPicked = [state, weak](const onboarding::DemoReceipt &picked) {
            state->pool.removeIf([&](const onboarding::DemoReceipt &r) {
                return r.imageAssetPath == picked.imageAssetPath;
            });
            if (auto again = weak.lock())
                (*again)();
        };
        // The only place where entered grows; picking or skipping a sample does not count as
        // entered.
        in.onSaved = [state, weak](const onboarding::DemoReceiptResult &result) {
            state->entered.append(result);
            if (auto again = weak.lock())
                (*again)();
        };
        in.layoutMode = state->layout;
        in.peeking = state->peeking;
        guard->setInputs(std::move(in));
        // The toggle shows the other layout's action.
        while (QLayoutItem *item = toggleRow->takeAt(0)) {
            // takeAt gives up the item but not its widget, so both are deleted; otherwise old
            // toggles would pile up in toggleHolder.
            delete item->widget();
            delete item;
        }
        QToolButton *toggle = review::layoutToggleButton(guard->effectiveLayout(), toggleHolder);
        toggleRow->addWidget(toggle);
        QObject::connect(toggle, &QToolButton::clicked, toggleHolder, [guard, state, weak] {
            if (!guard)
                return;
            state->layout = guard->effectiveLayout() == review::ReceiptLayoutMode::sideBySide
                                ? review::ReceiptLayoutMode::fullScroll
                                : review::ReceiptLayoutMode::sideBySide;
            // Rebuild deletes the very button whose click is being handled, so it waits for the
            // next turn of the event loop. The timer holds rebuild strongly until it has fired; if
            // the page is gone by then, the null guard ends the call.
            if (auto again = weak.lock())
                QTimer::singleShot(0, [again] { (*again)(); });
        });
    };
    // The peek connection holds the rebuild for the page's life; every callback holds it weakly.
    (*rebuild)();

    // The local rebuild ends with this function, so without the strong capture here each weak lock
    // would fail and picks, saves and toggles would no longer update the page. A strong capture of
    // itself inside rebuild would instead never be released.
    QObject::connect(peek, &review::HoldToPeekButton::peekChanged, page, [state, rebuild](bool held) {
        state->peeking = held;
        (*rebuild)();
    });
    QObject::connect(skip, &QPushButton::clicked, page, [guard] {
        if (guard)
            launchDetached(guard->pickNextDemoReceipt(), QStringLiteral("Onboarding demo: skip"));
    });
    QObject::connect(gallery, &QPushButton::clicked, page, [guard] {
        if (guard)
            launchDetached(guard->useOwnPhoto(onboarding::DemoPhotoSource::gallery),
                           QStringLiteral("Onboarding demo: own photo"));
    });
    QObject::connect(camera, &QPushButton::clicked, page, [guard] {
        if (guard)
            launchDetached(guard->useOwnPhoto(onboarding::DemoPhotoSource::camera),
                           QStringLiteral("Onboarding demo: own photo"));
    });
    return page;
}

// The diagnostics screen; "Back" pops it.
QWidget *buildDiagnosticsPage(state::ProviderContainer &container)
{
    state::ProviderContainer *c = &container;
    auto *page = new DiagnosticsScreen(intake::diagnosticsServicesOf(container));
    page->setObjectName(QStringLiteral("diagnosticsPage"));
    // With the page as context the connection ends with it. The container is kept by address and
    // must outlive the page.
    QObject::connect(page, &DiagnosticsScreen::backRequested, page,
                     [c] { c->read(routerProvider)->pop(); });
    return page;
}

} // namespace shell

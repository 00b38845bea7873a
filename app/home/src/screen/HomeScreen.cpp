/*
 * Builds the home menu and keeps it in step with imports, the pre-scan, the region configuration
 * and the e-mail card. What is shown comes from m_state, m_wide, m_preScanTile and the providers;
 * after a change rebuild() clears the layout and creates the widgets anew. A click on a
 * destination's tile goes to runAction(), which runs that destination's own action or opens its
 * page and refreshes the counts afterwards. Imports report through onImportStarting(), stepRun(),
 * finishRun() and recordImportFailure(). The coroutines can outlast the screen, so they copy what
 * they need before they wait.
 */
#include "home/screen/HomeScreen.h"

#include "home/screen/EmailNudge.h"
#include "home/HomePages.h"
#include "home/screen/HomeStatsStrip.h"
#include "home/screen/ReceiptCountersStrip.h"
#include "home/screen/UpdateNotice.h"

#include <intake/prescan/BulkOcrController.h>
#include <intake/prescan/PreScanScreen.h>
#include <review/process/ProcessReceiptScreen.h>
#include <shell/screens/PageScaffold.h>
#include <shell/AppProviders.h>
#include <shell/Async.h>
#include <shell/DiagnosticsLog.h>
#include <shell/RegionConfigProvider.h>
#include <shell/auth/StackText.h>
#include <shell/screens/ErrorPanel.h>
#include <shell/screens/ScreenParts.h>
#include <shell/screens/SignOut.h>
#include <shell/theme/AppTheme.h>
#include <shell/theme/Icons.h>
#include <shell/theme/AppTitleWithLogo.h>
#include <shell/widgets/Dialogs.h>
#include <shell/widgets/SnackMessage.h>
#include <state/Providers.h>
#include <workspace/ReferenceListsProviders.h>
#include <workspace/WorkspaceProviders.h>

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace home {

namespace {

// The key looked up in the workspace's subfolder ids; if the spelling differs, the id is empty and
// the queue does not open.
const QString kInboxFolder = QStringLiteral("Receipts To Be Processed");

// With 3 of 12 files done the label reads "Importing 3/12…".
QString importingLabel(const ImportRun &run)
{
    return QStringLiteral("Importing %1/%2…").arg(run.done).arg(run.total);
}

QStyle::StandardPixmap glyphOf(Destination destination)
{
    switch (destination) {
    case Destination::dashboardAndCashbook:
        return QStyle::SP_FileDialogContentsView;
    case Destination::editReceipts:
    case Destination::invoicesAndQuotes:
        return QStyle::SP_FileDialogDetailedView;
    case Destination::importFromDevice:
        return QStyle::SP_DirOpenIcon;
    case Destination::wifiScan:
        return QStyle::SP_DriveNetIcon;
    case Destination::restoreDeleted:
        return QStyle::SP_TrashIcon;
    case Destination::vehicleLogbook:
        return QStyle::SP_ComputerIcon;
    case Destination::shareAndDownload:
        return QStyle::SP_ArrowUp;
    case Destination::settings:
        return QStyle::SP_FileDialogListView;
    default:
        // Destinations without a case of their own, the pre-scan among them, get the plain file
        // symbol.
        return QStyle::SP_FileIcon;
    }
}

// The tile's icon by its name in the Material Icons set; empty for none.
QString iconNameOf(Destination destination)
{
    switch (destination) {
    case Destination::dashboardAndCashbook:
        return QStringLiteral("dashboard");
    case Destination::editReceipts:
    case Destination::invoicesAndQuotes:
        return QStringLiteral("receipt_long");
    case Destination::importFromDevice:
        return QStringLiteral("folder_open");
    case Destination::wifiScan:
        return QStringLiteral("wifi");
    case Destination::restoreDeleted:
        return QStringLiteral("restore_from_trash");
    case Destination::vehicleLogbook:
        return QStringLiteral("directions_car");
    case Destination::shareAndDownload:
        return QStringLiteral("share");
    case Destination::settings:
        return QStringLiteral("settings");
    default:
        return QString();
    }
}

// The named icon in the tile's text colour, or the style's stand-in without the icon font.
QIcon tileIcon(const QWidget *tile, const QString &name, QStyle::StandardPixmap fallback)
{
    const QIcon named =
        shell::namedIcon(name, tile->palette().color(QPalette::Active, QPalette::ButtonText));
    return named.isNull() ? tile->style()->standardIcon(fallback) : named;
}

} // namespace

// Both subscriptions have callbacks that use the screen, so they are owned by it and end with it.
struct HomeScreen::Subscriptions
{
    state::Subscription config;
    state::Subscription nudge;
};

ImportRun &HomeState::run(ImportKind kind)
{
    switch (kind) {
    case ImportKind::files:
        return files;
    case ImportKind::folder:
        return folder;
    // Leaves the switch for the return below, so the function hands back a valid reference on
    // every path.
    case ImportKind::wifi:
        break;
    }
    return wifi;
}

const ImportRun &HomeState::run(ImportKind kind) const
{
    // Reuses the switch above. The cast changes nothing in the object, and the result is const
    // again when it is returned.
    return const_cast<HomeState *>(this)->run(kind);
}

// One tile stands for two kinds of run, and the files run wins if both are active. The tile is
// disabled while busy, so a click cannot start a second import beside the first.
TileView deviceImportTile(const HomeState &state)
{
    if (state.files.running)
        return {importingLabel(state.files), false, true};
    if (state.folder.running)
        return {importingLabel(state.folder), false, true};
    return {QStringLiteral("Import Receipts From Device"), true, false};
}

// The pre-scan's tile follows the app-wide run: its progress in the label, busy while it runs.
TileView preScanTileView(const intake::BulkOcrProgress &progress)
{
    // Stays enabled during a run, unlike the import tiles, so the page can be opened again to
    // follow the progress.
    return {intake::preScanTileLabel(progress), true, progress.running};
}

TileView wifiScanTile(const HomeState &state)
{
    // Looks at the Wi-Fi run only, so a file or folder import leaves this tile usable.
    if (state.wifi.running)
        return {importingLabel(state.wifi), false, true};
    return {QStringLiteral("Scan Receipt With WiFi Scanner"), true, false};
}

// The flags are inbox, processed and deleted. Editing receipts gives {false, true, true}, because
// a receipt can be changed or deleted there but none enters the inbox; restoring gives {true,
// false, true}. A destination without a case refreshes nothing.
HomeCounts countsRefreshedAfter(Destination destination)
{
    switch (destination) {
    case Destination::editReceipts:
        return {false, true, true};
    case Destination::restoreDeleted:
        return {true, false, true};
    case Destination::settings:
    case Destination::processReceipts:
        return HomeCounts::all();
    default:
        return {};
    }
}

// ---- HomeTile ----

HomeTile::HomeTile(const TileView &view, QWidget *parent)
    : QPushButton(QString(view.label).replace(QLatin1Char('&'), QStringLiteral("&&")), parent),
      m_label(view.label), m_busy(view.busy)
{
    // The base button received the label with each "&" doubled, because QPushButton takes a single
    // one as a shortcut mark: "A & B" is passed as "A && B". m_label keeps the plain text, which
    // is what gets measured and painted.
    setObjectName(QStringLiteral("homeTile"));
    setToolTip(view.label);
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    setIconSize(QSize(22, 22));
    // The padding of 6 and 10 is repeated in kTilePadY and kTilePadX, which place the painted
    // label; the two must change together.
    setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 6px 10px; "
                                 "border-radius: 8px; }"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setEnabled(view.enabled);
    if (m_busy) {
        setIconSize(QSize(20, 20));
        const QColor colour = shell::appTheme().primary;
        // One turn runs from 0 to 1 in 1000 ms, and a loop count of -1 repeats it without end.
        // Each step sets a new icon, which also repaints the tile.
        m_turn.setStartValue(0.0);
        m_turn.setEndValue(1.0);
        m_turn.setDuration(1000);
        m_turn.setLoopCount(-1);
        QObject::connect(
            &m_turn, &QVariantAnimation::valueChanged, this,
            [this, colour](const QVariant &v) { setIcon(shell::spinnerIcon(colour, v.toReal())); });
        // Sets the first frame by hand, so the tile has an icon before the animation's first step.
        setIcon(shell::spinnerIcon(colour, 0));
        m_turn.start();
    }
}

namespace {
// The tile's padding (its style sheet's) and the gap between the icon and the label.
constexpr int kTilePadX = 10;
constexpr int kTilePadY = 6;
constexpr int kTileIconGap = 6;
constexpr int kTileTextFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap;
} // namespace

// Takes the padding off each side and the icon's room off the left. With a 22 pixel icon that room
// is 22 + 6 = 28, so in a tile 236 wide the label starts at 38 and is 236 - 38 - 10 = 188 wide. A
// busy tile keeps the room even without an icon, so its label does not jump.
QRect HomeTile::labelRectAt(const QRect &area) const
{
    const int iconRoom = icon().isNull() && !m_busy ? 0 : iconSize().width() + kTileIconGap;
    return area.adjusted(kTilePadX + iconRoom, kTilePadY, -kTilePadX, -kTilePadY);
}

QRect HomeTile::labelRect() const
{
    return labelRectAt(rect());
}

// Measures the label wrapped at the given width, in an area so tall that the height does not limit
// it. The result does not go below the button's normal height: a label 34 high needs 34 + 12 = 46,
// and a button of 32 gives way to that. The text width is held at 1 or more for tiles narrower
// than their padding.
int HomeTile::heightForWidth(int width) const
{
    const QRect text = labelRectAt(QRect(0, 0, width, 100000));
    const int lines =
        fontMetrics().boundingRect(QRect(0, 0, std::max(1, text.width()), 100000),
                                   kTileTextFlags, m_label).height();
    const int single = QPushButton::sizeHint().height();
    return std::max(single, lines + 2 * kTilePadY);
}

QSize HomeTile::sizeHint() const
{
    const QSize line = QPushButton::sizeHint();
    // Once laid out, the height the label takes at the width the tile has.
    return QSize(line.width(), width() > 1 ? heightForWidth(width()) : line.height());
}

QSize HomeTile::minimumSizeHint() const
{
    // Asks for the padding, the icon and about eight characters, so a layout can make the tile
    // narrow and let the label wrap. At 7 pixels a character and a 22 pixel icon that is 20 + 28 +
    // 56 = 104.
    const int iconRoom = iconSize().width() + kTileIconGap;
    return QSize(2 * kTilePadX + iconRoom + fontMetrics().averageCharWidth() * 8,
                 width() > 1 ? heightForWidth(width()) : QPushButton::minimumSizeHint().height());
}

void HomeTile::resizeEvent(QResizeEvent *event)
{
    QPushButton::resizeEvent(event);
    const int wanted = heightForWidth(width());
    // The wanted height depends on the width, so the layout has to ask again after a resize.
    // Comparing with the last height stops this from repeating when the layout's answer is another
    // resize.
    if (wanted != m_laidOutHeight) {
        m_laidOutHeight = wanted;
        updateGeometry();
    }
}

void HomeTile::paintEvent(QPaintEvent *)
{
    // The button's own background, then the icon and the label, which wraps.
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // Text and icon are removed from the option so the style draws the bare button; otherwise the
    // label would appear twice, once unwrapped.
    option.text.clear();
    option.icon = QIcon();
    painter.drawControl(QStyle::CE_PushButton, option);
    const QRect text = labelRect();
    if (!icon().isNull()) {
        const QSize size = iconSize();
        // Centres the icon on the tile's full height: 22 pixels in a tile of 46 start at 12, also
        // beside a label of several lines.
        const QRect iconArea(kTilePadX, (height() - size.height()) / 2, size.width(),
                             size.height());
        icon().paint(&painter, iconArea, Qt::AlignCenter,
                     isEnabled() ? QIcon::Normal : QIcon::Disabled);
    }
    // The label is painted by hand, so the greyed colour of a disabled tile has to be picked here
    // as well.
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                   QPalette::ButtonText));
    painter.drawText(text, kTileTextFlags, m_label);
}

// ---- HomeScreen ----

HomeScreen::HomeScreen(HomeContext context, QWidget *parent)
    : QWidget(parent), m_context(context), m_subscriptions(std::make_unique<Subscriptions>())
{
    // Set before anything copies the context, so the copies given to pages and actions lead back
    // to this screen.
    m_context.home = this;
    setObjectName(QStringLiteral("homeScreen"));
    setAutoFillBackground(true);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_bodyLayout = outer;
    // Must be known before the first rebuild(), which chooses the menu by it. resizeEvent()
    // corrects it once the real width is there.
    m_wide = isWideLayout(width());

    m_subscriptions->config = m_context.container->listen(
        shell::regionConfigProvider, [this](const auto &, const auto &) { rebuild(); });
    m_subscriptions->nudge = m_context.container->listen(
        emailNudgeDismissedProvider, [this](const auto &, const auto &) { rebuild(); });
    std::shared_ptr<intake::BulkOcrController> bulk =
        m_context.container->read(intake::bulkOcrControllerProvider);
    // Taken before connecting, so the first rebuild() shows a pre-scan that was already running
    // when home was created.
    m_preScanTile = preScanTileView(bulk->progress());
    // The controller is captured as a plain pointer: the connection ends when either object is
    // destroyed, and a shared pointer held here would prolong the controller's life.
    connect(bulk.get(), &intake::BulkOcrController::progressChanged, this, [this, b = bulk.get()] {
        const TileView view = preScanTileView(b->progress());
        // A progress signal that leaves the tile's view as it was is ignored, which spares a
        // rebuild of the whole menu.
        if (view == m_preScanTile)
            return;
        m_preScanTile = view;
        rebuild();
    });
    rebuild();
}

// Defined here because the unique_ptr needs the complete Subscriptions type to delete it.
HomeScreen::~HomeScreen() = default;

// The common end of the state changes below: the widgets are rebuilt first, so whoever receives
// stateChanged() finds the new tiles.
void HomeScreen::changed()
{
    rebuild();
    Q_EMIT stateChanged();
}

// Resets the progress only and leaves an earlier import error on show; onImportStarting() clears
// that too.
void HomeScreen::startRun(ImportKind kind, int total)
{
    m_state.run(kind) = ImportRun{true, 0, total};
    changed();
}

// Gives back the count from before the step: with 3 done it returns 3 and the label shows 4.
int HomeScreen::stepRun(ImportKind kind)
{
    const int old = m_state.run(kind).done++;
    changed();
    return old;
}

void HomeScreen::finishRun(ImportKind kind)
{
    // The counts stay in the record; the tile goes back to its normal label because that depends
    // on this flag.
    m_state.run(kind).running = false;
    changed();
}

void HomeScreen::onImportStarting(ImportKind kind, int total)
{
    m_state.run(kind) = ImportRun{true, 0, total};
    // Clears the last import's failure, which also lets recordImportFailure() accept one from the
    // new run.
    m_state.importErrorName.reset();
    m_state.importError = nullptr;
    m_state.importErrorTrace.clear();
    changed();
}

void HomeScreen::recordImportFailure(const QString &fileName, std::exception_ptr error,
                                     QString trace)
{
    // The name doubles as the mark that a failure is held. Later failures are dropped, so the
    // banner keeps the first one until it is dismissed or a new import starts.
    if (m_state.importErrorName)
        return;
    m_state.importErrorName = fileName;
    m_state.importError = std::move(error);
    m_state.importErrorTrace = std::move(trace);
    changed();
}

void HomeScreen::dismissImportError()
{
    m_state.importErrorName.reset();
    m_state.importError = nullptr;
    m_state.importErrorTrace.clear();
    changed();
}

void HomeScreen::setOpeningQueue(bool opening)
{
    m_state.openingQueue = opening;
    changed();
}

void HomeScreen::toggleMore()
{
    m_state.moreExpanded = !m_state.moreExpanded;
    changed();
}

// Finds the first tile with exactly this label, or null. The pointer is good only until the next
// rebuild(), and labels change with progress, so look the tile up again after a state change.
HomeTile *HomeScreen::tile(const QString &label) const
{
    for (HomeTile *t : findChildren<HomeTile *>())
        if (t->label() == label)
            return t;
    return nullptr;
}

void HomeScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const bool wide = isWideLayout(event->size().width());
    // Rebuilds only when the width crosses the limit between the two menus, not for each step of a
    // resize.
    if (wide != m_wide) {
        m_wide = wide;
        rebuild();
    }
}

void HomeScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Qt sends a show event each time the screen reappears, but the start-up work is meant to run
    // once. The flag is set before the call, so a further show event during it does no harm.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    firstShown();
}

void HomeScreen::firstShown()
{
    homeScreenFirstShown(*this);
}

void HomeScreen::rebuild()
{
    // Everything below the layout is rebuilt from the state; the counts live in providers, so
    // nothing is lost.
    shell::clearLayout(m_bodyLayout);
    const auto config = m_context.container->read(shell::regionConfigProvider).valueOrNone();
    // There are two layers to test: the provider may have no value yet, and the value may itself
    // be empty. Either way the title appears without a business name.
    const QString business = config && *config ? (*config)->businessName : QString();

    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("titleBar"));
    bar->setAutoFillBackground(true);
    QPalette palette = bar->palette();
    palette.setColor(QPalette::Window, shell::appTheme().barSurface);
    palette.setColor(QPalette::WindowText, shell::appTheme().barForeground);
    bar->setPalette(palette);
    auto *barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(16, 10, 12, 10);
    QFont style = shell::fontWithWeight(bar->font(), 700);
    style.setPixelSize(20);
    auto *title = new shell::AppTitleWithLogo(style, business, bar);
    title->setObjectName(QStringLiteral("homeTitle"));
    barRow->addWidget(title);
    barRow->addStretch(1);
    m_bodyLayout->addWidget(bar);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("homeBody"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // Both menus are built from scratch, so whatever must survive a rebuild belongs in the state
    // and not in a widget.
    m_scroll->setWidget(m_wide ? buildMenu() : buildCompactMenu());
    m_bodyLayout->addWidget(m_scroll, 1);
}

HomeTile *HomeScreen::destinationTile(Destination destination, QWidget *parent)
{
    // The fixed title is the default; the three destinations with progress replace the whole view,
    // including whether the tile is enabled and busy.
    TileView view{QString::fromUtf8(destinationEntry(destination).title), true, false};
    if (destination == Destination::importFromDevice)
        view = deviceImportTile(m_state);
    else if (destination == Destination::wifiScan)
        view = wifiScanTile(m_state);
    else if (destination == Destination::preScan)
        view = m_preScanTile;
    auto *t = new HomeTile(view, parent);
    // A busy tile already has its spinner, and an icon set here would cover it until the
    // animation's next step.
    if (!view.busy)
        t->setIcon(tileIcon(t, iconNameOf(destination), glyphOf(destination)));
    t->setProperty("destination", static_cast<int>(destination));
    QObject::connect(t, &QPushButton::clicked, this,
                     [this, destination] { runAction(destination); });
    return t;
}

HomeTile *HomeScreen::signOutTile(QWidget *parent)
{
    auto *t = new HomeTile(TileView{QStringLiteral("Sign Out"), true, false}, parent);
    t->setIcon(tileIcon(t, QStringLiteral("logout"), QStyle::SP_DialogCloseButton));
    QObject::connect(t, &QPushButton::clicked, this, [this] {
        shell::launchDetached(
            shell::confirmAndSignOut(this, m_context.container->read(shell::authServiceProvider)),
            QStringLiteral("Home: sign out"));
    });
    return t;
}

// A destination with an action of its own runs that; the others have an empty function here and
// open as a page. A click handler cannot wait, so the task is launched detached, with a name for
// the log.
void HomeScreen::runAction(Destination destination)
{
    if (HomeActionRun run = homeActionFor(destination)) {
        shell::launchDetached(run(*this),
                              QStringLiteral("Home: ") +
                                  QString::fromUtf8(destinationEntry(destination).title));
        return;
    }
    shell::launchDetached(openTile(destination), QStringLiteral("Home: open page"));
}

QCoro::Task<void> HomeScreen::openTile(Destination destination)
{
    // Everything used after the wait is taken out of the screen first, because home may be
    // destroyed while the page is open. After the wait no member may be touched.
    HomeContext context = m_context;
    const HomeCounts refresh = countsRefreshedAfter(destination);
    state::ProviderContainer *container = m_context.container;
    co_await openDestination(destination, context);
    // The counts are app-wide: they are refreshed even when home has gone meanwhile.
    invalidateHomeCounts(*container, refresh);
}

QWidget *HomeScreen::sectionCard(const QString &title, const std::vector<QWidget *> &entries,
                                 QWidget *parent)
{
    auto *card = new QFrame(parent);
    card->setObjectName(QStringLiteral("homeTaskGroup"));
    card->setFrameShape(QFrame::StyledPanel);
    // Keeps the title as it was given; the label below shows it in capitals.
    card->setProperty("title", title);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *header = new QLabel(title.toUpper(), card);
    header->setObjectName(QStringLiteral("sectionTitle"));
    QFont font = shell::fontWithWeight(header->font(), 700);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    header->setFont(font);
    header->setContentsMargins(12, 10, 12, 10);
    column->addWidget(header);
    auto *inner = new QVBoxLayout;
    inner->setContentsMargins(12, 12, 12, 12);
    for (QWidget *entry : entries) {
        // The tiles come with another parent; moving them here makes the card own them, so they
        // are deleted along with it.
        entry->setParent(card);
        inner->addWidget(entry);
    }
    column->addLayout(inner);
    return card;
}

// Takes finished tiles even when the card is folded, since the header shows their number: seven
// entries give "More (7)".
QWidget *HomeScreen::moreCard(const std::vector<QWidget *> &entries, QWidget *parent)
{
    auto *card = new QFrame(parent);
    card->setObjectName(QStringLiteral("moreCard"));
    card->setFrameShape(QFrame::StyledPanel);
    auto *column = new QVBoxLayout(card);
    auto *header = new QToolButton(card);
    header->setObjectName(QStringLiteral("moreHeader"));
    header->setText(QStringLiteral("More (%1)").arg(entries.size()));
    header->setArrowType(m_state.moreExpanded ? Qt::UpArrow : Qt::DownArrow);
    header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    header->setAutoRaise(true);
    header->setFont(shell::fontWithWeight(header->font(), m_state.moreExpanded ? 700 : 400));
    QObject::connect(header, &QToolButton::clicked, this, [this] { toggleMore(); });
    column->addWidget(header);
    for (QWidget *entry : entries) {
        entry->setParent(card);
        if (m_state.moreExpanded) {
            column->addWidget(entry);
        } else {
            // A folded card must not leave unused tiles behind: as children of the card they would
            // be found by tile(). Without a parent nothing else would free them, so they are
            // deleted from the event loop.
            entry->setParent(nullptr);
            entry->deleteLater();
        }
    }
    return card;
}

QWidget *HomeScreen::queueButton(QWidget *parent, bool compact)
{
    auto *button = new shell::BusyButton(QStringLiteral("Input Receipts"), shell::IconShape::Check,
                                         true, parent);
    button->setObjectName(QStringLiteral("inputReceiptsButton"));
    // The busy state comes from m_state, so a button created by a rebuild in the middle of an
    // opening is busy again.
    button->setBusy(m_state.openingQueue);
    if (compact)
        button->setMinimumHeight(56);
    else
        button->setFixedWidth(340);
    QObject::connect(button, &QPushButton::clicked, this,
                     [this] { runAction(Destination::processReceipts); });
    return button;
}

// Returns null when there is no failure to show, so the caller has to test the result before
// adding it.
QWidget *HomeScreen::importErrorBanner(QWidget *parent)
{
    if (!m_state.importError)
        return nullptr;
    auto *banner = new QWidget(parent);
    banner->setObjectName(QStringLiteral("importErrorBanner"));
    auto *row = new QHBoxLayout(banner);
    row->setContentsMargins(0, 0, 0, 0);
    auto *panel = new shell::ErrorPanel(
        QStringLiteral("Import \"%1\"").arg(m_state.importErrorName.value_or(QString())),
        m_state.importError, m_state.importErrorTrace, nullptr, banner);
    row->addWidget(panel, 1);
    auto *dismiss = new QToolButton(banner);
    dismiss->setObjectName(QStringLiteral("dismissImportError"));
    dismiss->setToolTip(QStringLiteral("Dismiss"));
    dismiss->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    dismiss->setAutoRaise(true);
    QObject::connect(dismiss, &QToolButton::clicked, this, [this] { dismissImportError(); });
    row->addWidget(dismiss, 0, Qt::AlignTop);
    return banner;
}

// Gives a widget in either case, so the caller can add it without a test. Until the first stored
// value has been read, that is the empty box.
QWidget *HomeScreen::emailNudgeSlot(QWidget *parent)
{
    const auto dismissed = m_context.container->read(emailNudgeDismissedProvider);
    if (!emailNudgeShown(dismissed))
        return new QWidget(parent); // an empty box in its place
    auto *card = new EmailNudgeCard(parent);
    HomeContext context = m_context;
    QObject::connect(card, &EmailNudgeCard::setUpRequested, this, [this] {
        shell::launchDetached(openTile(Destination::emailImport),
                              QStringLiteral("Home: e-mail import"));
    });
    // The dismissal needs only the container, so the handler captures a copy of the context and
    // leaves the screen out of it.
    QObject::connect(card, &EmailNudgeCard::dismissRequested, this, [context] {
        shell::launchDetached(dismissEmailNudge(*context.container),
                              QStringLiteral("Home: dismiss e-mail nudge"));
    });
    return card;
}

// Lays out the part both menus share, in the order counts, import error and e-mail card, and
// returns the column for the caller to fill. The host stops growing at maxWidth: in a content 1400
// wide, margins of 24 leave 1352, and the host takes 1100 of them.
QVBoxLayout *HomeScreen::menuColumn(QWidget *content, const QString &name, int margin,
                                     int maxWidth)
{
    auto *centre = new QHBoxLayout(content);
    centre->setContentsMargins(margin, margin, margin, margin);
    auto *columnHost = new QWidget(content);
    columnHost->setObjectName(name);
    columnHost->setMaximumWidth(maxWidth);
    centre->addWidget(columnHost);
    auto *column = new QVBoxLayout(columnHost);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new HomeStatsStrip(*m_context.container, columnHost));
    if (QWidget *banner = importErrorBanner(columnHost))
        column->addWidget(banner);
    column->addWidget(emailNudgeSlot(columnHost));
    return column;
}

QWidget *HomeScreen::buildMenu()
{
    auto *content = new QWidget;
    QVBoxLayout *column = menuColumn(content, QStringLiteral("homeWideMenu"), 24, 1100);
    // The returned column is the host's own layout, so its parent widget is the host that the
    // tiles need as their parent.
    QWidget *columnHost = column->parentWidget();
    column->addWidget(queueButton(columnHost, false), 0, Qt::AlignHCenter);
    column->addSpacing(20);

    auto *wrap = new FlowBox(16, columnHost);
    wrap->setObjectName(QStringLiteral("homeSections"));
    auto card = [&](const QString &title, std::vector<QWidget *> entries) {
        // The tiles are created on columnHost and move into the card here; only the card itself
        // goes into the flow.
        QWidget *c = sectionCard(title, entries, wrap);
        c->setFixedWidth(260);
        wrap->addItemWidget(c);
    };
    card(QStringLiteral("Get Receipts In"),
         {destinationTile(Destination::wifiScan, columnHost),
          destinationTile(Destination::importFromDevice, columnHost),
          destinationTile(Destination::preScan, columnHost)});
    card(QStringLiteral("Manage Receipts"),
         {destinationTile(Destination::editReceipts, columnHost),
          destinationTile(Destination::restoreDeleted, columnHost)});
    card(QStringLiteral("Business Tools"),
         {destinationTile(Destination::invoicesAndQuotes, columnHost),
          destinationTile(Destination::vehicleLogbook, columnHost)});
    card(QStringLiteral("Records & Reports"),
         {destinationTile(Destination::dashboardAndCashbook, columnHost),
          destinationTile(Destination::shareAndDownload, columnHost)});
    column->addWidget(wrap);
    column->addSpacing(16);
    QWidget *account = sectionCard(
        QStringLiteral("Account"),
        {destinationTile(Destination::settings, columnHost), signOutTile(columnHost)}, columnHost);
    account->setFixedWidth(260);
    column->addWidget(account, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return content;
}

// Holds the same eleven tiles as the wide menu, four of them in the open and seven under "More". A
// new destination has to be added to both builders, or it disappears when the window changes
// width.
QWidget *HomeScreen::buildCompactMenu()
{
    auto *content = new QWidget;
    QVBoxLayout *column = menuColumn(content, QStringLiteral("homeCompactMenu"), 16, 700);
    QWidget *columnHost = column->parentWidget();
    column->addWidget(queueButton(columnHost, true));
    column->addSpacing(16);
    // The Wi-Fi tile needs the local-file service, which the desktop always has.
    column->addWidget(sectionCard(QStringLiteral("Get Started"),
                                  {destinationTile(Destination::wifiScan, columnHost),
                                   destinationTile(Destination::importFromDevice, columnHost),
                                   destinationTile(Destination::editReceipts, columnHost),
                                   destinationTile(Destination::dashboardAndCashbook, columnHost)},
                                  columnHost));
    column->addSpacing(12);
    column->addWidget(
        moreCard({destinationTile(Destination::preScan, columnHost),
                  destinationTile(Destination::restoreDeleted, columnHost),
                  destinationTile(Destination::invoicesAndQuotes, columnHost),
                  destinationTile(Destination::vehicleLogbook, columnHost),
                  destinationTile(Destination::shareAndDownload, columnHost),
                  destinationTile(Destination::settings, columnHost), signOutTile(columnHost)},
                 columnHost));
    column->addStretch(1);
    return content;
}

// ---- the queue opener and the first show ----

QCoro::Task<void> openInputReceiptsQueue(HomeScreen &home)
{
    // A second click during an opening ends here. The flag is set before the first wait, so two
    // clicks cannot both get through.
    if (home.state().openingQueue)
        co_return;
    QPointer<HomeScreen> screen(&home);
    HomeContext context = home.context();
    state::ProviderContainer *container = context.container;
    auto &log = shell::DiagnosticsLog::instance();
    home.setOpeningQueue(true);
    bool failed = false;
    try {
        log.append(QStringLiteral("Input Receipts: resolving workspace…"));
        std::shared_ptr<workspace::DriveGateway> drive =
            container->read(workspace::driveGatewayProvider);
        const std::optional<workspace::AppWorkspace> ws =
            co_await state::future(*container, workspace::workspaceProvider);
        // A missing workspace and a workspace without the inbox both give an empty id. That is no
        // failure: the button is released and no message appears.
        const QString inbox = ws ? ws->subfolderIds.value(kInboxFolder) : QString();
        if (inbox.isEmpty()) {
            if (screen)
                screen->setOpeningQueue(false);
            co_return;
        }
        log.append(QStringLiteral("Input Receipts: listing the inbox…"));
        const QList<workspace::DriveItem> files =
            co_await drive->listFilesInFolder(inbox, workspace::DriveListOrder::name, false);
        // Without the screen there is no button to release and nowhere to show the queue, so the
        // task just ends.
        if (!screen)
            co_return;
        if (files.isEmpty()) {
            shell::showSnackMessage(screen, QStringLiteral("Nothing waiting to be processed."));
            screen->setOpeningQueue(false);
            co_return;
        }
        review::ProcessReceiptServices services = review::processReceiptServicesOf(*container);
        // The delete refreshes Home's counts, which live here, above the review screens.
        services.deleteServices = [container] {
            intake::ReceiptDeleteServices d = intake::receiptDeleteServicesOf(*container);
            d.refreshProcessedCount = [container] {
                // Invalidates the processed count alone; the deleted count has its own callback
                // below, so a caller can refresh either one separately.
                invalidateHomeCounts(*container, HomeCounts{false, true, false});
            };
            d.refreshDeletedCount = [container] {
                invalidateHomeCounts(*container, HomeCounts{false, false, true});
            };
            return d;
        };
        services.countersStrip = receiptCountersStripFactory(*container);
        HomeContext c = context;
        auto *page = new review::ProcessReceiptScreen(std::move(services), files,
                                                      [c] { c.pop(); });
        page->setProperty("destination", static_cast<int>(Destination::processReceipts));
        // Waits here until the page is closed, so openingQueue stays set and the button busy for
        // the whole visit.
        co_await context.push(page);
        // Receipts may have been processed or deleted on the page, so all the counts are read
        // again. This needs only the container and works without home.
        invalidateHomeCounts(*container, HomeCounts::all());
    } catch (...) {
        log.append(QStringLiteral("Input Receipts: opening the queue failed — ") +
                   shell::errorText(std::current_exception()));
        // Only noted here, because C++ does not allow co_await inside a catch block; the dialog
        // follows after it.
        failed = true;
    }
    if (failed && screen)
        co_await shell::showMessageDialog(
            screen, QStringLiteral("Connection problem"),
            QStringLiteral("Couldn't open the inbox — likely a slow or interrupted connection. "
                           "Try again."));
    // Releases the button after a normal visit and after a failure; the early returns above do it
    // for themselves when the screen still exists. The pointer is tested again because home may
    // have closed during the dialog.
    if (screen)
        screen->setOpeningQueue(false);
}

void homeScreenFirstShown(HomeScreen &home)
{
    state::ProviderContainer &container = *home.context().container;
    // Merchants, categories and units start loading now; the value is not used here.
    (void)container.read(workspace::referenceListsProvider);
    // The start-up tasks are launched side by side without waiting, so a slow or failing one does
    // not hold up the others or the first display.
    shell::launchDetached(checkForUpdateAndPrompt(&home, container.read(updateServiceProvider)),
                          QStringLiteral("Home: update check"));
    shell::launchDetached(recordAppOpen(container.read(shell::cloudFunctionClientProvider)),
                          QStringLiteral("Home: app-open record"));
    // The pick-up is an optional hook and may be empty; calling an empty function would throw.
    if (kEmailPickUpOnHomeOpen)
        shell::launchDetached(kEmailPickUpOnHomeOpen(home), QStringLiteral("Home: e-mail pick-up"));
}

QWidget *buildHomeScreen(const HomeContext &context)
{
    return new HomeScreen(context);
}

} // namespace home

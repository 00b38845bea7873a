/*
 * Takes the user from choosing a network scanner, through scanning and cropping, to receipt files
 * on disk. The scan state lives in the WifiScanController: widgets call its methods, it emits
 * changed, and render() draws the state again, so handlers don't set the widgets themselves. Each
 * scan is given reviewFunction(), which sends the page through auto-crop and the crop screen. Done
 * writes the finished receipts on a worker thread and emits finished() with their paths. Files
 * left by an earlier visit are offered once, when the screen is first shown, and leave through the
 * same signal.
 */
#include "wifidevices/WifiScanScreen.h"

#include "ScreenBits.h"
#include "wifidevices/ScanFiles.h"

#include <devices/DeviceLog.h>
#include <intake/photos/CropReceiptScreen.h>
#include <shell/Async.h>
#include <shell/theme/AppStyle.h>
#include <shell/theme/AppTheme.h>
#include <shell/widgets/Dialogs.h>
#include <shell/widgets/ProgressSpinner.h>
#include <shell/widgets/SelectableChip.h>
#include <shell/widgets/TwoOptionToggle.h>

#include <QCheckBox>
#include <QFile>
#include <QCoro/QCoroFuture>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace wifidevices {

namespace {

using devices::WifiScanState;
using devices::WifiScanStep;

constexpr int kAreaChipsPerRow = 3;

// Stacks the widgets in the middle of a new page, which takes them over as children. The first
// stretch has layout index 0, so the widgets start at index 1; code that inserts into the column
// later depends on that.
QWidget *centredColumn(std::initializer_list<QWidget *> widgets, int margin)
{
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(margin, margin, margin, margin);
    column->setSpacing(16);
    column->addStretch(1);
    for (QWidget *w : widgets)
        column->addWidget(w, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return page;
}

// The page review: auto-crop, then the crop screen with the area found. The bytes as received
// when the crop screen is left without a result or the screen has gone.
QCoro::Task<QByteArray> reviewWith(QPointer<WifiScanScreen> self, QByteArray page)
{
    // A free coroutine with self as a parameter, so the pointer is kept in the coroutine's own
    // frame. If the lambda in reviewFunction() were the coroutine, its capture would be gone once
    // the lambda object was destroyed.
    if (!self)
        co_return page;
    auto reviewing = self->reviewPage(page);
    QByteArray kept = co_await std::move(reviewing);
    co_return kept;
}

} // namespace

// Creates the controller first, as the handlers below use it, then one page for each step. Nothing
// is searched for yet; that waits for showEvent().
WifiScanScreen::WifiScanScreen(WifiScanScreenOptions options, QWidget *parent)
    : QWidget(parent), m_options(std::move(options))
{
    setObjectName(QStringLiteral("wifiScanScreen"));
    setAutoFillBackground(true);
    // The options may bring their own crop detection; otherwise the intake one is used. After this
    // detectCrop is set, and reviewPage() calls it without a check.
    if (!m_options.detectCrop)
        m_options.detectCrop = [](QByteArray bytes) {
            return intake::detectAutoCropForCapture(std::move(bytes));
        };
    m_controller = std::make_unique<devices::WifiScanController>(m_options.timings,
                                                                 m_options.startSearch);
    // The one link from the state to the widgets: whatever the controller changes and announces is
    // drawn by render().
    connect(m_controller.get(), &devices::WifiScanController::changed, this, [this] { render(); });

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QToolButton *back = nullptr;
    QHBoxLayout *barRow = nullptr;
    column->addWidget(titleBar(kWifiScanTitle, &back, &barRow));
    connect(back, &QToolButton::clicked, this, &WifiScanScreen::backRequested);
    m_done = new QToolButton;
    m_done->setObjectName(QStringLiteral("done"));
    m_done->setAutoRaise(true);
    m_done->setFont(shell::fontWithWeight(m_done->font(), 600, 1.1));
    connect(m_done, &QToolButton::clicked, this,
            [this] { shell::launchDetached(saveAndReturnPages(), QStringLiteral("WiFi scan: done")); });
    barRow->addWidget(m_done);

    auto *body = new QWidget;
    m_steps = new QStackedLayout(body);
    column->addWidget(body, 1);

    // --- discovery ---
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("discoveryStep"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *list = new QWidget;
    auto *items = new QVBoxLayout(list);
    items->setContentsMargins(16, 16, 16, 16);
    items->setSpacing(8);
    m_error = errorBox(QStringLiteral("scanError"));
    m_discoveryError = errorBox(QStringLiteral("discoveryError"));
    items->addWidget(m_error);
    items->addWidget(m_discoveryError);
    items->addWidget(sectionHeading(QStringLiteral("Scanners found on your network")));
    m_hint = new QLabel;
    m_hint->setObjectName(QStringLiteral("scannerHint"));
    m_hint->setWordWrap(true);
    items->addWidget(m_hint);
    m_rows = new QWidget;
    m_rowsLayout = new QVBoxLayout(m_rows);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    items->addWidget(m_rows);
    items->addWidget(sectionHeading(QStringLiteral("Or enter a scanner's IP address")));
    auto *addressRow = new QGridLayout;
    addressRow->setHorizontalSpacing(8);
    addressRow->setVerticalSpacing(2);
    addressRow->addWidget(new QLabel(QStringLiteral("IP address")), 0, 0);
    addressRow->addWidget(new QLabel(QStringLiteral("Port")), 0, 1);
    m_address = new QLineEdit;
    m_address->setObjectName(QStringLiteral("scannerAddress"));
    m_address->setPlaceholderText(QStringLiteral("IP address"));
    m_address->setAccessibleName(QStringLiteral("IP address"));
    m_port = new QLineEdit(QStringLiteral("80"));
    m_port->setObjectName(QStringLiteral("scannerPort"));
    m_port->setPlaceholderText(QStringLiteral("Port"));
    m_port->setAccessibleName(QStringLiteral("Port"));
    // The validator limits the port to 0–65535 but still lets the field be empty;
    // addManualScanner() deals with that.
    m_port->setValidator(new QIntValidator(0, 65535, m_port));
    auto *add = new QPushButton(QStringLiteral("Add"));
    add->setObjectName(QStringLiteral("addScanner"));
    shell::setButtonKind(add, shell::ButtonKind::Gradient);
    connect(add, &QPushButton::clicked, this, [this] { addManualScanner(); });
    connect(m_address, &QLineEdit::returnPressed, this, [this] { addManualScanner(); });
    addressRow->addWidget(m_address, 1, 0);
    addressRow->addWidget(m_port, 1, 1);
    addressRow->addWidget(add, 1, 2);
    // Three quarters of the free width for the address, one for the port.
    addressRow->setColumnStretch(0, 3);
    addressRow->setColumnStretch(1, 1);
    items->addLayout(addressRow);

    // The whole section stays hidden until a scanner is selected. Inside it, renderDiscovery()
    // shows the spinner or the settings, depending on whether the controller is busy and the
    // capabilities are known.
    m_settingsSection = new QWidget;
    auto *settingsColumn = new QVBoxLayout(m_settingsSection);
    settingsColumn->setContentsMargins(0, 0, 0, 0);
    settingsColumn->addWidget(sectionHeading(QStringLiteral("Scan settings")));
    m_settingsSpinner = new shell::ProgressSpinner(28);
    m_settingsSpinner->setObjectName(QStringLiteral("settingsSpinner"));
    settingsColumn->addWidget(m_settingsSpinner, 0, Qt::AlignHCenter);
    m_settings = new QWidget;
    m_settings->setObjectName(QStringLiteral("scanSettings"));
    auto *settings = new QVBoxLayout(m_settings);
    settings->setContentsMargins(0, 0, 0, 0);
    settings->setSpacing(12);
    // The toggles carry the enum values as ints inside a QVariant, and the callbacks cast them
    // back. renderDiscovery() sets them with the same int conversion, so both places must agree.
    m_source = new shell::TwoOptionToggle(
        {QStringLiteral("Platen"), int(devices::InputSource::platen), {}},
        {QStringLiteral("Feeder"), int(devices::InputSource::feeder), {}},
        int(devices::InputSource::platen), [this](const QVariant &v) {
            m_controller->setInputSource(static_cast<devices::InputSource>(v.toInt()));
        });
    m_source->setObjectName(QStringLiteral("inputSource"));
    m_colour = new shell::TwoOptionToggle(
        {QStringLiteral("Color"), int(devices::ColorMode::color), {}},
        {QStringLiteral("Grayscale"), int(devices::ColorMode::grayscale), {}},
        int(devices::ColorMode::color), [this](const QVariant &v) {
            m_controller->setColorMode(static_cast<devices::ColorMode>(v.toInt()));
        });
    m_colour->setObjectName(QStringLiteral("colorMode"));
    settings->addWidget(m_source);
    settings->addWidget(m_colour);
    m_areas = new QWidget;
    m_areas->setObjectName(QStringLiteral("scanAreas"));
    m_areasLayout = new QVBoxLayout(m_areas);
    m_areasLayout->setContentsMargins(0, 0, 0, 0);
    m_areasLayout->setSpacing(8);
    settings->addWidget(m_areas);
    m_multiPage = new QCheckBox(QStringLiteral("This receipt has more than one page"));
    m_multiPage->setObjectName(QStringLiteral("multiPage"));
    connect(m_multiPage, &QCheckBox::toggled, this,
            [this](bool on) { m_controller->setMultiPage(on); });
    settings->addWidget(m_multiPage);
    auto *multiPageNote = new QLabel(QStringLiteral(
        "After each scan you'll choose to scan its next page or finish — the pages combine into "
        "one receipt."));
    multiPageNote->setWordWrap(true);
    multiPageNote->setContentsMargins(24, 0, 0, 0);
    settings->addWidget(multiPageNote);
    m_scan = new QPushButton(QStringLiteral("Scan"));
    m_scan->setObjectName(QStringLiteral("scan"));
    m_scan->setDefault(true);
    shell::setButtonKind(m_scan, shell::ButtonKind::Gradient);
    // The same call serves the first page and, from the next-page step below, the following ones;
    // what the scan belongs to is held in the controller's state and not here.
    connect(m_scan, &QPushButton::clicked, this, [this] {
        shell::launchDetached(m_controller->startScan(reviewFunction()),
                              QStringLiteral("WiFi scan: scan"));
    });
    settings->addWidget(m_scan);
    settingsColumn->addWidget(m_settings);
    items->addWidget(m_settingsSection);
    items->addStretch(1);
    scroll->setWidget(list);
    // The pages must be added in the order discovery, scanning, next page, because render()
    // selects them by the indexes 0, 1 and 2.
    m_steps->addWidget(scroll);

    // --- scanning ---
    auto *spinner = new shell::ProgressSpinner(36, 3);
    m_status = new QLabel;
    m_status->setObjectName(QStringLiteral("scanStatus"));
    m_status->setAlignment(Qt::AlignCenter);
    m_status->setWordWrap(true);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("cancelScan"));
    connect(cancel, &QPushButton::clicked, this, [this] { m_controller->cancelScan(); });
    QWidget *scanning = centredColumn({spinner, m_status, cancel}, 24);
    scanning->setObjectName(QStringLiteral("scanningStep"));
    m_steps->addWidget(scanning);

    // --- next page or finish ---
    m_pageCount = new QLabel;
    m_pageCount->setObjectName(QStringLiteral("pageCount"));
    m_pageCount->setAlignment(Qt::AlignCenter);
    m_nextPageError = errorBox(QStringLiteral("nextPageError"));
    auto *next = new QPushButton(QStringLiteral("Scan Next Page"));
    next->setObjectName(QStringLiteral("scanNextPage"));
    next->setDefault(true);
    shell::setButtonKind(next, shell::ButtonKind::Gradient);
    connect(next, &QPushButton::clicked, this, [this] {
        shell::launchDetached(m_controller->startScan(reviewFunction()),
                              QStringLiteral("WiFi scan: next page"));
    });
    auto *finish = new QPushButton(QStringLiteral("Finish Receipt"));
    finish->setObjectName(QStringLiteral("finishReceipt"));
    // An exception must not leave a slot and run into Qt's event loop, so any failure is caught
    // here and becomes an error in the state, which render() can show.
    connect(finish, &QPushButton::clicked, this, [this] {
        try {
            m_controller->finishReceiptToDiscovery();
        } catch (...) {
            // The pages stay in progress; the user may scan again or try once more.
            const QString text = shell::errorText(std::current_exception());
            // The lambda borrows text by reference, so it has to run before this handler ends.
            m_controller->updateState([&text](WifiScanState s) {
                s.error = QStringLiteral("Couldn't join the pages: ") + text;
                return s;
            });
        }
    });
    // The column now holds the stretch at 0, m_pageCount at 1 and next at 2. Inserting at 2
    // therefore puts the error box between the page count and the buttons.
    QWidget *nextPage = centredColumn({m_pageCount, next, finish}, 24);
    // The error box takes the column's width, so its text wraps onto as many lines as it needs.
    static_cast<QVBoxLayout *>(nextPage->layout())->insertWidget(2, m_nextPageError);
    nextPage->setObjectName(QStringLiteral("nextPageStep"));
    m_steps->addWidget(nextPage);

    // Comes last, since render() touches widgets of all three pages.
    render();
}

// Runs before the members and child widgets are destroyed, so the controller is shut down while
// the screen it reports to is still whole.
WifiScanScreen::~WifiScanScreen()
{
    m_controller->dispose();
}

// The search and the offer of earlier scans belong to the first show. The screen can be shown
// again, for instance when a crop screen above it closes, and without m_started both would run a
// second time.
void WifiScanScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_started)
        return;
    m_started = true;
    m_controller->startDiscovery();
    shell::launchDetached(offerLeftoverScans(), QStringLiteral("WiFi scan: earlier scans"));
}

// The folder from the options goes first, then the default one. The result is empty when there is
// neither, and callers have to expect that.
QString WifiScanScreen::scanFolder() const
{
    return m_options.scanFolder.isEmpty() ? defaultScanFolder().value_or(QString())
                                          : m_options.scanFolder;
}

// Asks what to do with page files of an earlier visit: import returns them as this screen's
// result, discard deletes them. While the dialog is open the screen may close and the files may
// change, so everything is checked again after the answer.
QCoro::Task<void> WifiScanScreen::offerLeftoverScans()
{
    QPointer<WifiScanScreen> self(this);
    const QString folder = scanFolder();
    const QStringList found = leftoverScannedPages(folder);
    if (found.isEmpty())
        co_return;
    // kept has no button of its own; it is the answer that leaves the files alone.
    enum Answer { kept = 0, import = 1, discard = 2 };
    auto *dialog = new shell::AppDialog(this, QStringLiteral("Earlier scans"));
    auto *text = new QLabel(leftoverScansText(found.size()) + QLatin1Char('.'));
    text->setObjectName(QStringLiteral("leftoverScans"));
    text->setWordWrap(true);
    dialog->body()->addWidget(text);
    dialog->addButton(kDiscardLeftoversLabel, discard);
    dialog->addButton(kImportLeftoversLabel, import, true);
    const int answer = co_await shell::runDialog(dialog);
    // self is tested first, since no member may be touched once the screen has gone.
    if (!self || answer == kept)
        co_return;
    // Only what is still there and still nobody's: another import may have taken some meanwhile.
    const QStringList now = leftoverScannedPages(folder);
    QStringList pages;
    // Keeps the files that are in both lists. If a, b and c were offered and b has been taken
    // since, a and c remain; a file d that turned up meanwhile is left out, because the user
    // wasn't asked about it.
    for (const QString &path : found)
        if (now.contains(path))
            pages.append(path);
    if (pages.isEmpty())
        co_return;
    if (answer == discard) {
        // A failed remove is logged only if the file still exists; one that has already
        // disappeared is as good as discarded.
        for (const QString &path : pages)
            if (!QFile::remove(path) && QFile::exists(path))
                devices::deviceLog(QStringLiteral("WiFi scan: could not discard %1").arg(path));
        devices::deviceLog(QStringLiteral("WiFi scan: discarded %1 page files of an earlier scan")
                               .arg(pages.size()));
        co_return;
    }
    if (m_saving || !m_controller->state().pages.isEmpty())
        co_return; // this visit's receipts go first; the earlier ones are offered next time
    // Held before the signal goes out, so the files are already marked when a receiver starts on
    // them.
    holdScannedPages(pages);
    Q_EMIT finished(pages);
}

// Makes the callback that the controller runs for a scanned page. It holds a QPointer, so a scan
// that ends after the screen has closed gets its page back unchanged instead of reaching a deleted
// object.
devices::PageReview WifiScanScreen::reviewFunction()
{
    QPointer<WifiScanScreen> self(this);
    return [self](QByteArray page) { return reviewWith(self, std::move(page)); };
}

// Finds a crop area, then lets the user adjust it on the crop screen. The result is the cropped
// image, or the page as it came if there is no navigation, the screen has gone or the user leaves
// without cropping, so a scanned page isn't lost here.
QCoro::Task<QByteArray> WifiScanScreen::reviewPage(QByteArray page)
{
    QPointer<WifiScanScreen> self(this);
    // Local copies, because the members can't be read any more if the screen is deleted during the
    // detection.
    auto detect = m_options.detectCrop;
    const PageNavigation navigation = m_options.navigation;
    // page is passed as a copy and not moved: the crop screen needs it next, and it is also the
    // fallback result.
    auto detecting = detect(page);
    const std::optional<intake::CropFractions> fractions = co_await std::move(detecting);
    if (!self || !navigation.push)
        co_return page;
    auto cropping =
        intake::openCropReceiptScreen({navigation.push, navigation.pop}, page, fractions);
    const std::optional<QByteArray> cropped = co_await std::move(cropping);
    QByteArray kept = cropped ? *cropped : page;
    co_return kept;
}

// Writes the finished receipts to files and returns their paths through finished(). m_saving is
// set before the wait, which makes a second click do nothing and, through render(), disables the
// button. The receipts stay in the controller, so after a failure Done can be pressed again.
QCoro::Task<void> WifiScanScreen::saveAndReturnPages()
{
    const WifiScanState state = m_controller->state();
    if (state.pages.isEmpty() || m_saving)
        co_return;
    QPointer<WifiScanScreen> self(this);
    m_saving = true;
    render();
    QList<QByteArray> receipts;
    for (const devices::ScannedPage &page : state.pages)
        receipts.append(page.bytes);
    const QString folder = scanFolder();
    // Runs on a worker thread, so it has its own copies and touches neither the screen nor the
    // controller. Errors are returned as text: in the pair, an empty second part means success and
    // the first part holds the paths.
    auto write = [folder, receipts]() -> std::pair<QStringList, QString> {
        try {
            if (folder.isEmpty())
                throw ScanFileError(QStringLiteral("This computer names no folder for the app's "
                                                   "own files"));
            return {writeScannedReceipts(folder, receipts), QString()};
        } catch (...) {
            return {QStringList(), shell::errorText(std::current_exception())};
        }
    };
    // Writing happens in the thread pool, which keeps the window responsive; after the co_await
    // the code goes on with the outcome.
    QFuture<std::pair<QStringList, QString>> writing = QtConcurrent::run(std::move(write));
    const std::pair<QStringList, QString> outcome = co_await writing;
    // Without the screen there is nobody to emit the signal, so the files stay on disk and are not
    // held.
    if (!self)
        co_return;
    // Cleared before the outcome is looked at, so the button works again on the failure path too,
    // even while the message is open.
    m_saving = false;
    render();
    if (!outcome.second.isEmpty()) {
        devices::deviceLog(QStringLiteral("WiFi scan: saving the scans failed: ") + outcome.second);
        co_await shell::showMessageDialog(this, QStringLiteral("Couldn't save the scans"),
                                          outcome.second);
        co_return;
    }
    // Nobody offers them as left over while the import works on them.
    holdScannedPages(outcome.first);
    Q_EMIT finished(outcome.first);
}

// Hands a typed address to the controller, for the Add button and for Enter in the address field.
// An empty host does nothing.
void WifiScanScreen::addManualScanner()
{
    const QString host = m_address->text().trimmed();
    if (host.isEmpty())
        return;
    // toInt() fails on an empty field, and the port then falls back to 80, the HTTP port the field
    // starts with.
    bool ok = false;
    int port = m_port->text().trimmed().toInt(&ok);
    if (!ok)
        port = 80;
    shell::launchDetached(m_controller->scanManualAddress(host, port),
                          QStringLiteral("WiFi scan: manual address"));
}

// Draws the controller's state: the Done button for every step, then the page of the current step.
// The other pages aren't updated; they are brought up to date when their step comes.
void WifiScanScreen::render()
{
    const WifiScanState &state = m_controller->state();
    // Done counts finished receipts (state.pages), while the next-page step counts the pages of
    // the receipt in progress (state.pageBytes). With one receipt finished and two pages of the
    // next one scanned, the button reads "Done (1)" and the text "Page 2 of this receipt scanned."
    m_done->setVisible(!state.pages.isEmpty());
    m_done->setText(QStringLiteral("Done (%1)").arg(state.pages.size()));
    m_done->setEnabled(!m_saving);
    switch (state.step) {
    case WifiScanStep::discovery:
        m_steps->setCurrentIndex(0);
        renderDiscovery(state);
        break;
    case WifiScanStep::scanning:
        m_steps->setCurrentIndex(1);
        m_status->setText(state.status.value_or(QStringLiteral("Scanning…")));
        break;
    case WifiScanStep::nextPageOrFinish:
        m_steps->setCurrentIndex(2);
        m_pageCount->setText(
            QStringLiteral("Page %1 of this receipt scanned.").arg(state.pageBytes.size()));
        // The same state.error that the discovery step shows in m_error; the step decides which of
        // the two boxes the user sees.
        m_nextPageError->setText(state.error.value_or(QString()));
        m_nextPageError->setVisible(state.error.has_value());
        break;
    }
}

// Fills the discovery page: errors, scanner rows, settings and area chips. Rows and chips are made
// new on each call, while the fixed widgets just get new values. state refers to the controller's
// data, so nothing in here may cause a change to it.
void WifiScanScreen::renderDiscovery(const WifiScanState &state)
{
    m_error->setText(state.error.value_or(QString()));
    m_error->setVisible(state.error.has_value());
    m_discoveryError->setText(state.discoveryError.value_or(QString()));
    m_discoveryError->setVisible(state.discoveryError.has_value());
    m_hint->setVisible(state.scanners.isEmpty());
    m_hint->setText(state.nothingFound ? kNothingFoundHint : kLookingForScanners);

    // The rows, made again (old ones go once their clicks are over).
    for (QObject *child : m_rows->children())
        if (auto *w = qobject_cast<QWidget *>(child)) {
            w->hide();
            w->deleteLater();
        }
    // Empty when no scanner is selected. The isEmpty() test below then keeps a scanner without a
    // host from looking selected.
    const QString selectedHost = state.selectedScanner ? state.selectedScanner->host : QString();
    for (const devices::DiscoveredScanner &scanner : state.scanners) {
        auto *row = new QWidget(m_rows);
        auto *rowLayout = new QVBoxLayout(row);
        rowLayout->setContentsMargins(0, 4, 0, 4);
        rowLayout->setSpacing(0);
        auto *radio = new QRadioButton(scanner.name, row);
        radio->setObjectName(QStringLiteral("scannerRow"));
        radio->setProperty("host", scanner.host);
        // Each radio sits in a row widget of its own, so Qt's exclusive groups, which work among
        // siblings, wouldn't connect them. The check mark comes from comparing hosts with the
        // selected scanner.
        radio->setAutoExclusive(false);
        radio->setChecked(!selectedHost.isEmpty() && scanner.host == selectedHost);
        auto *host = new QLabel(scanner.host, row);
        host->setContentsMargins(24, 0, 0, 0);
        host->setForegroundRole(QPalette::PlaceholderText);
        rowLayout->addWidget(radio);
        rowLayout->addWidget(host);
        // The click looks the scanner up again by host in the current list, so it uses the latest
        // entry; if the scanner has gone from the list, nothing happens.
        const QString chosenHost = scanner.host;
        connect(radio, &QRadioButton::clicked, this, [this, chosenHost] {
            for (const devices::DiscoveredScanner &s : m_controller->state().scanners)
                if (s.host == chosenHost) {
                    shell::launchDetached(m_controller->selectScanner(s),
                                          QStringLiteral("WiFi scan: choose scanner"));
                    return;
                }
        });
        m_rowsLayout->addWidget(row);
    }

    m_settingsSection->setVisible(state.selectedScanner.has_value());
    m_settingsSpinner->setVisible(state.busy);
    // Hidden while busy, even if capabilities are already known, so settings can't be changed in
    // the middle of the controller's work.
    m_settings->setVisible(!state.busy && state.capabilities.has_value());
    m_source->setValue(int(state.inputSource));
    m_colour->setValue(int(state.colorMode));
    {
        // setChecked() emits toggled when the value changes, and the handler would call
        // setMultiPage() in the middle of drawing. The blocker keeps the signal for clicks by the
        // user.
        const QSignalBlocker blocker(m_multiPage);
        m_multiPage->setChecked(state.multiPage);
    }
    // Without a scan area there is nothing to scan, so the button waits for one.
    m_scan->setEnabled(state.selectedScanArea.has_value());

    // The chips again, a few to a row.
    for (QObject *child : m_areas->children())
        if (auto *w = qobject_cast<QWidget *>(child)) {
            w->hide();
            w->deleteLater();
        }
    // The chip rows are layouts and not widgets, so they don't go away with the chips and would
    // pile up as empty, spaced rows. Deleting a row layout leaves its chips alone; they belong to
    // m_areas and are removed by the deleteLater() above.
    while (QLayoutItem *item = m_areasLayout->takeAt(0))
        delete item;
    const QString selectedKey = state.selectedScanArea ? state.selectedScanArea->key : QString();
    QHBoxLayout *chipRow = nullptr;
    for (int i = 0; i < state.scanAreas.size(); ++i) {
        // A new row starts at indexes 0, 3, 6 and so on. Five areas give a row of three and a row
        // of two.
        if (i % kAreaChipsPerRow == 0) {
            chipRow = new QHBoxLayout;
            chipRow->setSpacing(8);
            m_areasLayout->addLayout(chipRow);
        }
        const devices::ScanAreaOption area = state.scanAreas[i];
        auto *chip = new shell::SelectableChip(area.label, area.key == selectedKey, {}, m_areas);
        chip->setObjectName(QStringLiteral("scanArea_") + area.key);
        // The bool is ignored, so a click on the chip already selected chooses the same area again
        // and doesn't clear it. area is captured by value, as the state's list may change before
        // the click.
        chip->setOnChanged([this, area](bool) { m_controller->setScanArea(area); });
        chipRow->addWidget(chip);
        chip->show();
        // Closes a row with a stretch, so that its chips stay at the left: with five areas after
        // index 2, which fills the first row, and after index 4, the last one. With exactly three,
        // index 2 meets both conditions but still gets one stretch.
        if (i % kAreaChipsPerRow == kAreaChipsPerRow - 1 || i == state.scanAreas.size() - 1)
            chipRow->addStretch(1);
    }
}

} // namespace wifidevices

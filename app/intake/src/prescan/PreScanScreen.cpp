/*
 * Shows the pre-scan page and turns its buttons into calls on the shared BulkOcrController. The
 * screen keeps no run state of its own: progressChanged leads to display(), which redraws from the
 * controller's snapshot, so a screen opened during a run shows that run at once. Button presses
 * run as detached coroutines that hold the controller and check whether the screen still exists
 * before they report a refusal. The speed slider works beside this, bound in both directions to
 * the OcrRunSpeedSetting. The free functions at the top build the texts from a snapshot and need
 * no widget.
 */
#include "intake/prescan/PreScanScreen.h"

#include <shell/Async.h>
#include <shell/EnumText.h>
#include <shell/Errors.h>
#include <shell/screens/ErrorSlot.h>
#include <shell/screens/PageScaffold.h>
#include <shell/screens/ErrorPanel.h>
#include <shell/screens/ErrorReport.h>
#include <shell/screens/PageAppBar.h>
#include <shell/screens/ScreenParts.h>
#include <shell/theme/AppStyle.h>
#include <shell/theme/AppTheme.h>
#include <shell/theme/Icons.h>
#include <shell/widgets/Dialogs.h>
#include <shell/widgets/ElidedLabel.h>
#include <shell/widgets/SnackMessage.h>

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace intake {

namespace {

const QString kIntroText = QStringLiteral(
    "Runs OCR over every receipt currently in \"Receipts To Be Processed\" and caches the "
    "results, so reviewing them later — on this device or another one — skips the wait. Keeps "
    "running if you leave this screen; come back here any time to see progress.");

const QString kSpeedText = QStringLiteral(
    "Fast scans receipts back-to-back with no pauses — it can make the device feel sluggish, "
    "so it's best not to also process receipts while it runs. Slow adds a short pause between "
    "each receipt and is the better choice if you want to keep using the device — or process "
    "receipts — while this runs in the background.");

const QString kForceRescanText = QStringLiteral(
    "Re-reads every receipt still waiting to be processed and replaces its cached scan, even "
    "ones already scanned. Use this only if a previous scan came out wrong — otherwise "
    "\"Start\" already skips receipts that are done.");

// Only exactly 1 takes the singular, so zero reads as "0 receipts".
QString plural(int n, const QString &one, const QString &many)
{
    return n == 1 ? one : many;
}

// Without a parent the label belongs to nobody until it is added to a layout that is installed on
// a widget.
QLabel *wrappingText(const QString &text, QWidget *parent = nullptr)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

} // namespace

// Eight listed files with three done read "Processing 3 of 8…" during a run and "8 receipts
// waiting." otherwise.
QString preScanStatusLine(const BulkOcrProgress &progress)
{
    const int listed = int(progress.inboxFiles.size());
    if (progress.running)
        return QStringLiteral("Processing %1 of %2…").arg(progress.processedCount).arg(listed);
    return QStringLiteral("%1 %2 waiting.")
        .arg(listed)
        .arg(plural(listed, QStringLiteral("receipt"), QStringLiteral("receipts")));
}

std::optional<QString> preScanSummaryLine(const BulkOcrProgress &progress)
{
    // A run that found everything already scanned has no results but still says so.
    if (progress.results.isEmpty() && progress.alreadyCachedCount == 0)
        return std::nullopt;
    // Skipped files are not among the successes and get their own clause. Two fresh scans, one
    // failure and three skips read "2 receipts pre-scanned successfully, 1 failed, 3 were already
    // scanned."
    const int succeeded = progress.succeededCount();
    QString text =
        QStringLiteral("%1 %2 pre-scanned successfully, %3 failed")
            .arg(succeeded)
            .arg(plural(succeeded, QStringLiteral("receipt"), QStringLiteral("receipts")))
            .arg(progress.failedCount());
    if (progress.alreadyCachedCount >= 1)
        text += QStringLiteral(", %1 were already scanned").arg(progress.alreadyCachedCount);
    return text + QLatin1Char('.');
}

// Shows the count only when there is something to retry; the plain form is also the text the
// button is built with.
QString retryFailedLabel(const BulkOcrProgress &progress)
{
    const int failed = progress.failedCount();
    if (failed == 0)
        return QStringLiteral("Re-Scan Failed Receipts");
    return QStringLiteral("Re-Scan Failed Receipts (%1)").arg(failed);
}

QString failuresHeading(int failed)
{
    return QStringLiteral("%1 %2 couldn't be pre-scanned:")
        .arg(failed)
        .arg(plural(failed, QStringLiteral("receipt"), QStringLiteral("receipts")));
}

// Gives the plain title while idle. During a run the counts are appended, so with 3 of 8 files
// done the title is followed by "3/8…".
QString preScanTileLabel(const BulkOcrProgress &progress)
{
    if (!progress.running)
        return kPreScanTitle;
    return QStringLiteral("%1 %2/%3…")
        .arg(kPreScanTitle)
        .arg(progress.processedCount)
        .arg(progress.inboxFiles.size());
}

QString runSpeedLabel(shell::OcrRunSpeed speed)
{
    switch (speed) {
    case shell::OcrRunSpeed::fast:
        return QStringLiteral("Fast");
    case shell::OcrRunSpeed::medium:
        return QStringLiteral("Medium");
    case shell::OcrRunSpeed::slow:
        // Slow is the fallback label, matching runSpeedPause(), where a value outside the enum
        // also counts as slow.
        break;
    }
    return QStringLiteral("Slow");
}

// ---- the dialog ----

shell::AppDialog *buildForceRescanDialog(QWidget *context)
{
    shell::ConfirmOptions options;
    options.title = QStringLiteral("Force full re-scan?");
    options.text = kForceRescanText;
    options.cancelLabel = QStringLiteral("Cancel");
    options.confirmLabel = QStringLiteral("Re-scan everything");
    shell::AppDialog *dialog = shell::buildConfirmDialog(context, options);
    dialog->setObjectName(QStringLiteral("forceRescanDialog"));
    return dialog;
}

// Anything but an accepted dialog counts as no, so closing the dialog without an answer starts
// nothing.
QCoro::Task<bool> forceRescanDialog(QWidget *context)
{
    const int answer = co_await shell::runDialog(buildForceRescanDialog(context));
    co_return answer == QDialog::Accepted;
}

// ---- the screen ----

PreScanScreen::PreScanScreen(std::shared_ptr<BulkOcrController> controller,
                             std::shared_ptr<shell::OcrRunSpeedSetting> speed, QWidget *parent)
    : QWidget(parent), m_controller(std::move(controller)), m_speed(std::move(speed))
{
    setObjectName(QStringLiteral("preScanScreen"));
    // The order matters: display() writes to widgets that build() creates. The explicit call at
    // the end is needed because progressChanged reports only later changes, and a run may already
    // be under way.
    build();
    connect(m_controller.get(), &BulkOcrController::progressChanged, this,
            [this] { display(m_controller->progress()); });
    display(m_controller->progress());
}

void PreScanScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A widget can be shown many times, for instance after being hidden behind another page. The
    // inbox is requested only on the first showing, so coming back does not wipe the results on
    // display.
    if (m_reloaded)
        return;
    m_reloaded = true;
    // After the first build, not during it: the listing's state changes drive the screen.
    std::shared_ptr<BulkOcrController> controller = m_controller;
    // With this as the context object, the queued call is dropped if the screen is destroyed
    // before the event loop gets to it. The lambda holds its own reference to the controller and
    // uses nothing of the screen.
    QMetaObject::invokeMethod(
        this,
        [controller] {
            shell::launchDetached(controller->reloadInboxIfIdle(),
                                  QStringLiteral("Pre-scan: load inbox"));
        },
        Qt::QueuedConnection);
}

// Creates the widgets once and leaves most texts and visibility to display(). Widgets made without
// a parent are adopted by the layout or scroll area they are put into.
void PreScanScreen::build()
{
    const shell::AppTheme &theme = shell::appTheme();
    setAutoFillBackground(true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    const shell::PageAppBar appBar =
        shell::buildPageAppBar(kPreScanTitle, QStringLiteral("preScanTitle"));
    QWidget *bar = appBar.bar;
    bar->setObjectName(QStringLiteral("preScanTitleBar"));
    QHBoxLayout *barRow = appBar.row;
    connect(appBar.back, &QToolButton::clicked, this, &PreScanScreen::backRequested);
    // Sits in the title bar, outside the scroll area, so it stays in reach however far the page is
    // scrolled. display() shows it only during a run.
    m_stop = new QToolButton;
    m_stop->setObjectName(QStringLiteral("stopAction"));
    m_stop->setText(QStringLiteral("Stop"));
    m_stop->setIcon(style()->standardIcon(QStyle::SP_MediaStop));
    m_stop->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_stop->setAutoRaise(true);
    connect(m_stop, &QToolButton::clicked, this, [this] { m_controller->stop(); });
    barRow->addWidget(m_stop);
    column->addWidget(bar);

    auto *scroll = new QScrollArea;
    // Lets the inner widget follow the width of the viewport; otherwise it would keep its own size
    // and the wrapping texts would not adapt to the window.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *outer = new QWidget;
    auto *outerRow = new QHBoxLayout(outer);
    outerRow->setContentsMargins(16, 16, 16, 16);
    auto *body = new QWidget;
    body->setMaximumWidth(700);
    // Centred, and as wide as the window allows up to its maximum.
    outerRow->addStretch(1);
    outerRow->addWidget(body, 100);
    outerRow->addStretch(1);
    scroll->setWidget(outer);
    column->addWidget(scroll, 1);

    auto *content = new QVBoxLayout(body);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(12);
    QLabel *intro = wrappingText(kIntroText);
    intro->setObjectName(QStringLiteral("introText"));
    content->addWidget(intro);

    m_spinner = shell::buildLoadingIndicator(QStringLiteral("loadingSpinner"), nullptr,
                                             shell::LoadingSize::Page);
    content->addWidget(m_spinner, 0, Qt::AlignHCenter);

    m_errorHolder = new shell::ErrorSlot(QStringLiteral("Load inbox"));
    m_errorHolder->setObjectName(QStringLiteral("loadErrorHolder"));
    m_errorHolder->setPanelName(QStringLiteral("loadErrorPanel"));
    content->addWidget(m_errorHolder);

    // Groups the status, buttons and failures so that display() can hide them with one call while
    // the inbox loads or after it failed. The speed controls further down are added to the page
    // itself and stay usable then.
    m_listing = new QWidget;
    auto *listing = new QVBoxLayout(m_listing);
    listing->setContentsMargins(0, 0, 0, 0);
    listing->setSpacing(10);
    m_status = new QLabel;
    m_status->setObjectName(QStringLiteral("statusLine"));
    m_status->setFont(shell::fontWithWeight(m_status->font(), 600, 1.1));
    listing->addWidget(m_status);
    m_progressBar = new QProgressBar;
    m_progressBar->setObjectName(QStringLiteral("progressBar"));
    // Progress is shown in thousandths, so the bar moves finely whatever the number of files;
    // display() does the scaling.
    m_progressBar->setRange(0, 1000);
    m_progressBar->setTextVisible(false);
    listing->addWidget(m_progressBar);
    m_reading = new shell::ElidedLabel;
    m_reading->setObjectName(QStringLiteral("readingLine"));
    listing->addWidget(m_reading);
    m_summary = wrappingText(QString());
    m_summary->setObjectName(QStringLiteral("summaryLine"));
    m_summary->setFont(shell::fontWithWeight(m_summary->font(), 400, 0.9));
    listing->addWidget(m_summary);

    // Has its own container because the three buttons disappear together while a run is active.
    m_buttons = new QWidget;
    auto *buttonRow = new QHBoxLayout(m_buttons);
    buttonRow->setContentsMargins(0, 4, 0, 4);
    buttonRow->setSpacing(10);
    m_start = new QPushButton(style()->standardIcon(QStyle::SP_MediaPlay), QStringLiteral("Start"));
    m_start->setObjectName(QStringLiteral("startButton"));
    shell::setButtonKind(m_start, shell::ButtonKind::Gradient);
    // The pressed handlers are coroutines and a signal cannot await them, so they are launched
    // detached, with a label for the launch.
    connect(m_start, &QPushButton::clicked, this,
            [this] { shell::launchDetached(startPressed(), QStringLiteral("Pre-scan: start")); });
    buttonRow->addWidget(m_start);
    m_retry = new QPushButton(shell::makeIcon(shell::IconShape::Refresh, theme.primary, 18),
                              QStringLiteral("Re-Scan Failed Receipts"));
    m_retry->setObjectName(QStringLiteral("retryFailedButton"));
    connect(m_retry, &QPushButton::clicked, this,
            [this] { shell::launchDetached(retryPressed(), QStringLiteral("Pre-scan: retry")); });
    buttonRow->addWidget(m_retry);
    m_forceRescan = new QPushButton(style()->standardIcon(QStyle::SP_BrowserReload),
                                    QStringLiteral("Force Full Re-Scan"));
    m_forceRescan->setObjectName(QStringLiteral("forceRescanButton"));
    connect(m_forceRescan, &QPushButton::clicked, this, [this] {
        shell::launchDetached(forceRescanPressed(), QStringLiteral("Pre-scan: force re-scan"));
    });
    buttonRow->addWidget(m_forceRescan);
    buttonRow->addStretch(1);
    listing->addWidget(m_buttons);

    auto *card = new QFrame;
    card->setObjectName(QStringLiteral("failuresCard"));
    card->setFrameShape(QFrame::StyledPanel);
    // A plain QFrame does not paint its background, so the card colour set on the Window role
    // below needs this to be visible.
    card->setAutoFillBackground(true);
    QPalette cardPalette = card->palette();
    cardPalette.setColor(QPalette::Window, theme.cardSurface);
    card->setPalette(cardPalette);
    auto *cardColumn = new QVBoxLayout(card);
    cardColumn->setContentsMargins(14, 12, 14, 10);
    m_failuresHeading = wrappingText(QString());
    m_failuresHeading->setObjectName(QStringLiteral("failuresHeading"));
    m_failuresHeading->setFont(shell::fontWithWeight(m_failuresHeading->font(), 700));
    cardColumn->addWidget(m_failuresHeading);
    // The rows have a layout to themselves, so showFailures() can empty it without touching the
    // heading above or the copy button below.
    m_failureLines = new QVBoxLayout;
    m_failureLines->setSpacing(4);
    cardColumn->addLayout(m_failureLines);
    QToolButton *copy =
        shell::textButton(QStringLiteral("Copy all failure details"), shell::IconShape::Copy);
    copy->setObjectName(QStringLiteral("copyFailuresButton"));
    connect(copy, &QToolButton::clicked, this, [this] { copyFailureDetails(); });
    cardColumn->addWidget(copy, 0, Qt::AlignLeft);
    m_failuresCard = card;
    listing->addWidget(card);
    content->addWidget(m_listing);

    auto *speedHeading = new QLabel(QStringLiteral("Pre-Scan Speed"));
    speedHeading->setObjectName(QStringLiteral("speedHeading"));
    speedHeading->setFont(shell::fontWithWeight(speedHeading->font(), 700, 1.15));
    content->addSpacing(8);
    content->addWidget(speedHeading);
    m_slider = new QSlider(Qt::Horizontal);
    m_slider->setObjectName(QStringLiteral("speedSlider"));
    // Slider positions are enum indices: shell::enumIndex() sets them and enumValues() translates
    // them back. A further speed needs a wider range here, and the captions under the slider must
    // stay in enum order.
    m_slider->setRange(0, 2);
    m_slider->setSingleStep(1);
    m_slider->setPageStep(1);
    m_slider->setTickPosition(QSlider::TicksBelow);
    m_slider->setTickInterval(1);
    // Without a setting object the slider rests on slow, and moving it changes only the label.
    const shell::OcrRunSpeed current = m_speed ? m_speed->state() : shell::OcrRunSpeed::slow;
    // Set before valueChanged is connected, so showing the stored speed does not trigger a save.
    m_slider->setValue(shell::enumIndex(current));
    m_speedLabel = new QLabel(runSpeedLabel(current));
    m_speedLabel->setObjectName(QStringLiteral("speedValue"));
    auto *sliderRow = new QHBoxLayout;
    sliderRow->addWidget(m_slider, 1);
    sliderRow->addWidget(m_speedLabel);
    content->addLayout(sliderRow);
    connect(m_slider, &QSlider::valueChanged, this, [this](int value) {
        const auto speeds = shell::enumValues<shell::OcrRunSpeed>();
        // Keeps the index within the enum's values, so a slider range wider than the enum could
        // not read past the end.
        const int index = std::clamp(value, 0, int(speeds.size()) - 1);
        const shell::OcrRunSpeed speed = speeds[std::size_t(index)];
        m_speedLabel->setText(runSpeedLabel(speed));
        // Stops the two-way binding from circling. When the setting changes, the handler below
        // moves the slider and this handler runs again, but by then the setting already has that
        // speed and nothing is saved.
        if (m_speed && m_speed->state() != speed)
            shell::launchDetached(m_speed->setSpeed(speed), QStringLiteral("Pre-scan: speed"));
    });
    if (m_speed) {
        connect(m_speed.get(), &shell::OcrRunSpeedSetting::stateChanged, this,
                [this](shell::OcrRunSpeed speed) {
                    // Follows speed changes made elsewhere. The label is set separately because
                    // setValue() emits nothing when the slider is already at that position.
                    m_slider->setValue(shell::enumIndex(speed));
                    m_speedLabel->setText(runSpeedLabel(speed));
                });
    }
    auto *ticks = new QHBoxLayout;
    auto *slow = new QLabel(QStringLiteral("Slow"));
    auto *medium = new QLabel(QStringLiteral("Medium"));
    auto *fast = new QLabel(QStringLiteral("Fast"));
    ticks->addWidget(slow);
    ticks->addStretch(1);
    ticks->addWidget(medium);
    ticks->addStretch(1);
    ticks->addWidget(fast);
    content->addLayout(ticks);
    QLabel *speedText = wrappingText(kSpeedText);
    speedText->setObjectName(QStringLiteral("speedText"));
    content->addWidget(speedText);
    content->addStretch(1);
}

// Redraws the page from one snapshot. It depends on nothing from earlier calls, so it can run any
// number of times, both from the constructor and on each progressChanged.
void PreScanScreen::display(const BulkOcrProgress &p)
{
    m_stop->setVisible(p.running);
    m_spinner->setVisible(p.loadingInbox);
    // An earlier loadError is still in the snapshot while a new listing loads, so it counts only
    // once loading has ended. That leaves one of three views: spinner, error or listing.
    const bool failedListing = !p.loadingInbox && p.loadError;
    m_errorHolder->showError(failedListing ? p.loadError : nullptr, p.loadErrorTrace);
    m_listing->setVisible(!p.loadingInbox && !failedListing);
    // Asks whether the listing would be visible if the screen were. Plain isVisible() is false
    // until the screen itself is shown, so the first call from the constructor would leave the
    // texts unfilled.
    if (!m_listing->isVisibleTo(this))
        return;

    m_status->setText(preScanStatusLine(p));
    const qsizetype listed = p.inboxFiles.size();
    m_progressBar->setVisible(p.running);
    // An empty list gives 0 and avoids a division by zero. Three of eight files give 375, and the
    // min() keeps the value from passing 1000.
    m_progressBar->setValue(
        listed == 0 ? 0
                    : int(std::lround(1000.0 * std::min<qsizetype>(p.processedCount, listed) /
                                      double(listed))));
    // The file name may be absent at the very start of a run, before the first file has been
    // picked, so running alone is not enough.
    m_reading->setVisible(p.running && p.currentFileName.has_value());
    m_reading->setText(p.currentFileName ? QStringLiteral("Reading: ") + *p.currentFileName
                                         : QString());
    const std::optional<QString> summary = preScanSummaryLine(p);
    m_summary->setVisible(summary.has_value());
    m_summary->setText(summary.value_or(QString()));

    m_buttons->setVisible(!p.running);
    // An empty inbox disables both full runs, while the retry button depends on the failures of
    // the last run.
    m_start->setEnabled(listed > 0);
    m_retry->setText(retryFailedLabel(p));
    m_retry->setEnabled(p.failedCount() > 0);
    m_forceRescan->setEnabled(listed > 0);
    showFailures(p.failures());
}

// Rebuilds the rows from scratch on each call. With no failures it returns early and leaves the
// old rows in the hidden card; they are removed the next time there is something to show.
void PreScanScreen::showFailures(const QList<BulkOcrFileResult> &failures)
{
    m_failuresCard->setVisible(!failures.isEmpty());
    if (failures.isEmpty())
        return;
    m_failuresHeading->setText(failuresHeading(int(failures.size())));
    // takeAt() hands over the layout item but does not delete the label it refers to, so both have
    // to be deleted. It returns null once the layout is empty, which ends the loop.
    while (QLayoutItem *item = m_failureLines->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const BulkOcrFileResult &failure : failures) {
        QLabel *line = wrappingText(failure.file.name + QStringLiteral(" — ") +
                                    shell::errorText(failure.error));
        line->setObjectName(QStringLiteral("failureLine"));
        // File names and error texts come from outside. With the default automatic format, a text
        // that looks like markup would be rendered as rich text and not shown as written.
        line->setTextFormat(Qt::PlainText);
        m_failureLines->addWidget(line);
    }
}

// Expects the result of a controller start. An empty one covers a finished run as well as a start
// with nothing to do, and neither needs a message.
void PreScanScreen::say(const std::optional<QString> &refusal)
{
    if (refusal)
        shell::showSnackMessage(this, *refusal);
}

QCoro::Task<void> PreScanScreen::startPressed()
{
    // The wait below lasts for the whole run, and the user may leave the page meanwhile. The
    // QPointer becomes null when the screen is destroyed, and the local shared pointer keeps the
    // controller alive until its coroutine is done.
    QPointer<PreScanScreen> self(this);
    std::shared_ptr<BulkOcrController> controller = m_controller;
    const std::optional<QString> refusal = co_await controller->startOverInbox();
    if (self)
        self->say(refusal);
}

QCoro::Task<void> PreScanScreen::retryPressed()
{
    // Follows the same pattern as startPressed(): after the await, members may be touched only
    // through self.
    QPointer<PreScanScreen> self(this);
    std::shared_ptr<BulkOcrController> controller = m_controller;
    const std::optional<QString> refusal = co_await controller->retryFailed();
    if (self)
        self->say(refusal);
}

QCoro::Task<void> PreScanScreen::forceRescanPressed()
{
    QPointer<PreScanScreen> self(this);
    // Copied before the dialog opens, since m_controller must not be read afterwards: the screen
    // may be gone by the time the user answers. That is also why the rescan is called on the local
    // pointer.
    std::shared_ptr<BulkOcrController> controller = m_controller;
    const bool confirmed = co_await forceRescanDialog(this);
    if (!confirmed)
        co_return;
    const std::optional<QString> refusal = co_await controller->forceFullRescan();
    if (self)
        self->say(refusal);
}

// Takes the failures from the controller and not from the rows on screen, because the rows show
// only name and error text while the copied details include the stack trace.
void PreScanScreen::copyFailureDetails()
{
    std::vector<shell::FailedItem> items;
    for (const BulkOcrFileResult &failure : m_controller->progress().failures())
        items.push_back({failure.file.name, failure.error, failure.stackTrace});
    // The shell:: prefix is required: inside this class the bare name would find the member
    // function itself.
    shell::launchDetached(shell::copyFailureDetails(this, std::move(items)),
                          QStringLiteral("Pre-scan: copy failure details"));
}

} // namespace intake

/*
 * Runs one practice receipt at a time: a sample drawn from the pool, or a photo the user supplies,
 * is shown beside or above a form, checked, and put through a simulated save, after which the next
 * sample is drawn. Members hold the current source, and the form's chips and the photo's boxes are
 * derived from them on demand, so a change sets the members first and refreshes the views
 * afterwards. The long flows are coroutines that test a ScreenGuard after their waits, before
 * touching members again. Geometry is handled apart from this by arrange(), measure() and
 * keepPhotoInView(), driven by show, resize and scroll events.
 */
#include "onboarding/DemoReceiptStep.h"

#include "onboarding/DemoPracticeFormView.h"
#include "onboarding/MerchantNotDetectedNotice.h"

#include <intake/photos/ImageDecoding.h>
#include <intake/extraction/ReceiptFieldExtraction.h>
#include <review/form/ReceiptForm.h>

#include <shell/Async.h>
#include <shell/Errors.h>
#include <shell/DiagnosticsLog.h>
#include <shell/theme/AppTheme.h>
#include <shell/theme/Icons.h>
#include <shell/theme/Motion.h>
#include <shell/theme/RoundedClip.h>
#include <shell/widgets/ProgressSpinner.h>
#include <shell/widgets/SnackMessage.h>

#include <QCoro/QCoroTimer>
#include <QDateTime>
#include <QCoreApplication>
#include <QEasingCurve>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <random>

namespace onboarding {

namespace {

// Feeds the heading text alone, as in "Receipt 2 of 4"; saveDemoReceipt() draws another sample
// without comparing against it.
constexpr int kPracticeReceipts = 4;
constexpr int kMargin = 16;
// Stands in for the measured height until measure() has run once, giving a frame of 500 - 32 = 468
// pixels.
constexpr double kFrameBeforeMeasuring = 500;
// With the inset taken off, the two limits keep a measured photo frame between 268 and 1968 pixels
// high.
constexpr double kMinMeasured = 300;
constexpr double kMaxMeasured = 2000;
constexpr int kFrameInset = 32;

void logLine(const QString &text)
{
    shell::DiagnosticsLog::instance().append(QStringLiteral("Onboarding demo: ") + text);
}

// Digits and "." only: what an amount field takes from a price read on a photo.
QString cleanedPrice(const QString &text)
{
    QString out;
    // "$1,234.50" becomes "1234.50". Text without a digit or point comes back empty, which
    // distinctNonEmpty() then keeps out of the chips.
    for (QChar c : text)
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.'))
            out.append(c);
    return out;
}

// Keeps the order of first appearance. Duplicates are judged after cleaning, so boxes reading
// "$12.50" and "12.50" give a single chip.
QStringList distinctNonEmpty(const QStringList &texts)
{
    QStringList out;
    for (const QString &t : texts)
        if (!t.isEmpty() && !out.contains(t))
            out.append(t);
    return out;
}

// Wraps plain work as a task so it can sit in one list with real waits. A QCoro task starts at
// once, so the work has run by the time this returns; an exception it throws is held in the task
// until that is awaited.
QCoro::Task<void> runNow(std::function<void()> work)
{
    work();
    co_return;
}

// What useOwnPhoto() needs from a read. The extraction stays default-constructed when the step
// went away before recognition began.
struct OwnPhotoRead
{
    QSize size;
    intake::PageFieldExtraction extraction;
};

// Decodes the cropped photo for its size and reads it with a fresh engine pair, which is
// disposed whatever happens.
QCoro::Task<OwnPhotoRead> readOwnPhoto(intake::OcrEngineSetup setup, QByteArray bytes,
                                       QPointer<QWidget> step)
{
    auto decoding = intake::decodeImageFileAtWidth(bytes);
    const std::optional<QImage> image = co_await std::move(decoding);
    // The exception travels through the task to useOwnPhoto(), which shows its text to the user.
    if (!image)
        throw std::runtime_error("the photo is not an image this app can read");
    OwnPhotoRead read;
    read.size = image->size();
    // Recognition is skipped once the step is gone. The caller tests its own guard before it looks
    // at this partial result.
    if (!step)
        co_return read;
    std::shared_ptr<intake::OcrEnginePair> pair = intake::OcrEnginePair::create(setup);
    // C++ does not allow co_await inside a catch handler, so the exception is parked here, the
    // engines are disposed after the try block, and only then is it thrown on.
    std::exception_ptr failure;
    intake::OcrPageResult page;
    try {
        auto recognising = pair->recognise(bytes);
        page = co_await std::move(recognising);
        read.extraction = intake::extractReceiptFields(
            QStringList(), page, demoRegionConfig().dateFormatPreference);
    } catch (...) {
        failure = std::current_exception();
    }
    auto disposing = pair->dispose();
    co_await std::move(disposing);
    if (failure)
        std::rethrow_exception(failure);
    co_return read;
}

} // namespace

// The photo side: the pan-and-zoom hint and the framed page viewer (a spinner while there is
// nothing to show).
class DemoPhotoPanel : public QWidget
{
public:
    explicit DemoPhotoPanel(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("demoPhotoPanel"));
        auto *column = new QVBoxLayout(this);
        // The top margin starts at 0 but does not stay there: keepPhotoInView() raises it to push
        // the hint and the frame down while the form scrolls.
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(8);
        auto *hint = new QWidget(this);
        hint->setMinimumHeight(24);
        auto *row = new QHBoxLayout(hint);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(6);
        auto *icon = new QLabel(hint);
        icon->setPixmap(shell::makeIcon(shell::IconShape::Mouse, shell::appTheme().onSurfaceVariant, 16)
                            .pixmap(16, 16));
        row->addWidget(icon, 0, Qt::AlignTop);
        auto *text = new QLabel(QStringLiteral("Scroll over the photo to pan it — hold Ctrl (⌘ on "
                                               "Mac) and scroll to zoom."),
                                hint);
        text->setWordWrap(true);
        text->setFont(shell::fontWithWeight(text->font(), 400, 0.85));
        row->addWidget(text, 1);
        column->addWidget(hint);

        frame = new QFrame(this);
        frame->setObjectName(QStringLiteral("demoPhotoFrame"));
        frame->setStyleSheet(QStringLiteral("#demoPhotoFrame { border: 1px solid %1; "
                                            "border-radius: 12px; }")
                                 .arg(shell::appTheme().outlineVariant.name()));
        stack = new QStackedLayout(frame);
        stack->setContentsMargins(2, 2, 2, 2);
        auto *waiting = new QWidget(frame);
        auto *centre = new QVBoxLayout(waiting);
        centre->addWidget(new shell::ProgressSpinner(32, 3, waiting), 0, Qt::AlignCenter);
        // The spinner must be added first and the viewer second, as refreshPhoto() switches
        // between them by index 0 and 1.
        stack->addWidget(waiting);
        viewer = new review::ReceiptPageViewer(nullptr, frame);
        viewer->setObjectName(QStringLiteral("demoPageViewer"));
        // The photo keeps inside the frame's rounded border (12, less the 2 of margin).
        shell::clipToRoundedRect(viewer, 10);
        stack->addWidget(viewer);
        column->addWidget(frame);
    }

    QFrame *frame = nullptr;
    QStackedLayout *stack = nullptr;
    review::ReceiptPageViewer *viewer = nullptr;
};

// Defined here because the class holds it through a pointer, which keeps the random engine's type
// out of the class definition.
struct DemoReceiptStep::Random
{
    std::mt19937 engine;
};

DemoReceiptStep::DemoReceiptStep(DemoReceiptStepInputs inputs, DemoAssetLoader assets,
                                 DemoOwnPhotoServices photo, DemoReceiptStepTimings timings,
                                 std::optional<quint32> seed, QWidget *parent)
    : QWidget(parent), m_inputs(std::move(inputs)), m_assets(std::move(assets)),
      m_photo(std::move(photo)), m_timings(timings), m_random(std::make_unique<Random>())
{
    setObjectName(QStringLiteral("demoReceiptStep"));
    // A given seed makes the sequence of drawn samples repeatable for the same pools; without one
    // the engine is seeded from the system.
    m_random->engine.seed(seed ? *seed : std::random_device{}());

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { keepPhotoInView(); });
    outer->addWidget(m_scroll);
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("demoStepContent"));
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    column->setSpacing(0);
    m_heading = new QLabel(m_content);
    m_heading->setObjectName(QStringLiteral("demoStepHeading"));
    m_heading->setFont(shell::fontWithWeight(m_heading->font(), 700, 1.3));
    column->addWidget(m_heading);
    column->addSpacing(16);

    m_loadingView = new QWidget(m_content);
    m_loadingView->setObjectName(QStringLiteral("demoLoadingView"));
    auto *loading = new QVBoxLayout(m_loadingView);
    loading->setContentsMargins(0, 48, 0, 48);
    loading->setSpacing(0);
    loading->addWidget(new shell::ProgressSpinner(32, 3, m_loadingView), 0, Qt::AlignHCenter);
    loading->addSpacing(16);
    auto *reading = new QLabel(QStringLiteral("Reading receipt…"), m_loadingView);
    reading->setAlignment(Qt::AlignCenter);
    loading->addWidget(reading);
    column->addWidget(m_loadingView);

    m_loadedView = new QWidget(m_content);
    m_loadedView->setObjectName(QStringLiteral("demoLoadedView"));
    // The form gets a function instead of data. It builds the chips from the step's members at the
    // moment of the call, so handlers change a member first and then call refresh(). An own photo
    // yields date and price chips but no item chips.
    m_form = new DemoPracticeFormView(
        [this] {
            DemoPracticeFormView::Shown shown;
            shown.type = m_type;
            shown.category = m_category;
            if (m_ownPhoto) {
                QStringList dates;
                for (const intake::OcrTextBox &box : m_ownDateBoxes)
                    dates.append(normaliseDemoDate(box.text));
                shown.dateChips = distinctNonEmpty(dates);
                QStringList prices;
                for (const intake::OcrTextBox &box : m_ownPriceBoxes)
                    prices.append(cleanedPrice(box.text));
                shown.priceChips = distinctNonEmpty(prices);
            } else if (m_currentSample && m_currentOcr) {
                const DemoSampleView view = demoSampleView(*m_currentSample, *m_currentOcr);
                shown.dateChips = view.dateChips;
                shown.priceChips = view.priceChips;
                shown.itemChips = view.itemChips;
            }
            return shown;
        },
        m_loadedView);
    m_photoPanel = new DemoPhotoPanel(m_loadedView);
    column->addWidget(m_loadedView);
    column->addStretch(1);
    // The step starts on the loading view; setLoading(false) swaps the two once a receipt is
    // ready.
    m_loadedView->hide();
    m_scroll->setWidget(m_content);

    connect(m_form, &DemoPracticeFormView::typeChosen, this, [this](DemoReceiptType type) {
        m_type = type;
        m_form->refresh();
    });
    connect(m_form, &DemoPracticeFormView::categoryChosen, this, [this](const QString &category) {
        m_category = category;
        // The new choice settles the category message alone; messages on other fields stay until
        // the next showErrors().
        m_form->clearCategoryError();
        m_form->refresh();
    });
    connect(m_form, &DemoPracticeFormView::saveRequested, this,
            [this] { shell::launchDetached(saveDemoReceipt(), QStringLiteral("Onboarding demo: save")); });
    connect(m_form->amountField(), &QLineEdit::textChanged, this, [this] { updateLiveTax(); });
    // setText() emits textChanged just as typing does, so m_settingTax tells the two apart.
    // Without it the first computed tax would count as an edit and stop all later updates.
    connect(m_form->taxField(), &QLineEdit::textChanged, this, [this] {
        if (!m_settingTax)
            m_taxEdited = true;
    });
    connect(m_photoPanel->viewer, &review::ReceiptPageViewer::candidateClicked, this,
            [this](const intake::OcrCandidate &candidate) { fillFromCandidate(candidate); });

    // Passes a copy of the stored inputs through the usual path to set the heading and the boxes.
    // The layout mode equals itself here, so setInputs() does not arrange, and arrange() is called
    // explicitly.
    setInputs(m_inputs);
    arrange();
}

// Defaulted here, where Random is a complete type, since deleting it through the unique pointer
// requires that.
DemoReceiptStep::~DemoReceiptStep() = default;

// Can be called at any point of a receipt: it replaces the settings and callbacks but neither
// draws a new sample nor touches the form's values.
void DemoReceiptStep::setInputs(DemoReceiptStepInputs inputs)
{
    // Has to be compared before the move below overwrites the old inputs.
    const bool layoutChanged = inputs.layoutMode != m_inputs.layoutMode;
    m_inputs = std::move(inputs);
    m_heading->setText(QStringLiteral("Receipt %1 of %2")
                           .arg(m_inputs.receiptNumber)
                           .arg(kPracticeReceipts));
    m_photoPanel->viewer->setBoxesShown(!m_inputs.peeking);
    if (layoutChanged)
        arrange();
}

void DemoReceiptStep::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The first sample is drawn on the first show, not in the constructor, and from the event loop
    // once the show has been handled. Later shows only arrange again.
    if (!m_firstPickScheduled) {
        m_firstPickScheduled = true;
        QPointer<DemoReceiptStep> self = this;
        QTimer::singleShot(0, this, [self] {
            if (self)
                shell::launchDetached(self->pickNextDemoReceipt(),
                                      QStringLiteral("Onboarding demo: first receipt"));
        });
    }
    arrange();
}

void DemoReceiptStep::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrange();
}

// A mode set in the inputs wins; otherwise the step's own width decides, which is why each resize
// calls arrange().
review::ReceiptLayoutMode DemoReceiptStep::effectiveLayout() const
{
    if (m_inputs.layoutMode)
        return *m_inputs.layoutMode;
    return review::chooseReceiptLayout(width());
}

// Rounds first and subtracts afterwards: a measured 612.4 gives 612 - 32 = 580.
int DemoReceiptStep::photoFrameHeight() const
{
    return static_cast<int>(std::lround(m_measuredHeight.value_or(kFrameBeforeMeasuring))) -
           kFrameInset;
}

review::ReceiptPageViewer *DemoReceiptStep::viewer() const
{
    return m_photoPanel->viewer;
}

QAbstractAnimation *DemoReceiptStep::crossFade() const
{
    return m_fade;
}

// Can be called as often as needed: the layout is rebuilt only when the mode differs from the one
// last arranged, while the frame height and the photo's offset are brought up to date on each
// call.
void DemoReceiptStep::arrange()
{
    const review::ReceiptLayoutMode mode = effectiveLayout();
    QFrame *frame = m_photoPanel->frame;
    if (m_arrangedMode != mode) {
        m_arrangedMode = mode;
        // A widget accepts no second layout while it has one. Deleting the layout leaves the form
        // and the photo panel alive, as they belong to m_loadedView.
        delete m_loadedView->layout();
        if (mode == review::ReceiptLayoutMode::sideBySide) {
            auto *row = new QHBoxLayout(m_loadedView);
            row->setContentsMargins(0, 0, 0, 0);
            row->setSpacing(20);
            row->addWidget(m_form, 1, Qt::AlignTop);
            row->addWidget(m_photoPanel, 1, Qt::AlignTop);
            // Ignored widths plus equal stretch split the row evenly whatever the size hints say:
            // 820 pixels less the spacing of 20 gives 400 each. With Preferred, a wide form could
            // squeeze the photo.
            m_form->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            m_photoPanel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        } else {
            auto *stacked = new QVBoxLayout(m_loadedView);
            stacked->setContentsMargins(0, 0, 0, 0);
            stacked->setSpacing(0);
            stacked->addWidget(m_photoPanel);
            stacked->addSpacing(16);
            stacked->addWidget(m_form);
            m_form->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
            m_photoPanel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        }
        m_photoPanel->viewer->setMode(mode);
    }
    if (mode == review::ReceiptLayoutMode::sideBySide) {
        frame->setFixedHeight(photoFrameHeight());
        // Positions are right only after the layout has settled, so measuring waits for the event
        // loop. The flag folds a burst of resize events into one measurement.
        if (!m_measureScheduled) {
            m_measureScheduled = true;
            QTimer::singleShot(0, this, [this] {
                m_measureScheduled = false;
                measure();
            });
        }
    } else {
        // Side by side mode fixes the height by setting both minimum and maximum, so both have to
        // be released here or the stacked photo would keep the old height.
        frame->setMinimumHeight(0);
        frame->setMaximumHeight(QWIDGETSIZE_MAX);
    }
    keepPhotoInView();
}

// The scroll bar signal is connected before the form and the panel are created, hence the null
// check at the top. When stacked or hidden, the offset goes back to 0.
void DemoReceiptStep::keepPhotoInView()
{
    // Side by side, the photo stays in view while the form beside it scrolls: the panel is held
    // just below the top of the visible part of the row, and never past the end of the form.
    if (!m_photoPanel || !m_form)
        return;
    QLayout *column = m_photoPanel->layout();
    QMargins margins = column->contentsMargins();
    int offset = 0;
    if (effectiveLayout() == review::ReceiptLayoutMode::sideBySide &&
        m_loadedView->isVisibleTo(m_content)) {
        const int rowTop = m_loadedView->mapTo(m_content, QPoint(0, 0)).y();
        const int scrolled = m_scroll->verticalScrollBar()->value();
        // The size hint includes the top margin set by an earlier call. It is taken off so that
        // the offset does not feed back into its own calculation.
        const int panel = m_photoPanel->sizeHint().height() - margins.top();
        const int room = std::max(0, m_form->sizeHint().height() - panel);
        // With the row starting at 60, scrolled to 300, a form of 900 and a panel of 600, the room
        // is 300 and the offset is 300 - 60 + 8 = 248. Scrolling further stops at 300, where the
        // bottoms of panel and form meet.
        offset = std::clamp(scrolled - rowTop + kMargin / 2, 0, room);
    }
    // Writing the margins invalidates the layout, so this is left out when nothing has changed, as
    // on many scroll events.
    if (margins.top() != offset) {
        margins.setTop(offset);
        column->setContentsMargins(margins);
    }
}

// Takes the height left between the top of the row and the bottom of the window. A window of 900
// with the row at 200 gives 900 - 200 - 16 = 684, so a frame of 652. A hidden view is skipped
// because its position means nothing yet.
void DemoReceiptStep::measure()
{
    if (effectiveLayout() != review::ReceiptLayoutMode::sideBySide || !m_loadedView->isVisible())
        return;
    QWidget *screen = window();
    const int top = m_loadedView->mapTo(screen, QPoint(0, 0)).y();
    const double value =
        std::clamp(static_cast<double>(screen->height() - top - kMargin), kMinMeasured, kMaxMeasured);
    // Changes of one pixel or less are ignored so that rounding does not set off another layout
    // pass: with 640 stored, 641 is dropped and 642 is taken.
    if (!m_measuredHeight || std::abs(*m_measuredHeight - value) > 1) {
        m_measuredHeight = value;
        m_photoPanel->frame->setFixedHeight(photoFrameHeight());
    }
}

// Swaps the two views and fades the incoming one in; the outgoing one disappears at once.
// loadingChanged is emitted synchronously at the end, so connected code runs before this returns.
void DemoReceiptStep::setLoading(bool loading)
{
    // The flag alone is not enough: the matching view must also be the one showing. Returning here
    // emits no signal.
    if (m_loading == loading && (loading ? m_loadingView : m_loadedView)->isVisibleTo(m_content))
        return;
    m_loading = loading;
    QWidget *incoming = loading ? m_loadingView : m_loadedView;
    QWidget *outgoing = loading ? m_loadedView : m_loadingView;
    if (m_fade)
        m_fade->stop();
    // Stopping an unfinished fade does not emit finished, so its opacity effect may still sit on
    // the view that is now leaving. Removing it here keeps that view from coming back half
    // transparent.
    outgoing->setGraphicsEffect(nullptr);
    outgoing->hide();
    incoming->show();
    const int duration = shell::animationDuration(static_cast<int>(m_timings.crossFade.count()));
    if (duration > 0) {
        auto *effect = new QGraphicsOpacityEffect(incoming);
        effect->setOpacity(0);
        incoming->setGraphicsEffect(effect);
        auto *fade = new QPropertyAnimation(effect, "opacity", this);
        fade->setDuration(duration);
        fade->setStartValue(0.0);
        fade->setEndValue(1.0);
        QPointer<QWidget> target = incoming;
        // Once fully opaque, the effect is dropped; left in place, it would keep the view being
        // drawn through an off-screen pixmap.
        connect(fade, &QAbstractAnimation::finished, this, [target] {
            if (target)
                target->setGraphicsEffect(nullptr);
        });
        m_fade = fade;
        fade->start(QAbstractAnimation::DeleteWhenStopped);
    } else {
        incoming->setGraphicsEffect(nullptr);
    }
    // measure() and keepPhotoInView() do nothing useful while the loaded view is hidden, so the
    // geometry is caught up as soon as it appears.
    if (!loading)
        arrange();
    emit loadingChanged(loading);
}

// Draws a sample of the wanted type, loads its picture and text boxes, and hands them to
// applyDemoSample(). An empty pool returns before the loading view is touched.
QCoro::Task<void> DemoReceiptStep::pickNextDemoReceipt()
{
    shell::ScreenGuard guard(this);
    if (m_inputs.pool.isEmpty())
        co_return;
    setLoading(true);
    const DemoReceiptType wanted =
        m_inputs.nextType ? m_inputs.nextType() : DemoReceiptType::expense;
    QList<DemoReceipt> candidates;
    for (const DemoReceipt &r : m_inputs.pool)
        if (r.type == wanted)
            candidates.append(r);
    // If the pool holds no receipt of the wanted type, any receipt will do, so the step does not
    // end up without a sample.
    if (candidates.isEmpty())
        candidates = m_inputs.pool;
    // Both ends are inclusive, so three candidates draw 0, 1 or 2. The list cannot be empty here,
    // since the pool was checked and serves as the fallback.
    std::uniform_int_distribution<qsizetype> draw(0, candidates.size() - 1);
    const DemoReceipt sample = candidates.at(draw(m_random->engine));

    // The results live in shared storage because the lambdas that fill them are copied into the
    // tasks, while this coroutine reads them after the wait.
    auto ocr = std::make_shared<std::optional<DemoOcr>>();
    auto photo = std::make_shared<QByteArray>();
    const DemoAssetLoader assets = m_assets;
    const QString path = sample.imageAssetPath;
    std::vector<QCoro::Task<void>> work;
    work.push_back(runNow([ocr, assets, path] { *ocr = loadDemoOcr(path, assets); }));
    work.push_back(runNow([photo, assets, path] { *photo = assets(path); }));
    // Awaited together with the loads, this keeps the spinner up for a minimum time even when the
    // assets are ready at once, so it does not just flash.
    work.push_back(QCoro::sleepFor(m_timings.minimumLoad));
    auto all = shell::awaitAll(std::move(work));
    co_await std::move(all);
    if (!guard)
        co_return;
    applyDemoSample(sample, **ocr, *photo);
    // Needed although setting the amount already triggers an update: that one is skipped if the
    // user had typed a tax for the previous receipt, as m_taxEdited is cleared only afterwards.
    updateLiveTax();
    if (m_inputs.onPicked)
        m_inputs.onPicked(sample);
}

// Replaces the whole state of the step with a sample. The members are set before refreshPhoto()
// and refresh(), which read them, and the loaded view is revealed last, when everything in it is
// current.
void DemoReceiptStep::applyDemoSample(const DemoReceipt &sample, const DemoOcr &ocr,
                                      QByteArray photo)
{
    const DemoSampleView view = demoSampleView(sample, ocr);
    m_type = sample.type;
    m_currentSample = sample;
    m_currentOcr = ocr;
    m_sampleImage = std::move(photo);
    m_category.reset();
    // Must be emptied, because an own photo takes precedence over a sample wherever the chips, the
    // boxes and the picture are chosen.
    m_ownPhoto.reset();
    m_ownDateBoxes.clear();
    m_ownPriceBoxes.clear();
    m_form->merchantField()->setText(view.merchant);
    m_form->dateField()->setText(view.date);
    m_form->amountField()->setText(view.amount);
    m_form->itemsField()->clear();
    m_form->notesField()->clear();
    m_taxEdited = false;
    m_form->showErrors({});
    refreshPhoto();
    m_form->refresh();
    setLoading(false);
}

// Keeps the tax in step with the amount until the user edits the tax. From then on the typed value
// stands until a new receipt or a cleared form resets m_taxEdited.
void DemoReceiptStep::updateLiveTax()
{
    if (m_taxEdited)
        return;
    // textChanged is emitted inside setText(), so a plain flag around the call is enough to mark
    // the change as computed.
    m_settingTax = true;
    m_form->taxField()->setText(demoLiveTaxText(m_form->amountField()->text()));
    m_settingTax = false;
}

// The box texts are normalised the same way as the chips, so clicking a box on the photo fills in
// the same value its chip shows.
QList<intake::OcrCandidate> DemoReceiptStep::photoCandidates() const
{
    QList<intake::OcrCandidate> candidates;
    if (m_ownPhoto) {
        for (const intake::OcrTextBox &box : m_ownDateBoxes)
            candidates.append({box, intake::OcrCandidateKind::date, normaliseDemoDate(box.text)});
        for (const intake::OcrTextBox &box : m_ownPriceBoxes)
            candidates.append({box, intake::OcrCandidateKind::price, cleanedPrice(box.text)});
        return candidates;
    }
    if (m_currentSample && m_currentOcr)
        return demoSampleView(*m_currentSample, *m_currentOcr).candidates;
    return candidates;
}

void DemoReceiptStep::refreshPhoto()
{
    review::ReceiptPageViewer *viewer = m_photoPanel->viewer;
    // At most one of the two is set, since applyDemoSample() and useOwnPhoto() each reset the
    // other's bytes. With neither, the spinner is shown.
    const std::optional<QByteArray> &bytes = m_ownPhoto ? m_ownPhoto : m_sampleImage;
    if (!bytes) {
        m_photoPanel->stack->setCurrentIndex(0);
        return;
    }
    // Remains 1 by 1 if there is a picture but no recognition result, which avoids passing on an
    // empty page size.
    QSize page(1, 1);
    if (m_ownPhoto)
        page = QSize(m_ownPhotoWidth, m_ownPhotoHeight);
    else if (m_currentOcr)
        page = QSize(static_cast<int>(std::lround(m_currentOcr->imageWidth)),
                     static_cast<int>(std::lround(m_currentOcr->imageHeight)));
    viewer->setPage(*bytes, page, photoCandidates());
    viewer->setBoxesShown(!m_inputs.peeking);
    m_photoPanel->stack->setCurrentIndex(1);
}

void DemoReceiptStep::fillFromCandidate(const intake::OcrCandidate &candidate)
{
    switch (candidate.kind) {
    case intake::OcrCandidateKind::merchant:
        m_form->merchantField()->setText(candidate.text);
        break;
    case intake::OcrCandidateKind::date:
        m_form->dateField()->setText(candidate.text);
        break;
    case intake::OcrCandidateKind::price:
        // This also recalculates the tax through the amount field's textChanged, unless the user
        // has typed one.
        m_form->amountField()->setText(candidate.text);
        break;
    // Clicking an item box changes nothing in the form.
    case intake::OcrCandidateKind::item:
        break;
    }
}

DemoFormValues DemoReceiptStep::formValues() const
{
    return m_form->values(m_type, m_category);
}

// Records and announces the dialog but does not open it: callers have either opened it already or
// pass it to runDialog() right after.
void DemoReceiptStep::presentDialog(shell::AppDialog *dialog)
{
    m_dialog = dialog;
    emit dialogOpened(dialog);
}

void DemoReceiptStep::showMissingFieldsDialog(const QStringList &labels)
{
    shell::AppDialog *dialog = review::ReceiptForm::buildMissingFieldsDialog(this, labels);
    dialog->setObjectName(QStringLiteral("demoMissingFieldsDialog"));
    QWidget *target = nullptr;
    if (!labels.isEmpty()) {
        const QString &first = labels.first();
        using S = DemoPracticeFormView::Section;
        // Only the first missing field decides where to scroll: "Date" followed by "Items" goes to
        // the date. A label not matched here leads to the amount section.
        const S section = first == QLatin1String("Merchant") ? S::merchant
                          : first == QLatin1String("Date")   ? S::date
                          : first == QLatin1String("Items")  ? S::items
                          : first == QLatin1String("Category") ? S::category
                                                               : S::amount;
        target = m_form->section(section);
    }
    QPointer<QWidget> section = target;
    // finished is emitted whether the dialog was accepted or dismissed, so the scroll follows
    // either way. The section is held weakly in case the form goes while the dialog is open.
    connect(dialog, &QDialog::finished, this, [this, section] {
        if (section)
            scrollToSection(section);
    });
    connect(dialog, &QDialog::finished, dialog, &QObject::deleteLater);
    dialog->open();
    presentDialog(dialog);
}

void DemoReceiptStep::scrollToSection(QWidget *section)
{
    if (!section->isVisibleTo(m_content))
        return;
    // The messages just shown may not be laid out yet: measure the form as it now stands.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QScrollBar *bar = m_scroll->verticalScrollBar();
    const int top = section->mapTo(m_content, QPoint(0, 0)).y();
    // Leaves 8% of the visible height above the section: a top of 500 in a viewport of 600 scrolls
    // to 500 - 48 = 452, limited to what the scroll bar can reach.
    const int value = std::clamp(top - static_cast<int>(0.08 * m_scroll->viewport()->height()),
                                 bar->minimum(), bar->maximum());
    const int duration =
        shell::animationDuration(static_cast<int>(m_timings.scrollToSection.count()));
    if (duration <= 0) {
        bar->setValue(value);
        return;
    }
    // No start value is set, so the animation begins wherever the bar stands when it starts.
    auto *animation = new QPropertyAnimation(bar, "value", this);
    animation->setDuration(duration);
    QEasingCurve curve(QEasingCurve::BezierSpline);
    // The control points make the scroll start fast and slow down towards its target.
    curve.addCubicBezierSegment(QPointF(0.215, 0.61), QPointF(0.355, 1.0), QPointF(1, 1));
    animation->setEasingCurve(curve);
    animation->setEndValue(value);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

QCoro::Task<void> DemoReceiptStep::saveDemoReceipt()
{
    shell::ScreenGuard guard(this);
    // One snapshot serves the check, the progress dialog and the result, so changes made to the
    // form during the waits do not alter what is reported.
    const DemoFormValues values = formValues();
    const DemoFormErrors errors = checkDemoForm(values);
    // Called even when nothing is wrong, which clears the messages of an earlier attempt.
    m_form->showErrors(errors);
    if (errors.any()) {
        showMissingFieldsDialog(missingDemoFields(values));
        co_return;
    }
    // Passing the check does not itself produce a result; an empty one ends the save here with the
    // form left as it is.
    const std::optional<DemoReceiptResult> result = demoReceiptResult(values);
    if (!result)
        co_return;
    auto progress = simulateSaveProgress(DemoPracticeFormView::summaryOf(values));
    co_await std::move(progress);
    if (!guard)
        co_return;
    const workspace::ReceiptEntry entry = demoSavedEntry(*result, QDateTime::currentDateTime());
    auto *saved = new review::SavedDialog(this, entry, demoRegionConfig(), m_timings.savedDialog);
    presentDialog(saved);
    auto showing = shell::runDialog(saved);
    co_await std::move(showing);
    if (!guard)
        co_return;
    if (m_inputs.onSaved)
        m_inputs.onSaved(*result);
    // onSaved runs the owner's code, which may have moved on and removed this step, so the guard
    // is tested again before the form is touched.
    if (!guard)
        co_return;
    clearDemoForm();
    // Started as a separate task, so this save ends here without waiting for the next sample to
    // load.
    shell::launchDetached(pickNextDemoReceipt(), QStringLiteral("Onboarding demo: next receipt"));
}

// Only plays the steps of a save; nothing is written. It lasts four times m_timings.saveStep, so
// 500 ms per step would take two seconds.
QCoro::Task<void> DemoReceiptStep::simulateSaveProgress(review::PendingSave summary)
{
    shell::ScreenGuard guard(this);
    auto *dialog = new review::SaveProgressDialog(this, summary, nullptr);
    // The dialog can be gone before the steps are through. The weak handle lets the sequence and
    // its saveStepShown signals carry on without it.
    QPointer<review::SaveProgressDialog> handle = dialog;
    dialog->open();
    presentDialog(dialog);
    std::optional<shell::SaveStep> current;
    for (shell::SaveStep step : {shell::SaveStep::checkingDuplicates,
                                 shell::SaveStep::writingToSheet, shell::SaveStep::updatingLists,
                                 shell::SaveStep::movingFile}) {
        if (!guard)
            co_return;
        // An empty optional differs from any step, so the first one is announced as well.
        if (current != step) {
            current = step;
            if (handle)
                handle->showStep(step);
            emit saveStepShown(step);
        }
        co_await QCoro::sleepFor(m_timings.saveStep);
    }
    // This dialog by its own handle: whatever else opened over the step stays.
    if (handle) {
        handle->done(QDialog::Accepted);
        handle->deleteLater();
    }
}

void DemoReceiptStep::clearDemoForm()
{
    for (QLineEdit *field : {m_form->merchantField(), m_form->dateField(), m_form->itemsField(),
                             m_form->amountField(), m_form->taxField(), m_form->notesField()})
        field->clear();
    m_category.reset();
    m_currentSample.reset();
    m_currentOcr.reset();
    // Has to follow the clears: emptying the tax field emits textChanged outside updateLiveTax()
    // and so marks the tax as edited.
    m_taxEdited = false;
    m_form->showErrors({});
    m_form->refresh();
    // The photo stays until the next sample replaces it; its boxes belong to the old sample.
    if (!m_ownPhoto)
        m_photoPanel->viewer->setCandidates({});
}

// Takes the user's photo through capture, crop and reading, then fills the form from it. Until the
// crop is done nothing in the step has changed, so leaving earlier keeps the current receipt.
// onPicked is not called here, as it reports samples only.
QCoro::Task<void> DemoReceiptStep::useOwnPhoto(DemoPhotoSource source)
{
    shell::ScreenGuard guard(this);
    if (!m_photo.picker || !m_photo.crop) {
        logLine(QStringLiteral("no photo services; own photo ignored"));
        co_return;
    }
    std::shared_ptr<intake::CameraPicker> picker = m_photo.picker(source);
    if (!picker)
        co_return;
    auto capturing = picker->captureReceiptPhoto(this);
    std::optional<intake::PhotoFile> photo = co_await std::move(capturing);
    if (!photo || !guard)
        co_return;
    const std::optional<QByteArray> bytes = photo->readAndRelease();
    if (!bytes) {
        logLine(QStringLiteral("could not read the photo file ") + photo->path());
        shell::showSnackMessage(this, QStringLiteral("Couldn't read that photo."));
        co_return;
    }
    auto cropping = m_photo.crop(this, *bytes);
    const std::optional<QByteArray> cropped = co_await std::move(cropping);
    if (!cropped || !guard)
        co_return;

    // Shown only now, since capturing and cropping have their own screens and either may end
    // without a photo.
    setLoading(true);
    std::exception_ptr failure;
    OwnPhotoRead read;
    try {
        auto reading = readOwnPhoto(m_photo.ocr, *cropped, QPointer<QWidget>(this));
        read = co_await std::move(reading);
    } catch (...) {
        // Kept for later so that both outcomes pass the same guard test before anything on the
        // step is touched.
        failure = std::current_exception();
    }
    if (!guard)
        co_return;
    if (failure) {
        // The loading view would otherwise stay for good; the form keeps what it had.
        const QString message = QStringLiteral("Couldn't read that receipt: ") + shell::errorText(failure);
        logLine(message);
        setLoading(false);
        shell::showSnackMessage(this, message);
        co_return;
    }

    const intake::PageFieldExtraction &fields = read.extraction;
    // The first date and the first price found become the proposed values; the others remain
    // available as chips and boxes. If none was found, the field is left empty.
    const QString dateText =
        fields.dates.isEmpty() ? QString() : normaliseDemoDate(fields.dates.first().text);
    const QString amountText =
        fields.prices.isEmpty() ? QString() : cleanedPrice(fields.prices.first().text);
    // The sample's data goes completely, so that its chips and boxes cannot be mixed with those of
    // the own photo.
    m_currentSample.reset();
    m_currentOcr.reset();
    m_sampleImage.reset();
    m_ownPhoto = *cropped;
    // At least 1 in each direction, so that refreshPhoto() does not hand the viewer an empty page.
    m_ownPhotoWidth = std::max(1, read.size.width());
    m_ownPhotoHeight = std::max(1, read.size.height());
    m_ownDateBoxes = fields.dates;
    m_ownPriceBoxes = fields.prices;
    m_type = m_inputs.nextType ? m_inputs.nextType() : DemoReceiptType::expense;
    // The merchant is not taken from an own photo, so the field is emptied and the notice at the
    // end tells the user.
    m_form->merchantField()->clear();
    m_form->dateField()->setText(dateText);
    m_form->amountField()->setText(amountText);
    m_form->itemsField()->clear();
    m_form->notesField()->clear();
    m_category.reset();
    m_taxEdited = false;
    m_form->showErrors({});
    refreshPhoto();
    m_form->refresh();
    setLoading(false);
    updateLiveTax();

    // setLoading() emitted loadingChanged to outside code, so the guard is tested again before a
    // dialog is created on this step.
    if (!guard)
        co_return;
    auto *notice = new MerchantNotDetectedNotice(this, kMerchantNotDetectedTitle,
                                                 kMerchantNotDetectedMessage,
                                                 m_timings.noticeSeconds, m_timings.noticeTick);
    presentDialog(notice);
    auto showing = shell::runDialog(notice);
    co_await std::move(showing);
}

// Lets a file choice stand behind the same interface as the camera, so useOwnPhoto() treats both
// alike. The widget argument is not used.
QCoro::Task<std::optional<intake::PhotoFile>>
GalleryPhotoPicker::captureReceiptPhoto(QWidget *)
{
    auto picking = intake::pickReceiptPhotoFile();
    std::optional<intake::PhotoFile> picked = co_await std::move(picking);
    co_return picked;
}

// Bundles the picker, crop and recognition setup that useOwnPhoto() relies on. The crop function
// keeps its own copy of the navigation, so the bundle does not depend on the caller's arguments
// staying alive.
DemoOwnPhotoServices demoOwnPhotoServices(intake::CropNavigation navigation,
                                          intake::OcrEngineSetup ocr)
{
    DemoOwnPhotoServices services;
    services.picker = [](DemoPhotoSource source) -> std::shared_ptr<intake::CameraPicker> {
        if (source == DemoPhotoSource::camera)
            return std::make_shared<intake::QtCameraPicker>();
        return std::make_shared<GalleryPhotoPicker>();
    };
    services.crop = [navigation](QWidget *owner, QByteArray bytes) {
        return intake::cropWithAutoDetect(owner, std::move(bytes), navigation);
    };
    services.ocr = std::move(ocr);
    return services;
}

} // namespace onboarding

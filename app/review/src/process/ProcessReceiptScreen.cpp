/*
 * Runs the review of a queue of receipts: one is loaded, shown beside its form, then saved,
 * skipped or deleted before the next takes its place. goToQueueIndex wipes the per-receipt state
 * and starts the load, rebuildForm creates the form for the result, and advanceOrFinish moves on
 * or ends the session through finish. Widgets take their look from shared state: a method changes
 * m_state, m_body or a flag first and then calls refreshBar, refreshViewer or showBody.
 * m_state->isLoading blocks user actions during a load. m_closed marks the end of the review and
 * is set before m_close is called, so that suspended work stops and the close callback is not run
 * again.
 */
#include "review/process/ProcessReceiptScreen.h"

#include "review/form/ReceiptAssistantForm.h"
#include "review/form/ReceiptForm.h"

#include <shell/Async.h>
#include <shell/Errors.h>
#include <shell/TextForms.h>
#include <shell/screens/ErrorPanel.h>
#include <shell/theme/Icons.h>
#include <shell/widgets/BodySwitcher.h>
#include <shell/widgets/Dialogs.h>
#include <shell/widgets/ProgressSpinner.h>
#include <shell/widgets/SnackMessage.h>
#include <workspace/DriveGateway.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace review {

namespace {

// Finishes without suspending; the save host's callbacks return it when the screen no longer
// exists.
QCoro::Task<void> doNothing()
{
    co_return;
}

} // namespace

// ---- the screen ----

ProcessReceiptScreen::ProcessReceiptScreen(ProcessReceiptServices services,
                                           QList<workspace::DriveItem> queue,
                                           std::function<void()> close, QWidget *parent)
    : QWidget(parent), m_services(std::move(services)), m_queue(std::move(queue)),
      m_close(std::move(close)),
      m_state(new ReviewScreenState(ReviewScreenState::Kind::process, this)),
      m_highlighter(ItemHighlighter::Access{})
{
    setObjectName(QStringLiteral("processReceiptScreen"));
    setAutoFillBackground(true);
    QPointer<ProcessReceiptScreen> self(this);
    // The initializer list could give the highlighter just an empty Access; the real one is built
    // here, around a QPointer to the screen. Each callback that reaches the screen checks that
    // pointer, so a match that ends late finds empty lists instead of a destroyed object.
    m_highlighter = ItemHighlighter(ItemHighlighter::Access{
        [self] {
            return self ? self->m_state->pageOcrResults
                        : QList<std::optional<intake::OcrPageResult>>{};
        },
        [self] { return self ? self->m_highlights : QList<QList<intake::OcrCandidate>>{}; },
        [self](QList<QList<intake::OcrCandidate>> boxes) {
            if (!self)
                return;
            // New boxes are stored first and then painted, because refreshViewer reads
            // m_highlights.
            self->m_highlights = std::move(boxes);
            self->refreshViewer();
        },
        [self] { return !self.isNull() && !self->m_closed; },
        [log = m_services.intake.log](const QString &line) {
            if (log)
                log(line);
        }});

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // App bar: Home and the title (the queue selector), then the action row.
    m_bar = new QWidget(this);
    m_bar->setObjectName(QStringLiteral("processAppBar"));
    auto *barColumn = new QVBoxLayout(m_bar);
    barColumn->setContentsMargins(8, 4, 8, 0);
    barColumn->setSpacing(0);
    auto *titleRow = new QHBoxLayout;
    auto *home =
        reviewActionButton(QStringLiteral("⌂ Home"), QStringLiteral("Home"), "homeButton", m_bar);
    // The flag goes up before the callback, so a second click, or a finish() still waiting for its
    // count, does not close the screen again.
    connect(home, &QToolButton::clicked, this, [this] {
        if (!m_closed) {
            m_closed = true;
            m_close();
        }
    });
    titleRow->addWidget(home);
    m_selector = new QComboBox(m_bar);
    m_selector->setObjectName(QStringLiteral("queueSelector"));
    m_selector->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_selector->setMinimumContentsLength(8);
    m_selector->setStyleSheet(
        QStringLiteral("QComboBox { border-radius: 20px; padding: 4px 12px; font-size: 16px; }"));
    if (auto *view = qobject_cast<QAbstractItemView *>(m_selector->view()))
        view->setTextElideMode(Qt::ElideRight);
    titleRow->addSpacing(12);
    titleRow->addWidget(m_selector, 1);
    titleRow->addSpacing(12);
    m_title = new QLabel(QStringLiteral("Process receipt"), m_bar);
    m_title->setObjectName(QStringLiteral("queueTitle"));
    titleRow->addWidget(m_title, 1);
    // activated is emitted for the user's choices and not for setCurrentIndex, so refreshBar can
    // move the selection without starting a load. Picking the current receipt again does nothing.
    connect(m_selector, &QComboBox::activated, this, [this](int index) {
        if (index != m_queue.currentIndex() && !m_state->isLoading)
            shell::launchDetached(goToQueueIndex(index),
                                  QStringLiteral("Process receipt: selector"));
    });
    barColumn->addLayout(titleRow);

    auto *actionsRow = new QHBoxLayout;
    auto *actionsScroll = new QScrollArea(m_bar);
    actionsScroll->setObjectName(QStringLiteral("actionRow"));
    actionsScroll->setFixedHeight(48);
    actionsScroll->setFrameShape(QFrame::NoFrame);
    actionsScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    actionsScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    actionsScroll->setWidgetResizable(true);
    auto *actions = new QWidget;
    auto *actionLayout = new QHBoxLayout(actions);
    actionLayout->setContentsMargins(0, 0, 0, 0);
    m_layoutToggle = layoutToggleButton(ReceiptLayoutMode::sideBySide, actions);
    connect(m_layoutToggle, &QToolButton::clicked, this, [this] {
        setLayoutOverride(otherLayoutMode(layoutMode()));
    });
    m_peek = new HoldToPeekButton(actions);
    connect(m_peek, &HoldToPeekButton::peekChanged, this, [this](bool held) { setHideBoxes(held); });
    m_rescan = reviewActionButton(QStringLiteral("⟳ Rescan"), QStringLiteral("Rescan text"),
                                  "rescanButton", actions);
    connect(m_rescan, &QToolButton::clicked, this, [this] {
        shell::launchDetached(rescanText(), QStringLiteral("Process receipt: rescan"));
    });
    // Takes the rescan button's place while a rescan runs; refreshBar shows one or the other.
    m_rescanSpinner = new shell::ProgressSpinner(20, 2, actions);
    m_rescanSpinner->hide();
    m_skip = reviewActionButton(QStringLiteral("» Skip"), QStringLiteral("Skip this receipt"),
                                "skipButton", actions);
    connect(m_skip, &QToolButton::clicked, this, [this] { skipCurrent(); });
    m_highlight =
        reviewActionButton(QStringLiteral("# Items"), QString(), "highlightButton", actions);
    connect(m_highlight, &QToolButton::clicked, this,
            [this] { setShowItemHighlights(!m_showHighlights); });
    m_delete = reviewActionButton(QStringLiteral("✕ Delete"),
                                  QStringLiteral("Delete this receipt"), "deleteButton", actions);
    connect(m_delete, &QToolButton::clicked, this, [this] { deleteCurrent(); });
    for (QWidget *w : std::initializer_list<QWidget *>{m_layoutToggle, m_peek, m_rescan,
                                                       m_rescanSpinner, m_skip, m_highlight,
                                                       m_delete})
        actionLayout->addWidget(w);
    actionLayout->addStretch(1);
    // The scroll area takes ownership of the row here, which is why the row was created without a
    // parent.
    actionsScroll->setWidget(actions);
    actionsRow->addWidget(actionsScroll, 1);
    m_textSize = new TextSizeControl(m_state->textScale, m_bar);
    connect(m_textSize, &TextSizeControl::scaleChanged, this,
            [this](double scale) { setTextScale(scale); });
    actionsRow->addWidget(m_textSize);
    barColumn->addLayout(actionsRow);
    column->addWidget(m_bar);

    // The strip is optional twice over: the factory may be absent, or may return null.
    if (m_services.countersStrip) {
        m_strip = m_services.countersStrip(this);
        if (m_strip)
            column->addWidget(m_strip);
    }

    // The body's four states.
    m_bodySwitcher = new shell::BodySwitcher(this);
    column->addWidget(m_bodySwitcher, 1);

    m_loadingBody = new QWidget;
    m_loadingBody->setObjectName(QStringLiteral("loadingBody"));
    {
        auto *c = new QVBoxLayout(m_loadingBody);
        c->addStretch(1);
        c->addWidget(new shell::ProgressSpinner(36, 3, m_loadingBody), 0, Qt::AlignCenter);
        c->addSpacing(16);
        m_progress = new QLabel(m_loadingBody);
        m_progress->setObjectName(QStringLiteral("loadProgress"));
        m_progress->setAlignment(Qt::AlignCenter);
        c->addWidget(m_progress);
        c->addStretch(1);
    }
    m_bodySwitcher->addState(m_loadingBody);

    m_unreadable = new QLabel;
    m_unreadable->setObjectName(QStringLiteral("unreadableMessage"));
    m_unreadable->setAlignment(Qt::AlignCenter);
    m_unreadable->setWordWrap(true);
    m_bodySwitcher->addState(m_unreadable);

    m_errorBody = new QWidget;
    m_errorBody->setObjectName(QStringLiteral("caughtErrorBody"));
    {
        auto *c = new QVBoxLayout(m_errorBody);
        c->setContentsMargins(16, 16, 16, 16);
        c->addStretch(1);
        m_errorHolder = new QWidget(m_errorBody);
        m_errorHolder->setObjectName(QStringLiteral("loadErrorHolder"));
        // loadCurrentReceipt adds its error panel through the holder's layout(), so the holder
        // must have one before the first load.
        auto *holder = new QVBoxLayout(m_errorHolder);
        holder->setContentsMargins(0, 0, 0, 0);
        c->addWidget(m_errorHolder, 0, Qt::AlignCenter);
        m_retry = new QPushButton(QStringLiteral("Retry"), m_errorBody);
        c->addWidget(m_retry, 0, Qt::AlignCenter);
        c->addStretch(1);
        // Retry repeats the load for the same queue position without going through goToQueueIndex.
        connect(m_retry, &QPushButton::clicked, this, [this] {
            if (!m_state->isLoading)
                shell::launchDetached(loadCurrentReceipt(),
                                      QStringLiteral("Process receipt: retry"));
        });
    }
    m_bodySwitcher->addState(m_errorBody);

    m_contentBody = new QWidget;
    m_contentBody->setObjectName(QStringLiteral("contentBody"));
    // rebuildForm adds the split or the form through this layout.
    auto *content = new QVBoxLayout(m_contentBody);
    content->setContentsMargins(0, 0, 0, 0);
    // One viewer panel serves the whole queue. rebuildForm hands it to the split layout once and
    // afterwards swaps just the form beside it.
    m_panel = new ReceiptViewerPanel(m_state->viewTransform(), m_contentBody);
    m_panel->hide();
    connect(m_panel->viewer(), &ReceiptPageViewer::candidateClicked, this,
            &ProcessReceiptScreen::candidateClicked);
    connect(m_panel->zoomBar(), &ViewerZoomBar::rotateRequested, this,
            &ProcessReceiptScreen::rotateCurrentPage);
    connect(m_panel->pageSwitcher(), &PageSwitcher::pageRequested, this,
            &ProcessReceiptScreen::setCurrentPage);
    m_bodySwitcher->addState(m_contentBody);

    // Comes after the widgets are built, because showBody calls refreshBar, which touches the
    // whole action row and asks the viewer panel's state for its pages.
    showBody(Body::loading);
    setProgress(1, false);
    // The first file loads once the event loop runs, so the caller can place the screen first.
    QMetaObject::invokeMethod(this, [this] { start(); }, Qt::QueuedConnection);
}

ProcessReceiptScreen::~ProcessReceiptScreen()
{
    // A QPointer to the screen is cleared by the base class destructor, later than this body, so
    // callbacks that run during the next two calls still see a live pointer. The flag is what
    // stops them.
    m_closed = true;
    closeRescanDialog();
    m_state->dispose();
}

void ProcessReceiptScreen::start()
{
    // With nothing to review the session ends at once, with the same closing message as a
    // worked-off queue.
    if (m_queue.isEmpty()) {
        shell::launchDetached(finish(), QStringLiteral("Process receipt: finish"));
        return;
    }
    shell::launchDetached(goToQueueIndex(0), QStringLiteral("Process receipt: load"));
}

// With no current receipt this gives a default-constructed item. Callers for which that matters,
// such as deleteCurrent, ask m_queue.current() themselves.
workspace::DriveItem ProcessReceiptScreen::currentFile() const
{
    return m_queue.current().value_or(workspace::DriveItem{});
}

// The factory is asked on each call, so the services are not kept between receipts; without a
// factory the result is default-constructed.
intake::ReceiptDeleteServices ProcessReceiptScreen::deleteServices()
{
    return m_services.deleteServices ? m_services.deleteServices()
                                     : intake::ReceiptDeleteServices{};
}

// Page 2 reads "Loading Page 2" while decoding and "Reading Page 2" during OCR.
QString ProcessReceiptScreen::progressText() const
{
    return (m_progressIsOcr ? QStringLiteral("Reading Page %1") : QStringLiteral("Loading Page %1"))
        .arg(m_progressPage);
}

// Names a body together with its queue position, so loading receipt 0 and loading receipt 1 have
// different keys although they share one widget. Mind the prefixes: a thrown error is "caught-",
// while "error-" belongs to an unreadable file.
QString ProcessReceiptScreen::bodyKey() const
{
    const QString index = QString::number(m_queue.currentIndex());
    switch (m_body) {
    case Body::loading:
        return QStringLiteral("loading-") + index;
    case Body::error:
        return QStringLiteral("caught-") + index;
    case Body::unreadable:
        return QStringLiteral("error-") + index;
    case Body::ready:
        break;
    }
    return QStringLiteral("content-") + index;
}

bool ProcessReceiptScreen::isChangingOver() const
{
    return m_bodySwitcher->isAnimating();
}

// A layout the user has chosen wins over the one derived from the width, and goes on winning
// through resizes and later receipts.
ReceiptLayoutMode ProcessReceiptScreen::layoutMode() const
{
    return m_layoutOverride.value_or(chooseReceiptLayout(width()));
}

ReceiptPageViewer *ProcessReceiptScreen::viewer() const
{
    return m_panel->viewer();
}

void ProcessReceiptScreen::setProgress(int page, bool ocr)
{
    m_progressPage = page;
    m_progressIsOcr = ocr;
    m_progress->setText(progressText());
}

void ProcessReceiptScreen::showBody(Body body)
{
    // Set before the switch, because bodyKey() reads it.
    m_body = body;
    QWidget *state = m_loadingBody;
    switch (body) {
    case Body::loading:
        state = m_loadingBody;
        break;
    case Body::ready:
        state = m_contentBody;
        break;
    case Body::unreadable:
        state = m_unreadable;
        break;
    case Body::error:
        state = m_errorBody;
        break;
    }
    m_bodySwitcher->show(state, bodyKey(), m_slideDirection);
    refreshBar();
}

// Recomputes the whole bar from current state instead of tracking changes, so it may be called at
// any time once the widgets exist. Callers must update the state it reads beforehand.
void ProcessReceiptScreen::refreshBar()
{
    const bool loading = m_state->isLoading;
    const bool several = m_queue.size() > 1;
    const bool hasPages = !m_state->pages.isEmpty();
    // With one receipt or none there is nothing to select, so the plain title takes the selector's
    // place.
    m_selector->setVisible(several);
    m_title->setVisible(!several);
    {
        // Keeps clearing and refilling the box from sending index changes to listeners.
        const QSignalBlocker blocker(m_selector);
        // The list is refilled only when it differs from the queue. Counts are compared first; the
        // loop over ids runs when they match, and catches a queue of equal length with other files
        // in it.
        if (m_selector->count() != m_queue.size() ||
            [&] {
                for (int i = 0; i < m_selector->count(); ++i)
                    if (m_selector->itemData(i).toString() != m_queue.files().at(i).id)
                        return true;
                return false;
            }()) {
            m_selector->clear();
            for (const workspace::DriveItem &f : m_queue.files())
                m_selector->addItem(f.name, f.id);
        }
        // Runs even when the list was left alone, since the queue may have moved to another
        // receipt.
        m_selector->setCurrentIndex(m_queue.currentIndex());
    }
    m_selector->setEnabled(!loading);
    const ReceiptLayoutMode mode = layoutMode();
    setLayoutToggleMode(m_layoutToggle, mode);
    m_peek->setVisible(hasPages);
    m_rescan->setVisible(!m_rescanning);
    m_rescanSpinner->setVisible(m_rescanning);
    // Pages must be there, because rescanText reads the decoded images again and does not fetch
    // the file.
    m_rescan->setEnabled(!loading && !m_rescanning && hasPages);
    m_skip->setVisible(several);
    m_skip->setEnabled(!loading);
    m_highlight->setToolTip(m_showHighlights ? QStringLiteral("Hide item highlights (beta)")
                                             : QStringLiteral("Highlight items on receipt (beta)"));
    m_highlight->setAccessibleName(m_highlight->toolTip());
    m_highlight->setStyleSheet(m_showHighlights ? QStringLiteral("color: #9C27B0;") : QString());
    m_highlight->setText(m_showHighlights ? QStringLiteral("■ Items") : QStringLiteral("□ Items"));
    // A tag, outlined while off and filled in purple while on (the glyph label without the icons).
    const QString tag = m_showHighlights ? QStringLiteral("label") : QStringLiteral("label_outline");
    const QIcon tagIcon = shell::namedIcon(
        tag, m_showHighlights ? QColor(0x9C, 0x27, 0xB0) : palette().color(QPalette::ButtonText));
    // Without a named icon the button keeps the glyph text set above; with one, the text is hidden
    // but the tooltip and accessible name still tell the state.
    if (!tagIcon.isNull()) {
        m_highlight->setIcon(tagIcon);
        m_highlight->setIconSize(QSize(24, 24));
        m_highlight->setToolButtonStyle(Qt::ToolButtonIconOnly);
        m_highlight->setProperty("namedIcon", tag);
    }
    m_delete->setEnabled(!loading && m_queue.current().has_value());
    m_textSize->setVisible(textSizeControlShown(hasPages, width()));
    // The current receipt counts as remaining: 5 files at index 1 give 4, and the last file gives
    // 1.
    if (m_strip)
        m_strip->setRemaining(int(m_queue.size()) - m_queue.currentIndex());
}

void ProcessReceiptScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The split does not exist until the first receipt with pages has been built, while the panel
    // is there from the constructor on.
    if (m_split)
        m_split->setMode(layoutMode());
    m_panel->setMode(layoutMode());
    refreshBar();
}

void ProcessReceiptScreen::setLayoutOverride(ReceiptLayoutMode mode)
{
    // Stored first, because refreshBar asks layoutMode() for the toggle's look.
    m_layoutOverride = mode;
    if (m_split)
        m_split->setMode(mode);
    m_panel->setMode(mode);
    refreshBar();
}

void ProcessReceiptScreen::setTextScale(double scale)
{
    // Kept in the state, not just in the control, so that rebuildForm can give the next receipt's
    // form the same size.
    m_state->textScale = scale;
    m_textSize->setScale(scale);
    applyTextScale();
}

void ProcessReceiptScreen::applyTextScale()
{
    applyFormTextScale(m_form, font(), m_state->textScale);
}

void ProcessReceiptScreen::setShowItemHighlights(bool on)
{
    // Turning this on paints boxes the highlighter has already found; it does not start a search.
    // Turning it off leaves them in m_highlights for the next time.
    m_showHighlights = on;
    refreshViewer();
    refreshBar();
}

void ProcessReceiptScreen::setHideBoxes(bool hide)
{
    // Remembered as well as applied, because showPage sets the visibility anew for the page it
    // shows.
    m_hideBoxes = hide;
    viewer()->setBoxesShown(!hide);
}

void ProcessReceiptScreen::setCurrentPage(int page)
{
    showPage(page);
}

void ProcessReceiptScreen::rotateCurrentPage(int quarterTurns)
{
    const int page = m_state->currentPage;
    // m_turns is empty while a receipt loads, so a rotate request then has no page to act on.
    if (page < 0 || page >= m_turns.size())
        return;
    // C++ keeps the sign in a remainder, so 4 is added before the second one: a left turn from 0
    // gives (-1 + 4) % 4 = 3, and a right turn from 3 gives 0.
    m_turns[page] = ((m_turns[page] + quarterTurns) % 4 + 4) % 4;
    viewer()->setQuarterTurns(m_turns[page]);
}

void ProcessReceiptScreen::candidateClicked(const intake::OcrCandidate &candidate)
{
    if (m_closed)
        return;
    if (ReceiptFormControllers *controllers = m_state->controllers())
        fillFieldFromCandidate(*controllers, candidate);
}

// Joins the OCR candidates of the current page with its item highlights, if those are switched on.
// Either list may be shorter than the page list, when OCR did not run or no match has been made
// yet, so each is checked against its own size.
QList<intake::OcrCandidate> ProcessReceiptScreen::viewerCandidates() const
{
    const int page = m_state->currentPage;
    QList<intake::OcrCandidate> list;
    if (page >= 0 && page < m_state->pageCandidates.size())
        list = m_state->pageCandidates.at(page);
    if (m_showHighlights && page >= 0 && page < m_highlights.size())
        list.append(m_highlights.at(page));
    return list;
}

// Changes the boxes and leaves the image and its rotation alone, unlike showPage.
void ProcessReceiptScreen::refreshViewer()
{
    viewer()->setCandidates(viewerCandidates());
}

QCoro::Task<void> ProcessReceiptScreen::goToQueueIndex(int index)
{
    if (index < 0 || index >= m_queue.size())
        co_return;
    // Must be worked out before goTo() changes the current index. Going from 3 to 1 gives -1. When
    // advance() has already moved the queue, both indexes are equal and the result is 1, forward.
    m_slideDirection = index < m_queue.currentIndex() ? -1 : 1;
    m_queue.goTo(index);
    // Set ahead of the clearing, so no user action can start on a half-emptied receipt;
    // loadCurrentReceipt lowers it again.
    m_state->isLoading = true;
    m_state->pages.clear();
    m_turns.clear();
    m_state->pageCandidates.clear();
    m_state->pageOcrResults.clear();
    m_highlights.clear();
    m_state->priceCandidates.clear();
    m_state->dateCandidates.clear();
    m_state->currentPage = 0;
    m_joinedText.clear();
    m_loadError.clear();
    // The zoom and pan of the last receipt would make no sense on the next one.
    if (m_state->viewTransform())
        m_state->viewTransform()->setValue(QTransform());
    // The old receipt's form goes before its controllers are cleared for the next file.
    if (m_split)
        m_split->setForm(nullptr);
    delete m_form;
    if (ReceiptFormControllers *controllers = m_state->controllers()) {
        // Clears what was entered for the old receipt before the new file's id is set.
        // currentFile() is already the new file here, because goTo() has run.
        controllers->clearAfterSave();
        controllers->setProcessedFileId(currentFile().id);
    }
    setProgress(1, false);
    showBody(Body::loading);
    co_await loadCurrentReceipt();
}

void ProcessReceiptScreen::rebuildForm()
{
    // The split lets go of the form before it is deleted, so it is not left holding a dead widget.
    if (m_split)
        m_split->setForm(nullptr);
    delete m_form;
    QPointer<ProcessReceiptScreen> self(this);
    ReceiptFormInputs inputs;
    inputs.controllers = m_state->controllers();
    if (m_region)
        inputs.region.emplace(*m_region);
    inputs.categories = m_lists.categories();
    inputs.merchants = m_lists.merchants();
    inputs.units = m_lists.units();
    inputs.candidateAmounts = m_state->priceCandidates;
    inputs.candidateDates = m_state->dateCandidates;
    inputs.receiptText = m_joinedText;
    // Each change of the form's items starts a new match, so the boxes follow what the user types.
    inputs.hooks.itemsChanged = [self](const QStringList &items) {
        if (self && !self->m_closed)
            self->m_highlighter.matchExistingItems(items);
    };
    ReceiptAssistantForm *assistant =
        m_services.makeAssistant ? m_services.makeAssistant() : nullptr;
    if (assistant) {
        // The assistant gets the hooks set above and returns the set the form will use. This has
        // to happen before the form is built, because inputs is moved into it.
        inputs.hooks = assistant->hooks(inputs.hooks);
        // The AI's suggestions are looked for on the receipt and boxed where found.
        assistant->suggestedItems = [self](const QList<intake::ItemSuggestion> &suggestions) {
            if (!self || self->m_closed)
                return;
            self->m_highlighter.matchItems(suggestions);
        };
    }
    m_form = new ReceiptForm(std::move(inputs), m_contentBody);
    if (assistant) {
        // Attaching waits until now because it needs the model, which comes with the form.
        assistant->attach(m_form->model(), this);
        m_form->addItemsAccessory(assistant->makeItemsBar());
        m_form->addExpenseItemsAccessory(assistant->makeExpenseItemsBar());
    }
    m_form->setObjectName(QStringLiteral("receiptForm_") + currentFile().id);
    if (m_services.save) {
        // A function instead of a finished host, so that saveHost() can read the receipt text and
        // the suggestions as they are when the flow asks. A screen that is gone gives an empty
        // host.
        const std::function<SaveHost()> host = [self] { return self ? self->saveHost() : SaveHost{}; };
        m_form->setSaveFlow(receiptSaveFlow(m_services.save, host));
    }
    // A new form knows nothing of the chosen text size, so it is applied to each one.
    applyTextScale();
    if (!m_state->pages.isEmpty()) {
        // The first receipt with pages creates the split around the shared panel; later ones reuse
        // it and swap the form.
        if (!m_split) {
            m_split = new ReceiptSplitLayout(layoutMode(), m_panel, m_form, m_contentBody);
            m_contentBody->layout()->addWidget(m_split);
        } else {
            m_split->setForm(m_form);
            m_split->setMode(layoutMode());
        }
        m_panel->setMode(layoutMode());
        m_split->show();
    } else {
        if (m_split)
            m_split->hide();
        m_form->setContentsMargins(16, 16, 16, 16);
        m_contentBody->layout()->addWidget(m_form);
    }
    // Comes last, since it fills the viewer with the first page and the candidates of the new
    // read.
    showPage(0);
}

// Shows one page with its remembered rotation, boxes and box visibility. Page numbers count from
// 0: with 3 pages, 0 to 2 are accepted, and another number leaves the current page as it is.
void ProcessReceiptScreen::showPage(int page)
{
    const qsizetype count = m_state->pages.size();
    if (count == 0 || page < 0 || page >= count)
        return;
    m_state->currentPage = page;
    const intake::ReceiptPageImage &image = m_state->pages.at(page);
    ReceiptPageViewer *v = viewer();
    v->setQuarterTurns(page < m_turns.size() ? m_turns.at(page) : 0);
    v->setPage(image.displayImageBytes, QSize(image.width, image.height), viewerCandidates());
    v->setBoxesShown(!m_hideBoxes);
    m_panel->pageSwitcher()->setPage(page, int(count));
}

void ProcessReceiptScreen::skipCurrent()
{
    if (m_state->isLoading || m_closed)
        return;
    m_services.intake.append(QStringLiteral("Skip: file=") + currentFile().id);
    if (m_services.bumpSkipped)
        m_services.bumpSkipped();
    // The flag tells the queue that this receipt was passed over; afterSave sends false.
    shell::launchDetached(advanceOrFinish(true), QStringLiteral("Process receipt: skip"));
}

void ProcessReceiptScreen::deleteCurrent()
{
    // The same conditions are partly tested again after the question in confirmAndDelete, since
    // things can change while it is open.
    if (m_state->isLoading || !m_queue.current() || m_closed)
        return;
    shell::launchDetached(confirmAndDelete(), QStringLiteral("Process receipt: delete"));
}

SaveHost ProcessReceiptScreen::saveHost()
{
    // Everything is taken now: the host's calls outlive the screen when it closes mid-save.
    QPointer<ProcessReceiptScreen> self(this);
    const intake::ReceiptDeleteServices files = deleteServices();
    const workspace::DriveItem file = currentFile();
    const bool isPdf = currentFileIsPdf();
    const FilePlacementOptions placement = m_services.placement;
    const intake::PreScanServices log = m_services.intake;
    SaveHost host;
    // Captures copies and not the screen, so placing the file can go on after the screen has
    // closed.
    host.placeFile = [files, file, isPdf, placement,
                      log](workspace::ReceiptEntry entry) -> QCoro::Task<FilePlacementResult> {
        // Counted here and not in retryPlacement, so a save whose placement is retried counts
        // once.
        if (files.bumpSaved)
            files.bumpSaved();
        log.append(QStringLiteral("Save: file=%1 merchant=\"%2\" amount=%3")
                       .arg(file.id, entry.merchant, shell::textforms::realText(entry.amount)));
        return placeReceiptFile(files, std::move(entry), file.id, isPdf, placement);
    };
    host.retryPlacement = [files, isPdf, placement](workspace::ReceiptEntry entry,
                                                    QString fileId) {
        return placeReceiptFile(files, std::move(entry), std::move(fileId), isPdf, placement);
    };
    host.flagFile = [files](QString fileId, QString name) {
        return flagSavedInboxFile(files, std::move(fileId), std::move(name));
    };
    // Moving on needs the screen, so this callback holds the QPointer and does nothing once it is
    // gone.
    host.afterSave = [self]() -> QCoro::Task<void> {
        if (self)
            return self->advanceOrFinish(false);
        return doNothing();
    };
    host.deleteReceipt = [self](std::optional<workspace::ReceiptEntry> record) -> QCoro::Task<void> {
        if (self)
            return intake::deleteReceipt(*self, std::move(record));
        return doNothing();
    };
    // The name is that of the file being saved, even if the queue has moved on by the time it is
    // asked for.
    host.currentFileName = [file] { return file.name; };
    host.receiptText = m_joinedText;
    // What the assistant's AI offered on this receipt, so the learning can tell a turned-down
    // label from one never offered.
    if (m_form)
        if (const ReceiptAssistantForm *assistant = ReceiptAssistantForm::of(m_form->model());
            assistant && !assistant->suggestedLabels().isEmpty())
            host.suggestedLabels = assistant->suggestedLabels();
    return host;
}

QCoro::Task<void> ProcessReceiptScreen::confirmAndDelete()
{
    QPointer<ProcessReceiptScreen> self(this);
    // Picks the wording for what follows: at index 2 of 3 files, 2 + 1 >= 3 and the text announces
    // Home; at index 1 it announces the next receipt.
    const bool last = m_queue.currentIndex() + 1 >= m_queue.size();
    shell::ConfirmOptions options;
    options.title = QStringLiteral("Delete this receipt?");
    options.text = QStringLiteral("The file will be moved to Rubbish and %1. This can't be undone "
                                  "from here.")
                       .arg(last ? QStringLiteral("you'll go back to Home")
                                 : QStringLiteral("you'll move to the next receipt"));
    options.cancelLabel = QStringLiteral("Cancel");
    options.confirmLabel = QStringLiteral("Delete");
    options.destructive = true;
    const bool confirmed = co_await shell::showConfirmDialog(this, options);
    // The answer may come after the screen was closed or a load began; deleting then could hit
    // another receipt than the one asked about.
    if (self && confirmed && !m_closed && !m_state->isLoading)
        co_await intake::deleteReceipt(*this, std::nullopt);
    // Counts finished requests, not deletions: a cancelled question raises it too.
    if (self)
        ++m_deletesFinished;
}

// ---- moving on ----

QCoro::Task<void> ProcessReceiptScreen::advanceOrFinish(bool skipCurrent)
{
    // On success the queue already stands on the next receipt, so goToQueueIndex gets the current
    // index and loads it. On failure nothing is left to show.
    if (m_queue.advance(skipCurrent)) {
        co_await goToQueueIndex(m_queue.currentIndex());
        co_return;
    }
    co_await finish();
}

// Gives 0 when there is no workspace or no inbox folder in it, and no value when the lookup or the
// count throws, so finish() can tell an empty inbox from an unknown one.
QCoro::Task<std::optional<int>> ProcessReceiptScreen::countInboxFiles()
{
    // A copy: the screen may go while the count runs.
    const intake::PreScanServices services = m_services.intake;
    std::optional<int> count;
    try {
        const std::optional<workspace::AppWorkspace> ws = co_await services.workspace();
        const QString inbox = ws ? ws->subfolderIds.value(intake::kInboxFolderName) : QString();
        if (inbox.isEmpty()) {
            count = 0;
        } else {
            // The local pointer keeps the gateway alive until the count returns.
            std::shared_ptr<workspace::DriveGateway> drive = services.drive();
            count = co_await drive->countFilesInFolder(inbox);
        }
    } catch (...) {
        services.append(QStringLiteral("Input Receipts: counting the inbox failed — ") +
                        shell::errorText(std::current_exception()));
        count.reset();
    }
    co_return count;
}

QCoro::Task<void> ProcessReceiptScreen::finish()
{
    QPointer<ProcessReceiptScreen> self(this);
    const std::optional<int> count = co_await countInboxFiles();
    // Home may have been pressed during the count; the screen has then been closed already, and
    // the message is dropped as well.
    if (!self || m_closed)
        co_return;
    // An embedded screen puts the message on its window, since the screen itself is about to
    // close; without a parent it is its own window.
    QWidget *context = parentWidget() ? window() : this;
    shell::showSnackMessage(context, queueFinishedMessage(count));
    m_closed = true;
    m_close();
}

} // namespace review

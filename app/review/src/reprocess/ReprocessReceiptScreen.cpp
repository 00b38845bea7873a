/*
 * Runs the screen on which a saved receipt is edited again, rescanned or deleted, with its pages
 * shown along with its form. The constructor builds the widgets and starts open(), which prefills
 * the fields, starts loading the file and builds the form once any linked expenses are known.
 * Loading the file ends in a text-recognition run whose candidates are drawn on the pages.
 * Coroutines here can outlast the screen, so they hold it by QPointer and test that and m_closed
 * after awaiting, before going on to touch widgets. Saving and deleting share one OldRowRemoval,
 * so neither repeats a row removal the other has completed.
 */
#include "review/reprocess/ReprocessReceiptScreen.h"

#include "review/form/ReceiptAssistantForm.h"
#include "review/form/ReceiptForm.h"
#include "review/form/ReceiptFormControllers.h"
#include "review/form/ReceiptFormRules.h"

#include <intake/ocr/OcrCacheProviders.h>
#include <intake/photos/ReceiptPageImages.h>
#include <shell/Async.h>
#include <shell/ErrorCapture.h>
#include <shell/Errors.h>
#include <shell/screens/ErrorPanel.h>
#include <shell/widgets/Dialogs.h>
#include <shell/widgets/ProgressSpinner.h>
#include <shell/widgets/SnackMessage.h>
#include <state/Container.h>
#include <workspace/cashbook/CashbookProviders.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace review {

namespace {

// An already finished task, for a callback that has to return one but has nothing to wait for.
QCoro::Task<void> nothing()
{
    co_return;
}

QLabel *centredLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

} // namespace

// Gathers the services into a value with no pointer to the screen, so that coroutines and
// callbacks can keep a copy after the screen is gone. The drive gateway is obtained anew on each
// call and is null when no factory was supplied.
ReprocessServices ReprocessScreenServices::operations() const
{
    ReprocessServices ops;
    ops.drive = process.intake.drive ? process.intake.drive() : nullptr;
    ops.cashbook = cashbook;
    ops.workspace = process.intake.workspace;
    ops.regionConfig = process.intake.regionConfig;
    ops.log = process.intake.log;
    return ops;
}

ReprocessScreenServices reprocessScreenServicesOf(state::ProviderContainer &container)
{
    ReprocessScreenServices services;
    services.process = processReceiptServicesOf(container);
    services.cashbook = container.read(workspace::cashbookServiceProvider);
    return services;
}

// Title and text are built from the same list, so the question asked and the entries named agree.
shell::ConfirmOptions deleteReceiptConfirmOptions(const QList<workspace::ReceiptEntry> &linked,
                                                  const std::optional<shell::RegionConfig> &region)
{
    shell::ConfirmOptions confirm;
    confirm.title = deleteConfirmTitle(linked.size());
    confirm.text = deleteConfirmText(linked, region);
    confirm.confirmLabel = QStringLiteral("Delete");
    confirm.destructive = true;
    return confirm;
}

// The page panel, layout toggle, peek, rescan and text-size widgets are made only for a receipt
// with a file, which is why other methods test those pointers before using them. The form isn't
// built here, as it needs data that open() has yet to fetch.
ReprocessReceiptScreen::ReprocessReceiptScreen(ReprocessScreenServices services,
                                               workspace::ReceiptEntry savedRecord,
                                               QString sourceTab, std::function<void(bool)> close,
                                               QWidget *parent)
    : QWidget(parent), m_services(std::move(services)), m_saved(std::move(savedRecord)),
      m_sourceTab(std::move(sourceTab)), m_close(std::move(close)),
      m_controllers(new ReceiptFormControllers(this)),
      m_removal(std::make_shared<OldRowRemoval>())
{
    setObjectName(QStringLiteral("reprocessReceiptScreen"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);

    auto *bar = new QWidget(this);
    auto *barRow = new QHBoxLayout(bar);
    auto *title = new QLabel(QStringLiteral("Reprocess Receipt"), bar);
    QFont font = title->font();
    font.setPointSizeF(font.pointSizeF() * 1.3);
    title->setFont(font);
    barRow->addWidget(title, 1);
    if (hasFile()) {
        // The mode given here is only a starting value; applyLayout() at the end of the
        // constructor sets the toggle to the real one.
        m_layoutToggle = layoutToggleButton(ReceiptLayoutMode::sideBySide, bar);
        connect(m_layoutToggle, &QToolButton::clicked, this,
                [this] { setLayoutOverride(otherLayoutMode(layoutMode())); });
        barRow->addWidget(m_layoutToggle);
        m_peek = new HoldToPeekButton(bar);
        connect(m_peek, &HoldToPeekButton::peekChanged, this,
                [this](bool held) { setHideBoxes(held); });
        barRow->addWidget(m_peek);
        m_rescan = reviewActionButton(QStringLiteral("⟳ Rescan"), QStringLiteral("Rescan text"),
                                      "rescanButton", bar);
        connect(m_rescan, &QToolButton::clicked, this, [this] {
            shell::launchDetached(rescan(), QStringLiteral("Reprocess: rescan"));
        });
        barRow->addWidget(m_rescan);
        // Takes the place of the Rescan button during a run; refreshActions() shows one or the
        // other.
        m_rescanSpinner = new shell::ProgressSpinner(20, 2, bar);
        m_rescanSpinner->hide();
        barRow->addWidget(m_rescanSpinner);
    }
    m_delete = reviewActionButton(QStringLiteral("✕ Delete"),
                                  QStringLiteral("Delete this receipt"), "deleteButton", bar);
    connect(m_delete, &QToolButton::clicked, this, [this] {
        shell::launchDetached(deleteReceipt(), QStringLiteral("Reprocess: delete"));
    });
    barRow->addWidget(m_delete);
    if (hasFile()) {
        m_textSize = new TextSizeControl(m_textScale, bar);
        connect(m_textSize, &TextSizeControl::scaleChanged, this,
                [this](double scale) { setTextScale(scale); });
        barRow->addWidget(m_textSize);
    }
    column->addWidget(bar);

    // A stacked widget shows the first page added to it, so the spinner is visible until
    // buildForm() or showLinkedError() switches away.
    m_body = new QStackedWidget(this);
    m_linkedSpinner = new QWidget(m_body);
    auto *spinRow = new QVBoxLayout(m_linkedSpinner);
    spinRow->addWidget(new shell::ProgressSpinner(24, 2, m_linkedSpinner), 0, Qt::AlignCenter);
    m_body->addWidget(m_linkedSpinner);

    m_linkedError = new QWidget(m_body);
    m_linkedError->setObjectName(QStringLiteral("linkedErrorPanel"));
    auto *errorColumn = new QVBoxLayout(m_linkedError);
    m_linkedErrorText = centredLabel(QString(), m_linkedError);
    errorColumn->addStretch(1);
    errorColumn->addWidget(m_linkedErrorText);
    auto *retry = new QPushButton(QStringLiteral("Retry"), m_linkedError);
    retry->setObjectName(QStringLiteral("linkedRetryButton"));
    // Goes back to the spinner before the lookup starts again, so the old error isn't on show
    // while it runs.
    connect(retry, &QPushButton::clicked, this, [this] {
        m_loadingLinked = true;
        m_body->setCurrentWidget(m_linkedSpinner);
        shell::launchDetached(loadLinkedExpenses(), QStringLiteral("Reprocess: linked lookup"));
    });
    errorColumn->addWidget(retry, 0, Qt::AlignCenter);
    errorColumn->addStretch(1);
    m_body->addWidget(m_linkedError);

    m_content = new QWidget(m_body);
    auto *contentColumn = new QVBoxLayout(m_content);
    contentColumn->setContentsMargins(0, 0, 0, 0);
    m_body->addWidget(m_content);
    column->addWidget(m_body, 1);

    if (hasFile()) {
        // The order of insertion matters: loading is index 0, the error holder 1, the message 2
        // and the pages 3. showPanel() picks loading and pages by number, so a widget added in
        // between would make it show the wrong one.
        m_panel = new QStackedWidget(m_content);
        auto *loading = new QWidget(m_panel);
        auto *loadingColumn = new QVBoxLayout(loading);
        loadingColumn->addStretch(1);
        loadingColumn->addWidget(new shell::ProgressSpinner(24, 2, loading), 0, Qt::AlignCenter);
        loadingColumn->addSpacing(16);
        m_loadingText = centredLabel(QString(), loading);
        loadingColumn->addWidget(m_loadingText);
        loadingColumn->addStretch(1);
        m_panel->addWidget(loading);
        m_errorHolder = new QWidget(m_panel);
        auto *errorHolderColumn = new QVBoxLayout(m_errorHolder);
        errorHolderColumn->setContentsMargins(16, 16, 16, 16);
        m_panel->addWidget(m_errorHolder);
        m_message = centredLabel(QString(), m_panel);
        m_panel->addWidget(m_message);
        auto *pagesBox = new QWidget(m_panel);
        m_pagesColumn = new QVBoxLayout(pagesBox);
        m_pagesColumn->setSpacing(0);
        m_switcher = new PageSwitcher(pagesBox);
        connect(m_switcher, &PageSwitcher::pageRequested, this,
                [this](int page) { setCurrentPage(page); });
        m_pagesColumn->addWidget(m_switcher);
        // No view transform: this screen's viewer keeps its own zoom, with no bar or turns.
        m_viewer = new ReceiptPageViewer(nullptr, pagesBox);
        m_pagesColumn->addWidget(m_viewer, 1);
        m_panel->addWidget(pagesBox);
        // A click on a recognised value copies it into the form's fields through the shared
        // controllers; after closing, clicks are ignored.
        connect(m_viewer, &ReceiptPageViewer::candidateClicked, this,
                [this](const intake::OcrCandidate &candidate) {
                    if (!m_closed)
                        fillFieldFromCandidate(*m_controllers, candidate);
                });
    }
    // Comes after all the widgets exist, since it sizes the panel and refreshes the buttons, and
    // before open(), so the first state shown is already laid out.
    applyLayout();
    shell::launchDetached(open(), QStringLiteral("Reprocess: open"));
}

// The flag is set before the controllers are disposed, so anything that checks it during teardown
// finds the screen closed and leaves the fields alone.
ReprocessReceiptScreen::~ReprocessReceiptScreen()
{
    m_closed = true;
    m_controllers->dispose();
}

// An id that is present but empty counts as no file, the same as a missing one.
bool ReprocessReceiptScreen::hasFile() const
{
    return m_saved.processedFileId && !m_saved.processedFileId->isEmpty();
}

// The linked rows are the ones the last successful lookup for the form stored; until then the list
// is empty. deleteReceipt() replaces them with a fresh list.
ReprocessRecord ReprocessReceiptScreen::record() const
{
    return {m_saved, m_sourceTab, m_linked};
}

// Gives text only for the loading and message states. Error and pages give an empty string, as
// does a receipt without a file, whose labels were never made.
QString ReprocessReceiptScreen::panelMessage() const
{
    switch (m_panelState) {
    case Panel::loading:
        return m_loadingText ? m_loadingText->text() : QString();
    case Panel::message:
        return m_message ? m_message->text() : QString();
    default:
        return {};
    }
}

// Sets the flag before calling out, so the result is reported at most once even if the callback
// leads back here.
void ReprocessReceiptScreen::closeWith(bool result)
{
    if (m_closed)
        return;
    m_closed = true;
    if (m_close)
        m_close(result);
}

// Missing regional settings or reference lists are logged and the screen opens without them. A
// failed lookup of linked expenses is different: it keeps the form from being built.
QCoro::Task<void> ReprocessReceiptScreen::open()
{
    QPointer<ReprocessReceiptScreen> self(this);
    const intake::PreScanServices intake = m_services.process.intake;
    std::optional<shell::RegionConfig> region;
    try {
        region = co_await intake.regionConfig();
    } catch (...) {
        intake.append(QStringLiteral("Reprocess: regional settings unavailable — ") +
                      shell::errorText(std::current_exception()));
    }
    if (!self || m_closed)
        co_return;
    m_region = region;
    if (m_services.process.referenceLists) {
        // Copied to a local so the callable stays alive while its task is suspended, even if the
        // screen and its services are destroyed meanwhile.
        std::function<QCoro::Task<shell::ReferenceLists>()> lists =
            m_services.process.referenceLists;
        try {
            m_lists = co_await lists();
        } catch (...) {
            intake.append(QStringLiteral("Reprocess: reference lists unavailable — ") +
                          shell::errorText(std::current_exception()));
        }
        if (!self || m_closed)
            co_return;
    }
    // Follows the region lookup because it uses the region, and precedes buildForm() so that the
    // form opens on filled controllers.
    prefillFromEntry(*m_controllers, m_saved, m_region);
    // Started on its own, so the form doesn't have to wait for a download and text recognition.
    shell::launchDetached(loadReceiptFile(), QStringLiteral("Reprocess: load"));
    // With no group id there is nothing to look up, so the form can be built straight away.
    if (!m_saved.linkedReceiptGroupId || m_saved.linkedReceiptGroupId->isEmpty()) {
        m_loadingLinked = false;
        buildForm();
    } else {
        co_await loadLinkedExpenses();
    }
}

// Builds the form only when the lookup succeeds, and shows the error page with Retry otherwise. It
// serves both the first opening and each press of Retry.
QCoro::Task<void> ReprocessReceiptScreen::loadLinkedExpenses()
{
    QPointer<ReprocessReceiptScreen> self(this);
    const ReprocessServices ops = m_services.operations();
    std::exception_ptr failure;
    QList<workspace::ReceiptEntry> linked;
    try {
        // Waited for, not read once: a lookup before they load would open the form without
        // the linked rows, and a save would then leave the old ones behind.
        const std::optional<workspace::AppWorkspace> ws = co_await ops.workspace();
        const std::optional<shell::RegionConfig> region = co_await ops.regionConfig();
        if (!ws || !region)
            throw shell::StateError(kWorkspaceNotResolved);
        linked = co_await ops.cashbook->findLinkedExpenses(
            m_saved.date, m_saved.rowId, m_saved.linkedReceiptGroupId.value_or(QString()),
            ws->referenceListsSpreadsheetId, ws->spreadsheetId, *region);
    } catch (...) {
        failure = std::current_exception();
    }
    // Tested before the failure is handled as well, because showing the error touches widgets.
    if (!self || m_closed)
        co_return;
    if (failure) {
        const QString error = shell::errorText(failure);
        ops.append(QStringLiteral("Reprocess: linked-expenses lookup failed — ") + error);
        m_loadingLinked = false;
        showLinkedError(error);
        co_return;
    }
    m_linked = linked;
    m_loadingLinked = false;
    buildForm();
}

// Replaces the whole body, so there is no form to save from until a retry succeeds. Delete stays
// in the bar, and does its own lookup.
void ReprocessReceiptScreen::showLinkedError(const QString &error)
{
    m_linkedErrorText->setText(
        QStringLiteral("Couldn't look up this receipt's linked expenses, so it can't be edited "
                       "safely yet: ") +
        error);
    m_body->setCurrentWidget(m_linkedError);
}

// Makes a new form around controllers that belong to the screen, so the field contents don't
// depend on the life of one form. Deductions and splits come from the saved record, and candidates
// are whatever recognition has produced by now, possibly none.
void ReprocessReceiptScreen::buildForm()
{
    // The split layout lets go of the old form before it is deleted, so it isn't left pointing at
    // a destroyed widget.
    if (m_split)
        m_split->setForm(nullptr);
    delete m_form;
    ReceiptFormInputs inputs;
    inputs.controllers = m_controllers;
    inputs.region = m_region;
    inputs.categories = m_lists.categories();
    inputs.merchants = m_lists.merchants();
    inputs.units = m_lists.units();
    inputs.candidateAmounts = m_priceCandidates;
    inputs.candidateDates = m_dateCandidates;
    inputs.initialDeductions = m_saved.deductions;
    inputs.initialSplits = m_saved.categorySplits;
    inputs.linkedExpenses = m_linked;
    inputs.existingRowId = m_saved.rowId;
    m_form = new ReceiptForm(std::move(inputs), m_content);
    m_form->setObjectName(QStringLiteral("reprocessForm"));
    applyFormTextScale(m_form, font(), m_textScale);
    if (m_services.process.save) {
        QPointer<ReprocessReceiptScreen> self(this);
        // Holds the screen weakly and gives an empty SaveHost once it is destroyed. Because it is
        // a function, the record is read when the host is asked for, not when the form is built.
        const std::function<SaveHost()> host = [self] {
            return self ? self->saveHost() : SaveHost{};
        };
        m_form->setSaveFlow(receiptSaveFlow(m_services.process.save, host));
    }
    if (hasFile()) {
        // The split layout needs a form to be created, so it is made on the first build and only
        // handed the new form on later ones.
        if (!m_split) {
            m_split = new ReceiptSplitLayout(layoutMode(), m_panel, m_form, m_content);
            m_content->layout()->addWidget(m_split);
        } else {
            m_split->setForm(m_form);
        }
        applyLayout();
    } else {
        m_form->setContentsMargins(16, 16, 16, 16);
        m_content->layout()->addWidget(m_form);
    }
    m_body->setCurrentWidget(m_content);
}

// Supplies what a save needs from this screen. The placement callbacks copy the services, the
// removal object and the record, so they can finish their work after the screen is gone.
SaveHost ReprocessReceiptScreen::saveHost()
{
    QPointer<ReprocessReceiptScreen> self(this);
    const ReprocessServices ops = m_services.operations();
    const std::shared_ptr<OldRowRemoval> removal = m_removal;
    const ReprocessRecord rec = record();
    SaveHost host;
    // Placing and retrying use the same removal object. If a first try deletes row 10 and then
    // fails on row 11, the retry passes over 10 and goes on with 11.
    host.placeFile = [ops, removal, rec](workspace::ReceiptEntry entry) {
        return refileReprocessedReceipt(ops, removal, rec, std::move(entry));
    };
    // The second argument goes unused because refiling reads the file's current name from the
    // drive itself.
    host.retryPlacement = [ops, removal, rec](workspace::ReceiptEntry entry, QString) {
        return refileReprocessedReceipt(ops, removal, rec, std::move(entry));
    };
    host.flagFile = [ops](QString fileId, QString name) {
        return flagNeedsReview(ops, std::move(fileId), std::move(name));
    };
    // A plain function that returns a finished task, not a coroutine, so its captured pointer is
    // used before it returns and needn't survive a suspension.
    host.afterSave = [self]() -> QCoro::Task<void> {
        if (self)
            self->closeWith(true);
        return nothing();
    };
    // An income's new expense row would match its own old one: the whole old group is out.
    host.excludedRowIds.insert(rec.saved.rowId);
    // For saved row 10 with linked rows 11 and 12, the set ends up holding all three ids.
    for (const workspace::ReceiptEntry &linked : rec.linked)
        host.excludedRowIds.insert(linked.rowId);
    return host;
}

// Downloads the file, turns it into page images and then recognises their text. A file that can't
// be decoded ends in the message panel, while other failures end in the error panel and a dialog
// offering a retry. m_loadsFinished rises once for each attempt that reaches its end with the
// screen still open.
QCoro::Task<void> ReprocessReceiptScreen::loadReceiptFile()
{
    QPointer<ReprocessReceiptScreen> self(this);
    if (!hasFile()) {
        m_loading = false;
        ++m_loadsFinished;
        refreshActions();
        co_return;
    }
    const QString fileId = *m_saved.processedFileId;
    const intake::PreScanServices intake = m_services.process.intake;
    m_loading = true;
    // Set before the panel is shown, so it reads "Loading Page 1" during the download too, before
    // any page has been rendered.
    m_progressPage = 1;
    delete m_errorPanel;
    showPanel(Panel::loading);
    refreshActions();
    // Carried out of the handler because C++ doesn't allow co_await inside a catch block, and the
    // retry dialog has to be awaited.
    std::exception_ptr failure;
    QString trace;
    try {
        std::shared_ptr<workspace::DriveGateway> drive = intake.drive();
        const QString name = co_await drive->getFileName(fileId);
        if (!self || m_closed)
            co_return;
        const QByteArray bytes = co_await drive->downloadFile(fileId);
        if (!self || m_closed)
            co_return;
        std::optional<intake::ReceiptPageImages> pages;
        // A decoding error is caught separately and becomes an empty set of pages, so it leads to
        // the plain message below and not to the retry dialog.
        try {
            if (name.toLower().endsWith(QStringLiteral(".pdf"))) {
                // Rendering may still report a page after the screen has gone, so the callback
                // checks before it touches anything.
                std::function<void(int)> onPage = [self](int page) {
                    if (self && !self->m_closed) {
                        self->m_progressPage = page;
                        self->showPanel(Panel::loading);
                    }
                };
                pages = co_await intake::renderPdfPagesForOcr(bytes, onPage);
            } else {
                pages = co_await intake::pageImagesFromImageBytesAsync(bytes);
            }
        } catch (...) {
            intake.append(QStringLiteral("Reprocess: decode threw ") +
                          shell::errorText(std::current_exception()));
            pages.reset();
        }
        if (!self || m_closed)
            co_return;
        m_pages = pages.value_or(intake::ReceiptPageImages());
        m_currentPage = 0;
        // Cleared before recognition starts. That lets refreshActions() enable the bar's actions,
        // and lets the failure code below tell a failed load from failed recognition.
        m_loading = false;
        m_progressPage.reset();
        ++m_loadsFinished;
        if (m_pages.isEmpty()) {
            m_message->setText(QStringLiteral("Couldn't read the receipt file."));
            showPanel(Panel::message);
        } else {
            // The pages are shown before their text is read, so they can be looked at during
            // recognition; runOcr() redraws the current page once candidates exist.
            showPanel(Panel::pages);
        }
        refreshActions();
        if (!m_pages.isEmpty()) {
            const std::function<void(int)> noProgress;
            co_await runOcr(noProgress);
        }
    } catch (...) {
        failure = std::current_exception();
        trace = shell::currentStackText();
    }
    if (!failure || !self || m_closed)
        co_return;
    intake.append(QStringLiteral("Reprocess: image load failed for file=") + fileId +
                  QStringLiteral(" — ") + shell::errorText(failure));
    // If m_loading is still set, the load itself failed and hasn't been counted. When recognition
    // fails the flag is already clear and the load was counted above, so it isn't counted twice.
    if (m_loading)
        ++m_loadsFinished;
    m_loading = false;
    m_progressPage.reset();
    // A recognition failure arrives here as well, so the error takes the place of pages that had
    // already been shown.
    m_errorPanel = new shell::ErrorPanel(QStringLiteral("Load receipt"), failure, trace, nullptr,
                                         m_errorHolder);
    m_errorHolder->layout()->addWidget(m_errorPanel);
    showPanel(Panel::error);
    refreshActions();
    const bool retry =
        co_await showStepErrorDialog(this, failure, QStringLiteral("Load receipt"), trace);
    // A retry begins again from the download, and this call waits for it to end.
    if (retry && self && !m_closed)
        co_await loadReceiptFile();
}

// Collects the settings one at a time, then hands the loaded pages to the rescan step. Exceptions
// are left to the callers: loadReceiptFile() shows an error panel, rescan() a short message.
QCoro::Task<void> ReprocessReceiptScreen::runOcr(std::function<void(int)> onPage)
{
    // Always read afresh: the cache holds what the first save read, which is what a rescan of
    // a saved receipt is meant to replace.
    QPointer<ReprocessReceiptScreen> self(this);
    const intake::PreScanServices intake = m_services.process.intake;
    const std::optional<workspace::AppWorkspace> ws = co_await intake.workspace();
    if (!self || m_closed)
        co_return;
    const std::optional<shell::RegionConfig> region = co_await intake.regionConfig();
    if (!self || m_closed || !ws || !region || !m_services.process.rescan)
        co_return;
    const QStringList merchants = co_await intake.knownMerchants();
    if (!self || m_closed)
        co_return;
    const intake::MerchantDetectionSettings settings = co_await intake.merchantSettings();
    if (!self || m_closed)
        co_return;
    intake::OcrDocumentRun run;
    run.screen = this;
    run.form = m_controllers->ocrFields();
    // Lets the run ask whether its result is still wanted; the answer turns false once the screen
    // is closed or destroyed.
    run.shouldContinue = [self] { return !self.isNull() && !self->m_closed; };
    run.merchantSettings = settings;
    run.knownMerchants = merchants;
    run.pages = m_pages;
    run.regionConfig = *region;
    run.onPage = std::move(onPage);
    // A local copy, so that the callable outlives any suspension of the task it starts, even if
    // the screen is destroyed.
    ReceiptRescanStep step = m_services.process.rescan;
    const intake::DocumentOcrResult result = co_await step(std::move(run));
    if (!self || m_closed)
        co_return;
    // The candidates are replaced as a set and the current page is then drawn again, so its boxes
    // come from this run and not the one before.
    m_pageCandidates = result.candidatesPerPage;
    m_priceCandidates = result.priceCandidates;
    m_dateCandidates = result.dateCandidates;
    setCurrentPage(m_currentPage);
}

// Refuses to start without pages, during a load or during another rescan. These are the conditions
// under which the button is disabled, checked again here for calls that come by another way.
QCoro::Task<void> ReprocessReceiptScreen::rescan()
{
    if (m_pages.isEmpty() || m_loading || m_rescanning || m_closed)
        co_return;
    QPointer<ReprocessReceiptScreen> self(this);
    m_rescanning = true;
    refreshActions();
    // The dialog is closed by its own handle when the run ends, whatever else is open.
    QPointer<shell::AppDialog> dialog = buildRescanDialog(this, int(m_pages.size()), std::nullopt);
    dialog->open();
    const int count = int(m_pages.size());
    // Captures the dialog and the page count rather than the screen, so progress can still be
    // reported safely after either widget has gone.
    std::function<void(int)> onPage = [dialog, count](int page) {
        if (dialog)
            setRescanDialogPage(dialog, count, page);
    };
    std::exception_ptr failure;
    try {
        co_await runOcr(onPage);
    } catch (...) {
        failure = std::current_exception();
    }
    // Done before the check on the screen, so the dialog is dismissed even when the screen was
    // closed during the run.
    if (dialog)
        dialog->done(0);
    if (!self || m_closed)
        co_return;
    // Reset on success and failure alike; otherwise the spinner would stay and no further rescan
    // could start.
    m_rescanning = false;
    refreshActions();
    if (failure) {
        const QString error = shell::errorText(failure);
        m_services.process.intake.append(QStringLiteral("Reprocess: rescan failed — ") + error);
        shell::showSnackMessage(this, kRescanFailedPrefix + error);
        co_return;
    }
    shell::showSnackMessage(this, QStringLiteral("Rescan complete."));
}

// Looks up the linked rows, asks for confirmation, deletes, reports the outcome and closes the
// screen. A failure or a refusal leaves the screen open. m_deletesFinished rises on each of those
// endings, unless the screen was closed meanwhile.
QCoro::Task<void> ReprocessReceiptScreen::deleteReceipt()
{
    if (m_deleting || m_closed)
        co_return;
    QPointer<ReprocessReceiptScreen> self(this);
    const ReprocessServices ops = m_services.operations();
    // The linked rows are looked up afresh, after the settings have loaded; a failure says so
    // rather than deleting the main row alone.
    QList<workspace::ReceiptEntry> linked;
    std::optional<shell::RegionConfig> region;
    std::exception_ptr failure;
    try {
        const std::optional<workspace::AppWorkspace> ws = co_await ops.workspace();
        region = co_await ops.regionConfig();
        if (!ws || !region)
            throw shell::StateError(kWorkspaceNotResolved);
        // A receipt without a group id has no linked rows to find, so the list stays empty and the
        // dialog uses its shorter text.
        if (m_saved.linkedReceiptGroupId && !m_saved.linkedReceiptGroupId->isEmpty())
            linked = co_await ops.cashbook->findLinkedExpenses(
                m_saved.date, m_saved.rowId, *m_saved.linkedReceiptGroupId,
                ws->referenceListsSpreadsheetId, ws->spreadsheetId, *region);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || m_closed)
        co_return;
    if (failure) {
        const QString error = shell::errorText(failure);
        ops.append(QStringLiteral("Reprocess: delete failed for row=") + m_saved.rowId +
                   QStringLiteral(" — ") + error);
        ++m_deletesFinished;
        co_await shell::showMessageDialog(this, QStringLiteral("Delete failed"),
                                          QStringLiteral("Delete failed: ") + error);
        co_return;
    }
    const bool yes =
        co_await shell::showConfirmDialog(this, deleteReceiptConfirmOptions(linked, region));
    if (!self || m_closed)
        co_return;
    if (!yes) {
        ++m_deletesFinished;
        co_return;
    }
    m_deleting = true;
    refreshActions();
    // record() brings the rows found when the form was opened, or none if that lookup failed. The
    // fresh list replaces them, so the rows named in the confirmation are the ones deleted.
    ReprocessRecord rec = record();
    rec.linked = linked;
    DeleteOutcome outcome;
    try {
        outcome = co_await deleteSavedReceipt(ops, m_removal, rec);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        const QString error = shell::errorText(failure);
        ops.append(QStringLiteral("Reprocess: delete failed for row=") + m_saved.rowId +
                   QStringLiteral(" — ") + error);
        if (!self || m_closed)
            co_return;
        // Makes the button usable for another attempt, in which m_removal passes over the rows
        // this one managed to delete.
        m_deleting = false;
        refreshActions();
        ++m_deletesFinished;
        co_await shell::showMessageDialog(this, QStringLiteral("Delete failed"),
                                          QStringLiteral("Delete failed: ") + error);
        co_return;
    }
    if (!self || m_closed)
        co_return;
    co_await shell::showMessageDialog(this, QStringLiteral("Receipt deleted"),
                                      receiptDeletedText(outcome));
    // Only destruction matters at this point, because closeWith() does its own check for a screen
    // that is already closed.
    if (!self)
        co_return;
    ++m_deletesFinished;
    closeWith(true);
}

// Clamps the request to the loaded pages: with three pages, 5 becomes 2 and -1 becomes 0. With no
// pages it does nothing, so callers needn't check first.
void ReprocessReceiptScreen::setCurrentPage(int page)
{
    if (m_pages.isEmpty() || !m_viewer)
        return;
    m_currentPage = std::clamp(page, 0, int(m_pages.size()) - 1);
    const intake::ReceiptPageImage &image = m_pages.at(m_currentPage);
    // Recognition may not have run yet or may have covered fewer pages, so a page beyond the list
    // is shown without candidates.
    const QList<intake::OcrCandidate> candidates = m_currentPage < m_pageCandidates.size()
                                                       ? m_pageCandidates.at(m_currentPage)
                                                       : QList<intake::OcrCandidate>();
    m_viewer->setPage(image.displayImageBytes, QSize(image.width, image.height), candidates);
    // Applied again after each page change, so boxes hidden by the peek button stay hidden on the
    // new page.
    m_viewer->setBoxesShown(!m_hideBoxes);
    m_switcher->setPage(m_currentPage, int(m_pages.size()));
    m_switcher->setVisible(m_pages.size() > 1);
}

// Records the state even when there is no panel. It is stored before sizePanel() runs, because
// that method reads it to choose the height.
void ReprocessReceiptScreen::showPanel(Panel panel)
{
    m_panelState = panel;
    if (!m_panel)
        return;
    sizePanel();
    switch (panel) {
    case Panel::loading:
        m_loadingText->setText(m_progressPage
                                   ? QStringLiteral("Loading Page ") + QString::number(*m_progressPage)
                                   : QString());
        m_panel->setCurrentIndex(0);
        break;
    case Panel::error:
        m_panel->setCurrentWidget(m_errorHolder);
        break;
    case Panel::message:
        m_panel->setCurrentWidget(m_message);
        break;
    case Panel::pages:
        m_panel->setCurrentIndex(3);
        // Loads the current page into the viewer, which the stack alone wouldn't do.
        setCurrentPage(m_currentPage);
        break;
    }
}

// Works out the bar from the current fields, so a caller changes the field first and then calls
// this. Hiding and disabling are separate: Rescan is hidden while it runs, but only disabled while
// loading or without pages.
void ReprocessReceiptScreen::refreshActions()
{
    const bool hasPages = !m_pages.isEmpty();
    if (m_layoutToggle)
        setLayoutToggleMode(m_layoutToggle, layoutMode());
    if (m_peek)
        m_peek->setVisible(hasPages);
    if (m_rescan) {
        m_rescan->setVisible(!m_rescanning);
        m_rescanSpinner->setVisible(m_rescanning);
        m_rescan->setEnabled(!m_loading && !m_rescanning && hasPages);
    }
    // Depends on the width as well as the pages, so it has to be worked out again after a resize;
    // applyLayout() sees to that.
    if (m_textSize)
        m_textSize->setVisible(textSizeControlShown(hasPages, width()));
    m_delete->setEnabled(!m_deleting);
}

QWidget *ReprocessReceiptScreen::pagePanel() const
{
    return m_panel;
}

// A mode picked with the toggle wins over the one chosen from the width, and goes on doing so
// through later resizes.
ReceiptLayoutMode ReprocessReceiptScreen::layoutMode() const
{
    return m_layoutOverride.value_or(chooseReceiptLayout(width()));
}

void ReprocessReceiptScreen::setLayoutOverride(ReceiptLayoutMode mode)
{
    m_layoutOverride = mode;
    applyLayout();
}

// Brings the split, viewer, panel and buttons to the same mode. It also runs before the split
// exists, from the constructor, hence the checks.
void ReprocessReceiptScreen::applyLayout()
{
    const ReceiptLayoutMode mode = layoutMode();
    if (m_split)
        m_split->setMode(mode);
    if (m_viewer) {
        m_viewer->setMode(mode);
        // Side by side, the viewer has stretch 1 and fills the column's height. In the other mode
        // stretch 0 stops it claiming spare height, and the bottom margin is dropped.
        const bool side = mode == ReceiptLayoutMode::sideBySide;
        if (side)
            m_pagesColumn->setContentsMargins(0, 16, 16, 16);
        else
            m_pagesColumn->setContentsMargins(16, 16, 16, 0);
        m_pagesColumn->setStretchFactor(m_viewer, side ? 1 : 0);
    }
    sizePanel();
    refreshActions();
}

// Depends on both the panel state and the layout mode, so showPanel() and applyLayout() each call
// it after changing theirs.
void ReprocessReceiptScreen::sizePanel()
{
    if (!m_panel)
        return;
    // In the single column the loading, error and message states sit in a box 300 high; the
    // pages take the height the page needs. Side by side the panel fills the height it is given.
    if (m_panelState != Panel::pages && layoutMode() == ReceiptLayoutMode::fullScroll) {
        m_panel->setFixedHeight(kPanelBoxHeight);
    } else {
        // setFixedHeight() sets the minimum and the maximum together, so both have to be released
        // or the pages would stay confined to the box.
        m_panel->setMinimumHeight(0);
        m_panel->setMaximumHeight(QWIDGETSIZE_MAX);
    }
}

// The automatic layout is chosen from the width, so it is worked out again each time the size
// changes.
void ReprocessReceiptScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    applyLayout();
}

// Keeps the size control and the form in step. The value is also stored, since buildForm() applies
// it to a newly made form.
void ReprocessReceiptScreen::setTextScale(double scale)
{
    m_textScale = scale;
    if (m_textSize)
        m_textSize->setScale(scale);
    applyFormTextScale(m_form, font(), scale);
}

// The choice is remembered as well as applied, so setCurrentPage() can carry it over to the next
// page shown.
void ReprocessReceiptScreen::setHideBoxes(bool hide)
{
    m_hideBoxes = hide;
    if (m_viewer)
        m_viewer->setBoxesShown(!hide);
}

} // namespace review

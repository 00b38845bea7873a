/*
 * Carries one receipt from stored file to filled-in review form. loadCurrentReceipt shows the
 * loading body and awaits fetchAndRead, which gets the bytes, decodes them into pages and calls
 * runOcr; what comes back decides between the error, unreadable and ready bodies. The steps share
 * m_state, so the pages and candidates written here are what the form and the viewer later read.
 * The screen can be closed or destroyed while a step is suspended, so each coroutine holds a
 * QPointer to it and checks that before touching members again. A thrown fetch or OCR error ends
 * in an error panel, a file that cannot be decoded in an offer to move it away.
 */
#include "review/process/ProcessReceiptScreen.h"

#include "review/form/ReceiptForm.h"

#include <intake/photos/ReceiptPageImages.h>
#include <shell/Async.h>
#include <shell/ErrorCapture.h>
#include <shell/Errors.h>
#include <shell/caches/ReceiptFileCache.h>
#include <shell/screens/ErrorPanel.h>
#include <shell/widgets/Dialogs.h>
#include <workspace/DriveGateway.h>

#include <QLabel>
#include <QLayout>

// Loading the current receipt: fetch (receipt file cache first), decode into pages, read by OCR
// (OCR cache first) into the form; the unreadable file's offer; the OCR result's helpers.

namespace review {

// Skips pages with no result or nothing but whitespace, so a gap leaves no blank line: "A", no
// result, "B" give "A", a newline and "B". Kept texts go in untrimmed.
QString joinPageTexts(const intake::DocumentOcrResult &result)
{
    QStringList texts;
    for (const std::optional<intake::OcrPageResult> &page : result.pageResults)
        if (page && !page->fullText.trimmed().isEmpty())
            texts.append(page->fullText);
    return texts.join(QLatin1Char('\n'));
}

// Replaces the text of the field that matches the candidate's kind. Item candidates change
// nothing.
void fillFieldFromCandidate(ReceiptFormControllers &controllers,
                            const intake::OcrCandidate &candidate)
{
    switch (candidate.kind) {
    case intake::OcrCandidateKind::price: {
        QString digits;
        // Currency signs, spaces and thousands commas drop out: "$1,234.50" becomes "1234.50".
        for (const QChar c : candidate.text)
            if (c.isDigit() || c == QLatin1Char('.'))
                digits.append(c);
        // The active price field takes the amount; when there is none, the total does.
        FormText *target = controllers.activePriceField() ? controllers.activePriceField()
                                                          : controllers.total();
        target->setText(digits);
        break;
    }
    case intake::OcrCandidateKind::merchant:
        controllers.merchant()->setText(candidate.text);
        break;
    case intake::OcrCandidateKind::date:
        controllers.date()->setText(candidate.text);
        break;
    case intake::OcrCandidateKind::item:
        break;
    }
}

// Fetch, decode and read the file; download and OCR errors reach the caller.
QCoro::Task<ProcessReceiptScreen::LoadOutcome>
ProcessReceiptScreen::fetchAndRead(workspace::DriveItem file)
{
    QPointer<ProcessReceiptScreen> self(this);
    // A copy in the coroutine's own frame, so the decode handler can still log if the screen was
    // destroyed meanwhile.
    const intake::PreScanServices services = m_services.intake;
    LoadOutcome outcome;
    std::optional<QByteArray> bytes;
    // A cache miss, or no cache at all, leaves bytes empty and leads to the download below.
    if (services.receiptFiles)
        bytes = co_await services.receiptFiles->read(file.id);
    if (!self)
        co_return LoadOutcome{true, {}};
    if (!bytes) {
        std::shared_ptr<workspace::DriveGateway> drive = services.drive();
        bytes = co_await drive->downloadFile(file.id);
        if (!self)
            co_return LoadOutcome{true, {}};
        // The store runs detached: the load neither waits for it nor fails with it.
        if (services.receiptFiles)
            shell::launchDetached(services.receiptFiles->store(file.id, *bytes),
                                  QStringLiteral("Load: receipt file cache"));
    }
    const bool pdf = file.mimeType == intake::kPdfMimeType;
    std::optional<intake::ReceiptPageImages> pages;
    // Decode errors stop here and become the unreadable outcome, unlike download errors, which
    // propagate. A decoder that returns no pages ends up in the same place.
    try {
        if (pdf) {
            std::function<void(int)> onPage = [self](int page) {
                if (self)
                    self->setProgress(page, false);
            };
            pages = co_await intake::renderPdfPagesForOcr(*bytes, onPage);
        } else {
            pages = co_await intake::pageImagesFromImageBytesAsync(*bytes);
        }
    } catch (...) {
        services.append(QStringLiteral("Load: decode threw ") +
                        shell::errorText(std::current_exception()));
        pages.reset();
    }
    if (!self)
        co_return LoadOutcome{true, {}};
    if (pages && !pages->isEmpty()) {
        m_state->pages = *pages;
        m_state->currentPage = 0;
        // One turn count per page, starting upright; rotateCurrentPage and showPage index it by
        // page number.
        m_turns = QList<int>(pages->size(), 0);
        services.append(QStringLiteral("Load: decoded %1 page(s)").arg(pages->size()));
        // No member is touched after this call, so the screen may vanish during OCR; the caller
        // checks for that itself.
        co_await runOcr();
    } else {
        outcome.unreadable = pdf ? QStringLiteral("Could not read that PDF.")
                                 : QStringLiteral("Could not read that image.");
        services.append(QStringLiteral("Load: failed to decode — ") + outcome.unreadable);
    }
    co_return outcome;
}

QCoro::Task<void> ProcessReceiptScreen::loadCurrentReceipt()
{
    QPointer<ProcessReceiptScreen> self(this);
    const workspace::DriveItem file = currentFile();
    const intake::PreScanServices services = m_services.intake;
    services.append(QStringLiteral("Load: file=%1 mime=%2").arg(file.id, file.mimeType));
    // Holds off skip, delete, the selector, Retry and rescan. goToQueueIndex has already set it,
    // but Retry comes straight here.
    m_state->isLoading = true;
    m_loadError.clear();
    setProgress(1, false);
    showBody(Body::loading);

    LoadOutcome outcome;
    std::exception_ptr failure;
    QString failureTrace;
    try {
        outcome = co_await fetchAndRead(file);
    } catch (...) {
        // Only locals are written in the handler, because the screen is not yet known to be alive.
        failure = std::current_exception();
        failureTrace = shell::currentStackText();
    }
    // The self check also covers a screen destroyed during runOcr, which fetchAndRead does not
    // report through gone.
    if (!self || outcome.gone || m_closed)
        co_return;
    const QString unreadable = outcome.unreadable;
    ++m_loadsFinished;
    // Must come before showBody, whose refreshBar reads this flag to enable the buttons again.
    m_state->isLoading = false;
    if (failure) {
        m_loadError = shell::errorText(failure);
        services.append(QStringLiteral("Load: threw ") + m_loadError);
        // The shared panel: a plain message on screen, the full report one click away.
        delete m_errorPanel;
        m_errorPanel = new shell::ErrorPanel(QStringLiteral("Load receipt"), failure, failureTrace,
                                             nullptr, m_errorHolder);
        m_errorHolder->layout()->addWidget(m_errorPanel);
        showBody(Body::error);
        co_return;
    }
    if (!unreadable.isEmpty()) {
        m_loadError = unreadable;
        m_unreadable->setText(unreadable);
        showBody(Body::unreadable);
        co_await offerMoveUnreadableToRubbish(unreadable);
        co_return;
    }
    rebuildForm();
    showBody(Body::ready);
}

QCoro::Task<void> ProcessReceiptScreen::runOcr()
{
    QPointer<ProcessReceiptScreen> self(this);
    const intake::PreScanServices services = m_services.intake;
    const std::optional<workspace::AppWorkspace> ws = co_await services.workspace();
    if (!self)
        co_return;
    const std::optional<shell::RegionConfig> region = co_await services.regionConfig();
    if (!self)
        co_return;
    // Region and lists are stored before the return below, because the form uses them even when
    // OCR cannot run.
    m_region = region;
    if (m_services.referenceLists) {
        // A copy keeps the callable and its captures alive while its task is suspended.
        std::function<QCoro::Task<shell::ReferenceLists>()> lists = m_services.referenceLists;
        shell::ReferenceLists read;
        try {
            read = co_await lists();
        } catch (...) {
            // The form then offers no suggestions; the lists come back with the next receipt.
            services.append(QStringLiteral("Load: reference lists unavailable — ") +
                            shell::errorText(std::current_exception()));
        }
        if (!self)
            co_return;
        m_lists = read;
    }
    if (!ws || !region || !m_services.ocr)
        co_return;
    const QStringList merchants = co_await services.knownMerchants();
    if (!self)
        co_return;
    const intake::MerchantDetectionSettings settings = co_await services.merchantSettings();
    if (!self)
        co_return;
    intake::OcrDocumentRun run;
    run.screen = this;
    run.form = m_state->controllers()->ocrFields();
    run.shouldContinue = [self] { return !self.isNull() && !self->m_closed; };
    run.merchantSettings = settings;
    run.knownMerchants = merchants;
    run.pages = m_state->pages;
    run.regionConfig = *region;
    run.onPage = [self](int page) {
        if (self)
            self->setProgress(page, true);
    };
    const QString fileId = currentFile().id;
    const intake::DocumentOcrResult result = co_await m_services.ocr(fileId, std::move(run));
    if (!self)
        co_return;
    applyOcrResult(result);
    // rescanText compares these with the fields to tell an untouched OCR choice from the user's
    // own text.
    m_ocrMerchant = result.merchant;
    m_ocrDate = result.date;
    m_ocrTotal = result.total;
}

// Takes over a read's results without repainting: the first load repaints through rebuildForm, a
// rescan through refreshViewer.
void ProcessReceiptScreen::applyOcrResult(const intake::DocumentOcrResult &result)
{
    m_state->pageCandidates = result.candidatesPerPage;
    m_state->pageOcrResults = result.pageResults;
    // These boxes were matched against the former read, so they go with it.
    m_highlights.clear();
    m_state->priceCandidates = result.priceCandidates;
    m_state->dateCandidates = result.dateCandidates;
    m_joinedText = joinPageTexts(result);
}

QCoro::Task<void> ProcessReceiptScreen::offerMoveUnreadableToRubbish(QString message)
{
    QPointer<ProcessReceiptScreen> self(this);
    shell::ConfirmOptions options;
    options.title = QStringLiteral("Can't read this receipt");
    options.text = message + QStringLiteral(" It may be corrupted or in an unsupported format.\n\n"
                                            "Move it to Rubbish so it stops showing up in the "
                                            "inbox?");
    options.cancelLabel = QStringLiteral("Skip for now");
    options.confirmLabel = QStringLiteral("Move to Rubbish");
    options.destructive = true;
    const bool move = co_await shell::showConfirmDialog(this, options);
    // The screen may have gone or closed while the question was open, so a late "yes" must not
    // act.
    if (!self || !move || m_closed)
        co_return;
    co_await intake::deleteReceipt(*this, std::nullopt);
}

} // namespace review

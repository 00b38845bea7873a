/*
 * Reads the current receipt's pages again and merges the new result into the open form. rescanText
 * gathers its inputs, empties the fields that still hold the last read's choice, runs the rescan
 * step, and then applies the result or puts the emptied texts back. Page progress reaches
 * m_rescanPage and the dialog through the run's onPage callback. m_rescanning brackets the read,
 * and refreshBar swaps the rescan button for a spinner by it.
 */
#include "review/process/ProcessReceiptScreen.h"

#include "review/form/ReceiptForm.h"

#include <intake/ocr/OcrCacheEntry.h>
#include <shell/Errors.h>
#include <shell/widgets/Dialogs.h>
#include <shell/widgets/ProgressSpinner.h>
#include <shell/widgets/SnackMessage.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>

// "Rescan text": a fresh read of the current receipt's pages, with its progress dialog.

namespace review {

// A single page gets a spinner and a fixed text; several pages get a bar and a page count. The
// object names set here are how setRescanDialogPage finds the widgets again.
shell::AppDialog *buildRescanDialog(QWidget *context, int pageCount, std::optional<int> page)
{
    auto *dialog = new shell::AppDialog(context, QStringLiteral("Rescanning receipt"), false);
    dialog->setObjectName(QStringLiteral("rescanDialog"));
    if (pageCount <= 1) {
        auto *row = new QHBoxLayout;
        row->addWidget(new shell::ProgressSpinner(20, 2, dialog));
        row->addSpacing(12);
        auto *text = new QLabel(QStringLiteral("Reading text…"), dialog);
        text->setObjectName(QStringLiteral("rescanText"));
        row->addWidget(text, 1);
        dialog->body()->addLayout(row);
    } else {
        auto *text = new QLabel(dialog);
        text->setObjectName(QStringLiteral("rescanText"));
        auto *bar = new QProgressBar(dialog);
        bar->setObjectName(QStringLiteral("rescanProgress"));
        // Starting at 0 lets page 1 show some progress already: with 4 pages it fills a quarter of
        // the bar.
        bar->setRange(0, pageCount);
        bar->setTextVisible(false);
        dialog->body()->addWidget(text);
        dialog->body()->addWidget(bar);
        setRescanDialogPage(dialog, pageCount, page);
    }
    return dialog;
}

void setRescanDialogPage(QDialog *dialog, int pageCount, std::optional<int> page)
{
    auto *bar = dialog->findChild<QProgressBar *>(QStringLiteral("rescanProgress"));
    auto *text = dialog->findChild<QLabel *>(QStringLiteral("rescanText"));
    if (!bar || !text)
        return; // one page: the spinner says it all
    // Before a page is reported, page 1 is assumed. Page 2 of 5 gives "Reading page 2 of 5…" and a
    // bar value of 2.
    const int n = page.value_or(1);
    text->setText(QStringLiteral("Reading page %1 of %2…").arg(n).arg(pageCount));
    bar->setValue(n);
}

void ProcessReceiptScreen::openRescanDialog(int pageCount)
{
    if (m_rescanDialog)
        return;
    shell::AppDialog *dialog = buildRescanDialog(this, pageCount, m_rescanPage);
    m_rescanDialog = dialog;
    dialog->open();
}

void ProcessReceiptScreen::closeRescanDialog()
{
    // This dialog by its own handle: whatever else is on top (a time-out question) stays.
    if (QPointer<QDialog> dialog = m_rescanDialog) {
        // Cleared before done(), so a handler that runs from it and calls back here finds nothing
        // left to close.
        m_rescanDialog.clear();
        dialog->done(QDialog::Accepted);
        dialog->deleteLater();
    }
}

QCoro::Task<void> ProcessReceiptScreen::rescanText()
{
    // Needs decoded pages, a finished load and a rescan service; otherwise the call does nothing.
    if (m_state->pages.isEmpty() || m_state->isLoading || m_rescanning || m_closed ||
        !m_services.rescan)
        co_return;
    QPointer<ProcessReceiptScreen> self(this);
    const intake::PreScanServices services = m_services.intake;
    const std::optional<workspace::AppWorkspace> ws = co_await services.workspace();
    if (!self || m_closed)
        co_return;
    const std::optional<shell::RegionConfig> region = co_await services.regionConfig();
    // Without a workspace or a region the rescan ends here, before a field has been emptied.
    if (!self || m_closed || !ws || !region)
        co_return;
    const QStringList merchants = co_await services.knownMerchants();
    if (!self || m_closed)
        co_return;
    const intake::MerchantDetectionSettings settings = co_await services.merchantSettings();
    if (!self || m_closed)
        co_return;

    m_rescanning = true;
    m_rescanPage.reset();
    refreshBar();
    // Only the fields still holding what the last read chose are read again.
    ReceiptFormControllers *controllers = m_state->controllers();
    struct Cleared
    {
        FormText *field;
        QString text;
    };
    // Remembers what was emptied, so that a failed read can put it back.
    QList<Cleared> cleared;
    const auto clearIfOcr = [&cleared](FormText *field, const std::optional<QString> &ocr) {
        // If the last read chose "Cafe" and the field still says "Cafe", it is emptied; changed to
        // "Cafe Rio", it stays. A field for which the last read found nothing stays too.
        if (ocr && field->text() == *ocr) {
            cleared.append({field, field->text()});
            field->setText(QString());
        }
    };
    clearIfOcr(controllers->merchant(), m_ocrMerchant);
    clearIfOcr(controllers->date(), m_ocrDate);
    clearIfOcr(controllers->total(), m_ocrTotal);

    // One page list serves the run, the cacheability check and the cache entry, so all three speak
    // of the same pages.
    const intake::ReceiptPageImages pages = m_state->pages;
    openRescanDialog(int(pages.size()));
    intake::OcrDocumentRun run;
    run.screen = this;
    run.form = controllers->ocrFields();
    run.shouldContinue = [self] { return !self.isNull() && !self->m_closed; };
    run.merchantSettings = settings;
    run.knownMerchants = merchants;
    run.pages = pages;
    run.regionConfig = *region;
    run.onPage = [self, count = int(pages.size())](int page) {
        if (!self)
            return;
        // Kept as well as shown, because openRescanDialog passes it to the dialog it builds.
        self->m_rescanPage = page;
        if (self->m_rescanDialog)
            setRescanDialogPage(self->m_rescanDialog, count, page);
    };
    const QString fileId = currentFile().id;
    // A local copy, so the step outlives the screen's services if the screen goes while it runs.
    ReceiptRescanStep step = m_services.rescan;
    std::optional<intake::DocumentOcrResult> result;
    QString failure;
    try {
        result = co_await step(std::move(run));
    } catch (...) {
        failure = shell::errorText(std::current_exception());
    }
    // The fields in cleared are raw pointers reached through the screen's state, so nothing below
    // may run without the screen.
    if (!self)
        co_return;
    // A result that arrives after closing is dropped: neither the form nor the cache gets it.
    if (result && !m_closed) {
        applyOcrResult(*result);
        m_ocrMerchant = result->merchant;
        m_ocrDate = result->date;
        m_ocrTotal = result->total;
        // Stored only when every page was read: a page skipped after a time-out would
        // otherwise come back empty from the cache for good.
        if (m_services.saveOcrCache && intake::isCacheableOcrResult(*result, pages.size()))
            m_services.saveOcrCache(
                fileId, intake::OcrCacheEntry::fromDocumentResult(result->usedFallback, pages,
                                                                  *result));
        // The same form takes the new read: what the user typed (rows included) stays.
        if (m_form && m_form->model())
            m_form->model()->setOcrInputs(m_state->priceCandidates, m_state->dateCandidates,
                                          m_joinedText);
        refreshViewer();
        shell::showSnackMessage(this, QStringLiteral("Rescan complete."));
    } else if (!m_closed) {
        // What the rescan emptied comes back where the user has not typed since.
        for (const Cleared &c : cleared)
            if (c.field->text().isEmpty())
                c.field->setText(c.text);
        services.append(QStringLiteral("OCR: rescan failed — ") + failure);
        shell::showSnackMessage(this, kRescanFailedPrefix + failure);
    }
    // Reached on success, on failure and for a closed screen. A destroyed one has closed its
    // dialog in the destructor.
    closeRescanDialog();
    m_rescanning = false;
    if (!m_closed)
        refreshBar();
}

} // namespace review

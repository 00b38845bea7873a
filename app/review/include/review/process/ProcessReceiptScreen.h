#pragma once

// The process-receipt screen: the inbox listed once becomes a fixed queue, and its receipts are
// shown one at a time: fetched (receipt file cache first), turned into pages, read by OCR
// (OCR cache first) into the form, and shown beside the form. Skip keeps the file queued,
// save and delete take it out; after the last one the screen closes with a summary.

#include "review/ReviewScreenState.h"
#include "review/form/ReceiptForm.h"
#include "review/save/SaveFlow.h"
#include "review/process/ItemHighlighter.h"
#include "review/process/ReceiptPageViewer.h"
#include "review/process/ReceiptQueue.h"

#include <intake/delete/DeleteReceipt.h>
#include <intake/ocr/OcrCacheEntry.h>
#include <intake/ocr/OcrPageLoop.h>
#include <intake/prescan/PreScan.h>
#include <shell/caches/ReferenceLists.h>
#include <shell/screens/ErrorPanel.h>
#include <workspace/DriveItem.h>

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QDialog;
class QLabel;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace shell {
class BodySwitcher;
}
namespace state {
class ProviderContainer;
}

namespace review {

class ReceiptAssistantForm;

// The recognised text of all pages that have one (blank pages left out), joined by "\n".
QString joinPageTexts(const intake::DocumentOcrResult &result);

// A tapped OCR box fills a field: a price goes into the focused price field, else the total
// (digits and "." only); a merchant or date into its field; an item into nothing.
void fillFieldFromCandidate(ReceiptFormControllers &controllers,
                            const intake::OcrCandidate &candidate);

// The OCR of one receipt: run into the form, on the screen (shouldContinue tells it is
// still shown). The app's uses loadOcrForReceipt under the workspace's OCR cache.
using ReceiptOcrStep = std::function<QCoro::Task<intake::DocumentOcrResult>(
    QString fileId, intake::OcrDocumentRun run)>;
// A fresh read of the pages for "Rescan text", without the cache lookup (the app's runs
// ocrDocumentPages).
using ReceiptRescanStep =
    std::function<QCoro::Task<intake::DocumentOcrResult>(intake::OcrDocumentRun run)>;
// Stores a rescan's entry for the file, not awaited by the screen.
using OcrCacheSaveStep = std::function<void(QString fileId, intake::OcrCacheEntry entry)>;

// The receipt counters above the body: given the remaining count (queue length minus the
// current position); the counts themselves are the home's, which builds the strip.
class ReceiptCountersStrip : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
    virtual void setRemaining(int remaining) = 0;
};
using ReceiptCountersStripFactory = std::function<ReceiptCountersStrip *(QWidget *parent)>;

struct ProcessReceiptServices
{
    intake::PreScanServices intake; // workspace, settings, merchants, Drive, caches, log
    ReceiptOcrStep ocr;
    // The form's categories, merchants and units; may be empty (empty lists).
    std::function<QCoro::Task<shell::ReferenceLists>()> referenceLists;
    ReceiptRescanStep rescan;
    OcrCacheSaveStep saveOcrCache;
    std::function<intake::ReceiptDeleteServices()> deleteServices;
    // The "Skip" counter of ReceiptRefreshTicks; may be empty.
    std::function<void()> bumpSkipped;
    // What "Save receipt" writes with; saving is off when empty.
    std::function<ReceiptSaveServices()> save;
    // Filing the saved receipt's file (its waits, for tests).
    FilePlacementOptions placement;
    // Empty: no counters strip.
    ReceiptCountersStripFactory countersStrip;
    // The Receipt Assistant of each receipt's form; may be empty.
    std::function<ReceiptAssistantForm *()> makeAssistant;
};

// The services of the app's providers (the container outlives the screen).
ProcessReceiptServices processReceiptServicesOf(state::ProviderContainer &container);

// Why a rescan failed, for the user: the fields it emptied are put back.
inline const QString kRescanFailedPrefix = QStringLiteral("Rescan failed — ");

// The rescan's progress dialog, not dismissible: a spinner and "Reading text…" for one page,
// else "Reading page n of m…" over a bar (n is 1 until the first page is reported).
shell::AppDialog *buildRescanDialog(QWidget *context, int pageCount, std::optional<int> page);
void setRescanDialogPage(QDialog *dialog, int pageCount, std::optional<int> page);

class ProcessReceiptScreen : public QWidget, public intake::ReceiptDeleteScreen
{
    Q_OBJECT
public:
    // The body's states; the change-over animates whenever the state or the file changes.
    enum class Body { loading, ready, unreadable, error };

    // `close` pops the screen; it is called once, with the summary already shown.
    ProcessReceiptScreen(ProcessReceiptServices services, QList<workspace::DriveItem> queue,
                         std::function<void()> close, QWidget *parent = nullptr);
    ~ProcessReceiptScreen() override;

    // ReceiptDeleteScreen
    workspace::DriveItem currentFile() const override;
    QWidget *screenWidget() override { return this; }
    QCoro::Task<void> advanceOrFinish(bool skipCurrent) override;
    intake::ReceiptDeleteServices deleteServices() override;

    QCoro::Task<void> goToQueueIndex(int index);
    QCoro::Task<void> loadCurrentReceipt();
    QCoro::Task<void> rescanText();
    void skipCurrent();
    // Asks first ("Delete this receipt?"), then deletes.
    void deleteCurrent();
    // What the receipt form's save calls back into (filing, flagging, the next receipt).
    SaveHost saveHost();
    void setLayoutOverride(ReceiptLayoutMode mode);
    void setTextScale(double scale);
    void setShowItemHighlights(bool on);
    void setHideBoxes(bool hide);
    void setCurrentPage(int page);
    void rotateCurrentPage(int quarterTurns);
    // A clicked OCR box fills its field (only while the screen is shown).
    void candidateClicked(const intake::OcrCandidate &candidate);
    // Item highlighting, fed by the form's items and (later) the AI's suggestions.
    const ItemHighlighter &itemHighlighter() const { return m_highlighter; }

    const ReceiptQueue &queue() const { return m_queue; }
    ReviewScreenState &state() const { return *m_state; }
    Body body() const { return m_body; }
    // "loading-", "content-", "error-" or "caught-" and the queue position.
    QString bodyKey() const;
    bool isChangingOver() const;
    int slideDirection() const { return m_slideDirection; }
    QString progressText() const;
    QString loadErrorText() const { return m_loadError; }
    QString joinedText() const { return m_joinedText; }
    ReceiptLayoutMode layoutMode() const;
    double textScale() const { return m_state->textScale; }
    bool showItemHighlights() const { return m_showHighlights; }
    bool hideBoxes() const { return m_hideBoxes; }
    bool isRescanning() const { return m_rescanning; }
    const QList<int> &pageQuarterTurns() const { return m_turns; }
    const QList<QList<intake::OcrCandidate>> &itemHighlightBoxes() const { return m_highlights; }
    // What the viewer is given for the page on screen: its candidates, then (when switched
    // on) its item highlights.
    QList<intake::OcrCandidate> viewerCandidates() const;
    ReceiptForm *form() const { return m_form; }
    ReceiptPageViewer *viewer() const;
    ReceiptViewerPanel *viewerPanel() const { return m_panel; }
    ReceiptSplitLayout *splitLayout() const { return m_split; }
    QComboBox *queueSelector() const { return m_selector; }
    QLabel *titleLabel() const { return m_title; }
    QToolButton *layoutToggle() const { return m_layoutToggle; }
    HoldToPeekButton *peekButton() const { return m_peek; }
    QToolButton *rescanButton() const { return m_rescan; }
    QToolButton *skipButton() const { return m_skip; }
    QToolButton *highlightButton() const { return m_highlight; }
    QToolButton *deleteButton() const { return m_delete; }
    TextSizeControl *textSizeControl() const { return m_textSize; }
    QPushButton *retryButton() const { return m_retry; }
    // The caught state's panel (step "Load receipt"); none before a load failed.
    shell::ErrorPanel *errorPanel() const { return m_errorPanel; }
    ReceiptCountersStrip *countersStrip() const { return m_strip; }
    // The open rescan progress dialog, if any.
    QDialog *rescanDialog() const { return m_rescanDialog; }
    // Loads of the current file finished (for tests).
    int loadsFinished() const { return m_loadsFinished; }
    // Deletes asked for from the app bar that have run to their end (for tests).
    int deletesFinished() const { return m_deletesFinished; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void start();
    struct LoadOutcome
    {
        bool gone = false;  // the screen closed on the way
        QString unreadable; // the decode gave no pages
    };
    QCoro::Task<LoadOutcome> fetchAndRead(workspace::DriveItem file);
    QCoro::Task<void> runOcr();
    void applyOcrResult(const intake::DocumentOcrResult &result);
    // "Can't read this receipt": "Skip for now" leaves the message, "Move to Rubbish" deletes.
    QCoro::Task<void> offerMoveUnreadableToRubbish(QString message);
    QCoro::Task<void> confirmAndDelete();
    QCoro::Task<void> finish();
    QCoro::Task<std::optional<int>> countInboxFiles();
    void setProgress(int page, bool ocr);
    void showBody(Body body);
    void refreshBar();
    void rebuildForm();
    void showPage(int page);
    void refreshViewer();
    void applyTextScale();
    void openRescanDialog(int pageCount);
    void closeRescanDialog();

    ProcessReceiptServices m_services;
    ReceiptQueue m_queue;
    std::function<void()> m_close;
    ReviewScreenState *m_state;
    ItemHighlighter m_highlighter;
    Body m_body = Body::loading;
    int m_progressPage = 1;
    bool m_progressIsOcr = false;
    QString m_loadError;
    QString m_joinedText;
    bool m_closed = false;
    int m_loadsFinished = 0;
    int m_deletesFinished = 0;
    int m_slideDirection = 1;
    std::optional<ReceiptLayoutMode> m_layoutOverride;
    bool m_showHighlights = false;
    bool m_hideBoxes = false;
    bool m_rescanning = false;
    std::optional<int> m_rescanPage;
    QList<int> m_turns;
    QList<QList<intake::OcrCandidate>> m_highlights;
    std::optional<QString> m_ocrMerchant;
    std::optional<QString> m_ocrDate;
    std::optional<QString> m_ocrTotal;
    std::optional<shell::RegionConfig> m_region;
    shell::ReferenceLists m_lists;

    QWidget *m_bar = nullptr;
    QComboBox *m_selector = nullptr;
    QLabel *m_title = nullptr;
    QToolButton *m_layoutToggle = nullptr;
    HoldToPeekButton *m_peek = nullptr;
    QToolButton *m_rescan = nullptr;
    QWidget *m_rescanSpinner = nullptr;
    QToolButton *m_skip = nullptr;
    QToolButton *m_highlight = nullptr;
    QToolButton *m_delete = nullptr;
    TextSizeControl *m_textSize = nullptr;
    ReceiptCountersStrip *m_strip = nullptr;
    shell::BodySwitcher *m_bodySwitcher = nullptr;
    QWidget *m_loadingBody = nullptr;
    QLabel *m_progress = nullptr;
    QLabel *m_unreadable = nullptr;
    QWidget *m_errorBody = nullptr;
    QWidget *m_errorHolder = nullptr;
    QPointer<shell::ErrorPanel> m_errorPanel;
    QPushButton *m_retry = nullptr;
    QWidget *m_contentBody = nullptr;
    ReceiptViewerPanel *m_panel = nullptr;
    ReceiptSplitLayout *m_split = nullptr;
    QPointer<QDialog> m_rescanDialog;
    QPointer<ReceiptForm> m_form;
};

} // namespace review

#pragma once

// The process-receipt screen: the inbox listed once becomes a fixed queue, and its receipts are
// shown one at a time: fetched (receipt file cache first), turned into pages, read by OCR
// (OCR cache first) into the form, and shown beside the form. Skip keeps the file queued,
// save and delete take it out; after the last one the screen closes with a summary.

#include "review/ReviewScreenState.h"
#include "review/form/ReceiptForm.h"
#include "review/save/SaveFlow.h"

#include <intake/DeleteReceipt.h>
#include <intake/OcrPageLoop.h>
#include <intake/PreScan.h>
#include <workspace/DriveItem.h>

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class QSplitter;
class QStackedWidget;

namespace state {
class ProviderContainer;
}

namespace review {

class ReceiptPageCanvas;

// The fixed queue: entries leave it only when saved or deleted; a skip keeps them. There is no
// wrap-around past the last entry.
class ReceiptQueue
{
public:
    explicit ReceiptQueue(QList<workspace::DriveItem> files) : m_files(std::move(files)) {}

    const QList<workspace::DriveItem> &files() const { return m_files; }
    int currentIndex() const { return m_index; }
    qsizetype size() const { return m_files.size(); }
    bool isEmpty() const { return m_files.isEmpty(); }
    std::optional<workspace::DriveItem> current() const;
    void goTo(int index);
    // Moves on: skip keeps the current entry, otherwise it leaves the queue. False once the
    // queue is exhausted (the last entry was skipped or taken out).
    bool advance(bool skipCurrent);

private:
    QList<workspace::DriveItem> m_files;
    int m_index = 0;
};

// The message once the queue is done: "All caught up!" for an empty inbox, otherwise how many
// receipts still wait; none when the inbox could not be counted.
QString queueFinishedMessage(std::optional<int> inboxCount);
inline const QString kInboxNotCheckedMessage =
    QStringLiteral("Done for now — the inbox could not be checked for receipts still waiting.");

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

struct ProcessReceiptServices
{
    intake::PreScanServices intake; // workspace, settings, merchants, Drive, caches, log
    ReceiptOcrStep ocr;
    std::function<intake::ReceiptDeleteServices()> deleteServices;
    // The "Skip" counter of ReceiptRefreshTicks; may be empty.
    std::function<void()> bumpSkipped;
    // What "Save receipt" writes with; saving is off when empty.
    std::function<ReceiptSaveServices()> save;
    // Filing the saved receipt's file (its waits, for tests).
    FilePlacementOptions placement;
};

// The services of the app's providers (the container outlives the screen).
ProcessReceiptServices processReceiptServicesOf(state::ProviderContainer &container);

class ProcessReceiptScreen : public QWidget, public intake::ReceiptDeleteScreen
{
    Q_OBJECT
public:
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
    void skipCurrent();
    void deleteCurrent();
    // What the receipt form's save calls back into (filing, flagging, the next receipt).
    SaveHost saveHost();

    const ReceiptQueue &queue() const { return m_queue; }
    ReviewScreenState &state() const { return *m_state; }
    Body body() const { return m_body; }
    QString progressText() const;
    QString loadErrorText() const { return m_loadError; }
    QString joinedText() const { return m_joinedText; }
    ReceiptForm *form() const { return m_form; }
    ReceiptPageCanvas *canvas() const { return m_canvas; }
    QPushButton *skipButton() const { return m_skip; }
    QPushButton *deleteButton() const { return m_delete; }
    QPushButton *retryButton() const { return m_retry; }
    // Loads of the current file finished (for tests).
    int loadsFinished() const { return m_loadsFinished; }

private:
    void start();
    struct LoadOutcome
    {
        bool gone = false;  // the screen closed on the way
        QString unreadable; // the decode gave no pages
    };
    QCoro::Task<LoadOutcome> fetchAndRead(workspace::DriveItem file);
    QCoro::Task<void> runOcr();
    // "Can't read this receipt": "Skip for now" leaves the message, "Move to Rubbish" deletes.
    QCoro::Task<void> offerMoveUnreadableToRubbish(QString message);
    QCoro::Task<void> finish();
    QCoro::Task<std::optional<int>> countInboxFiles();
    void setProgress(int page, bool ocr);
    void showBody(Body body);
    void refreshBar();
    void rebuildForm();
    void showPage(int page);

    ProcessReceiptServices m_services;
    ReceiptQueue m_queue;
    std::function<void()> m_close;
    ReviewScreenState *m_state;
    Body m_body = Body::loading;
    int m_progressPage = 1;
    bool m_progressIsOcr = false;
    QString m_loadError;
    QString m_joinedText;
    bool m_closed = false;
    int m_loadsFinished = 0;

    QLabel *m_title = nullptr;
    QPushButton *m_previous = nullptr;
    QPushButton *m_next = nullptr;
    QPushButton *m_skip = nullptr;
    QPushButton *m_delete = nullptr;
    QStackedWidget *m_stack = nullptr;
    QLabel *m_progress = nullptr;
    QLabel *m_unreadable = nullptr;
    QLabel *m_errorText = nullptr;
    QPushButton *m_retry = nullptr;
    QSplitter *m_split = nullptr;
    QWidget *m_viewer = nullptr;
    ReceiptPageCanvas *m_canvas = nullptr;
    QLabel *m_pageLabel = nullptr;
    QPointer<ReceiptForm> m_form;
};

// Paints one page fitted into the widget with its OCR boxes in kind colours; a click picks
// the smallest box under the pointer (4 px margin, first on ties).
class ReceiptPageCanvas : public QWidget
{
    Q_OBJECT
public:
    explicit ReceiptPageCanvas(QWidget *parent = nullptr);
    void setPage(const QImage &image, QSize ocrSize, QList<intake::OcrCandidate> boxes);
    const QList<intake::OcrCandidate> &boxes() const { return m_boxes; }
    // The box at a widget point; none outside every box.
    std::optional<intake::OcrCandidate> boxAt(QPointF point) const;
    // Page pixels → widget (identity when the page has no size).
    QTransform pageToWidget() const;

signals:
    void boxClicked(const intake::OcrCandidate &candidate);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QImage m_image;
    QSize m_ocrSize;
    QList<intake::OcrCandidate> m_boxes;
};

} // namespace review

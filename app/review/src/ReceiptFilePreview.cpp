/*
 * Shows a receipt's file as a zoomable picture in a fixed-height box, and opens it over the whole
 * window on a tap. The box is a stack of spinner, message and picture, switched as the image
 * provider reports loading, an error or bytes. Bytes are decoded asynchronously, so a counter
 * shared with the decoding coroutine is raised at each such report, and a decode that finishes
 * under an older number is dropped. The full-screen dialog decodes the same bytes again for itself
 * and follows its window's size and position.
 */
#include "review/ReceiptFilePreview.h"

#include "review/ZoomableImageView.h"

#include <intake/photos/ImageDecoding.h>
#include <intake/photos/ReceiptPageImages.h>
#include <shell/theme/AppTheme.h>
#include <shell/theme/Icons.h>
#include <shell/widgets/ProgressSpinner.h>

#include <state/ProviderScope.h>

#include <QCoro/QCoroTask>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace review {

namespace {

const QString kNoFile = QStringLiteral("No file to preview");
const QString kUnavailable = QStringLiteral("Preview unavailable");

// Parameters are taken by value because they must outlive the suspension at co_await. The weak
// pointer lets the decode outlast the preview without keeping its counter alive. `show` runs only
// after the checks below, so it may use the preview without testing it again.
QCoro::Task<void> decodeForBox(QPointer<ReceiptFilePreview> preview, QByteArray bytes,
                               std::weak_ptr<int> generation, int expected,
                               std::function<void(std::optional<QImage>)> show)
{
    // An image narrower than kDecodeWidth keeps its own width and isn't enlarged. If the size
    // can't be read from the bytes, no width is requested.
    std::optional<int> width;
    if (const auto size = intake::imageBytesSize(bytes))
        width = std::min(size->width(), ReceiptFilePreview::kDecodeWidth);
    std::optional<QImage> image = co_await intake::decodeImageFileAtWidth(bytes, width);
    // If these bytes were number 1 and a reload has since raised the counter to 2, this result is
    // stale; showing it would cover the newer state with an old picture.
    const auto current = generation.lock();
    if (!preview || !current || *current != expected)
        co_return;
    show(std::move(image));
}

// Keeps a frameless dialog over the whole of its window as the window changes size.
class FillWindow : public QObject
{
public:
    // Owned by the dialog, so the filter goes away with it. The first follow() gives the dialog
    // its geometry before any event arrives.
    FillWindow(QWidget *window, QDialog *dialog)
        : QObject(dialog), m_window(window), m_dialog(dialog)
    {
        window->installEventFilter(this);
        follow();
    }
    void follow()
    {
        // The dialog is a top-level window placed in screen coordinates, hence the mapping of the
        // window's corner.
        if (m_window)
            m_dialog->setGeometry(QRect(m_window->mapToGlobal(QPoint(0, 0)), m_window->size()));
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window &&
            (event->type() == QEvent::Resize || event->type() == QEvent::Move))
            follow();
        // False lets the watched window handle its own resize or move.
        return false;
    }

private:
    QPointer<QWidget> m_window;
    QDialog *m_dialog;
};

} // namespace

ReceiptFilePreview::ReceiptFilePreview(state::ProviderContainer &container,
                                       std::optional<QString> fileId, QWidget *parent)
    : QWidget(parent), m_fileId(std::move(fileId)), m_generation(std::make_shared<int>(0))
{
    // An empty id counts as no file, so the single test further down covers both cases.
    if (m_fileId && m_fileId->isEmpty())
        m_fileId.reset();
    setObjectName(QStringLiteral("receiptFilePreview"));
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, shell::appTheme().surfaceContainer);
    setPalette(p);

    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    auto *spinnerPage = new QWidget;
    auto *centre = new QHBoxLayout(spinnerPage);
    m_spinner = new shell::ProgressSpinner(24, 2);
    centre->addWidget(m_spinner, 0, Qt::AlignCenter);
    // The spinner page has to be added first, because loading is shown by switching to index 0.
    m_stack->addWidget(spinnerPage);
    m_message = new QLabel;
    m_message->setObjectName(QStringLiteral("previewMessage"));
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    QPalette mp = m_message->palette();
    mp.setColor(QPalette::WindowText, shell::appTheme().onSurfaceVariant);
    m_message->setPalette(mp);
    m_stack->addWidget(m_message);

    // With no file the provider is never listened to, and the message stays for good.
    if (!m_fileId) {
        showMessage(State::noFile, kNoFile);
        return;
    }
    m_state = State::loading;
    m_stack->setCurrentIndex(0);
    const auto &provider = intake::receiptPreviewImageBytesProvider(*m_fileId);
    state::listenWhileAlive(
        this, container, provider,
        [this](const auto &, const state::AsyncValue<std::optional<QByteArray>> &value) {
            // A reload that still carries an error falls through to the error branch and keeps the
            // message instead of the spinner. A reload with an older value does go back to the
            // spinner.
            if (value.isLoading() && !value.hasError()) {
                // Disowns a decode still running, which would otherwise replace the spinner with
                // the previous picture.
                ++*m_generation;
                m_state = State::loading;
                m_stack->setCurrentIndex(0);
                emit stateChanged(m_state);
            } else if (value.hasError()) {
                ++*m_generation;
                showMessage(State::unavailable, kUnavailable);
            } else if (value.hasValue()) {
                showBytes(value.value());
            }
        },
        true);
}

ReceiptFilePreview::~ReceiptFilePreview() = default;

QDialog *ReceiptFilePreview::fullScreenView() const
{
    return m_fullScreen;
}

void ReceiptFilePreview::showMessage(State state, const QString &text)
{
    m_state = state;
    m_message->setText(text);
    m_stack->setCurrentWidget(m_message);
    emit stateChanged(m_state);
}

void ReceiptFilePreview::showBytes(std::optional<QByteArray> bytes)
{
    // Taken before the empty check, so even missing bytes invalidate an earlier decode.
    const int generation = ++*m_generation;
    if (!bytes || bytes->isEmpty()) {
        showMessage(State::unavailable, kUnavailable);
        return;
    }
    m_state = State::loading;
    m_stack->setCurrentIndex(0);
    QPointer<ReceiptFilePreview> self(this);
    const QByteArray shown = *bytes;
    std::function<void(std::optional<QImage>)> show = [self, shown](std::optional<QImage> image) {
        if (!image || image->isNull()) {
            self->showMessage(State::unavailable, kUnavailable);
            return;
        }
        if (self->m_image) {
            // Taking a widget out of the stack doesn't delete it, so the old picture is deleted
            // separately, once control is back in the event loop.
            self->m_stack->removeWidget(self->m_image);
            self->m_image->deleteLater();
        }
        // Stored only together with its picture, so a tap opens the bytes of the image on show and
        // not of one still decoding.
        self->m_bytes = shown;
        self->m_image = new ZoomableImageView(std::move(*image), kMaxZoom);
        self->m_image->setObjectName(QStringLiteral("previewImage"));
        connect(self->m_image, &ZoomableImageView::tapped, self, [self] {
            if (self)
                self->m_fullScreen = showReceiptImageFullScreen(self, self->m_bytes);
        });
        self->m_stack->addWidget(self->m_image);
        self->m_stack->setCurrentWidget(self->m_image);
        self->m_state = State::image;
        emit self->stateChanged(self->m_state);
    };
    (void)decodeForBox(self, shown, m_generation, generation, std::move(show));
}

// Returns at once, with the dialog already open. The dialog deletes itself on closing, so a caller
// that keeps the pointer must not use it after that. A null context gives a dialog with no parent
// and no window to follow.
QDialog *showReceiptImageFullScreen(QWidget *context, const QByteArray &bytes)
{
    QWidget *window = context ? context->window() : nullptr;
    auto *dialog = new QDialog(window, Qt::Dialog | Qt::FramelessWindowHint);
    dialog->setObjectName(QStringLiteral("receiptImageFullScreen"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setModal(true);
    dialog->setAutoFillBackground(true);
    QPalette p = dialog->palette();
    p.setColor(QPalette::Window, Qt::black);
    dialog->setPalette(p);

    auto *fill = new QVBoxLayout(dialog);
    fill->setContentsMargins(0, 0, 0, 0);
    // Decoded with no width limit, unlike the preview, so zooming in has the full detail to work
    // with. It runs before the dialog opens; bytes that can't be decoded give an empty picture and
    // the dialog still opens.
    QImage image = intake::decodeImageBytes(bytes).value_or(QImage());
    auto *view = new ZoomableImageView(std::move(image), 8);
    view->setObjectName(QStringLiteral("fullScreenImage"));
    view->setCursor(Qt::ArrowCursor);
    fill->addWidget(view);

    // Over the picture's top-left corner, outside the layout so it never shifts the picture.
    auto *close = new QToolButton(dialog);
    close->setObjectName(QStringLiteral("fullScreenClose"));
    close->setToolTip(QStringLiteral("Close"));
    close->setAccessibleName(QStringLiteral("Close"));
    close->setIcon(shell::makeIcon(shell::IconShape::Close, Qt::white));
    close->setIconSize(QSize(24, 24));
    close->setAutoRaise(true);
    close->setStyleSheet(QStringLiteral("QToolButton { background: transparent; border: none; "
                                        "padding: 8px; }"));
    close->adjustSize();
    close->move(8, 8);
    close->raise();
    QObject::connect(close, &QToolButton::clicked, dialog, &QDialog::close);

    // Installed before open(), so the dialog already covers the window when it first appears.
    if (window)
        new FillWindow(window, dialog);
    dialog->open();
    return dialog;
}

} // namespace review

/*
 * Previews a finished PDF as page images that can be zoomed and dragged, with buttons that depend
 * on the options. The constructor builds the widgets around a spinner and starts render(), which
 * has the pages drawn and hands them to showPages; that replaces the spinner and emits
 * renderFinished. open() puts the screen on the page stack and waits, and a button's answer
 * travels through the close callback and the stack's pop back to its caller.
 */
#include "invoicing/documents/PdfPreviewScreen.h"

#include <intake/photos/ReceiptPageImages.h>
#include <shell/Async.h>
#include <shell/DiagnosticsLog.h>
#include <shell/Errors.h>
#include <shell/theme/AppStyle.h>
#include <shell/widgets/ProgressSpinner.h>

#include <QCoro/QCoroTask>
#include <signalwait/SignalWait.h>
#include <QGestureEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPinchGesture>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace invoicing {

// ---- rendering ----

QCoro::Task<std::optional<intake::ReceiptPageImages>> InvoicePreview::renderPages(QByteArray pdf,
                                                                                  QString name)
{
    // Built before the bytes are moved into the renderer, while their size can still be read.
    const QString label = QStringLiteral(" [") + name + QStringLiteral(", ") +
                          QString::number(pdf.size()) + QStringLiteral(" bytes]");
    std::optional<intake::ReceiptPageImages> pages;
    std::exception_ptr failure;
    try {
        pages = co_await intake::renderPdfPagesForOcr(std::move(pdf));
    } catch (...) {
        failure = std::current_exception();
    }
    // A renderer error ends in the log and as nullopt, so callers handle it like any preview that
    // is not available.
    if (failure) {
        shell::DiagnosticsLog::instance().append(QStringLiteral("InvoicePreview: render threw ") +
                                                 shell::errorText(failure) + label);
        co_return std::nullopt;
    }
    // An empty result is logged but still returned; showPages treats it the same as nullopt.
    if (!pages || pages->isEmpty())
        shell::DiagnosticsLog::instance().append(
            QStringLiteral("InvoicePreview: render returned no pages") + label);
    co_return pages;
}

// ---- one page ----

ZoomablePageImage::ZoomablePageImage(const QByteArray &imageBytes, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("zoomablePage"));
    // Bytes that do not decode leave a null image, which heightForWidth and paintEvent both allow
    // for: the widget is then just a white area.
    m_image.loadFromData(imageBytes);
    // Without this, pinch gestures would not be delivered to event().
    grabGesture(Qt::PinchGesture);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

// Keeps the image's proportions: an image of 1000 by 1414 shown 480 wide is 679 high. Without a
// usable image the result is a square.
int ZoomablePageImage::heightForWidth(int width) const
{
    if (m_image.isNull() || m_image.width() == 0)
        return width;
    return int(std::lround(double(width) * m_image.height() / m_image.width()));
}

QSize ZoomablePageImage::sizeHint() const
{
    return {480, heightForWidth(480)};
}

// Pinch and wheel zoom both end here, so the limits hold for either. The offset is clamped after
// the scale is set, because its range depends on the scale. At or below kZoomedAbove the offset is
// dropped and the page is centred again.
void ZoomablePageImage::setScale(double scale)
{
    m_scale = std::clamp(scale, kMinScale, kMaxScale);
    const bool zoomed = m_scale > kZoomedAbove;
    if (zoomed != m_zoomed) {
        m_zoomed = zoomed;
        setCursor(zoomed ? Qt::OpenHandCursor : Qt::ArrowCursor);
    }
    if (!m_zoomed)
        m_offset = {};
    clampOffset();
    update();
}

void ZoomablePageImage::dragBy(QPointF delta)
{
    if (!m_zoomed)
        return;
    m_offset += delta;
    clampOffset();
    update();
}

// Scaling grows the page evenly around its centre, so half of the extra size lies on each side:
// 400 wide at scale 2 can move 200 either way. This needs a scale of at least 1, since std::clamp
// requires its lower bound not to exceed the upper.
void ZoomablePageImage::clampOffset()
{
    // The page may move until its edge reaches the viewer's edge, no further.
    const double maxX = width() * (m_scale - 1) / 2;
    const double maxY = height() * (m_scale - 1) / 2;
    m_offset.setX(std::clamp(m_offset.x(), -maxX, maxX));
    m_offset.setY(std::clamp(m_offset.y(), -maxY, maxY));
}

bool ZoomablePageImage::event(QEvent *event)
{
    if (event->type() == QEvent::Gesture) {
        auto *gesture = static_cast<QGestureEvent *>(event);
        if (auto *pinch = static_cast<QPinchGesture *>(gesture->gesture(Qt::PinchGesture))) {
            // The pinch factor is the change since the previous gesture event, so it multiplies
            // the current scale rather than replacing it.
            setScale(m_scale * pinch->scaleFactor());
            gesture->accept(pinch);
            return true;
        }
    }
    return QWidget::event(event);
}

void ZoomablePageImage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.fillRect(rect(), Qt::white);
    if (m_image.isNull())
        return;
    // The target rectangle is the widget's own size times the scale, centred on the widget and
    // then shifted by the drag offset. Whatever falls outside the widget is clipped.
    const QPointF centre = QPointF(width(), height()) / 2 + m_offset;
    const QSizeF shown = QSizeF(width(), height()) * m_scale;
    painter.drawImage(QRectF(centre - QPointF(shown.width(), shown.height()) / 2, shown), m_image);
}

void ZoomablePageImage::wheelEvent(QWheelEvent *event)
{
    if (!(event->modifiers() & Qt::ControlModifier)) {
        event->ignore(); // the list scrolls
        return;
    }
    // One notch of a usual wheel reports 120, and each notch scales by 1.25: two notches up give
    // 1.5625 times, and two down undo it, within the scale limits.
    const double steps = event->angleDelta().y() / 120.0;
    setScale(m_scale * std::pow(1.25, steps));
    event->accept();
}

void ZoomablePageImage::mousePressEvent(QMouseEvent *event)
{
    // A drag begins only on a zoomed page; otherwise the press gets the default handling.
    if (m_zoomed)
        m_dragFrom = event->position();
    else
        QWidget::mousePressEvent(event);
}

void ZoomablePageImage::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_zoomed || !m_dragFrom || !(event->buttons() & Qt::LeftButton)) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    dragBy(event->position() - *m_dragFrom);
    // Moves the starting point along, so the next event adds only the distance since this one.
    m_dragFrom = event->position();
}

// ---- the screen ----

PdfPreviewScreen::PdfPreviewScreen(Options options, PrintContext print,
                                   std::function<void(std::optional<bool>)> close, QWidget *parent)
    : QWidget(parent), m_options(std::move(options)), m_print(std::move(print)),
      m_close(std::move(close))
{
    setObjectName(QStringLiteral("pdfPreviewScreen"));
    setAutoFillBackground(true);
    auto *column = new QVBoxLayout(this);
    auto *title = new QLabel(m_options.title, this);
    title->setObjectName(QStringLiteral("previewTitle"));
    QFont big = title->font();
    big.setPointSizeF(big.pointSizeF() * 1.3);
    big.setBold(true);
    title->setFont(big);
    column->addWidget(title);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *inner = new QWidget(scroll);
    m_body = new QVBoxLayout(inner);
    m_body->setContentsMargins(16, 16, 16, 16);
    m_body->setSpacing(16);
    m_spinner = new shell::ProgressSpinner(32, 3, inner);
    m_spinner->setObjectName(QStringLiteral("previewSpinner"));
    m_body->addStretch(1);
    m_body->addWidget(m_spinner, 0, Qt::AlignCenter);
    m_body->addStretch(1);
    scroll->setWidget(inner);
    column->addWidget(scroll, 1);

    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(16, 16, 16, 16);
    bar->setSpacing(12);
    auto button = [this, bar](const QString &name, const QString &text, bool filled) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(name);
        shell::setButtonKind(b, filled ? shell::ButtonKind::Gradient : shell::ButtonKind::Tinted);
        bar->addWidget(b, 1);
        return b;
    };
    // Three answers are possible: true to save, false to go back to editing, and nullopt when the
    // preview is simply closed.
    auto closeWith = [this](std::optional<bool> result) {
        if (m_close)
            m_close(result);
    };
    // printGeneratedPdf takes its arguments by value, so the detached task works on its own copies
    // and does not depend on this screen's members.
    auto printIt = [this] {
        shell::launchDetached(
            printGeneratedPdf(m_print, m_options.pdf, m_options.title + QStringLiteral(".pdf")),
            QStringLiteral("Preview: print"));
    };
    // A share handler takes precedence over viewOnly. Only when neither is set do the buttons ask
    // for a decision.
    if (m_options.onShare) {
        connect(button(QStringLiteral("previewClose"), QStringLiteral("Close"), false),
                &QPushButton::clicked, this, [closeWith] { closeWith(std::nullopt); });
        connect(button(QStringLiteral("previewPrint"), QStringLiteral("Print"), false),
                &QPushButton::clicked, this, printIt);
        connect(button(QStringLiteral("previewShare"), QStringLiteral("Share"), true),
                &QPushButton::clicked, this, [this] { m_options.onShare(); });
    } else if (m_options.viewOnly) {
        connect(button(QStringLiteral("previewClose"), QStringLiteral("Close"), false),
                &QPushButton::clicked, this, [closeWith] { closeWith(std::nullopt); });
        connect(button(QStringLiteral("previewPrint"), QStringLiteral("Print"), true),
                &QPushButton::clicked, this, printIt);
    } else {
        connect(button(QStringLiteral("previewBack"), QStringLiteral("Back to edit"), false),
                &QPushButton::clicked, this, [closeWith] { closeWith(false); });
        connect(
            button(QStringLiteral("previewSave"), QStringLiteral("Looks good \u2014 Save"), true),
            &QPushButton::clicked, this, [closeWith] { closeWith(true); });
    }
    column->addLayout(bar);

    // Started last, because showPages works on the body layout and spinner created above.
    shell::launchDetached(render(), QStringLiteral("Preview: render"));
}

QCoro::Task<void> PdfPreviewScreen::render()
{
    // The screen may be closed while the pages are being drawn. The guarded pointer then turns
    // null, and no member may be touched after the await.
    QPointer<PdfPreviewScreen> self(this);
    const QByteArray pdf = m_options.pdf;
    const QString label = m_options.label;
    const std::optional<intake::ReceiptPageImages> pages =
        co_await InvoicePreview::renderPages(pdf, label);
    if (!self)
        co_return;
    showPages(pages);
}

void PdfPreviewScreen::showPages(const std::optional<intake::ReceiptPageImages> &pages)
{
    // takeAt hands over the layout item, which is deleted here, but not the widget inside it. The
    // widget is released separately, once control is back in the event loop.
    while (QLayoutItem *item = m_body->takeAt(0)) {
        if (QWidget *w = item->widget())
            w->deleteLater();
        delete item;
    }
    // The spinner was among the widgets just released, so the pointer must not outlive it.
    m_spinner = nullptr;
    if (!pages || pages->isEmpty()) {
        auto *text = new QLabel(
            QStringLiteral("Couldn't render a preview on this device, but the invoice itself is "
                           "fine \u2014 you can still save it."),
            m_body->parentWidget());
        text->setObjectName(QStringLiteral("previewUnavailable"));
        text->setWordWrap(true);
        text->setAlignment(Qt::AlignCenter);
        text->setContentsMargins(24, 24, 24, 24);
        m_body->addStretch(1);
        m_body->addWidget(text);
        m_body->addStretch(1);
    } else {
        for (const intake::ReceiptPageImage &page : *pages)
            m_body->addWidget(new ZoomablePageImage(page.ocrImageBytes, m_body->parentWidget()));
        // Takes up spare height below the last page, so a short document stays at the top.
        m_body->addStretch(1);
    }
    // Cleared before the signal, so anyone woken by renderFinished or calling rendered() from then
    // on sees the work as done.
    m_rendering = false;
    Q_EMIT renderFinished();
}

// Returns at once when rendering is over; waiting then would be for a signal that has already been
// emitted.
QCoro::Task<void> PdfPreviewScreen::rendered()
{
    if (m_rendering) {
        const signalwait::SignalWait finished(this, &PdfPreviewScreen::renderFinished);
        co_await finished.emitted();
    }
}

// Empty until showPages has added the pages, and also when no preview could be made.
QList<ZoomablePageImage *> PdfPreviewScreen::pages() const
{
    return findChildren<ZoomablePageImage *>();
}

QCoro::Task<std::optional<bool>> PdfPreviewScreen::open(PageStack pages, Options options,
                                                        PrintContext print)
{
    PageStack stack = pages;
    std::function<void(std::optional<bool>)> close = [stack](std::optional<bool> result) {
        // No answer becomes an invalid QVariant, which keeps it distinct from false; the code
        // after the push reverses this.
        stack.pop(result ? QVariant(*result) : QVariant());
    };
    auto *screen = new PdfPreviewScreen(std::move(options), std::move(print), close);
    const QVariant result = co_await stack.push(screen);
    std::optional<bool> answer;
    if (result.isValid())
        answer = result.toBool();
    co_return answer;
}

} // namespace invoicing

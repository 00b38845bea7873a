#include "review/process/ReceiptPageViewer.h"

#include <shell/theme/AppTheme.h>
#include <shell/widgets/ScrollEdgeArrow.h>

#include <QApplication>
#include <QBuffer>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace review {

ReceiptLayoutMode chooseReceiptLayout(int screenWidth)
{
    return screenWidth >= kSideBySideMinWidth ? ReceiptLayoutMode::sideBySide
                                              : ReceiptLayoutMode::fullScroll;
}

// ---- pure rules ----

double viewerScale(const QTransform &t)
{
    const double sx = std::hypot(t.m11(), t.m12());
    const double sy = std::hypot(t.m21(), t.m22());
    return std::max(sx, sy);
}

namespace {

// The ratio a zoom by `factor` really applies once the new scale is clamped.
double clampedRatio(const QTransform &t, double factor)
{
    const double s = viewerScale(t);
    if (s <= 0)
        return 1.0;
    const double next = std::clamp(s * factor, kMinViewerScale, kMaxViewerScale);
    return next / s;
}

double roundHalfAway(double value)
{
    return std::round(value); // std::round takes halves away from zero
}

} // namespace

QTransform zoomedBy(const QTransform &t, double factor)
{
    const double ratio = clampedRatio(t, factor);
    if (ratio == 1.0)
        return t;
    // Scaled in content coordinates: the translation (where the page's corner sits) stays.
    return QTransform::fromScale(ratio, ratio) * t;
}

QTransform zoomedAbout(const QTransform &t, double factor, QPointF pointer)
{
    const double ratio = clampedRatio(t, factor);
    if (ratio == 1.0)
        return t;
    return t * QTransform::fromTranslate(-pointer.x(), -pointer.y()) *
           QTransform::fromScale(ratio, ratio) *
           QTransform::fromTranslate(pointer.x(), pointer.y());
}

double textScaleStep(double scale, bool larger)
{
    if (larger)
        return std::min(kMaxTextScale, roundHalfAway((scale + 0.05) * 100) / 100);
    return std::max(kMinTextScale, roundHalfAway((scale - 0.05) * 100) / 100);
}

double draggedPanelShare(double share, double dx, double width)
{
    if (width <= 0)
        return share;
    return std::clamp(share - dx / width, kMinPanelShare, kMaxPanelShare);
}

std::optional<qsizetype> candidateIndexAt(const QList<intake::OcrCandidate> &candidates,
                                          QPointF p, double sx, double sy)
{
    std::optional<qsizetype> best;
    double bestArea = 0;
    for (qsizetype i = 0; i < candidates.size(); ++i) {
        const intake::OcrRect &r = candidates.at(i).box.rect;
        const double left = r.left * sx - kBoxMargin;
        const double top = r.top * sy - kBoxMargin;
        const double width = r.width * sx + 2 * kBoxMargin;
        const double height = r.height * sy + 2 * kBoxMargin;
        if (p.x() < left || p.x() >= left + width || p.y() < top || p.y() >= top + height)
            continue;
        const double area = width * height;
        if (!best || area < bestArea) {
            best = i;
            bestArea = area;
        }
    }
    return best;
}

QColor candidateKindColour(intake::OcrCandidateKind kind)
{
    switch (kind) {
    case intake::OcrCandidateKind::merchant:
        return QColor(0xFF, 0x98, 0x00);
    case intake::OcrCandidateKind::date:
        return QColor(0x21, 0x96, 0xF3);
    case intake::OcrCandidateKind::price:
        return QColor(0x4C, 0xAF, 0x50);
    case intake::OcrCandidateKind::item:
        return QColor(0x9C, 0x27, 0xB0);
    }
    return Qt::gray;
}

// ---- the viewer ----

ReceiptPageViewer::ReceiptPageViewer(ViewTransformHolder *transform, QWidget *parent)
    : QWidget(parent), m_transform(transform)
{
    setObjectName(QStringLiteral("receiptPageViewer"));
    if (!m_transform)
        m_transform = new ViewTransformHolder(this);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setMinimumSize(80, 80);
    connect(m_transform, &ViewTransformHolder::changed, this, [this] {
        syncArrows();
        update();
    });
    const shell::ScrollHintDirection directions[] = {
        shell::ScrollHintDirection::up, shell::ScrollHintDirection::down,
        shell::ScrollHintDirection::left, shell::ScrollHintDirection::right};
    for (int i = 0; i < 4; ++i)
        m_arrows[i] = new shell::ScrollEdgeArrow(directions[i], false, this);
}

void ReceiptPageViewer::setPage(const QByteArray &displayBytes, QSize pageSize,
                                QList<intake::OcrCandidate> candidates)
{
    m_bytes = displayBytes;
    m_pageSize = pageSize;
    QBuffer buffer(&m_bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    m_imageSize = reader.size();
    m_decoded = QImage();
    m_decodedWidth = -1;
    m_candidates = std::move(candidates);
    updateGeometry();
    syncArrows();
    update();
}

void ReceiptPageViewer::setCandidates(QList<intake::OcrCandidate> candidates)
{
    m_candidates = std::move(candidates);
    update();
}

void ReceiptPageViewer::setBoxesShown(bool shown)
{
    if (m_boxesShown == shown)
        return;
    m_boxesShown = shown;
    update();
}

void ReceiptPageViewer::setMode(ReceiptLayoutMode mode)
{
    if (m_mode == mode)
        return;
    m_mode = mode;
    updateGeometry();
    syncArrows();
    update();
}

void ReceiptPageViewer::setQuarterTurns(int turns)
{
    turns = ((turns % 4) + 4) % 4;
    if (m_turns == turns)
        return;
    m_turns = turns;
    updateGeometry();
    syncArrows();
    update();
}

QSizeF ReceiptPageViewer::pageSize() const
{
    // A page whose header gave no size is laid out at its display image's size, else square:
    // it is still shown and nothing divides by zero.
    if (m_pageSize.width() > 0 && m_pageSize.height() > 0)
        return QSizeF(m_pageSize);
    if (m_imageSize.width() > 0 && m_imageSize.height() > 0)
        return QSizeF(m_imageSize);
    return QSizeF(1, 1);
}

QSizeF ReceiptPageViewer::turnedPageSize() const
{
    const QSizeF page = pageSize();
    return m_turns % 2 ? page.transposed() : page;
}

QSizeF ReceiptPageViewer::contentSize() const
{
    const QSizeF turned = turnedPageSize();
    const double w = std::max(1, width());
    return QSizeF(w, w * turned.height() / turned.width());
}

QTransform ReceiptPageViewer::turn() const
{
    const QSizeF content = contentSize();
    // The unturned page at content scale is (uw x uh); turned clockwise by quarter turns.
    const double uw = m_turns % 2 ? content.height() : content.width();
    const double uh = m_turns % 2 ? content.width() : content.height();
    switch (m_turns) {
    case 1:
        return QTransform(0, 1, -1, 0, uh, 0);
    case 2:
        return QTransform(-1, 0, 0, -1, uw, uh);
    case 3:
        return QTransform(0, -1, 1, 0, 0, uw);
    default:
        return {};
    }
}

QTransform ReceiptPageViewer::contentToWidget() const
{
    return turn() * (m_transform ? m_transform->value() : QTransform());
}

std::optional<intake::OcrCandidate> ReceiptPageViewer::candidateAt(QPointF widgetPoint) const
{
    if (!m_boxesShown)
        return std::nullopt;
    bool invertible = false;
    const QTransform back = contentToWidget().inverted(&invertible);
    if (!invertible)
        return std::nullopt;
    const QSizeF content = contentSize();
    const QSizeF page = pageSize();
    const double uw = m_turns % 2 ? content.height() : content.width();
    const double uh = m_turns % 2 ? content.width() : content.height();
    const std::optional<qsizetype> index =
        candidateIndexAt(m_candidates, back.map(widgetPoint), uw / page.width(),
                         uh / page.height());
    if (!index)
        return std::nullopt;
    return m_candidates.at(*index);
}

bool ReceiptPageViewer::pansOnDrag() const
{
    return m_mode == ReceiptLayoutMode::sideBySide ||
           viewerScale(m_transform ? m_transform->value() : QTransform()) > kUnzoomedScale;
}

void ReceiptPageViewer::applyWheel(QPointF pointer, double dy, Qt::KeyboardModifiers modifiers)
{
    if (dy == 0 || !m_transform)
        return;
    const QTransform t = m_transform->value();
    if (modifiers & (Qt::ControlModifier | Qt::MetaModifier)) {
        const QTransform next = zoomedAbout(t, std::exp(-dy / 200.0), pointer);
        if (next != t)
            m_transform->setValue(next);
        return;
    }
    const double s = viewerScale(t);
    if (m_mode != ReceiptLayoutMode::sideBySide && s <= kUnzoomedScale)
        return;
    // Up by dy / scale scene units, then kept between the page's bottom and its top.
    QTransform next = QTransform::fromTranslate(0, -dy / s) * t;
    const double lowest = std::min(0.0, height() - contentSize().height() * s);
    next.setMatrix(next.m11(), next.m12(), next.m13(), next.m21(), next.m22(), next.m23(),
                   next.dx(), std::clamp(next.dy(), lowest, 0.0), next.m33());
    if (next != t)
        m_transform->setValue(next);
}

int ReceiptPageViewer::decodeWidth() const
{
    const double dpr = devicePixelRatioF();
    return int(std::lround(width() * dpr * 2.5));
}

void ReceiptPageViewer::ensureDecoded()
{
    const int target = decodeWidth();
    if (target == m_decodedWidth || m_bytes.isEmpty())
        return;
    m_decodedWidth = target;
    QBuffer buffer(&m_bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize full = reader.size();
    // Never decoded larger than the picture itself.
    if (full.width() > target && full.height() > 0 && target > 0)
        reader.setScaledSize(
            QSize(target, std::max(1, int(std::lround(double(full.height()) * target /
                                                      full.width())))));
    m_decoded = reader.read();
}

void ReceiptPageViewer::paintEvent(QPaintEvent *)
{
    ensureDecoded();
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setTransform(contentToWidget());
    const QSizeF content = contentSize();
    const QSizeF page = pageSize();
    const double uw = m_turns % 2 ? content.height() : content.width();
    const double uh = m_turns % 2 ? content.width() : content.height();
    const QRectF pageBox(0, 0, uw, uh);
    if (!m_decoded.isNull())
        p.drawImage(pageBox, m_decoded);
    else
        p.fillRect(pageBox, QColor(0xee, 0xee, 0xee));
    if (!m_boxesShown)
        return;
    p.setRenderHint(QPainter::Antialiasing);
    const double sx = uw / page.width();
    const double sy = uh / page.height();
    // Zoomed in, most boxes lie outside the viewport: only those in sight are drawn.
    bool invertible = false;
    const QTransform back = contentToWidget().inverted(&invertible);
    const QRectF visible =
        invertible ? back.mapRect(QRectF(rect())).adjusted(-2, -2, 2, 2) : QRectF(pageBox);
    for (const intake::OcrCandidate &c : m_candidates) {
        const intake::OcrRect &r = c.box.rect;
        const QRectF box(r.left * sx - kBoxMargin, r.top * sy - kBoxMargin,
                         r.width * sx + 2 * kBoxMargin, r.height * sy + 2 * kBoxMargin);
        if (!box.intersects(visible))
            continue;
        const QColor colour = candidateKindColour(c.kind);
        QColor fill = colour;
        fill.setAlphaF(0.08);
        QPen pen(colour, 1.5);
        pen.setCosmetic(false);
        p.setPen(pen);
        p.setBrush(fill);
        p.drawRoundedRect(box, 3, 3);
    }
}

void ReceiptPageViewer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int t = shell::ScrollEdgeArrow::stripThickness;
    m_arrows[0]->setGeometry(0, 0, width(), t);
    m_arrows[1]->setGeometry(0, height() - t, width(), t);
    m_arrows[2]->setGeometry(0, 0, t, height());
    m_arrows[3]->setGeometry(width() - t, 0, t, height());
    syncArrows();
}

void ReceiptPageViewer::syncArrows()
{
    const bool side = m_mode == ReceiptLayoutMode::sideBySide;
    const QTransform t = m_transform ? m_transform->value() : QTransform();
    const double s = viewerScale(t);
    const double w = width();
    const double h = height();
    const double contentHeight = contentSize().height();
    m_arrows[0]->setArrowVisible(side && t.dy() < -0.5);
    m_arrows[1]->setArrowVisible(side && contentHeight * s + t.dy() > h + 0.5);
    m_arrows[2]->setArrowVisible(side && t.dx() < -0.5);
    m_arrows[3]->setArrowVisible(side && w * s + t.dx() > w + 0.5);
}

bool ReceiptPageViewer::hasHeightForWidth() const
{
    return m_mode == ReceiptLayoutMode::fullScroll;
}

int ReceiptPageViewer::heightForWidth(int width) const
{
    const QSizeF turned = turnedPageSize();
    return int(std::lround(std::max(1, width) * turned.height() / turned.width()));
}

QSize ReceiptPageViewer::sizeHint() const
{
    return QSize(400, m_mode == ReceiptLayoutMode::fullScroll ? heightForWidth(400) : 500);
}

void ReceiptPageViewer::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_press = event->position();
    m_last = event->position();
    m_dragged = false;
}

void ReceiptPageViewer::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_press || !(event->buttons() & Qt::LeftButton) || !pansOnDrag()) {
        event->ignore();
        return;
    }
    if (!m_dragged &&
        (event->position() - *m_press).manhattanLength() < QApplication::startDragDistance())
        return;
    m_dragged = true;
    const QPointF delta = event->position() - m_last;
    m_last = event->position();
    if (m_transform)
        m_transform->setValue(m_transform->value() *
                              QTransform::fromTranslate(delta.x(), delta.y()));
}

void ReceiptPageViewer::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_press)
        return;
    const bool click = !m_dragged;
    m_press.reset();
    m_dragged = false;
    if (!click)
        return;
    if (const std::optional<intake::OcrCandidate> picked = candidateAt(event->position()))
        emit candidateClicked(*picked);
}

void ReceiptPageViewer::wheelEvent(QWheelEvent *event)
{
    // A trackpad scrolls and pinches on its own terms; only a mouse wheel acts here.
    const bool trackpad = event->pointingDevice() &&
                          event->pointingDevice()->type() == QInputDevice::DeviceType::TouchPad;
    if (trackpad || event->phase() != Qt::NoScrollPhase) {
        event->ignore();
        return;
    }
    // One notch (120 eighths of a degree) is 100 logical pixels; positive scrolls down.
    const double dy = -event->angleDelta().y() * 100.0 / 120.0;
    if (dy == 0) {
        event->ignore();
        return;
    }
    const bool zoom = event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    if (!zoom && m_mode != ReceiptLayoutMode::sideBySide &&
        viewerScale(m_transform ? m_transform->value() : QTransform()) <= kUnzoomedScale) {
        event->ignore(); // unzoomed in one column: the screen scrolls
        return;
    }
    applyWheel(event->position(), dy, event->modifiers());
    event->accept();
}

// ---- zoom bar ----

namespace {

QToolButton *barButton(const QString &glyph, const QString &tip, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setText(glyph);
    b->setToolTip(tip);
    b->setAccessibleName(tip);
    b->setAutoRaise(true);
    b->setFixedSize(32, 32);
    b->setStyleSheet(QStringLiteral("QToolButton { color: white; font-size: 18px; border: none; }"
                                    "QToolButton:disabled { color: rgba(255,255,255,90); }"));
    return b;
}

} // namespace

ViewerZoomBar::ViewerZoomBar(ViewTransformHolder *transform, QWidget *parent)
    : QWidget(parent), m_transform(transform)
{
    setObjectName(QStringLiteral("viewerZoomBar"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 2, 8, 2);
    row->setSpacing(0);
    m_rotateLeft = barButton(QStringLiteral("⟲"), QStringLiteral("Rotate left"), this);
    m_zoomOut = barButton(QStringLiteral("−"), QStringLiteral("Zoom out"), this);
    m_reset = barButton(QStringLiteral("100%"), QStringLiteral("Reset zoom"), this);
    m_reset->setFixedWidth(44);
    m_reset->setStyleSheet(QStringLiteral("QToolButton { color: white; font-size: 13px; "
                                          "border: none; } QToolButton:disabled { color: "
                                          "rgba(255,255,255,160); }"));
    m_zoomIn = barButton(QStringLiteral("+"), QStringLiteral("Zoom in"), this);
    m_rotateRight = barButton(QStringLiteral("⟳"), QStringLiteral("Rotate right"), this);
    for (QToolButton *b : {m_rotateLeft, m_zoomOut, m_reset, m_zoomIn, m_rotateRight})
        row->addWidget(b);
    connect(m_rotateLeft, &QToolButton::clicked, this, [this] { emit rotateRequested(-1); });
    connect(m_rotateRight, &QToolButton::clicked, this, [this] { emit rotateRequested(1); });
    connect(m_zoomOut, &QToolButton::clicked, this, [this] {
        if (m_transform)
            m_transform->setValue(zoomedBy(m_transform->value(), 0.8));
    });
    connect(m_zoomIn, &QToolButton::clicked, this, [this] {
        if (m_transform)
            m_transform->setValue(zoomedBy(m_transform->value(), 1.25));
    });
    connect(m_reset, &QToolButton::clicked, this, [this] {
        if (m_transform)
            m_transform->setValue(QTransform());
    });
    if (m_transform)
        connect(m_transform, &ViewTransformHolder::changed, this, &ViewerZoomBar::sync);
    sync();
}

void ViewerZoomBar::sync()
{
    const double s = viewerScale(m_transform ? m_transform->value() : QTransform());
    m_reset->setText(QString::number(std::lround(100 * s)) + QLatin1Char('%'));
    m_reset->setEnabled(std::abs(s - 1) > 0.01);
    m_zoomOut->setEnabled(s > kMinViewerScale);
    m_zoomIn->setEnabled(s < kMaxViewerScale);
}

void ViewerZoomBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, int(255 * 0.55)));
    p.drawRoundedRect(QRectF(rect()), 20, 20);
}

// ---- text size ----

TextSizeControl::TextSizeControl(double scale, QWidget *parent) : QWidget(parent), m_scale(scale)
{
    setObjectName(QStringLiteral("textSizeControl"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_smaller = new QToolButton(this);
    m_smaller->setText(QStringLiteral("−"));
    m_smaller->setToolTip(QStringLiteral("Smaller text"));
    m_smaller->setAccessibleName(QStringLiteral("Smaller text"));
    m_value = new QLabel(this);
    m_value->setFixedWidth(44);
    m_value->setAlignment(Qt::AlignCenter);
    m_larger = new QToolButton(this);
    m_larger->setText(QStringLiteral("+"));
    m_larger->setToolTip(QStringLiteral("Larger text"));
    m_larger->setAccessibleName(QStringLiteral("Larger text"));
    row->addWidget(m_smaller);
    row->addWidget(m_value);
    row->addWidget(m_larger);
    connect(m_smaller, &QToolButton::clicked, this, [this] {
        setScale(textScaleStep(m_scale, false));
        emit scaleChanged(m_scale);
    });
    connect(m_larger, &QToolButton::clicked, this, [this] {
        setScale(textScaleStep(m_scale, true));
        emit scaleChanged(m_scale);
    });
    sync();
}

void TextSizeControl::setScale(double scale)
{
    m_scale = scale;
    sync();
}

QString TextSizeControl::valueText() const
{
    return QString::number(std::lround(100 * m_scale)) + QLatin1Char('%');
}

void TextSizeControl::sync()
{
    m_value->setText(valueText());
    m_smaller->setEnabled(m_scale > kMinTextScale);
    m_larger->setEnabled(m_scale < kMaxTextScale);
}

// ---- layout toggle and peek ----

QToolButton *layoutToggleButton(ReceiptLayoutMode current, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QStringLiteral("layoutToggle"));
    setLayoutToggleMode(b, current);
    return b;
}

void setLayoutToggleMode(QToolButton *toggle, ReceiptLayoutMode current)
{
    const bool side = current == ReceiptLayoutMode::sideBySide;
    toggle->setText(side ? QStringLiteral("☰ Full view") : QStringLiteral("◫ Side by side"));
    toggle->setToolTip(side ? QStringLiteral("Switch to full receipt (scroll)")
                            : QStringLiteral("Switch to side by side"));
    toggle->setAccessibleName(toggle->toolTip());
}

bool textSizeControlShown(bool hasPages, int screenWidth)
{
    return hasPages && screenWidth >= kSideBySideMinWidth;
}

void applyFormTextScale(QWidget *form, const QFont &screenFont, double scale)
{
    if (!form)
        return;
    QFont f = screenFont;
    f.setPointSizeF(screenFont.pointSizeF() * scale);
    form->setFont(f);
}

QToolButton *reviewActionButton(const QString &glyph, const QString &tip, const char *name,
                                QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(glyph);
    b->setToolTip(tip);
    b->setAccessibleName(tip);
    b->setMinimumSize(40, 40);
    return b;
}

HoldToPeekButton::HoldToPeekButton(QWidget *parent) : QToolButton(parent)
{
    setObjectName(QStringLiteral("holdToPeek"));
    setFixedSize(48, 48);
    setToolTip(QStringLiteral("Hold to peek at the receipt without highlights"));
    setAccessibleName(toolTip());
    setText(QStringLiteral("◉"));
}

void HoldToPeekButton::report(bool held)
{
    if (m_held == held)
        return;
    m_held = held;
    setText(held ? QStringLiteral("⊘") : QStringLiteral("◉"));
    emit peekChanged(held);
}

void HoldToPeekButton::mousePressEvent(QMouseEvent *event)
{
    QToolButton::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        report(true);
}

void HoldToPeekButton::mouseReleaseEvent(QMouseEvent *event)
{
    QToolButton::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        report(false);
}

bool HoldToPeekButton::event(QEvent *event)
{
    // A press that loses the pointer (a grab taken elsewhere, the window hidden) ends the peek.
    if (event->type() == QEvent::UngrabMouse || event->type() == QEvent::Hide ||
        event->type() == QEvent::TouchCancel)
        report(false);
    return QToolButton::event(event);
}

// ---- page switcher ----

PageSwitcher::PageSwitcher(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pageSwitcher"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 8);
    const QString red = QStringLiteral("QToolButton { color: #d32f2f; font-size: 18px; }"
                                       "QToolButton:disabled { color: rgba(211,47,47,90); }");
    m_previous = new QToolButton(this);
    m_previous->setText(QStringLiteral("‹"));
    m_previous->setToolTip(QStringLiteral("Previous page"));
    m_previous->setAccessibleName(QStringLiteral("Previous page"));
    m_previous->setStyleSheet(red);
    m_label = new QLabel(this);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setStyleSheet(QStringLiteral("color: #d32f2f;"));
    m_next = new QToolButton(this);
    m_next->setText(QStringLiteral("›"));
    m_next->setToolTip(QStringLiteral("Next page"));
    m_next->setAccessibleName(QStringLiteral("Next page"));
    m_next->setStyleSheet(red);
    row->addStretch(1);
    row->addWidget(m_previous);
    row->addWidget(m_label);
    row->addWidget(m_next);
    row->addStretch(1);
    connect(m_previous, &QToolButton::clicked, this,
            [this] { emit pageRequested(m_current - 1); });
    connect(m_next, &QToolButton::clicked, this, [this] { emit pageRequested(m_current + 1); });
}

void PageSwitcher::setPage(int current, int count)
{
    m_current = current;
    m_count = count;
    m_label->setText(text());
    m_previous->setEnabled(current >= 1);
    m_next->setEnabled(current < count - 1);
    setVisible(count > 1);
}

QString PageSwitcher::text() const
{
    return QStringLiteral("Page %1 of %2").arg(m_current + 1).arg(m_count);
}

// ---- page panel ----

namespace {

// A line of text painted with the theme's gradient.
class GradientLine : public QLabel
{
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const shell::AppTheme &theme = shell::appTheme();
        QLinearGradient gradient(0, 0, width(), 0);
        gradient.setColorAt(0, theme.primary);
        gradient.setColorAt(1, theme.secondary);
        p.setPen(QPen(QBrush(gradient), 1));
        p.setFont(font());
        p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, text());
    }
};

} // namespace

ReceiptViewerPanel::ReceiptViewerPanel(ViewTransformHolder *transform, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("receiptViewerPanel"));
    auto *column = new QVBoxLayout(this);
    column->setSpacing(0);
    auto *hint1 = new GradientLine(
        QStringLiteral("Tap a highlighted box on the receipt to fill in the matching field."), this);
    auto *hint2 =
        new GradientLine(QStringLiteral("Click and drag to move around the receipt."), this);
    hint1->setObjectName(QStringLiteral("viewerHint"));
    hint2->setObjectName(QStringLiteral("viewerHint"));
    column->addWidget(hint1);
    column->addWidget(hint2);
    column->addSpacing(8);
    m_switcher = new PageSwitcher(this);
    column->addWidget(m_switcher);
    m_viewer = new ReceiptPageViewer(transform, this);
    column->addWidget(m_viewer, 1);
    m_zoomBar = new ViewerZoomBar(m_viewer->transform(), m_viewer);
    m_viewer->installEventFilter(this);
    setMode(ReceiptLayoutMode::sideBySide);
}

void ReceiptViewerPanel::setMode(ReceiptLayoutMode mode)
{
    m_viewer->setMode(mode);
    auto *column = static_cast<QVBoxLayout *>(layout());
    if (mode == ReceiptLayoutMode::sideBySide)
        column->setContentsMargins(0, 16, 16, 16);
    else
        column->setContentsMargins(16, 16, 16, 0);
    column->setStretchFactor(m_viewer, mode == ReceiptLayoutMode::sideBySide ? 1 : 0);
    placeZoomBar();
}

bool ReceiptViewerPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_viewer && event->type() == QEvent::Resize)
        placeZoomBar();
    return QWidget::eventFilter(watched, event);
}

void ReceiptViewerPanel::placeZoomBar()
{
    m_zoomBar->adjustSize();
    m_zoomBar->move(m_viewer->width() - m_zoomBar->width() - 8, 8);
    m_zoomBar->raise();
}

// ---- split layout ----

namespace {

class SplitHandle : public QWidget
{
public:
    explicit SplitHandle(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("splitHandle"));
        setFixedWidth(16);
        setCursor(Qt::SplitHCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(shell::appTheme().outline);
        p.drawRoundedRect(QRectF((width() - 4) / 2.0, (height() - 40) / 2.0, 4, 40), 2, 2);
    }
};

} // namespace

ReceiptSplitLayout::ReceiptSplitLayout(ReceiptLayoutMode mode, QWidget *panel, QWidget *form,
                                       QWidget *parent)
    : QWidget(parent), m_mode(mode), m_panel(panel), m_form(form)
{
    setObjectName(QStringLiteral("receiptSplitLayout"));
    m_formFrame = new QWidget(this);
    auto *frame = new QVBoxLayout(m_formFrame);
    frame->setContentsMargins(16, 16, 16, 16);
    m_handle = new SplitHandle(this);
    m_handle->installEventFilter(this);
    m_column = new QScrollArea(this);
    m_column->setObjectName(QStringLiteral("fullScrollColumn"));
    m_column->setWidgetResizable(true);
    m_column->setFrameShape(QFrame::NoFrame);
    m_column->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_columnContent = new QWidget;
    auto *content = new QVBoxLayout(m_columnContent);
    content->setContentsMargins(0, 0, 0, 0);
    m_column->setWidget(m_columnContent);
    arrange();
}

void ReceiptSplitLayout::setMode(ReceiptLayoutMode mode)
{
    if (m_mode == mode)
        return;
    m_mode = mode;
    arrange();
}

void ReceiptSplitLayout::setForm(QWidget *form)
{
    if (m_form == form)
        return;
    if (m_form) {
        if (auto *scroll = qobject_cast<QScrollArea *>(m_form.data()); scroll && scroll->widget())
            scroll->widget()->removeEventFilter(this);
        m_form->hide();
        m_form->setParent(nullptr);
    }
    m_form = form;
    arrange();
}

void ReceiptSplitLayout::arrange()
{
    auto *frame = static_cast<QVBoxLayout *>(m_formFrame->layout());
    auto *content = static_cast<QVBoxLayout *>(m_columnContent->layout());
    if (m_mode == ReceiptLayoutMode::sideBySide) {
        m_column->hide();
        if (m_form) {
            frame->addWidget(m_form);
            m_form->setMinimumHeight(0);
            m_form->setContentsMargins(0, 0, 0, 0);
        }
        if (m_panel)
            m_panel->setParent(this);
        m_formFrame->show();
        m_handle->show();
        if (m_panel)
            m_panel->show();
        placeSideBySide();
    } else {
        m_formFrame->hide();
        m_handle->hide();
        while (content->count() > 0)
            delete content->takeAt(0);
        if (m_panel)
            content->addWidget(m_panel);
        if (m_form) {
            content->addWidget(m_form);
            // The form's own scroll area grows to its content: the column scrolls as one.
            m_form->setContentsMargins(16, 16, 16, 16);
        }
        content->addStretch(0);
        m_column->setGeometry(rect());
        m_column->show();
        if (m_panel)
            m_panel->show();
    }
    if (m_form) {
        if (auto *scroll = qobject_cast<QScrollArea *>(m_form.data()); scroll && scroll->widget())
            scroll->widget()->installEventFilter(this);
        m_form->show();
    }
    if (m_mode == ReceiptLayoutMode::fullScroll) {
        if (auto *scroll = qobject_cast<QScrollArea *>(m_form.data()); scroll && scroll->widget())
            m_form->setMinimumHeight(scroll->widget()->sizeHint().height() + 32);
    }
}

void ReceiptSplitLayout::placeSideBySide()
{
    const int w = width();
    const int panelWidth = std::max(0, int(std::lround(m_share * w - 8)));
    const int formWidth = std::max(0, w - panelWidth - m_handle->width());
    m_formFrame->setGeometry(0, 0, formWidth, height());
    m_handle->setGeometry(formWidth, 0, m_handle->width(), height());
    if (m_panel)
        m_panel->setGeometry(formWidth + m_handle->width(), 0, panelWidth, height());
}

void ReceiptSplitLayout::dragHandle(double dx)
{
    m_share = draggedPanelShare(m_share, dx, width());
    if (m_mode == ReceiptLayoutMode::sideBySide)
        placeSideBySide();
}

void ReceiptSplitLayout::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_mode == ReceiptLayoutMode::sideBySide)
        placeSideBySide();
    else
        m_column->setGeometry(rect());
}

bool ReceiptSplitLayout::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_handle) {
        if (event->type() == QEvent::MouseButtonPress) {
            m_dragFrom = static_cast<QMouseEvent *>(event)->globalPosition().x();
            return true;
        }
        if (event->type() == QEvent::MouseMove && m_dragFrom) {
            const double x = static_cast<QMouseEvent *>(event)->globalPosition().x();
            dragHandle(x - *m_dragFrom);
            m_dragFrom = x;
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            m_dragFrom.reset();
            return true;
        }
    } else if (m_mode == ReceiptLayoutMode::fullScroll && m_form &&
               event->type() == QEvent::LayoutRequest) {
        if (auto *scroll = qobject_cast<QScrollArea *>(m_form.data());
            scroll && watched == scroll->widget())
            m_form->setMinimumHeight(scroll->widget()->sizeHint().height() + 32);
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace review

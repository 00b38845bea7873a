/*
 * Shows one receipt page with its OCR candidate boxes and lets the user zoom, scroll, drag and
 * click on a box. Three coordinate spaces are chained: page units, in which the candidate
 * rectangles are given, content units, where the turned page is as wide as the widget, and widget
 * pixels after the view transform. Painting and hit testing go through the same chain, so a click
 * lands on the box that is drawn there. Wheel and drag handlers only set a new value on the
 * transform holder, whose changed signal then updates the arrows and repaints. The free functions
 * at the top hold the arithmetic and touch no widget state.
 */
#include "review/process/ReceiptPageViewer.h"

#include <shell/widgets/ScrollEdgeArrow.h>

#include <QApplication>
#include <QBuffer>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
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
    // A collapsed transform has no scale to divide by, so it gets ratio 1 and the zoom functions
    // leave it alone. Otherwise the limits apply to the resulting scale, not to the factor: at 80%
    // of the maximum, a factor of 2 yields a ratio of 1.25, and at the maximum it yields 1.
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

// Keeps the content under the pointer in place; pointer is in widget coordinates. QTransform
// products apply from left to right, so after t the pointer is moved to the origin, scaled and
// moved back. From the identity with ratio 2 and the pointer at x = 100, content x = 100 stays at
// 100 and content x = 0 goes to -100.
QTransform zoomedAbout(const QTransform &t, double factor, QPointF pointer)
{
    const double ratio = clampedRatio(t, factor);
    if (ratio == 1.0)
        return t;
    return t * QTransform::fromTranslate(-pointer.x(), -pointer.y()) *
           QTransform::fromScale(ratio, ratio) *
           QTransform::fromTranslate(pointer.x(), pointer.y());
}

// Rounding to whole hundredths keeps repeated steps of 0.05 from collecting binary error: 1.0 goes
// to 1.05, then 1.1. Each direction checks just the limit it moves towards.
double textScaleStep(double scale, bool larger)
{
    if (larger)
        return std::min(kMaxTextScale, roundHalfAway((scale + 0.05) * 100) / 100);
    return std::max(kMinTextScale, roundHalfAway((scale - 0.05) * 100) / 100);
}

// Dragging to the right shrinks the share: 0.4 with dx = 100 in a width of 1000 becomes 0.3,
// before clamping. Without a width there is nothing to measure against, so the share comes back
// unchanged.
double draggedPanelShare(double share, double dx, double width)
{
    if (width <= 0)
        return share;
    return std::clamp(share - dx / width, kMinPanelShare, kMaxPanelShare);
}

// Where boxes overlap, the smallest one under the point wins, so a small box inside a large one
// can still be picked: of 200 x 40 and 50 x 20, the areas 8000 and 1000 select the second. Equal
// areas keep the earlier candidate. The point is in unturned content units, and sx and sy bring
// page units to that scale.
std::optional<qsizetype> candidateIndexAt(const QList<intake::OcrCandidate> &candidates,
                                          QPointF p, double sx, double sy)
{
    std::optional<qsizetype> best;
    double bestArea = 0;
    for (qsizetype i = 0; i < candidates.size(); ++i) {
        const intake::OcrRect &r = candidates.at(i).box.rect;
        // The margin is added after scaling, so it does not depend on the page's resolution.
        // paintEvent builds its boxes the same way; change both together, or clicks stop matching
        // what is drawn.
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
    // Reached for a value outside the listed kinds. With no default label, compilers that warn
    // about switches can point out a newly added kind.
    return Qt::gray;
}

// ---- the viewer ----

ReceiptPageViewer::ReceiptPageViewer(ViewTransformHolder *transform, QWidget *parent)
    : QWidget(parent), m_transform(transform)
{
    setObjectName(QStringLiteral("receiptPageViewer"));
    // A holder that is passed in stays the caller's; one made here is a child of the viewer and
    // goes with it.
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
    // This order fixes the meaning of the m_arrows indexes: resizeEvent and syncArrows rely on 0
    // to 3 being up, down, left and right.
    const shell::ScrollHintDirection directions[] = {
        shell::ScrollHintDirection::up, shell::ScrollHintDirection::down,
        shell::ScrollHintDirection::left, shell::ScrollHintDirection::right};
    for (int i = 0; i < 4; ++i)
        m_arrows[i] = new shell::ScrollEdgeArrow(directions[i], false, this);
}

// Reads just the picture's size here and leaves decoding to the next paint. Clearing the decoded
// image keeps the old page from showing, and a decoded width of -1 matches no real target, so
// non-empty bytes are decoded again. Turn, mode and view transform carry over to the new page.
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
    // C++'s remainder keeps the sign, hence the added 4: -1 becomes 3 and 5 becomes 1. The other
    // methods count on 0 to 3.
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

// Fits the turned page to the widget's width and lets the height follow. A 1000 x 2000 page in a
// widget 400 wide gives 400 x 800, and 400 x 200 after one quarter turn. The minimum of 1 keeps
// the size above zero before the widget has a width.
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
    // Each matrix turns about the origin and then shifts the page back into the positive quadrant.
    // For one turn, (x, y) goes to (uh - y, x), so the page's top left corner ends up at the top
    // right; for three turns it goes to (y, uw - x), which puts that corner at the bottom left.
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

// The turn comes first and the view transform second, so zoom and pan act on the page as it is
// seen, whatever its turn.
QTransform ReceiptPageViewer::contentToWidget() const
{
    return turn() * (m_transform ? m_transform->value() : QTransform());
}

std::optional<intake::OcrCandidate> ReceiptPageViewer::candidateAt(QPointF widgetPoint) const
{
    if (!m_boxesShown)
        return std::nullopt;
    // Maps the point back to the unturned page, where the candidates can be compared directly. A
    // transform that cannot be inverted offers no such point, so nothing is hit.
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

// Beside the panel the page can be dragged at any zoom; in the single column it must first be
// zoomed in, as an unzoomed page leaves the movement to the surrounding screen.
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
        // The exponential makes equal steps cancel out: dy = 100 scales by about 0.61 and dy =
        // -100 by about 1.65, and their product is 1 unless a limit intervenes.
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
    // With a widget 500 high and a page 800 high at scale 1, the offset may run from -300 to 0. A
    // page shorter than the widget gives 0 for both ends and stays at the top.
    const double lowest = std::min(0.0, height() - contentSize().height() * s);
    next.setMatrix(next.m11(), next.m12(), next.m13(), next.m21(), next.m22(), next.m23(),
                   next.dx(), std::clamp(next.dy(), lowest, 0.0), next.m33());
    // At either end the clamped result equals the old value, so no needless change is set.
    if (next != t)
        m_transform->setValue(next);
}

// Counts physical pixels and adds 2.5 times as many for zooming in: 400 wide at a ratio of 2 gives
// 2000. Zoom is not part of the result, so zooming never triggers another decode.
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
    // Recorded before decoding, so a picture that fails to decode is not tried again on every
    // paint, but only once the target width or the page changes.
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
    // From here on, drawing is in unturned content units; the painter applies the turn and the
    // view. The image is stretched to the page box, so its decoded resolution does not affect the
    // layout.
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
    // The visible area is taken back to content units and widened by 2, so a box whose outline
    // just reaches into view is not dropped. If there is no inverse, the page box serves as the
    // limit.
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
        // A non-cosmetic pen scales with the painter, so outlines thicken along with the zoomed
        // page.
        pen.setCosmetic(false);
        p.setPen(pen);
        p.setBrush(fill);
        p.drawRoundedRect(box, 3, 3);
    }
}

// The page's height depends on the widget's width, so the arrows need a new check as well as a new
// place.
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

// An arrow shows where the page runs past that edge in side-by-side mode. At height 500, a page
// 800 high at scale 1 and offset -100 ends at 700, so both up and down show. The half pixel of
// slack keeps rounding from lighting an arrow at the very end. Content is as wide as the widget,
// hence w * s for the right edge.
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

// Uses the same ratio as contentSize, so in the single column the height given by the layout holds
// the whole unzoomed page.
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
    // The press point is kept for the drag threshold and the last point for the step between
    // moves. A set m_press also marks that a left press began here.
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
    // m_last is left alone below the threshold, so the first real step covers the whole way from
    // the press and the page does not trail behind the pointer.
    if (!m_dragged &&
        (event->position() - *m_press).manhattanLength() < QApplication::startDragDistance())
        return;
    m_dragged = true;
    const QPointF delta = event->position() - m_last;
    m_last = event->position();
    // The shift is applied after the current transform, in widget pixels, so the page follows the
    // pointer one to one at any zoom.
    if (m_transform)
        m_transform->setValue(m_transform->value() *
                              QTransform::fromTranslate(delta.x(), delta.y()));
}

void ReceiptPageViewer::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_press)
        return;
    // The press state is cleared before the signal goes out, and the candidate sent is a copy, so
    // a receiver may replace the page or its candidates.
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
    // applyWheel makes the same test, but it has to be made here too, while the event can still be
    // ignored and passed to the parent. Past this point the event is accepted even if the page is
    // already at its end.
    const bool zoom = event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    if (!zoom && m_mode != ReceiptLayoutMode::sideBySide &&
        viewerScale(m_transform ? m_transform->value() : QTransform()) <= kUnzoomedScale) {
        event->ignore(); // unzoomed in one column: the screen scrolls
        return;
    }
    applyWheel(event->position(), dy, event->modifiers());
    event->accept();
}

} // namespace review

#include "shell/widgets/ScrollableTable.h"

#include "shell/widgets/ScrollEdgeArrow.h"

#include <QApplication>
#include <QPointingDevice>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace shell {

namespace {
// The distance one wheel notch moves the table.
constexpr qreal pixelsPerLine = 20;
// Qt reports wheel turns in eighths of a degree; one notch is 15 degrees.
constexpr qreal unitsPerNotch = 120;

// The scroll view, with its viewport margins open to the table: the right arrow gets a gutter of
// its own.
class GutterScrollArea : public QScrollArea
{
public:
    using QScrollArea::QScrollArea;
    using QAbstractScrollArea::setViewportMargins;
};

bool fromTrackpad(const QWheelEvent *event)
{
    if (event->phase() != Qt::NoScrollPhase)
        return true;
    const QPointingDevice *device = event->pointingDevice();
    return device && device->type() == QInputDevice::DeviceType::TouchPad;
}
} // namespace

qreal wheelScrollDelta(QPoint angleDelta, qreal pixelsPerNotch)
{
    const int raw = angleDelta.x() != 0 ? angleDelta.x() : angleDelta.y();
    // Turning the wheel away (positive) scrolls back toward the start.
    return -raw / unitsPerNotch * pixelsPerNotch;
}

ScrollableTable::ScrollableTable(Builder builder, QWidget *parent)
    : QWidget(parent), m_area(new GutterScrollArea(this)),
      m_leftArrow(new ScrollEdgeArrow(ScrollHintDirection::left, false, this)),
      m_rightArrow(new ScrollEdgeArrow(ScrollHintDirection::right, false, this))
{
    m_area->setFrameShape(QFrame::NoFrame);
    m_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_area->setWidgetResizable(true);
    m_area->viewport()->setAutoFillBackground(false);
    m_area->viewport()->installEventFilter(this);
    m_area->installEventFilter(this);
    QScrollBar *bar = m_area->horizontalScrollBar();
    bar->setSingleStep(static_cast<int>(pixelsPerLine));
    if (builder) {
        m_content = builder(this, bar);
        if (m_content) {
            m_content->setAutoFillBackground(false);
            m_area->setWidget(m_content);
            m_content->installEventFilter(this);
        }
    }
    connect(bar, &QScrollBar::valueChanged, this, [this] { scheduleArrowUpdate(); });
    connect(bar, &QScrollBar::rangeChanged, this, [this] { scheduleArrowUpdate(); });
    m_leftArrow->raise();
    m_rightArrow->raise();
    scheduleArrowUpdate();
}

QScrollBar *ScrollableTable::controller() const
{
    return m_area->horizontalScrollBar();
}

QSize ScrollableTable::sizeHint() const
{
    const QSize content = m_content ? m_content->sizeHint() : QSize(0, 0);
    return QSize(content.width(),
                 content.height() + m_area->horizontalScrollBar()->sizeHint().height());
}

QSize ScrollableTable::minimumSizeHint() const
{
    const QSize content = m_content ? m_content->minimumSizeHint() : QSize(0, 0);
    return QSize(60, content.height() + m_area->horizontalScrollBar()->sizeHint().height());
}

bool ScrollableTable::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Wheel &&
        (watched == m_area->viewport() || watched == m_area || watched == m_content)) {
        auto *wheel = static_cast<QWheelEvent *>(event);
        if (fromTrackpad(wheel))
            return false;
        const qreal delta =
            wheelScrollDelta(wheel->angleDelta(), pixelsPerLine * QApplication::wheelScrollLines());
        QScrollBar *bar = controller();
        // Content that fits has nothing to scroll sideways: the page around it scrolls instead.
        if (delta == 0 || bar->maximum() <= bar->minimum())
            return false;
        // Claim the event so an outer scroll view does not scroll as well.
        wheel->accept();
        const int target = std::clamp(static_cast<int>(std::lround(bar->value() + delta)),
                                      bar->minimum(), bar->maximum());
        bar->setValue(target);
        return true;
    }
    if (watched == m_content &&
        (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
        scheduleArrowUpdate();
    return QWidget::eventFilter(watched, event);
}

void ScrollableTable::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_area->setGeometry(rect());
    placeArrows();
    scheduleArrowUpdate();
}

void ScrollableTable::placeArrows()
{
    const int w = std::min(ScrollEdgeArrow::stripThickness, width() / 2);
    const int h = height() - m_area->horizontalScrollBar()->height();
    m_leftArrow->setGeometry(0, 0, w, std::max(0, h));
    m_rightArrow->setGeometry(width() - w, 0, w, std::max(0, h));
}

void ScrollableTable::scheduleArrowUpdate()
{
    // At most once per pass of the event loop, after the layout has settled.
    if (m_pending)
        return;
    m_pending = true;
    QTimer::singleShot(0, this, [this] {
        m_pending = false;
        updateArrows();
    });
}

void ScrollableTable::updateArrows()
{
    if (!m_content)
        return;
    const QScrollBar *bar = controller();
    const qreal offset = bar->value();
    const bool left = offset > bar->minimum() + 0.5;
    const bool right = offset < bar->maximum() - 0.5;
    if (left == m_left && right == m_right)
        return;
    m_left = left;
    m_right = right;
    ++m_rebuilds;
    m_leftArrow->setArrowVisible(left);
    m_rightArrow->setArrowVisible(right);
    // While there is more to the right, the right arrow stands in a gutter beside the cells
    // instead of over the last column in view. The content keeps its right edge where it was when
    // the gutter comes or goes (at the end the gutter goes and the range shrinks by as much), and
    // the figures under it were hidden no more. The left arrow covers cells already seen.
    const int gutter = right ? std::min(ScrollEdgeArrow::stripThickness, width() / 2) : 0;
    static_cast<GutterScrollArea *>(m_area)->setViewportMargins(0, 0, gutter, 0);
    emit arrowFlagsChanged(left, right);
}

} // namespace shell

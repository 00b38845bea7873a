/*
 * Shows a receipt's pages in a panel and shares the space between that panel and a form. Side by
 * side, the form sits on the left and the panel on the right with a draggable handle between them;
 * in full scroll both are stacked in one scrolling column. The same two widgets move between these
 * arrangements, so arrange() reparents them whenever the mode or the form changes. The split
 * layout has no layout manager of its own: resizing, dragging and mode changes set the geometry by
 * hand.
 */
#include "review/process/ReceiptPageViewer.h"

#include <shell/theme/AppTheme.h>

#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

// The page panel (hints, page switcher, viewer and zoom bar) and the split layout that puts it
// beside or above the form.

namespace review {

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
        // The blend runs across the whole label, not the text, so a short line shows just the
        // first part of it.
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
    // The zoom bar is a child of the viewer but belongs to no layout, so it floats over the page
    // and has to be positioned by placeZoomBar().
    m_zoomBar = new ViewerZoomBar(m_viewer->transform(), m_viewer);
    m_viewer->installEventFilter(this);
    // This has to come last, because setMode() uses the viewer, the column and the zoom bar
    // created above.
    setMode(ReceiptLayoutMode::sideBySide);
}

void ReceiptViewerPanel::setMode(ReceiptLayoutMode mode)
{
    m_viewer->setMode(mode);
    auto *column = static_cast<QVBoxLayout *>(layout());
    // The edge facing the form gets no margin here: the handle provides the gap beside the form,
    // and the form's own 16 pixel margin provides it above the form.
    if (mode == ReceiptLayoutMode::sideBySide)
        column->setContentsMargins(0, 16, 16, 16);
    else
        column->setContentsMargins(16, 16, 16, 0);
    // Side by side, the viewer takes the spare height of the panel; in the scrolling column it
    // gets no stretch and relies on its own size.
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
    // The size must be settled first, since the position is counted back from the right edge: a
    // 200 wide bar in a 600 wide viewer goes to x = 392.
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
    // The handle just paints its grip. Its mouse events are handled in eventFilter() here, where
    // the share of the width is kept.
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
    // The outgoing form is hidden and left without a parent, not deleted, so it can be shown again
    // elsewhere. Its content stops reporting layout changes to this object.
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
            // These two lines undo what full scroll set on the form. The frame around it already
            // has 16 pixel margins, and a leftover minimum height would stop the form from
            // shrinking to the window.
            m_form->setMinimumHeight(0);
            m_form->setContentsMargins(0, 0, 0, 0);
        }
        // Changing a widget's parent hides it, which is why the panel is shown again further down.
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
        // takeAt() hands over layout items, not widgets, so deleting them leaves the panel and
        // form alive. Emptying the column also drops the old stretch and keeps the order panel,
        // form, stretch.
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
        // This runs on every arrange(), but Qt keeps one entry per filter object, so repeated
        // installs do not make events arrive twice.
        if (auto *scroll = qobject_cast<QScrollArea *>(m_form.data()); scroll && scroll->widget())
            scroll->widget()->installEventFilter(this);
        m_form->show();
    }
    // The minimum height is the content's height plus the form's top and bottom margins of 16:
    // content of 600 gives 632. With no form the cast yields null and nothing happens.
    if (m_mode == ReceiptLayoutMode::fullScroll) {
        if (auto *scroll = qobject_cast<QScrollArea *>(m_form.data()); scroll && scroll->widget())
            m_form->setMinimumHeight(scroll->widget()->sizeHint().height() + 32);
    }
}

void ReceiptSplitLayout::placeSideBySide()
{
    const int w = width();
    // Half of the 16 pixel handle is taken from the panel, so the handle is centred on the split.
    // With a width of 1000 and a share of 0.4, the panel gets 392, the handle 16 and the form 592.
    // The limits at 0 cover widths too small for the handle.
    const int panelWidth = std::max(0, int(std::lround(m_share * w - 8)));
    const int formWidth = std::max(0, w - panelWidth - m_handle->width());
    m_formFrame->setGeometry(0, 0, formWidth, height());
    m_handle->setGeometry(formWidth, 0, m_handle->width(), height());
    if (m_panel)
        m_panel->setGeometry(formWidth + m_handle->width(), 0, panelWidth, height());
}

void ReceiptSplitLayout::dragHandle(double dx)
{
    // The share is a fraction of the width, so the split keeps its proportions when the window is
    // resized.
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
            // Global coordinates are needed because the handle moves under the pointer during the
            // drag, which would distort local ones. After each move m_dragFrom becomes the new
            // position, so dragHandle() receives steps and not the total distance.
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
        // The content's size hint can change while the form is on screen, for example when a row
        // appears, so the minimum height is worked out again.
        if (auto *scroll = qobject_cast<QScrollArea *>(m_form.data());
            scroll && watched == scroll->widget())
            m_form->setMinimumHeight(scroll->widget()->sizeHint().height() + 32);
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace review

#pragma once

// The page side of the review screens: the split layout that puts the pages beside (or above)
// the form, the page viewer that draws one page with its OCR boxes and pans, zooms and turns
// it, the zoom bar laid over it, the text-size control, the layout toggle and "Hold to peek".

#include "review/ReviewScreenState.h"

#include <intake/ocr/OcrRecords.h>

#include <QImage>
#include <QList>
#include <QPointer>
#include <QToolButton>
#include <QTransform>
#include <QWidget>

#include <array>
#include <optional>

class QLabel;
class QScrollArea;
class QWheelEvent;

namespace shell {
class ScrollEdgeArrow;
}

namespace review {

enum class ReceiptLayoutMode { sideBySide, fullScroll };

inline constexpr int kSideBySideMinWidth = 600;
// Side by side from 600 logical pixels, one column below.
ReceiptLayoutMode chooseReceiptLayout(int screenWidth);

// ---- the pure rules of the viewer ----

inline constexpr double kMinViewerScale = 0.8;
inline constexpr double kMaxViewerScale = 5.0;
// Below this the page is taken as unzoomed (drags scroll the screen in the single column).
inline constexpr double kUnzoomedScale = 1.01;
// The margin, in content pixels, by which every box is drawn and hit larger than the word.
inline constexpr double kBoxMargin = 4.0;

// The largest axis scale of a view transform.
double viewerScale(const QTransform &t);
// The zoom bar's step: the scale times `factor`, clamped; the page's top-left corner stays
// where it is. Unchanged when the clamped ratio is exactly 1.
QTransform zoomedBy(const QTransform &t, double factor);
// The wheel's zoom: the same clamp, about `pointer` (the scene point under it stays there).
QTransform zoomedAbout(const QTransform &t, double factor, QPointF pointer);
// The text-size steps: 5 % up or down, rounded to whole percents (halves away from zero), kept
// within 80 %–160 %.
inline constexpr double kMinTextScale = 0.8;
inline constexpr double kMaxTextScale = 1.6;
double textScaleStep(double scale, bool larger);
// The page panel's share of the width after dragging the handle by dx (dragging left widens the
// panel), kept within 20 %–80 %.
inline constexpr double kMinPanelShare = 0.2;
inline constexpr double kMaxPanelShare = 0.8;
double draggedPanelShare(double share, double dx, double width);
// The box clicked at a content point: the smallest of the enlarged boxes holding it (left and
// top inclusive, right and bottom exclusive), the first on equal areas. sx and sy turn page
// pixels into content pixels.
std::optional<qsizetype> candidateIndexAt(const QList<intake::OcrCandidate> &candidates,
                                          QPointF contentPoint, double sx, double sy);
// The colour a kind of box is drawn in (the form's merchant and date fields and its summary
// card use the same colours).
QColor candidateKindColour(intake::OcrCandidateKind kind);

// ---- the viewer ----

// One page image with its OCR boxes. In the side-by-side layout the page fills the width and
// runs below the viewport, drags always pan and arrows mark where more of it lies; in the
// single column it keeps its aspect ratio at the width it is given and pans only when zoomed.
class ReceiptPageViewer : public QWidget
{
    Q_OBJECT
public:
    // `transform` is the screen's; without one the viewer keeps its own.
    explicit ReceiptPageViewer(ViewTransformHolder *transform = nullptr,
                               QWidget *parent = nullptr);

    void setPage(const QByteArray &displayBytes, QSize pageSize,
                 QList<intake::OcrCandidate> candidates);
    void setCandidates(QList<intake::OcrCandidate> candidates);
    void setBoxesShown(bool shown);
    void setMode(ReceiptLayoutMode mode);
    void setQuarterTurns(int turns);

    const QList<intake::OcrCandidate> &candidates() const { return m_candidates; }
    bool boxesShown() const { return m_boxesShown; }
    ReceiptLayoutMode mode() const { return m_mode; }
    int quarterTurns() const { return m_turns; }
    ViewTransformHolder *transform() const { return m_transform; }
    // The content box (before the view transform): the page at the viewer's width.
    QSizeF contentSize() const;
    // Content (unturned page at content scale) → widget.
    QTransform contentToWidget() const;
    // The box a click at a widget point would pick; none when boxes are hidden.
    std::optional<intake::OcrCandidate> candidateAt(QPointF widgetPoint) const;
    // The wheel: dy in logical pixels (positive scrolls down), as the event handler gives it.
    void applyWheel(QPointF pointer, double dy, Qt::KeyboardModifiers modifiers);
    // The width the page image is decoded at, and the image as decoded for it.
    int decodeWidth() const;
    const QImage &decodedImage() const { return m_decoded; }
    shell::ScrollEdgeArrow *edgeArrow(int index) const { return m_arrows.at(index); }
    bool pansOnDrag() const;

    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

signals:
    void candidateClicked(const intake::OcrCandidate &candidate);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    QSizeF pageSize() const;     // usable page size (never 0 by 0)
    QSizeF turnedPageSize() const;
    QTransform turn() const;     // unturned content → turned content
    void ensureDecoded();
    void syncArrows();

    QPointer<ViewTransformHolder> m_transform;
    QByteArray m_bytes;
    QSize m_pageSize;
    QSize m_imageSize; // of the display image, read from its header
    QImage m_decoded;
    int m_decodedWidth = -1;
    QList<intake::OcrCandidate> m_candidates;
    bool m_boxesShown = true;
    ReceiptLayoutMode m_mode = ReceiptLayoutMode::sideBySide;
    int m_turns = 0;
    std::optional<QPointF> m_press;
    QPointF m_last;
    bool m_dragged = false;
    std::array<shell::ScrollEdgeArrow *, 4> m_arrows{}; // up, down, left, right
};

// Rotate left, zoom out, the percentage (back to 100 %), zoom in, rotate right, over the page.
class ViewerZoomBar : public QWidget
{
    Q_OBJECT
public:
    explicit ViewerZoomBar(ViewTransformHolder *transform, QWidget *parent = nullptr);

    QToolButton *zoomOutButton() const { return m_zoomOut; }
    QToolButton *zoomInButton() const { return m_zoomIn; }
    QToolButton *resetButton() const { return m_reset; }
    QToolButton *rotateLeftButton() const { return m_rotateLeft; }
    QToolButton *rotateRightButton() const { return m_rotateRight; }

signals:
    void rotateRequested(int quarterTurns); // -1 or +1

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void sync();

    QPointer<ViewTransformHolder> m_transform;
    QToolButton *m_rotateLeft;
    QToolButton *m_zoomOut;
    QToolButton *m_reset;
    QToolButton *m_zoomIn;
    QToolButton *m_rotateRight;
};

// "Smaller text", the percentage, "Larger text".
class TextSizeControl : public QWidget
{
    Q_OBJECT
public:
    explicit TextSizeControl(double scale, QWidget *parent = nullptr);
    double scale() const { return m_scale; }
    void setScale(double scale);
    QToolButton *smallerButton() const { return m_smaller; }
    QToolButton *largerButton() const { return m_larger; }
    QString valueText() const;

signals:
    void scaleChanged(double scale);

private:
    void sync();
    double m_scale;
    QToolButton *m_smaller;
    QLabel *m_value;
    QToolButton *m_larger;
};

// The layout toggle: shows the other mode's action.
QToolButton *layoutToggleButton(ReceiptLayoutMode current, QWidget *parent);
// Points an existing toggle at the other mode of `current` (glyph, tooltip, accessible name).
void setLayoutToggleMode(QToolButton *toggle, ReceiptLayoutMode current);
inline ReceiptLayoutMode otherLayoutMode(ReceiptLayoutMode mode)
{
    return mode == ReceiptLayoutMode::sideBySide ? ReceiptLayoutMode::fullScroll
                                                 : ReceiptLayoutMode::sideBySide;
}
// The text-size control is offered once there are pages, on a screen 600 wide or more.
bool textSizeControlShown(bool hasPages, int screenWidth);
// Scales the form's text (and only the form's) by `scale` against the screen's own font.
void applyFormTextScale(QWidget *form, const QFont &screenFont, double scale);
// An app-bar action of the review screens: a short glyph label, the tooltip as its name.
QToolButton *reviewActionButton(const QString &glyph, const QString &tip, const char *name,
                                QWidget *parent);

// Reports true while held and false once released, each only when it changes.
class HoldToPeekButton : public QToolButton
{
    Q_OBJECT
public:
    explicit HoldToPeekButton(QWidget *parent = nullptr);
    bool isHeld() const { return m_held; }

signals:
    void peekChanged(bool held);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;

private:
    void report(bool held);
    bool m_held = false;
};

// Previous page, "Page n of m", next page.
class PageSwitcher : public QWidget
{
    Q_OBJECT
public:
    explicit PageSwitcher(QWidget *parent = nullptr);
    void setPage(int current, int count);
    QToolButton *previousButton() const { return m_previous; }
    QToolButton *nextButton() const { return m_next; }
    QString text() const;

signals:
    void pageRequested(int page);

private:
    int m_current = 0;
    int m_count = 0;
    QToolButton *m_previous;
    QLabel *m_label;
    QToolButton *m_next;
};

// The page panel: the two hint lines, the page switcher (more than one page) and the viewer
// with its zoom bar over the top-right corner.
class ReceiptViewerPanel : public QWidget
{
    Q_OBJECT
public:
    explicit ReceiptViewerPanel(ViewTransformHolder *transform, QWidget *parent = nullptr);
    void setMode(ReceiptLayoutMode mode);
    ReceiptPageViewer *viewer() const { return m_viewer; }
    ViewerZoomBar *zoomBar() const { return m_zoomBar; }
    PageSwitcher *pageSwitcher() const { return m_switcher; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeZoomBar();
    ReceiptPageViewer *m_viewer;
    ViewerZoomBar *m_zoomBar;
    PageSwitcher *m_switcher;
};

// The page panel beside the form (a drag handle between them sets the panel's share of the
// width, kept while the layout lives) or both in one column that scrolls.
class ReceiptSplitLayout : public QWidget
{
    Q_OBJECT
public:
    ReceiptSplitLayout(ReceiptLayoutMode mode, QWidget *panel, QWidget *form,
                       QWidget *parent = nullptr);
    void setMode(ReceiptLayoutMode mode);
    // The next receipt's form in place of the last one's (which the caller deletes).
    void setForm(QWidget *form);
    ReceiptLayoutMode mode() const { return m_mode; }
    double panelShare() const { return m_share; }
    // The handle dragged by dx pixels.
    void dragHandle(double dx);
    QWidget *handle() const { return m_handle; }
    QScrollArea *columnScroll() const { return m_column; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void arrange();
    void placeSideBySide();

    ReceiptLayoutMode m_mode;
    QPointer<QWidget> m_panel;
    QPointer<QWidget> m_form;
    double m_share = 0.5;
    QWidget *m_formFrame;
    QWidget *m_handle;
    QScrollArea *m_column;
    QWidget *m_columnContent;
    std::optional<double> m_dragFrom;
};

} // namespace review

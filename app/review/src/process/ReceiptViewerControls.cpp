/*
 * Provides the small controls that surround the page viewer and the review form. They hold little
 * state and mostly report upwards: rotation, page, text-size and peek changes leave as signals for
 * the owner to act on. The zoom bar is the exception, as it writes straight to the shared
 * transform and redraws its own state when that transform announces a change. Buttons start with a
 * glyph as their text and switch to a named icon where one can be loaded.
 */
#include "review/process/ReceiptPageViewer.h"

#include <shell/theme/Icons.h>

#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

// The controls around the page viewer: the zoom bar, the text-size control, the layout toggle,
// "Hold to peek", the review screens' action buttons and the page switcher.

namespace review {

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
    // The colours are fixed to white instead of following the theme, because the bar paints its
    // own dark background.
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
    // This button doubles as the zoom readout, so its disabled colour is less faint than that of
    // the other buttons and the percentage stays legible at 100%.
    m_reset->setStyleSheet(QStringLiteral("QToolButton { color: white; font-size: 13px; "
                                          "border: none; } QToolButton:disabled { color: "
                                          "rgba(255,255,255,160); }"));
    m_zoomIn = barButton(QStringLiteral("+"), QStringLiteral("Zoom in"), this);
    m_rotateRight = barButton(QStringLiteral("⟳"), QStringLiteral("Rotate right"), this);
    for (QToolButton *b : {m_rotateLeft, m_zoomOut, m_reset, m_zoomIn, m_rotateRight})
        row->addWidget(b);
    // Rotation is passed on as a direction, -1 for left and 1 for right; the bar does not touch
    // the transform for it.
    connect(m_rotateLeft, &QToolButton::clicked, this, [this] { emit rotateRequested(-1); });
    connect(m_rotateRight, &QToolButton::clicked, this, [this] { emit rotateRequested(1); });
    // The factors 0.8 and 1.25 are reciprocals, so away from the scale limits one step out
    // followed by one step in returns to the same scale. The handlers do not refresh the bar
    // themselves: the changed signal leads to sync(), which also covers changes made elsewhere.
    connect(m_zoomOut, &QToolButton::clicked, this, [this] {
        if (m_transform)
            m_transform->setValue(zoomedBy(m_transform->value(), 0.8));
    });
    connect(m_zoomIn, &QToolButton::clicked, this, [this] {
        if (m_transform)
            m_transform->setValue(zoomedBy(m_transform->value(), 1.25));
    });
    connect(m_reset, &QToolButton::clicked, this, [this] {
        // The identity transform clears any panning along with the zoom.
        if (m_transform)
            m_transform->setValue(QTransform());
    });
    if (m_transform)
        connect(m_transform, &ViewTransformHolder::changed, this, &ViewerZoomBar::sync);
    // The first refresh is made by hand, as no change signal has arrived yet. It also works
    // without a transform, showing 100%.
    sync();
}

void ViewerZoomBar::sync()
{
    const double s = viewerScale(m_transform ? m_transform->value() : QTransform());
    m_reset->setText(QString::number(std::lround(100 * s)) + QLatin1Char('%'));
    // The tolerance keeps tiny rounding differences from enabling the reset: a scale of 1.004
    // reads 100% and counts as unzoomed, while 1.25 reads 125% and can be reset.
    m_reset->setEnabled(std::abs(s - 1) > 0.01);
    m_zoomOut->setEnabled(s > kMinViewerScale);
    m_zoomIn->setEnabled(s < kMaxViewerScale);
}

void ViewerZoomBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // The fill is black at 55% opacity, an alpha of 140, so the page stays visible through the
    // bar.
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
        // The new scale is stored before the signal goes out, so a listener that asks for
        // valueText() already gets the new figure.
        setScale(textScaleStep(m_scale, false));
        emit scaleChanged(m_scale);
    });
    connect(m_larger, &QToolButton::clicked, this, [this] {
        setScale(textScaleStep(m_scale, true));
        emit scaleChanged(m_scale);
    });
    sync();
}

// Sets the scale without emitting scaleChanged, so an owner can push a stored value in without
// hearing it back. The value is taken as given; the limits just decide which buttons are enabled.
void TextSizeControl::setScale(double scale)
{
    m_scale = scale;
    sync();
}

QString TextSizeControl::valueText() const
{
    // Rounding matters here: 100 * 1.15 comes out slightly below 115 in floating point, and
    // cutting it off would show 114%.
    return QString::number(std::lround(100 * m_scale)) + QLatin1Char('%');
}

void TextSizeControl::sync()
{
    m_value->setText(valueText());
    m_smaller->setEnabled(m_scale > kMinTextScale);
    m_larger->setEnabled(m_scale < kMaxTextScale);
}

// ---- layout toggle and peek ----

namespace {
// The named icon on an icon-only button; without the icon font the glyph label stays.
void showNamedIcon(QToolButton *button, const QString &name)
{
    // The icon is coloured with the button's text colour at the time of the call, so a later
    // palette change needs another call.
    const QIcon icon = shell::namedIcon(name, button->palette().color(QPalette::ButtonText));
    if (icon.isNull())
        return;
    button->setIcon(icon);
    button->setIconSize(QSize(24, 24));
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setProperty("namedIcon", name);
}
} // namespace

QToolButton *layoutToggleButton(ReceiptLayoutMode current, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QStringLiteral("layoutToggle"));
    setLayoutToggleMode(b, current);
    return b;
}

// The button describes the mode a tap leads to, not the current one: while side by side is active
// it offers the full view. Nothing here follows the layout, so the owner must call this after each
// mode change.
void setLayoutToggleMode(QToolButton *toggle, ReceiptLayoutMode current)
{
    const bool side = current == ReceiptLayoutMode::sideBySide;
    toggle->setText(side ? QStringLiteral("☰ Full view") : QStringLiteral("◫ Side by side"));
    toggle->setToolTip(side ? QStringLiteral("Switch to full receipt (scroll)")
                            : QStringLiteral("Switch to side by side"));
    toggle->setAccessibleName(toggle->toolTip());
    // Stacked rows for the full view, a vertical split for side by side.
    showNamedIcon(toggle, side ? QStringLiteral("view_agenda") : QStringLiteral("vertical_split"));
}

bool textSizeControlShown(bool hasPages, int screenWidth)
{
    return hasPages && screenWidth >= kSideBySideMinWidth;
}

void applyFormTextScale(QWidget *form, const QFont &screenFont, double scale)
{
    if (!form)
        return;
    // The size is always worked out from the screen's font, not from the form's current one, so
    // repeated calls do not add up: from 10 points, 1.2 gives 12 and a later 1.5 gives 15, not 18.
    // The screen font must be sized in points, since pointSizeF() returns -1 for a font sized in
    // pixels.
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
    // The actions' icons, by name in the icon set; without its font the glyph label stays.
    static const QHash<QString, QString> icons = {
        {QStringLiteral("homeButton"), QStringLiteral("home")},
        {QStringLiteral("rescanButton"), QStringLiteral("document_scanner")},
        {QStringLiteral("skipButton"), QStringLiteral("skip_next")},
        {QStringLiteral("deleteButton"), QStringLiteral("delete")},
    };
    // The object name doubles as the key, so renaming a button means changing its entry in the
    // table too.
    const QString iconName = icons.value(b->objectName());
    const QIcon icon = shell::namedIcon(iconName, b->palette().color(QPalette::ButtonText));
    if (!icon.isNull()) {
        b->setIcon(icon);
        b->setIconSize(QSize(24, 24));
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        b->setProperty("namedIcon", iconName);
    }
    return b;
}

HoldToPeekButton::HoldToPeekButton(QWidget *parent) : QToolButton(parent)
{
    setObjectName(QStringLiteral("holdToPeek"));
    setFixedSize(48, 48);
    setToolTip(QStringLiteral("Hold to peek at the receipt without highlights"));
    setAccessibleName(toolTip());
    setText(QStringLiteral("◉"));
    showNamedIcon(this, QStringLiteral("visibility"));
}

// Every press, release and lost pointer ends up here. Repeats are dropped, so a release followed
// by an ungrab event emits peekChanged(false) once.
void HoldToPeekButton::report(bool held)
{
    if (m_held == held)
        return;
    // The state is updated before the signal is emitted, so a listener that causes another report
    // is compared with the new state.
    m_held = held;
    setText(held ? QStringLiteral("⊘") : QStringLiteral("◉"));
    // An open eye while released, a struck-out one while held.
    showNamedIcon(this, held ? QStringLiteral("visibility_off") : QStringLiteral("visibility"));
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
    // The buttons just ask for a page. m_current stays as it is until the owner answers with
    // setPage(), so a refused request leaves the label correct.
    connect(m_previous, &QToolButton::clicked, this,
            [this] { emit pageRequested(m_current - 1); });
    connect(m_next, &QToolButton::clicked, this, [this] { emit pageRequested(m_current + 1); });
}

void PageSwitcher::setPage(int current, int count)
{
    // Pages are counted from 0 here and from 1 on screen: page 0 of 3 reads "Page 1 of 3" with the
    // previous button disabled. Both members must be set before text() is called, as it reads
    // them.
    m_current = current;
    m_count = count;
    m_label->setText(text());
    m_previous->setEnabled(current >= 1);
    m_next->setEnabled(current < count - 1);
    // With one page or none there is nothing to switch, so the whole row disappears.
    setVisible(count > 1);
}

QString PageSwitcher::text() const
{
    return QStringLiteral("Page %1 of %2").arg(m_current + 1).arg(m_count);
}

} // namespace review

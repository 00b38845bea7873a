/*
 * Shows a short-lived message box at the bottom of a window. showSnackMessage clears earlier
 * messages and constructs the new one, which places and shows itself and is deleted when its timer
 * ends. The widget is larger than the box it paints: sizeHint adds shadowRoom, place allows for it
 * and paintEvent takes it off again, so the three must agree on it. An event filter on the window
 * repeats the placing after a resize.
 */
#include "shell/widgets/SnackMessage.h"

#include "shell/theme/AppTheme.h"
#include "shell/theme/ShadowPainter.h"
#include "shell/widgets/ControlTimings.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace shell {

namespace {
constexpr int iconSize = 20;
constexpr int padX = 16;
constexpr int padY = 14;
constexpr int iconGap = 10;
constexpr int boxRadius = 14;
constexpr int bottomMargin = 16;
constexpr int sideMargin = 16;
// Room inside the widget for the soft shadow below the box.
const QMargins shadowRoom(10, 6, 10, 16);
} // namespace

// The window must not be null: the filter is installed on it directly, and as parent it owns the
// message.
SnackMessage::SnackMessage(QWidget *window, const QString &text, const QIcon &icon)
    : QWidget(window), m_text(text), m_icon(icon)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(text);
    window->installEventFilter(this);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // Hiding makes current() pass over the message at once; deletion waits for the event loop
        // because this runs inside a signal of the message's own timer.
        hide();
        deleteLater();
    });
    m_timer.start(controlTimings().snackDisplayMs);
    place();
    raise();
    show();
}

SnackMessage *SnackMessage::current(QWidget *window)
{
    if (!window)
        return nullptr;
    const auto snacks = window->findChildren<SnackMessage *>(QString(), Qt::FindDirectChildrenOnly);
    for (SnackMessage *snack : snacks)
        if (snack->isVisible())
            return snack;
    return nullptr;
}

QFont SnackMessage::textFont() const { return fontWithWeight(font(), 600); }

QSize SnackMessage::sizeHint() const
{
    const QFontMetricsF metrics(textFont());
    qreal w = metrics.horizontalAdvance(m_text) + 2 * padX;
    if (!m_icon.isNull())
        w += iconSize + iconGap;
    const qreal h = std::max<qreal>(metrics.height(), iconSize) + 2 * padY;
    return QSize(static_cast<int>(std::ceil(w)) + shadowRoom.left() + shadowRoom.right(),
                 static_cast<int>(std::ceil(h)) + shadowRoom.top() + shadowRoom.bottom());
}

void SnackMessage::place()
{
    QWidget *window = parentWidget();
    if (!window)
        return;
    const QSize hint = sizeHint();
    // At a window width of 400 the limit is 400 - 32 + 20 = 388, which leaves a 368 wide box with
    // 16 on each side. The floor of 80 keeps the width positive in a very narrow window.
    const int maxWidth = std::max(80, window->width() - 2 * sideMargin + shadowRoom.left() +
                                          shadowRoom.right());
    const int w = std::min(hint.width(), maxWidth);
    const int x = (window->width() - w) / 2;
    // Adding the shadow's bottom room puts the box, not the widget, 16 above the window's edge:
    // with a height of 600 and a hint of 70, y is 530, the widget ends at 600 and the box at 584.
    const int y = window->height() - bottomMargin - hint.height() + shadowRoom.bottom();
    setGeometry(x, y, w, hint.height());
}

bool SnackMessage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return QWidget::eventFilter(watched, event);
}

void SnackMessage::paintEvent(QPaintEvent *)
{
    const AppTheme &theme = appTheme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()) - QMarginsF(shadowRoom);
    shadows::paint(painter, box, boxRadius, theme.softShadows());
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme.primary);
    painter.drawRoundedRect(box, boxRadius, boxRadius);
    const QColor foreground = contrastingForeground(theme.primary);
    qreal x = box.left() + padX;
    if (!m_icon.isNull()) {
        const QRectF iconBox(x, box.center().y() - iconSize / 2.0, iconSize, iconSize);
        QPixmap pixmap = m_icon.pixmap(iconSize, iconSize);
        // The icon serves as a mask: SourceIn keeps its alpha and replaces its colour. The copy
        // takes over the pixel ratio, so 40 device pixels at ratio 2 still draw as 20.
        QPixmap tinted(pixmap.size());
        tinted.setDevicePixelRatio(pixmap.devicePixelRatio());
        tinted.fill(Qt::transparent);
        QPainter tint(&tinted);
        tint.drawPixmap(0, 0, pixmap);
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(tinted.rect(), foreground);
        tint.end();
        painter.drawPixmap(iconBox.topLeft(), tinted);
        x += iconSize + iconGap;
    }
    painter.setPen(foreground);
    painter.setFont(textFont());
    // When place() has cut the width below the hint, the text alone gives way and is elided.
    const QRectF textBox(x, box.top(), box.right() - padX - x, box.height());
    const QFontMetricsF metrics(textFont());
    painter.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter,
                     metrics.elidedText(m_text, Qt::ElideRight, textBox.width()));
}

SnackMessage *showSnackMessage(QWidget *context, const QString &text, std::optional<QIcon> icon)
{
    QWidget *window = context ? context->window() : nullptr;
    if (!window)
        return nullptr;
    // One message at a time: the new one replaces the current one at once, without its exit.
    const auto snacks = window->findChildren<SnackMessage *>(QString(), Qt::FindDirectChildrenOnly);
    for (SnackMessage *old : snacks) {
        old->hide();
        old->deleteLater();
    }
    return new SnackMessage(window, text, icon.value_or(QIcon()));
}

} // namespace shell

/*
 * Lays chips out in wrapping rows, shows or hides a section by capping its height, and links a
 * line edit to a FormText. FlowLayout has one routine, arrange, that can place the items or just
 * measure their height. SizeAnimatedSection drives its maximum height from an animation and hides
 * itself once closed. bindLineEdit passes typing and selection to the text, and outside writes
 * back to the field.
 */
#include "FormWidgets.h"

#include <shell/theme/Motion.h>

#include <QEasingCurve>
#include <QLineEdit>
#include <QVBoxLayout>

namespace review {

FlowLayout::FlowLayout(QWidget *parent, int spacing) : QLayout(parent), m_gap(spacing)
{
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    // takeAt returns null past the end, which stops the loop; the layout owns its items.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

QLayoutItem *FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    return m_items.takeAt(index);
}

QSize FlowLayout::minimumSize() const
{
    QSize size;
    for (const QLayoutItem *item : m_items)
        size = size.expandedTo(item->minimumSize());
    return size;
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowLayout::arrange(const QRect &rect, bool apply) const
{
    int x = rect.x();
    int y = rect.y();
    int lineHeight = 0;
    for (QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        // QRect::right() is one less than the true edge, hence the + 1: in a width of 100 with a
        // gap of 8, items 50 and 42 wide share a line, while 50 and 43 would wrap. The first test
        // keeps an overwide item from leaving an empty line above it.
        if (x > rect.x() && x + hint.width() > rect.right() + 1) {
            x = rect.x();
            y += lineHeight + m_gap;
            lineHeight = 0;
        }
        if (apply)
            item->setGeometry(QRect(QPoint(x, y), hint));
        x += hint.width() + m_gap;
        lineHeight = std::max(lineHeight, hint.height());
    }
    return y + lineHeight - rect.y();
}

SizeAnimatedSection::SizeAnimatedSection(QWidget *content, int durationMs, QWidget *parent)
    : QWidget(parent), m_content(content), m_durationMs(durationMs)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    m_animation.setEasingCurve(QEasingCurve::OutCubic);
    connect(&m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { setMaximumHeight(value.toInt()); });
    connect(&m_animation, &QVariantAnimation::finished, this, [this] {
        // Lifting the cap lets the open content grow later.
        if (m_open)
            setMaximumHeight(QWIDGETSIZE_MAX);
        else
            hide();
    });
}

void SizeAnimatedSection::setOpen(bool open)
{
    if (open == m_open && m_animation.state() != QAbstractAnimation::Running)
        return;
    m_open = open;
    const int duration = shell::animationDuration(m_durationMs);
    m_animation.stop();
    if (duration <= 0 || !isVisible()) {
        setMaximumHeight(open ? QWIDGETSIZE_MAX : 0);
        setVisible(open);
        return;
    }
    const int full = m_content->sizeHint().height();
    show();
    m_animation.setDuration(duration);
    // Starting from the present height lets a half-finished move turn round without a jump.
    m_animation.setStartValue(open ? std::min(height(), full) : height());
    m_animation.setEndValue(open ? full : 0);
    m_animation.start();
}

void bindLineEdit(QLineEdit *field, FormText *text)
{
    field->setText(text->text());
    QPointer<FormText> guard(text);
    // textEdited fires for typing but not for setText, so a write from the text does not echo
    // back.
    QObject::connect(field, &QLineEdit::textEdited, text,
                     [text](const QString &typed) { text->setText(typed); });
    QObject::connect(field, &QLineEdit::cursorPositionChanged, text, [field, text] {
        const int start =
            field->hasSelectedText() ? field->selectionStart() : field->cursorPosition();
        const int end = field->hasSelectedText() ? field->selectionEnd() : start;
        text->setSelection(start, end);
    });
    QObject::connect(text, &FormText::changed, field, [field, text] {
        if (field->text() != text->text())
            field->setText(text->text());
    });
}

} // namespace review

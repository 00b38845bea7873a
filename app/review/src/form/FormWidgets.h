#pragma once

// Small pieces of the receipt form's widgets: a wrapping row for chips, a section that opens
// and closes with a size animation, and the binding of a line edit to a FormText.

#include "review/form/FormText.h"

#include <QLayout>
#include <QList>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

class QLineEdit;

namespace review {

// Lays its items left to right and wraps, `spacing` apart both ways.
class FlowLayout : public QLayout
{
public:
    explicit FlowLayout(QWidget *parent, int spacing = 8);
    ~FlowLayout() override;

    void addItem(QLayoutItem *item) override { m_items.append(item); }
    int count() const override { return static_cast<int>(m_items.size()); }
    QLayoutItem *itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return arrange(QRect(0, 0, width, 0), false); }
    QSize sizeHint() const override { return minimumSize(); }
    QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;

private:
    int arrange(const QRect &rect, bool apply) const;
    QList<QLayoutItem *> m_items;
    int m_gap;
};

// Holds content that opens and closes by animating its height; no animation under reduced
// motion.
class SizeAnimatedSection : public QWidget
{
    Q_OBJECT
public:
    SizeAnimatedSection(QWidget *content, int durationMs, QWidget *parent = nullptr);
    bool isOpen() const { return m_open; }
    void setOpen(bool open);

private:
    QWidget *m_content;
    int m_durationMs;
    bool m_open = true;
    QVariantAnimation m_animation;
};

// Keeps the field and the text in step both ways. Writes from elsewhere replace the field's
// text only when it differs, so typing keeps its cursor and selection.
void bindLineEdit(QLineEdit *field, FormText *text);

} // namespace review

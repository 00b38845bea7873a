/*
 * Wraps items into rows, so the height needed follows from the width: heightForWidth gets it from
 * arrange, given a rectangle of zero height.
 */
#pragma once

#include <QLayout>
#include <QList>

namespace review {

// Lays its items left to right and wraps, `spacing` apart both ways.
class FlowLayout : public QLayout
{
public:
    explicit FlowLayout(QWidget *parent, int spacing = 8);
    ~FlowLayout() override;

    void addItem(QLayoutItem *item) override { m_items.append(item); }
    int count() const override { return static_cast<int>(m_items.size()); }
    // An index out of range yields null, as QLayout requires; loops over the items stop on it.
    QLayoutItem *itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return arrange(QRect(0, 0, width, 0), false); }
    QSize sizeHint() const override { return minimumSize(); }
    QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;

private:
    // Const because heightForWidth, a const query, calls it with apply false.
    int arrange(const QRect &rect, bool apply) const;
    QList<QLayoutItem *> m_items;
    int m_gap;
};

} // namespace review

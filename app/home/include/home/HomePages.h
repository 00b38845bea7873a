#pragma once

// Small pieces the home pages share.

#include "home/HomeDestinations.h"

#include <QLayout>
#include <QString>
#include <QWidget>

#include <vector>

class QHBoxLayout;
class QVBoxLayout;

namespace home {

// A row with "Back" (runs close; named "backButton") and the page's title ("pageTitle").
QHBoxLayout *pageHeader(QWidget *page, const QString &title, PageClose close);

// The frame of a plain home page: pageHeader over a scrolling column (16 px at the sides and
// the foot, 8 at the top, `spacing` between its widgets), which it gives back. The page has no
// layout yet.
QVBoxLayout *scrollingPage(QWidget *page, const QString &title, PageClose close, int spacing);

// Lays its widgets out in rows that wrap, each row centred, `gap` apart both ways.
class FlowLayout : public QLayout
{
public:
    explicit FlowLayout(int gap, QWidget *parent = nullptr);
    ~FlowLayout() override;

    void addItem(QLayoutItem *item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return arrange(QRect(0, 0, width, 0), false); }
    QSize minimumSize() const override;
    QSize sizeHint() const override { return minimumSize(); }
    void setGeometry(const QRect &rect) override;

private:
    int arrange(const QRect &rect, bool apply) const;

    int m_gap;
    std::vector<QLayoutItem *> m_items;
};

// A widget whose children wrap (a FlowLayout).
class FlowBox : public QWidget
{
public:
    explicit FlowBox(int gap, QWidget *parent = nullptr);
    void addItemWidget(QWidget *widget);
};

} // namespace home

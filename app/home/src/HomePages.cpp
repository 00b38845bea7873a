/*
 * Provides the frame shared by the home's pages, a Back button and title above a scrolling column,
 * and a layout that wraps widgets into centred rows. scrollingPage puts pageHeader on top and
 * returns the column that the caller fills. FlowBox is a widget with a FlowLayout installed, and
 * FlowLayout does its row breaking in arrange, which can place the items or just measure their
 * height.
 */
#include "home/HomePages.h"

#include <shell/screens/ScreenParts.h>
#include <shell/theme/AppTheme.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace home {

QHBoxLayout *pageHeader(QWidget *page, const QString &title, PageClose close)
{
    auto *row = new QHBoxLayout;
    QToolButton *back =
        shell::textButton(QStringLiteral("Back"), shell::IconShape::ArrowLeft, page);
    back->setObjectName(QStringLiteral("backButton"));
    // An empty close callback is allowed; the button then does nothing.
    QObject::connect(back, &QToolButton::clicked, page, [close] {
        if (close)
            close();
    });
    row->addWidget(back);
    auto *heading = new QLabel(title, page);
    heading->setObjectName(QStringLiteral("pageTitle"));
    QFont font = shell::fontWithWeight(heading->font(), 700);
    font.setPixelSize(20);
    heading->setFont(font);
    row->addWidget(heading, 1);
    return row;
}

// Installs the page's top layout, so the page must not have one yet. The returned column belongs
// to the inner widget, which the scroll area owns after setWidget.
QVBoxLayout *scrollingPage(QWidget *page, const QString &title, PageClose close, int spacing)
{
    auto *outer = new QVBoxLayout(page);
    outer->addLayout(pageHeader(page, title, std::move(close)));
    auto *scroll = new QScrollArea(page);
    // Lets the inner widget follow the width of the viewport; otherwise it would keep its own
    // preferred size.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *inner = new QWidget;
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(16, 8, 16, 16);
    column->setSpacing(spacing);
    scroll->setWidget(inner);
    outer->addWidget(scroll, 1);
    return column;
}

FlowLayout::FlowLayout(int gap, QWidget *parent) : QLayout(parent), m_gap(gap)
{
    setContentsMargins(0, 0, 0, 0);
}

// The layout owns its items and has to delete them itself, since QLayout does not. The widgets
// behind the items are left to their parent.
FlowLayout::~FlowLayout()
{
    for (QLayoutItem *item : m_items)
        delete item;
}

void FlowLayout::addItem(QLayoutItem *item)
{
    m_items.push_back(item);
}

QLayoutItem *FlowLayout::itemAt(int index) const
{
    return index >= 0 && index < count() ? m_items[size_t(index)] : nullptr;
}

// Ownership of the item passes to the caller. An index out of range gives null, which is what ends
// a loop of takeAt(0) calls.
QLayoutItem *FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= count())
        return nullptr;
    QLayoutItem *item = m_items[size_t(index)];
    m_items.erase(m_items.begin() + index);
    return item;
}

// An item can end up alone in a row, so the widest and the tallest minimum decide. Minimums of
// 80x20 and 50x30 give 80x30.
QSize FlowLayout::minimumSize() const
{
    QSize size;
    for (QLayoutItem *item : m_items)
        size = size.expandedTo(item->minimumSize());
    return size;
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

// Returns the height needed and moves the items only when apply is set. With a width of 100, a gap
// of 10 and three items 40 wide, the first two take 90, the third would make 140 and starts a new
// row, and the first row begins at x = 5.
int FlowLayout::arrange(const QRect &rect, bool apply) const
{
    // Rows are filled greedily, then each row is centred in the width.
    std::vector<std::vector<QLayoutItem *>> rows(1);
    int rowWidth = 0;
    for (QLayoutItem *item : m_items) {
        const int w = item->sizeHint().width();
        // The test for an empty row gives an item wider than the whole rectangle a row of its own,
        // without an empty row before it.
        if (!rows.back().empty() && rowWidth + m_gap + w > rect.width()) {
            rows.emplace_back();
            rowWidth = 0;
        }
        rowWidth += (rows.back().empty() ? 0 : m_gap) + w;
        rows.back().push_back(item);
    }
    int y = rect.y();
    for (const auto &row : rows) {
        if (row.empty())
            continue;
        int width = 0;
        int height = 0;
        for (QLayoutItem *item : row) {
            width += item->sizeHint().width();
            height = std::max(height, item->sizeHint().height());
        }
        width += m_gap * int(row.size() - 1);
        int x = rect.x() + std::max(0, (rect.width() - width) / 2);
        for (QLayoutItem *item : row) {
            // Each item gets the full height of its row, so neighbours of different heights line
            // up.
            if (apply)
                item->setGeometry(QRect(QPoint(x, y), QSize(item->sizeHint().width(), height)));
            x += item->sizeHint().width() + m_gap;
        }
        y += height + m_gap;
    }
    // The loop adds a gap after the last row too, which is taken off here. Without items the
    // result would be negative, so it is held at 0.
    return std::max(0, y - rect.y() - m_gap);
}

FlowBox::FlowBox(int gap, QWidget *parent) : QWidget(parent)
{
    // Constructing the layout with this widget as parent installs it, so layout() finds it later
    // and no pointer is kept.
    new FlowLayout(gap, this);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void FlowBox::addItemWidget(QWidget *widget)
{
    widget->setParent(this);
    layout()->addWidget(widget);
}

} // namespace home

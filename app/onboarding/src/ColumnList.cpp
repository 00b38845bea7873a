/*
 * Shows a vertical list of named rows that the user reorders by dragging a handle. The name ties
 * the parts together: setItems matches old rows to new items by it, and m_handles leads from a
 * handle back to it. Mouse events on a handle arrive in eventFilter, which drives beginDrag,
 * dragToY and endDrag in that order. A drag only moves widgets in the layout; m_items keeps the
 * old order until setItems runs again, and the owner hears of the move through m_onReorder.
 */
#include "onboarding/ColumnList.h"

#include <shell/theme/AppTheme.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace onboarding {

QWidget *plainColumnListRow(const ColumnListItem &item, int, const ColumnRowAction &)
{
    auto *row = new QWidget;
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(8, 4, 8, 4);
    auto *handle = new QLabel(QStringLiteral("⠿"), row);
    // setItems finds the handle by this object name; a row without one is shown but cannot be
    // dragged.
    handle->setObjectName(QStringLiteral("dragHandle"));
    handle->setCursor(Qt::OpenHandCursor);
    line->addWidget(handle);
    auto *text = new QVBoxLayout;
    auto *name = new QLabel(item.name, row);
    name->setObjectName(QStringLiteral("columnName"));
    text->addWidget(name);
    if (item.note) {
        auto *note = new QLabel(*item.note, row);
        note->setObjectName(QStringLiteral("columnNote"));
        QPalette p = note->palette();
        p.setColor(QPalette::WindowText, shell::appTheme().onSurfaceVariant);
        note->setPalette(p);
        text->addWidget(note);
    }
    line->addLayout(text, 1);
    return row;
}

ColumnList::ColumnList(QList<ColumnListItem> items, ColumnReorder onReorder,
                       ColumnRowAction onRowAction, ColumnRowFactory rowFactory, QWidget *parent)
    : QWidget(parent), m_onReorder(std::move(onReorder)), m_onRowAction(std::move(onRowAction)),
      m_factory(rowFactory ? std::move(rowFactory) : ColumnRowFactory(&plainColumnListRow))
{
    setObjectName(QStringLiteral("columnList"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    // The fixed vertical policy holds the list at its rows' own height, so spare space does not
    // stretch them.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setItems(std::move(items));
}

// Reuses the wrapper of an item that is wholly unchanged and builds the rest anew. Going from A,
// B, C to A, C, B keeps all three widgets and only changes their order; a changed note replaces
// that row. The factory's index is the position at building time, and a reused row is not told its
// new one.
void ColumnList::setItems(QList<ColumnListItem> items)
{
    QHash<QString, QPointer<QWidget>> kept;
    for (int i = 0; i < items.size(); ++i) {
        const ColumnListItem &item = items[i];
        const int was = indexOf(item.name);
        QPointer<QWidget> wrapper = m_wrappers.value(item.name);
        if (wrapper && was >= 0 && m_items[was] == item && !kept.contains(item.name)) {
            kept.insert(item.name, wrapper);
            continue;
        }
        if (kept.contains(item.name))
            continue; // a second column of the same name is not shown twice
        auto *box = new QWidget(this);
        box->setProperty("columnName", item.name);
        auto *pad = new QVBoxLayout(box);
        pad->setContentsMargins(0, 2, 0, 2);
        QWidget *row = m_factory(item, i, m_onRowAction);
        pad->addWidget(row);
        if (QWidget *handle = row->findChild<QWidget *>(QStringLiteral("dragHandle"))) {
            handle->installEventFilter(this);
            m_handles.insert(handle, item.name);
        }
        kept.insert(item.name, box);
    }
    // Rows no longer listed (or changed) go; the others are put in the new order.
    for (auto it = m_wrappers.begin(); it != m_wrappers.end(); ++it)
        if (it.value() && kept.value(it.key()) != it.value()) {
            // The handles leave the map before their row is deleted, so no key is left pointing at
            // a destroyed object.
            for (QObject *handle : it.value()->findChildren<QObject *>(QStringLiteral("dragHandle")))
                m_handles.remove(handle);
            it.value()->hide();
            // Deletion waits for the event loop, because a button inside this very row may have
            // led here.
            it.value()->deleteLater();
        }
    // This frees the layout's items only; the row widgets stay children of the list and are added
    // again below.
    while (m_layout->count() > 0)
        delete m_layout->takeAt(0);
    for (const ColumnListItem &item : items)
        if (QWidget *box = kept.value(item.name); box && m_layout->indexOf(box) < 0) {
            m_layout->addWidget(box);
            box->show();
        }
    m_wrappers = kept;
    m_items = std::move(items);
    // New items cancel a running drag, since its start position belonged to the old order.
    m_dragging.clear();
    m_dragFrom = -1;
}

// Reads the layout, so during a drag it already gives the moved order.
QStringList ColumnList::shownOrder() const
{
    QStringList names;
    for (int i = 0; i < m_layout->count(); ++i)
        if (QWidget *w = m_layout->itemAt(i)->widget())
            names.append(w->property("columnName").toString());
    return names;
}

QWidget *ColumnList::rowFor(const QString &name) const
{
    QWidget *box = m_wrappers.value(name);
    if (!box || !box->layout() || box->layout()->count() == 0)
        return nullptr;
    return box->layout()->itemAt(0)->widget();
}

int ColumnList::indexOf(const QString &name) const
{
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items[i].name == name)
            return i;
    return -1;
}

QWidget *ColumnList::wrapperAt(int index) const
{
    QLayoutItem *item = m_layout->itemAt(index);
    return item ? item->widget() : nullptr;
}

void ColumnList::beginDrag(const QString &name)
{
    QWidget *box = m_wrappers.value(name);
    if (!box)
        return;
    m_dragging = name;
    m_dragFrom = m_layout->indexOf(box);
}

void ColumnList::dragToY(int y)
{
    QWidget *box = m_wrappers.value(m_dragging);
    if (!box)
        return;
    // The place among the other rows whose middles lie above the pointer.
    int target = 0;
    // With middles at 10, 30 and 50, dragging the first row to y = 35 counts only the second, so
    // the target is 1. Leaving out the dragged row makes the count its index after removal.
    for (int i = 0; i < m_layout->count(); ++i) {
        QWidget *w = wrapperAt(i);
        if (w && w != box && w->geometry().center().y() < y)
            ++target;
    }
    if (m_layout->indexOf(box) != target) {
        m_layout->removeWidget(box);
        m_layout->insertWidget(target, box);
        // Lays the rows out at once, so the next mouse move compares against their new positions.
        m_layout->activate();
    }
}

void ColumnList::endDrag()
{
    QWidget *box = m_wrappers.value(m_dragging);
    const int from = m_dragFrom;
    // The drag state is cleared before the callback, which may call setItems.
    m_dragging.clear();
    m_dragFrom = -1;
    if (!box || from < 0)
        return;
    const int to = m_layout->indexOf(box);
    if (to != from && m_onReorder)
        m_onReorder(from, to);
}

bool ColumnList::eventFilter(QObject *watched, QEvent *event)
{
    const auto name = m_handles.constFind(watched);
    if (name != m_handles.constEnd()) {
        auto *handle = static_cast<QWidget *>(watched);
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
                beginDrag(*name);
                return true;
            }
            break;
        case QEvent::MouseMove:
            if (!m_dragging.isEmpty()) {
                // The event's position is relative to the handle, while dragToY compares with row
                // geometry in the list's coordinates.
                const QPoint at = mapFromGlobal(
                    handle->mapToGlobal(static_cast<QMouseEvent *>(event)->position().toPoint()));
                dragToY(at.y());
                return true;
            }
            break;
        case QEvent::MouseButtonRelease:
            if (!m_dragging.isEmpty()) {
                endDrag();
                return true;
            }
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace onboarding

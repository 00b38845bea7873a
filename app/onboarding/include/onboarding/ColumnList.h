#pragma once

// The reorderable list of spreadsheet columns of the set-up wizard's columns page. Rows are made
// by a factory and kept by column name, so a row that moves (or is being edited) stays the same
// widget. A row is dragged by its child named "dragHandle"; the list adds no handles of its
// own. The list is as tall as its rows and never scrolls by itself.

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace onboarding {

struct ColumnListItem
{
    QString name;
    bool locked = false;
    std::optional<QString> note;
    bool operator==(const ColumnListItem &) const = default;
};

// Given unchanged to every row (the wizard's rows call it with their label to remove it).
using ColumnRowAction = std::function<void(const QString &label)>;
using ColumnRowFactory =
    std::function<QWidget *(const ColumnListItem &item, int index, const ColumnRowAction &action)>;
// A finished drag: the row's old index and the index it ends at once taken out and put back.
using ColumnReorder = std::function<void(int from, int to)>;

// A plain row (handle, name, note): what the list shows when given no factory.
QWidget *plainColumnListRow(const ColumnListItem &item, int index, const ColumnRowAction &action);

class ColumnList : public QWidget
{
    Q_OBJECT
public:
    ColumnList(QList<ColumnListItem> items, ColumnReorder onReorder, ColumnRowAction onRowAction,
               ColumnRowFactory rowFactory = {}, QWidget *parent = nullptr);

    // Shows these items; rows whose column is still listed unchanged are kept.
    void setItems(QList<ColumnListItem> items);
    QStringList shownOrder() const;
    QWidget *rowFor(const QString &name) const;

    // The drag, as the handles drive it (also for tests): starts on a row, follows the pointer's
    // height inside the list, and ends by reporting the move when the row changed place.
    void beginDrag(const QString &name);
    void dragToY(int y);
    void endDrag();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *wrapperAt(int index) const;
    int indexOf(const QString &name) const;

    QList<ColumnListItem> m_items;
    ColumnReorder m_onReorder;
    ColumnRowAction m_onRowAction;
    ColumnRowFactory m_factory;
    QVBoxLayout *m_layout;
    QHash<QString, QPointer<QWidget>> m_wrappers;
    QHash<QObject *, QString> m_handles;
    QString m_dragging;
    int m_dragFrom = -1;
};

} // namespace onboarding

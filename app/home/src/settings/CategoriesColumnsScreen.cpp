/*
 * Lets the user reorder, add and delete categories in one list together with the fixed columns.
 * follow() copies the stored order into m_shown and picks between spinner, error text and form,
 * and showOrder() draws the rows from m_shown. Each edit goes through runUpdate(), which allows
 * one change at a time and has the stored data read again afterwards, whether the change worked or
 * not. A move is shown before it is saved, while additions and deletions appear once the order has
 * been read again.
 */
#include "home/settings/CategoriesColumnsScreen.h"

#include <shell/screens/PageScaffold.h>
#include <shell/Async.h>
#include <shell/Errors.h>
#include <shell/screens/ScreenParts.h>
#include <shell/theme/AppStyle.h>
#include <shell/theme/AppTheme.h>
#include <shell/theme/Icons.h>
#include <shell/widgets/Dialogs.h>
#include <shell/WriteRefresh.h>
#include <state/ProviderScope.h>
#include <workspace/ReferenceListsProviders.h>
#include <workspace/WorkspaceProviders.h>
#include <workspace/cashbook/CashbookLayout.h>
#include <workspace/cashbook/CashbookProviders.h>
#include <workspace/cashbook/CategoryColumns.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace home {

namespace {

// Gives the two spreadsheet ids only when a workspace is present and both are filled in. The
// screen also uses the result as its test for being ready: without it the page shows a spinner,
// and edits do nothing.
std::optional<workspace::CategorySheets> sheetsOf(state::ProviderContainer &container)
{
    const auto workspace = container.read(workspace::workspaceProvider).valueOrNone();
    if (!workspace || !*workspace || (*workspace)->referenceListsSpreadsheetId.isEmpty() ||
        (*workspace)->spreadsheetId.isEmpty())
        return std::nullopt;
    return workspace::CategorySheets{(*workspace)->referenceListsSpreadsheetId,
                                     (*workspace)->spreadsheetId};
}

} // namespace

CategoriesColumnsScreen::CategoriesColumnsScreen(state::ProviderContainer &container,
                                                 PageClose close, QWidget *parent)
    : SettingsPage(container, QStringLiteral("Categories & Columns"), std::move(close),
                   QStringLiteral("Category update"), parent)
{
    setObjectName(QStringLiteral("categoriesColumnsScreen"));
    QWidget *inner = column()->parentWidget();
    m_form = new QWidget(inner);
    auto *form = new QVBoxLayout(m_form);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(10);
    auto *intro = new QLabel(
        QStringLiteral("Drag to reorder categories and columns together — the Merchant/Items "
                       "columns, Income, Quantity, and Notes can sit anywhere among your "
                       "categories too, they just can't be added or deleted. Changes apply to "
                       "every financial-year tab — past and future."),
        m_form);
    intro->setWordWrap(true);
    form->addWidget(intro);
    m_empty = new QLabel(QStringLiteral("Nothing to reorder yet."), m_form);
    m_empty->setObjectName(QStringLiteral("nothingToReorder"));
    form->addWidget(m_empty);
    m_list = new QListWidget(m_form);
    m_list->setObjectName(QStringLiteral("categoryList"));
    m_list->setDragDropMode(QAbstractItemView::InternalMove);
    m_list->setDefaultDropAction(Qt::MoveAction);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setMinimumHeight(320);
    form->addWidget(m_list, 1);
    auto *addRow = new QHBoxLayout;
    m_addField = new QLineEdit(m_form);
    m_addField->setObjectName(QStringLiteral("addCategoryField"));
    m_addField->setPlaceholderText(QStringLiteral("Add a category"));
    m_addField->setAccessibleName(QStringLiteral("Add a category"));
    m_add = new QPushButton(QStringLiteral("Add"), m_form);
    m_add->setObjectName(QStringLiteral("addCategoryButton"));
    shell::setButtonKind(m_add, shell::ButtonKind::Gradient);
    addRow->addWidget(m_addField, 1);
    addRow->addWidget(m_add);
    form->addLayout(addRow);
    column()->addWidget(m_form, 1);
    m_busy = addBusyBar();
    column()->addWidget(action().errorSlot());

    connect(m_list->model(), &QAbstractItemModel::rowsMoved, this,
            [this](const QModelIndex &, int start, int, const QModelIndex &, int row) {
                // Qt gives the target row as counted before the dragged row is taken out. Dragging
                // row 1 to just behind row 3 reports row 4, and the entry ends at index 3;
                // dragging row 3 up to row 1 reports 1, which stands as it is.
                const int to = row > start ? row - 1 : row;
                // The list is rebuilt from the order; not inside the model's own signal.
                QTimer::singleShot(0, this, [this, start, to] {
                    shell::launchDetached(moveEntry(start, to),
                                          QStringLiteral("Categories: move"));
                });
            });
    // The button and the Return key share this handler.
    auto add = [this] { shell::launchDetached(addCategory(), QStringLiteral("Categories: add")); };
    connect(m_add, &QPushButton::clicked, this, add);
    connect(m_addField, &QLineEdit::returnPressed, this, add);
    // When a change ends, follow() can take over the stored order that it had left alone while the
    // action was busy.
    connect(&action(), &SettingsAction::changed, this, [this] { follow(); });
    state::listenWhileAlive(this, m_container, workspace::categoryColumnOrderProvider,
                            [this](const auto &, const auto &) { follow(); });
    state::listenWhileAlive(this, m_container, workspace::workspaceProvider,
                            [this](const auto &, const auto &) { follow(); });
    // Nothing drawn here depends on the names, so the callback is empty. userCategoryCount() reads
    // this provider when a delete button is pressed.
    state::listenWhileAlive(this, m_container, workspace::categoryNamesProvider,
                            [](const auto &, const auto &) {});
    follow();
}

// Gives 0 while the names are not available. deleteCategory() refuses at 1 or fewer, so nothing
// can be deleted until they are.
int CategoriesColumnsScreen::userCategoryCount() const
{
    const auto names = m_container.read(workspace::categoryNamesProvider).valueOrNone();
    return names ? int(names->size()) : 0;
}

// Brings the page into line with the providers and the running action. It can be called at any
// time and as often as needed, since it replaces its own status widget and redraws the rows from
// m_shown.
void CategoriesColumnsScreen::follow()
{
    const auto order = m_container.read(workspace::categoryColumnOrderProvider);
    // The stored order is taken only when it is settled and no change is running. Otherwise a
    // provider update in the middle of a save would undo the order moveEntry() has already put on
    // screen.
    if (!action().busy() && order.hasValue() && !order.isLoading())
        m_shown = *order.valueOrNone();
    QString status;
    bool spinner = false;
    if (!sheetsOf(m_container))
        spinner = true;
    else if (!m_shown) {
        // An error takes over the page only if there is no order to show yet; a later failed read
        // leaves the known list in place.
        if (order.hasError())
            status = QStringLiteral("Could not load categories: ") + shell::errorText(order.error());
        else
            spinner = true;
    }
    if (m_status) {
        // deleteLater() waits for the event loop, so the old widget is hidden at once to keep it
        // from showing beside its successor.
        m_status->hide();
        m_status->deleteLater();
        m_status = nullptr;
    }
    if (spinner || !status.isEmpty()) {
        QWidget *widget = nullptr;
        if (spinner) {
            widget = shell::buildLoadingIndicator(QStringLiteral("pageLoading"),
                                                  column()->parentWidget());
        } else {
            auto *text = new QLabel(status, column()->parentWidget());
            text->setWordWrap(true);
            text->setObjectName(QStringLiteral("loadError"));
            widget = text;
        }
        column()->insertWidget(0, widget, 0, Qt::AlignHCenter);
        m_status = widget;
        m_form->setVisible(false);
        return;
    }
    m_form->setVisible(true);
    // m_shown is known to hold a value here, because the spinner and error cases have returned
    // above.
    showOrder();
    update();
}

// Needs m_shown to hold a value, which the callers check first. All rows are made anew, so
// pointers to earlier items or row widgets are no longer valid afterwards.
void CategoriesColumnsScreen::showOrder()
{
    m_list->clear();
    m_empty->setVisible(m_shown->isEmpty());
    for (const QString &name : *m_shown) {
        auto *item = new QListWidgetItem(m_list);
        item->setData(Qt::UserRole, name);
        auto *row = new QWidget;
        row->setObjectName(QStringLiteral("categoryListRow"));
        row->setProperty("name", name);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(8, 2, 4, 2);
        // Reserved columns can be dragged like categories but get an icon and no delete button.
        const bool reserved = workspace::CashbookLayout::isReservedColumnName(name);
        if (reserved) {
            auto *icon = new QLabel(QStringLiteral("▥"), row);
            QPalette accent = icon->palette();
            accent.setColor(QPalette::WindowText, shell::appTheme().primary);
            icon->setPalette(accent);
            line->addWidget(icon);
        }
        line->addWidget(new QLabel(name, row), 1);
        if (!reserved) {
            auto *remove = new QToolButton(row);
            remove->setObjectName(QStringLiteral("deleteCategory"));
            remove->setIcon(shell::makeIcon(shell::IconShape::Bin,
                                            shell::appTheme().onSurfaceVariant, 20));
            remove->setAccessibleName(QStringLiteral("Delete"));
            remove->setToolTip(QStringLiteral("Delete"));
            remove->setAutoRaise(true);
            // Rows can be rebuilt while a change is running, as after a drag, so a new button has
            // to start in the right state.
            remove->setEnabled(!action().busy());
            // The name is captured by value, because the row may be rebuilt later, and the number
            // of categories is read at the click and not when the row was made.
            connect(remove, &QToolButton::clicked, this, [this, name] {
                shell::launchDetached(deleteCategory(name, userCategoryCount()),
                                      QStringLiteral("Categories: delete"));
            });
            line->addWidget(remove);
        }
        // A list item does not take its height from the widget placed on it, so the size hint is
        // copied over.
        item->setSizeHint(row->sizeHint());
        m_list->setItemWidget(item, row);
    }
}

// Switches the controls without rebuilding the rows. Dragging is not blocked here; moveEntry()
// deals with a drag made while a change is running.
void CategoriesColumnsScreen::update()
{
    const bool busy = action().busy();
    m_addField->setEnabled(!busy);
    m_add->setEnabled(!busy);
    for (auto *remove : m_list->findChildren<QToolButton *>(QStringLiteral("deleteCategory")))
        remove->setEnabled(!busy);
    m_busy->setVisible(busy);
}

// Returns false without running the change if another is in progress, and otherwise gives the
// result of action().run().
QCoro::Task<bool> CategoriesColumnsScreen::runUpdate(std::function<QCoro::Task<void>()> change)
{
    if (action().busy())
        co_return false;
    state::ProviderContainer *container = &m_container;
    // A coroutine lambda reads its captures from the closure object and not from its own frame, so
    // the closure must live until the task ends. The container is captured as a pointer instead of
    // this, which keeps the steps after the change independent of the screen.
    std::function<QCoro::Task<void>()> work = [container, change]() -> QCoro::Task<void> {
        std::exception_ptr failure;
        try {
            QCoro::Task<void> task = change();
            co_await std::move(task);
        } catch (...) {
            failure = std::current_exception();
        }
        // Read again after a failure too: a change that stopped part-way shows what is stored.
        container->invalidate(workspace::referenceListsProvider);
        shell::wrote(*container, shell::Write::categoriesChanged);
        // Thrown again only after the refresh has been requested, so action().run() still learns
        // of the failure.
        if (failure)
            std::rethrow_exception(failure);
    };
    co_return co_await action().run(std::move(work));
}

// newIndex is the position after the entry has been taken out. With A, B, C, D, a move from 0 to 2
// first leaves B, C, D and then gives B, C, A, D.
QCoro::Task<void> CategoriesColumnsScreen::moveEntry(int oldIndex, int newIndex)
{
    const std::optional<workspace::CategorySheets> sheets = sheetsOf(m_container);
    if (oldIndex == newIndex || !sheets || !m_shown || oldIndex < 0 ||
        oldIndex >= m_shown->size()) {
        // The list widget has already moved the row by itself, so a move that is not carried out
        // needs a redraw to put the old order back.
        if (m_shown)
            showOrder();
        co_return;
    }
    const QString name = m_shown->at(oldIndex);
    QStringList moved = *m_shown;
    moved.removeAt(oldIndex);
    // The upper bound is the size after removal, which lets an entry go to the very end.
    moved.insert(std::clamp(newIndex, 0, int(moved.size())), name);
    // Shown ahead of the save, so the row stays where it was dropped while the sheets are written.
    m_shown = moved;
    showOrder();
    update();
    if (action().busy())
        co_return; // shown, not saved: the running change's end brings back the stored order
    std::shared_ptr<workspace::CashbookService> cashbook =
        m_container.read(workspace::cashbookServiceProvider);
    const workspace::CategorySheets where = *sheets;
    std::function<QCoro::Task<void>()> change = [cashbook, name, newIndex,
                                                 where]() -> QCoro::Task<void> {
        co_await workspace::moveCategoryInSheets(*cashbook, name, newIndex, where);
    };
    co_await runUpdate(std::move(change));
}

// The name is taken by value because the coroutine goes on after the click handler that started it
// has returned. The busy test here avoids asking in vain, and runUpdate() tests again, since
// another change may have begun while the dialog was open.
QCoro::Task<void> CategoriesColumnsScreen::deleteCategory(QString name, int userCategories)
{
    const std::optional<workspace::CategorySheets> sheets = sheetsOf(m_container);
    if (!sheets || action().busy())
        co_return;
    shell::ScreenGuard guard(this);
    if (userCategories <= 1) {
        co_await shell::showMessageDialog(this, QStringLiteral("Can't remove that"),
                                          QStringLiteral("At least one category is required."));
        co_return;
    }
    shell::ConfirmOptions options;
    options.title = QStringLiteral("Delete \"") + name + QStringLiteral("\"?");
    options.text = QStringLiteral("This will permanently delete all \"") + name +
                   QStringLiteral("\" data across every financial year tab in this spreadsheet "
                                  "— past and current. Consider backing up your spreadsheet "
                                  "first.");
    options.confirmLabel = QStringLiteral("Delete");
    options.destructive = true;
    const bool yes = co_await shell::showConfirmDialog(this, options);
    // The screen may have been closed during the question, and m_container must not be reached
    // through it then.
    if (!yes || !guard)
        co_return;
    std::shared_ptr<workspace::CashbookService> cashbook =
        m_container.read(workspace::cashbookServiceProvider);
    const workspace::CategorySheets where = *sheets;
    std::function<QCoro::Task<void>()> change = [cashbook, name, where]() -> QCoro::Task<void> {
        co_await workspace::deleteCategoryFromSheets(*cashbook, name, where);
    };
    co_await runUpdate(std::move(change));
}

// An empty or blank name is ignored without a message, as is a request while another change is
// running.
QCoro::Task<void> CategoriesColumnsScreen::addCategory()
{
    const QString name = m_addField->text().trimmed();
    const std::optional<workspace::CategorySheets> sheets = sheetsOf(m_container);
    if (name.isEmpty() || !sheets || action().busy())
        co_return;
    std::shared_ptr<workspace::CashbookService> cashbook =
        m_container.read(workspace::cashbookServiceProvider);
    const workspace::CategorySheets where = *sheets;
    // Writing to the sheets can outlast the screen, so the change holds a QPointer and tests it
    // before touching the field or opening a dialog.
    QPointer<CategoriesColumnsScreen> self(this);
    std::function<QCoro::Task<void>()> change = [cashbook, name, where,
                                                 self]() -> QCoro::Task<void> {
        const bool added = co_await workspace::addCategoryToSheets(*cashbook, name, where);
        if (!self)
            co_return;
        if (added) {
            // The field is cleared only after success, so a refused name stays there to be
            // corrected.
            self->m_addField->clear();
            co_return;
        }
        // A refusal comes back as false and not as an exception, so it gets its own message. The
        // dialog is awaited inside the change, so the refresh in runUpdate() follows once it is
        // closed.
        co_await shell::showMessageDialog(
            self, QStringLiteral("Couldn't add category"),
            QStringLiteral("\"") + name +
                QStringLiteral("\" couldn't be added — it may already exist or use a reserved "
                               "name."));
    };
    co_await runUpdate(std::move(change));
}

// The page is made without a parent, so the caller has to place it in a widget or delete it. The
// container in context must outlive it.
QWidget *buildCategoriesPage(const HomeContext &context, PageClose close)
{
    return new CategoriesColumnsScreen(*context.container, std::move(close));
}

} // namespace home

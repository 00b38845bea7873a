/*
 * Runs the settings pages that list merchants, one merchant's saved items, and units, and that
 * add, rename and delete their entries. ReferenceListScreen holds the layout, the busy state and
 * the order of a change; its subclasses supply the texts, the watched provider, the dialogs and
 * the service calls. A change goes from a click, through a dialog for rename and delete, to
 * spreadsheetId(), beginChange(), the subclass's coroutine and finishChange(), which invalidates a
 * provider after success. These coroutines can outlive the screen, so the shared ones test a
 * ScreenGuard after a co_await before touching members.
 */
#include "home/settings/ReferenceListScreens.h"

#include "home/HomePages.h"

#include <shell/screens/PageScaffold.h>
#include <shell/Async.h>
#include <shell/ErrorCapture.h>
#include <shell/screens/ErrorPanel.h>
#include <shell/screens/ScreenParts.h>
#include <shell/theme/AppStyle.h>
#include <shell/theme/AppTheme.h>
#include <shell/theme/Icons.h>
#include <shell/widgets/Dialogs.h>
#include <workspace/ReferenceListsProviders.h>
#include <workspace/ReferenceListsService.h>
#include <workspace/WorkspaceProviders.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace home {

namespace {

// The button shows an icon and no text, so the tooltip doubles as the accessible name; without it
// a screen reader would have nothing to announce.
QToolButton *rowIconButton(shell::IconShape shape, const QString &tooltip, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setIcon(shell::makeIcon(shape, shell::appTheme().onSurfaceVariant, 20));
    button->setToolTip(tooltip);
    button->setAutoRaise(true);
    button->setAccessibleName(tooltip);
    return button;
}

shell::AppDialog *buildDeleteQuestion(QWidget *context, const QString &title,
                                      const QString &message)
{
    shell::ConfirmOptions options;
    options.title = title;
    options.text = message;
    options.confirmLabel = QStringLiteral("Delete");
    options.destructive = true;
    return shell::buildConfirmDialog(context, options);
}

// Any result other than Accepted counts as a no, so closing the dialog with Escape deletes
// nothing.
QCoro::Task<bool> askDeleteQuestion(shell::AppDialog *dialog)
{
    const int result = co_await shell::runDialog(dialog);
    co_return result == QDialog::Accepted;
}

} // namespace

// ---- the rename dialogs ----

shell::AppDialog *buildRenameDialog(QWidget *context, const QString &title,
                                    const QString &currentName)
{
    // Builds the dialog without running it. The object name "renameField" is part of the contract:
    // askForNewName() finds the field by it to read the entered text.
    auto *dialog = new shell::AppDialog(context, title);
    dialog->setObjectName(QStringLiteral("renameDialog"));
    auto *label = new QLabel(QStringLiteral("Name"));
    auto *field = new QLineEdit(currentName);
    field->setObjectName(QStringLiteral("renameField"));
    label->setBuddy(field);
    dialog->body()->addWidget(label);
    dialog->body()->addWidget(field);
    dialog->addButton(QStringLiteral("Cancel"), QDialog::Rejected);
    QPushButton *rename = dialog->addButton(QStringLiteral("Rename"), QDialog::Accepted, true);
    // Enter in the field renames, once: the field answers it, not the default button.
    rename->setDefault(false);
    // With autoDefault left on, the button could become the default again as soon as it took
    // focus, and Enter would then be answered twice.
    rename->setAutoDefault(false);
    QObject::connect(field, &QLineEdit::returnPressed, dialog, [dialog, field] {
        field->clearFocus();
        dialog->done(QDialog::Accepted);
    });
    // pressed comes before clicked, so the field has given up focus and ended its editing by the
    // time the button closes the dialog. The Enter handler above does the same before done().
    QObject::connect(rename, &QPushButton::pressed, field, [field] { field->clearFocus(); });
    field->setFocus();
    // The old name starts out selected, so typing replaces it, while an arrow key keeps it for a
    // small correction.
    field->selectAll();
    return dialog;
}

// Returns nullopt when the dialog is cancelled, otherwise the trimmed text: "  kg " comes back as
// "kg". Title and name are taken by value because a coroutine's reference parameters could dangle
// once it suspends.
QCoro::Task<std::optional<QString>> askForNewName(QWidget *context, QString title,
                                                  QString currentName)
{
    shell::AppDialog *dialog = buildRenameDialog(context, title, currentName);
    auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("renameField"));
    QPointer<QLineEdit> guard(field);
    // The text is taken as the dialog closes, before it is deleted.
    auto entered = std::make_shared<QString>();
    // done() emits finished while the field still exists, for Enter and for the buttons alike. The
    // handler shares ownership of the string, so the result remains readable after the dialog and
    // its field are gone.
    QObject::connect(dialog, &QDialog::finished, dialog,
                     [entered, guard] {
                         if (guard)
                             *entered = guard->text().trimmed();
                     });
    const int result = co_await shell::runDialog(dialog);
    if (result != QDialog::Accepted)
        co_return std::nullopt;
    co_return *entered;
}

QCoro::Task<std::optional<QString>> askForUnitName(QWidget *context, QString currentName)
{
    co_return co_await askForNewName(context, QStringLiteral("Rename unit"),
                                     std::move(currentName));
}

shell::AppDialog *buildMerchantDeleteDialog(QWidget *context, const QString &merchant)
{
    // Each text gets a single arg() call, so a merchant name that itself contains "%1" is inserted
    // as it stands and not expanded a second time. The same holds for the unit dialog below.
    return buildDeleteQuestion(
        context, QStringLiteral("Delete \"%1\"?").arg(merchant),
        QStringLiteral("This removes \"%1\" and every item saved against it from the Merchant "
                       "List. It won't change any receipt already saved.")
            .arg(merchant));
}

shell::AppDialog *buildUnitDeleteDialog(QWidget *context, const QString &unit)
{
    return buildDeleteQuestion(
        context, QStringLiteral("Delete \"%1\"?").arg(unit),
        QStringLiteral("This removes \"%1\" from the Units list. It won't change any receipt "
                       "already saved with it, and it can be added again later just by typing "
                       "it into a Quantity row.")
            .arg(unit));
}

// ---- the shared screen ----

ReferenceListScreen::ReferenceListScreen(state::ProviderContainer &container,
                                         ReferenceListTexts texts, PageClose close,
                                         QWidget *parent)
    : QWidget(parent), m_container(container), m_texts(std::move(texts))
{
    setAutoFillBackground(true);
    QVBoxLayout *column = scrollingPage(this, m_texts.title, std::move(close), 12);
    // The page's widgets are parented to the widget that carries the scrolling column, not to the
    // screen itself, so they scroll together with the list.
    QWidget *inner = column->parentWidget();
    if (!m_texts.intro.isEmpty()) {
        auto *intro = new QLabel(m_texts.intro, inner);
        intro->setObjectName(QStringLiteral("listIntro"));
        intro->setWordWrap(true);
        column->addWidget(intro);
    }
    // From here on m_texts is read, not the texts parameter, which was moved from in the
    // initializer list. The body takes the place of the list while it loads or when loading has
    // failed.
    m_body = new shell::PageBody(m_texts.title,
                                 {QStringLiteral("listLoading"), QStringLiteral("loadError")}, inner);
    column->addWidget(m_body);

    auto *addRow = new QHBoxLayout;
    m_field = new QLineEdit(inner);
    m_field->setObjectName(QStringLiteral("addField"));
    m_field->setPlaceholderText(m_texts.addLabel);
    m_field->setAccessibleName(m_texts.addLabel);
    m_add = new QPushButton(QStringLiteral("Add"), inner);
    m_add->setObjectName(QStringLiteral("addButton"));
    shell::setButtonKind(m_add, shell::ButtonKind::Gradient);
    addRow->addWidget(m_field, 1);
    addRow->addWidget(m_add);
    // Field and button share one wrapper widget, so display() can hide or show both with a single
    // call.
    m_addRow = new QWidget(inner);
    m_addRow->setLayout(addRow);
    addRow->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_addRow);

    m_progress = shell::buildBusyBar(QStringLiteral("changeProgress"), inner);
    m_progress->setVisible(false);
    column->addWidget(m_progress);

    // This slot reports failed changes, apart from load errors, which appear in the body. A failed
    // rename therefore leaves the list on screen with the error beneath it.
    m_errorSlot = new shell::ErrorSlot(m_texts.errorContext, inner);
    m_errorSlot->setObjectName(QStringLiteral("changeErrorSlot"));
    m_errorSlot->setPanelName(QStringLiteral("changeError"));
    column->addWidget(m_errorSlot);
    column->addStretch(1);

    // The button and the Return key both go through submitAdd(), so the checks for blank text and
    // a running change apply to either.
    connect(m_add, &QPushButton::clicked, this, [this] { submitAdd(); });
    connect(m_field, &QLineEdit::returnPressed, this, [this] { submitAdd(); });
}

QStringList ReferenceListScreen::shownEntries() const
{
    return m_shown;
}

void ReferenceListScreen::display(const state::AsyncValue<QStringList> &list)
{
    // Cleared before the state is examined, so shownEntries() is empty during a first load or
    // after a load error instead of reporting rows that are no longer shown.
    m_shown.clear();
    const bool loaded = m_body->showUnlessReady(list, invalidation(), m_texts.loadErrorPrefix);
    // A load error or the first load replaces the whole body.
    m_addRow->setVisible(loaded);
    if (!loaded) {
        // This hides the slot but keeps m_error. When the list is ready again, showError() and the
        // progress line below restore both from the members.
        m_errorSlot->setVisible(false);
        m_progress->setVisible(false);
        return;
    }
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("listContent"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    m_body->showContent(content);
    showError();
    m_progress->setVisible(m_busy);
    // showUnlessReady() returned true, so there is a value to dereference. The copy in m_shown is
    // what shownEntries() hands out and what the rows are built from.
    m_shown = *list.valueOrNone();
    if (m_shown.isEmpty()) {
        auto *empty = new QLabel(m_texts.emptyText, content);
        empty->setObjectName(QStringLiteral("listEmpty"));
        column->addWidget(empty);
    }
    for (const QString &entry : m_shown) {
        auto *row = new QWidget(content);
        row->setObjectName(QStringLiteral("listRow"));
        row->setProperty("entry", entry);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(8, 2, 0, 2);
        QWidget *name = nullptr;
        if (rowsOpen()) {
            QToolButton *open = shell::textButton(entry, std::nullopt, row);
            open->setObjectName(QStringLiteral("openEntry"));
            // The handlers capture entry by value. The loop variable refers into m_shown, which
            // the next display() clears, so a captured reference would dangle.
            connect(open, &QToolButton::clicked, this, [this, entry] { openEntry(entry); });
            name = open;
        } else {
            name = new QLabel(entry, row);
        }
        // The stretch gives the name's cell all spare width and pushes the icon buttons to the
        // right edge, while the left alignment keeps an openable name no wider than it needs, so a
        // click on the empty part of the row opens nothing.
        line->addWidget(name, 1, Qt::AlignLeft);
        QToolButton *rename = rowIconButton(shell::IconShape::Pencil, QStringLiteral("Rename"), row);
        rename->setObjectName(QStringLiteral("renameButton"));
        QToolButton *remove = rowIconButton(shell::IconShape::Bin, QStringLiteral("Delete"), row);
        remove->setObjectName(QStringLiteral("deleteButton"));
        // Rows can be rebuilt while a change is running, after setBusy() has already visited the
        // old ones, so new buttons must take the current busy state themselves.
        rename->setEnabled(!m_busy);
        remove->setEnabled(!m_busy);
        line->addWidget(rename);
        line->addWidget(remove);
        connect(rename, &QToolButton::clicked, this, [this, entry] {
            shell::launchDetached(renameEntry(entry), m_texts.errorContext);
        });
        connect(remove, &QToolButton::clicked, this, [this, entry] {
            shell::launchDetached(deleteEntry(entry), m_texts.errorContext);
        });
        column->addWidget(row);
    }
}

// Gives nullopt in three cases: the workspace provider has no value yet, its value holds no
// workspace, or the workspace has no spreadsheet for the lists. Callers then stop before the
// screen turns busy.
std::optional<QString> ReferenceListScreen::spreadsheetId() const
{
    const auto workspace = m_container.read(workspace::workspaceProvider).valueOrNone();
    if (!workspace || !*workspace || (*workspace)->referenceListsSpreadsheetId.isEmpty())
        return std::nullopt;
    return (*workspace)->referenceListsSpreadsheetId;
}

std::shared_ptr<workspace::ReferenceListsService> ReferenceListScreen::service() const
{
    return m_container.read(workspace::referenceListsServiceProvider);
}

// Claims the screen for one change, or returns false if another is running. A caller that gets
// true must go on to finishChange(), because that is where the busy state is released.
bool ReferenceListScreen::beginChange()
{
    if (m_busy)
        return false;
    // The previous failure is dropped before the new attempt, so an old error is not taken for the
    // result of this change.
    m_error = nullptr;
    m_stack.clear();
    setBusy(true);
    showError();
    return true;
}

// Awaits a change that is already under way, since a QCoro task starts running when its coroutine
// is called. An exception thrown inside it is stored in the task and rethrown at the co_await, so
// the catch sees it even if it was thrown before this method was entered. The result is true on
// success.
QCoro::Task<bool> ReferenceListScreen::finishChange(QCoro::Task<void> change)
{
    shell::ScreenGuard guard(this);
    // Fetched before the co_await because invalidation() needs a living screen. The returned
    // function holds the container and not the screen, so it can run after the screen is gone; the
    // container has to live that long.
    const std::function<void()> invalidate = invalidation();
    bool succeeded = false;
    std::exception_ptr error;
    QString stack;
    try {
        co_await std::move(change);
        succeeded = true;
    } catch (...) {
        error = std::current_exception();
        stack = shell::currentStackText();
    }
    // Runs before the guard is tested on purpose: if the user left the page during the change, the
    // data has still changed and other readers of the provider need to load it again. A failed
    // change leaves the provider as it is.
    if (succeeded)
        invalidate();
    // The members below belong to the screen, so nothing past this point may run once it has been
    // destroyed.
    if (!guard)
        co_return succeeded;
    m_error = error;
    m_stack = stack;
    setBusy(false);
    showError();
    co_return succeeded;
}

void ReferenceListScreen::setBusy(bool busy)
{
    m_busy = busy;
    m_field->setEnabled(!busy);
    m_add->setEnabled(!busy);
    m_progress->setVisible(busy);
    // The row buttons are not kept in members, so the rows present now are found by object name.
    // Buttons named "openEntry" are left enabled, which means a merchant can still be opened
    // during a change.
    for (QToolButton *button : findChildren<QToolButton *>()) {
        const QString name = button->objectName();
        if (name == QStringLiteral("renameButton") || name == QStringLiteral("deleteButton"))
            button->setEnabled(!busy);
    }
}

void ReferenceListScreen::showError()
{
    m_errorSlot->showError(m_error, m_stack);
}

void ReferenceListScreen::submitAdd()
{
    // Text made of blanks alone ends here, and "  kg " goes on as "kg". A click handler cannot
    // co_await, so the coroutine is launched detached with its own copy of the text.
    const QString text = m_field->text().trimmed();
    if (text.isEmpty() || m_busy)
        return;
    shell::launchDetached(runAdd(text), m_texts.errorContext);
}

QCoro::Task<void> ReferenceListScreen::runAdd(QString text)
{
    const std::optional<QString> id = spreadsheetId();
    // The order matters: with no id the short circuit skips beginChange(), which would otherwise
    // leave the screen busy with no finishChange() to release it. renameEntry() and deleteEntry()
    // rely on the same order.
    if (!id || !beginChange())
        co_return;
    shell::ScreenGuard guard(this);
    QCoro::Task<void> change = add(*id, text);
    const bool succeeded = co_await finishChange(std::move(change));
    // The field is cleared after success alone, so a failed entry stays there to be tried again.
    if (guard && succeeded)
        m_field->clear();
}

QCoro::Task<void> ReferenceListScreen::renameEntry(QString entry)
{
    // Keeps the dialog from opening during a change. beginChange() checks again later, because
    // another change may have started while the dialog was open.
    if (m_busy)
        co_return;
    shell::ScreenGuard guard(this);
    const std::optional<QString> entered = co_await ask(entry);
    if (!guard || !entered)
        co_return;
    // The same text with other blanks around it is no change; other capitals are one.
    if (entered->trimmed() == entry.trimmed())
        co_return;
    // Read after the dialog has closed, so the change goes to the spreadsheet that is current now
    // and not to the one from when the dialog opened.
    const std::optional<QString> id = spreadsheetId();
    if (!id || !beginChange())
        co_return;
    QCoro::Task<void> change = rename(*id, entry, *entered);
    co_await finishChange(std::move(change));
}

QCoro::Task<void> ReferenceListScreen::deleteEntry(QString entry)
{
    if (m_busy)
        co_return;
    // The guard is set up before the dialog, since the screen may be destroyed while the question
    // is open; the answer is then dropped without reading any member.
    shell::ScreenGuard guard(this);
    const bool confirmed = co_await confirmRemoval(entry);
    if (!guard || !confirmed)
        co_return;
    const std::optional<QString> id = spreadsheetId();
    if (!id || !beginChange())
        co_return;
    QCoro::Task<void> change = remove(*id, entry);
    co_await finishChange(std::move(change));
}

// ---- Manage Merchants ----

ManageMerchantsScreen::ManageMerchantsScreen(state::ProviderContainer &container, PageClose close,
                                             std::function<void(const QString &)> open,
                                             QWidget *parent)
    : ReferenceListScreen(
          container,
          ReferenceListTexts{
              QStringLiteral("Manage Merchants"),
              QStringLiteral("Add or remove merchants and their saved items — tap a merchant to "
                             "manage its items. Changes apply immediately and affect "
                             "autocomplete/OCR matching everywhere in the app."),
              QStringLiteral("No merchants yet."), QStringLiteral("Could not load merchants: "),
              QStringLiteral("Add a merchant"), QStringLiteral("Merchant update")},
          std::move(close), parent),
      m_open(std::move(open))
{
    setObjectName(QStringLiteral("manageMerchantsScreen"));
    // Watching begins here and not in the base constructor, where a virtual call such as
    // invalidation() would not yet reach this class. The other two screens do the same.
    watch(workspace::merchantNamesProvider);
}

QCoro::Task<void> ManageMerchantsScreen::add(QString spreadsheetId, QString text)
{
    // The local shared_ptr keeps the service alive until the call finishes, even if the screen or
    // the container lets go of it meanwhile. The other service calls in these screens hold it in
    // the same way.
    std::shared_ptr<workspace::ReferenceListsService> lists = service();
    co_await lists->addMerchant(std::move(spreadsheetId), std::move(text));
}

QCoro::Task<std::optional<QString>> ManageMerchantsScreen::ask(QString entry)
{
    co_return co_await askForNewName(this, QStringLiteral("Rename merchant"), std::move(entry));
}

QCoro::Task<bool> ManageMerchantsScreen::confirmRemoval(QString entry)
{
    co_return co_await askDeleteQuestion(buildMerchantDeleteDialog(this, entry));
}

QCoro::Task<void> ManageMerchantsScreen::rename(QString spreadsheetId, QString entry,
                                                QString newName)
{
    std::shared_ptr<workspace::ReferenceListsService> lists = service();
    co_await lists->renameMerchant(std::move(spreadsheetId), std::move(entry), std::move(newName));
}

QCoro::Task<void> ManageMerchantsScreen::remove(QString spreadsheetId, QString entry)
{
    std::shared_ptr<workspace::ReferenceListsService> lists = service();
    co_await lists->deleteMerchant(std::move(spreadsheetId), std::move(entry));
}

std::function<void()> ManageMerchantsScreen::invalidation() const
{
    // Captures the container's address and not this, as finishChange() may call the function after
    // the screen is gone. The provider invalidated here is referenceListsProvider, which the units
    // screen also uses, while the one watched is merchantNamesProvider.
    state::ProviderContainer *c = &container();
    return [c] { c->invalidate(workspace::referenceListsProvider); };
}

void ManageMerchantsScreen::openEntry(const QString &entry)
{
    // The callback may be empty, and calling an empty std::function throws; a click then does
    // nothing.
    if (m_open)
        m_open(entry);
}

// ---- the saved items of one merchant ----

SavedItemsScreen::SavedItemsScreen(state::ProviderContainer &container, QString merchant,
                                   PageClose close, QWidget *parent)
    : ReferenceListScreen(container,
                          ReferenceListTexts{merchant, QString(), QStringLiteral("No saved items yet."),
                                             QStringLiteral("Could not load items: "),
                                             QStringLiteral("Add an item"),
                                             QStringLiteral("Item update")},
                          std::move(close), parent),
      m_merchant(merchant)
{
    setObjectName(QStringLiteral("savedItemsScreen"));
    // m_merchant is initialized by now, as members are set before the constructor body runs. It
    // selects the provider for this one merchant, and invalidation() must use the same key for the
    // shown list to reload.
    watch(workspace::savedItemsProvider(m_merchant));
}

QCoro::Task<void> SavedItemsScreen::add(QString spreadsheetId, QString text)
{
    std::shared_ptr<workspace::ReferenceListsService> lists = service();
    // The service takes a list of items, so the one typed text is wrapped: "Milk" becomes a list
    // holding just "Milk".
    QStringList items{std::move(text)};
    co_await lists->addMerchantItems(std::move(spreadsheetId), m_merchant, std::move(items));
}

QCoro::Task<std::optional<QString>> SavedItemsScreen::ask(QString entry)
{
    co_return co_await askForNewName(this, QStringLiteral("Rename item"), std::move(entry));
}

QCoro::Task<bool> SavedItemsScreen::confirmRemoval(QString entry)
{
    co_return co_await shell::confirmDelete(
        this,
        QStringLiteral("This removes it from ") + m_merchant +
            QStringLiteral("'s saved items. It can be added again later if needed."),
        QStringLiteral("Delete \"%1\"?").arg(entry));
}

QCoro::Task<void> SavedItemsScreen::rename(QString spreadsheetId, QString entry, QString newName)
{
    std::shared_ptr<workspace::ReferenceListsService> lists = service();
    // A local copy lives in the coroutine's frame, so the name does not depend on the screen while
    // the call is suspended. remove() does the same.
    const QString merchant = m_merchant;
    co_await lists->renameSavedItem(std::move(spreadsheetId), merchant, std::move(entry),
                                    std::move(newName));
}

QCoro::Task<void> SavedItemsScreen::remove(QString spreadsheetId, QString entry)
{
    std::shared_ptr<workspace::ReferenceListsService> lists = service();
    const QString merchant = m_merchant;
    co_await lists->deleteSavedItem(std::move(spreadsheetId), merchant, std::move(entry));
}

std::function<void()> SavedItemsScreen::invalidation() const
{
    state::ProviderContainer *c = &container();
    // The merchant is copied into the function for the same reason that the container is held by
    // address: this may not be available when it runs. Only this merchant's provider is
    // invalidated.
    const QString merchant = m_merchant;
    return [c, merchant] { c->invalidate(workspace::savedItemsProvider(merchant)); };
}

// ---- Manage Units ----

ManageUnitsScreen::ManageUnitsScreen(state::ProviderContainer &container, PageClose close,
                                     QWidget *parent)
    : ReferenceListScreen(
          container,
          ReferenceListTexts{
              QStringLiteral("Manage Units"),
              QStringLiteral("Add, rename, or remove units — these show up in the Quantity "
                             "section's Unit dropdown wherever you enter a receipt. Changes "
                             "apply immediately and never touch any receipt already saved."),
              QStringLiteral("No units yet."), QStringLiteral("Could not load units: "),
              QStringLiteral("Add a unit"), QStringLiteral("Unit update")},
          std::move(close), parent)
{
    setObjectName(QStringLiteral("manageUnitsScreen"));
    watch(workspace::unitNamesProvider);
}

QCoro::Task<void> ManageUnitsScreen::add(QString spreadsheetId, QString text)
{
    std::shared_ptr<workspace::ReferenceListsService> lists = service();
    // A new unit goes in through countUnitUse(), the call that records a unit as used; this screen
    // has no separate call for adding.
    co_await lists->countUnitUse(std::move(spreadsheetId), std::move(text));
}

QCoro::Task<std::optional<QString>> ManageUnitsScreen::ask(QString entry)
{
    co_return co_await askForUnitName(this, std::move(entry));
}

QCoro::Task<bool> ManageUnitsScreen::confirmRemoval(QString entry)
{
    co_return co_await askDeleteQuestion(buildUnitDeleteDialog(this, entry));
}

QCoro::Task<void> ManageUnitsScreen::rename(QString spreadsheetId, QString entry, QString newName)
{
    std::shared_ptr<workspace::ReferenceListsService> lists = service();
    co_await lists->renameUnit(std::move(spreadsheetId), std::move(entry), std::move(newName));
}

QCoro::Task<void> ManageUnitsScreen::remove(QString spreadsheetId, QString entry)
{
    std::shared_ptr<workspace::ReferenceListsService> lists = service();
    co_await lists->deleteUnit(std::move(spreadsheetId), std::move(entry));
}

std::function<void()> ManageUnitsScreen::invalidation() const
{
    state::ProviderContainer *c = &container();
    return [c] { c->invalidate(workspace::referenceListsProvider); };
}

// ---- the Settings entries ----

QWidget *buildManageMerchantsPage(const HomeContext &context, PageClose close)
{
    // The row handler runs long after this function has returned, so the context is copied and not
    // captured by reference. The close callback takes a further copy, because it runs after the
    // handler itself has finished.
    HomeContext c = context;
    auto open = [c](const QString &merchant) {
        HomeContext pageContext = c;
        // The container is dereferenced here and below, so context.container must not be null, and
        // it has to outlive the pages, which keep a reference to it.
        auto *page = new SavedItemsScreen(*c.container, merchant, [c] { c.pop(); });
        shell::launchDetached(pageContext.push(page), QStringLiteral("Could not load items: "));
    };
    return new ManageMerchantsScreen(*context.container, std::move(close), open);
}

QWidget *buildManageUnitsPage(const HomeContext &context, PageClose close)
{
    return new ManageUnitsScreen(*context.container, std::move(close));
}

} // namespace home

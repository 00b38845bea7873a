/*
 * Shows the saved clients with their add, edit and delete actions, and the dialog that collects a
 * client's details. Drawing goes through rebuild, which reads the list provider together with the
 * busy flag and the last error and makes the rows afresh. Edit and delete first ask through the
 * dialogs held by the screen, then pass a store call to runClientAction. That marks the screen
 * busy, awaits the call, invalidates the list on success or keeps the exception for display, and
 * redraws.
 */
#include "invoicing/clients/ClientsScreen.h"

#include "invoicing/records/InvoiceProviders.h"

#include <shell/screens/PageScaffold.h>
#include <shell/Async.h>
#include <shell/ErrorCapture.h>
#include <shell/RegionConfigProvider.h>
#include <shell/screens/ErrorPanel.h>
#include <shell/screens/PageAppBar.h>
#include <shell/theme/AppStyle.h>
#include <shell/theme/AppTheme.h>
#include <shell/theme/Icons.h>
#include <state/ProviderScope.h>
#include <workspace/WorkspaceProviders.h>

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace invoicing {

namespace {

// Merges two cases into one empty result: a workspace that has not settled yet, and one that
// settled without a value. The callers then stop before they touch the store.
std::optional<workspace::AppWorkspace> currentWorkspace(state::ProviderContainer &c)
{
    return c.read(workspace::workspaceProvider).settledValue().value_or(std::nullopt);
}

} // namespace

// ---- the dialog ----

ClientDialog::ClientDialog(QWidget *context, std::optional<ClientRecord> client,
                           std::optional<QString> businessNumberLabel)
    : shell::AppDialog(context,
                       client ? QStringLiteral("Edit client") : QStringLiteral("Add client"))
{
    // Adding starts from an empty record, so the same code fills the fields for a new client and
    // for an existing one.
    const ClientRecord c = client.value_or(ClientRecord{});
    m_name = field(QStringLiteral("name"), QStringLiteral("Name *"), c.name);
    m_line1 =
        field(QStringLiteral("addressLine1"), QStringLiteral("Address line 1"), c.addressLine1);
    m_line2 = field(QStringLiteral("addressLine2"), QStringLiteral("Address line 2"),
                    c.addressLine2, QStringLiteral("Optional"));
    m_city = field(QStringLiteral("city"), QStringLiteral("City"), c.city);
    auto *pair = new QHBoxLayout;
    pair->setSpacing(12);
    body()->addLayout(pair);
    // Does for half a line what field does for a whole one. State and postcode both get a stretch
    // of 1, so they share the width evenly.
    auto side = [&](const QString &name, const QString &label, const QString &text) {
        auto *column = new QVBoxLayout;
        column->setSpacing(4);
        column->addWidget(new QLabel(label));
        auto *edit = new QLineEdit(text);
        edit->setObjectName(name);
        column->addWidget(edit);
        pair->addLayout(column, 1);
        return edit;
    };
    m_state = side(QStringLiteral("state"), QStringLiteral("State"), c.state);
    m_postcode = side(QStringLiteral("postcode"), QStringLiteral("Postcode"), c.postcode);
    m_email = field(QStringLiteral("email"), QStringLiteral("Email"), c.email);
    // A region label that is missing or empty falls back to the general wording, so the field is
    // not left without a caption.
    const QString label = businessNumberLabel && !businessNumberLabel->isEmpty()
                              ? *businessNumberLabel
                              : QStringLiteral("Business number");
    m_businessNumber = field(QStringLiteral("businessNumber"), label, c.businessNumber);

    addButton(QStringLiteral("Cancel"), QDialog::Rejected);
    QPushButton *saveButton = addButton(QStringLiteral("Save"), QDialog::Accepted, true);
    saveButton->setObjectName(QStringLiteral("save"));
    // Removes every handler already on the click, so that save alone decides whether the dialog
    // closes. This has to come before the connect below, or it would remove that connection too.
    disconnect(saveButton, &QPushButton::clicked, nullptr, nullptr);
    connect(saveButton, &QPushButton::clicked, this, &ClientDialog::save);
    m_name->setFocus();
}

QLineEdit *ClientDialog::field(const QString &name, const QString &label, const QString &text,
                               const QString &hint)
{
    auto *caption = new QLabel(label);
    body()->addWidget(caption);
    auto *edit = new QLineEdit(text);
    edit->setObjectName(name);
    edit->setPlaceholderText(hint);
    body()->addWidget(edit);
    caption->setBuddy(edit);
    return edit;
}

// Reads the fields in the order of the record's members and trims them, so a name typed with a
// trailing space compares equal to the stored one.
ClientRecord ClientDialog::client() const
{
    return ClientRecord{m_name->text(),  m_line1->text(),         m_line2->text(),
                        m_city->text(),  m_state->text(),         m_postcode->text(),
                        m_email->text(), m_businessNumber->text()}
        .trimmed();
}

// A blank name leaves the dialog open with what was typed. The name is what the store finds a row
// by, and upsert would drop a nameless client without a word.
void ClientDialog::save()
{
    if (m_name->text().trimmed().isEmpty())
        return;
    done(QDialog::Accepted);
}

QCoro::Task<std::optional<ClientRecord>>
ClientDialog::ask(QWidget *context, std::optional<ClientRecord> client,
                  std::optional<QString> businessNumberLabel)
{
    auto *dialog = new ClientDialog(context, std::move(client), std::move(businessNumberLabel));
    // The dialog can be destroyed while the coroutine waits, for instance along with its parent.
    // The pointer then reads null, and the answer is the same as for Cancel instead of a read from
    // deleted fields.
    QPointer<ClientDialog> guard(dialog);
    const int result = co_await shell::runDialog(dialog);
    if (result != QDialog::Accepted || !guard)
        co_return std::nullopt;
    co_return guard->client();
}

// ---- the screen ----

ClientsScreen::ClientsScreen(state::ProviderContainer &container, QWidget *parent)
    : ClientsScreen(container, Dialogs{}, parent)
{
}

// editClient and deleteClient ask their questions through the dialogs given here; the shorter
// constructor passes a default set.
ClientsScreen::ClientsScreen(state::ProviderContainer &container, Dialogs dialogs, QWidget *parent)
    : QWidget(parent), m_container(container), m_dialogs(std::move(dialogs))
{
    setObjectName(QStringLiteral("manageClients"));
    setAutoFillBackground(true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    const shell::PageAppBar appBar =
        shell::buildPageAppBar(QStringLiteral("Manage Clients"), QStringLiteral("title"), 1.4);
    QWidget *bar = appBar.bar;
    connect(appBar.back, &QToolButton::clicked, this, &ClientsScreen::backRequested);
    column->addWidget(bar);

    m_body = new shell::PageBody(QStringLiteral("Clients"),
                                 {QStringLiteral("clientsLoading"), QStringLiteral("loadError")});
    column->addWidget(m_body, 1);

    // A child of the screen but not part of the column layout, so it floats over the list and
    // placeAddButton has to position it.
    m_add = new QToolButton(this);
    m_add->setObjectName(QStringLiteral("addClient"));
    m_add->setToolTip(QStringLiteral("Add client"));
    m_add->setText(QStringLiteral("+"));
    m_add->setFont(shell::fontWithWeight(m_add->font(), 700, 1.6));
    m_add->setFixedSize(56, 56);
    shell::setButtonKind(m_add, shell::ButtonKind::Gradient);
    connect(m_add, &QToolButton::clicked, this, [this] {
        shell::launchDetached(editClient(std::nullopt), QStringLiteral("Clients: add"));
    });

    state::listenWhileAlive(this, m_container, clientListProvider,
                            [this](const auto &, const auto &) { rebuild(); });
    (void)m_container.read(clientListProvider);
    // Draws the state as it is now, without waiting for the listener to report a change.
    rebuild();
}

// Runs on list changes and on busy changes. The add button is updated before the early return, so
// it follows the busy flag even when there is no list to show.
void ClientsScreen::rebuild()
{
    const auto clients = m_container.read(clientListProvider);
    const auto retry = [this] { m_container.invalidate(clientListProvider); };
    m_add->setEnabled(!m_busy);
    placeAddButton();
    // Reading clients.value() further down relies on this check: while the list is not ready, the
    // function leaves here and the rows stay untouched.
    if (!m_body->showUnlessReady(clients, retry, QStringLiteral("Could not load clients: ")))
        return;
    // The list keeps its scroll area (and where it was scrolled to) while it is redrawn.
    if (!m_scroll || m_body->current() != m_scroll) {
        m_scroll = new QScrollArea;
        m_scroll->setWidgetResizable(true);
        m_scroll->setFrameShape(QFrame::NoFrame);
        auto *inner = new QWidget;
        // Replaced together with m_scroll, so that the clearing and filling below work on the
        // layout that is on screen.
        m_content = new QVBoxLayout(inner);
        m_content->setContentsMargins(16, 16, 16, 16);
        m_content->setSpacing(8);
        m_scroll->setWidget(inner);
        m_body->showContent(m_scroll);
    }
    // The rows are not updated in place. Each one holds its own copy of a client and takes its
    // enabled state from m_busy when it is made, so a redraw has to make them again.
    shell::clearLayout(m_content);
    auto *intro = new QLabel(QStringLiteral(
        "Save a client's details once and pick them from Create Invoice next time — their "
        "address, email, and business number get filled in automatically."));
    intro->setWordWrap(true);
    QPalette p = intro->palette();
    p.setColor(QPalette::WindowText, shell::appTheme().onSurfaceVariant);
    intro->setPalette(p);
    m_content->addWidget(intro);
    const QList<ClientRecord> list = clients.value();
    if (list.isEmpty()) {
        auto *none = new QLabel(QStringLiteral("No clients yet."));
        none->setObjectName(QStringLiteral("noClients"));
        m_content->addWidget(none);
    }
    for (const ClientRecord &client : list)
        m_content->addWidget(clientRow(client));
    if (m_busy)
        m_content->addWidget(shell::buildBusyBar(QString()));
    // The error of the last action stays in view across redraws until the next action starts and
    // clears it.
    if (m_error)
        m_content->addWidget(
            new shell::ErrorPanel(QStringLiteral("Client update"), m_error, m_stack));
    m_content->addStretch(1);
}

// Keeps the button 24 pixels from the right and bottom edges. On a screen of 400 by 600, the 56
// pixel button goes to x = 400 - 56 - 24 = 320 and y = 600 - 56 - 24 = 520.
void ClientsScreen::placeAddButton()
{
    m_add->move(width() - m_add->width() - 24, height() - m_add->height() - 24);
    // The body is a sibling that covers the same area, so the button has to be on top to be seen
    // and clicked.
    m_add->raise();
}

// No layout moves the add button, so it has to be placed again at each new size.
void ClientsScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeAddButton();
}

QWidget *ClientsScreen::clientRow(const ClientRecord &client)
{
    auto *row = new QPushButton;
    row->setObjectName(QStringLiteral("client"));
    row->setFlat(true);
    // Disabling the row also disables the edit and delete buttons inside it, since Qt passes the
    // state on to child widgets.
    row->setEnabled(!m_busy);
    row->setProperty("clientName", client.name);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(8, 6, 8, 6);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *name = new QLabel(client.name);
    name->setObjectName(QStringLiteral("clientTitle"));
    name->setFont(shell::fontWithWeight(name->font(), 600));
    texts->addWidget(name);
    // Empty parts are left out before joining, so a client with just an email gets no stray dot,
    // and one with neither part gets no subtitle at all.
    QStringList parts;
    for (const QString &part : {client.email, client.address()})
        if (!part.isEmpty())
            parts << part;
    if (!parts.isEmpty()) {
        auto *subtitle = new QLabel(parts.join(QStringLiteral(" · ")));
        subtitle->setObjectName(QStringLiteral("clientSubtitle"));
        subtitle->setWordWrap(true);
        texts->addWidget(subtitle);
    }
    line->addLayout(texts, 1);
    auto *edit = new QToolButton;
    edit->setObjectName(QStringLiteral("edit"));
    edit->setToolTip(QStringLiteral("Edit"));
    edit->setText(QStringLiteral("Edit"));
    edit->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    auto *remove = new QToolButton;
    remove->setObjectName(QStringLiteral("delete"));
    remove->setToolTip(QStringLiteral("Delete"));
    remove->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    line->addWidget(edit);
    line->addWidget(remove);
    // A push button takes its size hint from its own text and icon, not from a layout placed
    // inside it. The height is therefore set from the labels, plus the 6 pixel margins above and
    // below.
    row->setMinimumHeight(texts->sizeHint().height() + 12);
    // The client is captured by value because the list it came from is gone once rebuild returns.
    // The copy also records what the user saw, which upsert later compares with the sheet.
    auto onEdit = [this, client] {
        shell::launchDetached(editClient(client), QStringLiteral("Clients: edit"));
    };
    connect(row, &QPushButton::clicked, this, onEdit);
    connect(edit, &QToolButton::clicked, this, onEdit);
    connect(remove, &QToolButton::clicked, this, [this, client] {
        shell::launchDetached(deleteClient(client), QStringLiteral("Clients: delete"));
    });
    return row;
}

// The flag has to change before the redraw, because rebuild reads it for the buttons and the
// progress bar.
void ClientsScreen::setBusy(bool busy)
{
    m_busy = busy;
    rebuild();
}

// An empty client means add, a filled one means edit. Cancelling, losing the screen or having no
// workspace ends it without a write.
QCoro::Task<void> ClientsScreen::editClient(std::optional<ClientRecord> client)
{
    if (m_busy)
        co_return;
    // The screen may be destroyed while the dialog is open, so the guard is tested after the wait
    // and before any member is used again.
    shell::ScreenGuard guard(this);
    std::optional<QString> label;
    // While the region settings have not settled, the label stays empty and the dialog uses its
    // own wording.
    if (const auto region = m_container.read(shell::regionConfigProvider).settledValue();
        region && *region)
        label = (*region)->businessNumberLabel;
    const std::optional<ClientRecord> saved = co_await m_dialogs.editClient(this, client, label);
    if (!guard || !saved)
        co_return;
    // Read after the dialog has closed, so the save goes to the workspace that is current then and
    // not to the one from when editing began.
    const std::optional<workspace::AppWorkspace> ws = currentWorkspace(m_container);
    if (!ws)
        co_return;
    std::shared_ptr<ClientStore> store = m_container.read(clientStoreProvider);
    const QString refs = ws->referenceListsSpreadsheetId;
    const ClientRecord toSave = *saved;
    // The action holds the store and copies of its values, so the write does not depend on the
    // screen. The client as it was opened goes along: renaming Ann to Anna makes upsert look up
    // Ann's row and rewrite it, where a missing one would append a row for Anna.
    std::function<QCoro::Task<void>()> action = [store, refs, toSave, client] {
        return store->upsert(refs, toSave, client);
    };
    co_await runClientAction(std::move(action));
}

QCoro::Task<void> ClientsScreen::deleteClient(ClientRecord client)
{
    if (m_busy)
        co_return;
    shell::ScreenGuard guard(this);
    // Looked up before the question, so the user is not asked to confirm a deletion that has no
    // spreadsheet to act on.
    const std::optional<workspace::AppWorkspace> ws = currentWorkspace(m_container);
    if (!ws)
        co_return;
    const QString name = QLatin1Char('"') + client.name + QLatin1Char('"');
    const bool yes = co_await m_dialogs.confirmDelete(
        this,
        QStringLiteral("This removes ") + name +
            QStringLiteral(" from your Clients list. It won't change any invoice already saved."),
        QStringLiteral("Delete ") + name + QStringLiteral("?"));
    if (!guard || !yes)
        co_return;
    std::shared_ptr<ClientStore> store = m_container.read(clientStoreProvider);
    const QString refs = ws->referenceListsSpreadsheetId;
    // The row is found again by name when the deletion runs, since rows may have moved since the
    // list was read.
    std::function<QCoro::Task<void>()> action = [store, refs, client] {
        return store->deleteByName(refs, client.name);
    };
    co_await runClientAction(std::move(action));
}

// Runs one store call at a time with the screen marked busy. A failure does not reach the caller:
// it is kept in m_error and shown under the list by the next rebuild.
QCoro::Task<void> ClientsScreen::runClientAction(std::function<QCoro::Task<void>()> action)
{
    // The callers tested this before their dialog opened, but another action may have started
    // while it was waiting.
    if (m_busy)
        co_return;
    shell::ScreenGuard guard(this);
    // Taken before the wait, because m_container cannot be reached through a screen that was
    // destroyed meanwhile, and the list must still be invalidated after a successful write.
    state::ProviderContainer &container = m_container;
    m_error = nullptr;
    m_stack.clear();
    setBusy(true);
    try {
        co_await action();
        container.invalidate(clientListProvider);
    } catch (...) {
        // With the screen gone there is nowhere to show the error, so it is dropped. Otherwise it
        // has to be stored before setBusy(false), whose redraw displays it.
        if (guard) {
            m_error = std::current_exception();
            m_stack = shell::currentStackText();
        }
    }
    if (guard)
        setBusy(false);
}

} // namespace invoicing

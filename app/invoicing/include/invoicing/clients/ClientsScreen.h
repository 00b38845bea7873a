#pragma once

// "Manage Clients": the saved clients with add, edit and delete, and the add/edit dialog.

#include "invoicing/clients/ClientRecord.h"

#include <shell/widgets/Dialogs.h>
#include <state/Container.h>

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QScrollArea>
#include <QWidget>

#include <exception>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QToolButton;
class QVBoxLayout;

namespace shell {
class PageBody;
}

namespace invoicing {

// The add/edit dialog of one client. Save does nothing while the name is blank; otherwise the
// dialog closes with the eight fields trimmed.
class ClientDialog : public shell::AppDialog
{
    Q_OBJECT
public:
    // The business-number field is labelled with the regional label, "Business number" when
    // there is none.
    ClientDialog(QWidget *context, std::optional<ClientRecord> client,
                 std::optional<QString> businessNumberLabel);

    // The client of the fields, trimmed.
    ClientRecord client() const;
    // Closes with the client when the name is not blank.
    void save();

    // Opens the dialog and waits: the saved client, or none when it was closed otherwise.
    static QCoro::Task<std::optional<ClientRecord>> ask(QWidget *context,
                                                        std::optional<ClientRecord> client,
                                                        std::optional<QString> businessNumberLabel);

private:
    QLineEdit *field(const QString &name, const QString &label, const QString &text,
                     const QString &hint = {});

    QLineEdit *m_name;
    QLineEdit *m_line1;
    QLineEdit *m_line2;
    QLineEdit *m_city;
    QLineEdit *m_state;
    QLineEdit *m_postcode;
    QLineEdit *m_email;
    QLineEdit *m_businessNumber;
};

// The Manage Clients page. It shows clientListProvider of its container and runs one client
// action at a time: while one runs the add button, the rows and their buttons are disabled, and
// a failure stays in the "Client update" error panel until the next action starts.
class ClientsScreen : public QWidget
{
    Q_OBJECT
public:
    // The dialogs a test or a preview puts in place of the real ones.
    struct Dialogs
    {
        std::function<QCoro::Task<std::optional<ClientRecord>>(
            QWidget *, std::optional<ClientRecord>, std::optional<QString>)>
            editClient = &ClientDialog::ask;
        std::function<QCoro::Task<bool>(QWidget *, QString message, QString title)> confirmDelete =
            &shell::confirmDelete;
    };

    explicit ClientsScreen(state::ProviderContainer &container, QWidget *parent = nullptr);
    ClientsScreen(state::ProviderContainer &container, Dialogs dialogs, QWidget *parent = nullptr);

    // Add (no client) or edit: the dialog, then the save as a guarded action.
    QCoro::Task<void> editClient(std::optional<ClientRecord> client);
    QCoro::Task<void> deleteClient(ClientRecord client);
    // The guarded action: nothing while busy; on success the list reloads.
    QCoro::Task<void> runClientAction(std::function<QCoro::Task<void>()> action);

    bool isBusy() const { return m_busy; }
    std::exception_ptr lastError() const { return m_error; }

Q_SIGNALS:
    void backRequested();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();
    void placeAddButton();
    QWidget *clientRow(const ClientRecord &client);
    void setBusy(bool busy);

    state::ProviderContainer &m_container;
    Dialogs m_dialogs;
    bool m_busy = false;
    std::exception_ptr m_error;
    QString m_stack;
    shell::PageBody *m_body = nullptr;
    QPointer<QScrollArea> m_scroll;
    QVBoxLayout *m_content = nullptr;
    QToolButton *m_add = nullptr;
};

} // namespace invoicing

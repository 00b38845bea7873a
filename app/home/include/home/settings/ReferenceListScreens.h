#pragma once

// The settings screens over the reference lists: "Manage Merchants", the saved items of one
// merchant and "Manage Units". Each shows one list from the providers, and changes it through
// the reference lists service one change at a time; a change ends by invalidating the list it
// shows, so the list is read again. Without a workspace every action does nothing.

#include "home/HomeDestinations.h"

#include <state/AsyncValue.h>
#include <state/Container.h>
#include <state/Providers.h>

#include <QCoro/QCoroTask>
#include <QStringList>
#include <QWidget>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

namespace shell {
class AppDialog;
}

namespace workspace {
class ReferenceListsService;
}

namespace shell {
class ErrorSlot;
class PageBody;
}

namespace home {

// The rename dialog: a field "Name" pre-filled with the current name; "Rename" (or Enter)
// gives the field's text trimmed, "Cancel" or closing gives none.
QCoro::Task<std::optional<QString>> askForNewName(QWidget *context, QString title,
                                                  QString currentName);
// The same with the title "Rename unit".
QCoro::Task<std::optional<QString>> askForUnitName(QWidget *context, QString currentName);
// The dialog built but not opened; its field is named "renameField".
shell::AppDialog *buildRenameDialog(QWidget *context, const QString &title,
                                    const QString &currentName);

// The fixed texts of one list screen.
struct ReferenceListTexts
{
    QString title;
    QString intro; // none on the saved items screen
    QString emptyText;
    QString loadErrorPrefix;
    QString addLabel;
    QString errorContext;
};

// What the three screens share: the list with Rename and Delete on every row, the add row, the
// progress bar while a change runs and the panel of the last failed change.
class ReferenceListScreen : public QWidget
{
    Q_OBJECT
public:
    bool isBusy() const { return m_busy; }
    std::exception_ptr lastError() const { return m_error; }
    QLineEdit *addField() const { return m_field; }
    QPushButton *addButton() const { return m_add; }
    // The rows' names as shown.
    QStringList shownEntries() const;

    // The actions, as the controls start them.
    void submitAdd();
    QCoro::Task<void> renameEntry(QString entry);
    QCoro::Task<void> deleteEntry(QString entry);

protected:
    ReferenceListScreen(state::ProviderContainer &container, ReferenceListTexts texts,
                        PageClose close, QWidget *parent);

    // Call once the subclass is built: shows the list and follows its changes.
    template <typename P> void watch(const P &provider)
    {
        display(m_container.read(provider));
        m_subscription = m_container.listen(
            provider, [this](const auto &, const auto &next) { display(next); });
    }
    void display(const state::AsyncValue<QStringList> &list);

    virtual QCoro::Task<void> add(QString spreadsheetId, QString text) = 0;
    virtual QCoro::Task<std::optional<QString>> ask(QString entry) = 0;
    virtual QCoro::Task<bool> confirmRemoval(QString entry) = 0;
    virtual QCoro::Task<void> rename(QString spreadsheetId, QString entry, QString newName) = 0;
    virtual QCoro::Task<void> remove(QString spreadsheetId, QString entry) = 0;
    // Makes the list shown be read again; also run when the screen has been closed meanwhile,
    // so it may not refer to the screen.
    virtual std::function<void()> invalidation() const = 0;
    // A row was tapped (only screens whose rows open something).
    virtual void openEntry(const QString &) {}
    virtual bool rowsOpen() const { return false; }

    std::optional<QString> spreadsheetId() const;
    std::shared_ptr<workspace::ReferenceListsService> service() const;
    state::ProviderContainer &container() const { return m_container; }

private:
    // One change at a time: false (nothing started) while one runs.
    bool beginChange();
    // Waits for the started change; on success invalidates the list, on failure keeps the error
    // for the panel. Answers whether it succeeded.
    QCoro::Task<bool> finishChange(QCoro::Task<void> change);
    QCoro::Task<void> runAdd(QString text);
    void setBusy(bool busy);
    void showError();

    state::ProviderContainer &m_container;
    ReferenceListTexts m_texts;
    bool m_busy = false;
    std::exception_ptr m_error;
    QString m_stack;
    shell::PageBody *m_body;
    QWidget *m_addRow;
    QLineEdit *m_field;
    QPushButton *m_add;
    QProgressBar *m_progress;
    shell::ErrorSlot *m_errorSlot;
    QStringList m_shown;
    state::Subscription m_subscription;
};

class ManageMerchantsScreen : public ReferenceListScreen
{
    Q_OBJECT
public:
    // open: pushes the saved items screen of a tapped merchant.
    ManageMerchantsScreen(state::ProviderContainer &container, PageClose close,
                          std::function<void(const QString &)> open, QWidget *parent = nullptr);

protected:
    QCoro::Task<void> add(QString spreadsheetId, QString text) override;
    QCoro::Task<std::optional<QString>> ask(QString entry) override;
    QCoro::Task<bool> confirmRemoval(QString entry) override;
    QCoro::Task<void> rename(QString spreadsheetId, QString entry, QString newName) override;
    QCoro::Task<void> remove(QString spreadsheetId, QString entry) override;
    std::function<void()> invalidation() const override;
    void openEntry(const QString &entry) override;
    bool rowsOpen() const override { return true; }

private:
    std::function<void(const QString &)> m_open;
};

class SavedItemsScreen : public ReferenceListScreen
{
    Q_OBJECT
public:
    SavedItemsScreen(state::ProviderContainer &container, QString merchant, PageClose close,
                     QWidget *parent = nullptr);

    QString merchant() const { return m_merchant; }

protected:
    QCoro::Task<void> add(QString spreadsheetId, QString text) override;
    QCoro::Task<std::optional<QString>> ask(QString entry) override;
    QCoro::Task<bool> confirmRemoval(QString entry) override;
    QCoro::Task<void> rename(QString spreadsheetId, QString entry, QString newName) override;
    QCoro::Task<void> remove(QString spreadsheetId, QString entry) override;
    std::function<void()> invalidation() const override;

private:
    QString m_merchant;
};

class ManageUnitsScreen : public ReferenceListScreen
{
    Q_OBJECT
public:
    ManageUnitsScreen(state::ProviderContainer &container, PageClose close,
                      QWidget *parent = nullptr);

protected:
    QCoro::Task<void> add(QString spreadsheetId, QString text) override;
    QCoro::Task<std::optional<QString>> ask(QString entry) override;
    QCoro::Task<bool> confirmRemoval(QString entry) override;
    QCoro::Task<void> rename(QString spreadsheetId, QString entry, QString newName) override;
    QCoro::Task<void> remove(QString spreadsheetId, QString entry) override;
    std::function<void()> invalidation() const override;
};

// The merchant and unit delete questions: "Cancel" and "Delete" in the error colours.
shell::AppDialog *buildMerchantDeleteDialog(QWidget *context, const QString &merchant);
shell::AppDialog *buildUnitDeleteDialog(QWidget *context, const QString &unit);

// The Settings entries' pages.
QWidget *buildManageMerchantsPage(const HomeContext &context, PageClose close);
QWidget *buildManageUnitsPage(const HomeContext &context, PageClose close);

} // namespace home

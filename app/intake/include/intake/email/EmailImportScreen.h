#pragma once

// "Import Receipts by Email": the forwarding address, the Gmail search and filter file that
// forward receipt mail to it, the forwarding-confirmation reminder and the receipts waiting to
// be filed. The history page is the home's ("Import history"), opened through historyRequested.

#include "intake/email/AddressChooserDialog.h"
#include "intake/email/InboundReceipts.h"
#include "intake/email/MailFilter.h"

#include <state/AsyncValue.h>
#include <state/Container.h>
#include <workspace/settings/EmailFilterPreferences.h>

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QStringList>
#include <QUrl>
#include <QWidget>

#include <chrono>
#include <exception>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QToolButton;
class QVBoxLayout;

namespace shell {
class SelectableChip;
}

namespace intake {

struct EmailImportTimings
{
    // The pause after the last key in the search terms before the preferences are saved.
    std::chrono::milliseconds saveDelay{600};
};

inline constexpr const char *kMailFilterFileName = "brindlecourt-gmail-filter.xml";

// Everything the screen reaches outside itself; emailImportServicesOf gives the program's.
struct EmailImportServices
{
    std::function<QCoro::Task<InboundReceiptAddress>()> getAddress;
    std::function<QCoro::Task<InboundReceiptAddress>(QString)> setAddress;
    AddressChooserDialog::AvailabilityCheck checkAvailable;
    // The chooser (the dialog; tests answer it themselves).
    std::function<QCoro::Task<std::optional<QString>>(QWidget *, QString currentName,
                                                      AddressChooserDialog::AvailabilityCheck)>
        chooseAddress;
    std::function<QCoro::Task<std::optional<workspace::EmailFilterPreferences>>()> loadPreferences;
    std::function<QCoro::Task<void>(QStringList, QString)> savePreferences;
    std::function<QCoro::Task<InboundImportResult>()> importNow;
    std::function<QCoro::Task<void>()> clearConfirmation; // none signed out
    std::function<QCoro::Task<bool>(QWidget *)> confirmDismissal;
    std::function<QCoro::Task<bool>(QUrl)> openUrl;
    // Writes the file into Downloads; gives its path.
    std::function<QString(QByteArray, QString, QString)> saveToDownloads;
    std::function<void(QString)> copyText;
    std::function<QDateTime()> clock;
    MailServiceSettings mail;
    EmailImportTimings timings;
};
EmailImportServices emailImportServicesOf(state::ProviderContainer &container);

// "Have you confirmed it in Gmail?" with "Not yet" and "Yes, dismiss"; true on yes.
QCoro::Task<bool> confirmReminderDismissal(QWidget *context);

// The waiting line: "<n> receipt(s) waiting to be filed."; empty for 0.
QString waitingLine(int pending);

class EmailImportScreen : public QWidget
{
    Q_OBJECT
public:
    EmailImportScreen(state::ProviderContainer &container, EmailImportServices services,
                      QWidget *parent = nullptr);
    ~EmailImportScreen() override;

    // What the screen holds, for tests and pictures.
    QString query() const;
    QStringList chosenFileTypes() const { return m_types; }
    std::optional<QString> addressText() const;
    bool importing() const { return m_importing; }
    bool changingAddress() const { return m_changingAddress; }
    QLineEdit *searchTermsField() const { return m_terms; }
    shell::SelectableChip *chip(const QString &type) const;

    // The address change flow of "Change address".
    QCoro::Task<void> changeAddress();
    QCoro::Task<void> importNow();
    QCoro::Task<void> downloadFilter();
    QCoro::Task<void> dismissReminder();
    void confirmNow();
    void openSearchLink();
    void copyAddress();

Q_SIGNALS:
    void backRequested();
    void historyRequested();

private:
    QCoro::Task<void> loadAddress();
    QCoro::Task<void> loadPreferences();
    void setFileType(const QString &type, bool chosen);
    void savePreferencesNow();
    void refresh();
    void showPending(const state::AsyncValue<int> &pending);
    void showLink(const state::AsyncValue<std::optional<QString>> &link);

    state::ProviderContainer &m_container;
    EmailImportServices m_services;

    enum class AddressState { loading, failed, loaded };
    AddressState m_addressState = AddressState::loading;
    std::optional<InboundReceiptAddress> m_address;
    std::exception_ptr m_addressLoadError;
    QString m_addressLoadTrace;
    int m_addressLoads = 0;
    bool m_changingAddress = false;
    bool m_importing = false;
    std::exception_ptr m_addressError;
    QString m_addressErrorTrace;
    QStringList m_types;
    bool m_preferencesLoaded = false;
    int m_pending = 0;
    std::optional<QString> m_link;

    QTimer *m_saveTimer;
    QVBoxLayout *m_addressArea;
    QWidget *m_addressContent = nullptr;
    QWidget *m_confirmCard;
    QLabel *m_confirmLinkText;
    QWidget *m_changingRing;
    QWidget *m_addressErrorPanel = nullptr;
    QVBoxLayout *m_addressErrorArea;
    QLabel *m_waiting = nullptr;
    QToolButton *m_importButton = nullptr;
    QWidget *m_importRing = nullptr;
    QToolButton *m_changeButton = nullptr;
    QList<shell::SelectableChip *> m_chips;
    QLineEdit *m_terms;
    QLabel *m_queryText;
    QLabel *m_forwardAddress;
    QToolButton *m_forwardCopy;
    QPushButton *m_download;
    state::Subscription m_pendingWatch;
    state::Subscription m_linkWatch;
};

} // namespace intake

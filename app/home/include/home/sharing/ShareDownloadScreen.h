#pragma once

// "Share & Download": a freshly built cashbook of one financial year (workbook, view link or
// the Sheets page) and the "Processed Receipts" folder (bulk download, view link, e-mail link,
// the Drive page). Each card runs one action at a time and shows its own failures.

#include "home/HomeContext.h"
#include "home/HomeDestinations.h"

#include <state/Container.h>

#include <QCoro/QCoroTask>
#include <QFrame>
#include <QString>
#include <QWidget>

#include <chrono>
#include <exception>
#include <functional>
#include <optional>

class QLabel;
class QProgressBar;
class QPushButton;
class QStackedLayout;
class QVBoxLayout;

namespace home {

struct ShareDownloadTimings
{
    // After a new export is built, before it is exported or opened (the spreadsheet settles).
    std::chrono::milliseconds exportSettle{5000};
};
// The timings in force; tests shrink them.
ShareDownloadTimings &shareDownloadTimings();

// Thrown by an action the user declined; the card ends it without a message.
struct ShareCancelled
{
};

QString sheetsEditUrl(const QString &spreadsheetId);
QString sheetsShareUrl(const QString &spreadsheetId);
QString driveFolderUrl(const QString &folderId);

struct SharedCashbook
{
    QString name; // "<financial year> Cashbook"
    QString spreadsheetId;
};

struct CashbookExportRef
{
    QString financialYear;
    QString spreadsheetId;
};

// One card: title, text, a row of buttons, a busy bar and the error panel of its last failure.
class ShareCard : public QFrame
{
    Q_OBJECT
public:
    ShareCard(const QString &title, const QString &text, QWidget *parent = nullptr);

    QPushButton *addAction(const QString &label, const QString &objectName, bool filled);
    bool busy() const { return m_busy; }
    void setBusy(bool busy);
    void setError(std::exception_ptr error, QString stack);
    std::exception_ptr lastError() const { return m_error; }
    // Buttons are enabled only while idle and while the card's condition holds.
    void setAvailable(bool available);
    void setPhase(const QString &text);
    QString title() const { return m_title; }

private:
    void refresh();

    QString m_title;
    bool m_busy = false;
    bool m_available = true;
    std::exception_ptr m_error;
    QString m_stack;
    QList<QPushButton *> m_buttons;
    QProgressBar *m_bar;
    QLabel *m_phase;
    QWidget *m_panel = nullptr;
    QVBoxLayout *m_column;
};

class ShareDownloadScreen : public QWidget
{
    Q_OBJECT
public:
    ShareDownloadScreen(state::ProviderContainer &container, PageClose close,
                        QWidget *parent = nullptr);

    ShareCard *cashbookCard() const { return m_cashbook; }
    ShareCard *receiptsCard() const { return m_receipts; }
    bool showsProgress() const;

    // The five operations, each inside its card's runner (public so callers can await them).
    QCoro::Task<void> downloadCashbook();
    QCoro::Task<void> copyCashbookLink();
    QCoro::Task<void> openInSheets();
    QCoro::Task<void> downloadProcessedReceipts();
    QCoro::Task<void> copyFolderLink();
    QCoro::Task<void> emailFolderLink();
    QCoro::Task<void> openInDrive();

private:
    using Action = std::function<QCoro::Task<void>()>;
    QCoro::Task<void> runCardAction(ShareCard *card, Action action);
    // One card's action made of one of the step functions below.
    using Steps = QCoro::Task<void> (ShareDownloadScreen::*)();
    QCoro::Task<void> runCardSteps(ShareCard *card, Steps steps);
    void applyWorkspace();
    void launch(ShareCard *card, Action action, const QString &origin);

    QCoro::Task<void> cashbookDownloadSteps();
    QCoro::Task<void> cashbookLinkSteps();
    QCoro::Task<void> openInSheetsSteps();
    QCoro::Task<void> bulkDownloadSteps();
    QCoro::Task<void> folderLinkSteps();
    QCoro::Task<void> emailLinkSteps();
    QCoro::Task<void> openInDriveSteps();

    QCoro::Task<std::optional<QString>> pickFinancialYear(QString cashbookId);
    QCoro::Task<std::optional<SharedCashbook>> generateShareableCashbook(QString financialYear);
    QCoro::Task<QList<CashbookExportRef>> listCashbookExports(QString cashbookId);
    QCoro::Task<void> ensureFolderShared();
    std::optional<QString> folderId() const;

    state::ProviderContainer &m_container;
    PageClose m_close;
    QStackedLayout *m_stack;
    ShareCard *m_cashbook;
    ShareCard *m_receipts;
    state::Subscription m_workspaceSubscription;
};

QWidget *buildShareDownloadPage(const HomeContext &context, PageClose close);

} // namespace home

#pragma once

// "Clear Spreadsheet": choose financial years, confirm what to delete for them, and clear them
// (ClearYears.h) behind a progress dialog that cannot be dismissed.

#include "home/settings/ClearYears.h"
#include "home/HomeDestinations.h"
#include "home/settings/SettingsPages.h"

#include <shell/widgets/Dialogs.h>

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QStringList>

#include <optional>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace home {

// The progress of a run: "Starting…" until the first step, then the year, the phase and a bar.
class ClearProgressDialog : public shell::AppDialog
{
    Q_OBJECT
public:
    explicit ClearProgressDialog(QWidget *context);
    void showProgress(const std::optional<MoveProgress> &progress);
    QString itemText() const;
    QString phaseText() const;
    QString countText() const;

private:
    QWidget *m_starting;
    QWidget *m_details;
    QLabel *m_item;
    QLabel *m_phase;
    QProgressBar *m_bar;
    QLabel *m_count;
};

// The question before a clear, with its two choices ("receipts" and "quotes" checkboxes).
shell::AppDialog *buildClearConfirmDialog(QWidget *context, const QStringList &years,
                                          ReceiptFileDestination destination);

// The label of the delete button: "Retry" after a failure, else for one or several years.
QString clearButtonLabel(int selectedCount, bool failed);

class ClearSpreadsheetScreen : public SettingsPage
{
    Q_OBJECT
public:
    ClearSpreadsheetScreen(state::ProviderContainer &container, PageClose close,
                           QWidget *parent = nullptr);

    // The listed year tabs once read; none while reading or after a failed read.
    const std::optional<QStringList> &years() const { return m_years; }
    QStringList selectedYears() const { return m_selected; }
    void setSelected(const QStringList &years);
    void setDestination(ReceiptFileDestination destination);
    ReceiptFileDestination destination() const { return m_destination; }
    bool clearing() const { return action().busy(); }
    QPushButton *deleteButton() const { return m_button; }
    bool progressDialogShown() const { return m_progressDialog != nullptr; }

    QCoro::Task<void> loadYears();
    // Shows these years as if they had been read (previews).
    void presentYears(QStringList years);
    QCoro::Task<void> confirmAndClear();
    QCoro::Task<void> clearYears(bool invoices, bool receipts, QStringList chosen,
                                 workspace::AppWorkspace workspace);

private:
    void showYears();
    void update();
    void showProgress(const MoveProgress &progress);
    void openProgressDialog();
    void closeProgressDialog();

    std::optional<QStringList> m_years;
    QString m_loadError;
    bool m_loading = false;
    QStringList m_selected;
    ReceiptFileDestination m_destination = ReceiptFileDestination::rubbish;
    std::optional<MoveProgress> m_progress;
    QPointer<ClearProgressDialog> m_progressDialog;
    QLabel *m_status;
    QWidget *m_form;
    QCheckBox *m_all;
    QWidget *m_yearBox;
    QRadioButton *m_toRubbish;
    QRadioButton *m_toInbox;
    QPushButton *m_button;
    QList<QCheckBox *> m_yearChecks;
};

QWidget *buildClearSpreadsheetPage(const HomeContext &context, PageClose close);

} // namespace home

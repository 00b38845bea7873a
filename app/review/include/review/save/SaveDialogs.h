#pragma once

// The dialogs of saving a receipt: its progress, "Saved" with its countdown, "Saved, but not
// filed" with Retry, the step error with Retry, and the duplicate warning. None closes by a
// click outside it; the progress dialog does not even close on Escape.

#include "review/form/ReceiptFormModel.h"
#include "review/save/FilePlacement.h"

#include <shell/Enums.h>
#include <shell/RegionConfig.h>
#include <shell/widgets/DialogCountdown.h>
#include <shell/widgets/Dialogs.h>
#include <workspace/cashbook/ReceiptEntry.h>

#include <QCoro/QCoroTask>
#include <QPointer>

#include <exception>
#include <functional>
#include <optional>
#include <utility>

class QLabel;
class QPushButton;

namespace state {
class ProviderContainer;
}

namespace shell {
class BusyButton;
class ProgressStepList;
} // namespace shell

namespace review {

struct SaveDialogTimings
{
    int savedCountdownStart = 10;     // seconds shown at first
    int countdownTickMs = 1000;       // one second of the countdown
    int savedIconGrowMs = 420;        // the check circle growing in
};

// (label, value) rows of a receipt about to be or just saved.
QList<std::pair<QString, QString>> summaryRows(const PendingSave &pending);
// The summary of a saved row: total = amount plus deductions, net = amount, a split's
// categories as "Name (<currency>12.50)".
PendingSave pendingOfEntry(const workspace::ReceiptEntry &entry, const shell::RegionConfig &config);
// One row as rich text: the label and ": " in weight 600, then the value.
QString summaryRowText(const QString &label, const QString &value);
// The rows as labels: label in weight 600, then the value; 4 below each.
QWidget *buildSummaryTable(const PendingSave &pending, QWidget *parent = nullptr);

// "Saving receipt": the summary, then the four steps; follows the form's step.
class SaveProgressDialog : public shell::AppDialog
{
    Q_OBJECT
public:
    SaveProgressDialog(QWidget *context, const PendingSave &pending, ReceiptFormModel *model);
    shell::ProgressStepList *steps() const { return m_steps; }
    void showStep(std::optional<shell::SaveStep> step);

private:
    shell::ProgressStepList *m_steps;
};

// "Saved": closes itself when the countdown runs out; the timer stops however it closes.
class SavedDialog : public shell::AppDialog
{
    Q_OBJECT
public:
    SavedDialog(QWidget *context, const workspace::ReceiptEntry &entry,
                const shell::RegionConfig &config, SaveDialogTimings timings = {});
    int secondsLeft() const { return m_countdown->secondsLeft(); }
    QString countdownText() const { return m_countdown->text(); }
    bool timerRunning() const { return m_countdown->running(); }
    QPushButton *continueButton() const { return m_continue; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    shell::DialogCountdown *m_countdown;
    QPushButton *m_continue;
};

// "Saved, but not filed": Retry runs the retry action; an ok result closes the dialog with it,
// any other shows its error in place. Cancel closes without a result.
class MoveFailedDialog : public shell::AppDialog
{
    Q_OBJECT
public:
    using RetryAction = std::function<QCoro::Task<FilePlacementResult>()>;
    MoveFailedDialog(QWidget *context, const QString &currencySymbol,
                     const workspace::ReceiptEntry &entry, QString error, RetryAction retry,
                     const QString &fileName, QString stackTrace,
                     std::exception_ptr cause = nullptr);

    bool isRetrying() const { return m_retrying; }
    void setRetrying(bool retrying);
    const std::optional<FilePlacementResult> &result() const { return m_result; }
    QString errorShown() const { return m_error; }
    QPushButton *retryButton() const;
    QPushButton *cancelButton() const { return m_cancel; }
    QLabel *footLine() const { return m_foot; }
    // Retry pressed.
    QCoro::Task<void> retry();

private:
    void showError();

    RetryAction m_retryAction;
    QString m_error;
    std::exception_ptr m_cause;
    QString m_trace;
    bool m_retrying = false;
    std::optional<FilePlacementResult> m_result;
    QWidget *m_panelHolder;
    QWidget *m_panel = nullptr;
    QLabel *m_foot;
    QPushButton *m_cancel;
    shell::BusyButton *m_retry;
};

// The step error: "<step> failed", the error details and a note; Cancel (false) and Retry
// (true). `rowsWritten`: the receipt is already recorded, and the note says that Retry only
// finishes it.
shell::AppDialog *buildStepErrorDialog(QWidget *context, std::exception_ptr error,
                                       const QString &stepName, const QString &stackTrace,
                                       bool rowsWritten = false);
QCoro::Task<bool> showStepErrorDialog(QWidget *context, std::exception_ptr error,
                                      QString stepName, QString stackTrace,
                                      bool rowsWritten = false);

inline const QString kNothingLostNote =
    QStringLiteral("No need to worry — nothing's been lost. Tap Retry whenever you're ready.");
inline const QString kRowsKeptNote = QStringLiteral(
    "Your receipt is already recorded in your spreadsheet. Tap Retry to finish saving it, or "
    "Cancel to leave the file in the inbox (it'll be flagged so it's easy to find later).");

enum class DuplicateChoice { cancel, deleteNew, deleteExistingAndSave, saveAnyway };

// The duplicate warning for one new row and the saved row it matches; closing it without a
// choice counts as cancel. Without a container the comparison is shown as text.
shell::AppDialog *buildDuplicatesDialog(QWidget *context, state::ProviderContainer *container,
                                        const workspace::ReceiptEntry &entry,
                                        const workspace::ReceiptEntry &saved,
                                        const shell::RegionConfig &config, bool exact);
QCoro::Task<DuplicateChoice> showDuplicatesDialog(QWidget *context,
                                                  state::ProviderContainer *container,
                                                  workspace::ReceiptEntry entry,
                                                  workspace::ReceiptEntry saved,
                                                  shell::RegionConfig config, bool exact);

} // namespace review

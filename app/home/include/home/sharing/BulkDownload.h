#pragma once

// The bulk download of processed receipts: the year chooser, the run that copies every file of
// the chosen year folders into Downloads/<label> one at a time, and its progress dialog.

#include <shell/widgets/Dialogs.h>
#include <workspace/DriveGateway.h>

#include <QCoro/QCoroTask>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QProgressBar;
class QPushButton;

namespace home {

struct BulkDownloadState
{
    bool cancelRequested = false;
    bool finished = false;
    int total = 0;     // files found
    int processed = 0; // files handled, failed ones included
    int failed = 0;
    QStringList failedNames;             // the files that could not be fetched or saved
    std::optional<QString> listingError; // the folders could not be listed: nothing was fetched
};

// The dialog's line of text for the state (the "Done — …" texts once finished).
QString bulkDownloadStatusText(const BulkDownloadState &state, const QString &label);

struct BulkDownloadHooks
{
    std::function<bool()> shown;                 // false once the dialog has gone
    std::function<void()> changed;               // the state changed: redraw
    std::function<void(const QString &)> log;    // default: the diagnostics log
};

// Lists the folders (all at once), then fetches and saves each file in turn into
// Downloads/<label>: spreadsheets as xlsx workbooks named name + ".xlsx", the rest as stored,
// streamed to the disk as they arrive (one file in flight; shell::DownloadFile). A failed file
// is counted, named and logged, and leaves no file behind; the run goes on. "Cancel" stops it
// after the current file.
QCoro::Task<void> runBulkDownload(std::shared_ptr<workspace::DriveGateway> drive,
                                  QStringList folderIds, QString label,
                                  std::shared_ptr<BulkDownloadState> state,
                                  BulkDownloadHooks hooks);

// "Which financial years?": the chosen names in choosing order, none when cancelled.
class YearChooserDialog : public shell::AppDialog
{
    Q_OBJECT
public:
    YearChooserDialog(QWidget *context, QStringList years);
    QStringList chosen() const { return m_chosen; }

private:
    void refresh();

    QStringList m_years;
    QStringList m_chosen;
};
QCoro::Task<std::optional<QStringList>> chooseFinancialYears(QWidget *context, QStringList years);

// "Downloading <label>": starts the run when built; closes only by "Done" once finished.
class BulkDownloadDialog : public shell::AppDialog
{
    Q_OBJECT
public:
    BulkDownloadDialog(QWidget *context, std::shared_ptr<workspace::DriveGateway> drive,
                       QStringList folderIds, QString label);

    const BulkDownloadState &state() const { return *m_state; }
    QString statusText() const;
    // For pictures: shows a given state without running anything.
    void showState(const BulkDownloadState &state);

private:
    void redraw();

    QString m_label;
    std::shared_ptr<BulkDownloadState> m_state = std::make_shared<BulkDownloadState>();
    QLabel *m_looking;
    QProgressBar *m_bar;
    QLabel *m_status;
    QPushButton *m_cancel;
    QPushButton *m_done;
};

} // namespace home

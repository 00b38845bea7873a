/*
 * Saves the files of several Drive folders to Downloads one after another and shows the progress
 * in a dialog. A chooser first yields the financial years; the dialog then starts a detached
 * coroutine and shares a state object with it. The coroutine writes its counts there and calls a
 * hook, and the dialog redraws itself from the same object. Cancelling goes the other way: the
 * dialog sets a flag in the state, which the coroutine reads between files. Another hook tells the
 * coroutine that the dialog is gone, so that it stops.
 */
#include "home/sharing/BulkDownload.h"

#include <shell/Async.h>
#include <shell/DiagnosticsLog.h>
#include <shell/Errors.h>
#include <shell/FileSaver.h>
#include <shell/theme/AppStyle.h>
#include <workspace/DriveItem.h>

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>
#include <vector>

namespace home {

namespace {

// Google Sheets files have no bytes of their own to download from Drive, so this type selects the
// export path in runBulkDownload.
const QString kSpreadsheetMimeType = QStringLiteral("application/vnd.google-apps.spreadsheet");

} // namespace

// The order of the checks matters: a listing error also sets finished, with processed still at 0,
// so testing it last would report a completed run of 0 files. An unfinished run with processed 3
// and total 10 reads "3 of 10 files downloaded…".
QString bulkDownloadStatusText(const BulkDownloadState &state, const QString &label)
{
    const QString where = QStringLiteral(" to Downloads/") + label + QLatin1Char('.');
    if (!state.finished)
        return QStringLiteral("%1 of %2 files downloaded…").arg(state.processed).arg(state.total);
    if (state.listingError)
        return QStringLiteral("Couldn't list the files to download, so nothing was downloaded: ") +
               *state.listingError;
    if (state.failed > 0)
        return QStringLiteral("Done — %1 of %2 downloaded, %3 failed")
                   .arg(state.processed)
                   .arg(state.total)
                   .arg(state.failed) +
               where + QStringLiteral("\nNot downloaded: ") +
               state.failedNames.join(QStringLiteral(", "));
    return QStringLiteral("Done — %1 file%2 downloaded")
               .arg(state.processed)
               .arg(state.processed == 1 ? QString() : QStringLiteral("s")) +
           where;
}

QCoro::Task<void> runBulkDownload(std::shared_ptr<workspace::DriveGateway> drive,
                                  QStringList folderIds, QString label,
                                  std::shared_ptr<BulkDownloadState> state,
                                  BulkDownloadHooks hooks)
{
    if (!hooks.log)
        hooks.log = [](const QString &line) { shell::DiagnosticsLog::instance().append(line); };
    auto shown = [&hooks] { return !hooks.shown || hooks.shown(); };
    auto changed = [&hooks] {
        if (hooks.changed)
            hooks.changed();
    };

    // Every folder is listed at once; the lists are joined in folder order.
    QList<workspace::DriveItem> items;
    std::optional<QString> listingError;
    {
        // QCoro tasks start running when they are created, so filling this vector sets the
        // listings going together; the loop below collects the results.
        std::vector<QCoro::Task<QList<workspace::DriveItem>>> pending;
        pending.reserve(size_t(folderIds.size()));
        for (const QString &id : folderIds)
            pending.push_back(drive->listFilesInFolder(id, workspace::DriveListOrder::modifiedTime,
                                                       true));
        for (auto &task : pending) {
            try {
                items.append(co_await std::move(task));
            } catch (...) {
                // The remaining tasks are still awaited after a failure, and the first error in
                // folder order is kept. One failed folder ends the run before any download, even
                // if the others were listed.
                if (!listingError)
                    listingError = shell::errorText(std::current_exception());
            }
        }
    }
    if (listingError) {
        hooks.log(QStringLiteral("Bulk download: couldn't list the files for ") + label +
                  QStringLiteral(" — ") + *listingError);
        if (shown()) {
            state->listingError = listingError;
            state->finished = true;
            changed();
        }
        co_return;
    }
    if (!shown())
        co_return;
    state->total = int(items.size());
    changed();

    for (const workspace::DriveItem &item : items) {
        // A cancel takes effect between files: the one under way is completed and counted first.
        if (state->cancelRequested)
            break;
        const bool spreadsheet = item.mimeType == kSpreadsheetMimeType;
        const QString fileName = spreadsheet ? item.name + QStringLiteral(".xlsx") : item.name;
        std::optional<QString> failure;
        try {
            if (spreadsheet) {
                const QByteArray bytes = co_await drive->exportSpreadsheetAsXlsx(item.id);
                shell::FileSaver::writeBytesToDownloads(bytes, fileName, label);
            } else {
                // Streamed to the disk as it arrives; a failed one leaves nothing behind.
                auto file = std::make_shared<shell::DownloadFile>(fileName, label);
                co_await drive->downloadFileTo(item.id, file);
                file->commit();
            }
        } catch (...) {
            failure = shell::errorText(std::current_exception());
        }
        if (failure)
            hooks.log(QStringLiteral("Bulk download: couldn't download ") + fileName +
                      QStringLiteral(" (") + item.id + QStringLiteral(") — ") + *failure);
        // The dialog can go away during the download, so this is asked again after the wait. The
        // failure is logged before it and so is not lost.
        if (!shown())
            co_return;
        if (failure) {
            ++state->failed;
            state->failedNames.append(fileName);
        }
        // Failed files are counted too, so the bar reaches its end even when some could not be
        // fetched.
        ++state->processed;
        changed();
    }
    if (shown()) {
        // Also reached after a cancel, which is what swaps Cancel for Done in the dialog.
        state->finished = true;
        changed();
    }
}

// ---- the year chooser ----

YearChooserDialog::YearChooserDialog(QWidget *context, QStringList years)
    : shell::AppDialog(context, QStringLiteral("Which financial years?")),
      m_years(std::move(years)), m_chosen(m_years)
{
    // The dialog opens with every year chosen, because m_chosen is copied from m_years; m_years
    // must therefore be initialised first.
    setObjectName(QStringLiteral("yearChooser"));
    auto *all = new QCheckBox(QStringLiteral("All years"), this);
    all->setObjectName(QStringLiteral("allYears"));
    body()->addWidget(all);
    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    body()->addWidget(line);
    for (const QString &year : m_years) {
        auto *box = new QCheckBox(year, this);
        box->setProperty("year", year);
        body()->addWidget(box);
        // clicked fires for the user's clicks but not for setChecked, so refresh() can set the
        // boxes without coming back here. Removing before appending prevents duplicates. A year
        // unticked and ticked again moves to the end: A, B, C becomes B, C, A.
        connect(box, &QCheckBox::clicked, this, [this, year](bool on) {
            m_chosen.removeAll(year);
            if (on)
                m_chosen.append(year);
            refresh();
        });
    }
    connect(all, &QCheckBox::clicked, this, [this](bool on) {
        m_chosen = on ? m_years : QStringList();
        refresh();
    });
    addButton(QStringLiteral("Cancel"), QDialog::Rejected);
    addButton(QStringLiteral("Download"), QDialog::Accepted, true)
        ->setObjectName(QStringLiteral("downloadYears"));
    refresh();
}

void YearChooserDialog::refresh()
{
    for (QCheckBox *box : findChildren<QCheckBox *>()) {
        // Comparing sizes is enough while the years are distinct, since m_chosen takes its entries
        // from m_years. An empty list leaves the box unticked.
        if (box->objectName() == QLatin1String("allYears"))
            box->setChecked(!m_years.isEmpty() && m_chosen.size() == m_years.size());
        else
            box->setChecked(m_chosen.contains(box->property("year").toString()));
    }
    if (auto *download = findChild<QPushButton *>(QStringLiteral("downloadYears")))
        download->setEnabled(!m_chosen.isEmpty());
}

QCoro::Task<std::optional<QStringList>> chooseFinancialYears(QWidget *context, QStringList years)
{
    // The QPointer turns null if the dialog is deleted during the wait, so the choice is read only
    // from a living dialog. Dismissal gives nullopt; Download is disabled while nothing is chosen.
    QPointer<YearChooserDialog> dialog = new YearChooserDialog(context, std::move(years));
    const int result = co_await shell::runDialog(dialog);
    if (result != QDialog::Accepted || !dialog)
        co_return std::nullopt;
    const QStringList chosen = dialog->chosen();
    co_return chosen;
}

// ---- the progress dialog ----

BulkDownloadDialog::BulkDownloadDialog(QWidget *context,
                                       std::shared_ptr<workspace::DriveGateway> drive,
                                       QStringList folderIds, QString label)
    : shell::AppDialog(context, QStringLiteral("Downloading ") + label, false),
      m_label(std::move(label))
{
    setObjectName(QStringLiteral("bulkDownloadDialog"));
    setMinimumWidth(380);
    m_looking = new QLabel(QStringLiteral("Looking for files…"), this);
    m_bar = new QProgressBar(this);
    m_bar->setTextVisible(false);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("bulkDownloadStatus"));
    m_status->setWordWrap(true);
    body()->addWidget(m_looking);
    body()->addWidget(m_bar);
    body()->addSpacing(12);
    body()->addWidget(m_status);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_done = new QPushButton(QStringLiteral("Done"), this);
    shell::setButtonKind(m_done, shell::ButtonKind::Gradient);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_done);
    body()->addLayout(buttons);
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        m_state->cancelRequested = true;
        redraw();
    });
    connect(m_done, &QPushButton::clicked, this, [this] {
        if (m_state->finished)
            accept();
    });
    redraw();
    // Without a drive no run is started, and the dialog shows whatever showState() puts into it.
    if (!drive)
        return;
    QPointer<BulkDownloadDialog> self(this);
    BulkDownloadHooks hooks;
    hooks.shown = [self] { return !self.isNull(); };
    hooks.changed = [self] {
        if (self)
            self->redraw();
    };
    // The task begins inside this call and may call redraw() at once, so the widgets must exist by
    // now. The run can outlive the dialog: it shares ownership of m_state, and its hooks hold a
    // QPointer instead of this.
    shell::launchDetached(runBulkDownload(std::move(drive), std::move(folderIds), m_label,
                                          m_state, std::move(hooks)),
                          QStringLiteral("Bulk download"));
}

QString BulkDownloadDialog::statusText() const
{
    return m_status->text();
}

void BulkDownloadDialog::showState(const BulkDownloadState &state)
{
    *m_state = state;
    redraw();
}

void BulkDownloadDialog::redraw()
{
    const BulkDownloadState &s = *m_state;
    const bool looking = s.total == 0 && !s.finished;
    m_looking->setVisible(looking);
    m_bar->setVisible(!looking);
    m_status->setVisible(!looking);
    if (s.total == 0 && !s.finished) {
        m_bar->setRange(0, 0);
    } else {
        // A range of 0 to 0 makes Qt show a busy animation, so a finished run without files uses 0
        // to 1 with value 1, a full bar. With total 8 and processed 3 the bar stands at 3 of 8.
        m_bar->setRange(0, std::max(1, s.total));
        m_bar->setValue(s.total == 0 ? 1 : s.processed);
    }
    m_status->setText(bulkDownloadStatusText(s, m_label));
    m_cancel->setVisible(!s.finished);
    m_cancel->setEnabled(!s.cancelRequested);
    m_done->setVisible(s.finished);
}

} // namespace home

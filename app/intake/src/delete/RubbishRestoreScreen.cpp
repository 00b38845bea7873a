/*
 * Lists the files in Rubbish with checkboxes and moves the ticked ones back to the inbox folder.
 * The file list, selection, errors and restoring flag are members, and refresh() redraws the
 * widgets from them after a change. Loading and restoring are coroutines that watch for the screen
 * being destroyed while they wait. A restore moves one file at a time, leaves the failed ones
 * selected for another try, reloads the list and then reports the counts.
 */
#include "intake/delete/RubbishRestoreScreen.h"

#include <shell/Async.h>
#include <shell/DiagnosticsLog.h>
#include <shell/ErrorCapture.h>
#include <shell/Errors.h>
#include <shell/screens/ErrorPanel.h>
#include <shell/screens/ErrorSlot.h>
#include <shell/widgets/Dialogs.h>
#include <shell/widgets/SnackMessage.h>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace intake {

namespace {
const QString kRubbish = QStringLiteral("Rubbish");
const QString kInbox = QStringLiteral("Receipts To Be Processed");
} // namespace

// With 2 restored and 1 failed this gives "Restored 2; 1 failed."; with 1 and 0 it gives "Restored
// 1 file to the inbox."
QString restoreSummary(int restored, int failed)
{
    if (failed > 0)
        return QStringLiteral("Restored %1; %2 failed.").arg(restored).arg(failed);
    return QStringLiteral("Restored %1 file%2 to the inbox.")
        .arg(restored)
        .arg(restored == 1 ? QString() : QStringLiteral("s"));
}

shell::AppDialog *buildRestoreProblemsDialog(QWidget *context, int restored, int failed)
{
    return shell::buildMessageDialog(context, QStringLiteral("Restore finished with problems"),
                                     restoreSummary(restored, failed));
}

RubbishRestoreScreen::RubbishRestoreScreen(RubbishRestoreServices services,
                                           std::function<void()> close, QWidget *parent)
    : QWidget(parent), m_services(std::move(services)), m_close(std::move(close))
{
    setObjectName(QStringLiteral("rubbishRestoreScreen"));
    auto *column = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    auto *back = new QToolButton(this);
    back->setText(QStringLiteral("←"));
    back->setToolTip(QStringLiteral("Back"));
    connect(back, &QToolButton::clicked, this, [this] {
        if (m_close)
            m_close();
    });
    bar->addWidget(back);
    auto *title = new QLabel(QStringLiteral("Rubbish"), this);
    QFont font = title->font();
    font.setPointSizeF(font.pointSizeF() * 1.3);
    title->setFont(font);
    bar->addWidget(title, 1);
    m_action = new QPushButton(this);
    m_action->setObjectName(QStringLiteral("selectAllButton"));
    m_action->setFlat(true);
    connect(m_action, &QPushButton::clicked, this, [this] { toggleAll(); });
    bar->addWidget(m_action);
    column->addLayout(bar);

    m_message = new QLabel(this);
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    column->addWidget(m_message, 1);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_list = new QWidget(scroll);
    m_listColumn = new QVBoxLayout(m_list);
    // The stretch keeps the rows at the top. It has to remain the last item, because refresh()
    // clears everything in front of it.
    m_listColumn->addStretch(1);
    scroll->setWidget(m_list);
    column->addWidget(scroll, 1);
    m_errorHolder = new shell::ErrorSlot(QStringLiteral("Restore from Rubbish"), this);
    m_errorHolder->layout()->setContentsMargins(16, 16, 16, 16);
    column->addWidget(m_errorHolder);
    m_restore = new QPushButton(this);
    m_restore->setObjectName(QStringLiteral("restoreButton"));
    connect(m_restore, &QPushButton::clicked, this, [this] {
        shell::launchDetached(restoreSelected(), QStringLiteral("Rubbish restore"));
    });
    column->addWidget(m_restore);
    // Drawn once before the listing starts, so the screen shows "Loading…" while m_files is still
    // unset.
    refresh();
    shell::launchDetached(reloadFiles(), QStringLiteral("Rubbish restore: list"));
}

void RubbishRestoreScreen::append(const QString &line) const
{
    if (m_services.log)
        m_services.log(line);
    else
        shell::DiagnosticsLog::instance().append(line);
}

// Fetches the listing into locals and publishes it once the wait is over. A failure ends up in
// m_listError instead of being thrown.
QCoro::Task<void> RubbishRestoreScreen::reloadFiles()
{
    QPointer<RubbishRestoreScreen> self(this);
    QList<workspace::DriveItem> files;
    std::optional<QString> error;
    try {
        const std::optional<workspace::AppWorkspace> ws = co_await m_services.workspace();
        // A missing workspace or folder gives an empty id; the listing is then skipped and the
        // list stays empty with no error.
        const QString rubbish = ws ? ws->subfolderIds.value(kRubbish) : QString();
        if (!rubbish.isEmpty()) {
            std::shared_ptr<workspace::DriveGateway> drive = m_services.drive();
            files = co_await drive->listFilesInFolder(rubbish, workspace::DriveListOrder::name,
                                                      false);
        }
    } catch (...) {
        error = shell::errorText(std::current_exception());
    }
    if (!self)
        co_return;
    // After a failure m_files is set too, to an empty list, so refresh() looks at m_listError
    // before it reports an empty Rubbish.
    m_listError = error;
    m_files = files;
    // Only what is still listed can stay selected.
    QList<QString> kept;
    // Keeps the order in which files were selected. When the listing failed, files is empty and
    // the selection is cleared with it.
    for (const QString &id : m_selected)
        for (const workspace::DriveItem &file : files)
            if (file.id == id)
                kept.append(id);
    m_selected = kept;
    ++m_reloads;
    refresh();
}

// Moves the selected files to the inbox and settles the selection, error and list afterwards. It
// returns without a message if a restore is running, nothing is selected or a folder is unknown.
QCoro::Task<void> RubbishRestoreScreen::restoreSelected()
{
    if (m_restoring || m_selected.isEmpty())
        co_return;
    QPointer<RubbishRestoreScreen> self(this);
    const std::optional<workspace::AppWorkspace> ws = co_await m_services.workspace();
    if (!self)
        co_return;
    const QString rubbish = ws ? ws->subfolderIds.value(kRubbish) : QString();
    const QString inbox = ws ? ws->subfolderIds.value(kInbox) : QString();
    // Tested again because the selection may have changed, or another restore may have started,
    // during the wait. No wait lies between this test and setting m_restoring, so two overlapping
    // calls can't both get through.
    if (rubbish.isEmpty() || inbox.isEmpty() || m_restoring || m_selected.isEmpty())
        co_return;
    m_restoring = true;
    m_restoreError = nullptr;
    m_restoreTrace.clear();
    refresh();
    // A snapshot, also used for the final count after m_selected has been replaced.
    const QList<QString> ids = m_selected;
    QList<QString> failed;
    std::shared_ptr<workspace::DriveGateway> drive = m_services.drive();
    std::exception_ptr lastError;
    QString lastTrace;
    for (const QString &id : ids) {
        std::exception_ptr failure;
        QString trace;
        try {
            co_await drive->moveFile(id, inbox);
        } catch (...) {
            // The exception and stack text are saved here because the follow-up question to the
            // drive needs co_await, which a catch handler can't contain.
            failure = std::current_exception();
            trace = shell::currentStackText();
        }
        if (!failure)
            continue;
        // A move whose answer was lost may have happened: the inbox is asked before it counts
        // as failed.
        bool arrived = false;
        try {
            // If this question fails as well, arrived stays false and the file is counted as
            // failed.
            arrived = co_await drive->isInFolder(id, inbox);
        } catch (...) {
        }
        if (arrived)
            continue;
        append(QStringLiteral("Rubbish restore: file=") + id + QStringLiteral(" failed — ") +
               shell::errorText(failure));
        failed.append(id);
        lastError = failure;
        lastTrace = trace;
    }
    if (!self)
        co_return;
    // Only the last of several errors is shown in the panel; each one has its own log line.
    m_restoreError = lastError;
    m_restoreTrace = lastTrace;
    // The failed files stay selected, so pressing the button again retries just those.
    m_selected = failed;
    m_restoring = false;
    refresh();
    co_await reloadFiles();
    if (!self)
        co_return;
    // Counted from the locals, since the reload may have shrunk m_selected: 5 ids with 2 failures
    // give 3 restored.
    const int restored = int(ids.size() - failed.size());
    ++m_restoresFinished;
    if (!failed.isEmpty())
        co_await shell::runDialog(buildRestoreProblemsDialog(this, restored, int(failed.size())));
    else
        shell::showSnackMessage(this, restoreSummary(restored, 0));
}

// Changes are ignored during a restore, and an id is never added twice, which the count comparison
// in toggleAll relies on.
void RubbishRestoreScreen::setSelected(const QString &id, bool selected)
{
    if (m_restoring)
        return;
    if (selected && !m_selected.contains(id))
        m_selected.append(id);
    if (!selected)
        m_selected.removeAll(id);
    refresh();
}

void RubbishRestoreScreen::toggleAll()
{
    if (m_restoring || !m_files || m_files->isEmpty())
        return;
    // Comparing sizes is enough because reloadFiles drops ids that are no longer listed. With 3
    // files, 3 selected clears the selection, and 2 selected becomes all 3.
    if (m_selected.size() == m_files->size()) {
        m_selected.clear();
    } else {
        m_selected.clear();
        for (const workspace::DriveItem &file : *m_files)
            m_selected.append(file.id);
    }
    refresh();
}

// An empty text makes refresh() hide the button.
QString RubbishRestoreScreen::actionText() const
{
    if (!m_files || m_files->isEmpty())
        return {};
    return m_selected.size() == m_files->size() ? QStringLiteral("Clear")
                                                : QStringLiteral("Select all");
}

QString RubbishRestoreScreen::restoreButtonText() const
{
    if (m_restoring)
        return QStringLiteral("Restoring…");
    if (m_selected.isEmpty())
        return QStringLiteral("Restore to Inbox");
    return QStringLiteral("Restore %1 to Inbox").arg(m_selected.size());
}

QString RubbishRestoreScreen::messageText() const
{
    // isHidden reports the label's own flag, so the text is also available before the screen
    // itself has been shown.
    return m_message->isHidden() ? QString() : m_message->text();
}

void RubbishRestoreScreen::refresh()
{
    m_action->setText(actionText());
    m_action->setVisible(!actionText().isEmpty());
    m_action->setEnabled(!m_restoring);
    QString message;
    if (m_listError)
        message = QStringLiteral("Couldn't load Rubbish: ") + *m_listError;
    else if (m_files && m_files->isEmpty())
        message = QStringLiteral("Nothing in Rubbish.");
    m_message->setText(message);
    // The label disappears only when a listing has arrived and there is nothing to say about it.
    m_message->setHidden(message.isEmpty() && m_files.has_value());
    if (!m_files)
        m_message->setText(QStringLiteral("Loading…"));
    const bool listed = m_files && !m_files->isEmpty() && !m_listError;
    // QScrollArea puts its widget inside a viewport, so the scroll area is the list's grandparent.
    m_list->parentWidget()->parentWidget()->setVisible(listed);
    // takeAt only detaches an item, so the row widget and its layout item are both deleted here.
    // Stopping at one leaves the stretch.
    while (m_listColumn->count() > 1) {
        QLayoutItem *item = m_listColumn->takeAt(0);
        delete item->widget();
        delete item;
    }
    if (listed) {
        int row = 0;
        for (const workspace::DriveItem &file : *m_files) {
            auto *box = new QCheckBox(file.name + QStringLiteral("\n") + file.mimeType, m_list);
            box->setObjectName(QStringLiteral("file_") + file.id);
            // Set before the signal is connected, so restoring the tick doesn't count as a user's
            // change.
            box->setChecked(m_selected.contains(file.id));
            box->setEnabled(!m_restoring);
            const QString id = file.id;
            connect(box, &QCheckBox::toggled, this, [this, id](bool on) {
                // setSelected calls refresh(), which deletes every checkbox including the one now
                // emitting. Queuing the call lets the signal finish first.
                QMetaObject::invokeMethod(this, [this, id, on] { setSelected(id, on); },
                                          Qt::QueuedConnection);
            });
            m_listColumn->insertWidget(row++, box);
        }
    }
    m_errorHolder->showError(m_restoreError, m_restoreTrace);
    m_restore->setVisible(listed);
    m_restore->setText(restoreButtonText());
    m_restore->setEnabled(!m_selected.isEmpty() && !m_restoring);
}

} // namespace intake

#pragma once

// "Rubbish": what lies in the workspace's Rubbish folder, by name; the files the user ticks
// are moved back into the inbox one at a time, and the ones that fail stay ticked for another
// try. The cashbook is not touched: a restored file comes back as a new, unsaved receipt.

#include <shell/screens/ErrorPanel.h>
#include <shell/screens/ErrorSlot.h>
#include <workspace/AppWorkspace.h>
#include <workspace/DriveGateway.h>
#include <workspace/DriveItem.h>

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace shell {
class AppDialog;
}


namespace intake {

struct RubbishRestoreServices
{
    std::function<QCoro::Task<std::optional<workspace::AppWorkspace>>()> workspace;
    std::function<std::shared_ptr<workspace::DriveGateway>()> drive;
    // The diagnostics log when empty.
    std::function<void(const QString &)> log;
};

// "Restored n; m failed." / "Restored n file(s) to the inbox."
QString restoreSummary(int restored, int failed);
// "Restore finished with problems", with the summary, once some moves failed.
shell::AppDialog *buildRestoreProblemsDialog(QWidget *context, int restored, int failed);

class RubbishRestoreScreen : public QWidget
{
    Q_OBJECT
public:
    RubbishRestoreScreen(RubbishRestoreServices services, std::function<void()> close,
                         QWidget *parent = nullptr);

    QCoro::Task<void> reloadFiles();
    QCoro::Task<void> restoreSelected();
    void setSelected(const QString &id, bool selected);
    // "Select all" or "Clear", whichever the action shows.
    void toggleAll();

    const std::optional<QList<workspace::DriveItem>> &files() const { return m_files; }
    const QList<QString> &selectedIds() const { return m_selected; }
    bool isRestoring() const { return m_restoring; }
    QString actionText() const;
    QString restoreButtonText() const;
    QString messageText() const;
    shell::ErrorPanel *errorPanel() const { return m_errorHolder->panel(); }
    int reloads() const { return m_reloads; }
    int restoresFinished() const { return m_restoresFinished; }

private:
    void refresh();
    void append(const QString &line) const;

    RubbishRestoreServices m_services;
    std::function<void()> m_close;
    std::optional<QList<workspace::DriveItem>> m_files;
    std::optional<QString> m_listError;
    QList<QString> m_selected;
    bool m_restoring = false;
    std::exception_ptr m_restoreError;
    QString m_restoreTrace;
    int m_reloads = 0;
    int m_restoresFinished = 0;

    QPushButton *m_action = nullptr;
    QLabel *m_message = nullptr;
    QWidget *m_list = nullptr;
    QVBoxLayout *m_listColumn = nullptr;
    shell::ErrorSlot *m_errorHolder = nullptr;
    QPushButton *m_restore = nullptr;
};

} // namespace intake

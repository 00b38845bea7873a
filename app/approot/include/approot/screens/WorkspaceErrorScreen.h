#pragma once

#include "approot/screens/SignInActions.h"

#include <state/Container.h>

#include <QCoro/QCoroTask>
#include <QWidget>

class QLabel;
class QPushButton;
class QToolButton;

namespace shell {

class BusyButton;

// "/workspace-error": why the workspace did not load, with "Try Again" (a full sign-in, then the
// workspace and its settings load again), "Set Up New Project Instead" when the project folder
// is gone, and "Sign Out".
class WorkspaceErrorScreen : public QWidget
{
    Q_OBJECT
public:
    explicit WorkspaceErrorScreen(state::ProviderContainer &container, QWidget *parent = nullptr);

    QCoro::Task<void> retry();
    QCoro::Task<void> setUpNewProject();
    QCoro::Task<void> signOut();

    // What the page shows now.
    std::exception_ptr shownError() const;
    bool isBusy() const;
    bool isFolderMissing() const;
    const SignInPageState &pageState() const { return m_state; }

private:
    void refreshView();

    state::ProviderContainer &m_container;
    SignInPageState m_state; // busy is the page's "retrying"
    QLabel *m_heading;
    QLabel *m_explanation;
    ErrorSlot *m_errorSlot;
    BusyButton *m_retry;
    QLabel *m_popUpHint;
    QPushButton *m_newProject;
    QToolButton *m_signOut;
};

// The new-project confirmation, built but not opened.
class AppDialog;
AppDialog *buildNewProjectConfirmDialog(QWidget *context);

} // namespace shell

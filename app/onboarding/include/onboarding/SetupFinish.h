#pragma once

// What Finish shows while it builds the project and when it fails: the progress dialog's text,
// the time-out's message and the "Setup failed" dialog.

#include <shell/widgets/Dialogs.h>

#include <QString>

namespace onboarding {

inline const QString kSetupProgressMessage =
    QStringLiteral("Setting up your Drive folder and spreadsheets — this can take a little while "
                   "the first time.");
inline const QString kSetupTimeoutMessage =
    QStringLiteral("Setting up your Drive folder and spreadsheet took too long — check your "
                   "connection and try again.");
inline const QString kSetupFailedTitle = QStringLiteral("Setup failed");

// "Setup failed": the error's text in a scrolling body and one "OK". Built, not opened.
shell::AppDialog *buildSetupFailedDialog(QWidget *context, const QString &errorText);

} // namespace onboarding

#pragma once

// A modal busy dialog over a piece of work the user must not interrupt (moving a receipt in
// Drive, preparing a photo): a spinner and a message, no buttons, deaf to Escape, the close
// button and clicks outside. It closes when the work ends, also when the work fails.
//
// Build the action (and the task) into named locals before awaiting:
//     std::function<QCoro::Task<void>()> move = [&drive, id, folder] { ... };
//     auto work = shell::runWithBlockingProgressDialog(std::move(move), message, screen);
//     co_await std::move(work);

#include "shell/widgets/Dialogs.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>

#include <exception>
#include <functional>
#include <type_traits>

namespace shell {

// The dialog, built but not opened: a row of a 20 x 20 spinner (stroke 2), a gap of 16 and the
// message, which takes the rest of the row and wraps. Not dismissible; its window is the
// context's window.
AppDialog *buildBlockingProgressDialog(QWidget *context, const QString &message);

// Opens the dialog (window-modal), runs the action, closes that very dialog again, then gives
// the action's result or rethrows its failure. The dialog is closed through its own handle,
// never by closing whatever is on top, and also when the context has gone meanwhile: a modal
// left open would block the window for good.
template <typename T>
QCoro::Task<T> runWithBlockingProgressDialog(std::function<QCoro::Task<T>()> action,
                                             QString message, QWidget *context)
{
    QPointer<AppDialog> dialog = buildBlockingProgressDialog(context, message);
    dialog->open();
    std::exception_ptr failure;
    std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> result{};
    try {
        if constexpr (std::is_void_v<T>) {
            co_await action();
        } else {
            result = co_await action();
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (dialog) {
        dialog->done(QDialog::Accepted);
        dialog->deleteLater();
    }
    if (failure)
        std::rethrow_exception(failure);
    if constexpr (!std::is_void_v<T>)
        co_return std::move(*result);
}

} // namespace shell

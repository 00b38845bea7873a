#pragma once

// Printing a generated PDF: the route chooser, then the system print dialog or the direct
// Wi-Fi print screen.

#include "invoicing/PageStack.h"

#include <devices/PrintOptionsSheet.h>

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace invoicing {

struct PrintContext
{
    QPointer<QWidget> screen; // the screen printing; nothing is printed once it is gone
    PageStack pages;
    // The chooser; tests and pictures answer it themselves.
    std::function<QCoro::Task<std::optional<devices::PrintRoute>>(QWidget *)> chooseRoute =
        &devices::PrintOptionsSheet::ask;
};

// The chooser, then the chosen route. Dismissed, or the screen gone: nothing is printed.
// Failures of the print platform and of the Wi-Fi screen reach the caller.
QCoro::Task<void> printGeneratedPdf(PrintContext context, QByteArray pdf, QString documentName);

// The direct Wi-Fi print screen as a full page; its answer (true: a printer took the job).
// Until that screen is built, a marked placeholder page that answers nothing.
QCoro::Task<std::optional<bool>> openWifiPrintScreen(PrintContext context, QByteArray pdf,
                                                     QString documentName);

// The system print dialog under the document name; the bytes go to the printer unchanged.
QCoro::Task<void> printWithSystemDialog(QByteArray pdf, QString documentName);

} // namespace invoicing

#pragma once

#include <QString>

#include <exception>

namespace devices {

// One step of a print job as its single subscriber sees it. A job starts with Sending (and
// says Sending again after every retry wait) and ends with Accepted then Completed, or with one
// Failed.
struct PrintJobEvent
{
    enum class Kind { Sending, Accepted, Completed, Failed };

    Kind kind = Kind::Sending;
    // Failed only: a shell::IppRequestException, a shell::TimeoutError or
    // shell::TransportError, or whatever the page rendering threw.
    std::exception_ptr error;

    static PrintJobEvent sending() { return {Kind::Sending, nullptr}; }
    static PrintJobEvent accepted() { return {Kind::Accepted, nullptr}; }
    static PrintJobEvent completed() { return {Kind::Completed, nullptr}; }
    static PrintJobEvent failed(std::exception_ptr error) { return {Kind::Failed, error}; }

    // The error's text form as the user sees it (shell::errorText): "IppRequestException: …"
    // for the printer's refusals, "TimeoutException …" or "ClientException: …" when it did not
    // answer.
    QString errorText() const;
};

} // namespace devices

#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace crashreport {
class CrashReporter;
}

namespace shell {

class DiagnosticsLogWriter;

// The append-only activity log every subsystem writes to ("OCR: …", "Auth: …"), kept in
// "diagnostic_log.txt" in the documents folder. One entry is the local time stamp of its writing,
// two spaces, the message and "\n"; the file keeps its newest 512 KiB. Every entry is also a
// breadcrumb of the crash-report client, so reports carry the recent history.
class DiagnosticsLog
{
public:
    struct Options
    {
        // Where the file lives; none means entries are lost (breadcrumbs are still added).
        std::function<std::optional<QString>()> documentsFolder;
        // Receives every entry as a breadcrumb; none adds no breadcrumbs.
        crashreport::CrashReporter *breadcrumbs = nullptr;
    };

    static constexpr const char *kBreadcrumbCategory = "diagnostic_log";

    // The program's log: created on first use over the user's documents folder and the
    // program's crash-report client, never destroyed.
    static DiagnosticsLog &instance();

    explicit DiagnosticsLog(Options options);
    ~DiagnosticsLog();
    DiagnosticsLog(const DiagnosticsLog &) = delete;
    DiagnosticsLog &operator=(const DiagnosticsLog &) = delete;

    // Queues one entry. Never blocks on the file and never throws, whatever happens to the entry.
    void append(const QString &message) noexcept;

    // The whole log as text; "" on any failure. Runs after the entries queued before it.
    QCoro::Task<QString> readAll();
    // Empties the file (it stays); failures are ignored.
    QCoro::Task<void> clear();
    // Hands the file to the platform's share feature ("shareLog" on the diagnostics channel).
    // None when the platform did not take it; otherwise its answer as text, which on the desktop
    // is the path of the copy saved into Downloads (empty when the platform names none).
    QCoro::Task<std::optional<QString>> share();
    // The file's absolute path, "" when the file could not be opened.
    QCoro::Task<QString> filePath();

    // Blocks until every queued entry is written, at most timeout (at shut-down and in a
    // terminating process). True when nothing is left.
    bool drain(std::chrono::milliseconds timeout) noexcept;

private:
    crashreport::CrashReporter *m_breadcrumbs;
    std::unique_ptr<DiagnosticsLogWriter> m_writer;
};

// A short stack text for log messages: the first 24 lines of trace; without a trace, the current
// stack with its first 2 lines dropped, then its first 24.
QString stackExcerpt(const std::optional<QString> &trace = std::nullopt);

} // namespace shell

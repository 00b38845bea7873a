#pragma once

#include <QByteArray>
#include <QFuture>
#include <QPromise>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace shell {

// The log's one serial queue. A thread of its own takes the jobs in order, so the caller of
// append never waits for the disk and two entries never interleave in the file; entries go to
// the end through O_APPEND under the file's flock, so another running copy of the program may
// write the same file without losing a line of either. The thread uses
// only the C library once the file is open, so it is safe while the process is exiting.
class DiagnosticsLogWriter
{
public:
    using FolderLookup = std::function<std::optional<QString>()>;

    static constexpr qint64 kSizeLimit = 524288; // 512 KiB
    static constexpr const char *kFileName = "diagnostic_log.txt";

    explicit DiagnosticsLogWriter(FolderLookup documentsFolder);
    ~DiagnosticsLogWriter(); // finishes the queued jobs, then stops
    DiagnosticsLogWriter(const DiagnosticsLogWriter &) = delete;
    DiagnosticsLogWriter &operator=(const DiagnosticsLogWriter &) = delete;

    // Queues one entry (the message already encoded as UTF-8).
    void enqueue(QByteArray message);

    // The whole file as text; "" on any failure, including bytes that are not UTF-8.
    QFuture<QString> readAll();
    // Truncates the file to empty; failures ignored.
    QFuture<QString> clear();
    // The file's absolute path; "" when it could not be opened.
    QFuture<QString> path();

    // Blocks until every job queued so far has run, at most timeout; true when the queue is empty.
    bool waitForIdle(std::chrono::milliseconds timeout);

private:
    enum class JobKind { Write, Read, Clear, Path };
    struct Job
    {
        JobKind kind;
        QByteArray message;
        std::shared_ptr<QPromise<QString>> promise;
    };
    enum class FileState { Empty, Opened, Failed };

    QFuture<QString> request(JobKind kind);
    void run();
    void process(Job &job);
    void openFile();
    void writeLine(const QByteArray &message);
    QString readText();
    void syncFile();

    FolderLookup m_documentsFolder;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<Job> m_jobs;
    bool m_busy = false;
    bool m_stopping = false;

    // Touched by the writer thread only.
    FileState m_fileState = FileState::Empty;
    int m_fd = -1;
    QString m_path;
    bool m_unsynced = false;

    std::thread m_thread; // last, so it starts after the fields above exist
};

// The local time stamp of an entry: "2025-03-04T09:05:07.123", with three more digits of
// microseconds when they are not zero ("2025-03-04T09:05:07.123456").
QByteArray diagnosticsTimestamp(std::int64_t secondsSinceEpoch, int microseconds);

} // namespace shell

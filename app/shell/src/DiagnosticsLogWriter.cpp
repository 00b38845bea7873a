#include "DiagnosticsLogWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace shell {

namespace {

// Appends through the descriptor's O_APPEND: each write lands at the end of the file as it is
// then, whoever else writes to it.
bool appendAll(int fd, const char *data, qint64 size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

bool writeAll(int fd, const char *data, qint64 size, off_t offset)
{
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, data, size_t(size), offset);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= n;
        offset += n;
    }
    return true;
}

bool readAllAt(int fd, char *data, qint64 size, off_t offset)
{
    while (size > 0) {
        const ssize_t n = ::pread(fd, data, size_t(size), offset);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            return false;
        data += n;
        size -= n;
        offset += n;
    }
    return true;
}

// Bytes 10xxxxxx continue a character begun before them.
bool isContinuationByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Holds the file's advisory lock (flock) while it lives: every copy of the program writing the
// same log takes it for each entry and its trim, so a trim never drops another copy's line.
class FileLock
{
public:
    FileLock(int fd, int how) : m_fd(fd)
    {
        while (::flock(m_fd, how) != 0 && errno == EINTR) {
        }
    }
    ~FileLock() { ::flock(m_fd, LOCK_UN); }
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

private:
    int m_fd;
};

// Clears O_APPEND while it lives (pwrite on Linux appends regardless of its offset when the
// flag is set); only the writer thread uses the descriptor, and other copies wait on the lock.
class PositionedWrites
{
public:
    explicit PositionedWrites(int fd) : m_fd(fd), m_flags(::fcntl(fd, F_GETFL))
    {
        if (m_flags >= 0)
            ::fcntl(m_fd, F_SETFL, m_flags & ~O_APPEND);
    }
    ~PositionedWrites()
    {
        if (m_flags >= 0)
            ::fcntl(m_fd, F_SETFL, m_flags);
    }
    bool ok() const { return m_flags >= 0; }
    PositionedWrites(const PositionedWrites &) = delete;
    PositionedWrites &operator=(const PositionedWrites &) = delete;

private:
    int m_fd;
    int m_flags;
};

} // namespace

QByteArray diagnosticsTimestamp(std::int64_t secondsSinceEpoch, int microseconds)
{
    const std::time_t seconds = std::time_t(secondsSinceEpoch);
    std::tm local{};
    ::localtime_r(&seconds, &local);
    char text[40];
    const int millis = microseconds / 1000;
    const int micros = microseconds % 1000;
    int n = std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03d",
                          local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                          local.tm_min, local.tm_sec, millis);
    if (micros != 0)
        n += std::snprintf(text + n, sizeof text - size_t(n), "%03d", micros);
    return QByteArray(text, n);
}

DiagnosticsLogWriter::DiagnosticsLogWriter(FolderLookup documentsFolder)
    : m_documentsFolder(std::move(documentsFolder)), m_thread([this] { run(); })
{
}

DiagnosticsLogWriter::~DiagnosticsLogWriter()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_thread.join();
    if (m_fd >= 0)
        ::close(m_fd);
}

void DiagnosticsLogWriter::enqueue(QByteArray message)
{
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(Job{JobKind::Write, std::move(message), nullptr});
    }
    m_wake.notify_one();
}

QFuture<QString> DiagnosticsLogWriter::request(JobKind kind)
{
    auto promise = std::make_shared<QPromise<QString>>();
    QFuture<QString> future = promise->future();
    promise->start();
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(Job{kind, {}, promise});
    }
    m_wake.notify_one();
    return future;
}

QFuture<QString> DiagnosticsLogWriter::readAll()
{
    return request(JobKind::Read);
}

QFuture<QString> DiagnosticsLogWriter::clear()
{
    return request(JobKind::Clear);
}

QFuture<QString> DiagnosticsLogWriter::path()
{
    return request(JobKind::Path);
}

bool DiagnosticsLogWriter::waitForIdle(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    return m_idle.wait_for(lock, timeout, [this] { return m_jobs.empty() && !m_busy; });
}

void DiagnosticsLogWriter::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
        if (m_jobs.empty()) {
            if (m_stopping)
                return;
            continue;
        }
        m_busy = true;
        // Take every job queued so far and run them outside the lock.
        std::deque<Job> batch;
        batch.swap(m_jobs);
        lock.unlock();
        for (Job &job : batch)
            process(job);
        // Each entry reached the file with its own write; one sync per batch puts them on disk.
        syncFile();
        lock.lock();
        m_busy = false;
        if (m_jobs.empty())
            m_idle.notify_all();
    }
}

void DiagnosticsLogWriter::process(Job &job)
{
    QString result;
    try {
        openFile();
        switch (job.kind) {
        case JobKind::Write:
            writeLine(job.message);
            break;
        case JobKind::Read:
            result = readText();
            break;
        case JobKind::Clear:
            if (m_fd >= 0) {
                const FileLock lock(m_fd, LOCK_EX);
                if (::ftruncate(m_fd, 0) == 0)
                    m_unsynced = true;
            }
            break;
        case JobKind::Path:
            result = m_fd >= 0 ? m_path : QString();
            break;
        }
    } catch (...) {
        // The entry or request concerned is lost; the queue goes on.
        result.clear();
    }
    if (job.promise) {
        job.promise->addResult(result);
        job.promise->finish();
    }
}

void DiagnosticsLogWriter::openFile()
{
    if (m_fileState != FileState::Empty)
        return;
    // A failed open is kept for the run: later entries are dropped without another attempt.
    m_fileState = FileState::Failed;
    const std::optional<QString> folder = m_documentsFolder ? m_documentsFolder() : std::nullopt;
    if (!folder || folder->isEmpty())
        return;
    const QString path = *folder + QLatin1Char('/') + QString::fromLatin1(kFileName);
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC,
                            0644);
    if (fd < 0)
        return;
    m_fd = fd;
    m_path = QFileInfo(path).absoluteFilePath();
    m_fileState = FileState::Opened;
}

void DiagnosticsLogWriter::writeLine(const QByteArray &message)
{
    if (m_fd < 0)
        return;
    // The time stamp belongs to the moment of writing, not of the append call.
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    QByteArray entry = diagnosticsTimestamp(now.tv_sec, int(now.tv_nsec / 1000));
    entry.reserve(entry.size() + message.size() + 3);
    entry += "  ";
    entry += message;
    entry += '\n';

    // Another running copy of the program may write the same file: the entry is appended where
    // the file ends now, and the size that decides the trim is read under the same lock.
    const FileLock lock(m_fd, LOCK_EX);
    if (!appendAll(m_fd, entry.constData(), entry.size()))
        return;
    m_unsynced = true;
    struct stat st
    {
    };
    if (::fstat(m_fd, &st) != 0)
        return;
    const qint64 length = qint64(st.st_size);
    if (length <= kSizeLimit)
        return;
    // Keep the newest 512 KiB. A character cut in two by the byte offset is dropped, so the
    // file always reads as UTF-8.
    QByteArray tail(kSizeLimit, Qt::Uninitialized);
    if (!readAllAt(m_fd, tail.data(), kSizeLimit, off_t(length - kSizeLimit)))
        return;
    qsizetype skip = 0;
    while (skip < 3 && skip < tail.size() && isContinuationByte(tail.at(skip)))
        ++skip;
    const PositionedWrites positioned(m_fd);
    if (!positioned.ok())
        return;
    if (!writeAll(m_fd, tail.constData() + skip, tail.size() - skip, 0))
        return;
    if (::ftruncate(m_fd, off_t(tail.size() - skip)) != 0)
        return;
}

QString DiagnosticsLogWriter::readText()
{
    if (m_fd < 0)
        return {};
    const FileLock lock(m_fd, LOCK_SH);
    struct stat st
    {
    };
    if (::fstat(m_fd, &st) != 0)
        return {};
    QByteArray bytes(qsizetype(st.st_size), Qt::Uninitialized);
    if (!bytes.isEmpty() && !readAllAt(m_fd, bytes.data(), bytes.size(), 0))
        return {};
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return {};
    return text;
}

void DiagnosticsLogWriter::syncFile()
{
    if (m_fd >= 0 && m_unsynced) {
        ::fdatasync(m_fd);
        m_unsynced = false;
    }
}

} // namespace shell

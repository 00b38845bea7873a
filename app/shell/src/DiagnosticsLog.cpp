/*
 * Fronts a background writer that owns the log file. An appended message goes to the breadcrumb
 * recorder, if there is one, to the writer's queue and to Qt's log, while the other calls queue a
 * request and await its future. Requests and entries share one queue, so a read sees the entries
 * appended before it. Exceptions stop here: callers get an empty string, nullopt or false, or
 * nothing at all.
 */
#include "shell/DiagnosticsLog.h"

#include "DiagnosticsLogWriter.h"
#include "shell/DocumentsFolder.h"
#include "shell/platform/Channels.h"

#include <crashreport/CrashReporter.h>
#include <crashreport/StackTrace.h>
#include <viewhost/MethodChannel.h>

#include <QCoro/QCoroFuture>
#include <QLoggingCategory>

namespace shell {

// Every entry is echoed to Qt's log as well: developers see it on the console and tests capture
// it with a message handler. QT_LOGGING_RULES="brindlecourt.diagnostics.info=false" silences it.
Q_LOGGING_CATEGORY(lcDiagnosticsLog, "brindlecourt.diagnostics", QtInfoMsg)

namespace {
constexpr int kExcerptLines = 24;
constexpr int kExcerptDroppedLines = 2;

QCoro::Task<QString> awaitText(QFuture<QString> future)
{
    // A future can finish without a result, for instance when it is cancelled, and result() must
    // not be called then; the count check yields an empty string instead.
    co_await future;
    co_return future.resultCount() > 0 ? future.result() : QString();
}
} // namespace

DiagnosticsLog &DiagnosticsLog::instance()
{
    // Never deleted, so the destructor, which would join the writer thread, does not run at exit
    // and late callers still find a live log.
    static DiagnosticsLog *log =
        new DiagnosticsLog(Options{&documentsFolderPath, &crashreport::CrashReporter::instance()});
    return *log;
}

DiagnosticsLog::DiagnosticsLog(Options options)
    : m_breadcrumbs(options.breadcrumbs),
      m_writer(std::make_unique<DiagnosticsLogWriter>(std::move(options.documentsFolder)))
{
}

DiagnosticsLog::~DiagnosticsLog() = default;

void DiagnosticsLog::append(const QString &message) noexcept
{
    // Each destination has its own try block: a failure in one must not keep the message from the
    // next, and an exception leaving this noexcept function would end the program.
    if (m_breadcrumbs) {
        try {
            crashreport::Breadcrumb crumb;
            crumb.message = message;
            crumb.category = QString::fromLatin1(kBreadcrumbCategory);
            crumb.level = crashreport::Level::Info;
            crumb.timestamp = QDateTime::currentDateTimeUtc();
            m_breadcrumbs->addBreadcrumb(std::move(crumb));
        } catch (...) {
        }
    }
    try {
        m_writer->enqueue(message.toUtf8());
    } catch (...) {
    }
    try {
        qCInfo(lcDiagnosticsLog).noquote() << message;
    } catch (...) {
    }
}

QCoro::Task<QString> DiagnosticsLog::readAll()
{
    try {
        QFuture<QString> text = m_writer->readAll();
        co_return co_await awaitText(std::move(text));
    } catch (...) {
        co_return QString();
    }
}

QCoro::Task<void> DiagnosticsLog::clear()
{
    try {
        QFuture<QString> done = m_writer->clear();
        co_await awaitText(std::move(done));
    } catch (...) {
    }
}

QCoro::Task<QString> DiagnosticsLog::filePath()
{
    try {
        QFuture<QString> path = m_writer->path();
        co_return co_await awaitText(std::move(path));
    } catch (...) {
        co_return QString();
    }
}

QCoro::Task<std::optional<QString>> DiagnosticsLog::share()
{
    try {
        const QString path = co_await filePath();
        // An empty path means the log file could not be opened, so there is nothing to share.
        if (path.isEmpty())
            co_return std::nullopt;
        QVariantMap map;
        map.insert(QStringLiteral("path"), path);
        QVariant args(map);
        QString method = QStringLiteral("shareLog");
        viewhost::MethodChannel channel(QString::fromLatin1(platform::channels::kDiagnostics));
        const QVariant answer = co_await channel.invokeMethod(std::move(method), std::move(args));
        // An answer that holds no text becomes an empty string; nullopt is left for a missing path
        // or a thrown error.
        co_return answer.toString();
    } catch (...) {
        co_return std::nullopt;
    }
}

bool DiagnosticsLog::drain(std::chrono::milliseconds timeout) noexcept
{
    try {
        return m_writer->waitForIdle(timeout);
    } catch (...) {
        return false;
    }
}

QString stackExcerpt(const std::optional<QString> &trace)
{
    if (trace)
        return trace->split(QLatin1Char('\n')).mid(0, kExcerptLines).join(QLatin1Char('\n'));
    // The capture's own frame and this function's are the two lines dropped.
    const QString current = crashreport::StackTrace::current(-1).toString();
    return current.split(QLatin1Char('\n'))
        .mid(kExcerptDroppedLines, kExcerptLines)
        .join(QLatin1Char('\n'));
}

} // namespace shell

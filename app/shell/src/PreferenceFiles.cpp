/*
 * Stores each preference as a small text file in the documents folder, read and written through
 * coroutines. A read runs on a single-threaded queue, comes back as bytes, and is then decoded and
 * parsed; a write turns its value into text first and queues the replacement of the file. Missing
 * or unreadable files and undecodable text come back as no value, so a caller can keep its
 * default, while write failures are not reported.
 */
#include "shell/PreferenceFiles.h"

#include "shell/DocumentsFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>

namespace shell {

namespace {

const char *const kDiagnosticsReportingFile = "diagnostics_reporting_preference.txt";
const char *const kReceiptAssistantFile = "receipt_assistant_preference.txt";
const char *const kOcrRunSpeedFile = "ocr_run_speed.txt";

// One thread for every preference file: its queue applies reads and writes in the order they
// were made, off the UI thread.
QThreadPool &fileQueue()
{
    // Allocated once and never deleted, so no static destructor runs on the pool at exit.
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool;
        // With more than one thread, a read queued after a write could overtake it and return the
        // earlier content.
        p->setMaxThreadCount(1);
        return p;
    }();
    return *pool;
}

std::optional<QString> decodeUtf8(const QByteArray &bytes)
{
    // Stateless also makes a sequence cut off at the end of the bytes an error, instead of holding
    // it back for a next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// The file's bytes; none when it does not exist or cannot be read.
std::optional<QByteArray> readFileBytes(const QString &path)
{
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    // readAll has no failure result of its own, so a read error shows only in the file's error
    // state.
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

void writeFileText(const QString &path, const QByteArray &content)
{
    // A new account on Linux need not have a Documents folder yet.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    // After a short write the new content is given up; the earlier file stays, because only commit
    // replaces it.
    if (file.write(content) != content.size()) {
        file.cancelWriting();
        return;
    }
    file.commit();
}

QCoro::Task<std::optional<QByteArray>> readPreference(const char *name)
{
    QString path;
    try {
        // Finding the path can throw; that counts as no stored value.
        path = documentsFilePath(QString::fromLatin1(name));
    } catch (...) {
        co_return std::nullopt;
    }
    // The lambda owns a copy of the path, so the worker thread does not depend on this coroutine's
    // locals.
    QFuture<std::optional<QByteArray>> future =
        QtConcurrent::run(&fileQueue(), [path] { return readFileBytes(path); });
    co_await future;
    // result() needs a future that holds one; a future without any, as after a cancellation,
    // counts as no value.
    co_return future.resultCount() > 0 ? future.result() : std::nullopt;
}

QCoro::Task<void> writePreference(const char *name, QByteArray content)
{
    try {
        const QString path = documentsFilePath(QString::fromLatin1(name));
        QFuture<void> future =
            QtConcurrent::run(&fileQueue(), [path, content] { writeFileText(path, content); });
        co_await future;
    } catch (...) {
        // The user is not told; the earlier content stays.
    }
}

QByteArray trueFalseText(bool value)
{
    return value ? QByteArrayLiteral("true") : QByteArrayLiteral("false");
}

} // namespace

// These names are both the file's content and what parseOcrRunSpeedPreference matches, so renaming
// one would make files already saved with it read as slow.
QString ocrRunSpeedName(OcrRunSpeed speed)
{
    switch (speed) {
    case OcrRunSpeed::slow:
        return QStringLiteral("slow");
    case OcrRunSpeed::medium:
        return QStringLiteral("medium");
    case OcrRunSpeed::fast:
        return QStringLiteral("fast");
    }
    // Reached only by a value outside the three enumerators.
    return QStringLiteral("slow");
}

std::optional<bool> parseTrueFalsePreference(const QByteArray &bytes)
{
    const std::optional<QString> text = decodeUtf8(bytes);
    if (!text)
        return std::nullopt;
    const QString trimmed = text->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    // Only the exact lower-case word means on: "true" with a line break is on after trimming,
    // while "TRUE" or "1" is off rather than absent.
    return trimmed == QLatin1String("true");
}

std::optional<OcrRunSpeed> parseOcrRunSpeedPreference(const QByteArray &bytes)
{
    const std::optional<QString> text = decodeUtf8(bytes);
    if (!text)
        return std::nullopt;
    const QString trimmed = text->trimmed();
    for (OcrRunSpeed speed : {OcrRunSpeed::slow, OcrRunSpeed::medium, OcrRunSpeed::fast}) {
        if (trimmed == ocrRunSpeedName(speed))
            return speed;
    }
    // Readable but unknown text, even an empty file, means slow; no value is left for bytes that
    // are not UTF-8.
    return OcrRunSpeed::slow;
}

QCoro::Task<QString> diagnosticsReportingPreferenceFile()
{
    co_return documentsFilePath(QString::fromLatin1(kDiagnosticsReportingFile));
}

QCoro::Task<QString> receiptAssistantPreferenceFile()
{
    co_return documentsFilePath(QString::fromLatin1(kReceiptAssistantFile));
}

QCoro::Task<QString> ocrRunSpeedFile()
{
    co_return documentsFilePath(QString::fromLatin1(kOcrRunSpeedFile));
}

QCoro::Task<std::optional<bool>> readDiagnosticsReportingPreference()
{
    const std::optional<QByteArray> bytes = co_await readPreference(kDiagnosticsReportingFile);
    co_return bytes ? parseTrueFalsePreference(*bytes) : std::nullopt;
}

QCoro::Task<std::optional<bool>> readReceiptAssistantPreference()
{
    const std::optional<QByteArray> bytes = co_await readPreference(kReceiptAssistantFile);
    co_return bytes ? parseTrueFalsePreference(*bytes) : std::nullopt;
}

QCoro::Task<std::optional<OcrRunSpeed>> readOcrRunSpeedPreference()
{
    const std::optional<QByteArray> bytes = co_await readPreference(kOcrRunSpeedFile);
    co_return bytes ? parseOcrRunSpeedPreference(*bytes) : std::nullopt;
}

QCoro::Task<void> writeDiagnosticsReportingPreference(bool enabled)
{
    QByteArray content = trueFalseText(enabled);
    co_await writePreference(kDiagnosticsReportingFile, std::move(content));
}

QCoro::Task<void> writeReceiptAssistantPreference(bool enabled)
{
    QByteArray content = trueFalseText(enabled);
    co_await writePreference(kReceiptAssistantFile, std::move(content));
}

QCoro::Task<void> writeOcrRunSpeedPreference(OcrRunSpeed speed)
{
    QByteArray content = ocrRunSpeedName(speed).toUtf8();
    co_await writePreference(kOcrRunSpeedFile, std::move(content));
}

} // namespace shell

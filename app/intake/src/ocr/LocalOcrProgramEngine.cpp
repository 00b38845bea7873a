#include "intake/ocr/LocalOcrProgramEngine.h"

#include "intake/ocr/LocalOcrTsv.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <signalwait/SignalWait.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <memory>

namespace intake {

namespace {

QString readUtf8File(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw LocalOcrError("Could not read " + path.toStdString() + ": " +
                            file.errorString().toStdString());
    const QByteArray bytes = file.readAll();
    // Stateless: a sequence cut off at the end of the file is an error too, not a partial
    // character kept for a next call that never comes.
    auto decoder = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(bytes);
    if (decoder.hasError())
        throw LocalOcrError("Malformed UTF-8 in " + path.toStdString());
    return text;
}

#ifndef Q_OS_WIN
bool isExecutableFile(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}
#endif

QString distributionDataFolder()
{
    // The distribution's package keeps the data under a versioned folder.
    const QStringList candidates = {
        QStringLiteral("/usr/share/tesseract-ocr/5/tessdata"),
        QStringLiteral("/usr/share/tesseract-ocr/4.00/tessdata"),
        QStringLiteral("/usr/share/tessdata"),
        QStringLiteral("/usr/local/share/tessdata"),
    };
    for (const QString &folder : candidates)
        if (QFileInfo::exists(folder + QStringLiteral("/eng.traineddata")))
            return folder;
    return candidates.front();
}

} // namespace

QString localOcrProgramPath()
{
    return QDir::toNativeSeparators(QCoreApplication::applicationDirPath() +
                                    QStringLiteral("/tesseract/tesseract.exe"));
}

QString localOcrDataFolder(const QString &programPath)
{
    return QDir::toNativeSeparators(QFileInfo(programPath).absolutePath() +
                                    QStringLiteral("/tessdata"));
}

LocalOcrProgramLocation defaultLocalOcrProgramLocation()
{
    const QString configuredProgram = QStringLiteral(BRINDLE_LOCAL_OCR_PROGRAM);
    const QString configuredData = QStringLiteral(BRINDLE_LOCAL_OCR_DATA);
    if (!configuredProgram.isEmpty())
        return {configuredProgram,
                configuredData.isEmpty() ? localOcrDataFolder(configuredProgram) : configuredData};
#ifdef Q_OS_WIN
    const QString packaged = localOcrProgramPath();
    return {packaged, configuredData.isEmpty() ? localOcrDataFolder(packaged) : configuredData};
#else
    const QString besideExecutable =
        QCoreApplication::applicationDirPath() + QStringLiteral("/tesseract/tesseract");
    if (isExecutableFile(besideExecutable))
        return {besideExecutable,
                configuredData.isEmpty() ? localOcrDataFolder(besideExecutable) : configuredData};
    QString onPath = QStandardPaths::findExecutable(QStringLiteral("tesseract"));
    if (onPath.isEmpty())
        onPath = QStringLiteral("/usr/bin/tesseract");
    return {onPath, configuredData.isEmpty() ? distributionDataFolder() : configuredData};
#endif
}

LocalOcrProgramEngine::LocalOcrProgramEngine(LocalOcrProgramLocation location,
                                             LocalOcrTimings timings)
    : m_location(std::move(location)), m_timings(timings)
{
}

QCoro::Task<OcrPageResult> LocalOcrProgramEngine::recognise(QByteArray imageBytes)
{
    // Copied into the frame: the engine may be released while the run is in flight.
    const LocalOcrProgramLocation location = m_location;
    const LocalOcrTimings timings = m_timings;

    if (!QFileInfo(location.programPath).isFile())
        throw LocalOcrError("Tesseract OCR is missing from this install (expected at " +
                            location.programPath.toStdString() +
                            ") — this build was packaged incorrectly.");

    // Removed with everything in it when this frame ends, on success and on every failure.
    QTemporaryDir workFolder(QDir::tempPath() + QStringLiteral("/receipt_ocr_XXXXXX"));
    if (!workFolder.isValid())
        throw LocalOcrError("Could not create the OCR work folder: " +
                            workFolder.errorString().toStdString());
    const QString inputPath = workFolder.filePath(QStringLiteral("page.jpg"));
    const QString outputBase = workFolder.filePath(QStringLiteral("page"));
    {
        QFile input(inputPath);
        if (!input.open(QIODevice::WriteOnly) || input.write(imageBytes) != imageBytes.size() ||
            !input.flush())
            throw LocalOcrError("Could not write " + inputPath.toStdString() + ": " +
                                input.errorString().toStdString());
    }

    // The process must be dead before the work folder goes; it is declared after it so that
    // it is destroyed first, and every path below waits for it to end.
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TESSDATA_PREFIX"), location.dataFolder);
    // The program's worker threads busy-wait for one another. When the processors are busy
    // (a pre-scan beside the review screen, anything else on the machine) a page that takes a
    // quarter of a second alone can then run past the whole bound; one thread costs nothing
    // on a receipt-sized page. A limit the user set is kept.
    if (!environment.contains(QStringLiteral("OMP_THREAD_LIMIT")))
        environment.insert(QStringLiteral("OMP_THREAD_LIMIT"), QStringLiteral("1"));
    process->setProcessEnvironment(environment);
    process->setStandardOutputFile(QProcess::nullDevice());
    const QStringList arguments = {inputPath,
                                   outputBase,
                                   QStringLiteral("--dpi"),
                                   QStringLiteral("300"),
                                   QStringLiteral("--tessdata-dir"),
                                   location.dataFolder,
                                   QStringLiteral("tsv"),
                                   QStringLiteral("txt")};
    process->setProgram(location.programPath);
    process->setArguments(arguments);
    process->start(QIODevice::ReadOnly);
    // Starting is a fork and an exec, over in moments; a program that cannot be executed is
    // known here rather than after the whole bound.
    if (!process->waitForStarted(int(timings.programBound.count())))
        throw LocalOcrError("Tesseract could not be started (" +
                            location.programPath.toStdString() +
                            "): " + process->errorString().toStdString());

    bool finished = true;
    if (process->state() != QProcess::NotRunning) {
        const signalwait::SignalWait ended(process.get(), &QProcess::finished);
        finished = co_await ended.emittedWithin(timings.programBound) ||
                   process->state() == QProcess::NotRunning;
    }
    if (!finished) {
        process->kill();
        process->waitForFinished(5000);
        throw OcrTimeoutError("Tesseract did not finish within " +
                              std::to_string(timings.programBound.count()) + " ms");
    }
    const QString standardError = QString::fromUtf8(process->readAllStandardError()).trimmed();
    if (process->exitStatus() == QProcess::CrashExit)
        throw LocalOcrError("Tesseract crashed: " + standardError.toStdString());
    if (process->exitCode() != 0)
        throw LocalOcrError("Tesseract exited with " + std::to_string(process->exitCode()) + ": " +
                            standardError.toStdString());

    const QString fullText = readUtf8File(outputBase + QStringLiteral(".txt")).trimmed();
    OcrTsvBoxes boxes = parseOcrTsv(readUtf8File(outputBase + QStringLiteral(".tsv")));
    co_return OcrPageResult{fullText, std::move(boxes.words), std::move(boxes.lines)};
}

} // namespace intake

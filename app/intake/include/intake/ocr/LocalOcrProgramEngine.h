#pragma once

// The fallback OCR engine: the local OCR program run as a child process on one page image,
// its word list (TSV) and plain text read into a page result.

#include "intake/ocr/OcrRecords.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>
#include <stdexcept>

namespace intake {

struct LocalOcrTimings
{
    // One run of the program; past it the child is killed and the page fails with a time-out.
    std::chrono::milliseconds programBound{30'000};
};

// Where the program and its language data are.
struct LocalOcrProgramLocation
{
    QString programPath;
    QString dataFolder;
};

// The packaged layout: "tesseract/tesseract.exe" beside the running executable, its data in
// "tessdata" beside the program.
QString localOcrProgramPath();
QString localOcrDataFolder(const QString &programPath);

// The build's setting when one was given; otherwise the packaged layout when the program is
// there (always on Windows), else the program on PATH with the distribution's data folder.
LocalOcrProgramLocation defaultLocalOcrProgramLocation();

// Any time-out of an OCR step; the page loop treats it as the page's time-out.
class OcrTimeoutError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class LocalOcrError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class LocalOcrProgramEngine
{
public:
    explicit LocalOcrProgramEngine(
        LocalOcrProgramLocation location = defaultLocalOcrProgramLocation(),
        LocalOcrTimings timings = {});

    // Reads one image (the bytes are written to the program as they are; prepare them first).
    // Throws LocalOcrError or OcrTimeoutError; the work folder is gone before it returns.
    QCoro::Task<OcrPageResult> recognise(QByteArray imageBytes);

    const LocalOcrProgramLocation &location() const { return m_location; }

private:
    LocalOcrProgramLocation m_location;
    LocalOcrTimings m_timings;
};

} // namespace intake

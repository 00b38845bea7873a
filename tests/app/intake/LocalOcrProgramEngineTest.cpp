// The engine against small stand-in programs: what it passes, how it reads the outputs, and
// what happens when the program fails or hangs.
#include "intake/ocr/LocalOcrProgramEngine.h"

#include <testsupport/RunTask.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>

using namespace intake;
using namespace std::chrono_literals;

namespace {

// Gives each test a temporary folder of its own for the fake program and the notes it writes. The
// notes are how a test learns what happened inside the run, because the engine's work folder is
// gone by the time the run is over.
struct FakeProgramFixture : ::testing::Test
{
    QTemporaryDir folder;

    // Writes an executable shell script; "$1" is the input image, "$2" the output base.
    QString writeProgram(const QString &body)
    {
        // The file name is fixed, so a second call replaces the first script. A test with several
        // programs has to run each one before it writes the next.
        const QString path = folder.filePath(QStringLiteral("fake-ocr"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("#!/bin/sh\n" + body.toUtf8() + "\n");
        // Closing flushes the script and gives up the write handle; Linux refuses to execute a
        // file that is still open for writing.
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

    QString note(const char *name) const { return folder.filePath(QString::fromUtf8(name)); }

    // Gives an empty string when the note was never written, and trims the newline that echo and
    // dirname add.
    QString readNote(const char *name) const
    {
        QFile file(note(name));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).trimmed();
    }

    // The data folder is just a path here; the fixture does not create it, and the scripts do no
    // more than print it.
    LocalOcrProgramEngine engine(const QString &program, LocalOcrTimings timings = {})
    {
        return LocalOcrProgramEngine({program, folder.filePath(QStringLiteral("data"))}, timings);
    }
};

} // namespace

TEST_F(FakeProgramFixture, passesTheExactArgumentsAndDataFolderAndReadsBothOutputs)
{
    // The script records what it was given: the data folder variable and then each argument on its
    // own line, the thread limit or the word "unset", a copy of the input image, and the work
    // folder. It then writes both outputs next to the base name "$2". The numbered places are
    // filled by number and not by position, so %4 takes the last argument although it stands
    // second in the text.
    const QString program = writeProgram(
        QStringLiteral("printf '%s\\n' \"$TESSDATA_PREFIX\" \"$@\" > '%1'\n"
                       "printf '%s' \"${OMP_THREAD_LIMIT-unset}\" > '%4'\n"
                       "cp \"$1\" '%2'\n"
                       "dirname \"$1\" > '%3'\n"
                       "printf '  CAFE\\nTOTAL 9.50\\n\\n' > \"$2.txt\"\n"
                       "printf 'level\\tp\\tb\\tpar\\tl\\tw\\tleft\\ttop\\tw\\th\\tconf\\ttext\\n"
                       "5\\t1\\t1\\t1\\t1\\t1\\t5\\t6\\t7\\t8\\t90\\tCAFE\\n' > \"$2.tsv\"\n"
                       "echo ignored output")
            .arg(note("args"), note("input"), note("work"), note("threads")));
    // The variable is removed first, so that the limit the script sees can only come from the
    // engine. A null value means it was not set before, in which case it is left unset afterwards.
    const QByteArray savedLimit = qgetenv("OMP_THREAD_LIMIT");
    qunsetenv("OMP_THREAD_LIMIT");
    const OcrPageResult page = testsupport::runTask(engine(program).recognise("image bytes"));
    if (!savedLimit.isNull())
        qputenv("OMP_THREAD_LIMIT", savedLimit);

    // The full text comes from the .txt output with its outer blanks and newlines trimmed. The
    // boxes come from the .tsv output, which is why TOTAL 9.50 has no box here.
    EXPECT_EQ(page.fullText, "CAFE\nTOTAL 9.50");
    EXPECT_EQ(page.words, (QList<OcrTextBox>{{"CAFE", {5, 6, 7, 8}}}));
    EXPECT_EQ(page.lines, (QList<OcrTextBox>{{"CAFE", {5, 6, 7, 8}}}));

    const QString work = readNote("work");
    EXPECT_TRUE(QFileInfo(work).fileName().startsWith("receipt_ocr_")) << work.toStdString();
    EXPECT_FALSE(QFileInfo::exists(work)) << "the work folder must be removed";
    const QString data = folder.filePath(QStringLiteral("data"));
    // The order matters: input image, output base without an extension, options, and last the two
    // output kinds. The data folder appears twice, first from the environment variable and again
    // as an option.
    EXPECT_EQ(readNote("args").split('\n'),
              (QStringList{data, work + "/page.jpg", work + "/page", "--dpi", "300",
                           "--tessdata-dir", data, "tsv", "txt"}));
    EXPECT_EQ(readNote("input"), "image bytes");
    // One worker thread: busy-waiting threads on busy processors run a page past its bound.
    EXPECT_EQ(readNote("threads"), "1");
}

TEST_F(FakeProgramFixture, aNonZeroExitIsAnErrorWithTheProgramsMessage)
{
    const QString program = writeProgram(
        QStringLiteral("dirname \"$1\" > '%1'\necho 'Error opening data file' >&2\nexit 3")
            .arg(note("work")));
    // The text is checked as well as the type: it joins the exit code with what the program wrote
    // to its error stream, less the trailing newline.
    try {
        testsupport::runTask(engine(program).recognise("img"));
        FAIL() << "expected a failure";
    } catch (const LocalOcrError &error) {
        EXPECT_STREQ(error.what(), "Tesseract exited with 3: Error opening data file");
    }
    EXPECT_FALSE(QFileInfo::exists(readNote("work")));
}

TEST_F(FakeProgramFixture, missingOrMalformedOutputsFailTheRun)
{
    // This program exits with 0 but writes neither output, so a successful exit alone is not
    // enough for a result.
    const QString noOutputs =
        writeProgram(QStringLiteral("dirname \"$1\" > '%1'").arg(note("work")));
    EXPECT_THROW(testsupport::runTask(engine(noOutputs).recognise("img")), LocalOcrError);
    EXPECT_FALSE(QFileInfo::exists(readNote("work")));

    // The bytes 0xFF and 0xFE, written in octal, never occur in valid UTF-8. The .txt output is
    // present and valid, so the failure has to come from the .tsv one.
    const QString badUtf8 = writeProgram(
        QStringLiteral("printf 'ok' > \"$2.txt\"\nprintf 'h\\n\\377\\376' > \"$2.tsv\""));
    EXPECT_THROW(testsupport::runTask(engine(badUtf8).recognise("img")), LocalOcrError);

    // A character cut off by the end of the file is malformed as well.
    const QString cutShort = writeProgram(
        QStringLiteral("printf 'ok' > \"$2.txt\"\nprintf 'h\\nCAF\\303' > \"$2.tsv\""));
    EXPECT_THROW(testsupport::runTask(engine(cutShort).recognise("img")), LocalOcrError);
}

TEST_F(FakeProgramFixture, aMissingProgramIsReportedBeforeAnythingIsCreated)
{
    const QString missing = folder.filePath(QStringLiteral("nowhere/tesseract"));
    // A temporary folder of this test's own, so other runs cannot add work folders to it.
    const QByteArray savedTmp = qgetenv("TMPDIR");
    QTemporaryDir tmp;
    // The variable is changed after tmp has been created, so tmp lies in the usual place and later
    // temporary folders would appear inside it.
    qputenv("TMPDIR", tmp.path().toUtf8());
    try {
        testsupport::runTask(engine(missing).recognise("img"));
        FAIL() << "expected a failure";
    } catch (const LocalOcrError &error) {
        EXPECT_EQ(QString::fromStdString(error.what()),
                  "Tesseract OCR is missing from this install (expected at " + missing +
                      ") — this build was packaged incorrectly.");
    }
    // An empty folder shows that the check for the program comes before the work folder is made.
    EXPECT_TRUE(QDir(tmp.path()).isEmpty());
    qputenv("TMPDIR", savedTmp);
}

TEST_F(FakeProgramFixture, aProgramPastTheBoundIsKilledBeforeItsFolderIsRemoved)
{
    // The shell notes its own process id, and exec then replaces it with sleep under the same id.
    // Without exec, sleep would be a child with another id, and the check below would look at the
    // shell only.
    const QString program =
        writeProgram(QStringLiteral("echo $$ > '%1'\ndirname \"$1\" > '%2'\nexec sleep 30")
                         .arg(note("pid"), note("work")));
    LocalOcrTimings timings;
    // 300 ms is far below the 30 s sleep, yet leaves the script time to write its two notes.
    timings.programBound = 300ms;
    EXPECT_THROW(testsupport::runTask(engine(program, timings).recognise("img"), 10s),
                 OcrTimeoutError);
    // A missing note reads as 0, and kill with 0 addresses the test's own process group, so the id
    // must be positive before it is used.
    const pid_t pid = readNote("pid").toInt();
    ASSERT_GT(pid, 0);
    // Signal 0 delivers nothing and merely tests whether the process exists. A killed process that
    // nobody has waited for still exists, so ESRCH shows it was reaped as well.
    EXPECT_EQ(::kill(pid, 0), -1) << "the program still runs";
    EXPECT_EQ(errno, ESRCH);
    EXPECT_FALSE(QFileInfo::exists(readNote("work")));
}

TEST(LocalOcrProgramLocation, defaultsToTheInstalledProgramAndItsData)
{
    // Unlike the tests above, this one needs the real program and its English data to be
    // installed. The last check works on a path alone: the data folder is the "tessdata" folder
    // beside the program.
    const LocalOcrProgramLocation location = defaultLocalOcrProgramLocation();
    EXPECT_TRUE(QFileInfo(location.programPath).isExecutable())
        << location.programPath.toStdString();
    EXPECT_TRUE(QFileInfo::exists(location.dataFolder + "/eng.traineddata"))
        << location.dataFolder.toStdString();
    EXPECT_EQ(localOcrDataFolder(QStringLiteral("/opt/app/tesseract/tesseract.exe")),
              QDir::toNativeSeparators("/opt/app/tesseract/tessdata"));
}

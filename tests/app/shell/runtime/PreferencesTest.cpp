/*
 * Drives the three stored preferences (two true/false choices and the OCR speed) against real
 * files in a temporary Documents folder. The fixture redirects HOME before a test body runs, so
 * the library's free read and write functions and the fixture's own raw file helpers meet in the
 * same folder. Tests plant bytes and check what is parsed, or write through the library and check
 * the bytes on disk. The setting objects sit on top of these functions: each starts from a
 * default, begins a load when constructed, and signals a change of state.
 */
#include <shell/DiagnosticsReportingSetting.h>
#include <shell/OcrRunSpeedSetting.h>
#include <shell/PreferenceFiles.h>
#include <shell/ReceiptAssistantSetting.h>

#include <testsupport/RunTask.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using shell::OcrRunSpeed;
using testsupport::runTask;
using testsupport::waitUntil;

namespace {

// Every test gets a home, and so a documents folder, of its own.
class PreferencesTest : public ::testing::Test
{
protected:
    // HOME has to be changed before any preference path is asked for. XDG_CONFIG_HOME is removed
    // because Qt's standard paths prefer it to HOME for the config folder, which could lead back
    // to the real user's folders.
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        m_oldHome = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(m_home.path()));
        qunsetenv("XDG_CONFIG_HOME");
        ASSERT_TRUE(QDir().mkpath(documents()));
    }
    void TearDown() override { qputenv("HOME", m_oldHome); }

    QString documents() const { return m_home.path() + QStringLiteral("/Documents"); }
    // Bypasses the library so that a test controls the exact bytes. Truncating lets table-driven
    // tests reuse one file name without remains of a longer earlier content. A failing ASSERT
    // leaves only this helper, and the calling test goes on.
    void write(const char *name, const QByteArray &bytes)
    {
        QFile f(documents() + QLatin1Char('/') + QLatin1String(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    QByteArray read(const char *name)
    {
        QFile f(documents() + QLatin1Char('/') + QLatin1String(name));
        // The marker keeps an absent file apart from an empty one, which would read as an empty
        // array.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    // Removes the folder and its files when the fixture object is destroyed, which happens after
    // TearDown.
    QTemporaryDir m_home;
    QByteArray m_oldHome;
};

constexpr const char *kReporting = "diagnostics_reporting_preference.txt";
constexpr const char *kAssistant = "receipt_assistant_preference.txt";
constexpr const char *kSpeed = "ocr_run_speed.txt";

TEST_F(PreferencesTest, MissingFilesGiveNoValueAndTheSettingsKeepTheirDefaults)
{
    EXPECT_EQ(runTask(shell::readDiagnosticsReportingPreference()), std::nullopt);
    EXPECT_EQ(runTask(shell::readReceiptAssistantPreference()), std::nullopt);
    EXPECT_EQ(runTask(shell::readOcrRunSpeedPreference()), std::nullopt);

    shell::DiagnosticsReportingSetting reporting;
    shell::ReceiptAssistantSetting assistant;
    shell::OcrRunSpeedSetting speed;
    // The loads are awaited so that the checks below see the state after a finished load that
    // found nothing, not just the initial one.
    runTask(reporting.load());
    runTask(assistant.load());
    runTask(speed.load());
    EXPECT_FALSE(reporting.state());
    EXPECT_TRUE(assistant.state());
    EXPECT_EQ(speed.state(), OcrRunSpeed::slow);
    EXPECT_EQ(runTask(shell::diagnosticsReportingPreferenceFile()),
              documents() + QStringLiteral("/diagnostics_reporting_preference.txt"));
}

TEST_F(PreferencesTest, TrueFalseFilesFollowTheReadingRules)
{
    // Surrounding whitespace is dropped, then only the exact lower-case word counts as true: "
    // true\n" is true, "True" and "1" are false. Blank content gives no value instead of false,
    // and so does the byte 0xff, which cannot occur in UTF-8.
    const struct
    {
        QByteArray content;
        std::optional<bool> expected;
    } cases[] = {
        {"true", true},
        {" true\n", true},
        {"\ttrue\r\n", true},
        {"false", false},
        {"True", false},
        {"yes", false},
        {"1", false},
        {"", std::nullopt},
        {"  \n\t ", std::nullopt},
        {"tr\xff"
         "ue",
         std::nullopt},
    };
    for (const auto &c : cases) {
        write(kReporting, c.content);
        write(kAssistant, c.content);
        EXPECT_EQ(runTask(shell::readDiagnosticsReportingPreference()), c.expected)
            << c.content.constData();
        EXPECT_EQ(runTask(shell::readReceiptAssistantPreference()), c.expected)
            << c.content.constData();
    }
}

TEST_F(PreferencesTest, SpeedFileFollowsTheReadingRules)
{
    // Differs from the true/false files in one point: empty content reads as slow, not as no
    // value. Unknown words and wrong case also fall back to slow. Only undecodable text gives no
    // value, here 0xc3, a lead byte without its continuation byte.
    const struct
    {
        QByteArray content;
        std::optional<OcrRunSpeed> expected;
    } cases[] = {
        {"slow", OcrRunSpeed::slow},    {"medium", OcrRunSpeed::medium},
        {" fast\n", OcrRunSpeed::fast}, {"Fast", OcrRunSpeed::slow},
        {"", OcrRunSpeed::slow},        {"turbo", OcrRunSpeed::slow},
        {"\xc3", std::nullopt},
    };
    for (const auto &c : cases) {
        write(kSpeed, c.content);
        EXPECT_EQ(runTask(shell::readOcrRunSpeedPreference()), c.expected) << c.content.constData();
    }
}

TEST_F(PreferencesTest, WritesStoreExactlyTheChoiceAndTheLastOfManyWins)
{
    runTask(shell::writeDiagnosticsReportingPreference(true));
    EXPECT_EQ(read(kReporting), QByteArray("true"));
    runTask(shell::writeOcrRunSpeedPreference(OcrRunSpeed::medium));
    EXPECT_EQ(read(kSpeed), QByteArray("medium"));

    // Started back to back, without waiting in between.
    std::vector<QCoro::Task<void>> writes;
    // The loop ends with i = 24, which is even, so the last write stores "true" and the one before
    // it (i = 23) stores "false". Writes landing out of order could therefore leave "false" in the
    // file.
    for (int i = 0; i < 25; ++i)
        writes.push_back(shell::writeReceiptAssistantPreference(i % 2 == 0));
    for (auto &w : writes)
        runTask(std::move(w));
    EXPECT_EQ(read(kAssistant), QByteArray("true"));
}

TEST_F(PreferencesTest, SettingsTakeTheStoredValueOnceLoadedAndNotify)
{
    write(kReporting, "true");
    write(kAssistant, "false");
    write(kSpeed, "fast");
    shell::DiagnosticsReportingSetting reporting;
    shell::ReceiptAssistantSetting assistant;
    shell::OcrRunSpeedSetting speed;
    QSignalSpy reportingSpy(&reporting, &shell::DiagnosticsReportingSetting::stateChanged);
    // The load is not awaited by the constructor: the stored value arrives on a later turn of
    // the event loop, or at once when the file thread read the file before it was awaited.
    const bool readAlready = reporting.state();
    ASSERT_TRUE(waitUntil([&] {
        return reporting.state() && !assistant.state() && speed.state() == OcrRunSpeed::fast;
    }));
    // If the value arrived during construction, the signal fired before the spy was connected and
    // the count stays 0. Otherwise exactly one change, false to true, is seen.
    EXPECT_EQ(reportingSpy.count(), readAlready ? 0 : 1);

    // A blank file leaves the state as it is.
    write(kReporting, "   ");
    runTask(reporting.load());
    EXPECT_TRUE(reporting.state());
    EXPECT_EQ(reportingSpy.count(), readAlready ? 0 : 1);
}

TEST_F(PreferencesTest, ChoiceShowsAtOnceIsWrittenAndBeatsAnOlderLoad)
{
    write(kReporting, "false");
    shell::DiagnosticsReportingSetting reporting; // its load is still on the way
    // The task is kept instead of awaited, so the next check proves that the state changes within
    // the call itself, before the file write is known to be done.
    auto pending = reporting.setEnabled(true);
    EXPECT_TRUE(reporting.state());
    runTask(std::move(pending));
    EXPECT_EQ(read(kReporting), QByteArray("true"));
    // Let the constructor's load finish: the older file content must not undo the choice.
    runTask(reporting.load());
    EXPECT_TRUE(reporting.state());
}

} // namespace

TEST_F(PreferencesTest, AWriteMakesTheDocumentsFolderWhenItIsMissing)
{
    // Undoes the folder made by SetUp, so the file can only appear if the write creates its parent
    // folder first.
    ASSERT_TRUE(QDir(documents()).removeRecursively());
    runTask(shell::writeOcrRunSpeedPreference(OcrRunSpeed::fast));
    EXPECT_EQ(read(kSpeed), QByteArray("fast"));
}


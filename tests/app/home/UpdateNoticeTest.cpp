// The update notice against a loopback update server: what the manifest offers, the dialogs by
// kind of copy, the checked installer hand-off, and failing or stalled downloads.

#include "HomeFixture.h"

#include <fakes/LoopbackHttpServer.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QLabel>
#include <QTemporaryDir>

using namespace home;
using namespace hometest;

namespace {

const QString kOwn = QStringLiteral("1111111111111111111111111111111111111111");
const QString kOther = QStringLiteral("2222222222222222222222222222222222222222");

struct RecordingLauncher : InstallerLauncher
{
    QString program;
    QStringList arguments;
    // Sampled inside startDetached, because what counts is that the installer was on disk at the
    // moment of the hand-off, not when the test looks later.
    bool fileExisted = false;
    bool startDetached(const QString &p, const QStringList &a) override
    {
        program = p;
        arguments = a;
        fileExisted = QFile::exists(p);
        return true;
    }
};

class Update : public ::testing::Test
{
protected:
    fakes::LoopbackHttpServer server;
    QJsonObject manifest;
    // SetUp puts the digest of exactly these bytes in the manifest, so changing them afterwards
    // makes the check fail unless installerSha256 is set again.
    QByteArray installer = QByteArray(300000, 'x');
    int installerStatus = 200;
    bool sizeUnknown = false;
    // Stands for the folder the app runs from. Left empty it makes a portable copy; installed()
    // adds the file that makes it an installed one.
    QTemporaryDir exeFolder;
    std::shared_ptr<RecordingLauncher> launcher = std::make_shared<RecordingLauncher>();
    QList<QUrl> opened;
    // Empty means that no exit was asked for, which is a different outcome from an exit with code
    // 0.
    std::optional<int> exitCode;
    UpdateConfig config;
    QWidget screen;

    void SetUp() override
    {
        manifest = {{"buildCommit", kOther},
                    {"versionLabel", "1.0.1"},
                    {"installerUrl", server.url(QStringLiteral("/setup.exe")).toString()},
                    {"portableUrl", QStringLiteral("https://example.com/portable")},
                    {"installerSha256",
                     QString::fromLatin1(
                         QCryptographicHash::hash(installer, QCryptographicHash::Sha256).toHex())}};
        // The handler reads the members when a request arrives, so a test can change manifest,
        // installerStatus or sizeUnknown between two requests without setting a new handler.
        server.setHandler([this](const fakes::FakeRequest &r) {
            if (r.path() == QLatin1String("/version.json"))
                return fakes::FakeResponse::json(200, QJsonDocument(manifest).toJson());
            fakes::FakeResponse response;
            response.status = installerStatus;
            response.contentType = "application/octet-stream";
            response.body = installerStatus == 200 ? installer : QByteArray("nope");
            response.omitContentLength = sizeUnknown;
            return response;
        });
        config.serverRoot = server.url(QStringLiteral("/"));
        config.ownCommit = kOwn;
        config.executableFolder = exeFolder.path();
        config.allowLoopbackHttp = true;
        config.timings.manifestBound = std::chrono::seconds(20);
        // Short, so that a download whose body pauses for 3000 ms is given up after about 300 ms
        // without data. The manifest bound above is wide, so that a slow machine does not trip it.
        config.timings.stallBound = std::chrono::milliseconds(300);
        screen.show();
    }

    std::shared_ptr<UpdateService> service()
    {
        return std::make_shared<UpdateService>(
            config, launcher,
            [this](QUrl url) -> QCoro::Task<bool> {
                opened.append(url);
                co_return true;
            },
            [this](int code) { exitCode = code; });
    }

    void installed()
    {
        // Opening for writing is enough to create the file, and the temporary QFile closes it at
        // the end of the statement. Its presence matters, not its content.
        QFile(QDir(exeFolder.path()).filePath("unins000.exe")).open(QIODevice::WriteOnly);
    }

    // Runs the notice, answering its dialogs in turn.
    void runNotice(const QStringList &answers)
    {
        bool done = false;
        auto body = [&]() -> QCoro::Task<void> {
            co_await checkForUpdateAndPrompt(&screen, service());
            done = true;
        };
        auto task = body(); // the closure outlives the coroutine
        // Each answer waits for a visible dialog with that button, so the list must follow the
        // order in which the dialogs come up. With an empty list the notice has to end without any
        // button being pressed.
        for (const QString &answer : answers)
            ASSERT_TRUE(pressInDialog(answer)) << qPrintable(answer);
        ASSERT_TRUE(testsupport::waitUntil([&] { return done; }));
    }

    // Collects the labels of each dialog that was answered, over all runs of a test. Clear it
    // between runs when only the later texts should count.
    QStringList dialogTexts;
    bool pressInDialog(const QString &button)
    {
        return testsupport::waitUntil([&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *d = qobject_cast<shell::AppDialog *>(w); d && d->isVisible())
                    for (auto *b : d->findChildren<QPushButton *>())
                        if (b->text() == button) {
                            // The labels are read before the click, since the click may close the
                            // dialog. Returning right after it keeps the loops off widgets that
                            // the click may have removed.
                            for (auto *l : d->findChildren<QLabel *>())
                                dialogTexts.append(l->text());
                            b->click();
                            return true;
                        }
            return false;
        });
    }
};

} // namespace

TEST(UpdateText, FormatMegabytes)
{
    // Below 10 MB there is one decimal, from 10 MB on none. 10433331 bytes are a hair under 9.95
    // MB and so round down to 9.9, and 15000000 bytes are about 14.3 MB, shown as 14.
    const std::pair<qint64, const char *> cases[] = {
        {0, "0.0 MB"},       {5242880, "5.0 MB"}, {10433331, "9.9 MB"},
        {10485760, "10 MB"}, {15000000, "14 MB"}, {15728640, "15 MB"},
    };
    for (const auto &[bytes, text] : cases)
        EXPECT_EQ(formatMegabytes(bytes), QString::fromUtf8(text)) << bytes;
    EXPECT_EQ(shortCommit(QStringLiteral("abcdefg")), QStringLiteral("abcdefg"));
    EXPECT_EQ(shortCommit(QStringLiteral("abcdefgh")), QStringLiteral("abcdefg"));
}

TEST(UpdateText, WhatTheManifestOffers)
{
    // There is no installerSha256 here and the update is still offered: a missing digest matters
    // only when the installer is about to run.
    const QJsonObject full = {{"buildCommit", kOther},
                              {"versionLabel", "x"},
                              {"installerUrl", "https://a/setup.exe"},
                              {"portableUrl", "https://a/p"}};
    EXPECT_TRUE(availableUpdateFrom(full, kOwn));
    QJsonObject own = full;
    // The commit alone says whether this is the running build. A different label on the same
    // commit is no update.
    own["buildCommit"] = kOwn;
    own["versionLabel"] = "another label";
    EXPECT_FALSE(availableUpdateFrom(own, kOwn));
    // An older build is offered too: the manifest names the build to run.
    QJsonObject older = full;
    older["buildCommit"] = QStringLiteral("0000000000000000000000000000000000000000");
    EXPECT_TRUE(availableUpdateFrom(older, kOwn));
    QJsonObject noLabel = full;
    noLabel.remove("versionLabel");
    EXPECT_FALSE(availableUpdateFrom(noLabel, kOwn));
    QJsonObject wrongType = full;
    // A value of the wrong type counts like a missing one; the number is not turned into text.
    wrongType["installerUrl"] = 42;
    EXPECT_FALSE(availableUpdateFrom(wrongType, kOwn));
}

TEST_F(Update, TheManifestOverTheNetwork)
{
    EXPECT_TRUE(testsupport::runTask(service()->fetchAvailableUpdate()));
    manifest["buildCommit"] = kOwn;
    EXPECT_FALSE(testsupport::runTask(service()->fetchAvailableUpdate()));

    // A failed or late manifest comes back as an empty result, not as an exception, so an
    // unreachable server does not disturb the user.
    server.faults().forceStatus = 404;
    EXPECT_FALSE(testsupport::runTask(service()->fetchVersionManifest()));
    server.clearFaults();
    config.timings.manifestBound = std::chrono::milliseconds(300);
    server.faults().latencyMs = 1500; // past the (shrunk) bound
    EXPECT_FALSE(testsupport::runTask(service()->fetchVersionManifest()));
    server.clearFaults();
    // With the faults cleared and the wide bound back, the server would answer in time, so the
    // refusal below can only come from the address check.
    config.timings.manifestBound = std::chrono::seconds(20);

    // Plain http is refused outside loopback tests.
    config.allowLoopbackHttp = false;
    EXPECT_FALSE(testsupport::runTask(service()->fetchVersionManifest()));
}

TEST_F(Update, APortableCopyOpensTheDownloadPage)
{
    runNotice({QStringLiteral("Download")});
    EXPECT_TRUE(dialogTexts.join(' ').contains(QStringLiteral(
        "A newer build (2222222) is available — you have 1111111. This is the portable build")));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0], QUrl(QStringLiteral("https://example.com/portable")));
    EXPECT_FALSE(exitCode);
}

TEST_F(Update, ADownloadPageThatIsNotHttpsOffersNothing)
{
    for (const char *page : {"file:///usr/bin/xterm", "http://example.com/portable", "mailto:x@y"}) {
        manifest["portableUrl"] = QString::fromUtf8(page);
        // No answers are given, so a dialog waiting for a button would keep the run from finishing
        // and fail it here.
        runNotice({});
        EXPECT_TRUE(dialogTexts.isEmpty()) << page;
        EXPECT_TRUE(opened.isEmpty()) << page;
    }
}

TEST_F(Update, LaterDoesNothing)
{
    installed();
    runNotice({QStringLiteral("Later")});
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(launcher->program.isEmpty());
}

TEST_F(Update, AnInstalledCopyRunsTheCheckedInstallerSilentlyAndExits)
{
    installed();
    runNotice({QStringLiteral("Update Now")});
    EXPECT_TRUE(launcher->fileExisted);
    EXPECT_TRUE(launcher->program.endsWith(QStringLiteral("/Brindlecourt-Setup.exe")));
    EXPECT_TRUE(QFileInfo(launcher->program).dir().dirName().startsWith("app_update_"));
    EXPECT_EQ(launcher->arguments, (QStringList{"/VERYSILENT", "/SUPPRESSMSGBOXES", "/NORESTART"}));
    EXPECT_EQ(exitCode, 0);
    const auto request = server.requests().last();
    // The last request is the installer's. "identity" asks for the bytes without compression, so
    // the announced length is the size of the file itself.
    EXPECT_EQ(request.header("Accept-Encoding"), QByteArray("identity"));
    // Only the update's own folder, never whatever "." is when the hand-off did not happen.
    const QDir handedOver = QFileInfo(launcher->program).dir();
    if (!launcher->program.isEmpty() &&
        handedOver.dirName().startsWith(QLatin1String("app_update_")))
        QDir(handedOver).removeRecursively();
}

TEST_F(Update, UncheckedInstallersNeverRun)
{
    installed();
    // Not over https.
    config.allowLoopbackHttp = false;
    manifest["installerUrl"] = QStringLiteral("http://example.com/setup.exe");
    config.serverRoot = server.url("/");
    {
        auto s = service();
        EXPECT_FALSE(s->isTrustedDownload(QUrl(QStringLiteral("http://example.com/setup.exe"))));
        EXPECT_TRUE(s->isTrustedDownload(QUrl(QStringLiteral("https://example.com/setup.exe"))));
    }
    config.allowLoopbackHttp = true;
    // The loopback exception does not stretch to other hosts: plain http to example.com is refused
    // even with the flag on, and the download page opens instead.
    manifest["installerUrl"] = QStringLiteral("http://example.com/setup.exe");
    runNotice({QStringLiteral("Update Now")});
    EXPECT_EQ(opened.size(), 1);
    EXPECT_TRUE(launcher->program.isEmpty());

    // A digest that does not match: the file goes, the page opens.
    opened.clear();
    manifest["installerUrl"] = server.url(QStringLiteral("/setup.exe")).toString();
    manifest["installerSha256"] = QString(64, QLatin1Char('0'));
    // A mismatch shows only once the file has been downloaded, so this run has a second dialog to
    // answer. The refused address above and the missing digest below lead to the page without one.
    runNotice({QStringLiteral("Update Now"), QStringLiteral("OK")});
    EXPECT_TRUE(launcher->program.isEmpty());
    EXPECT_EQ(opened.size(), 1);
    EXPECT_FALSE(exitCode);

    // No digest at all.
    opened.clear();
    manifest.remove("installerSha256");
    runNotice({QStringLiteral("Update Now")});
    EXPECT_TRUE(launcher->program.isEmpty());
    EXPECT_EQ(opened.size(), 1);
}

TEST_F(Update, FailedAndStalledDownloadsCloseTheProgressAndSayWhy)
{
    installed();
    installerStatus = 404;
    runNotice({QStringLiteral("Update Now"), QStringLiteral("OK")});
    EXPECT_TRUE(dialogTexts.contains(QStringLiteral("Could not download the update (HTTP 404).")));
    EXPECT_TRUE(launcher->program.isEmpty());

    installerStatus = 200;
    dialogTexts.clear();
    // Limits the fault to the installer. Without the prefix the manifest would stall as well and
    // no update would be offered.
    server.faults().pathPrefix = QStringLiteral("/setup.exe");
    server.faults().bodyStallMs = 3000;
    runNotice({QStringLiteral("Update Now"), QStringLiteral("OK")});
    EXPECT_TRUE(dialogTexts.join(' ').contains(QStringLiteral("no data arrived")));
    EXPECT_TRUE(launcher->program.isEmpty());
    // Both failures must also take the progress dialog away, as the user has no means of
    // dismissing it.
    for (QWidget *w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->objectName() == QLatin1String("updateProgressDialog") && w->isVisible());
}

TEST_F(Update, APartialFileIsRemoved)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f.exe"));
    installerStatus = 500;
    // downloadToFile reports failure by throwing, and must leave nothing at the path that could be
    // mistaken for a finished installer.
    EXPECT_ANY_THROW(
        testsupport::runTask(service()->downloadToFile(server.url("/setup.exe"), path, nullptr)));
    EXPECT_FALSE(QFile::exists(path));

    installerStatus = 200;
    std::vector<std::pair<qint64, std::optional<qint64>>> steps;
    const QByteArray digest = testsupport::runTask(service()->downloadToFile(
        server.url("/setup.exe"), path,
        [&](qint64 r, std::optional<qint64> t) { steps.emplace_back(r, t); }));
    EXPECT_EQ(digest, QCryptographicHash::hash(installer, QCryptographicHash::Sha256).toHex());
    ASSERT_GE(steps.size(), 2u);
    // The first report comes with 0 bytes and the total already known, so the bar can be shown
    // before any data arrives.
    EXPECT_EQ(steps.front(), std::make_pair(qint64(0), std::optional<qint64>(installer.size())));
    EXPECT_EQ(steps.back().first, installer.size());

    // Without a length every step says so, and the file is still whole.
    sizeUnknown = true;
    steps.clear();
    const QByteArray again = testsupport::runTask(service()->downloadToFile(
        server.url("/setup.exe"), path,
        [&](qint64 r, std::optional<qint64> t) { steps.emplace_back(r, t); }));
    EXPECT_EQ(again, digest);
    ASSERT_FALSE(steps.empty());
    for (const auto &step : steps)
        EXPECT_FALSE(step.second);
    EXPECT_EQ(steps.back().first, installer.size());
}

TEST(UpdateProgress, SpinnerWithoutASizeAndABarWithOne)
{
    auto *dialog = buildUpdateProgressDialog(nullptr);
    setUpdateProgress(dialog, 3 * 1048576, std::nullopt);
    EXPECT_EQ(dialog->findChild<QLabel *>("downloadAmount")->text(),
              QStringLiteral("3.0 MB downloaded"));
    EXPECT_EQ(dialog->findChild<QLabel *>("downloadStatus")->text(),
              QStringLiteral("Downloading…"));
    // 5 of 20 MB gives 25%. The amounts follow formatMegabytes: one decimal for 5.0, none for 20.
    setUpdateProgress(dialog, 5 * 1048576, 20 * 1048576);
    EXPECT_EQ(dialog->findChild<QLabel *>("downloadStatus")->text(), QStringLiteral("25%"));
    EXPECT_EQ(dialog->findChild<QLabel *>("downloadAmount")->text(),
              QStringLiteral("5.0 MB of 20 MB"));
    EXPECT_FALSE(dialog->isDismissible());
    // Built without a parent, so no other widget deletes it.
    delete dialog;
}

// The page loop against a loopback function server that answers, fails or hangs, with the real
// local OCR program as the fallback and the time-out dialog answered by clicking it.
#include "intake/ocr/OcrPageLoop.h"
#include "intake/ocr/LocalOcrCacheStore.h"
#include "intake/ocr/OcrCacheService.h"

#include "FakeFunctionServer.h"
#include "ReceiptImages.h"

#include <fakes/FakeGateways.h>
#include <shell/widgets/Dialogs.h>
#include <testsupport/RunTask.h>

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

using namespace intake;
using namespace std::chrono_literals;
using testsupport::runTask;
using testsupport::waitUntil;

namespace {

// The entries under "blocks" serve as the page's words. In a raw string the \n stays as two
// characters, which JSON then reads as a line break.
const QByteArray kCafeAnswer = R"({"result": {"fullText": "HARBOURSIDE CAFE\nTOTAL 9.50",
    "blocks": [{"text": "HARBOURSIDE", "left": 10, "top": 10, "width": 200, "height": 30},
               {"text": "9.50", "left": 300, "top": 100, "width": 60, "height": 30}],
    "lines": [{"text": "HARBOURSIDE CAFE", "left": 10, "top": 10, "width": 400, "height": 30},
              {"text": "TOTAL 9.50", "left": 10, "top": 100, "width": 350, "height": 30}]}})";

// The pages share one drawn image whose total is 23.45, while the canned cloud answer says 9.50.
// The price found therefore tells which engine read a page.
ReceiptPageImages receiptPages(int count)
{
    const QByteArray jpeg = drawReceiptJpeg({"HARBOURSIDE CAFE", "Flat white 4.50", "TOTAL 23.45"});
    ReceiptPageImages pages;
    for (int i = 0; i < count; ++i)
        pages.append({jpeg, 1200, 410, jpeg});
    return pages;
}

// Clicks the named button of each time-out dialog that opens over the screen, in turn.
class DialogClicker
{
public:
    DialogClicker(QWidget *screen, QStringList clicks)
        : m_screen(screen), m_clicks(std::move(clicks))
    {
        // The timer is a member, so the connection to this object ends with it.
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start(20);
    }
    QStringList titles;

private:
    void poll()
    {
        for (shell::AppDialog *dialog : m_screen->findChildren<shell::AppDialog *>()) {
            // A dialog may still be visible at the next tick, 20 ms later. Without the list of
            // seen ones it would use up the click meant for the next dialog.
            if (!dialog->isVisible() || m_seen.contains(dialog) || m_clicks.isEmpty())
                continue;
            // Noted before the click, because the click may close the dialog.
            m_seen.append(dialog);
            titles.append(dialog->windowTitle());
            const QString label = m_clicks.takeFirst();
            for (QPushButton *button : dialog->findChildren<QPushButton *>())
                if (button->text() == label)
                    button->click();
        }
    }
    QWidget *m_screen;
    QStringList m_clicks;
    // A QPointer turns null when its dialog is deleted, so a later dialog at the same address is
    // not taken for one already answered.
    QList<QPointer<shell::AppDialog>> m_seen;
    QTimer m_timer;
};

// Joins the loopback server, generous time bounds, a log kept as a list of lines, and a visible
// screen for the dialogs. Tests then shorten the one bound they are about.
class OcrPageLoopTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setup.cloudCall = loopbackFunctionCall(server.baseUrl());
        setup.localTimings.programBound = 240s; // the real program on a loaded machine
        // Longer than the local program's own 240 s, so that bound is reached before the page
        // budget.
        setup.timings.pageBound = 250s;
        setup.timings.cloudRequestBound = 60s;
        // Work abandoned by a test may still log after it: the sink outlives the fixture.
        setup.log = [sink = log](const QString &line) { sink->append(line); };
        screen.resize(600, 400);
        screen.show();
    }
    // A cloud call that hangs outlasts a short page budget.
    void shortPageBudget()
    {
        // With the page budget far below the cloud bound, the whole page times out before the
        // cloud call can give up. That leads to the prompt and not to the local program.
        setup.timings.pageBound = 150ms;
        setup.timings.cloudRequestBound = 60s;
    }
    OcrDocumentRun run(int pages)
    {
        OcrDocumentRun r;
        r.screen = &screen;
        // The run shares the fixture's form, so a test can fill fields beforehand and read them
        // afterwards.
        r.form = form;
        r.shouldContinue = [] { return true; };
        r.knownMerchants = {"Harbourside Cafe"};
        r.pages = receiptPages(pages);
        return r;
    }
    // Counts whole lines that match exactly; tests that know only part of a line use filter
    // instead.
    int logged(const QString &line) const { return int(log->count(line)); }

    FakeFunctionServer server;
    OcrEngineSetup setup;
    std::shared_ptr<QStringList> log = std::make_shared<QStringList>();
    QWidget screen;
    std::shared_ptr<PlainOcrFormFields> form = std::make_shared<PlainOcrFormFields>();
};

TEST_F(OcrPageLoopTest, aFailingOrHangingCloudCallFallsBackToTheLocalProgram)
{
    server.enqueue({500, "{}"});
    // The 300 ms bound set below ends this call with nearly all of the page budget left, so page
    // two goes to the local program instead of asking the user.
    server.enqueue({200, {}, true}); // hangs past the cloud bound, well inside the page budget
    setup.timings.cloudRequestBound = 300ms;
    const DocumentOcrResult result = runTask(ocrDocumentPages(setup, run(2)), 260s);

    ASSERT_EQ(result.pageResults.size(), 2);
    for (const auto &page : result.pageResults) {
        ASSERT_TRUE(page);
        EXPECT_TRUE(page->fullText.contains("TOTAL")) << page->fullText.toStdString();
    }
    EXPECT_TRUE(result.usedFallback);
    EXPECT_EQ(form->fields.merchant, "Harbourside Cafe");
    // This total is in the drawn image and not in the cloud answer, so the local program must have
    // read it.
    EXPECT_EQ(form->fields.total, "23.45");
    const QStringList fallbacks = log->filter("— falling back silently");
    ASSERT_EQ(fallbacks.size(), 2);
    EXPECT_TRUE(fallbacks[1].startsWith(
        "OCR: primary engine failed (TimeoutException after 0:00:00.300000"))
        << fallbacks[1].toStdString();
    EXPECT_EQ(log->filter("OCR: page 1/2 raw lines: [").size(), 1);
}

TEST_F(OcrPageLoopTest, theCloudAnswerIsUsedAndPagesFillTheFormAsTheyArrive)
{
    // Sets the answer for every request, whereas enqueue supplies one answer each, in order.
    server.respond(200, kCafeAnswer);
    form->fields.total = "1.00"; // typed before OCR came back
    QList<int> pagesSeen;
    OcrDocumentRun r = run(1);
    r.onPage = [&](int j) { pagesSeen.append(j); };
    const DocumentOcrResult result = runTask(ocrDocumentPages(setup, r));
    EXPECT_FALSE(result.usedFallback);
    // Page numbers start at 1.
    EXPECT_EQ(pagesSeen, QList<int>{1});
    EXPECT_EQ(form->fields.merchant, "Harbourside Cafe");
    EXPECT_EQ(form->fields.total, "1.00");
    // The price found is still listed as a candidate, although the typed total kept its place in
    // the form.
    EXPECT_EQ(result.priceCandidates, QList<double>{9.5});
    EXPECT_EQ(logged("OCR: page 1/1 raw lines: [HARBOURSIDE CAFE, TOTAL 9.50]"), 1);
}

TEST_F(OcrPageLoopTest, threeRetriesRunFourAttemptsThenContinueLeavesThePageUnread)
{
    shortPageBudget();
    server.setHangAll(true);
    // The first attempt and three retries make four requests and four time-out lines. The fourth
    // dialog is answered with the manual choice, which ends the page without a result.
    DialogClicker clicker(&screen, {"Retry", "Retry", "Retry", "Continue manually"});
    const OcrPageOutcome outcome =
        runTask(ocrPageWithTimeout(setup, &screen, receiptPages(1)[0].ocrImageBytes, false, 1, 1));
    EXPECT_FALSE(outcome.result);
    EXPECT_EQ(server.requests().size(), 4);
    EXPECT_EQ(logged("OCR: page 1/1 timed out after 0:00:00.150000"), 4);
    EXPECT_EQ(logged("OCR: page 1/1 — user chose retry"), 3);
    EXPECT_EQ(logged("OCR: page 1/1 — user chose continue manually"), 1);
    // A receipt of one page gets a title without page numbers; the next test shows the form with
    // them.
    EXPECT_EQ(clicker.titles, QStringList(4, "Couldn't read this receipt"));
}

TEST_F(OcrPageLoopTest, aTimeOutOnPageTwoOfThreeNamesThePageAndRetryCanSucceed)
{
    shortPageBudget();
    // Four answers for three pages: page one, page two hanging, page two again after the retry,
    // then page three.
    server.enqueue({200, kCafeAnswer});
    server.enqueue({200, {}, true});
    server.enqueue({200, kCafeAnswer});
    server.enqueue({200, kCafeAnswer});
    DialogClicker clicker(&screen, {"Retry"});
    const DocumentOcrResult result = runTask(ocrDocumentPages(setup, run(3)));
    EXPECT_EQ(clicker.titles, QStringList{"Couldn't read page 2 of 3"});
    ASSERT_EQ(result.pageResults.size(), 3);
    EXPECT_TRUE(result.pageResults[1]);
    EXPECT_EQ(server.requests().size(), 4);
    EXPECT_EQ(logged("OCR: page 2/3 timed out after 0:00:00.150000"), 1);
}

TEST_F(OcrPageLoopTest, anUnattendedRunSkipsATimedOutPageWithoutAsking)
{
    shortPageBudget();
    server.enqueue({200, {}, true});
    server.enqueue({200, kCafeAnswer});
    OcrDocumentRun r = run(2);
    // With no screen and the unattended flag set, the time-out has to be settled without a dialog.
    r.screen = nullptr;
    r.unattended = true;
    int pauses = 0;
    r.pause = [&pauses]() -> QCoro::Task<void> {
        ++pauses;
        co_return;
    };
    const DocumentOcrResult result = runTask(ocrDocumentPages(setup, r));
    ASSERT_EQ(result.pageResults.size(), 2);
    // The skipped page keeps its place, with no result and an empty candidate list, so indexes
    // still match the pages.
    EXPECT_FALSE(result.pageResults[0]);
    EXPECT_TRUE(result.pageResults[1]);
    EXPECT_EQ(result.candidatesPerPage.size(), 2);
    EXPECT_TRUE(result.candidatesPerPage[0].isEmpty());
    // Two pages make one pause.
    EXPECT_EQ(pauses, 1);
    EXPECT_EQ(logged("OCR: page 1/2 — auto-continuing manually (unattended run)"), 1);
    // A single unread page is enough to keep a result out of the cache. Stored, it would come back
    // as a blank page that had been read.
    EXPECT_FALSE(isCacheableOcrResult(result, 2));
}

TEST_F(OcrPageLoopTest, aScreenGoneBeforeTheTimeOutGetsNoPrompt)
{
    shortPageBudget();
    server.setHangAll(true);
    auto *page = new QWidget(&screen);
    // The screen is gone after about 20 ms, well before the 150 ms budget ends, so the loop must
    // notice that the widget it was given no longer exists.
    QTimer::singleShot(20ms, page, [page] { page->deleteLater(); });
    const OcrPageOutcome outcome =
        runTask(ocrPageWithTimeout(setup, page, receiptPages(1)[0].ocrImageBytes, false, 1, 1));
    EXPECT_FALSE(outcome.result);
    EXPECT_EQ(logged("OCR: page 1/1 timed out after 0:00:00.150000"), 1);
    EXPECT_TRUE(log->filter("user chose").isEmpty());
    // Searched from the parent, since the page itself has been deleted.
    EXPECT_TRUE(screen.findChildren<shell::AppDialog *>().isEmpty());
}

TEST_F(OcrPageLoopTest, thePromptIgnoresEscapeAndAnyOtherEndIsContinue)
{
    // Empty while the prompt is open, which sets "not answered yet" apart from an answer of false.
    std::optional<bool> answer;
    // A coroutine lambda reads its captures through the lambda object, so that object is given a
    // name and outlives the task.
    auto ask = [&]() -> QCoro::Task<void> { answer = co_await ocrTimeoutDialog(&screen, 2, 3); };
    auto running = ask();
    ASSERT_TRUE(waitUntil([&] { return !screen.findChildren<shell::AppDialog *>().isEmpty(); }));
    shell::AppDialog *dialog = screen.findChildren<shell::AppDialog *>().first();
    EXPECT_EQ(dialog->windowTitle(), "Couldn't read page 2 of 3");
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // sendEvent delivers at once, so the visibility check needs no wait.
    QCoreApplication::sendEvent(dialog, &escape);
    dialog->reject(); // the window's close button
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(answer);
    delete dialog; // closed some other way
    // Destroying the dialog must still wake the waiting coroutine, or the page loop would hang.
    // The answer is then false, the same as continuing.
    ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }));
    EXPECT_FALSE(*answer);
}

// ---- with the cache in front ----

class LoadOcrTest : public OcrPageLoopTest
{
protected:
    void SetUp() override
    {
        // Sets up the server, bounds and screen first; the cache parts come on top.
        OcrPageLoopTest::SetUp();
        ASSERT_TRUE(documents.isValid());
        const QString base = documents.path();
        local = std::make_shared<LocalOcrCacheStore>(
            [base]() -> std::optional<QString> { return base; });
        // The service works with the fake Drive gateway, while OCR calls still go to the loopback
        // server. A request counted there is therefore an OCR call and not cache traffic.
        cache = std::make_shared<OcrCacheService>(drive, local);
    }
    QTemporaryDir documents;
    fakes::FakeDriveGateway drive;
    std::shared_ptr<LocalOcrCacheStore> local;
    std::shared_ptr<OcrCacheService> cache;
    const QString folder = "ocr-folder";
};

TEST_F(LoadOcrTest, aFreshReadIsSavedAndTheNextLoadIsACacheHitWithoutACall)
{
    server.respond(200, kCafeAnswer);
    const DocumentOcrResult first =
        runTask(loadOcrForReceipt(setup, folder, cache, "rec1", run(2)));
    EXPECT_EQ(first.candidatesPerPage.size(), 2);
    // The two copies are waited for one by one, as either may still be on its way when the load
    // returns.
    ASSERT_TRUE(waitUntil([&] { return drive.filesIn(folder).size() == 1; }));
    ASSERT_TRUE(waitUntil([&] { return runTask(local->read("rec1")).has_value(); }));
    EXPECT_FALSE(runTask(local->read("rec1"))->fromWeakEngine());

    const int calls = int(server.requests().size());
    // Emptied so that the merchant checked at the end can only come from the cached entry.
    form->fields = {};
    const DocumentOcrResult again =
        runTask(loadOcrForReceipt(setup, folder, cache, "rec1", run(2)));
    // The count has not moved since the first load, so no page was sent again.
    EXPECT_EQ(server.requests().size(), calls);
    EXPECT_EQ(logged("OCR: cache hit for file=rec1"), 1);
    EXPECT_EQ(again.priceCandidates, first.priceCandidates);
    EXPECT_EQ(form->fields.merchant, "Harbourside Cafe");
}

TEST_F(LoadOcrTest, aWeakEntryIsReadAgainAndAMoveOnDuringPageTwoIsNotCached)
{
    DocumentOcrResult weakRun;
    // Three pages, as many as the receipt has, so the entry fits and only its weak flag can cause
    // the new read.
    weakRun.pageResults = {OcrPageResult{}, OcrPageResult{}, OcrPageResult{}};
    runTask(
        local->write("rec1", OcrCacheEntry::fromDocumentResult(true, receiptPages(3), weakRun)));
    server.respond(200, kCafeAnswer);

    bool movedOn = false;
    OcrDocumentRun r = run(3);
    r.shouldContinue = [&movedOn] { return !movedOn; };
    // Stays true once page two is announced. The callback comes before that page is read, so its
    // request still goes out, and the answer is dropped when the loop next asks whether to go on.
    r.onPage = [&movedOn](int j) { movedOn = movedOn || j == 2; };
    const DocumentOcrResult result = runTask(loadOcrForReceipt(setup, folder, cache, "rec1", r));
    EXPECT_EQ(logged("OCR: ignoring a weak-tier cache entry for file=rec1 — rescanning fresh"), 1);
    // Page one was finished and is kept; page two adds no entry.
    EXPECT_EQ(result.candidatesPerPage.size(), 1);
    EXPECT_EQ(server.requests().size(), 2); // page 2 was being read when the user moved on
    EXPECT_TRUE(drive.filesIn(folder).isEmpty());
    // The old weak entry is still there, because a run that was cut short does not overwrite it.
    EXPECT_TRUE(runTask(local->read("rec1"))->fromWeakEngine());
}

TEST_F(LoadOcrTest, aPageContinuedWithoutAfterATimeOutIsNotCached)
{
    shortPageBudget();
    server.enqueue({200, kCafeAnswer});
    server.enqueue({200, {}, true});
    DialogClicker clicker(&screen, {"Continue manually"});
    const DocumentOcrResult result =
        runTask(loadOcrForReceipt(setup, folder, cache, "rec1", run(2)));
    // The unread page still counts among the candidates, so the length alone does not show that a
    // page is missing.
    ASSERT_EQ(result.candidatesPerPage.size(), 2);
    EXPECT_FALSE(result.pageResults[1]);
    EXPECT_EQ(logged("OCR: not caching file=rec1 — a page was left unread"), 1);
    EXPECT_TRUE(drive.filesIn(folder).isEmpty());
    // Neither Drive nor this device gets an entry, so the next load will read the receipt afresh.
    EXPECT_FALSE(runTask(local->read("rec1")));
}

TEST_F(LoadOcrTest, aClosedScreenReadsNothing)
{
    OcrDocumentRun r = run(1);
    // False from the very start, so the loop has to ask before its first request and not only
    // between pages.
    r.shouldContinue = [] { return false; };
    const DocumentOcrResult result = runTask(loadOcrForReceipt(setup, folder, cache, "rec1", r));
    EXPECT_TRUE(result.candidatesPerPage.isEmpty());
    EXPECT_TRUE(server.requests().isEmpty());
}

} // namespace

#include "intake/ocr/OcrCacheProviders.h"

#include <shell/auth/AuthErrors.h>

// The app's set-up calls the real cloud function client: signed out, the call fails (and a
// page falls back to the local program).
TEST(OcrEngineSetupProvider, callsTheAppsCloudFunctionClient)
{
    // A plain container with no overrides, so the provider builds the set-up the app itself uses.
    state::ProviderContainer container;
    const OcrEngineSetup setup = container.read(ocrEngineSetupProvider);
    // The fixture above replaces these bounds, so the defaults are checked here. A cloud call that
    // runs into its 20 s bound leaves 25 s of the 45 s page budget for the local program.
    EXPECT_EQ(setup.timings.pageBound, 45s);
    EXPECT_EQ(setup.timings.cloudRequestBound, 20s);
    ASSERT_TRUE(setup.cloudCall);
    EXPECT_THROW(runTask(setup.cloudCall("runCloudVisionOcr", nlohmann::ordered_json::object())),
                 shell::auth::NotSignedInError);
}

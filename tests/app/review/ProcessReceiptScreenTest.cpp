#include "ReviewTestSupport.h"

#include <review/form/ReceiptForm.h>
#include <review/process/ProcessReceiptScreen.h>
#include <shell/caches/ReceiptFileCache.h>
#include <testsupport/RunTask.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

using namespace review;
using testsupport::waitUntil;

namespace {

// ---- the queue and its texts ----

TEST(ReceiptQueueTest, SkipKeepsSaveAndDeleteRemoveNoWrapAround)
{
    const auto item = [](const char *id) {
        workspace::DriveItem d;
        d.id = QString::fromLatin1(id);
        return d;
    };
    struct Case
    {
        int start;
        bool skip;
        bool moves;
        qsizetype sizeAfter;
        QString currentAfter;
    };
    const std::vector<Case> cases = {
        {0, true, true, 3, "b"},   // skip: the file stays queued
        {2, true, false, 3, "c"},  // skipping the last ends the queue
        {0, false, true, 2, "b"},  // removed: the next file takes its place
        {1, false, true, 2, "c"},  // from the middle
        {2, false, false, 2, ""},  // removing the last ends the queue
    };
    for (const Case &c : cases) {
        ReceiptQueue queue({item("a"), item("b"), item("c")});
        queue.goTo(c.start);
        EXPECT_EQ(queue.advance(c.skip), c.moves) << c.start << c.skip;
        EXPECT_EQ(queue.size(), c.sizeAfter);
        EXPECT_EQ(queue.current() ? queue.current()->id : QString(), c.currentAfter);
    }
}

TEST(ReceiptQueueTest, FinishedMessages)
{
    EXPECT_EQ(queueFinishedMessage(0), "All caught up!");
    EXPECT_EQ(queueFinishedMessage(1),
              "1 receipt still in the inbox — reopen Input Receipts to review it.");
    EXPECT_EQ(queueFinishedMessage(3),
              "3 receipts still in the inbox — reopen Input Receipts to review them.");
    // A failed count is not "All caught up!".
    EXPECT_EQ(queueFinishedMessage(std::nullopt), kInboxNotCheckedMessage);
}

TEST(ReceiptQueueTest, JoinPageTextsLeavesBlankPagesOut)
{
    intake::DocumentOcrResult result;
    intake::OcrPageResult one;
    one.fullText = "SHOP\nTOTAL 4.50";
    intake::OcrPageResult blank;
    blank.fullText = "  \n ";
    intake::OcrPageResult three;
    three.fullText = "Thanks";
    result.pageResults = {one, std::nullopt, blank, three};
    EXPECT_EQ(joinPageTexts(result), "SHOP\nTOTAL 4.50\nThanks");
}

TEST(ReceiptQueueTest, TappedBoxFillsTheRightField)
{
    ReceiptFormControllers controllers;
    intake::OcrCandidate price;
    price.kind = intake::OcrCandidateKind::price;
    price.text = "£12.50";
    fillFieldFromCandidate(controllers, price);
    EXPECT_EQ(controllers.total()->text(), "12.50");
    controllers.setActivePriceField(controllers.tax());
    price.text = "2.08 A";
    fillFieldFromCandidate(controllers, price);
    EXPECT_EQ(controllers.tax()->text(), "2.08");
    EXPECT_EQ(controllers.total()->text(), "12.50");
    intake::OcrCandidate item;
    item.kind = intake::OcrCandidateKind::item;
    item.text = "MILK";
    fillFieldFromCandidate(controllers, item);
    EXPECT_EQ(controllers.items()->text(), "");
    controllers.dispose();
}

TEST(ReceiptPageCanvasTest, ClickPicksTheSmallestBoxWithMargin)
{
    ReceiptPageCanvas canvas;
    canvas.setMinimumSize(0, 0);
    canvas.resize(100, 200); // a 100 x 200 page at scale 1
    const auto box = [](double l, double t, double w, double h, const char *text) {
        intake::OcrCandidate c;
        c.box.rect = {l, t, w, h};
        c.text = QString::fromLatin1(text);
        return c;
    };
    canvas.setPage(QImage(), QSize(100, 200),
                   {box(10, 10, 80, 40, "big"), box(20, 20, 10, 10, "small"),
                    box(20, 20, 10, 10, "same"), box(10, 100, 20, 20, "low")});
    struct Case
    {
        QPointF at;
        QString picked;
    };
    const std::vector<Case> cases = {
        {{25, 25}, "small"},  // overlap: the smaller, the first of equals
        {{12, 45}, "big"},    //
        {{7, 12}, "big"},     // inside the 4 px margin
        {{5, 12}, ""},        // outside it
        {{33.9, 25}, "small"}, // right edge plus margin, still in
        {{34, 25}, "big"},    // half-open: the edge itself is out of the small box
        {{15, 123.9}, "low"}, {{15, 124}, ""}, // bottom edge
    };
    for (const Case &c : cases) {
        const std::optional<intake::OcrCandidate> hit = canvas.boxAt(c.at);
        EXPECT_EQ(hit ? hit->text : QString(), c.picked) << c.at.x() << "," << c.at.y();
    }
    // A page of no size is drawn and hit-tested without dividing by zero.
    canvas.setPage(QImage(), QSize(0, 0), {box(0, 0, 10, 10, "z")});
    EXPECT_TRUE(canvas.pageToWidget().isIdentity());
    canvas.grab();
}

// ---- the screen over the demo Drive with a fake OCR step ----

class ProcessReceiptScreenTest : public ::testing::Test
{
protected:
    reviewtest::PreviewRig rig;
    QTemporaryDir documents;
    std::shared_ptr<shell::ReceiptFileCache> files;
    workspace::AppWorkspace ws;
    int ocrRuns = 0;
    bool closed = false;
    QWidget window;

    void SetUp() override
    {
        shell::ReceiptFileCache::Options options;
        const QString folder = documents.path();
        options.documentsFolder = [folder] { return std::optional<QString>(folder); };
        files = std::make_shared<shell::ReceiptFileCache>(options);
        ws.subfolderIds.insert(intake::kInboxFolderName, "inbox");
        ws.subfolderIds.insert("Rubbish", "rubbish");
        window.resize(1000, 700);
        window.show();
    }

    QString add(const QByteArray &bytes, const QString &name, const QString &mime)
    {
        return testsupport::runTask(rig.drive->uploadFile(bytes, name, mime, "inbox"));
    }

    ProcessReceiptServices services()
    {
        ProcessReceiptServices s;
        const workspace::AppWorkspace w = ws;
        s.intake.workspace = [w]() -> QCoro::Task<std::optional<workspace::AppWorkspace>> {
            co_return w;
        };
        s.intake.regionConfig = []() -> QCoro::Task<std::optional<shell::RegionConfig>> {
            co_return shell::RegionConfig{};
        };
        s.intake.knownMerchants = []() -> QCoro::Task<QStringList> { co_return QStringList{}; };
        s.intake.merchantSettings = []() -> QCoro::Task<intake::MerchantDetectionSettings> {
            co_return intake::defaultMerchantDetectionSettings();
        };
        std::shared_ptr<workspace::DriveGateway> drive = rig.drive;
        s.intake.drive = [drive] { return drive; };
        s.intake.receiptFiles = files;
        s.intake.log = [](const QString &) {};
        int *runs = &ocrRuns;
        s.ocr = [runs](QString fileId,
                       intake::OcrDocumentRun run) -> QCoro::Task<intake::DocumentOcrResult> {
            ++*runs;
            intake::DocumentOcrResult result;
            for (int page = 1; page <= run.pages.size(); ++page) {
                run.onPage(page);
                intake::OcrCandidate total;
                total.kind = intake::OcrCandidateKind::price;
                total.text = "9.99";
                total.box.rect = {5, 5, 20, 10};
                result.candidatesPerPage.append({total});
                intake::OcrPageResult text;
                text.fullText = "Shop of " + fileId;
                result.pageResults.append(text);
            }
            intake::ExtractionFormFields fields = run.form->read();
            fields.merchant = "Corner Shop";
            run.form->write(fields);
            result.merchant = "Corner Shop";
            co_return result;
        };
        s.deleteServices = [drive, w] {
            intake::ReceiptDeleteServices d;
            d.drive = drive;
            d.workspace = [w] { return std::optional<workspace::AppWorkspace>(w); };
            d.log = [](const QString &) {};
            return d;
        };
        return s;
    }

    ProcessReceiptScreen *open(QList<workspace::DriveItem> queue)
    {
        auto *screen = new ProcessReceiptScreen(services(), std::move(queue),
                                                [this] { closed = true; }, &window);
        screen->resize(window.size());
        screen->show();
        return screen;
    }

    QList<workspace::DriveItem> inbox()
    {
        return testsupport::runTask(
            rig.drive->listFilesInFolder("inbox", workspace::DriveListOrder::name, false));
    }
};

TEST_F(ProcessReceiptScreenTest, PrefillsSkipsAndEndsWithTheInboxCount)
{
    add(reviewtest::pngOf({120, 200}, Qt::white), "a.png", "image/png");
    add(reviewtest::pngOf({150, 220}, Qt::yellow), "b.png", "image/png");
    ProcessReceiptScreen *screen = open(inbox());
    EXPECT_FALSE(screen->skipButton()->isEnabled()); // while loading
    ASSERT_TRUE(waitUntil([&] { return screen->body() == ProcessReceiptScreen::Body::ready; }));
    EXPECT_EQ(screen->progressText(), "Reading Page 1");
    ASSERT_TRUE(screen->form());
    EXPECT_EQ(screen->form()->merchantField()->text(), "Corner Shop");
    EXPECT_EQ(screen->canvas()->boxes().size(), 1);
    EXPECT_TRUE(screen->joinedText().startsWith("Shop of "));
    EXPECT_TRUE(screen->skipButton()->isEnabled());

    screen->skipButton()->click();
    ASSERT_TRUE(waitUntil([&] { return screen->loadsFinished() == 2; }));
    EXPECT_EQ(screen->queue().currentIndex(), 1);
    EXPECT_EQ(screen->currentFile().name, "b.png");
    // The new receipt's form starts from the page loop's values, not the last receipt's.
    EXPECT_EQ(screen->form()->merchantField()->text(), "Corner Shop");
    EXPECT_EQ(screen->form()->totalField()->text(), "");

    screen->skipButton()->click();
    ASSERT_TRUE(waitUntil([&] { return closed; }));
    EXPECT_EQ(inbox().size(), 2); // skipped files stay in the inbox
    delete screen;

    // A reopen reads the files from the receipt file cache: no download.
    const int downloads = rig.drive->downloads;
    closed = false;
    ProcessReceiptScreen *again = open(inbox());
    ASSERT_TRUE(waitUntil([&] { return again->loadsFinished() == 1; }));
    EXPECT_EQ(rig.drive->downloads, downloads);
    delete again;
}

TEST_F(ProcessReceiptScreenTest, DeleteMovesOnAndTheLastEndsTheQueue)
{
    add(reviewtest::pngOf({120, 200}, Qt::white), "a.png", "image/png");
    add(reviewtest::pngOf({120, 200}, Qt::white), "b.png", "image/png");
    ProcessReceiptScreen *screen = open(inbox());
    ASSERT_TRUE(waitUntil([&] { return screen->body() == ProcessReceiptScreen::Body::ready; }));
    screen->deleteButton()->click();
    ASSERT_TRUE(waitUntil([&] { return screen->loadsFinished() == 2; }));
    EXPECT_EQ(screen->queue().size(), 1);
    EXPECT_EQ(screen->currentFile().name, "b.png");
    EXPECT_EQ(inbox().size(), 1);
    screen->deleteButton()->click();
    ASSERT_TRUE(waitUntil([&] { return closed; }));
    EXPECT_TRUE(inbox().isEmpty());
    delete screen;
}

TEST_F(ProcessReceiptScreenTest, FailedDownloadThenRetryAndAnUnreadableFile)
{
    add(reviewtest::pngOf({120, 200}, Qt::white), "a.png", "image/png");
    add("not a picture", "b.png", "image/png");
    rig.drive->failDownloads = true;
    ProcessReceiptScreen *screen = open(inbox());
    ASSERT_TRUE(waitUntil([&] { return screen->body() == ProcessReceiptScreen::Body::error; }));
    EXPECT_TRUE(screen->loadErrorText().contains("File not found"));
    EXPECT_TRUE(screen->deleteButton()->isEnabled());
    rig.drive->failDownloads = false;
    screen->retryButton()->click();
    ASSERT_TRUE(waitUntil([&] { return screen->body() == ProcessReceiptScreen::Body::ready; }));
    EXPECT_EQ(ocrRuns, 1);

    screen->skipButton()->click();
    ASSERT_TRUE(waitUntil([&] { return screen->loadsFinished() == 3; }));
    EXPECT_EQ(screen->body(), ProcessReceiptScreen::Body::unreadable);
    EXPECT_EQ(screen->loadErrorText(), "Could not read that image.");
    EXPECT_EQ(ocrRuns, 1);
    // The dialog offers Rubbish; moving it there ends the queue (the last entry went).
    QPushButton *move = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (QWidget *w : QApplication::allWidgets())
            if (auto *b = qobject_cast<QPushButton *>(w))
                if (b->text() == "Move to Rubbish" && b->isVisible())
                    move = b;
        return move != nullptr;
    }));
    move->click();
    ASSERT_TRUE(waitUntil([&] { return closed; }));
    EXPECT_EQ(inbox().size(), 1);
    delete screen;
}

} // namespace

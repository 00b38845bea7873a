// Clearing financial years against the fake Google server: receipt files of three years and
// quotes and invoices of every status; the server's state afterwards differs exactly by what
// was named. Then the screen with its confirmation, progress and summary dialogs, and a clear
// with each of its writes faulted in turn.

#include "ShareFixture.h"

#include <fakegoogle/FaultSweep.h>
#include <home/settings/ClearSpreadsheetScreen.h>
#include <home/settings/ClearYears.h>
#include <invoicing/records/InvoiceRecord.h>
#include <invoicing/records/InvoiceRepository.h>
#include <shell/Errors.h>
#include <workspace/InvoicesTab.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <iostream>

using namespace home;
using testsupport::runTask;
using testsupport::waitUntil;

// GoogleTest finds PrintTo through the argument's namespace, so the overloads have to be in Qt's
// own. Without them a failed comparison would print a QString as a container of characters instead
// of readable text.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &value, std::ostream *os)
{
    *os << '"' << value.toStdString() << '"';
}
inline void PrintTo(const QStringList &value, std::ostream *os)
{
    *os << '[' << value.join(QStringLiteral(", ")).toStdString() << ']';
}
QT_END_NAMESPACE

namespace {

// Puts a small, fully known project on the fake server before each test. Receipt files are two for
// 2023 and one each for 2024 and 2025; the current year has a tab but no files here. The six
// records cover each reason for clearing or keeping one. The tests' expected counts all rest on
// this data, so a change in SetUp changes them too.
class ClearFixture : public sharetest::ShareFixture
{
protected:
    std::shared_ptr<invoicing::InvoiceRepository> invoices =
        std::make_shared<invoicing::InvoiceRepository>(sheets);
    QString rubbish, inbox, invoiceFolder;
    // Receipt images are keyed without their extension ("a23"), PDFs with it ("q1.pdf"). An
    // unknown name looks up as an empty id.
    QMap<QString, QString> files; // name -> id
    // Taken from the clock because a record with an unreadable issue date counts as issued now;
    // naming this year is what puts such a record at risk.
    QString thisYear = QString::number(QDate::currentDate().year());
    // Cuts both waits to 1 ms, so that the tests with failing moves don't sit through real pauses.
    ClearTimings fast{std::chrono::milliseconds(1), std::chrono::milliseconds(1)};

    void SetUp() override
    {
        // Must come first: the root folder, the workspace, the cashbook and the `processed` folder
        // used below belong to the base fixture.
        ShareFixture::SetUp();
        rubbish = server.drive().addFolder(QStringLiteral("Rubbish"), root);
        inbox = server.drive().addFolder(QStringLiteral("Receipts To Be Processed"), root);
        invoiceFolder = server.drive().addFolder(QStringLiteral("Processed Invoices"), root);
        // The clear finds its destination folders through these ids in the workspace, not by
        // searching Drive. A test can therefore take Rubbish away by removing its entry while the
        // folder itself stays on the server.
        ws->subfolderIds.insert(QStringLiteral("Rubbish"), rubbish);
        ws->subfolderIds.insert(QStringLiteral("Receipts To Be Processed"), inbox);
        // The Invoices tab as the workspace lays it out: wide enough for its 27 columns.
        const auto invoicesTab =
            workspace::findTabId(runTask(sheets->listTabs(cashbookId)), QStringLiteral("Invoices"));
        // Widens the tab before the header is written, as the header row needs more columns than
        // the tab has so far.
        runTask(sheets->applyDimensionOps({workspace::AppendDimensionRequest{
                                              *invoicesTab, workspace::SheetDimension::columns, 4}},
                                          cashbookId));
        runTask(sheets->writeRow(workspace::textRow(workspace::invoicesHeader()), 1, cashbookId,
                                 QStringLiteral("Invoices")));
        for (const QString &year : {QStringLiteral("2023"), QStringLiteral("2024"),
                                    QStringLiteral("2025"), thisYear}) {
            // Listed again for each year, since the round before has added a tab. The order of the
            // years becomes the order of the tabs the tests compare with.
            const workspace::TabIds tabs = runTask(sheets->listTabs(cashbookId));
            runTask(sheets->ensureTabWithHeader(tabs, workspace::textRow({"Date", "Merchant"}),
                                                cashbookId, year));
        }
        const QString y2023 = server.drive().addFolder(QStringLiteral("2023"), processed);
        const QString y2024 = server.drive().addFolder(QStringLiteral("2024"), processed);
        const QString y2025 = server.drive().addFolder(QStringLiteral("2025"), processed);
        files.insert("a23", fileIn(y2023, "a23.jpg"));
        files.insert("b23", fileIn(y2023, "b23.jpg"));
        files.insert("a24", fileIn(y2024, "a24.jpg"));
        files.insert("a25", fileIn(y2025, "a25.jpg"));
        // The PDFs have to exist before the records, because `addRecord` looks up their ids by
        // name. The last argument of i1 gives it a second file, its payment receipt.
        for (const char *pdf : {"q1.pdf", "i1.pdf", "i1-receipt.pdf", "i2.pdf", "i3.pdf", "i4.pdf"})
            files.insert(QString::fromUtf8(pdf), fileIn(invoiceFolder, QString::fromUtf8(pdf)));

        using invoicing::InvoiceKind;
        using invoicing::InvoiceStatus;
        // A sent quote is not money owed, so it goes with its issue year. The sent invoice i2 of
        // the same year is still to be paid and must stay.
        addRecord("q1", InvoiceKind::quote, InvoiceStatus::sent, QDate(2023, 3, 1), {}, "q1.pdf");
        // Issued in 2023, paid in 2024: belongs to 2024.
        addRecord("i1", InvoiceKind::invoice, InvoiceStatus::paid, QDate(2023, 12, 20),
                  QDate(2024, 1, 10), "i1.pdf", "i1-receipt.pdf");
        addRecord("i2", InvoiceKind::invoice, InvoiceStatus::sent, QDate(2023, 5, 5), {}, "i2.pdf");
        // A voided invoice has no payment date and nothing outstanding, so its issue year, 2024,
        // decides.
        addRecord("i3", InvoiceKind::invoice, InvoiceStatus::voided, QDate(2024, 2, 2), {},
                  "i3.pdf");
        addRecord("i4", InvoiceKind::invoice, InvoiceStatus::paid, QDate(2025, 2, 2),
                  QDate(2025, 3, 3), "i4.pdf");
        // A quote whose issue date cell cannot be read decodes as "now", i.e. this year.
        addRecord("q5", InvoiceKind::quote, InvoiceStatus::sent, QDate(2023, 1, 1), {}, {});
        const auto rows = runTask(sheets->readRange(QStringLiteral("A2:A"), cashbookId,
                                                    QStringLiteral("Invoices")));
        // q5 was appended last, so it is in the last used row: six ids below the header put it in
        // row 7. The +1 on the column turns the record's cell index, counted from 0, into a column
        // number counted from 1.
        runTask(sheets->writeCell(invoicing::InvoiceRecord::kIssueDateCell + 1, int(rows.size()) + 1,
                                  cashbookId, QStringLiteral("Invoices"),
                                  workspace::CellValue::text(QStringLiteral("someday"))));
    }

    // An invalid `paid` date leaves the record without a payment date, and a null `pdf` or
    // `receipt` leaves that file id unset. The id also serves as the number, which keeps records
    // easy to tell apart.
    void addRecord(const char *id, invoicing::InvoiceKind kind, invoicing::InvoiceStatus status,
                   QDate issued, QDate paid, const char *pdf, const char *receipt = nullptr)
    {
        invoicing::InvoiceRecord r;
        r.id = QString::fromUtf8(id);
        r.kind = kind;
        r.status = status;
        r.number = r.id;
        r.clientName = QStringLiteral("Client");
        r.issueDate = QDateTime(issued, QTime(9, 0));
        r.createdAt = r.issueDate;
        if (paid.isValid())
            r.paymentDate = QDateTime(paid, QTime(9, 0));
        if (pdf)
            r.processedFileId = files.value(QString::fromUtf8(pdf));
        if (receipt)
            r.receiptFileId = files.value(QString::fromUtf8(receipt));
        runTask(invoices->append(cashbookId, r));
    }

    QStringList tabs()
    {
        QStringList out;
        for (const auto &[title, id] : runTask(sheets->listTabs(cashbookId)))
            out.append(title);
        return out;
    }
    // Reads the tab afresh through the repository, so it shows what the server holds now and in
    // row order.
    QStringList recordIds()
    {
        QStringList out;
        for (const auto &r : runTask(invoices->readAll(cashbookId)))
            out.append(r.id);
        return out;
    }
    // Asks the fake server directly rather than the Drive client under test. The name must be a
    // key of `files`, since the file found is dereferenced.
    QString parentOf(const char *name)
    {
        return server.drive().file(files.value(QString::fromUtf8(name)))->parents.value(0);
    }
    // Copies the workspace as it is at the time of the call, so a change to `ws` has to be made
    // before the request is built. Receipts are always included; a test that wants only invoices
    // switches them off afterwards.
    ClearRequest request(QStringList years, bool invoicesToo = true,
                         ReceiptFileDestination to = ReceiptFileDestination::rubbish)
    {
        ClearRequest r;
        r.clearInvoices = invoicesToo;
        r.clearReceipts = true;
        r.years = std::move(years);
        r.workspace = *ws;
        r.destination = to;
        r.config = config;
        return r;
    }
    // Runs a clear to its end. A failure inside the task comes out of here as an exception, which
    // the tests catch. Without `seen` the progress reports are simply dropped.
    ClearOutcome clear(ClearRequest r, QList<MoveProgress> *seen = nullptr)
    {
        std::function<void(const MoveProgress &)> progress = [seen](const MoveProgress &p) {
            if (seen)
                seen->append(p);
        };
        return runTask(home::clearYears(ClearServices{*drive, *sheets, *invoices, fast},
                                        std::move(r), progress));
    }
    // Answers the next `count` PATCH requests for this one file with status 500; other files are
    // not affected. A file gets three attempts, so a count of 3 makes its move fail for good,
    // while 2 lets the third attempt through. Once used up, the fault is gone and a later run
    // succeeds.
    void failMovesOf(const char *name, int count)
    {
        fakegoogle::Fault fault;
        fault.method = "PATCH";
        fault.pathContains = files.value(QString::fromUtf8(name));
        fault.status = 500;
        fault.count = count;
        server.addFault(fault);
    }
};

} // namespace

TEST_F(ClearFixture, ClearsExactlyTheNamedYearsAndKeepsWhatStillCounts)
{
    QList<MoveProgress> seen;
    // Names the current year as well, although it has no receipt files: q5 counts as issued in it
    // and would be deleted if an unreadable date were taken at its word.
    const ClearOutcome outcome = clear(request({"2023", "2024", thisYear}), &seen);
    EXPECT_EQ(tabs(), (QStringList{"Invoices", "2025"}));
    for (const char *name : {"a23", "b23", "a24"})
        EXPECT_EQ(parentOf(name), rubbish) << name;
    EXPECT_NE(parentOf("a25"), rubbish);
    // The quote, the invoice paid in 2024 and the voided one go with their PDFs; the unpaid
    // invoice, 2025's and the quote whose date can't be read stay.
    EXPECT_EQ(recordIds(), (QStringList{"i2", "i4", "q5"}));
    for (const char *name : {"q1.pdf", "i1.pdf", "i1-receipt.pdf", "i3.pdf"})
        EXPECT_EQ(parentOf(name), rubbish) << name;
    for (const char *name : {"i2.pdf", "i4.pdf"})
        EXPECT_EQ(parentOf(name), invoiceFolder) << name;
    // Only receipt files count as moved: a23, b23 and a24. The four PDFs that went along with
    // their records are not included. The outstanding invoice is i2.
    EXPECT_EQ(outcome.movedFiles, 3);
    EXPECT_EQ(outcome.clearedRecords, 3);
    EXPECT_EQ(outcome.outstandingInvoices, 1);
    EXPECT_EQ(clearSummaryText({"2023", "2024", thisYear}, ReceiptFileDestination::rubbish,
                               outcome),
              QStringLiteral("Cleared 3 financial years — moved 3 receipt files to Rubbish, "
                             "deleted 3 quote/invoices, kept 1 outstanding invoice still "
                             "awaiting payment."));
    // The first year's steps, in order.
    ASSERT_GE(seen.size(), 5);
    // The totals are still 0 while the files are being listed. 2023 has two files, so moving is
    // reported at 0, 1 and 2 of 2, and the spreadsheet is touched only after the last move.
    EXPECT_EQ(seen[0], (MoveProgress{"2023", 1, 3, ClearPhase::listingFiles, 0, 0}));
    EXPECT_EQ(seen[1], (MoveProgress{"2023", 1, 3, ClearPhase::movingFiles, 0, 2}));
    EXPECT_EQ(seen[3], (MoveProgress{"2023", 1, 3, ClearPhase::movingFiles, 2, 2}));
    EXPECT_EQ(seen[4], (MoveProgress{"2023", 1, 3, ClearPhase::updatingSpreadsheet, 2, 2}));

    // A count of zero leaves its phrase out, and a single year is named instead of counted. The
    // second call checks the singular forms with one file and one record.
    EXPECT_EQ(clearSummaryText({"2025"}, ReceiptFileDestination::inbox, ClearOutcome{}),
              QStringLiteral("Cleared 2025."));
    EXPECT_EQ(clearSummaryText({"2025"}, ReceiptFileDestination::inbox, ClearOutcome{1, 1, 0}),
              QStringLiteral("Cleared 2025 — moved 1 receipt file to \"Receipts To Be "
                             "Processed\", deleted 1 quote/invoice."));
}

TEST_F(ClearFixture, AFileThatWillNotMoveStopsTheRunBeforeItsTabAndRetryFinishes)
{
    // Uses up all three attempts for a24, so its move fails in this run and works in the next.
    failMovesOf("a24", 3);
    try {
        clear(request({"2023", "2024", "2025"}, false));
        FAIL() << "the run went on";
    } catch (const shell::StateError &e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("1 of 1 file couldn't be moved for \"2024\" (\"a24.jpg\") — it "
                                 "was left in place, and nothing after it was touched, so nothing "
                                 "is lost. Try again."));
    }
    // The years are done in order and a tab is deleted only when all of its year's files have
    // moved. 2023 is therefore finished, 2024 keeps its tab because of a24, and 2025 was never
    // started.
    EXPECT_EQ(tabs(), (QStringList{"Invoices", "2024", "2025", thisYear}));
    EXPECT_EQ(parentOf("a23"), rubbish);
    EXPECT_NE(parentOf("a24"), rubbish);
    EXPECT_NE(parentOf("a25"), rubbish);
    // Invoices were not part of the request, so all six records are still there.
    EXPECT_EQ(recordIds().size(), 6);

    // Retry with the same years: 2023, already cleared, is passed over.
    const ClearOutcome outcome = clear(request({"2023", "2024", "2025"}, false));
    EXPECT_EQ(tabs(), (QStringList{"Invoices", thisYear}));
    EXPECT_EQ(parentOf("a24"), rubbish);
    // Counts this run only: a24 and a25. The two files of 2023 were moved by the first attempt.
    EXPECT_EQ(outcome.movedFiles, 2);
}

TEST_F(ClearFixture, TwoFailedAttemptsThenSuccessCountAsMovedAndTheInboxIsAChoice)
{
    // One failure fewer than the limit: the third attempt succeeds, and the file counts once, not
    // once per try.
    failMovesOf("a24", 2);
    const ClearOutcome outcome =
        clear(request({"2024"}, false, ReceiptFileDestination::inbox));
    EXPECT_EQ(outcome.movedFiles, 1);
    EXPECT_EQ(parentOf("a24"), inbox);
    EXPECT_EQ(tabs(), (QStringList{"Invoices", "2023", "2025", thisYear}));

    // Without a Rubbish folder every file of the year fails and its tab stays.
    ws->subfolderIds.remove(QStringLiteral("Rubbish"));
    // The failed moves must keep the tab, as it is the only list of that year's receipts left in
    // the spreadsheet.
    EXPECT_THROW(clear(request({"2023"}, false)), shell::StateError);
    EXPECT_TRUE(tabs().contains(QStringLiteral("2023")));
    EXPECT_NE(parentOf("a23"), rubbish);
    // Only quotes and invoices: no tab is deleted and no receipt file moves.
    ClearRequest only = request({"2023"});
    only.clearReceipts = false;
    const ClearOutcome invoicesOnly = clear(only);
    // Of the 2023 records only the quote q1 goes. i2 is unpaid and reported as outstanding, and i1
    // belongs to 2024 by its payment date.
    EXPECT_EQ(invoicesOnly.clearedRecords, 1);
    EXPECT_EQ(invoicesOnly.outstandingInvoices, 1);
    EXPECT_TRUE(tabs().contains(QStringLiteral("2023")));
    EXPECT_EQ(parentOf("q1.pdf"), invoiceFolder); // no Rubbish: the PDF moves are skipped
}

TEST_F(ClearFixture, TheScreenConfirmsShowsProgressAndSumsUp)
{
    makeContainer();
    // Shared by the whole process, so it is set before the page starts a clear and put back at the
    // end of the test.
    clearTimings() = fast;
    auto *page = new ClearSpreadsheetScreen(*container, [] {}, window.get());
    // The page also has `window` as its parent. Deleting it here takes it out of the window's
    // children, so it is not deleted a second time with the window.
    std::unique_ptr<QWidget> owner(page);
    window->setLayout(new QVBoxLayout);
    window->layout()->addWidget(page);
    page->show();
    // The years are loaded asynchronously and stay unset until the tabs have been read.
    ASSERT_TRUE(waitUntil([&] { return page->years().has_value(); }));
    EXPECT_EQ(*page->years(), (QStringList{"2023", "2024", "2025", thisYear}));
    EXPECT_FALSE(page->deleteButton()->isEnabled());
    // Given out of order on purpose; the page returns the selection in the order of the years.
    page->setSelected({"2024", "2023", "2025"});
    EXPECT_EQ(page->selectedYears(), (QStringList{"2023", "2024", "2025"}));
    EXPECT_EQ(page->deleteButton()->text(), QStringLiteral("Delete 3 financial years"));
    page->setSelected({"2023"});
    EXPECT_EQ(page->deleteButton()->text(), QStringLiteral("Delete this financial year"));

    page->deleteButton()->click();
    ASSERT_TRUE(waitForDialog());
    EXPECT_EQ(openDialog()->windowTitle(), QStringLiteral("Delete data for 2023?"));
    auto *receipts = openDialog()->findChild<QCheckBox *>(QStringLiteral("receiptsFlag"));
    auto *quotes = openDialog()->findChild<QCheckBox *>(QStringLiteral("quotesFlag"));
    receipts->setChecked(false);
    // With receipts switched off and quotes not yet chosen there is nothing to delete, so the
    // button is disabled until one of the two is checked.
    EXPECT_FALSE(dialogButton(QStringLiteral("Delete"))->isEnabled());
    quotes->setChecked(true);
    receipts->setChecked(true);
    press(QStringLiteral("Delete"));
    // The summary opens over the progress dialog, which stays until the summary is closed.
    auto titled = [&](const QString &title) -> shell::AppDialog * {
        for (auto *d : window->findChildren<shell::AppDialog *>())
            if (d->isVisible() && d->windowTitle() == title)
                return d;
        return nullptr;
    };
    ASSERT_TRUE(waitUntil([&] { return titled(QStringLiteral("Clear finished")) != nullptr; }));
    EXPECT_TRUE(page->progressDialogShown());
    EXPECT_TRUE(titled(QStringLiteral("Clearing Spreadsheet")));
    shell::AppDialog *summary = titled(QStringLiteral("Clear finished"));
    QString text;
    // All label texts are joined, so the check doesn't depend on which label of the dialog holds
    // the sentence.
    for (QLabel *l : summary->findChildren<QLabel *>())
        text += l->text();
    EXPECT_THAT(text.toStdString(),
                ::testing::HasSubstr("Cleared 2023 — moved 2 receipt files to Rubbish, deleted 1 "
                                     "quote/invoice, kept 1 outstanding invoice still awaiting "
                                     "payment."));
    for (QPushButton *b : summary->findChildren<QPushButton *>())
        if (b->text() == QStringLiteral("OK"))
            b->click();
    // Closing the summary also closes the progress dialog and reloads the years. `years()` can be
    // unset during the reload, so it is tested before its size is read.
    ASSERT_TRUE(waitUntil([&] {
        return !page->progressDialogShown() && page->years() && page->years()->size() == 3;
    }));
    EXPECT_FALSE(page->clearing());
    EXPECT_EQ(*page->years(), (QStringList{"2024", "2025", thisYear}));
    // The cleared year no longer exists, so it may not stay selected for a second delete.
    EXPECT_TRUE(page->selectedYears().isEmpty());
    clearTimings() = ClearTimings{};
}

// ---- every write of a clear faulted in turn ----

namespace {

// Two years cleared with their quotes and invoices; a failure ("Try again") is answered with
// the same years once more, as the page offers.
class ClearRun : public ClearFixture, public fakegoogle::SweptFlow
{
public:
    // GoogleTest's runner would call TearDown after a test, but it never runs this object, so the
    // destructor does it as the counterpart of `setUp`.
    ~ClearRun() override { TearDown(); }
    // Pure virtual in `testing::Test`, so it needs a body before the class can be instantiated;
    // the work is done in `act`.
    void TestBody() override {}
    fakegoogle::FakeGoogleServer &fakeServer() override { return server; }
    void setUp() override { SetUp(); }
    void act() override
    {
        // A repeated clear passes over the years already finished, so starting again with the same
        // request is enough. Any exception counts as a failed attempt, since a fault can surface
        // as different types depending on the write it hits.
        for (int attempt = 0; attempt < 3; ++attempt) {
            try {
                clear(request({"2023", "2024"}));
                return;
            } catch (...) {
            }
        }
        // Reached only when no attempt returned. It records the failure without throwing, so the
        // sweep can go on to the next write.
        ADD_FAILURE() << "the clear failed three times";
    }
};

} // namespace

TEST(ClearSweep, EveryWriteSurvivesALostAnswerOrARefusal)
{
    // The factory gives each run a new fixture with its own server, so one faulted run can't leave
    // anything behind for the next.
    const fakegoogle::SweepResult result = fakegoogle::sweep(
        QStringLiteral("Clear Spreadsheet"), [] { return std::make_unique<ClearRun>(); });
    std::cout << result.summary().toStdString() << std::endl;
    // Without a single write there would be no differences either, and the check below would pass
    // without having tested anything.
    EXPECT_GT(result.writes, 0);
    EXPECT_EQ(result.differences, 0) << result.report.join('\n').toStdString();
}

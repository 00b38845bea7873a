// The document actions end to end: the real providers, repository, cashbook and Drive calls over
// the fake Google server, with the questions answered by a script.

#include "InvoicingFixture.h"

#include <invoicing/documents/DocumentActions.h>
#include <invoicing/records/InvoiceProviders.h>
#include <invoicing/settings/InvoiceSettingsProvider.h>
#include <shell/AppProviders.h>
#include <shell/RegionConfigProvider.h>
#include <workspace/WorkspaceProviders.h>

using namespace invoicing;
using ::testing::HasSubstr;
using testsupport::runTask;

namespace {

namespace folders = documentfolders;

// Answers each question from a field and records what the action shows. The defaults are the
// consenting path: delete yes, void yes, paid on 10 March 2025, no receipt. For the optional
// answers an empty value stands for a dismissed dialog, which differs from a plain no. A test
// changes a field before it runs the action.
struct ScriptedPrompts : DocumentPrompts
{
    bool deleteAnswer = true;
    std::optional<bool> voidAnswer = true;
    std::optional<QDate> paymentDate = QDate(2025, 3, 10);
    std::optional<bool> receiptAnswer = false;
    QStringList failures;
    QStringList messages;
    QList<InvoiceRecord> previews;
    // Goes up on show and down on close, so 0 after an action means that each progress display was
    // closed again. A missing close leaves 1 and a surplus close gives -1.
    int progressOpen = 0;

    QCoro::Task<bool> confirmDeleteDocument(InvoiceKind) override { co_return deleteAnswer; }
    QCoro::Task<std::optional<bool>> confirmVoid(InvoiceKind) override { co_return voidAnswer; }
    QCoro::Task<std::optional<QDate>> askPaymentDate() override { co_return paymentDate; }
    QCoro::Task<std::optional<bool>> askPaidReceipt() override { co_return receiptAnswer; }
    void showReceiptProgress() override { ++progressOpen; }
    void closeReceiptProgress() override { --progressOpen; }
    // The invoice is kept as it was passed in, so a test can check which receipt id the record
    // carried at the moment of the preview.
    QCoro::Task<void> showPaidReceiptPreview(QByteArray pdf, InvoiceRecord invoice) override
    {
        EXPECT_TRUE(pdf.startsWith("%PDF"));
        previews.append(invoice);
        co_return;
    }
    void showFailure(QString text) override { failures.append(text); }
    QCoro::Task<void> showMessage(QString title, QString message) override
    {
        messages.append(title + QStringLiteral(": ") + message);
        co_return;
    }
};

// Holds a fresh fake workspace for each test. Actions go through the provider container, while the
// checks mostly read the sheet, the settings and the drive directly, so a stale provider value
// cannot pass for a stored change.
class Actions : public ::testing::Test
{
protected:
    Actions()
    {
        auto &drive = gateways.server->drive();
        root = drive.addFolder(QStringLiteral("Brindlecourt"), drive.rootFolderId());
        for (const QString &name :
             {folders::kQuotes, folders::kInvoicesToBeProcessed, folders::kProcessedInvoices,
              folders::kRubbish, folders::kCustomerReceipts})
            ws.subfolderIds.insert(name, drive.addFolder(name, root));
        ws.rootFolderId = root;
        ws.spreadsheetId =
            gateways.newSpreadsheet(QStringLiteral("Brindlecourt"), {QStringLiteral("Sheet1")});
        ws.referenceListsSpreadsheetId = gateways.newSpreadsheet(QStringLiteral("Reference Lists"),
                                                                 {QStringLiteral("Categories")});
        // With a year that starts in July, 10 March 2025 belongs to FY2024-25 and 1 May 2023 to
        // FY2022-23. The cashbook tab names expected below follow from this.
        region.financialYearStartMonth = 7;
        InvoiceSettings settings;
        settings.businessName = QStringLiteral("Brindle Farm");
        // The first conversion in a test takes 41, formatted INV-0041, and leaves 42. The quote
        // counter gets a different value, so taking a number from the wrong counter would show.
        settings.nextInvoiceNumber = 41;
        settings.nextQuoteNumber = 7;
        // Needs the id of the reference lists spreadsheet set above, because that is where the
        // settings are saved.
        runTask(saveInvoiceSettings(*gateways.pair.properties, ws.referenceListsSpreadsheetId,
                                    settings));
    }

    // Built on first use, with ws and region copied in at that moment. A test that changes either
    // must do so before its first call of context(), container() or income(); a later change would
    // reach the test's own helpers but not the actions. Later calls return the same container, so
    // provider state carries over from one action to the next within a test.
    state::ProviderContainer &container()
    {
        if (!m_container) {
            std::vector<state::Override> overrides;
            overrides.push_back(workspace::gatewaysProvider.overrideWithValue(gateways.pair));
            overrides.push_back(workspace::workspaceProvider.overrideWithValue(
                std::optional<workspace::AppWorkspace>(ws)));
            overrides.push_back(shell::regionConfigProvider.overrideWithValue(
                std::optional<shell::RegionConfig>(region)));
            overrides.push_back(shell::signedInUserId.overrideWithValue(
                std::optional<QString>(QStringLiteral("u1"))));
            m_container = std::make_unique<state::ProviderContainer>(state::ContainerOptions{},
                                                                     std::move(overrides));
        }
        return *m_container;
    }

    // Each call makes a new context around the same container, screen and prompts, so failures and
    // messages add up over several actions. That is why tests with a retry compare running totals.
    DocumentActionContext context() { return {&container(), &screen, prompts}; }

    QString addPdf(const QString &folder, const QString &name)
    {
        fakegoogle::FakeDriveFile file;
        file.name = name;
        file.mimeType = QStringLiteral("application/pdf");
        // The folder name must be a key of ws.subfolderIds; for a key that was removed, value()
        // gives an empty id and the file would lie in no known folder.
        file.parents = {ws.subfolderIds.value(folder)};
        file.content = "%PDF-1.4";
        return gateways.server->drive().addFile(file);
    }

    // A stored document whose PDF lies in the folder of its kind.
    InvoiceRecord store(InvoiceKind kind, bool withPdf = true,
                        const QString &id = QStringLiteral("inv-1"))
    {
        InvoiceRecord r = sampleInvoice(id);
        r.kind = kind;
        // Both numbers lie below the counters set up in the constructor (6 under 7, 7 under 41),
        // so a number taken by an action cannot collide with the stored document.
        r.number =
            kind == InvoiceKind::quote ? QStringLiteral("Q-0006") : QStringLiteral("INV-0007");
        if (withPdf)
            r.processedFileId = addPdf(kind == InvoiceKind::quote ? folders::kQuotes
                                                                  : folders::kInvoicesToBeProcessed,
                                       r.number + QStringLiteral(".pdf"));
        runTask(repository.append(ws.spreadsheetId, r));
        // Returns the row as read back, not the record that was built, so later comparisons with
        // toRow() set one read against another. It takes the first row, so the tab has to be empty
        // beforehand; tests that store more than once delete the earlier row first.
        return runTask(repository.readAll(ws.spreadsheetId)).at(0);
    }

    // Reads the sheet anew on each call and expects at least one row. Tests that may end with no
    // row call readAll() themselves and check the size.
    InvoiceRecord stored() { return runTask(repository.readAll(ws.spreadsheetId)).at(0); }
    const fakegoogle::FakeDriveFile &file(const QString &id)
    {
        // The id must exist in the fake drive, since the result is dereferenced unchecked. Trashed
        // files are still found here, which the checks of the trashed flag depend on.
        return *gateways.server->drive().file(id);
    }
    bool inFolder(const QString &id, const QString &folder)
    {
        // A trashed file can keep its parent, so the parent alone would not prove that the file is
        // still in use.
        return file(id).parents.contains(ws.subfolderIds.value(folder)) && !file(id).trashed;
    }
    InvoiceSettings settingsNow()
    {
        // Loads from the stored properties and not through invoiceSettingsProvider, so it shows
        // the counter as it was written, whatever the provider still holds.
        return *runTask(loadInvoiceSettings(*gateways.pair.properties, ws.spreadsheetId,
                                            ws.referenceListsSpreadsheetId));
    }
    QList<workspace::ReceiptEntry> income(const QString &tab)
    {
        return runTask(documentServicesOf(container())
                           .cashbook->readEntries(tab, ws.referenceListsSpreadsheetId, region,
                                                  ws.spreadsheetId));
    }
    // Refuses matching requests with status 500. The path is matched as a substring, so "Invoices"
    // hits requests for that tab, ":append" the cashbook's append and a file id a change to that
    // one file. With the default count a single request is refused and the next attempt goes
    // through.
    void fault(QByteArray method, QString path, int count = 1)
    {
        fakegoogle::Fault f;
        f.method = std::move(method);
        f.pathContains = std::move(path);
        f.status = 500;
        f.count = count;
        gateways.server->addFault(f);
    }
    // The next matching request is carried out, then the connection closes unanswered.
    void lose(QByteArray method, QString path)
    {
        fakegoogle::Fault f;
        f.method = std::move(method);
        f.pathContains = std::move(path);
        // Unlike fault(), the change is made on the server although the caller sees an error. An
        // action that treats this as a refusal would undo or repeat something that has in fact
        // happened.
        f.applyThenDrop = true;
        gateways.server->addFault(f);
    }
    // The row write of an action lands with its answer lost, and the read of the Invoices tab
    // that follows it fails: the action cannot tell what happened. `readsBefore` is the number
    // of reads of the tab the action makes before its write.
    void loseTheRowWriteUnreadably(int readsBefore)
    {
        lose("PUT", QStringLiteral("Invoices"));
        fakegoogle::Fault f;
        f.method = "GET";
        f.pathContains = QStringLiteral("Invoices");
        f.status = 500;
        // Lets the action's own earlier reads pass. With readsBefore 2, the first and second read
        // succeed and the third, the one that would settle whether the write landed, gets the 500.
        // If an action gains or loses a read of the tab, the numbers in the suite below have to
        // change with it.
        f.skip = readsBefore;
        gateways.server->addFault(f);
    }
    QList<const fakegoogle::FakeDriveFile *> pdfsIn(const QString &folder)
    {
        // Lists pointers rather than copies, so callers look at them before they run another
        // action that may add files. Trashed files are left out, which lets a size of 1 mean that
        // no duplicate and no leftover is in the folder.
        QList<const fakegoogle::FakeDriveFile *> out;
        for (const auto &f : gateways.server->drive().files())
            if (f.parents.contains(ws.subfolderIds.value(folder)) && !f.trashed)
                out.append(&f);
        return out;
    }

    // The declaration order matters: the repository is initialised from gateways.pair, so gateways
    // has to come first. m_container is declared last and therefore destroyed first, while the
    // gateways, screen and prompts it works with still exist.
    Gateways gateways{Backend::live};
    InvoiceRepository repository{gateways.pair.spreadsheets};
    QString root;
    workspace::AppWorkspace ws;
    shell::RegionConfig region;
    // Stands for the widget that started the action. An action reports to the user while this
    // object lives; AScreenThatIsGoneSeesNothing covers the other case.
    QObject screen;
    std::shared_ptr<ScriptedPrompts> prompts = std::make_shared<ScriptedPrompts>();

private:
    std::unique_ptr<state::ProviderContainer> m_container;
};

TEST_F(Actions, ConvertingAQuoteTakesTheNextInvoiceNumberAndANewPdf)
{
    const InvoiceRecord quote = store(InvoiceKind::quote);
    // Loads the list before the conversion so the provider holds the old quote. Without this the
    // last check would be a first load and would pass even if the action forgot to invalidate the
    // list.
    const auto list = runTask(state::future(container(), invoiceListProvider));
    ASSERT_EQ(list.size(), 1);

    runTask(convertQuoteToInvoice(context(), quote));

    EXPECT_THAT(prompts->failures, ::testing::IsEmpty());
    const InvoiceRecord invoice = stored();
    EXPECT_EQ(invoice.id, quote.id);
    EXPECT_EQ(invoice.kind, InvoiceKind::invoice);
    EXPECT_EQ(invoice.number, QStringLiteral("INV-0041"));
    EXPECT_EQ(invoice.issueDate, quote.issueDate);
    // The issue date is carried over from the quote, but the payment term starts on the day of the
    // conversion, so the due date is counted from today and not from the issue date.
    EXPECT_EQ(invoice.dueDate->date(), QDate::currentDate().addDays(14));
    ASSERT_TRUE(invoice.processedFileId);
    EXPECT_NE(invoice.processedFileId, quote.processedFileId);
    EXPECT_EQ(file(*invoice.processedFileId).name,
              QStringLiteral("Invoice INV-0041 - Hillside Hay.pdf"));
    EXPECT_TRUE(inFolder(*invoice.processedFileId, folders::kInvoicesToBeProcessed));
    // The quote's PDF is trashed once the invoice has its own, so one document does not keep two
    // live files.
    EXPECT_TRUE(file(*quote.processedFileId).trashed);
    EXPECT_EQ(settingsNow().nextInvoiceNumber, 42);
    EXPECT_EQ(settingsNow().nextQuoteNumber, 7);
    // The list was invalidated and reloads with the change.
    EXPECT_EQ(runTask(state::future(container(), invoiceListProvider)).at(0).number,
              QStringLiteral("INV-0041"));
}

TEST_F(Actions, ConvertingWithoutTheInvoicesFolderKeepsTheQuotePdf)
{
    // Has to come before the first context(), which copies ws into the container. With no folder
    // to put a new PDF in, the conversion still takes its number, and the row goes on naming the
    // quote's PDF, which must then stay out of the trash.
    ws.subfolderIds.remove(folders::kInvoicesToBeProcessed);
    const InvoiceRecord quote = store(InvoiceKind::quote);
    runTask(convertQuoteToInvoice(context(), quote));
    const InvoiceRecord invoice = stored();
    EXPECT_EQ(invoice.number, QStringLiteral("INV-0041"));
    EXPECT_EQ(invoice.processedFileId, quote.processedFileId);
    EXPECT_FALSE(file(*quote.processedFileId).trashed);
}

TEST_F(Actions, AFailedPdfEndsTheConversionBeforeAnythingIsWritten)
{
    const InvoiceRecord quote = store(InvoiceKind::quote);
    // The PDF is uploaded before the counter and the row are written. A refused upload therefore
    // leaves nothing to undo, and both the row and the number 41 are as before.
    fault("POST", QStringLiteral("upload"));
    runTask(convertQuoteToInvoice(context(), quote));
    ASSERT_EQ(prompts->failures.size(), 1);
    EXPECT_THAT(prompts->failures[0].toStdString(),
                HasSubstr("Could not convert this to an invoice: "));
    EXPECT_EQ(stored().toRow(), quote.toRow());
    EXPECT_EQ(settingsNow().nextInvoiceNumber, 41);
}

TEST_F(Actions, AFailedRowUpdateGivesTheNumberBackAndLeavesNoPdf)
{
    const InvoiceRecord quote = store(InvoiceKind::quote);
    // Refuses the row write, which comes after the upload and after the number is taken, so this
    // failure has two earlier steps to undo: the counter goes from 42 back to 41 and the new PDF
    // goes to the trash.
    fault("PUT", QStringLiteral("Invoices"));
    runTask(convertQuoteToInvoice(context(), quote));
    ASSERT_EQ(prompts->failures.size(), 1);
    EXPECT_EQ(stored().toRow(), quote.toRow());
    // No row has INV-0041, and no later number was taken since.
    EXPECT_EQ(settingsNow().nextInvoiceNumber, 41);
    EXPECT_FALSE(file(*quote.processedFileId).trashed);
    // The PDF made for the failed conversion is not left behind.
    for (const auto &f : gateways.server->drive().files()) {
        if (f.name.startsWith(QStringLiteral("Invoice INV-0041"))) {
            EXPECT_TRUE(f.trashed);
        }
    }
}

// Runs void and delete over one table, since both ask first and both move the PDF. A no and a
// dismissed dialog must have the same result: the row unchanged and the file where it was.
TEST_F(Actions, VoidingAndDeleting)
{
    struct Case
    {
        const char *name;
        InvoiceKind kind;
        bool withPdf;
        bool remove;
        std::optional<bool> answer;
    };
    const Case cases[] = {
        {"void invoice", InvoiceKind::invoice, true, false, true},
        {"void quote", InvoiceKind::quote, true, false, true},
        {"void dismissed", InvoiceKind::invoice, true, false, std::nullopt},
        {"delete with PDF", InvoiceKind::invoice, true, true, true},
        {"delete without PDF", InvoiceKind::quote, false, true, true},
        {"delete cancelled", InvoiceKind::invoice, true, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const InvoiceRecord r = store(c.kind, c.withPdf);
        prompts->voidAnswer = c.answer;
        // The delete question has no dismissed state, so an empty answer is turned into a no here.
        // In the table such an answer is used for a void, where it reaches the action as it is.
        prompts->deleteAnswer = c.answer.value_or(false);
        if (c.remove)
            runTask(deleteDocument(context(), r));
        else
            runTask(voidInvoice(context(), r));
        EXPECT_THAT(prompts->failures, ::testing::IsEmpty());
        const auto rows = runTask(repository.readAll(ws.spreadsheetId));
        const QString pdfFolder =
            c.kind == InvoiceKind::quote ? folders::kQuotes : folders::kInvoicesToBeProcessed;
        if (!c.answer.value_or(false)) {
            ASSERT_EQ(rows.size(), 1);
            EXPECT_EQ(rows[0].toRow(), r.toRow());
            // The id is dereferenced without a check, so a declined case in the table must have a
            // PDF. The same goes for the void cases below; deletion is the branch that allows for
            // none.
            EXPECT_TRUE(inFolder(*r.processedFileId, pdfFolder));
        } else if (c.remove) {
            EXPECT_TRUE(rows.isEmpty());
            if (c.withPdf) {
                EXPECT_TRUE(inFolder(*r.processedFileId, folders::kRubbish));
            }
        } else {
            ASSERT_EQ(rows.size(), 1);
            EXPECT_EQ(rows[0].status, InvoiceStatus::voided);
            // A voided invoice is done with and moves to the processed folder, but a voided quote
            // stays among the quotes. Deleted documents of either kind go to the rubbish folder.
            EXPECT_TRUE(inFolder(*r.processedFileId, c.kind == InvoiceKind::quote
                                                         ? folders::kQuotes
                                                         : folders::kProcessedInvoices));
        }
        // Clears the tab for the next case, because store() reads the first row and uses the same
        // id each time. Old PDFs may stay in the fake drive; the checks go by file id, so they do
        // not disturb later cases.
        if (!rows.isEmpty())
            runTask(repository.deleteById(ws.spreadsheetId, r.id));
    }
}

TEST_F(Actions, AFailedMoveKeepsTheRowAndSaysSo)
{
    const InvoiceRecord r = store(InvoiceKind::invoice);
    // Deleting moves the PDF first and removes the row after that. If the move is refused the row
    // must stay, or the file would be left with no row that names it. One refusal is enough to end
    // a deletion, whereas the tidy-up moves of void and convert are tried again.
    fault("PATCH", *r.processedFileId);
    runTask(deleteDocument(context(), r));
    ASSERT_EQ(prompts->failures.size(), 1);
    EXPECT_THAT(prompts->failures[0].toStdString(), HasSubstr("Could not delete this: "));
    EXPECT_EQ(runTask(repository.readAll(ws.spreadsheetId)).size(), 1);
}

TEST_F(Actions, MarkingPaid)
{
    struct Case
    {
        const char *name;
        bool receipt;
        QDate date;
        QString tab;
    };
    const Case cases[] = {
        {"without receipt", false, QDate(2025, 3, 10), QStringLiteral("FY2024-25")},
        {"with receipt", true, QDate(2025, 3, 10), QStringLiteral("FY2024-25")},
        {"an earlier year", false, QDate(2023, 5, 1), QStringLiteral("FY2022-23")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The case name serves as the invoice id. The payment's row id is derived from the
        // invoice, so a shared id would make the second case look like a payment already booked.
        const InvoiceRecord r = store(InvoiceKind::invoice, true, QString::fromUtf8(c.name));
        prompts->receiptAnswer = c.receipt;
        prompts->paymentDate = c.date;
        runTask(markInvoicePaid(context(), r));
        EXPECT_THAT(prompts->failures, ::testing::IsEmpty());

        const InvoiceRecord paid = stored();
        EXPECT_EQ(paid.status, InvoiceStatus::paid);
        EXPECT_EQ(paid.paymentDate->date(), c.date);
        EXPECT_EQ(paid.linkedRowId, paymentRowIdFor(r));
        EXPECT_TRUE(inFolder(*r.processedFileId, folders::kProcessedInvoices));
        // Deleting the invoice at the end of a case leaves its income entry in the cashbook. The
        // first two cases share the tab FY2024-25, so the second finds two entries there and has
        // to pick its own by row id.
        QList<workspace::ReceiptEntry> entries;
        for (const auto &entry : income(c.tab))
            if (entry.rowId == paymentRowIdFor(r))
                entries.append(entry);
        ASSERT_EQ(entries.size(), 1);
        const workspace::ReceiptEntry &e = entries[0];
        EXPECT_EQ(e.rowId, paymentRowIdFor(r));
        EXPECT_EQ(e.type, shell::ReceiptType::income);
        EXPECT_EQ(e.merchant, QStringLiteral("Hillside Hay"));
        EXPECT_DOUBLE_EQ(e.amount, 118.8);
        EXPECT_EQ(e.date, c.date);
        EXPECT_EQ(e.items, (QStringList{QStringLiteral("Hay"), QStringLiteral("Delivery")}));
        EXPECT_EQ(e.quantity, QStringLiteral("2.0 hours"));
        if (c.receipt) {
            ASSERT_TRUE(paid.receiptFileId);
            EXPECT_EQ(file(*paid.receiptFileId).name,
                      QStringLiteral("Receipt INV-0007 - Hillside Hay.pdf"));
            EXPECT_TRUE(inFolder(*paid.receiptFileId, folders::kCustomerReceipts));
            // The income entry names the document that proves the payment: the receipt if one was
            // made, otherwise the invoice's own PDF.
            EXPECT_EQ(e.processedFileId, paid.receiptFileId);
        } else {
            EXPECT_EQ(paid.receiptFileId, std::nullopt);
            EXPECT_EQ(e.processedFileId, r.processedFileId);
        }
        runTask(repository.deleteById(ws.spreadsheetId, r.id));
    }
}

// The income is booked before the invoice row is updated, so after the refused update the entry
// exists while the invoice still reads as sent. The retry derives the same row id, finds that
// entry and does not append another, which keeps the year's income from being counted twice.
TEST_F(Actions, ARetryAfterAFailedUpdateBooksThePaymentOnce)
{
    const InvoiceRecord r = store(InvoiceKind::invoice);
    fault("PUT", QStringLiteral("Invoices"));
    runTask(markInvoicePaid(context(), r));
    ASSERT_EQ(prompts->failures.size(), 1);
    EXPECT_THAT(prompts->failures[0].toStdString(), HasSubstr("Could not mark this as paid: "));
    EXPECT_EQ(stored().status, InvoiceStatus::sent);
    EXPECT_EQ(income(QStringLiteral("FY2024-25")).size(), 1);

    runTask(markInvoicePaid(context(), stored()));
    // Still the one failure of the first attempt; the list is not cleared between runs.
    EXPECT_EQ(prompts->failures.size(), 1);
    EXPECT_EQ(stored().status, InvoiceStatus::paid);
    EXPECT_EQ(income(QStringLiteral("FY2024-25")).size(), 1);
}

TEST_F(Actions, ARetryOfTheSameDocumentUsesTheFailedAttemptsPdfAgain)
{
    // The conversion's row write refused once (its new PDF goes to the trash), then the same
    // conversion again: that PDF comes back out of the trash instead of a second upload.
    const InvoiceRecord quote = store(InvoiceKind::quote);
    // After this refusal the number is given back, so the second attempt is INV-0041 again. The
    // same document with the same number is what lets it take up the trashed PDF.
    fault("PUT", QStringLiteral("Invoices"));
    runTask(convertQuoteToInvoice(context(), quote));
    ASSERT_EQ(prompts->failures.size(), 1);
    runTask(convertQuoteToInvoice(context(), quote));
    ASSERT_EQ(prompts->failures.size(), 1);
    QList<const fakegoogle::FakeDriveFile *> invoices;
    for (const auto &f : gateways.server->drive().files())
        if (f.name.startsWith(QStringLiteral("Invoice INV-0041")))
            invoices.append(&f);
    // Counts trashed files too. A second upload would give 2 here even if the first copy had
    // stayed in the trash.
    ASSERT_EQ(invoices.size(), 1);
    EXPECT_FALSE(invoices[0]->trashed);
    EXPECT_EQ(stored().processedFileId, invoices[0]->id);

    // Marked paid with a receipt while the income row is refused once (the receipt goes to the
    // trash), then again: one receipt, named by the row.
    const InvoiceRecord invoice = stored();
    prompts->receiptAnswer = true;
    // The receipt's upload is a POST as well, so the path is what aims the fault at the cashbook
    // row. The upload passes and the append fails, which leaves a receipt that no row names yet.
    fault("POST", QStringLiteral(":append"));
    runTask(markInvoicePaid(context(), invoice));
    ASSERT_EQ(prompts->failures.size(), 2);
    runTask(markInvoicePaid(context(), invoice));
    ASSERT_EQ(prompts->failures.size(), 2);
    QList<const fakegoogle::FakeDriveFile *> receipts;
    for (const auto &f : gateways.server->drive().files())
        if (f.name.startsWith(QStringLiteral("Receipt INV-0041")))
            receipts.append(&f);
    ASSERT_EQ(receipts.size(), 1);
    EXPECT_FALSE(receipts[0]->trashed);
    EXPECT_EQ(stored().receiptFileId, receipts[0]->id);
}

TEST_F(Actions, ATidyUpMoveOrTrashRefusedOnceIsTriedAgain)
{
    const InvoiceRecord invoice = store(InvoiceKind::invoice);
    fault("PATCH", *invoice.processedFileId);
    runTask(voidInvoice(context(), invoice));
    EXPECT_TRUE(prompts->failures.isEmpty());
    EXPECT_TRUE(inFolder(*invoice.processedFileId, folders::kProcessedInvoices));

    // Empties the tab so that store() below returns the quote as the first row.
    runTask(repository.deleteById(ws.spreadsheetId, invoice.id));
    const InvoiceRecord quote = store(InvoiceKind::quote, true, QStringLiteral("q-2"));
    // Here the refused request is the trashing of the quote's PDF. The row already holds the
    // invoice by then, so a failure shown to the user would be misleading; the step is repeated
    // instead.
    fault("PATCH", *quote.processedFileId);
    runTask(convertQuoteToInvoice(context(), quote));
    EXPECT_TRUE(prompts->failures.isEmpty());
    EXPECT_TRUE(file(*quote.processedFileId).trashed);
}

TEST_F(Actions, AFailedReceiptOrAppendIsShownAndLeavesTheInvoiceUnpaid)
{
    const InvoiceRecord r = store(InvoiceKind::invoice);
    prompts->receiptAnswer = true;
    fault("POST", QStringLiteral("upload"));
    runTask(markInvoicePaid(context(), r));
    // Without a receipt the second attempt uploads nothing, so it gets as far as the append and
    // meets the other fault. Both failures come before the invoice row is written, hence the
    // unchanged row at the end.
    prompts->receiptAnswer = false;
    fault("POST", QStringLiteral(":append"));
    runTask(markInvoicePaid(context(), r));
    ASSERT_EQ(prompts->failures.size(), 2);
    for (const QString &f : prompts->failures)
        EXPECT_THAT(f.toStdString(), HasSubstr("Could not mark this as paid: "));
    EXPECT_EQ(stored().toRow(), r.toRow());
}

TEST_F(Actions, ASecondReceiptReplacesTheFirst)
{
    const InvoiceRecord r = store(InvoiceKind::invoice);
    runTask(markInvoicePaid(context(), r));
    // Passes stored() each time, because the row names the receipt to be replaced. The record from
    // before the payment would know nothing of the first receipt.
    runTask(createPaidReceipt(context(), stored()));
    const QString first = *stored().receiptFileId;
    runTask(createPaidReceipt(context(), stored()));
    const QString second = *stored().receiptFileId;
    EXPECT_NE(first, second);
    EXPECT_TRUE(file(first).trashed);
    EXPECT_TRUE(inFolder(second, folders::kCustomerReceipts));
    ASSERT_EQ(prompts->previews.size(), 2);
    // The preview gets the record with the new receipt id already in it, not the record the action
    // was called with.
    EXPECT_EQ(prompts->previews[1].receiptFileId, second);
    EXPECT_EQ(prompts->progressOpen, 0);
    EXPECT_THAT(prompts->messages, ::testing::IsEmpty());

    // A failed replacement must not cost the user the receipt they have: the row keeps naming the
    // second one. The error comes as a message with a title, not through showFailure, and the
    // progress display has to be closed on this path too.
    fault("POST", QStringLiteral("upload"));
    runTask(createPaidReceipt(context(), stored()));
    ASSERT_EQ(prompts->messages.size(), 1);
    EXPECT_THAT(prompts->messages[0].toStdString(),
                HasSubstr("Receipt failed: Could not generate the receipt: "));
    EXPECT_EQ(prompts->progressOpen, 0);
    EXPECT_EQ(stored().receiptFileId, second);
}

TEST_F(Actions, AScreenThatIsGoneSeesNothing)
{
    const InvoiceRecord r = store(InvoiceKind::invoice);
    auto gone = std::make_unique<QObject>();
    DocumentActionContext quiet{&container(), gone.get(), prompts};
    // The context is made while the object lives and the object is destroyed before the action
    // starts. The refused write then causes a real failure, as the status still being sent shows,
    // so the empty list means the text was held back and not that nothing went wrong.
    gone.reset();
    fault("PUT", QStringLiteral("Invoices"));
    runTask(voidInvoice(quiet, r));
    EXPECT_THAT(prompts->failures, ::testing::IsEmpty());
    EXPECT_EQ(stored().status, InvoiceStatus::sent);
}

// ---- lost answers and refused writes, each followed by the user's retry from the same card ----

enum class Act { convert, voidIt, markPaid, markPaidWithReceipt, newReceipt };

// One action together with the point at which its requests go wrong. RefusedReceiptStep reads
// readsBefore differently: there a negative value picks the cashbook append and 0 the row write.
struct ActionFault
{
    const char *name;
    Act act;
    int readsBefore; // reads of the Invoices tab before the row write
};

// GoogleTest finds this by argument lookup and prints the name for a failing parameter; without it
// the output would be the raw bytes of the struct.
void PrintTo(const ActionFault &fault, std::ostream *os)
{
    *os << fault.name;
}

// GoogleTest accepts letters, digits and underscores in a parameter name and wants each one unique
// within a suite, so the names in the tables contain no spaces.
std::string actionFaultName(const ::testing::TestParamInfo<ActionFault> &info)
{
    return info.param.name;
}

// Shared steps for the fault suites: prepare() gives the card, run() performs the action on it,
// and expectOneCleanRun() checks the final state. The tests pass the same card to both runs,
// although the row may have changed in between, just as a user would press the button again on a
// card that has not been refreshed.
class ActionFaults : public Actions, public ::testing::WithParamInterface<ActionFault>
{
protected:
    // The document as its card holds it when the action starts.
    InvoiceRecord prepare()
    {
        const Act act = GetParam().act;
        if (act == Act::convert)
            return store(InvoiceKind::quote);
        const InvoiceRecord r = store(InvoiceKind::invoice);
        if (act != Act::newReceipt)
            return r;
        // A new receipt needs a paid invoice, and here one that already has a receipt, so the
        // action under test has something to replace. The default answer of no keeps the payment
        // itself from making one.
        runTask(markInvoicePaid(context(), r));
        runTask(createPaidReceipt(context(), stored()));
        EXPECT_TRUE(stored().receiptFileId);
        return stored();
    }

    void run(const InvoiceRecord &card)
    {
        // Set here rather than in prepare(), so the preparing payment is not affected by the case
        // being tested.
        prompts->receiptAnswer = GetParam().act == Act::markPaidWithReceipt;
        switch (GetParam().act) {
        case Act::convert:
            runTask(convertQuoteToInvoice(context(), card));
            break;
        case Act::voidIt:
            runTask(voidInvoice(context(), card));
            break;
        case Act::markPaid:
        case Act::markPaidWithReceipt:
            runTask(markInvoicePaid(context(), card));
            break;
        case Act::newReceipt:
            runTask(createPaidReceipt(context(), card));
            break;
        }
    }

    // Failures as the user saw them: the snack texts and the "Receipt failed" messages.
    qsizetype shownFailures() const { return prompts->failures.size() + prompts->messages.size(); }

    // What one clean run leaves.
    void expectOneCleanRun(const InvoiceRecord &card)
    {
        const InvoiceRecord now = stored();
        switch (GetParam().act) {
        case Act::convert:
            EXPECT_EQ(now.kind, InvoiceKind::invoice);
            EXPECT_EQ(now.number, QStringLiteral("INV-0041"));
            // 42 and not 43: a retry that took a second number would leave a gap in the invoice
            // numbers.
            EXPECT_EQ(settingsNow().nextInvoiceNumber, 42);
            ASSERT_TRUE(now.processedFileId);
            EXPECT_TRUE(inFolder(*now.processedFileId, folders::kInvoicesToBeProcessed));
            EXPECT_EQ(pdfsIn(folders::kInvoicesToBeProcessed).size(), 1);
            // The card was read before the conversion, so its file id is still that of the quote's
            // PDF, while now.processedFileId names the new one.
            EXPECT_TRUE(file(*card.processedFileId).trashed);
            break;
        case Act::voidIt:
            EXPECT_EQ(now.status, InvoiceStatus::voided);
            EXPECT_TRUE(inFolder(*card.processedFileId, folders::kProcessedInvoices));
            break;
        case Act::markPaid:
        case Act::markPaidWithReceipt: {
            EXPECT_EQ(now.status, InvoiceStatus::paid);
            EXPECT_TRUE(inFolder(*card.processedFileId, folders::kProcessedInvoices));
            const auto entries = income(QStringLiteral("FY2024-25"));
            ASSERT_EQ(entries.size(), 1);
            const auto receipts = pdfsIn(folders::kCustomerReceipts);
            if (GetParam().act == Act::markPaid) {
                EXPECT_EQ(now.receiptFileId, std::nullopt);
                EXPECT_TRUE(receipts.isEmpty());
            } else {
                ASSERT_EQ(receipts.size(), 1);
                EXPECT_EQ(now.receiptFileId, receipts[0]->id);
                // The invoice row and the cashbook entry must name the same file. If a retry had
                // uploaded a second receipt, one of them could point to a trashed copy.
                EXPECT_EQ(entries[0].processedFileId, receipts[0]->id);
            }
            break;
        }
        case Act::newReceipt: {
            const auto receipts = pdfsIn(folders::kCustomerReceipts);
            // The first receipt was made in prepare(), so a single file left in the folder also
            // shows that it was trashed. The check against the card then shows that the one left
            // is the new one.
            ASSERT_EQ(receipts.size(), 1);
            EXPECT_EQ(now.receiptFileId, receipts[0]->id);
            EXPECT_NE(now.receiptFileId, card.receiptFileId);
            break;
        }
        }
    }
};

class LostRowAnswer : public ActionFaults
{
};

// The row write lands and its answer is lost: the row is read back and the action carries on.
TEST_P(LostRowAnswer, IsReadBackAndTheActionCarriesOn)
{
    const InvoiceRecord card = prepare();
    // Reads are left alone, so the action can look at the row, see its own change and finish the
    // remaining steps without telling the user of a failure.
    lose("PUT", QStringLiteral("Invoices"));
    run(card);
    EXPECT_EQ(shownFailures(), 0) << prompts->failures.join(QLatin1Char('\n')).toStdString();
    expectOneCleanRun(card);
}

// The row write lands, its answer is lost and the row cannot be read back: the failure is
// shown, nothing the row names is trashed, and the retry from the same card carries on from
// what the row shows.
TEST_P(LostRowAnswer, OfUnknownOutcomeIsCarriedOnByTheRetry)
{
    const InvoiceRecord card = prepare();
    loseTheRowWriteUnreadably(GetParam().readsBefore);
    run(card);
    EXPECT_EQ(shownFailures(), 1);
    // The write did land, so the row already names the new files although the action reported a
    // failure. Trashing them as after a plain refusal would leave the row pointing into the trash.
    const InvoiceRecord now = stored();
    if (now.processedFileId) {
        EXPECT_FALSE(file(*now.processedFileId).trashed);
    }
    if (now.receiptFileId) {
        EXPECT_FALSE(file(*now.receiptFileId).trashed);
    }
    // Removes what is left of the faults, so the retry meets a working server and its result
    // depends on the state alone.
    gateways.server->clearFaults();
    // The card still shows the old state while the row shows the new one. For a conversion the row
    // is already INV-0041 and the counter 42, so the retry must finish that work and not take
    // number 42.
    run(card);
    EXPECT_EQ(shownFailures(), 1) << prompts->failures.join(QLatin1Char('\n')).toStdString();
    expectOneCleanRun(card);
}

INSTANTIATE_TEST_SUITE_P(Actions, LostRowAnswer,
                         ::testing::Values(ActionFault{"Convert", Act::convert, 2},
                                           ActionFault{"Void", Act::voidIt, 1},
                                           ActionFault{"MarkPaid", Act::markPaid, 2},
                                           ActionFault{"MarkPaidWithReceipt",
                                                       Act::markPaidWithReceipt, 2},
                                           ActionFault{"NewReceipt", Act::newReceipt, 1}),
                         actionFaultName);

class RefusedReceiptStep : public ActionFaults
{
};

// A write after the receipt's upload is refused; the retry from the same card leaves one
// receipt, the one the rows name.
TEST_P(RefusedReceiptStep, LeavesOneReceiptAfterTheRetry)
{
    const InvoiceRecord card = prepare();
    // Both faults strike after the receipt is in the drive. With the append refused neither row
    // names it; with the row write refused the cashbook entry may name it already, so the retry
    // has to end with that same file in both places.
    const bool append = GetParam().readsBefore < 0;
    fault(append ? QByteArray("POST") : QByteArray("PUT"),
          append ? QStringLiteral(":append") : QStringLiteral("Invoices"));
    run(card);
    EXPECT_EQ(shownFailures(), 1);
    run(card);
    EXPECT_EQ(shownFailures(), 1) << prompts->failures.join(QLatin1Char('\n')).toStdString();
    expectOneCleanRun(card);
}

// readsBefore -1: the cashbook append is refused; otherwise the row write.
INSTANTIATE_TEST_SUITE_P(Actions, RefusedReceiptStep,
                         ::testing::Values(ActionFault{"MarkPaidRowRefused",
                                                       Act::markPaidWithReceipt, 0},
                                           ActionFault{"MarkPaidAppendRefused",
                                                       Act::markPaidWithReceipt, -1},
                                           ActionFault{"NewReceiptRowRefused", Act::newReceipt,
                                                       0}),
                         actionFaultName);

// Describes which write of the conversion fails and how: refused outright, or carried out with its
// answer lost.
struct ConversionFault
{
    const char *name;
    QByteArray method;
    bool settingsFile; // the fault hits the counter's write, else the row's
    bool answerLost;
};

void PrintTo(const ConversionFault &fault, std::ostream *os)
{
    *os << fault.name;
}

class ConversionRetry : public Actions, public ::testing::WithParamInterface<ConversionFault>
{
};

// A write of the conversion fails; the settings are read again (a save on the Invoicing screen
// does that) and the user converts again from the same card: the quote becomes INV-0041 and the
// counter 42, as after one clean run.
TEST_P(ConversionRetry, TakesTheSameNumberAsOneCleanRun)
{
    const ConversionFault c = GetParam();
    const InvoiceRecord quote = store(InvoiceKind::quote);
    (void)runTask(state::future(container(), invoiceSettingsProvider));
    fakegoogle::Fault f;
    f.method = c.method;
    // The counter is kept with the reference lists spreadsheet, so its write is recognised by that
    // id, and the row's write by the name of the tab.
    f.pathContains = c.settingsFile ? ws.referenceListsSpreadsheetId : QStringLiteral("Invoices");
    f.status = c.answerLost ? 0 : 503;
    f.applyThenDrop = c.answerLost;
    gateways.server->addFault(f);
    runTask(convertQuoteToInvoice(context(), quote));
    ASSERT_EQ(prompts->failures.size(), 1);
    // Holds for the counter faults as well, because the number is settled before the row is
    // written. A conversion that cannot be sure of its number leaves the quote alone.
    EXPECT_EQ(stored().toRow(), quote.toRow());
    // Drops the cached settings so the retry starts from what is stored. When the counter's answer
    // was lost, 42 may have been stored although no row has INV-0041; simply taking the next
    // number would then make INV-0042 and leave 43.
    container().invalidate(invoiceSettingsProvider);
    (void)runTask(state::future(container(), invoiceSettingsProvider));

    runTask(convertQuoteToInvoice(context(), quote));
    EXPECT_EQ(prompts->failures.size(), 1) << prompts->failures.join(QLatin1Char('\n')).toStdString();
    const InvoiceRecord invoice = stored();
    EXPECT_EQ(invoice.number, QStringLiteral("INV-0041"));
    EXPECT_EQ(settingsNow().nextInvoiceNumber, 42);
    const auto pdfs = pdfsIn(folders::kInvoicesToBeProcessed);
    ASSERT_EQ(pdfs.size(), 1);
    EXPECT_EQ(invoice.processedFileId, pdfs[0]->id);
    EXPECT_TRUE(file(*quote.processedFileId).trashed);
}

// The fourth combination, a row write with its answer lost, does not belong here: the action reads
// the row back and carries on, so the failure expected after the first run would not occur.
// LostRowAnswer covers it.
INSTANTIATE_TEST_SUITE_P(
    Actions, ConversionRetry,
    ::testing::Values(ConversionFault{"CounterRefused", "PATCH", true, false},
                      ConversionFault{"CounterAnswerLost", "PATCH", true, true},
                      ConversionFault{"RowRefused", "PUT", false, false}),
    [](const ::testing::TestParamInfo<ConversionFault> &info) { return info.param.name; });

TEST_F(Actions, ADeletionWhoseAnswerIsLostIsDone)
{
    const InvoiceRecord r = store(InvoiceKind::invoice);
    // Appended after store(), so the document to delete is the first row and this one follows it.
    // It shows that a deletion whose answer was lost is not carried out again on the row that
    // moved up.
    const InvoiceRecord other = [&] {
        InvoiceRecord o = sampleInvoice(QStringLiteral("inv-2"));
        runTask(repository.append(ws.spreadsheetId, o));
        return o;
    }();
    // The PDF has been moved by the time the row is deleted. The action then has to find out that
    // the row is gone and count this as success, not report a failure for a deletion that took
    // place.
    lose("POST", QStringLiteral(":batchUpdate"));
    runTask(deleteDocument(context(), r));
    EXPECT_THAT(prompts->failures, ::testing::IsEmpty());
    const auto rows = runTask(repository.readAll(ws.spreadsheetId));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].id, other.id);
    EXPECT_TRUE(inFolder(*r.processedFileId, folders::kRubbish));
}

TEST(PaymentEntry, LineSummary)
{
    // The quantity is written with one decimal and its unit, so 2 becomes "2.0 hours". The second
    // line has no unit, and its 1.5 does not appear in the summary.
    EXPECT_EQ(lineSummary({{QStringLiteral("A"), 2, QStringLiteral("hours"), 1, 0},
                           {QStringLiteral("B"), 1.5, QString(), 1, 0}}),
              QStringLiteral("2.0 hours"));
    // Two separately built records with the same id must give the same row id, since a retry
    // recognises an earlier booking by it. Different invoices must give different ids, or the
    // second payment would be taken for the first and left out.
    EXPECT_EQ(paymentRowIdFor(sampleInvoice()), paymentRowIdFor(sampleInvoice()));
    EXPECT_NE(paymentRowIdFor(sampleInvoice(QStringLiteral("a"))),
              paymentRowIdFor(sampleInvoice(QStringLiteral("b"))));
}

} // namespace

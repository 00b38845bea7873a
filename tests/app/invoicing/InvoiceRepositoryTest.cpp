// The Invoices tab through InvoiceRepository, over the fake Google server and the demo pair.

#include "InvoicingFixture.h"

#include <invoicing/records/InvoiceRepository.h>
#include <shell/Errors.h>

using namespace invoicing;
using testsupport::runTask;
using workspace::CellValue;

namespace {

// Runs each test once per backend named at the suite's instantiation, with a new ledger for each
// test. The order of the members matters: the repository and the ledger are both built from the
// gateways, so the gateways must be declared first. The ledger starts with Sheet1 alone and has no
// Invoices tab.
class Repository : public ::testing::TestWithParam<Backend>
{
protected:
    Gateways gateways{GetParam()};
    InvoiceRepository repository{gateways.pair.spreadsheets};
    QString ledger =
        gateways.newSpreadsheet(QStringLiteral("Brindlecourt"), {QStringLiteral("Sheet1")});

    // Reads the tab directly, past the repository. The default range spans the 27 columns A to AA
    // and is open at the bottom, so it takes in the header and all rows below it.
    workspace::CellRows rows(const QString &range = QStringLiteral("A1:AA"))
    {
        return runTask(gateways.sheets().readRange(range, ledger, QStringLiteral("Invoices")));
    }
    // Changes a cell behind the repository's back, as somebody working in the sheet would. Columns
    // and rows count from 1: (2, 1) is B1 in the header, and row 2 is the first invoice.
    void edit(int column, int row, const QString &text)
    {
        runTask(gateways.sheets().writeCell(column, row, ledger, QStringLiteral("Invoices"),
                                            CellValue::text(text)));
    }
};

TEST_P(Repository, AMissingTabIsAddedWithItsHeaderAndADamagedOneIsLeftAlone)
{
    runTask(repository.ensureHeader(ledger));
    const auto header = rows(QStringLiteral("A1:AA1"));
    ASSERT_EQ(header.size(), 1);
    ASSERT_EQ(header[0].size(), 27);
    EXPECT_EQ(header[0][26].toText(), QStringLiteral("ClientPostcode"));

    // With B1 overwritten, the second call must neither restore the heading nor add another tab; a
    // tab that exists is left as the user has it.
    edit(2, 1, QStringLiteral("Sort"));
    runTask(repository.ensureHeader(ledger));
    EXPECT_EQ(rows(QStringLiteral("B1"))[0][0].toText(), QStringLiteral("Sort"));
    const auto tabs = runTask(gateways.sheets().listTabs(ledger));
    // Sheet1 and Invoices.
    EXPECT_EQ(tabs.size(), 2);
}

// A sheet that interprets what is typed would change these values: "0800" would become 800, "0042"
// would become 42, and the text starting with an equals sign would turn into a formula. They have
// to come back as the same text.
TEST_P(Repository, TypedCellsReadBackAsTyped)
{
    InvoiceRecord r = sampleInvoice();
    r.clientPostcode = QStringLiteral("0800");
    r.clientName = QStringLiteral("=HYPERLINK(\"x\")");
    r.notes = QStringLiteral("+61 call first");
    r.number = QStringLiteral("0042");
    r.clientBusinessNumber = QStringLiteral("-12");
    // No ensureHeader call comes first, so append has to cope with a ledger that lacks the tab.
    runTask(repository.append(ledger, r));

    const auto all = runTask(repository.readAll(ledger));
    ASSERT_EQ(all.size(), 1);
    const InvoiceRecord &back = all[0];
    EXPECT_EQ(back.clientPostcode, QStringLiteral("0800"));
    EXPECT_EQ(back.clientName, r.clientName);
    EXPECT_EQ(back.notes, r.notes);
    EXPECT_EQ(back.number, QStringLiteral("0042"));
    EXPECT_EQ(back.clientBusinessNumber, QStringLiteral("-12"));
    EXPECT_EQ(back.createdAt.toMSecsSinceEpoch(), 1741046400123);
    EXPECT_EQ(back.lineItems, r.lineItems);
    EXPECT_EQ(back.issueDate.date(), QDate(2025, 3, 4));
    EXPECT_EQ(back.total, 118.8);
    EXPECT_EQ(back.toRow(), r.toRow());
}

// Rows are looked up by id from the top, so of two rows sharing an id the upper one is changed.
// The row with the id "other" goes in first, so that the match is not simply the first row of
// data.
TEST_P(Repository, UpdateAndDeleteActOnTheUpperOfTwoRowsWithOneId)
{
    InvoiceRecord first = sampleInvoice(QStringLiteral("dup"));
    InvoiceRecord second = first;
    second.number = QStringLiteral("INV-0099");
    runTask(repository.append(ledger, sampleInvoice(QStringLiteral("other"))));
    runTask(repository.append(ledger, first));
    runTask(repository.append(ledger, second));

    InvoiceRecord::Changes paid;
    paid.status = InvoiceStatus::paid;
    runTask(repository.updateById(ledger, first.copyWith(paid), first));
    auto all = runTask(repository.readAll(ledger));
    ASSERT_EQ(all.size(), 3);
    EXPECT_EQ(all[1].status, InvoiceStatus::paid);
    EXPECT_EQ(all[2].status, InvoiceStatus::sent);

    runTask(repository.deleteById(ledger, QStringLiteral("dup")));
    all = runTask(repository.readAll(ledger));
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all[0].id, QStringLiteral("other"));
    // The lower duplicate survives the delete and moves up into the second place.
    EXPECT_EQ(all[1].number, QStringLiteral("INV-0099"));
}

TEST_P(Repository, AConflictOrAMissingRowWritesNothing)
{
    const InvoiceRecord opened = sampleInvoice();
    runTask(repository.append(ledger, opened));
    edit(15, 2, QStringLiteral("Changed on the phone"));
    // Taken after the outside edit, so the comparisons below also prove that this edit was not
    // overwritten.
    const auto before = rows();

    InvoiceRecord::Changes voided;
    voided.status = InvoiceStatus::voided;
    try {
        runTask(repository.updateById(ledger, opened.copyWith(voided), opened));
        FAIL() << "no conflict";
    } catch (const shell::ChangeConflictError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("This invoice was changed elsewhere since it was "
                                              "opened. Close this without saving, reload it, and "
                                              "try your change again."));
    }
    EXPECT_EQ(rows(), before);

    // This id was not appended to the ledger. The loop tries an update first and then a delete;
    // both must fail with the same message and leave the tab as it was.
    InvoiceRecord ghost = sampleInvoice(QStringLiteral("gone"));
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            if (attempt == 0)
                runTask(repository.updateById(ledger, ghost, ghost));
            else
                runTask(repository.deleteById(ledger, ghost.id));
            FAIL() << "no error";
        } catch (const shell::StateError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("No invoice record with id \"gone\" found."));
        }
    }
    EXPECT_EQ(rows(), before);
}

// The amount is appended with two decimals, as "118.80". The cell now reads "118.8", which differs
// as text but not in value, so the update must go through.
TEST_P(Repository, AReformattedCellIsNoConflict)
{
    const InvoiceRecord opened = sampleInvoice();
    runTask(repository.append(ledger, opened));
    edit(14, 2, QStringLiteral("118.8")); // Total shown with one decimal
    InvoiceRecord::Changes paid;
    paid.status = InvoiceStatus::paid;
    runTask(repository.updateById(ledger, opened.copyWith(paid), opened));
    EXPECT_EQ(runTask(repository.readAll(ledger))[0].status, InvoiceStatus::paid);
}

INSTANTIATE_TEST_SUITE_P(Gateways, Repository, ::testing::Values(Backend::live, Backend::demo),
                         backendName);

// Faults exist only on the fake server.
class RepositoryFaults : public ::testing::Test
{
protected:
    Gateways gateways{Backend::live};
    InvoiceRepository repository{gateways.pair.spreadsheets};
    QString ledger =
        gateways.newSpreadsheet(QStringLiteral("Brindlecourt"), {QStringLiteral("Sheet1")});

    // Arms one fault for the append request. With applied set, the server carries the request out
    // and then drops the connection; otherwise the connection drops with nothing written. The
    // header is put in place first, so that preparing the tab cannot run into the fault.
    void appendFault(bool applied)
    {
        runTask(repository.ensureHeader(ledger));
        fakegoogle::Fault fault;
        fault.method = "POST";
        fault.pathContains = QStringLiteral(":append");
        fault.applyThenDrop = applied;
        fault.dropBeforeReply = !applied;
        gateways.server->addFault(fault);
    }
};

// After a dropped reply the caller cannot tell whether the row was written. Sending it again
// blindly would leave the invoice in the ledger twice, so the test wants a single append request,
// a single row and no error.
TEST_F(RepositoryFaults, AnAppendAppliedThenDroppedLeavesOneRow)
{
    appendFault(true);
    runTask(repository.append(ledger, sampleInvoice()));
    EXPECT_EQ(gateways.server->countOf(QStringLiteral("sheets.spreadsheets.values.append")), 1);
    EXPECT_EQ(runTask(repository.readAll(ledger)).size(), 1);
}

TEST_F(RepositoryFaults, AnAppendLostBeforeTheServiceFailsAndWritesNothing)
{
    appendFault(false);
    // The row did not arrive, so the error must reach the caller instead of passing for a
    // successful save.
    EXPECT_THROW(runTask(repository.append(ledger, sampleInvoice())), shell::TransportError);
    EXPECT_TRUE(runTask(repository.readAll(ledger)).isEmpty());
}

} // namespace

// Saved clients in the Clients tab, over the fake Google server and the demo pair.

#include "InvoicingFixture.h"

#include <invoicing/clients/ClientStore.h>
#include <shell/Errors.h>

using namespace invoicing;
using testsupport::runTask;

namespace {

// Every record built here has the same address, so tests differ only in name and email. The name
// is kept exactly as given, spaces included, because trimming is the store's job and is under
// test.
ClientRecord client(const QString &name, const QString &email = {})
{
    ClientRecord c;
    c.name = name;
    c.addressLine1 = QStringLiteral("5 Hill St");
    c.city = QStringLiteral("Orange");
    c.postcode = QStringLiteral("0800");
    c.email = email;
    return c;
}

class Clients : public ::testing::TestWithParam<Backend>
{
protected:
    // Members are built in declaration order: the backend first, then the store over its
    // spreadsheets gateway, then the spreadsheet. Only a Categories tab is created, so the first
    // save must also make the clients tab.
    Gateways gateways{GetParam()};
    ClientStore store{gateways.pair.spreadsheets};
    QString refs =
        gateways.newSpreadsheet(QStringLiteral("Reference Lists"), {QStringLiteral("Categories")});

    QList<ClientRecord> all() { return runTask(store.readAll(refs)); }
    QList<QStringList> grid()
    {
        QList<QStringList> out;
        for (const auto &row :
             runTask(gateways.sheets().readRange(QStringLiteral("A1:I"), refs, kClientsTab))) {
            QStringList cells;
            for (const auto &cell : row)
                cells << cell.toText();
            out << cells;
        }
        return out;
    }
};

TEST_P(Clients, SavedTrimmedAndFoundAgainInAnyCapitals)
{
    runTask(store.upsert(refs, client(QStringLiteral("  Acme Pty  "), QStringLiteral(" a@x.io "))));
    runTask(store.upsert(refs, client(QStringLiteral("ACME PTY"), QStringLiteral("b@x.io"))));
    // A name that is blank after trimming is dropped without an error and adds no row, so the grid
    // below holds the header and one client.
    runTask(store.upsert(refs, client(QStringLiteral("   "))));
    const auto g = grid();
    ASSERT_EQ(g.size(), 2);
    EXPECT_EQ(g[0], clientsHeader());
    EXPECT_EQ(g[1][0], QStringLiteral("ACME PTY"));
    // The address goes in twice: joined into one cell with a line break before city and postcode,
    // and split into later columns, where index 8 holds the postcode alone.
    EXPECT_EQ(g[1][1], QStringLiteral("5 Hill St\nOrange 0800"));
    EXPECT_EQ(g[1][2], QStringLiteral("b@x.io"));
    EXPECT_EQ(g[1][8], QStringLiteral("0800"));
}

// An older row has four cells: name, whole address, email and business number. With no split
// columns to read, the whole address lands in addressLine1, line break included. A row whose name
// is only spaces is left out of the list.
TEST_P(Clients, RowsWithoutANameOrFromBeforeTheAddressColumns)
{
    runTask(store.ensureHeader(refs));
    runTask(gateways.sheets().appendRow(
        workspace::textRow({QStringLiteral("Old Co"), QStringLiteral("1 Low Rd\nBath"),
                            QStringLiteral("o@x.io"), QStringLiteral("ABN 1")}),
        refs, kClientsTab));
    runTask(gateways.sheets().appendRow(
        workspace::textRow({QStringLiteral(" "), QStringLiteral("nobody")}), refs, kClientsTab));
    const auto clients = all();
    ASSERT_EQ(clients.size(), 1);
    EXPECT_EQ(clients[0].addressLine1, QStringLiteral("1 Low Rd\nBath"));
    EXPECT_EQ(clients[0].businessNumber, QStringLiteral("ABN 1"));
}

TEST_P(Clients, EditingRenamesInPlaceAndRefusesConflictsAndClashes)
{
    runTask(store.upsert(refs, client(QStringLiteral("Acme"))));
    runTask(store.upsert(refs, client(QStringLiteral("Bolt"))));
    const ClientRecord acme = all()[0];

    ClientRecord renamed = acme;
    renamed.name = QStringLiteral("Acme Holdings");
    // The third argument is the record as it was opened. It ties the save to the existing Acme row
    // although the name has changed, so the row is rewritten where it stands and Bolt stays below
    // it.
    runTask(store.upsert(refs, renamed, acme));
    auto names = grid();
    ASSERT_EQ(names.size(), 3);
    EXPECT_EQ(names[1][0], QStringLiteral("Acme Holdings"));
    EXPECT_EQ(names[2][0], QStringLiteral("Bolt"));

    // Renamed onto another client's name.
    ClientRecord onto = all()[0];
    const ClientRecord opened = onto;
    // The clash check ignores capitals, so "bolt" collides with the saved "Bolt". The message
    // quotes the name as typed, not as stored.
    onto.name = QStringLiteral("bolt");
    try {
        runTask(store.upsert(refs, onto, opened));
        FAIL() << "no clash";
    } catch (const shell::StateError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("A client named \"bolt\" already exists."));
    }

    // Changed in the sheet since it was shown.
    runTask(gateways.sheets().writeCell(3, 2, refs, kClientsTab,
                                        workspace::CellValue::text(QStringLiteral("new@x.io"))));
    const auto before = grid();
    ClientRecord edited = opened;
    edited.email = QStringLiteral("mine@x.io");
    try {
        runTask(store.upsert(refs, edited, opened));
        FAIL() << "no conflict";
    } catch (const shell::ChangeConflictError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("This client was changed elsewhere since it was "
                                              "opened. Close this without saving, reload it, "
                                              "and try your change again."));
    }
    // The refused save must leave every cell alone, including the email written from outside.
    EXPECT_EQ(grid(), before);
}

TEST_P(Clients, DeletingByName)
{
    runTask(store.upsert(refs, client(QStringLiteral("Acme"))));
    runTask(store.upsert(refs, client(QStringLiteral("Bolt"))));
    // Deleting matches the way saving does, ignoring outer spaces and capitals. A name that isn't
    // in the list is no error and removes nothing.
    runTask(store.deleteByName(refs, QStringLiteral(" ACME ")));
    runTask(store.deleteByName(refs, QStringLiteral("Nobody")));
    const auto clients = all();
    ASSERT_EQ(clients.size(), 1);
    EXPECT_EQ(clients[0].name, QStringLiteral("Bolt"));
}

// Writes whose answers are lost (carried out, then the connection closed): each is read back
// and counts as done, and the retry of a rename from the list as it was shown is no conflict.
TEST(ClientFaults, LostAnswersAreReadBackAndARetriedRenameIsNoConflict)
{
    // The faults are set on the fake server, so this test is fixed to the live backend instead of
    // running once per backend.
    Gateways gateways{Backend::live};
    ClientStore store{gateways.pair.spreadsheets};
    const QString refs =
        gateways.newSpreadsheet(QStringLiteral("Reference Lists"), {QStringLiteral("Categories")});
    // Faults are picked by HTTP method and a part of the path, and have to be added before the
    // write they should hit. Updating cells is a PUT, adding a row is a POST to :append, and
    // removing one is a POST to :batchUpdate.
    auto lose = [&](QByteArray method, QString path) {
        fakegoogle::Fault f;
        f.method = std::move(method);
        f.pathContains = std::move(path);
        f.applyThenDrop = true;
        gateways.server->addFault(f);
    };
    auto names = [&] {
        QStringList out;
        for (const ClientRecord &c : runTask(store.readAll(refs)))
            out << c.name;
        return out;
    };
    runTask(store.upsert(refs, client(QStringLiteral("Acme"))));
    runTask(store.upsert(refs, client(QStringLiteral("Bolt"))));
    const ClientRecord shown = runTask(store.readAll(refs)).at(0);
    ClientRecord renamed = shown;
    renamed.name = QStringLiteral("Acme Holdings");

    lose("PUT", kClientsTab);
    EXPECT_NO_THROW(runTask(store.upsert(refs, renamed, shown)));
    // `shown` still says Acme while the row already says Acme Holdings. That would look like a
    // change made elsewhere, but the row already holds what is being saved, so the retry passes
    // and adds no second row.
    EXPECT_NO_THROW(runTask(store.upsert(refs, renamed, shown)));
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Acme Holdings"), QStringLiteral("Bolt")}));

    lose("POST", QStringLiteral(":append"));
    EXPECT_NO_THROW(runTask(store.upsert(refs, client(QStringLiteral("Cole")))));
    // Sending the append again without reading back would leave Cole in twice and give 4 names.
    EXPECT_EQ(names().size(), 3);

    lose("POST", QStringLiteral(":batchUpdate"));
    // Bolt is in row 3 and Cole in row 4. Once Bolt's row is gone Cole moves up to row 3, so
    // blindly repeating the same row delete would take Cole too; the next check would catch that.
    EXPECT_NO_THROW(runTask(store.deleteByName(refs, QStringLiteral("Bolt"))));
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Acme Holdings"), QStringLiteral("Cole")}));
}

TEST(ClientFaults, ATabLeftWithoutItsHeaderGetsItBeforeTheFirstClient)
{
    Gateways gateways{Backend::live};
    ClientStore store{gateways.pair.spreadsheets};
    // A tab made without its header (older versions added it and wrote its header in two
    // requests, so a lost answer between them left it so).
    const QString refs = gateways.newSpreadsheet(QStringLiteral("Reference Lists"),
                                                 {QStringLiteral("Categories"), kClientsTab});

    runTask(store.upsert(refs, client(QStringLiteral("Acme"))));
    const auto rows = runTask(gateways.sheets().readRange(QStringLiteral("A1:A"), refs, kClientsTab));
    ASSERT_EQ(rows.size(), 2);
    // The header must go in first. If Acme landed in row 1, it would sit where the header is
    // expected.
    EXPECT_EQ(rows[0].at(0).toText(), clientsHeader().first());
    EXPECT_EQ(rows[1].at(0).toText(), QStringLiteral("Acme"));
    ASSERT_EQ(runTask(store.readAll(refs)).size(), 1);
}

TEST(ClientRecords, SortedByLowerCaseName)
{
    // Plain character order would put capitals first and give Acme, Zed, apex, bolt. Comparing
    // lower-case names gives Acme, apex, bolt, Zed, with the spelling of each name kept.
    const auto sorted =
        sortedClients({client(QStringLiteral("bolt")), client(QStringLiteral("Acme")),
                       client(QStringLiteral("Zed")), client(QStringLiteral("apex"))});
    QStringList names;
    for (const auto &c : sorted)
        names << c.name;
    EXPECT_EQ(names, (QStringList{QStringLiteral("Acme"), QStringLiteral("apex"),
                                  QStringLiteral("bolt"), QStringLiteral("Zed")}));
}

// Runs each TEST_P above once per backend, so both have to behave alike. The plain TEST cases are
// not repeated.
INSTANTIATE_TEST_SUITE_P(Gateways, Clients, ::testing::Values(Backend::live, Backend::demo),
                         backendName);

} // namespace

namespace {

// The joined address cell is read as line one for older rows. A client with a city but no line one
// must not fall into that case: Orange has to come back as the city, with line one still empty.
TEST(ClientRecords, AClientWithoutALineOneReadsBackAsSaved)
{
    ClientRecord c;
    c.name = QStringLiteral("Acme");
    c.city = QStringLiteral("Orange");
    QVariantList cells;
    // fromRow takes variants, as a sheet read gives them, so the texts from toRow are wrapped one
    // by one.
    for (const QString &text : c.toRow())
        cells << text;
    EXPECT_EQ(ClientRecord::fromRow(cells), c);
}

} // namespace

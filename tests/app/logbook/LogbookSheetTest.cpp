// The logbook spreadsheet and its tab over the fake Google server, and over the demo stores.
#include "LogbookFixture.h"

#include <shell/Errors.h>
#include <workspace/ProductBanner.h>
#include <workspace/demo/DemoGateways.h>

#include <QJsonArray>
#include <QJsonDocument>

using namespace logbook;
using namespace logbooktest;
using testsupport::runTask;

namespace {

// Tests LogbookSheet directly, without a screen. In a new logbook the banner takes the rows above
// the header in row 8, trips start in row 9 and the totals block starts in row 11. Two rows stay
// free between them, so with n trips the "Totals" label stands in row 11 + n.
class LogbookSheetTest : public LogbookFixture
{
protected:
    // The kinds of the requests of each batch update sent to the spreadsheet, in order.
    QList<QStringList> batchKinds(const QString &id)
    {
        QList<QStringList> out;
        for (const auto &r : server.requests()) {
            // Updates to the cashbook use the same method, so the path has to contain this
            // spreadsheet's id as well.
            if (server.methodIdOf(r) != QLatin1String("sheets.spreadsheets.batchUpdate")
                || !r.path.contains(id))
                continue;
            QStringList kinds;
            for (const QJsonValue &request :
                 r.jsonBody().value(QStringLiteral("requests")).toArray())
                kinds.append(request.toObject().begin().key());
            // One list for each call, which keeps visible what was sent together and what was sent
            // apart.
            out.append(kinds);
        }
        return out;
    }
};

TEST_F(LogbookSheetTest, ANewLogbookHasOneTabWithHeaderBannerAndTotals)
{
    const QString id = createLogbook();
    const fakegoogle::FakeDriveFile *file = server.drive().file(id);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->name, kLogbookTitle);
    EXPECT_EQ(file->parents, QStringList{project.rootFolderId});
    // The lookup at the end of this test has to find the file again. This property marks it as the
    // logbook.
    EXPECT_EQ(file->appProperties.value(QStringLiteral("kqrpLogbook")), QStringLiteral("true"));

    const fakegoogle::FakeSpreadsheet *book = server.sheets().spreadsheet(id);
    ASSERT_EQ(book->sheets.size(), 1);
    EXPECT_EQ(book->sheets[0].title, kLogbookTitle);
    EXPECT_EQ(rowText(id, 8), kLogbookHeader);
    EXPECT_EQ(totalsRow(id), 11);
    // The sums run over whole columns, so they hold however many trips are added. The percentages
    // name single cells and must move with the block.
    EXPECT_EQ(rowText(id, 12, 2),
              (QStringList{"Total Business Distance", "=SUMIF(E:E,\"business\",D:D)"}));
    EXPECT_EQ(rowText(id, 13, 2),
              (QStringList{"Total Personal Distance", "=SUMIF(E:E,\"personal\",D:D)"}));
    // Without trips both distances are 0, and IFERROR turns the division by zero into 0.
    EXPECT_EQ(rowText(id, 14, 2), (QStringList{"Business %", "=IFERROR(B12/(B12+B13),0)"}));
    EXPECT_EQ(rowText(id, 15, 2), (QStringList{"Personal %", "=IFERROR(B13/(B12+B13),0)"}));

    // The banner: nobody's name is known, so C3 stays empty but is formatted all the same.
    EXPECT_EQ(text(id, 1, 1), QStringLiteral("Brindlecourt"));
    EXPECT_EQ(text(id, 1, 3), kLogbookTitle);
    EXPECT_EQ(text(id, 3, 3), QString());
    EXPECT_EQ(text(id, 5, 3), workspace::productSiteLinkFormula());
    EXPECT_TRUE(text(id, 5, 3).startsWith("=HYPERLINK(\"http"));
    EXPECT_EQ(text(id, 6, 3), workspace::kProductTagline);
    EXPECT_TRUE(book->sheets[0].hideGridlines);
    EXPECT_EQ(book->sheets[0].columnWidths.value(0), 230);
    EXPECT_EQ(book->sheets[0].columnWidths.value(7), 260);

    // The column fit goes first, alone; the explicit widths follow in a later call.
    const QList<QStringList> batches = batchKinds(id);
    // Looks for a call that holds this one request and nothing else. Fitting the columns after the
    // explicit widths would undo them.
    const qsizetype fit = batches.indexOf(QStringList{"autoResizeDimensions"});
    ASSERT_GE(fit, 0);
    ASSERT_GT(batches.size(), fit + 1);
    const QStringList banner = batches[fit + 1];
    // The number of requests is fixed here, and the lambda below uses the same number to find this
    // call among the server's requests.
    ASSERT_EQ(banner.size(), 4 + 1 + 1 + 5 + 1 + 1 + 1 + 12);
    EXPECT_EQ(banner.mid(0, 7), (QStringList{"repeatCell", "repeatCell", "repeatCell",
                                             "repeatCell", "repeatCell", "updateSheetProperties",
                                             "updateDimensionProperties"}));
    const QJsonArray bannerRequests = [&] {
        for (const auto &r : server.requests())
            if (r.jsonBody().value("requests").toArray().size() == banner.size())
                return r.jsonBody().value("requests").toArray();
        return QJsonArray();
    }();
    // The second request formats C3 (row index 2, column index 2) bold at 20 points.
    const QJsonObject c3 = bannerRequests[1].toObject().value("repeatCell").toObject();
    // API indexes start at 0, so row 2 and column 2 are cell C3.
    EXPECT_EQ(c3.value("range").toObject().value("startRowIndex").toInt(), 2);
    EXPECT_EQ(c3.value("range").toObject().value("startColumnIndex").toInt(), 2);
    // Absent log lines count as part of the result: neither the banner nor the totals reported a
    // failure.
    EXPECT_FALSE(log.has("banner/logo setup failed"));
    EXPECT_FALSE(log.has("totals section setup failed"));

    // Found again, not made again.
    EXPECT_EQ(createLogbook(), id);
    // The second createLogbook returned the same id, and the count shows that no further file was
    // made on the way.
    EXPECT_EQ(server.countOf("drive.files.create"), 1);
}

TEST_F(LogbookSheetTest, TheBannerNamesTheSignedInUser)
{
    // Has to be set before the logbook is created, because the banner is written then.
    userName = QStringLiteral("Sam Baker");
    const QString id = createLogbook();
    EXPECT_EQ(text(id, 3, 3), QStringLiteral("Name: Sam Baker"));
}

TEST_F(LogbookSheetTest, TwoLookupsAtOnceMakeOneSpreadsheet)
{
    // Both lookups are started before either is awaited, so the second begins while no logbook
    // exists yet. They have to share one creation, or each would make its own file.
    auto first = findOrCreateLogbookSpreadsheet(project, gateways, sheet);
    auto second = findOrCreateLogbookSpreadsheet(project, gateways, sheet);
    const QString a = runTask(std::move(first));
    const QString b = runTask(std::move(second));
    EXPECT_EQ(a, b);
    EXPECT_EQ(server.countOf("drive.files.create"), 1);
}

TEST_F(LogbookSheetTest, ATabDeletedByTheUserComesBackOnceForTwoReadsAtOnce)
{
    const QString id = createLogbook();
    runTask(sheet->appendTrip(id, trip("a", 0, 10)));
    const qint64 tabId = tab(id).sheetId;
    // A spreadsheet cannot lose its last tab, so another one is needed before the logbook's tab
    // can be deleted.
    server.sheets().spreadsheet(id)->sheets.append(fakegoogle::FakeSheet{});
    server.sheets().spreadsheet(id)->sheets.last().title = QStringLiteral("Other");
    runTask(gateways.spreadsheets->deleteTab(tabId, id));
    auto first = sheet->readTrips(id);
    auto second = sheet->readTrips(id);
    // The trip went with the deleted tab, so both reads find a new, empty one.
    EXPECT_EQ(runTask(std::move(first)), QList<LogbookTrip>());
    EXPECT_EQ(runTask(std::move(second)), QList<LogbookTrip>());
    // "Other" and one restored logbook tab. Three would mean that both reads had made one.
    EXPECT_EQ(server.sheets().spreadsheet(id)->sheets.size(), 2);
    EXPECT_EQ(totalsRow(id), 11);
}

TEST_F(LogbookSheetTest, TheOldLedgerTabsTripsMoveOverBeforeItIsDeleted)
{
    // The earlier layout lives in the cashbook itself and has no banner: its header is in row 1
    // and its trips start in row 2.
    runTask(gateways.spreadsheets->ensureTabWithHeader({}, workspace::textRow(kLogbookHeader),
                                                       project.spreadsheetId, kLogbookTitle, 1));
    typeRow(project.spreadsheetId, 2,
            {"2023-05-01", "100", "150", "50", "business", "Old one", "1682899200000", "old-1"},
            kLogbookTitle);
    typeRow(project.spreadsheetId, 3,
            {"2023-05-02", "150", "160", "10", "personal", "Old two", "1682985600000", "old-2"},
            kLogbookTitle);

    const QString id = createLogbook();
    // The tab may go only once its trips are in the new spreadsheet, which the reads below
    // confirm.
    EXPECT_EQ(server.sheets().sheet(project.spreadsheetId, kLogbookTitle), nullptr);
    const QList<LogbookTrip> trips = runTask(sheet->readTrips(id));
    ASSERT_EQ(trips.size(), 2);
    EXPECT_EQ(trips[0].id, "old-1");
    EXPECT_EQ(trips[1].description, "Old two");
    EXPECT_EQ(trips[1].createdAt.toMSecsSinceEpoch(), 1682985600000);
    // Two copied trips move the label from row 11 to row 13.
    EXPECT_EQ(totalsRow(id), 13);
    EXPECT_TRUE(log.has("copied 2 trips from the old in-ledger tab"));
}

TEST_F(LogbookSheetTest, AnOldTabWithRowsThatAreNoTripsIsKept)
{
    runTask(gateways.spreadsheets->ensureTabWithHeader({}, workspace::textRow(kLogbookHeader),
                                                       project.spreadsheetId, kLogbookTitle, 1));
    typeRow(project.spreadsheetId, 2,
            {"2023-05-01", "100", "150", "50", "business", "Old one", "1682899200000", "old-1"},
            kLogbookTitle);
    // Six cells only, so the id in the eighth column is missing and the row cannot be taken over
    // as a trip. Deleting the tab would lose it.
    typeRow(project.spreadsheetId, 3, {"2023-05-02", "150", "160", "10", "personal", "no id"},
            kLogbookTitle);

    const QString id = createLogbook();
    EXPECT_NE(server.sheets().sheet(project.spreadsheetId, kLogbookTitle), nullptr);
    // The row that is a trip is copied even though the tab stays.
    EXPECT_EQ(runTask(sheet->readTrips(id)).size(), 1);
    EXPECT_TRUE(log.has("but kept that tab: row 3 holds no trip id")) << log.all().toStdString();
}

TEST_F(LogbookSheetTest, AppendedTripsPushTheTotalsDownAndTheirFormulasFollow)
{
    const QString id = createLogbook();
    runTask(sheet->appendTrip(id, trip("a", 0, 10)));
    runTask(sheet->appendTrip(id, trip("b", 10, 15.5)));
    // A description that looks like a formula must be stored as the text it is and not be
    // evaluated.
    LogbookTrip formulaLike = trip("c", 15.5, 20, TripType::personal);
    formulaLike.description = QStringLiteral("=HYPERLINK(\"http://x\")");
    runTask(sheet->appendTrip(id, formulaLike));

    // Three trips fill rows 9 to 11, and the totals start at 11 + 3 = 14.
    EXPECT_EQ(totalsRow(id), 14);
    EXPECT_EQ(rowText(id, 15, 2),
              (QStringList{"Total Business Distance", "=SUMIF(E:E,\"business\",D:D)"}));
    // The distances now stand in rows 15 and 16, so the formula written with B12 and B13 has to
    // name B15 and B16.
    EXPECT_EQ(text(id, 17, 2), QStringLiteral("=IFERROR(B15/(B15+B16),0)"));
    EXPECT_EQ(text(id, 18, 2), QStringLiteral("=IFERROR(B16/(B15+B16),0)"));
    EXPECT_EQ(rowText(id, 11).last(), QStringLiteral("c"));
    // The sheet keeps numbers and a date for the totals; the texts stay text.
    const auto kind = [&](int row, int column) {
        return server.sheets().cell(id, kLogbookTitle, row, column).kind;
    };
    // Date and distance need real types, otherwise SUMIF would have nothing to add. Creation time,
    // in column 7, is kept as text, so none of its digits are lost in display.
    EXPECT_EQ(kind(9, 1), fakegoogle::FakeCell::Kind::Date);
    EXPECT_EQ(kind(9, 4), fakegoogle::FakeCell::Kind::Number);
    EXPECT_EQ(kind(9, 5), fakegoogle::FakeCell::Kind::Text);
    EXPECT_EQ(kind(11, 6), fakegoogle::FakeCell::Kind::Text);
    EXPECT_EQ(kind(11, 7), fakegoogle::FakeCell::Kind::Text);

    const QList<LogbookTrip> trips = runTask(sheet->readTrips(id));
    ASSERT_EQ(trips.size(), 3);
    // 15.5 - 10 = 5.5, so fractions survive the way through the sheet.
    EXPECT_EQ(trips[1].distance(), 5.5);
    EXPECT_EQ(trips[2].tripType, TripType::personal);
    EXPECT_EQ(trips[2].description, formulaLike.description);
    EXPECT_EQ(trips[0].createdAt, trip("a", 0, 10).createdAt);
}

TEST_F(LogbookSheetTest, DatesTypedInTheSheetAndNumericCreatedAtReadAsTheyAre)
{
    const QString id = createLogbook();
    // A date typed day first, with no creation time. The default region has to read it as 7 March.
    typeRow(id, 9, {"07/03/2024", "1", "2", "1", "business", "typed", "", "t1"});
    // An older row: CreatedAt as a number whose display does not show every digit.
    typeRow(id, 10, {"2024-03-08", "2", "3", "1", "business", "older", "", "t2"});
    fakegoogle::FakeCell created;
    created.kind = fakegoogle::FakeCell::Kind::Number;
    // The number holds the full value and the text a rounded one, so the exact result below can
    // only come from the number.
    created.number = 1709820309123.0;
    created.text = QStringLiteral("1.70982E+12");
    // setCell counts from 0, so this is row 10, column 7.
    tab(id).setCell(9, 6, created);

    shell::RegionConfig config;
    const QList<LogbookTrip> trips = runTask(sheet->readTrips(id, config));
    ASSERT_EQ(trips.size(), 2);
    EXPECT_EQ(trips[0].date.date(), QDate(2024, 3, 7));
    EXPECT_FALSE(trips[0].dateUnreadable);
    EXPECT_EQ(trips[1].createdAt.toMSecsSinceEpoch(), 1709820309123);
    // Read twice, the row with no CreatedAt is the same trip, so editing it is no conflict.
    LogbookTrip edited = trips[0];
    edited.description = QStringLiteral("fixed");
    // The opened state is read a second time on purpose. If a missing creation time were filled
    // with the current time, the two reads would differ and the update would report a conflict.
    runTask(sheet->updateTrip(id, edited, runTask(sheet->readTrips(id, config))[0], config));
    EXPECT_EQ(text(id, 9, 6), QStringLiteral("fixed"));
    // Saving rewrites the typed date in the sheet's own form.
    EXPECT_EQ(text(id, 9, 1), QStringLiteral("2024-03-07"));
}

TEST_F(LogbookSheetTest, DeletingAndUpdatingFailOnMissingOrChangedRows)
{
    const QString id = createLogbook();
    runTask(sheet->appendTrip(id, trip("a", 0, 10)));
    runTask(sheet->appendTrip(id, trip("b", 10, 20)));

    try {
        runTask(sheet->deleteTrip(id, "nope"));
        // Without this line a deletion that throws nothing would pass unnoticed.
        FAIL() << "no error";
    } catch (const shell::StateError &error) {
        EXPECT_EQ(error.text(), QStringLiteral("Bad state: No logbook trip with id \"nope\" found."));
    }
    EXPECT_EQ(totalsRow(id), 13);

    const LogbookTrip opened = runTask(sheet->readTrips(id))[1];
    // Only the first three cells change: the end reading goes from 20 to 25, which no longer
    // matches the opened trip.
    typeRow(id, 10, {"2024-03-07", "10", "25"}); // edited in the sheet meanwhile
    LogbookTrip mine = opened;
    mine.description = QStringLiteral("mine");
    try {
        runTask(sheet->updateTrip(id, mine, opened));
        FAIL() << "no error";
    } catch (const shell::ChangeConflictError &error) {
        EXPECT_EQ(error.text(), QStringLiteral("This trip was changed elsewhere since it was "
                                               "opened. Close this without saving, reload it, and "
                                               "try your change again."));
    }
    // The refused update wrote nothing, so the description is still the original one.
    EXPECT_EQ(text(id, 10, 6), QStringLiteral("Trip b"));
    // A trip that is not in the sheet is a different error from one that was changed there.
    EXPECT_THROW(runTask(sheet->updateTrip(id, trip("zz", 0, 1), trip("zz", 0, 1))),
                 shell::StateError);

    runTask(sheet->deleteTrip(id, "a"));
    // One trip is left, so the label moves up to 11 + 1 = 12, b takes row 9 and the formulas name
    // rows 13 and 14.
    EXPECT_EQ(totalsRow(id), 12);
    EXPECT_EQ(text(id, 9, 8), QStringLiteral("b"));
    EXPECT_EQ(text(id, 15, 2), QStringLiteral("=IFERROR(B13/(B13+B14),0)"));
}

TEST_F(LogbookSheetTest, ResettingFortyTripsLeavesOnlyTheTotals)
{
    const QString id = createLogbook();
    // Forty trip rows above the block, as appends leave them.
    runTask(gateways.spreadsheets->clearRowsFrom(8, 9, id, kLogbookTitle));
    for (int i = 0; i < 40; ++i)
        typeRow(id, 9 + i, trip(QString::number(i), i, i + 1).toRowTexts());
    ASSERT_EQ(runTask(sheet->readTrips(id)).size(), 40);

    runTask(sheet->resetTab(id));
    EXPECT_EQ(runTask(sheet->readTrips(id)).size(), 0);
    EXPECT_EQ(totalsRow(id), 11);
    EXPECT_EQ(text(id, 14, 2), QStringLiteral("=IFERROR(B12/(B12+B13),0)"));
    // Row 9 and 10 are the gap above the new totals, 16 is the first row below them, and 48 held
    // the last of the forty trips.
    for (int r : {9, 10, 16, 30, 48})
        EXPECT_EQ(rowText(id, r), QStringList(8, QString())) << r;
    EXPECT_EQ(rowText(id, 8), kLogbookHeader);
}

TEST_F(LogbookSheetTest, UnitLabelsGoOnTheRowsFoundBelowTheTrips)
{
    const QString id = createLogbook();
    runTask(sheet->appendTrip(id, trip("a", 0, 10)));
    runTask(sheet->appendTrip(id, trip("b", 10, 20)));
    // With two trips the label is in row 13 and the distances in 14 and 15. Those rows have to be
    // found by reading, as their place depends on the number of trips.
    runTask(sheet->labelTotalsWithUnit(id, DistanceUnit::miles));
    EXPECT_EQ(rowText(id, 14, 2),
              (QStringList{"Total Business Distance (mi)", "=SUMIF(E:E,\"business\",D:D)"}));
    EXPECT_EQ(rowText(id, 15, 2),
              (QStringList{"Total Personal Distance (mi)", "=SUMIF(E:E,\"personal\",D:D)"}));
    // A second choice replaces the unit, so the label does not end in "(mi) (km)".
    runTask(sheet->labelTotalsWithUnit(id, DistanceUnit::kilometres));
    EXPECT_EQ(text(id, 14, 1), QStringLiteral("Total Business Distance (km)"));
    EXPECT_EQ(runTask(sheet->readTrips(id)).size(), 2);
    EXPECT_EQ(rowText(id, 9), trip("a", 0, 10).toRowTexts());

    // Without its rows (cleared by hand) it only logs.
    runTask(gateways.spreadsheets->clearRowsFrom(8, 9, id, kLogbookTitle));
    // A missing totals block must not throw, since the label is an extra and the chosen unit stays
    // valid without it.
    runTask(sheet->labelTotalsWithUnit(id, DistanceUnit::miles));
    EXPECT_TRUE(log.has("could not label the Totals section with the chosen distance unit for "
                        + id));
}

TEST_F(LogbookSheetTest, AnAppendWhoseAnswerIsLostCountsWhenItsRowLanded)
{
    const QString id = createLogbook();
    fakegoogle::Fault lost;
    lost.pathContains = QStringLiteral(":append");
    // The server adds the row and then drops the connection. appendTrip has to find its row in the
    // sheet and count as done, since a repeated append would write the trip twice.
    lost.applyThenDrop = true;
    server.addFault(lost);
    runTask(sheet->appendTrip(id, trip("a", 0, 10)));
    EXPECT_EQ(runTask(sheet->readTrips(id)).size(), 1);

    fakegoogle::Fault dropped;
    dropped.pathContains = QStringLiteral(":append");
    // Here the request is lost before it takes effect. No row landed, so the call has to throw,
    // and the number of trips stays at 1.
    dropped.dropBeforeReply = true;
    server.addFault(dropped);
    EXPECT_ANY_THROW(runTask(sheet->appendTrip(id, trip("b", 10, 20))));
    EXPECT_EQ(runTask(sheet->readTrips(id)).size(), 1);
}

TEST(LogbookOverDemo, TheLogbookWorksOnTheDemoStores)
{
    const workspace::DemoGateways demo = workspace::DemoGateways::create();
    workspace::AppWorkspace project;
    project.rootFolderId = QStringLiteral("demo-root");
    project.spreadsheetId = runTask(demo.spreadsheets->createSpreadsheet({"2024"}, "Brindlecourt"));
    // No callback for the user's name is passed here, so the sheet has to work without one.
    auto sheet = std::make_shared<LogbookSheet>(demo.spreadsheets);
    const QString id = runTask(findOrCreateLogbookSpreadsheet(project, demo.pair(), sheet));
    // The demo stores must keep what the lookup goes by, otherwise each call would make another
    // logbook.
    EXPECT_EQ(runTask(findOrCreateLogbookSpreadsheet(project, demo.pair(), sheet)), id);
    EXPECT_EQ(runTask(demo.spreadsheets->listTabs(id)).size(), 1);
    runTask(sheet->appendTrip(id, trip("a", 0, 10)));
    runTask(sheet->appendTrip(id, trip("b", 10, 20)));
    EXPECT_EQ(runTask(sheet->readTrips(id)).size(), 2);
    runTask(sheet->deleteTrip(id, "a"));
    const QList<LogbookTrip> left = runTask(sheet->readTrips(id));
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left[0].id, "b");
}

} // namespace

// The three counts over the live Drive gateway against the fake Google server: paging, the log
// lines, the year folders counted together, failures, and the strip's cells.

#include "GatewayFixture.h"

#include <home/screen/HomeStats.h>
#include <home/screen/HomeStatsStrip.h>
#include <shell/widgets/PulseHalo.h>

#include <QApplication>
#include <QLabel>
#include <QRegularExpression>

using namespace home;
using fakegoogle::FakeDriveFile;

namespace {

// Each test gets its own server, gateway and empty `lines`. A test hands `log` to the fetch
// functions, then reads what they wrote from `lines`.
class Counts : public GatewayFixture
{
protected:
    QStringList lines;
    StatsLog log = [this](const QString &line) { lines.append(line); };

    QString fileIn(const QString &parent, const QString &name)
    {
        FakeDriveFile f;
        f.name = name;
        f.mimeType = QStringLiteral("image/jpeg");
        f.parents = QStringList{parent};
        return server.drive().addFile(f);
    }
    // The root id is the same "root" the tests use as parent in addFolder(). An empty map gives a
    // workspace that exists but knows no folder, which is a different case from passing
    // std::nullopt.
    workspace::AppWorkspace workspaceWith(QMap<QString, QString> folders)
    {
        workspace::AppWorkspace ws;
        ws.rootFolderId = QStringLiteral("root");
        ws.subfolderIds = std::move(folders);
        return ws;
    }
    // Strips the elapsed time so lines can be compared.
    QStringList withoutTimes() const
    {
        QStringList out;
        // The loop copies each line because replace() edits in place and `lines` must keep its
        // times. "(12ms)" becomes "(<t>)", while a count such as 2500 stays, since its digits are
        // not followed by "ms".
        for (QString line : lines)
            out.append(
                line.replace(QRegularExpression(QStringLiteral("\\d+ms")), QStringLiteral("<t>")));
        return out;
    }
};

} // namespace

TEST_F(Counts, RemainingCounts2500InboxFilesInThreePagesAndLogsIt)
{
    const QString inbox =
        server.drive().addFolder(QStringLiteral("Receipts To Be Processed"), "root");
    // At 1000 files a page this makes 1000 + 1000 + 500, so a count that stopped after the first
    // page would give 1000.
    for (int i = 0; i < 2500; ++i)
        fileIn(inbox, QStringLiteral("r%1.jpg").arg(i));
    const auto ws = workspaceWith({{QStringLiteral("Receipts To Be Processed"), inbox}});

    EXPECT_EQ(testsupport::runTask(fetchRemainingCount(drive, ws, log)), 2500);
    const auto lists = requestsOf(QStringLiteral("drive.files.list"));
    ASSERT_EQ(lists.size(), 3);
    // nextPageToken has to be in the field list, or the answer could not say that another page
    // follows. The id is enough for counting.
    EXPECT_EQ(lists[0].queryValue("fields"), QStringLiteral("nextPageToken, files(id)"));
    EXPECT_EQ(lists[0].queryValue("pageSize"), QStringLiteral("1000"));
    // The whole list is compared, so the three pages must not add log lines of their own.
    EXPECT_EQ(withoutTimes(),
              (QStringList{QStringLiteral("HomeStats: fetching Remaining count"),
                           QStringLiteral("HomeStats: Remaining count = 2500 (<t>)")}));
}

TEST_F(Counts, NoWorkspaceOrNoFolderIsZeroWithoutAnError)
{
    // First no workspace at all, then a workspace without an entry for the folder. Both give 0
    // rather than an exception.
    EXPECT_EQ(testsupport::runTask(fetchDeletedCount(drive, std::nullopt, log)), 0);
    EXPECT_EQ(testsupport::runTask(fetchProcessedCount(drive, workspaceWith({}), log)), 0);
    // Only the opening line is logged; the "count = 0" line is kept for a count that was really
    // fetched, as in the year folder test.
    EXPECT_EQ(lines, (QStringList{QStringLiteral("HomeStats: fetching Deleted count"),
                                  QStringLiteral("HomeStats: fetching Processed count")}));
    // The zero is decided before Drive is asked.
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(Counts, ProcessedSumsTheYearFoldersOnlyWithSingularAndPluralWording)
{
    const QString processed =
        server.drive().addFolder(QStringLiteral("Processed Receipts"), "root");
    const auto ws = workspaceWith({{QStringLiteral("Processed Receipts"), processed}});
    fileIn(processed, QStringLiteral("loose.jpg")); // not in a year folder: not counted

    // With no year folder yet the sum is 0, and the log says "0 across 0 year folders", in the
    // plural.
    EXPECT_EQ(testsupport::runTask(fetchProcessedCount(drive, ws, log)), 0);
    const QString y2024 = server.drive().addFolder(QStringLiteral("2024"), processed);
    for (int i = 0; i < 3; ++i)
        fileIn(y2024, QStringLiteral("a%1").arg(i));
    EXPECT_EQ(testsupport::runTask(fetchProcessedCount(drive, ws, log)), 3);
    // A name that is not a bare year counts as a year folder too, so the total becomes 3 + 1 = 4
    // across 2.
    const QString y2025 = server.drive().addFolder(QStringLiteral("FY2025-26"), processed);
    fileIn(y2025, QStringLiteral("b"));
    EXPECT_EQ(testsupport::runTask(fetchProcessedCount(drive, ws, log)), 4);

    // `lines` holds the output of three fetches by now, hence contains() instead of a comparison
    // of the whole list.
    const QStringList got = withoutTimes();
    EXPECT_TRUE(
        got.contains(QStringLiteral("HomeStats: Processed count = 0 across 0 year folders (<t>)")));
    EXPECT_TRUE(
        got.contains(QStringLiteral("HomeStats: Processed count = 3 across 1 year folder (<t>)")));
    EXPECT_TRUE(
        got.contains(QStringLiteral("HomeStats: Processed count = 4 across 2 year folders (<t>)")));
}

TEST_F(Counts, AFailingCountIsLoggedWithItsTimeAndLetThrough)
{
    const QString rubbish = server.drive().addFolder(QStringLiteral("Rubbish"), "root");
    const QString processed =
        server.drive().addFolder(QStringLiteral("Processed Receipts"), "root");
    server.drive().addFolder(QStringLiteral("2024"), processed);
    server.drive().addFolder(QStringLiteral("2025"), processed);
    // Both folders need an id here. Without one the fetch would return 0 before sending a request
    // and the fault would not be met.
    const auto ws = workspaceWith(
        {{QStringLiteral("Rubbish"), rubbish}, {QStringLiteral("Processed Receipts"), processed}});
    fakegoogle::Fault fault;
    fault.status = 500;
    fault.count = 1;
    server.addFault(fault);
    // The exception has to come out through the task; logging it must not turn the failure into a
    // count.
    EXPECT_ANY_THROW(testsupport::runTask(fetchDeletedCount(drive, ws, log)));
    // One line for the start and one for the failure. The assertion also guards the index used
    // below.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(
        lines[1].startsWith(QStringLiteral("HomeStats: Deleted count fetch failed after ")));
    EXPECT_TRUE(lines[1].contains(QStringLiteral("ms — ")));

    // Processed fails the same way when Drive refuses.
    lines.clear();
    // The fault was set for a single request, so it is added again for the second fetch.
    server.addFault(fault);
    EXPECT_ANY_THROW(testsupport::runTask(fetchProcessedCount(drive, ws, log)));
    EXPECT_TRUE(
        lines.last().startsWith(QStringLiteral("HomeStats: Processed count fetch failed after ")));
}

TEST(CountCells, RefetchKeepsTheOldValueExceptRemaining)
{
    using K = CellView::Kind;
    const auto loading = state::AsyncValue<int>::loading();
    const auto five = state::AsyncValue<int>::data(5);
    // A reload that still carries the old 5; this is the one state on which the two cell functions
    // differ.
    const auto refetching = five.reloading();
    const auto failed =
        state::AsyncValue<int>::failure(std::make_exception_ptr(std::runtime_error("x")), {});

    // Loading and error cells carry 0 as their number, so the kind has to be looked at before the
    // number is used.
    EXPECT_EQ(keptValueCell(loading), (CellView{K::loading, 0}));
    EXPECT_EQ(keptValueCell(refetching), (CellView{K::count, 5}));
    EXPECT_EQ(keptValueCell(failed), (CellView{K::error, 0}));
    // Remaining gives up its old 5 and shows loading, where keptValueCell() goes on showing the 5.
    EXPECT_EQ(remainingCell(refetching), (CellView{K::loading, 0}));
    EXPECT_EQ(remainingCell(five), (CellView{K::count, 5}));
    EXPECT_EQ(remainingCell(failed), (CellView{K::error, 0}));
}

TEST(CountCells, InvoiceCountsAndTheBadgeColourAndRing)
{
    using invoicing::InvoiceKind;
    using invoicing::InvoiceStatus;
    QList<invoicing::InvoiceRecord> list;
    auto add = [&](InvoiceKind kind, InvoiceStatus status) {
        invoicing::InvoiceRecord r;
        r.kind = kind;
        r.status = status;
        list.append(r);
    };
    add(InvoiceKind::invoice, InvoiceStatus::paid);
    add(InvoiceKind::invoice, InvoiceStatus::voided);
    add(InvoiceKind::quote, InvoiceStatus::sent);
    // Three records give one paid and one unpaid, so not every record ends up in a count.
    const InvoiceCounts counts = countInvoices(list);
    EXPECT_EQ(counts.paid, 1);
    EXPECT_EQ(counts.unpaid, 1);

    // With the last argument true, a count above zero makes the badge active: red with a running
    // ring. At zero it is green and still.
    CountBadge badge(QStringLiteral("Unpaid Invoices"), {CellView::Kind::count, 0}, true);
    EXPECT_FALSE(badge.isActive());
    EXPECT_EQ(badge.countColour(), QColor(0x43, 0xA0, 0x47));
    EXPECT_FALSE(badge.isRunning());
    badge.update({CellView::Kind::count, 1});
    EXPECT_TRUE(badge.isActive());
    EXPECT_EQ(badge.countColour(), QColor(0xC6, 0x28, 0x28));
    EXPECT_TRUE(badge.isRunning());
    // Going back to zero must stop the ring again, not just change the colour.
    badge.update({CellView::Kind::count, 0});
    EXPECT_FALSE(badge.isRunning());

    // The flag is false here, so even a count of 4 leaves the badge inactive.
    CountBadge paid(QStringLiteral("Paid\nInvoices"), {CellView::Kind::count, 4}, false);
    EXPECT_FALSE(paid.isActive());
    // An error cell is not active although the flag is true; the tooltip tells the user why there
    // is no number.
    CountBadge failed(QStringLiteral("Unpaid Invoices"), {CellView::Kind::error, 0}, true);
    EXPECT_FALSE(failed.isActive());
    EXPECT_EQ(failed.top()->toolTip(), QStringLiteral("Couldn't check this count"));
}

TEST(CountCells, TheRingAtItsLargestStaysInsideTheBadge)
{
    CountBadge badge(QStringLiteral("Unpaid\nInvoices"), {CellView::Kind::count, 3}, true);
    // The geometry read below is only settled once the badge has been shown and its layout events
    // have run.
    badge.show();
    QApplication::processEvents();
    ASSERT_TRUE(badge.isActive());
    const QPointF centre = QRectF(badge.top()->geometry()).center();
    // Half the ring's width at the end of the pulse: with a scale of 1.55 it reaches 0.775 ×
    // ringSize from the centre in each direction.
    const qreal reach = CountBadge::ringSize * shell::pulseHaloScale(1.0) / 2;
    const QRectF largest(centre - QPointF(reach, reach), QSizeF(2 * reach, 2 * reach));
    EXPECT_TRUE(QRectF(badge.rect()).contains(largest))
        << largest.top() << " " << largest.bottom() << " in " << badge.height();
    // The label under it keeps its whole text.
    auto *label = badge.findChild<QLabel *>(QStringLiteral("countLabel"));
    ASSERT_TRUE(label);
    // A label lower than its text needs at this width would cut off the second line.
    EXPECT_GE(label->height(), label->heightForWidth(label->width()));
}

TEST(CountCells, PulseFollowsTheEaseOutFormula)
{
    // t = ease-out(clamp(v / 0.7)); the ring rests after 70 % of the cycle.
    EXPECT_DOUBLE_EQ(shell::pulseHaloProgress(0.0), 0.0);
    EXPECT_DOUBLE_EQ(shell::pulseHaloProgress(0.7), 1.0);
    // 0.95 / 0.7 is about 1.36 and is clamped to 1, which is the rest at the end of the cycle.
    EXPECT_DOUBLE_EQ(shell::pulseHaloProgress(0.95), 1.0);
    EXPECT_NEAR(shell::pulseHaloScale(1.0), 1.55, 1e-12);
    EXPECT_NEAR(shell::pulseHaloOpacity(0.0), 0.32, 1e-12);
    EXPECT_NEAR(shell::pulseHaloOpacity(1.0), 0.0, 1e-12);
    // 0.35 / 0.7 = 0.5, so a linear pulse would give exactly 0.5 here.
    const double mid = shell::pulseHaloProgress(0.35);
    EXPECT_GT(mid, 0.5); // ease-out runs ahead of linear
    EXPECT_LT(mid, 1.0);
}
